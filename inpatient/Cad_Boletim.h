#pragma once
// "Boletim Medico Diário": the physician's short daily report on an
// inpatient (level of consciousness, nutrition, ventilation, overall
// impression and a description), one row of BOLETIM each, printed one a
// page as "Boletim do Paciente" (TListaBoletim).
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>
#include <memory>

#include "inpatient/RegistroInternacao.h"

namespace Ui {
class TCad_Boletim;
}
namespace db {
class Query;
}
class TOcupLeito;

// The print of one bulletin (NUMERO).
class TListaBoletim : public QObject {
    Q_OBJECT
public:
    explicit TListaBoletim(QObject* parent = nullptr);
    ~TListaBoletim() override;
    db::Query* Query1 = nullptr;
    // No pages when the bulletin does not exist.
    report::Document Documento(int numero);
};

class TCad_Boletim : public TJanelaRegistro {
    Q_OBJECT
public:
    explicit TCad_Boletim(QWidget* parent = nullptr);
    ~TCad_Boletim() override;

    db::Query* Lista = nullptr;
    db::DataSource* xLista = nullptr;
    TListaBoletim* relatorio() const { return m_relatorio; }

    void BuscaProntuarioClick();
    void BuscaProfissionalClick();
    // "Busca pelo Mapa de Ocupação": the bed map as a picker.
    void BuscaMapaClick();
    // "Buscar": the list follows the typing (bound).
    void BuscarChange(const QString& texto);
    void ListaDuploClique();
    void AuditoriaClick();
    // Shows the bed map modally (tests replace it); the attendance picked, 0 when none.
    std::function<double()> escolheNoMapa;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    QWidget* campoInicial() const override;
    void imprime() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraPaciente();

    std::unique_ptr<Ui::TCad_Boletim> m_ui;
    TListaBoletim* m_relatorio = nullptr;
    QString m_fotoDe;
};
