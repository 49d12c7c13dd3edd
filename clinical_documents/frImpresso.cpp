/*
 * Keeps an attendance's printed documents, the templates they are made from and a hand-made
 * medication list, each on its own tab. Load() fixes the attendance, and changing tabs opens or
 * closes the data that tab needs. Templates are copied into documents, which are then edited,
 * saved and printed on A4 or A5. The datasets drive the screen: their record and state signals set
 * the buttons and the unbound boxes, while the user's choices in those boxes write back to the
 * current row. The m_prontuario and m_internacao modes change some rules, such as confirmations,
 * deletion and the print form used.
 */
#include "clinical_documents/frImpresso.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QVariant>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <initializer_list>
#include <iterator>

#include "clinical_documents/BarraTexto.h"
#include "clinical_documents/FormVariaveisRec.h"
#include "clinical_documents/Receita.h"
#include "clinical_documents/ReceitaA4.h"
#include "clinical_documents/ReceitaA5.h"
#include "clinical_documents/ReceitaA5Detalhada.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xImpLaudoFoto.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageScroll.h"
#include "ui_frImpresso.h"

namespace {

const char* const kImpressoTiposFiltro[] = {"TODOS", "RECEITA", "ATESTADO", "RELATORIO", "LAUDOS", "EXAMES", "OUTROS", "AUT. PROC."};
// These three caption lists run parallel to the three text lists below: the number of the chosen
// button picks the entry with the same index. Adding or moving an option means changing both
// lists, and it also changes what the numbers already stored in the medication rows stand for.
const char* const kImpressoApres[] = {"Pomada", "Caixa", "Creme", "Ampola", "Comprimido", "Capsula",
                                      "Dragea", "Xarope", "Frasco", "Suspensão", "Supositório", "Colírio"};
const char* const kImpressoVia[] = {"Auricular", "Nasal", "Ocular", "Oral", "IM", "IV",
                                    "Retal", "Sub-Cutânea", "Vaginal", "Vulvar", "Tópica"};
const char* const kImpressoPos[] = {"Diário", "2 vezes ao Dia (12/12 horas)", "3 vezes ao Dia (8/8 horas)",
                                    "4 vezes ao Dia (6/6 horas)", "6 vezes ao Dia (4/4 horas)", "Se Necessário"};
const char* const kImpressoApresTexto[] = {", Pomada", ", Caixa", ", Creme", ", Ampola", ", Comprimido", ", Capsula",
                                           ", Dragea", ", Xarope", ", Frasco", ", Suspensão", ", Supositório", ", Colírio"};
const char* const kImpressoViaTexto[] = {", uso auricular", ", uso nasal", ", uso ocular", ", uso oral", ", uso I.M.", ", uso I.V.",
                                         ", uso Retal", ", uso Sub-Cutâneo", ", uso vaginal", ", uso vulvar", ", uso Tópico"};
const char* const kImpressoPosTexto[] = {", Diário", ", 2 vezes ao dia", ", 3 vezes ao dia", ", 4 vezes ao dia", ", 6 vezes ao dia",
                                         ", se necessário"};

// The array's length is taken from its type, so a list can grow without a separate count to keep
// in step.
template <size_t N>
QStringList impressoLista(const char* const (&textos)[N])
{
    QStringList r;
    for (const char* t : textos) r << QString::fromUtf8(t);
    return r;
}

// The text of the chosen option (empty when none).
template <size_t N>
QString impressoTextoOpcao(const QButtonGroup* grupo, const char* const (&textos)[N])
{
    // checkedId() is -1 when nothing is chosen; the result is then empty and adds nothing to the
    // text being built.
    const int i = grupo->checkedId();
    return i >= 0 && size_t(i) < N ? QString::fromUtf8(textos[i]) : QString();
}

// A new row and a changed row both count as unsaved work; a closed or merely browsed dataset does
// not.
bool impressoEditando(const db::Query* ds)
{
    return ds->state() == db::State::Edit || ds->state() == db::State::Insert;
}

QString impressoCampo(db::Query* ds, const char* nome) { return receita::campo(ds, nome); }

}  // namespace

// The order matters: the controls come first, then their lists, then the datasets, and the signals
// last. Filling a combo box changes its current entry, and with the signals already connected that
// would run handlers on datasets that do not exist yet.
TfrImpresso::TfrImpresso(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrImpresso>())
{
    m_ui->setupUi(this);
    // The frame goes on a page of other windows, under their headers: its
    // own pages scroll when that page is short at 1366x768.
    ui::scrollTabPages(m_ui->PageControlImpresso);
    PageControl1 = m_ui->PageControlImpresso;
    TabManual = m_ui->TabManual;
    TabModelo = m_ui->TabModelo;
    TabCadastro = m_ui->TabCadastro;
    w_Medicamento = m_ui->w_Medicamento;
    CheckBox1 = m_ui->CheckBoxDiretoManual;
    CheckBox7 = m_ui->CheckBox7;
    CheckBox10 = m_ui->CheckBox10;
    Edit4 = m_ui->Edit4;
    cbTipoReceita = m_ui->cbTipoReceita;
    ComboTipoModelo = m_ui->ComboTipoModelo;
    ComboPapelDoc = m_ui->ComboPapelDoc;
    CheckCabecalhoDoc = m_ui->CheckCabecalhoDoc;
    ComboMedReceita = m_ui->ComboMedReceita;
    ComboImportImp = m_ui->ComboImportImp;
    DBGrid1 = m_ui->DBGridItensManual;
    DBGrid2 = m_ui->DBGrid2;
    DBGrid4 = m_ui->DBGrid4;
    dbgCadReceita = m_ui->dbgCadReceita;
    EditTituloModelo = m_ui->EditTituloModelo;
    EditTituloDoc = m_ui->EditTituloDoc;
    EditorModelo = m_ui->EditorModelo;
    EditorCadReceita = m_ui->EditorCadReceita;
    BotaoIncluirModelo = m_ui->BotaoIncluirModelo;
    BotaoGravarModelo = m_ui->BotaoGravarModelo;
    BotaoCancelarModelo = m_ui->BotaoCancelarModelo;
    BotaoIncluirImpresso = m_ui->BotaoIncluirImpresso;
    BotaoExcluirImpresso = m_ui->BotaoExcluirImpresso;
    BotaoGravarImpresso = m_ui->BotaoGravarImpresso;
    BotaoCancelarImpresso = m_ui->BotaoCancelarImpresso;

    x_Apres = receita::grupoOpcoes(m_ui->x_Apres, impressoLista(kImpressoApres), 3);
    x_Via = receita::grupoOpcoes(m_ui->x_Via, impressoLista(kImpressoVia), 2);
    x_Pos = receita::grupoOpcoes(m_ui->x_Pos, impressoLista(kImpressoPos), 1);
    for (const char* t : kImpressoTiposFiltro) cbTipoReceita->addItem(QString::fromUtf8(t));
    for (const char* t : kImpressoTiposFiltro)
        if (qstrcmp(t, "TODOS") != 0) ComboTipoModelo->addItem(QString::fromUtf8(t));
    // Editable, so that a kind outside the list can be typed in; it starts with no choice until a
    // template row gives one.
    ComboTipoModelo->setEditable(true);
    ComboTipoModelo->setCurrentIndex(-1);
    ComboPapelDoc->addItems({QStringLiteral("A5"), QStringLiteral("A4")});
    ComboPapelDoc->setCurrentIndex(-1);
    EditorModelo->setFontFamily(QStringLiteral("Courier New"));
    EditorCadReceita->setFontFamily(QStringLiteral("Tahoma"));
    criaDataSets();
    liga();
}

