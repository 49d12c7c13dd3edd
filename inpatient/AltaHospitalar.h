#pragma once
// "Alta Hospitalar": records and undoes the discharge of an attendance on
// the shared attendance row (CPS1). The discharge, the end of every open bed
// period and the freeing of those beds are stored together or not at all.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QtGlobal>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QLabel;
namespace Ui {
class TAltaHospitalar;
}
namespace db {
class Query;
}

namespace altahosp {

// Set by the main window's start-up: the destination dialog of the
// attendance and the patient-satisfaction survey (windows of a floor above).
std::function<void()>& dialogoDestino();
std::function<void()>& pesquisaSatisfacao();
// Runs after the attendance row is written and before the bed periods are
// closed, inside the same unit of work (tests plant a failure here).
std::function<void()>& entrePassos();

// Stands the shared attendance row on `codigo` and puts it into editing,
// with its edit locks in force (a refused edit leaves it shown read-only).
// False, after "Atendimento não Encontrado!", when there is no such row.
bool carrega(qint64 codigo);
// "Preencher Alta": the discharge date and time.
void preenche(const QDateTime& agora);
// Saves the discharge: the row, the ends of the open bed periods and the
// freed beds in one unit of work; a discharge that was cleared is saved
// without touching periods or beds. True when saved.
bool confirma();
// "Limpar a Alta": refused after the allowed days; an admission whose last
// bed another open admission holds asks first. True when cleared.
bool limpa(const QDate& hoje);
// Opens the destination dialog keeping what was typed in the row.
void destino();
// The TISS discharge reasons for the attendance's insurer.
void filtraMotivosTiss(db::Query* motivos);

}  // namespace altahosp

class TAltaHospitalar : public QWidget {
    Q_OBJECT
public:
    explicit TAltaHospitalar(QWidget* parent = nullptr);
    ~TAltaHospitalar() override;

    void Edit1Exit();
    void SB2Click();
    void SpeedButton3Click();
    void wDa_AltaClick();
    void SpeedButton2Click();
    void ConfirmarClick();
    void NaoConfirmarClick();
    void PrintClick();

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

    // "Buscar Cid por Procedimento" of the death CID: the code chosen among
    // the main procedure's diagnoses, empty when none (tests replace it).
    std::function<QString(const QString& principal)> escolheCidProcedimento;

private:
    void mostra();
    void encheMotivos();
    void estadoMudou();

    std::unique_ptr<Ui::TAltaHospitalar> m_ui;
    db::Query* m_motivos = nullptr;
    // What the last save did, beside the buttons, until the row is typed again.
    QLabel* m_estado = nullptr;
    db::Query* m_clinicas = nullptr;
};
