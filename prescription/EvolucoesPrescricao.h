#pragma once
// The tabs "Evoluções" and "Sinais Vitais" of the prescription window: the
// attendance's evolutions of every profession (EVOLUCAOENF), written, copied,
// changed, deleted and printed here under the window's own rules (only the
// author changes or deletes an evolution, and with TravaEvolucao24h only on
// the day it was written), and the vital-signs rows with the fluid balance
// of each row and of the whole attendance.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QWidget;
class TCad_PrescricaoMed;
class TEscolhaTipoEvolucao;
class TFicha_EvolucaoRetrato;
class TFiltroLancEvolucao;
namespace Ui {
class EvolucoesPrescricao;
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
class DBGrid;
class DBRichEdit;
}

class TEvolucoesPrescricao : public QObject {
    Q_OBJECT
public:
    explicit TEvolucoesPrescricao(TCad_PrescricaoMed* janela);
    ~TEvolucoesPrescricao() override;

    // The evolutions of the attendance, vital-signs rows left out.
    db::DataSet* Evolucoes = nullptr;
    db::DataSource* xEvolucoes = nullptr;
    // The vital-signs rows (TIPO "7") and the attendance's sums.
    db::Query* Evolucao = nullptr;
    db::Query* Balanco = nullptr;
    QWidget* TabSheet5 = nullptr;
    QWidget* TabSinaisVitaes = nullptr;

    // Read when the window is made.
    QString TravaEvolucao24h, EvolucaoEletro;

    // Rules of the evolutions.
    void EvolucoesAfterInsert(db::DataSet& ds);
    void EvolucoesAfterEdit(db::DataSet& ds);
    void EvolucoesBeforeEdit(db::DataSet& ds);
    void EvolucoesBeforeDelete(db::DataSet& ds);
    void EvolucoesBeforePost(db::DataSet& ds);
    // After a save or a delete: committed, read again, on the same row.
    void ArquivoAfterPost(db::DataSet& ds);
    void ArquivoAfterDelete(db::DataSet& ds);

    // Buttons.
    void BotaoIncluirEvolucaoClick();
    void BotaoGravaEvolucaoClick();
    void NaoConfirmarEvolucaoClick();
    void BotaoDeletarEvolucaoClick();
    void BotaoAlterarEvolucaoClick();
    void BotaoCopiaEvolucaoClick();
    void BitBtn84Click();

    // The evolutions and the vital signs of the attendance (0: none).
    void abreEvolucoes(int cps);
    void abreSinaisVitais(int cps);
    // A pending evolution is saved (the window lost the focus).
    void gravaPendente();

    // Shows the kind dialog of a new evolution (tests replace it): true
    // when a row was appended.
    std::function<bool(TEscolhaTipoEvolucao&)> mostraEscolha;
    // Shows the printed evolutions: a preview, or straight to the printer
    // when `direto` (tests replace it).
    std::function<void(const report::Document&, bool direto)> mostraImpressao;

private:
    void liga();
    void estado();
    void mostraBalanco();
    int atendimento() const;
    void guardaDono(db::DataSet& ds, bool alterar);
    void recarrega(db::DataSet& ds);

    TCad_PrescricaoMed* m_janela;
    std::unique_ptr<Ui::EvolucoesPrescricao> m_ui;
    TEscolhaTipoEvolucao* m_escolha = nullptr;
    TFicha_EvolucaoRetrato* m_ficha = nullptr;
    TFiltroLancEvolucao* m_filtro = nullptr;
    int m_cps = 0;
};