TfrImpresso::~TfrImpresso()
{
    // The shared item list is left to the shared data module; the frame's own
    // datasets go before its controls, which they would still tell of their closing.
    DBGrid1->setDataSource(nullptr);
    // The sources go before the datasets they watch. All of these are children of the frame, and
    // deleting a child takes it off its parent's list, so QObject does not delete it a second
    // time.
    for (QObject* o : std::initializer_list<QObject*>{DSTabReceita, DSCPSImpresso, TabReceita, CPSImpresso, MedReceita, ImportImp})
        delete o;
}

// Creates the frame's own datasets, with their SQL and the rules applied when a row is created,
// changed or saved. Nothing is opened here; the tabs do that when they are shown.
void TfrImpresso::criaDataSets()
{
    TSGBD& s = *SGBD();
    TabReceita = new db::DataSet(s.Fatura, s.TransFatura, this);
    TabReceita->setSql(QStringList{QStringLiteral("SELECT * FROM RECEITA"), QStringLiteral("WHERE ( A_MEDICOS = 0 ) "), QString(),
                                   QStringLiteral("ORDER BY TIPO, TITULO"), QStringLiteral("ASC")});
    TabReceita->setInsertSql(QStringLiteral(
        "INSERT INTO RECEITA (TITULO, DESCRICAO, A_MEDICOS, TIPO, PAPEL, USER1, DATAUSER1, IP1, VERSAO1) "
        "VALUES (:TITULO, :DESCRICAO, :A_MEDICOS, :TIPO, :PAPEL, :USER1, :DATAUSER1, :IP1, :VERSAO1) RETURNING CODIGO"));
    // The user, date, station and version columns are left out on purpose of the list: they belong
    // to the template's creation, and a later change by somebody else leaves them as they were.
    TabReceita->setModifySql(QStringLiteral(
        "UPDATE RECEITA SET TITULO = :TITULO, DESCRICAO = :DESCRICAO, A_MEDICOS = :A_MEDICOS, TIPO = :TIPO, PAPEL = :PAPEL "
        "WHERE CODIGO = :OLD_CODIGO"));
    TabReceita->setDeleteSql(QStringLiteral("DELETE FROM RECEITA WHERE CODIGO = :OLD_CODIGO"));
    TabReceita->setRefreshSql(QStringLiteral("SELECT * FROM RECEITA WHERE CODIGO = :CODIGO"));
    TabReceita->keyFields = QStringLiteral("CODIGO");
    // A new template starts as the current physician's own and carries the user and station that
    // created it. The deletion rule of the record relies on USER1 being filled in here.
    TabReceita->onNewRecord = [](db::DataSet& ds) {
        TDados& d = *Dados();
        ds.fieldByName(QStringLiteral("A_MEDICOS"))->setValue(d.medicoatualsistema.toInt());
        ds.fieldByName(QStringLiteral("USER1"))->setValue(receita::campoInteiro(DadosUsuarios()->Vendedor, "CODIGO"));
        ds.fieldByName(QStringLiteral("DATAUSER1"))->setValue(QDateTime::currentDateTime());
        ds.fieldByName(QStringLiteral("IP1"))->setValue(Arquivos::IPEstacao.left(16));
        ds.fieldByName(QStringLiteral("VERSAO1"))->setValue(Arquivos::VersaoSistema.left(20));
    };
    // Asked for new rows only: "Yes" replaces the owner with 0 and so shares the template, while a
    // later change keeps the owner it has. Imports post through this same dataset, so the question
    // comes up for each imported template as well.
    TabReceita->beforePost = [](db::DataSet& ds) {
        if (ds.state() == db::State::Insert &&
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja disponibilizar a receita para todos os médicos?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes)
            ds.fieldByName(QStringLiteral("A_MEDICOS"))->setValue(0);
        // Kinds can be typed freely, and the filter looks for upper-case ones; a kind saved as
        // "laudos" would otherwise be missing under "LAUDOS". A null kind stays null.
        db::Field* tipo = ds.fieldByName(QStringLiteral("TIPO"));
        if (!tipo->isNull()) tipo->setValue(tipo->asString().toUpper());
    };
    TabReceita->afterPost = [](db::DataSet& ds) { commitReabre(ds); };
    TabReceita->afterDelete = [](db::DataSet& ds) { commitReabre(ds); };
    DSTabReceita = new db::DataSource(TabReceita, this);

    CPSImpresso = new db::DataSet(s.Fatura, s.TransFatura, this);
    // TEXTO is read under the name Descricao, the name the editor is bound to. The insert and
    // update below therefore send :DESCRICAO back into TEXTO, and the refresh query has to repeat
    // the alias.
    CPSImpresso->setSql(QStringList{
        QStringLiteral("select CPSIMPRESSO.CODIGOCPS, CPSIMPRESSO.DATA, CPSIMPRESSO.INDICE, CPSIMPRESSO.TEXTO Descricao, "
                       "CPSIMPRESSO.TITULO, CPSIMPRESSO.PAPEL, CPSIMPRESSO.CABECALHO from CPSIMPRESSO"),
        QStringLiteral("Where CPSIMPRESSO.codigocps = :codigocps"), QStringLiteral("ORDER BY CPSIMPRESSO.INDICE")});
    CPSImpresso->setInsertSql(QStringLiteral(
        "INSERT INTO CPSIMPRESSO (CODIGOCPS, DATA, TEXTO, TITULO, PAPEL, CABECALHO) "
        "VALUES (:CODIGOCPS, :DATA, :DESCRICAO, :TITULO, :PAPEL, :CABECALHO) RETURNING INDICE"));
    // CODIGOCPS is not among the updated columns: a document cannot be moved to another attendance
    // by editing it.
    CPSImpresso->setModifySql(QStringLiteral(
        "UPDATE CPSIMPRESSO SET DATA = :DATA, TEXTO = :DESCRICAO, TITULO = :TITULO, PAPEL = :PAPEL, CABECALHO = :CABECALHO "
        "WHERE INDICE = :OLD_INDICE"));
    CPSImpresso->setDeleteSql(QStringLiteral("DELETE FROM CPSIMPRESSO WHERE INDICE = :OLD_INDICE"));
    CPSImpresso->setRefreshSql(QStringLiteral(
        "select CODIGOCPS, DATA, INDICE, TEXTO Descricao, TITULO, PAPEL, CABECALHO from CPSIMPRESSO WHERE INDICE = :INDICE"));
    CPSImpresso->keyFields = QStringLiteral("INDICE");
    // m_cps is read when the row is appended, not when the dataset is created, so the attendance
    // has to be settled before append() is called.
    CPSImpresso->onNewRecord = [this](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("DATA"))->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        ds.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(m_cps);
    };
    // Changing an old document dates it today, at midnight as for a new one; the former date is
    // replaced once the row is saved.
    CPSImpresso->afterEdit = [](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("DATA"))->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    };
    CPSImpresso->afterPost = [](db::DataSet& ds) { commitReabre(ds); };
    CPSImpresso->afterDelete = [](db::DataSet& ds) { commitReabre(ds); };
    DSCPSImpresso = new db::DataSource(CPSImpresso, this);

    MedReceita = new db::Query(s.Fatura, s.TransFatura, this);
    // Lists the other professionals whose templates can be imported; the user's own are left out
    // because they are already on the template page.
    MedReceita->setSql(QStringList{QStringLiteral("select A_MEDICOS, A_NOME "), QStringLiteral("FROM MEDICOS"),
                                   QStringLiteral("WHERE A_MEDICOS <> :MEDICO"), QStringLiteral("order by A_NOME")});
    ImportImp = new db::Query(s.Fatura, s.TransFatura, this);
    ImportImp->setSql(QStringList{QStringLiteral("select A_MEDICOS, CODIGO, DESCRICAO, TIPO, TITULO from RECEITA"),
                                  QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS"), QStringLiteral("order by titulo")});
    // Only borrowed from the shared data module, so the destructor detaches the grid from it and
    // does not delete it.
    DSCPS7 = DadosConta()->xCPS7;
}

void TfrImpresso::commitReabre(db::DataSet& ds) { TDados::PacienteAfterPost(ds); }

// Binds the controls to the data and connects the signals. Signals that come only from the user
// (activated, clicked, textEdited) are used where the code also sets the same control, so that
// showing a row does not write to it.
void TfrImpresso::liga()
{
    // The method pointer is captured by value, since this helper's own variables are gone when the
    // button is pressed. Every handler connected through it runs inside ui::runGuarded.
    const auto botao = [this](QAbstractButton* b, void (TfrImpresso::*h)()) {
        connect(b, &QAbstractButton::clicked, this, [this, h] { ui::runGuarded([this, h] { (this->*h)(); }); });
    };
    DBGrid1->setDataSource(DSCPS7);
    DBGrid1->setColumns({ui::GridColumn{QStringLiteral("NOME"), QStringLiteral("Descrição do Item"), 600}});
    DBGrid2->setDataSource(DSTabReceita);
    DBGrid2->setColumns({ui::GridColumn{QStringLiteral("TITULO"), QStringLiteral("Modelos de Impressos"), 220},
                         ui::GridColumn{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 90},
                         ui::GridColumn{QStringLiteral("A_MEDICOS"), QStringLiteral("Profissional"), 70},
                         ui::GridColumn{QStringLiteral("PAPEL"), QStringLiteral("Papel"), 45}});
    // Both template grids hang on the same source and so share one current row, one filter and one
    // search: moving in either moves the other, and the template editors with them.
    DBGrid4->setDataSource(DSTabReceita);
    DBGrid4->setColumns({ui::GridColumn{QStringLiteral("TITULO"), QStringLiteral("Titulo"), 220},
                         ui::GridColumn{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 90}});
    dbgCadReceita->setDataSource(DSCPSImpresso);
    dbgCadReceita->setColumns({ui::GridColumn{QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                               ui::GridColumn{QStringLiteral("TITULO"), QStringLiteral("Titulo"), 200},
                               ui::GridColumn{QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 0, false},
                               ui::GridColumn{QStringLiteral("PAPEL"), QStringLiteral("Papel"), 45},
                               ui::GridColumn{QStringLiteral("CABECALHO"), QStringLiteral("Cabeçalho"), 70}});
    // The grids only show and choose rows; changes go through the bound editors, where the save
    // and cancel buttons control them.
    for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid4, dbgCadReceita}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        LigaPintaLinhasGrade(*g);
    }
    EditTituloModelo->setDataSource(DSTabReceita);
    EditTituloModelo->setDataField(QStringLiteral("TITULO"));
    EditorModelo->setDataSource(DSTabReceita);
    EditorModelo->setDataField(QStringLiteral("DESCRICAO"));
    m_ui->EditDataDoc->setDataSource(DSCPSImpresso);
    m_ui->EditDataDoc->setDataField(QStringLiteral("DATA"));
    EditTituloDoc->setDataSource(DSCPSImpresso);
    EditTituloDoc->setDataField(QStringLiteral("TITULO"));
    EditorCadReceita->setDataSource(DSCPSImpresso);
    EditorCadReceita->setDataField(QStringLiteral("DESCRICAO"));
    // Without this filter eventFilter would not see the keys of the document's editor, and Enter
    // there would just break the line.
    EditorCadReceita->installEventFilter(this);

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { PageControl1Change(); }); });
    botao(BotaoIncluirModelo, &TfrImpresso::BotaoIncluirModeloClick);
    botao(BotaoGravarModelo, &TfrImpresso::BotaoGravarModeloClick);
    botao(BotaoCancelarModelo, &TfrImpresso::BotaoCancelarModeloClick);
    botao(m_ui->BotaoExcluirModelo, &TfrImpresso::BotaoExcluirModeloClick);
    botao(m_ui->BotaoFonteModelo, &TfrImpresso::BotaoFonteClick);
    botao(m_ui->BotaoImporta, &TfrImpresso::BotaoImportaClick);
    botao(m_ui->BotaoImportaDisco, &TfrImpresso::BotaoImportaDiscoClick);
    botao(BotaoIncluirImpresso, &TfrImpresso::BotaoIncluirImpressoClick);
    botao(BotaoGravarImpresso, &TfrImpresso::BotaoGravarImpressoClick);
    botao(BotaoCancelarImpresso, &TfrImpresso::BotaoCancelarImpressoClick);
    botao(BotaoExcluirImpresso, &TfrImpresso::BotaoExcluirImpressoClick);
    botao(m_ui->ImpCadImp, &TfrImpresso::ImpCadImpClick);
    botao(m_ui->BMI, &TfrImpresso::BMIClick);
    botao(m_ui->SpeedButton47, &TfrImpresso::SpeedButton47Click);
    botao(m_ui->BotaoIncluirMedicacao, &TfrImpresso::BotaoIncluirMedicacaoClick);
    botao(m_ui->BotaoExcluirMedicacao, &TfrImpresso::BotaoExcluirMedicacaoClick);
    botao(m_ui->BotaoReceitaManual, &TfrImpresso::ReceitaMedicaClick);
    botao(m_ui->BotaoReceitaModelo, &TfrImpresso::ReceitaMedicaClick);
    connect(cbTipoReceita, &QComboBox::currentIndexChanged, this, [this] { ui::runGuarded([this] { cbTipoReceitaChange(); }); });
    // textEdited reports typing only, so text put into the box by code starts no search.
    connect(Edit4, &QLineEdit::textEdited, this, [this] { ui::runGuarded([this] { Edit4Change(); }); });
    // Enter in the search box does the same as a double click on the grid: the search has already
    // moved the shared row, and the template found there becomes a document.
    connect(Edit4, &QLineEdit::returnPressed, this, [this] { ui::runGuarded([this] { CriaImpressoDoModelo(); }); });
    connect(DBGrid4, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { CriaImpressoDoModelo(); }); });
    // Only the template list is renewed when another physician is chosen; refilling the physicians
    // as well would be pointless work on the list just used.
    connect(ComboMedReceita, &QComboBox::activated, this, [this] { ui::runGuarded([this] { abreImportacao(false); }); });

    // The template's kind and the document's paper and header follow their rows.
    connect(DSTabReceita, &db::DataSource::recordChanged, this, [this] { estadoModelos(); });
    connect(DSTabReceita, &db::DataSource::stateChanged, this, [this] { estadoModelos(); });
    connect(DSCPSImpresso, &db::DataSource::recordChanged, this, [this] { estadoDocumentos(); });
    connect(DSCPSImpresso, &db::DataSource::stateChanged, this, [this] { estadoDocumentos(); });
    connect(DSCPSImpresso, &db::DataSource::fieldChanged, this, [this] { mostraCabecalhoDoc(); });
    connect(ComboTipoModelo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // estadoModelos() writes into this box whenever the row changes. Without the flag that
        // would count as a change by the user and put every template merely looked at into
        // editing.
        if (m_sincronizando || !TabReceita->active()) return;
        ui::runGuarded([this, t] {
            // Choosing a kind on a browsed template starts editing it first, because a field can
            // be set only then; the save and cancel buttons come on through the state signal.
            if (!impressoEditando(TabReceita)) TabReceita->edit();
            TabReceita->fieldByName(QStringLiteral("TIPO"))->setValue(t.toUpper());
        });
    });
    connect(ComboPapelDoc, &QComboBox::activated, this, [this] {
        ui::runGuarded([this] {
            if (!CPSImpresso->active()) return;
            if (!impressoEditando(CPSImpresso)) CPSImpresso->edit();
            CPSImpresso->fieldByName(QStringLiteral("PAPEL"))->setValue(ComboPapelDoc->currentText());
        });
    });
    // clicked comes from the user and not from setChecked(), so mostraCabecalhoDoc() can show the
    // row's value without putting the document into editing.
    connect(CheckCabecalhoDoc, &QCheckBox::clicked, this, [this](bool on) {
        ui::runGuarded([this, on] {
            if (!CPSImpresso->active()) return;
            if (!impressoEditando(CPSImpresso)) CPSImpresso->edit();
            CPSImpresso->fieldByName(QStringLiteral("CABECALHO"))->setValue(on ? QStringLiteral("S") : QStringLiteral("N"));
        });
    });
    // No signal has come from the sources yet, so the buttons are set once by hand for the closed
    // datasets.
    estadoModelos();
    estadoDocumentos();
}

