#pragma once
// The page "Fisioterapia" of the physician's record: the physiotherapy
// sessions of an attendance (CPSFISIO, many rows, typed into a grid), the
// agenda of a modality on a day with every patient's sessions, the repeats
// of one or all sessions at an interval that skips weekends and holidays,
// the attendance's session sheet and the sessions of a period.
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TPaginaFisioterapia;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace report {
struct Document;
}

class TPaginaFisioterapia : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaFisioterapia(QWidget* parent = nullptr);
    ~TPaginaFisioterapia() override;

    // The sessions follow the attendance of `fonte` (its CODIGOCPS).
    void ligaAtendimento(db::DataSource* fonte);
    void tsFisioShow();
    void tsFisioExit();
    // The agenda of the modality and day chosen.
    void w_ModalidadeClick();
    // "Duplicar um Item", "Duplicar todos os aparelhos", "Excluir Item".
    void SpeedButton39Click();
    void SpeedButton42Click();
    void SpeedButton40Click();
    // "Imprimir": the attendance's session sheet; the period's sessions.
    void BitBtn15Click();
    void BitBtn16Click();

    db::DataSet* CPSFisio = nullptr;
    db::Query* Modalidade = nullptr;
    db::Query* AgendaFisio = nullptr;
    db::Query* RelMarcacaoFisio = nullptr;
    // Shows a finished print, on the printer when `direto`.
    std::function<void(const report::Document&, bool direto)> mostraImpressao;

private:
    void repete(bool todas);
    void reabreSessoes();
    void enchaModalidades();
    double atendimento() const;
    std::unique_ptr<Ui::TPaginaFisioterapia> m_ui;
    db::DataSource* m_atendimento = nullptr;
    db::DataSource* xCPSFisio = nullptr;
    db::DataSource* xAgendaFisio = nullptr;
};
