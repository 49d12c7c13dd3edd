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

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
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
};