// Creating is offered only while no template is being edited, saving and cancelling only while one
// is. Runs at each change of row or state.
void TfrImpresso::estadoModelos()
{
    const bool editando = impressoEditando(TabReceita);
    BotaoIncluirModelo->setEnabled(!editando);
    BotaoGravarModelo->setEnabled(editando);
    BotaoCancelarModelo->setEnabled(editando);
    // Tells the kind box's handler that the text comes from the row and must not be written back.
    m_sincronizando = true;
    ComboTipoModelo->setCurrentText(impressoCampo(TabReceita, "TIPO"));
    m_sincronizando = false;
}

void TfrImpresso::estadoDocumentos()
{
    const bool editando = impressoEditando(CPSImpresso);
    BotaoIncluirImpresso->setEnabled(!editando);
    BotaoGravarImpresso->setEnabled(editando);
    BotaoCancelarImpresso->setEnabled(editando);
    mostraCabecalhoDoc();
}

// A document without a paper shows no choice, and so does a paper that is not in the list, as
// findText() then gives -1. The header box is ticked for "S" only.
void TfrImpresso::mostraCabecalhoDoc()
{
    const QString papel = impressoCampo(CPSImpresso, "PAPEL");
    ComboPapelDoc->setCurrentIndex(papel.isEmpty() ? -1 : ComboPapelDoc->findText(papel));
    CheckCabecalhoDoc->setChecked(impressoCampo(CPSImpresso, "CABECALHO") == QLatin1String("S"));
}

