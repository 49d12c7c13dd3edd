#pragma once
// The services catalogue of a price table: the procedures of the table
// chosen at the top, the page that imports a price table from a
// spreadsheet into it, and the page "Atualiza SUS" that turns the public
// system's monthly procedure tables into a new price table.
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TFrImportExcel;
namespace Ui {
class TCad_Servicos;
}
namespace sigtap {
struct Previa;
}
namespace report {
struct Document;
}

namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBRichEdit;
}

class TCad_Servicos : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Servicos(QWidget* parent = nullptr);
    ~TCad_Servicos() override;

    // The price table shown (NUMERO of TABELAHON); null without one.
    QVariant tabelaAtual() const;
    // Shows the price table `numero`.
    void mostraTabela(int numero);
    // What showing the page "Importar Excel" does: the services table as the
    // target, up to 5000 sheet rows.
    void PageControl1Change();

    // "Atualiza SUS": the file button, the preview of the tab shown,
    // "Criar Tabela", one relation file alone (the menu of "Importar
    // Arquivo"), and step 2 of the compatibility file.
    void SpeedButton5Click();
    void btnImportarClick();
    void btnCriaTabelaClick();
    void importaSozinho(const QString& metodo);
    void ProcedimentoRegistro1Click();
    void SpeedButton10Click();
    // "Retirar acentuação e duplo espaço": the clean-up of the table shown
    // from the current service to the end of the list.
    void BitBtn1Click();
    // "Pactuação Anual" of the year in ListaAno, "Pactuação Semanal" through the date dialog.
    void PactuacaoAnualClick();
    void PactuacaoSemanalClick();
    // The copy tools: one column of another table ("Importar Portes
    // Anestesicos de Outras Tabelas"), names and nicknames and the TISS
    // degree from the page "Manutenção", orientations of the tab
    // "Orientação"; the origin services of the page's range; the search by
    // name; the kit lookup of the fields KIT and ORDEMSADT.
    void ImportaPorteClick();
    void BotaoAbrirClick();
    void BotaoCopiaApelidoClick();
    void bbGrauPartcTissClick();
    void SpeedButton6Click();
    void LabeledEdit1Exit();
    void DBEdit3KeyDown();
    // Saving and dropping the edit of the service and its register types.
    void GravarClick();
    bool eventFilter(QObject* o, QEvent* e) override;
    void CancelarClick();
    // The kit lookup (replaced by tests): the kit chosen, 0 when none.
    std::function<int()> escolheKit;
    // Where a report goes (the preview; replaced by tests).
    std::function<void(const report::Document&)> mostraRelatorio;

    // The price table created by the last "Criar Tabela" (0 before one).
    int TabelaServIns = 0;
    // The open dialog of the file buttons (replaced by tests).
    std::function<QString()> escolheArquivo;

    db::Query* TabelaHon = nullptr;
    db::DataSet* Servicos = nullptr;
    // "Outras Informações": the SUS procedure of the service, its register types.
    db::Query* Procedimentos = nullptr;
    db::DataSet* ProcedimentoRegistro = nullptr;
    db::DataSource* dsProcedimentos = nullptr;
    db::DataSource* dsRegistro = nullptr;
    // "Manutenção": the origin services of the range.
    db::Query* ServicoOrigem = nullptr;
    QComboBox* TabOrigem = nullptr;
    QComboBox* TabDestino = nullptr;
    QLineEdit* w_Grupo1 = nullptr;
    QLineEdit* w_CodAmb1 = nullptr;
    QLineEdit* w_Grupo2 = nullptr;
    QLineEdit* w_CodAmb2 = nullptr;
    QComboBox* w_TipoProcedimento = nullptr;
    QPushButton* BotaoAbrir = nullptr;
    ui::DBGrid* GradeOrigem = nullptr;
    QPushButton* BotaoCopiaApelido = nullptr;
    QComboBox* comboGrauPartTiss = nullptr;
    QPushButton* bbGrauPartcTiss = nullptr;
    QWidget* TabManutencao = nullptr;
    // The list page's tools and the service's tabs.
    QPushButton* ImportaPorte = nullptr;
    QLineEdit* LabeledEdit1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    ui::DBEdit* DBEditResumo = nullptr;
    ui::DBEdit* DBEditTipo = nullptr;
    ui::DBEdit* DBEdit3 = nullptr;
    ui::DBEdit* DBEdit4 = nullptr;
    ui::DBRichEdit* DBMemoOrientacao = nullptr;
    QPushButton* SpeedButton6 = nullptr;
    ui::DBGrid* GradeRegistro = nullptr;
    QPushButton* BotaoGravar = nullptr;
    QPushButton* BotaoCancelar = nullptr;
    db::DataSource* DataSource1 = nullptr;
    QComboBox* w_Tabela = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabServicos = nullptr;
    QWidget* TabImportar = nullptr;
    ui::DBGrid* GradeServicos = nullptr;
    TFrImportExcel* FrImportExcel = nullptr;
    QWidget* tbAtualizaSUS = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QComboBox* ListaAno = nullptr;
    QPushButton* BotaoPactuacao = nullptr;
    QMenu* MenuPactuacao = nullptr;
    QMenu* PopupMenu1 = nullptr;
    std::unique_ptr<Ui::TCad_Servicos> m_ui;

private:
    void recarregaTabelas();
    void montaServico(QWidget* pai, QVBoxLayout* lista);
    void montaManutencao();
    void mostraEstado();
    int usuario() const;
    bool m_limpaRegistros = false;
    // Shows a preview in the grid; what it is, is said by the caller
    // (the previews of an import's progress are neither step's).
    void mostraPrevia(const sigtap::Previa& p);
    // The procedures file previewed, which "Criar Tabela" imports (empty:
    // none, or the box no longer names it); whether the grid holds the
    // compatibility file's first step.
    QString m_arquivoPrevisto;
    bool m_compatibilidadeNaGrade = false;
};
