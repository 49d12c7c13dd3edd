#pragma once
// "Visita do Intensivista Não Plantonista": the checklist an intensivist
// who is not on duty fills in when visiting an ICU patient (problems,
// prophylaxes, nutrition, antibiotics and devices, glycaemic control,
// sedation and delirium, ventilatory support and the plan), one row of
// VISITA_INTENSIVISTA per visit, printed as a one-page sheet
// (TFicha_VisitaIntensiva).
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TCad_Visita;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace report {
struct Document;
}
namespace ui {
class RecordWindow;
}

namespace visita {
// The printed answer of a column: "S" "Sim", "N" "Não", "0" "NA", any other
// text as it is; an empty column prints `padrao`.
QString resposta(const QString& valor, const QString& padrao);
}  // namespace visita

// The sheet of one visit (INDICE).
class TFicha_VisitaIntensiva : public QObject {
    Q_OBJECT
public:
    explicit TFicha_VisitaIntensiva(QObject* parent = nullptr);
    ~TFicha_VisitaIntensiva() override;
    db::Query* CadVisita = nullptr;
    // No pages when the visit does not exist.
    report::Document Documento(int indice);
};

class TCad_Visita : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Visita(QWidget* parent = nullptr);
    ~TCad_Visita() override;

    db::DataSet* CADVISITA = nullptr;
    db::DataSource* xVisita = nullptr;
    ui::RecordWindow* estado = nullptr;

    void IncluirClick();
    void AlterarClick();
    void ConfirmarClick();
    void CancelarClick();
    void ExcluirClick();
    void ImprimirClick();
    // "Busca pelo Codigo   F6".
    void BotaoCodigoClick();
    bool VaiPara(int indice);
    void BuscaProntuarioClick();
    void BuscaMapaClick();
    void AplicaDireitos();
    // Shows the bed map modally with the caller "CAD_VISITA" (tests replace
    // it); the attendance picked, 0 when none.
    std::function<double()> escolheNoMapa;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void validaAtendimento(const QVariant& valor);
    void mostraPaciente();
    void estadoMudou();
    void reabre(const QVariant& indice);

    std::unique_ptr<Ui::TCad_Visita> m_ui;
    TFicha_VisitaIntensiva* m_ficha = nullptr;
};