bool TfrImpresso::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the document's text goes on to the next control, as in the
    // other fields; Shift+Enter breaks the line.
    // F1 in the record's editors puts the chosen drug at the caret.
    if (m_prontuario && (o == EditorCadReceita || o == EditorModelo) && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        // The drug goes in through the clipboard and paste(), which puts it at the caret and
        // replaces any selected text. The user's earlier clipboard content is lost, but only when
        // a drug was really chosen.
        ui::runGuarded([this, o] {
            if (!buscaBrasindice) return;
            const std::optional<QString> r = buscaBrasindice();
            if (!r) return;
            QGuiApplication::clipboard()->setText(*r);
            static_cast<QTextEdit*>(o)->paste();
        });
        // F1 is taken in any case, even with no search set or after a cancelled one, so it does
        // not travel on to the window.
        return true;
    }
    if (o == EditorCadReceita && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Both Enter keys count, the main one and that of the number pad.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Coming back to the frame reads the documents again, so that a change of attendance made in the
// window around it is followed. abreDocumentos() leaves a document in editing alone.
void TfrImpresso::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    ui::runGuarded([this] { abreDocumentos(); });
}

// Entry point for the window that holds the frame. The attendance is fixed before the page handler
// runs, because that handler opens the documents of m_cps.
void TfrImpresso::Load(int codigoCps)
{
    m_cps = codigoCps;
    Dados()->FixaCPS(QString::number(codigoCps));
    // The tab is changed in silence and its handler called directly. Otherwise it would run twice
    // when the tab changes, and without the direct call not at all when the tab was already the
    // current one.
    const QSignalBlocker bloqueio(PageControl1);
    PageControl1->setCurrentWidget(TabCadastro);
    PageControl1Change();
    const auto glifo = [](QAbstractButton* b, const char* arquivo) {
        // A missing picture file is no error; the button keeps its appearance.
        if (ExisteFigura(QLatin1String(arquivo))) b->setIcon(FiguraBotao(QLatin1String(arquivo)));
    };
    glifo(BotaoIncluirImpresso, "Incluir.bmp");
    glifo(BotaoIncluirModelo, "Incluir.bmp");
    glifo(BotaoExcluirImpresso, "Excluir.bmp");
    glifo(BotaoGravarImpresso, "Gravar.bmp");
    glifo(BotaoGravarModelo, "Gravar.bmp");
    glifo(BotaoCancelarImpresso, "Cancelar.bmp");
    glifo(BotaoCancelarModelo, "Cancelar.bmp");
    glifo(m_ui->ImpCadImp, "fichareceita.bmp");
    glifo(m_ui->BotaoReceitaManual, "fichareceita.bmp");
    glifo(m_ui->BotaoReceitaModelo, "fichareceita.bmp");
}

