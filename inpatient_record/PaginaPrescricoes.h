#pragma once
// The page "Prescrições" of the inpatient record: every profession reads
// the physicians' prescriptions of the attendance (newest first) and, for
// the one selected, its items with their twelve administration slots, the
// state of each slot as a picture, suspended items in red and the marks of
// the medicines that are high-alert products or hold a substance the
// patient is allergic to. The page writes nothing.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class QCheckBox;
class QTabWidget;
class QWidget;
class TCad_Enfermagem;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

namespace listaprescricaoprontuario {

// The start hour of the slots: the prescription's own HORAINICIO, else the
// company parameter when a whole number, else the local configuration
// (`config` empty: 10).
int HoraInicio(const QVariant& horaInicio, const QString& parametro, const QString& config);

}  // namespace listaprescricaoprontuario

class TPrescricoesProntuario : public QObject {
    Q_OBJECT
public:
    TPrescricoesProntuario(TCad_Enfermagem* janela, QTabWidget* principal);
    ~TPrescricoesProntuario() override;

    QWidget* TabListaPrescricao = nullptr;
    db::Query* ListaPrescricao = nullptr;
    db::Query* ListaPrescricaoItem = nullptr;
    ui::DBGrid* GridListaPrescricoes = nullptr;
    ui::DBGrid* DBGrid21 = nullptr;
    QCheckBox* CheckBox17 = nullptr;

    // The window's page loader: the lists opened on their page, closed elsewhere.
    void carrega(QWidget* pagina, const QString& atendimento);
    // "Somente Intercorrências": the list read again with or without the filter.
    void CheckBox17Click();
    // Titles the slot columns by the selected prescription's start hour.
    void AjustaTitulosHorarios();
    // The slot titles shown, in order (for tests).
    QStringList titulosHorarios() const { return m_titulos; }

private:
    void abre();
    int paciente() const;

    TCad_Enfermagem* m_janela;
    QString m_atendimento;
    QStringList m_titulos;
};
