#pragma once
// The clinical documents of an attendance: a quick manual medication list
// ("Manual"), the professional's document templates ("Modelo") and the
// documents of the attendance made from them ("Cadastro"), kept as rich
// text and printed on A4 or A5. Hosts place it on a tab and call Load with
// their attendance each time the tab is shown.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QButtonGroup;
class TBarraTexto;
class TImagensLaudo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace Ui {
class TfrImpresso;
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

class TfrImpresso : public QWidget {
    Q_OBJECT
public:
    explicit TfrImpresso(QWidget* parent = nullptr);
    ~TfrImpresso() override;

    // ---- what hosts call
    void Load(int codigoCps);
    void cbTipoReceitaChange();
    void ImpCadImpClick();
    void ImprimirA4();
    void ImprimirA5();

    // ---- handlers
    void PageControl1Change();
    // Templates.
    void BotaoIncluirModeloClick();
    void BotaoGravarModeloClick();
    void BotaoCancelarModeloClick();
    void BotaoExcluirModeloClick();
    void BotaoFonteClick();
    void BotaoImportaClick();
    void BotaoImportaDiscoClick();
    // Documents.
    void BotaoIncluirImpressoClick();
    void BotaoGravarImpressoClick();
    void BotaoCancelarImpressoClick();
    void BotaoExcluirImpressoClick();
    void Edit4Change();
    // A double click on the template list of "Cadastro", or Enter in "Titulo".
    void CriaImpressoDoModelo();
    // Manual medication list.
    void BMIClick();
    void SpeedButton47Click();
    void BotaoIncluirMedicacaoClick();
    void BotaoExcluirMedicacaoClick();
    void ReceitaMedicaClick();

    // ---- datasets
    db::DataSet* TabReceita = nullptr;
    db::DataSet* CPSImpresso = nullptr;
    db::Query* MedReceita = nullptr;
    db::Query* ImportImp = nullptr;
    db::DataSource* DSTabReceita = nullptr;
    db::DataSource* DSCPSImpresso = nullptr;
    db::DataSource* DSCPS7 = nullptr;

    // ---- controls
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabManual = nullptr;
    QWidget* TabModelo = nullptr;
    QWidget* TabCadastro = nullptr;
    QLineEdit* w_Medicamento = nullptr;
    QButtonGroup* x_Apres = nullptr;
    QButtonGroup* x_Via = nullptr;
    QButtonGroup* x_Pos = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QComboBox* cbTipoReceita = nullptr;
    QComboBox* ComboTipoModelo = nullptr;
    QComboBox* ComboPapelDoc = nullptr;
    QCheckBox* CheckCabecalhoDoc = nullptr;
    QComboBox* ComboMedReceita = nullptr;
    QComboBox* ComboImportImp = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::DBGrid* DBGrid4 = nullptr;
    ui::DBGrid* dbgCadReceita = nullptr;
    ui::DBEdit* EditTituloModelo = nullptr;
    ui::DBEdit* EditTituloDoc = nullptr;
    ui::DBRichEdit* EditorModelo = nullptr;
    ui::DBRichEdit* EditorCadReceita = nullptr;
    QPushButton* BotaoIncluirModelo = nullptr;
    QPushButton* BotaoGravarModelo = nullptr;
    QPushButton* BotaoCancelarModelo = nullptr;
    QPushButton* BotaoIncluirImpresso = nullptr;
    QPushButton* BotaoExcluirImpresso = nullptr;
    QPushButton* BotaoGravarImpresso = nullptr;
    QPushButton* BotaoCancelarImpresso = nullptr;

    // The title pick list of the documents grid (template titles).
    QStringList titulosModelos;

    // ---- outside the frame (tests replace them)
    // The drug lookup of kind "Brasindice"; the chosen description, or none.
    std::function<std::optional<QString>()> buscaBrasindice;
    // The lookup of kind "MatMed"; the chosen product's name, or none.
    std::function<std::optional<QString>()> buscaMatMed;
    // The font dialog; no value when cancelled.
    std::function<std::optional<QFont>(const QFont&)> escolheFonte;

    // ---- the physician's record's own rules (frImpressoProntuario.cpp):
    // authorship stamps and locks of documents and templates, own or public
    // templates, the patient-wide lists, appending a template to a document
    // and the reports with photos.
    void ModoProntuario();
    bool prontuario() const { return m_prontuario; }
    // The inpatient record's mode: the record's rules above, with its own A5
    // print (frImpressoInternacao.cpp).
    void ModoInternacao();
    bool internacao() const { return m_internacao; }
    QCheckBox* CheckTodos = nullptr;         // "Todos"
    QCheckBox* CheckSomenteMeus = nullptr;   // "Somente os Meus "
    QPushButton* BotaoPegaImagem = nullptr;  // "Imgs"
    QLabel* PainelReceita = nullptr;
    QMenu* PopupModelos = nullptr;
    QAction* NovoImpresso1 = nullptr;
    QAction* AdicionarImpresso1 = nullptr;
    QAction* ReceitasPublicas1 = nullptr;
    QAction* SomenteMinhas1 = nullptr;
    // The editors' toolbars and rulers, shown while their record is edited.
    TBarraTexto* ToolBar = nullptr;   // documents
    TBarraTexto* ToolBar1 = nullptr;  // templates
    QWidget* Ruler = nullptr;
    QWidget* Panel119 = nullptr;
    void CheckTodosClick();
    void CheckSomenteMeusClick();
    void BuscaReceitaChange();
    // A document from the current template: appended to the current one, or new.
    void CriaImpressoProntuario(bool adicionar);
    void BotaoPegaImagemClick();
    // The record's delete checks (author, age, pictures); false after the refusal's message.
    bool podeExcluirDocumento();
    // The image bank of a document's pictures ("ImagLaudo" + INDICE); tests replace it.
    std::function<void(int indice)> abreImagensLaudo;
    TImagensLaudo* m_imagensLaudo = nullptr;  // made on the first use, kept

protected:
    void focusInEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void criaDataSets();
    void liga();
    void estadoModelos();
    void estadoDocumentos();
    void mostraCabecalhoDoc();
    void abreDocumentos();
    void postaModelo();
    void gravaDocumento();
    // The other professionals (when `medicos`) and the chosen one's templates.
    void abreImportacao(bool medicos = true);
    static void commitReabre(db::DataSet& ds);

    std::unique_ptr<Ui::TfrImpresso> m_ui;
    int m_cps = 0;
    bool m_sincronizando = false;
    bool m_prontuario = false;
    bool m_internacao = false;
    bool m_somenteMinhas = false;
    bool m_checaTitulo = true;
    bool m_marcandoLista = false;
    void linhaDonoModelos();
    void condicaoDocumentos();
    bool podeAlterarDocumento();
    bool tituloEscolhido(const QString& titulo);
    // The inpatient record's user parameter Mostrasoasminhas "S": own templates only.
    bool somenteMinhasDoUsuario() const;
};

// The inpatient record's A5 print of a document (CPSIMPRESSO.INDICE): two
// copies on a landscape A4 sheet when the company's ReceitaA5Dupla is "S",
// one A5 sheet otherwise.
void ImprimeReceitaA5Internacao(int indice, bool retorno, bool direto);