// Reads the list of documents again for the current attendance. The record mode builds its own
// condition; the others use only the attendance number.
void TfrImpresso::abreDocumentos()
{
    // Closing the dataset now would throw away what the user has typed and not saved.
    if (impressoEditando(CPSImpresso)) return;
    // The attendance current in the shared module wins over the number given to Load(). If it has
    // none, the number gives 0 and the last known one stays.
    const int cps = receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOCPS");
    if (cps > 0) m_cps = cps;
    CPSImpresso->close();
    if (m_prontuario) condicaoDocumentos();
    else CPSImpresso->setParam(QStringLiteral("CODIGOCPS"), m_cps);
    CPSImpresso->open();
}

// Opens what the chosen tab needs. The medication list is open only while its tab is shown, and
// the documents are read again on both the document and the template tab.
void TfrImpresso::PageControl1Change()
{
    TDados& d = *Dados();
    QWidget* pagina = PageControl1->currentWidget();
    if (pagina == TabManual) {
        if (!DadosConta()->CPS7->active()) DadosConta()->CPS7->open();
    } else if (DadosConta()->CPS7->active()) {
        DadosConta()->CPS7->close();
    }
    if (pagina == TabCadastro) {
        if (m_prontuario) {
            m_somenteMinhas = somenteMinhasDoUsuario();
            linhaDonoModelos();
        } else if (!TabReceita->active()) {
            TabReceita->open();
        }
        abreDocumentos();
    }
    // The rest applies to the template tab alone, and runs at each visit to it.
    if (pagina != TabModelo) return;
    titulosModelos.clear();
    // A user with no professional linked has no templates of their own to show: the query is left
    // as it was and no import list is filled.
    if (impressoCampo(DadosUsuarios()->Vendedor, "MEDICO").isEmpty()) {
        ui::warning(QStringLiteral("Usuário não vinculado no Cadastro de Usuário com um Profissional"));
        return;
    }
    TabReceita->close();
    TabReceita->setSqlLine(1, QStringLiteral("WHERE ((A_MEDICOS=0) OR (A_MEDICOS=:MEDICO))"));
    TabReceita->setParam(QStringLiteral("MEDICO"), d.medicoatualsistema.toInt());
    TabReceita->open();
    // The walk collects the titles and ends behind the last row, so first() has to put the row
    // back before the user sees the list.
    for (TabReceita->first(); !TabReceita->eof(); TabReceita->next()) titulosModelos << impressoCampo(TabReceita, "TITULO");
    TabReceita->first();
    abreDocumentos();
    abreImportacao();
}

void TfrImpresso::cbTipoReceitaChange()
{
    const QString tipo = cbTipoReceita->currentText();
    TabReceita->close();
    if (tipo == QLatin1String("TODOS") || tipo.isEmpty()) {
        TabReceita->setSqlLine(2, QString());
    } else {
        TabReceita->setSqlLine(2, QStringLiteral("and (TIPO = :TIPO)"));
        TabReceita->setParam(QStringLiteral("TIPO"), tipo);
    }
    TabReceita->open();
}

// Moves to the first template whose title starts with the typed text, whatever its case: "ate"
// finds "Atestado". As the rows are ordered by kind and then by title, a match of an earlier kind
// comes first. An empty text leaves the row where it is.
void TfrImpresso::Edit4Change()
{
    if (m_prontuario) {
        BuscaReceitaChange();
        return;
    }
    const QString texto = Edit4->text();
    if (!TabReceita->active() || texto.isEmpty()) return;
    // The search moves the real row, not a copy. A match returns from inside the loop and stays
    // there; with no match the bookmark brings back the row the user was on.
    const db::Bookmark marca = TabReceita->bookmark();
    for (TabReceita->first(); !TabReceita->eof(); TabReceita->next())
        if (impressoCampo(TabReceita, "TITULO").startsWith(texto, Qt::CaseInsensitive)) return;
    TabReceita->gotoBookmark(marca);
}

// ---- templates

void TfrImpresso::BotaoIncluirModeloClick()
{
    // The right is demanded before anything is opened or appended, here and in the other handlers
    // that create or delete.
    ExigeDireito(this, "INCLUIR");
    if (!TabReceita->active()) TabReceita->open();
    TabReceita->append();
    EditTituloModelo->setFocus();
}

// Text still held by the controls has to be written to the fields before post(), otherwise the
// last thing typed would be missing from the saved template.
void TfrImpresso::postaModelo()
{
    EditorModelo->commit();
    EditTituloModelo->commit();
    TabReceita->post();
}

void TfrImpresso::BotaoGravarModeloClick()
{
    if (impressoEditando(TabReceita)) postaModelo();
}

// The editor is reset as well as the row cancelled, so that text not yet written to the field does
// not remain on screen and get saved later.
void TfrImpresso::BotaoCancelarModeloClick()
{
    EditorModelo->reset();
    if (impressoEditando(TabReceita)) TabReceita->cancel();
}

void TfrImpresso::BotaoExcluirModeloClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!TabReceita->active() || TabReceita->isEmpty()) return;
    if (m_prontuario) {
        // Another user's template stays, whoever asks.
        const int autor = receita::campoInteiro(TabReceita, "USER1");
        // In the record mode a template can be deleted only by the user who created it. One with
        // no author recorded (USER1 0 or empty) can be deleted by anyone with the right. Outside
        // that mode this test does not apply.
        if (autor != 0 && autor != receita::campoInteiro(DadosUsuarios()->Vendedor, "CODIGO")) {
            ui::warning(QStringLiteral("Atenção, não é possivel alterar a Receita que não foi criada pelo seu usuário"));
            return;
        }
    }
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Eliminar o Registro?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    TabReceita->remove();
}

void TfrImpresso::BotaoFonteClick()
{
    if (!TabReceita->active()) return;
    // The format is part of the stored text, so the template must be in editing before it changes;
    // a row already being edited or inserted is left in that state.
    if (TabReceita->state() == db::State::Browse) TabReceita->edit();
    QTextCursor c = EditorModelo->textCursor();
    const QFont atual = c.hasSelection() ? c.charFormat().font() : EditorModelo->currentFont();
    const std::optional<QFont> escolhida = EscolheFonteTexto(escolheFonte, atual, this);
    if (escolhida) {
        QTextCharFormat fmt;
        fmt.setFont(*escolhida);
        // With a selection the font is applied to it alone. Without one it becomes the format for
        // what is typed next, and the existing text keeps its look.
        if (c.hasSelection()) c.mergeCharFormat(fmt);
        else EditorModelo->mergeCurrentCharFormat(fmt);
    }
    EditorModelo->setFocus();
}

// Fills the two import boxes. With `medicos` false only the templates of the chosen physician are
// read again, unless the list of physicians has not been opened yet.
void TfrImpresso::abreImportacao(bool medicos)
{
    if (medicos || !MedReceita->active()) {
        MedReceita->close();
        MedReceita->setParam(QStringLiteral("MEDICO"), receita::campoInteiro(DadosUsuarios()->Vendedor, "MEDICO"));
        MedReceita->open();
        const QSignalBlocker b(ComboMedReceita);
        // Taken before clear(), so that the physician chosen earlier is chosen again after the
        // refill. If that one is gone the first is taken, and with an empty list none.
        const int atual = ComboMedReceita->currentData().toInt();
        ComboMedReceita->clear();
        for (MedReceita->first(); !MedReceita->eof(); MedReceita->next())
            ComboMedReceita->addItem(impressoCampo(MedReceita, "A_NOME"), receita::campoInteiro(MedReceita, "A_MEDICOS"));
        const int i = ComboMedReceita->findData(atual);
        ComboMedReceita->setCurrentIndex(i >= 0 ? i : (ComboMedReceita->count() ? 0 : -1));
    }
    ImportImp->close();
    // With no physician to choose, the empty data turns into 0, and the shared templates are
    // listed.
    ImportImp->setParam(QStringLiteral("A_MEDICOS"), ComboMedReceita->currentData().toInt());
    ImportImp->open();
    ComboImportImp->clear();
    // The title is shortened for display only; the import finds the template by the code kept with
    // the entry.
    for (ImportImp->first(); !ImportImp->eof(); ImportImp->next())
        ComboImportImp->addItem(impressoCampo(ImportImp, "TITULO").left(30), receita::campoInteiro(ImportImp, "CODIGO"));
}

void TfrImpresso::BotaoImportaClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!ImportImp->active() || ComboImportImp->currentIndex() < 0) {
        ui::information(QStringLiteral("Escolha o profissional e o impresso a importar."));
        return;
    }
    // The box holds just the code, so the dataset is moved to that row before the title, text and
    // kind are read from it.
    if (!ImportImp->locate(QStringLiteral("CODIGO"), {ComboImportImp->currentData()})) return;
    const QString titulo = impressoCampo(ImportImp, "TITULO");
    if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja importar o impresso ") + titulo + QLatin1Char('?'),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    const QVariant corpo = ImportImp->fieldByName(QStringLiteral("DESCRICAO"))->value();
    const QString tipo = impressoCampo(ImportImp, "TIPO");
    if (!TabReceita->active()) TabReceita->open();
    // The copy belongs to the current physician and carries the current user, both from
    // onNewRecord, not those of the template it came from. post() then asks whether to share it.
    TabReceita->append();
    TabReceita->fieldByName(QStringLiteral("TITULO"))->setValue(titulo);
    TabReceita->fieldByName(QStringLiteral("DESCRICAO"))->setValue(corpo);
    TabReceita->fieldByName(QStringLiteral("TIPO"))->setValue(tipo);
    TabReceita->post();
    abreImportacao();
}

// Offers the RTF files of a folder one by one and makes a template of each accepted one. The
// folder comes from the configuration, and the user is asked for it only when none is set there.
void TfrImpresso::BotaoImportaDiscoClick()
{
    ExigeDireito(this, "INCLUIR");
    QString pasta = receita::opcaoRelatorio(QStringLiteral("impressos"));
    if (pasta.isEmpty()) {
        const std::optional<QString> r = ui::inputBox(QStringLiteral("Caminho dos modelos"), QStringLiteral("Pasta"), QStringLiteral("c:\\"));
        if (!r || r->trimmed().isEmpty()) return;
        pasta = *r;
    }
    const QDir dir(pasta);
    // The blank test is needed because QDir takes an empty path for the current directory, which
    // does exist and would be searched.
    if (pasta.trimmed().isEmpty() || !dir.exists()) return;
    if (!TabReceita->active()) TabReceita->open();
    // The titles are listed once, before the loop, because each append moves the row of the same
    // dataset.
    QStringList titulos;
    for (TabReceita->first(); !TabReceita->eof(); TabReceita->next()) titulos << impressoCampo(TabReceita, "TITULO");
    const QStringList arquivos = dir.entryList({QStringLiteral("*.rtf"), QStringLiteral("*.RTF")}, QDir::Files, QDir::Name);
    for (const QString& arquivo : arquivos) {
        // The name filters let through only names that end in a dot and three letters, so cutting
        // four characters leaves the title.
        const QString nome = arquivo.left(arquivo.size() - 4);
        if (titulos.contains(nome.left(30))) continue;
        if (ui::showMessage(ui::MsgKind::Information,
                            QStringLiteral("Deseja inserir o arquivo ") + nome + QStringLiteral("\r aos seus impressos?"),
                            ui::Buttons::YesNo) != ui::Answer::Yes)
            continue;
        QFile f(dir.filePath(arquivo));
        // A file that cannot be opened is passed over and the next one is offered.
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = f.readAll();
        // RTF files are ASCII with their own escapes; anything else is taken as UTF-8.
        TabReceita->append();
        TabReceita->fieldByName(QStringLiteral("TITULO"))->setValue(nome.left(60));
        TabReceita->fieldByName(QStringLiteral("DESCRICAO"))->setValue(text::isRtf(bytes) ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes));
        TabReceita->post();
        // Keeps the list current, so a later file with the same first 30 characters is not offered
        // in this run.
        titulos << nome.left(30);
    }
}

// ---- documents

void TfrImpresso::BotaoIncluirImpressoClick()
{
    ExigeDireito(this, "INCLUIR");
    // The documents must be open for append(), and opening them also settles m_cps, which the new
    // row takes as its attendance.
    if (!CPSImpresso->active()) abreDocumentos();
    CPSImpresso->append();
    // Only in internment mode, and only where the installation has this key; otherwise the new
    // document starts empty.
    if (m_internacao && ChaveInstalacao(QStringLiteral("ReceitaPadraoInstalacao"))) {
        // The installation's standard prescription starts every new document.
        CPSImpresso->fieldByName(QStringLiteral("TITULO"))->setValue(QStringLiteral("RECEITA PADRAO"));
        tituloEscolhido(QStringLiteral("RECEITA PADRAO"));
    }
    EditTituloDoc->setFocus();
}

// Writes text, title and date from the controls to the fields and then saves. Called by the save
// button and also before a new document from a template and before printing, so callers need not
// touch the controls themselves.
void TfrImpresso::gravaDocumento()
{
    EditorCadReceita->commit();
    EditTituloDoc->commit();
    m_ui->EditDataDoc->commit();
    CPSImpresso->post();
}

void TfrImpresso::BotaoGravarImpressoClick()
{
    if (impressoEditando(CPSImpresso)) gravaDocumento();
}

void TfrImpresso::BotaoCancelarImpressoClick()
{
    // The record mode asks before unsaved changes are dropped; the other modes cancel at once.
    // With nothing in editing there is no question.
    if (m_prontuario && impressoEditando(CPSImpresso) &&
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar as mudanças?"), ui::Buttons::YesNo) !=
            ui::Answer::Yes)
        return;
    EditorCadReceita->reset();
    if (impressoEditando(CPSImpresso)) CPSImpresso->cancel();
}

void TfrImpresso::BotaoExcluirImpressoClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!CPSImpresso->active() || CPSImpresso->isEmpty()) return;
    // The record's own rule on deletion comes before the question, so the user is not asked about
    // a document that has to stay.
    if (m_prontuario && !podeExcluirDocumento()) return;
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja apagar o item selecionado?"), ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    CPSImpresso->remove();
}

// Turns the current template into a document of the attendance. A template without variables is
// saved at once; one with "<%" is filled in first and left in editing for the user to complete.
void TfrImpresso::CriaImpressoDoModelo()
{
    ExigeDireito(this, "INCLUIR");
    if (!TabReceita->active() || TabReceita->isEmpty()) return;
    if (m_prontuario) {
        // The record's double click appends to the attendance's documents when the user asks for it.
        bool adicionar = false;
        // The setting counts as "S" when the user has none. Even then the template is added only
        // if the attendance already has a document, which the query checks by asking for one row
        // at most.
        if (LeParametroUsuario(QStringLiteral("AdicionarReceitaComDuploClick"), QStringLiteral("S")) == QLatin1String("S")) {
            db::Query q(CPSImpresso->database(), CPSImpresso->transaction());
            q.setSql(QStringLiteral("select FIRST 1 INDICE from cpsimpresso where codigocps = :CODIGOCPS"));
            q.setParam(QStringLiteral("CODIGOCPS"), m_cps);
            q.open();
            adicionar = !q.isEmpty();
        }
        CriaImpressoProntuario(adicionar);
        return;
    }
    // A document still being written is saved first, so the template makes a new row and does not
    // overwrite it.
    if (impressoEditando(CPSImpresso)) gravaDocumento();
    if (!CPSImpresso->active()) abreDocumentos();
    if (CPSImpresso->state() == db::State::Browse) CPSImpresso->append();
    const QString titulo = impressoCampo(TabReceita, "TITULO");
    const QString corpo = TabReceita->fieldByName(QStringLiteral("DESCRICAO"))->asString();
    // A finished text needs no attention from the user, so its fields are set directly and posted,
    // with the paper the template asks for.
    if (!corpo.contains(QLatin1String("<%"))) {
        CPSImpresso->fieldByName(QStringLiteral("TITULO"))->setValue(titulo);
        CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->setValue(corpo);
        CPSImpresso->fieldByName(QStringLiteral("PAPEL"))->setValue(impressoCampo(TabReceita, "PAPEL"));
        CPSImpresso->post();
        return;
    }
    // The filled text is not posted: it stays in the editor, and the save button or the print
    // saves it. Its paper is set to A4 whatever the template says.
    const std::optional<QString> preenchido = PreencheVariaveisModelo(titulo, corpo);
    if (!preenchido) return;
    CPSImpresso->fieldByName(QStringLiteral("TITULO"))->setValue(titulo);
    CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->setValue(*preenchido);
    CPSImpresso->fieldByName(QStringLiteral("PAPEL"))->setValue(QStringLiteral("A4"));
    EditorCadReceita->setFocus();
}

// Prints the current document: it switches to the company of the attendance's insurer, saves a
// pending text, then chooses form and paper. The company is put back at whichever return the
// method ends.
void TfrImpresso::ImpCadImpClick()
{
    TDados& d = *Dados();
    // A first document still being inserted passes this test, since it may yet be saved further
    // down.
    if (!CPSImpresso->active() || (CPSImpresso->isEmpty() && !impressoEditando(CPSImpresso))) {
        ui::error(QStringLiteral("Favor criar primeiro o Impresso antes de imprimir"));
        return;
    }
    // The insurer's company heads the print only: whatever the print does,
    // or however it ends, the company current before it is current again.
    struct VoltaEmpresa {
        // Read when the object is created, before MudaEmpresa below, so it holds the company to
        // return to. It stays null if the companies are closed, and then nothing is put back.
        QVariant codigo = DadosEmpresa()->Empresas->active()
                              ? DadosEmpresa()->Empresas->fieldByName(QStringLiteral("CODIGO"))->value()
                              : QVariant();
        ~VoltaEmpresa()
        {
            db::DataSet* e = DadosEmpresa()->Empresas;
            if (codigo.isNull() || !e->active()) return;
            // Moves the shared dataset only if the company is really another one, which spares the
            // other windows a needless change of row.
            if (e->fieldByName(QStringLiteral("CODIGO"))->value() != codigo) e->locate(QStringLiteral("CODIGO"), {codigo});
        }
    } voltaEmpresa;
    d.FixaPaciente(impressoCampo(DadosAtendimento()->CPS1, "CODIGOPAC"));
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    const QVariant convenio = DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CONVENIO"))->value();
    // The insurer dataset is moved to the attendance's insurer only when it stands on another,
    // since the company is read from its current row.
    if (impressoCampo(DadosConvenios()->Convenio, "CONVENIO") != DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CONVENIO"))->asString().trimmed())
        DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
    const QString empresa = impressoCampo(DadosConvenios()->Convenio, "EMPRESA");
    // An insurer without a company of its own leaves the current one at the head of the print.
    if (!empresa.isEmpty()) d.MudaEmpresa(empresa.toInt());
    // The print forms receive only the document's number, so a pending text has to be saved before
    // they run. A document whose text is blank, even if its RTF code is not, is not saved, and the
    // test below stops it with the message.
    if (impressoEditando(CPSImpresso)) {
        EditorCadReceita->commit();
        if (!text::plainTextOf(CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->asString()).trimmed().isEmpty()) gravaDocumento();
    }
    // Still in editing here means that the text was blank and nothing was saved.
    if (CPSImpresso->isEmpty() || impressoEditando(CPSImpresso)) {
        ui::error(QStringLiteral("Favor criar primeiro o Impresso antes de imprimir"));
        return;
    }
    if (impressoCampo(CPSImpresso, "CABECALHO") == QLatin1String("L")) {
        // A report with photos prints on its own forms, previewed.
        ImprimeLaudoFoto(receita::campoInteiro(CPSImpresso, "INDICE"));
        return;
    }
    const QString papel = impressoCampo(CPSImpresso, "PAPEL");
    // The document's own paper decides if it has one: "A4" is A4, anything else A5. Without one,
    // the configuration must say "A4", or the print is A5. Even then the parameter PapelReceita
    // can turn it back: with "A5" the print is A5, with "A4" or nothing it is A4.
    bool a4;
    if (!papel.isEmpty()) a4 = papel == QLatin1String("A4");
    else if (receita::opcaoRelatorio(QStringLiteral("papelreceita")) != QLatin1String("A4")) a4 = false;
    else a4 = LeParametro(QStringLiteral("PapelReceita")) != QLatin1String("A5");
    if (a4) ImprimirA4();
    else ImprimirA5();
}

// The record has an A4 form of its own; internment has none here and uses the common one unless
// the record mode is on too.
void TfrImpresso::ImprimirA4()
{
    if (m_prontuario)
        ImprimeReceitaA4Prontuario(receita::campoInteiro(CPSImpresso, "INDICE"), CheckBox10->isChecked(), CheckBox7->isChecked());
    else
        ImprimeReceitaA4(receita::campoInteiro(CPSImpresso, "INDICE"), CheckBox10->isChecked(), CheckBox7->isChecked());
}

// Internment is tested before the record, so with both modes on the internment form is the one
// printed.
void TfrImpresso::ImprimirA5()
{
    if (m_internacao) {
        ImprimeReceitaA5Internacao(receita::campoInteiro(CPSImpresso, "INDICE"), CheckBox10->isChecked(), CheckBox7->isChecked());
        return;
    }
    if (m_prontuario) {
        ImprimeReceitaA5Prontuario(receita::campoInteiro(CPSImpresso, "INDICE"), CheckBox10->isChecked(), CheckBox7->isChecked());
        return;
    }
    ImprimeReceitaA5(receita::campoInteiro(CPSImpresso, "INDICE"), CheckBox10->isChecked(), CheckBox7->isChecked());
}

// ---- manual medication list

void TfrImpresso::BMIClick()
{
    // The search is a hook that the window sets; without one the button does nothing. A cancelled
    // search keeps the text already typed, and a chosen drug replaces it.
    if (!buscaBrasindice) return;
    if (const std::optional<QString> r = buscaBrasindice()) w_Medicamento->setText(*r);
}

void TfrImpresso::SpeedButton47Click()
{
    // Works as the button above, through the other search hook.
    if (!buscaMatMed) return;
    if (const std::optional<QString> r = buscaMatMed()) w_Medicamento->setText(*r);
}

void TfrImpresso::BotaoIncluirMedicacaoClick()
{
    ExigeDireito(this, "INCLUIR");
    db::DataSet* cps7 = DadosConta()->CPS7;
    if (!cps7->active()) cps7->open();
    // Builds the line from the drug and the options chosen. "Dipirona" with Comprimido, Oral and
    // twice a day gives "Dipirona, Comprimido, uso oral, 2 vezes ao dia", and the numbers 4, 3 and
    // 1 go into ADMINISTRACAO, VIA and POSOLOGIA.
    const QString nome = w_Medicamento->text() + impressoTextoOpcao(x_Apres, kImpressoApresTexto) +
                         impressoTextoOpcao(x_Via, kImpressoViaTexto) + impressoTextoOpcao(x_Pos, kImpressoPosTexto);
    // The options' numbers in one-character columns: their first character.
    const auto codigo = [](const QButtonGroup* g) { return QString::number(g->checkedId()).left(1); };
    cps7->append();
    // The frame's attendance is used when it is known; otherwise the one current in the shared
    // module.
    cps7->fieldByName(QStringLiteral("CODIGOCPS7"))->setValue(m_cps > 0 ? m_cps : receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
    cps7->fieldByName(QStringLiteral("NOME"))->setValue(nome.left(200));
    cps7->fieldByName(QStringLiteral("VIA"))->setValue(codigo(x_Via));
    cps7->fieldByName(QStringLiteral("POSOLOGIA"))->setValue(codigo(x_Pos));
    cps7->fieldByName(QStringLiteral("ADMINISTRACAO"))->setValue(codigo(x_Apres));
    cps7->post();
    // The list belongs to the shared module, so the row is committed here. A retaining commit
    // keeps the transaction going, and the open datasets with it.
    SGBD()->TransFatura->commitRetaining();
    // Only the drug is cleared; the chosen options stay for the next one.
    w_Medicamento->clear();
}

// Deletes the current line of the list at once, with no question to the user, and commits it.
void TfrImpresso::BotaoExcluirMedicacaoClick()
{
    ExigeDireito(this, "EXCLUIR");
    db::DataSet* cps7 = DadosConta()->CPS7;
    if (!cps7->active() || cps7->isEmpty()) return;
    cps7->remove();
    SGBD()->TransFatura->commitRetaining();
}

// Prints the hand-made list; the buttons of the manual and the template tab both lead here. The
// form is obtained by reference and not created here, so its three settings are set anew each time
// instead of relying on the last print.
void TfrImpresso::ReceitaMedicaClick()
{
    TReceita& f = Receita();
    // The patient's box prints unless the configuration says "NAO"; a missing entry counts as yes.
    // The dated footer follows the same rule and loses its height when turned off.
    f.caixaPaciente = receita::opcaoRelatorio(QStringLiteral("nomepacientereceita")).toUpper() != QLatin1String("NAO");
    f.alturaRodape = receita::opcaoRelatorio(QStringLiteral("rodapedatareceita")).toUpper() == QLatin1String("NAO") ? 0 : 147;
    // A4 only if the parameter says exactly that; with nothing set this list prints on A5, and the
    // configuration's paper option used for documents is not consulted.
    f.papelA4 = LeParametro(QStringLiteral("PapelReceita")) == QLatin1String("A4");
    receita::mostra(f.Documento(), CheckBox1->isChecked());
}
