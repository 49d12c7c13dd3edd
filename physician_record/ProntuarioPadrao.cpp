/*
 * Edits the templates of the medical record as a chain of master and detail grids: the template
 * list feeds its groups, the chosen group its questions, and the chosen question its answer
 * options. The constructor wires the datasets once, and showing or activating the widget opens
 * those still closed, masters first. Saves commit at once, and saving a template or a question
 * goes on to create the table or update the column that holds its answers. The same template list
 * drives the preview tab and the tree. Handlers refuse a row by warning and then calling
 * db::abort.
 */
#include "physician_record/ProntuarioPadrao.h"

#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include "attendance/xFrProntuario.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "physician_record/ModeloProntuario.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Reopen.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_ProntuarioPadrao.h"

namespace {

// Odd rows of the four grids: a light blue.
const QColor kPadraoCorLinha(0xBF, 0xE4, 0xF2);

// Both pointers are null when there is no SGBD, so the queries and the modelo_prontuario calls
// share one source for connection and transaction.
modelo_prontuario::Banco padraoBanco()
{
    TSGBD* s = SGBD();
    return {s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr};
}

// Each query here goes through this before use, so that all of them read and write in the
// TransFatura transaction which padraoCommit commits.
void padraoLiga(db::Query* q)
{
    const modelo_prontuario::Banco b = padraoBanco();
    q->setDatabase(b.banco);
    q->setTransaction(b.trans);
}

// Does nothing without an active transaction. The retaining commit makes the change permanent but
// keeps the transaction going, so the open grids can carry on reading in it.
void padraoCommit()
{
    if (TSGBD* s = SGBD(); s && s->TransFatura && s->TransFatura->inTransaction()) s->TransFatura->commitRetaining();
}

// A required text, and small integers within their limit: the row stays in
// edit with a message naming the column, and the cursor goes there.
void padraoConfere(db::DataSet& ds, const QString& campo, const QString& titulo)
{
    // The text is trimmed first, so a value made only of blanks counts as missing.
    if (ds.fieldByName(campo)->asString().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Preencha o campo \"%1\".").arg(titulo));
        ui::focusField(&ds, campo, titulo);
        db::abort();
    }
}

// Both ends are accepted: with a maximum of 1600, the values 0 and 1600 pass while -1 and 1601 are
// refused. A null value, or a column the dataset lacks, passes unchecked, so these columns stay
// optional.
void padraoLimite(db::DataSet& ds, const char* campo, const char* titulo, int maximo)
{
    db::Field* f = ds.findField(QLatin1StringView(campo));
    if (!f || f->isNull()) return;
    const int v = f->asInteger();
    if (v >= 0 && v <= maximo) return;
    ui::warning(QStringLiteral("O campo \"%1\" aceita de 0 a %2.").arg(QString::fromUtf8(titulo)).arg(maximo));
    ui::focusField(&ds, QLatin1String(campo), QString::fromUtf8(titulo));
    db::abort();
}

// Only the first letter of a label is stored, so the ten labels must keep different initials. That
// is why the date and time type is listed as "A - Data/Hora": it is stored as "A", while "Data"
// already takes "D".
const QStringList& padraoTiposPergunta()
{
    static const QStringList tipos{QStringLiteral("Texto"), QStringLiteral("String"),  QStringLiteral("Data"),
                                   QStringLiteral("Número"), QStringLiteral("Inteiro"), QStringLiteral("Lista"),
                                   QStringLiteral("Check"), QStringLiteral("Radio"),   QStringLiteral("A - Data/Hora"),
                                   QStringLiteral("Hora")};
    return tipos;
}

}  // namespace

// The aliases to the form's controls are set before criaDados, which binds the grids and the
// answer editor through them. The signals are connected last, once the datasets they use exist.
TProntuarioPadrao::TProntuarioPadrao(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TProntuarioPadrao>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ProntuarioPadrao"));
    PageControl1 = m_ui->PageControl1;
    LabelModelos = m_ui->LabelModelos;
    PanelResposta = m_ui->PanelResposta;
    EditResposta = m_ui->EditResposta;
    BotaoArvore = m_ui->BotaoArvore;
    TreeView1 = m_ui->TreeView1;
    GridModelos = m_ui->GridModelos;
    GridGrupos = m_ui->GridGrupos;
    GridPerguntas = m_ui->GridPerguntas;
    GridRespostas = m_ui->GridRespostas;

    FrProntuarios = new TFrProntuarios(m_ui->TabVisao);
    m_ui->TabVisao->layout()->addWidget(FrProntuarios);

    criaDados();

    // The title colour is taken from the shared settings only if they exist and hold a valid
    // colour; otherwise the grid keeps its own.
    for (ui::DBGrid* g : {GridModelos, GridGrupos, GridPerguntas, GridRespostas}) {
        g->setOddRowColor(kPadraoCorLinha);
        if (TDados* d = Dados(); d && d->CorDBGridTit.isValid()) g->setTitleColor(d->CorDBGridTit);
    }
    // A QLabel has no double-click signal, so eventFilter catches the event to reload the
    // templates.
    LabelModelos->installEventFilter(this);
    connect(BotaoArvore, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ConstruirArvore(); }); });
    // The preview is built each time the tab at index 1 becomes current, so moving the tabs in the
    // form means changing this number too.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 1) ui::runGuarded([this] { MostraPrevia(); });
    });
}

// Defined here, where the ui_ header is included, because unique_ptr needs the complete Ui type to
// destroy it.
TProntuarioPadrao::~TProntuarioPadrao() = default;

// Builds the datasets from master to detail, since each detail needs the data source of the one
// above it. A detail's SQL parameter bears the name of a column of its master, and this is how the
// chosen row reaches it: ID_GRUPO for the groups, ID_PRONT_GRUPO for the questions, ID_PRONT_PERG
// for the answers. Renaming a column in a master's select therefore breaks the detail below.
void TProntuarioPadrao::criaDados()
{
    GruposPrincipais = new db::Query(this);
    GruposPrincipais->setObjectName(QStringLiteral("GruposPrincipais"));
    padraoLiga(GruposPrincipais);
    GruposPrincipais->keyFields = QStringLiteral("ID_GRUPO");
    // Only rows without a parent are templates. The grouping folds repeated view rows into one,
    // and ordem has to be among the grouped columns because the list is sorted by it.
    GruposPrincipais->setSql(QStringList{QStringLiteral("select id_grupo, GRUPO_DESCRICAO, TIPO from VW_PRONTUARIO_GRUPO"),
                                         QStringLiteral("where (id_grupo_pai is null)"),
                                         QStringLiteral("group by id_grupo, GRUPO_DESCRICAO, TIPO, ordem"),
                                         QStringLiteral("order by ordem")});
    // The list keeps its row across a close and reopen.
    GruposPrincipais->beforeClose = [this](db::Query& q) {
        // When the list is empty at closing, the key remembered earlier is kept, so a later reopen
        // can still find that template.
        if (!q.isEmpty()) m_modeloAtual = q.fieldByName(QStringLiteral("ID_GRUPO"))->value();
    };
    GruposPrincipais->afterOpen = [this](db::Query& q) {
        // The key is not valid until the list has been closed once with rows in it, so the first
        // opening stays on the first row.
        if (m_modeloAtual.isValid()) q.locate(QStringLiteral("ID_GRUPO"), {m_modeloAtual});
    };
    auto* fonteModelos = new db::DataSource(GruposPrincipais, this);
    GridModelos->setDataSource(fonteModelos);
    GridModelos->setColumns({{QStringLiteral("ID_GRUPO"), QStringLiteral("Grupo"), 50},
                             {QStringLiteral("GRUPO_DESCRICAO"), QStringLiteral("Descrição"), 200},
                             {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40}});

    // Supplies the tree with a template and its direct subgroups. "nulls first" puts the
    // template's own row, which has no parent, ahead of the subgroups, and ConstruirArvore relies
    // on that order to have a parent item ready.
    ItensGrupo = new db::Query(this);
    ItensGrupo->setObjectName(QStringLiteral("ItensGrupo"));
    padraoLiga(ItensGrupo);
    ItensGrupo->setSql(QStringList{QStringLiteral("select * from vw_prontuario_grupo"),
                                   QStringLiteral("where ((id_grupo = :id_grupo) or (id_grupo_pai = :id_grupo))"),
                                   QStringLiteral("order by id_grupo_pai asc nulls first, ordem asc, id_grupo asc")});

    // Groups of the chosen template: its own row and its subgroups.
    Grupos = new db::DataSet(this);
    Grupos->setObjectName(QStringLiteral("Grupos"));
    padraoLiga(Grupos);
    Grupos->keyFields = QStringLiteral("ID_PRONT_GRUPO");
    // The aliases are the field names used by the grid, the handlers and the statements below, so
    // DESCRICAO is reached as GRUPO_DESCRICAO. The refresh select must return the same names.
    Grupos->setSql(QStringList{
        QStringLiteral("SELECT ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO AS GRUPO_DESCRICAO, ORDEM AS GRUPO_ORDEM, "
                       "ATIVO AS GRUPO_ATIVO, MENU, TIPO, TABELA FROM PRONTUARIO_GRUPO"),
        QStringLiteral("WHERE ID_PRONT_GRUPO_PAI = :ID_GRUPO OR ID_PRONT_GRUPO = :ID_GRUPO"),
        QStringLiteral("ORDER BY ORDEM")});
    // The key is left out of the insert because it comes from the generator on the server. Until
    // the row is stored its ID_PRONT_GRUPO is null, which beforePost has to allow for.
    Grupos->setInsertSql(QStringLiteral(
        "INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM, ATIVO, MENU, TIPO, TABELA) "
        "VALUES (:ID_PRONT_GRUPO_PAI, :GRUPO_DESCRICAO, :GRUPO_ORDEM, :GRUPO_ATIVO, :MENU, :TIPO, :TABELA)"));
    // The row is found by the key it had when read, the OLD_ value, not by the one now in the
    // field.
    Grupos->setModifySql(QStringLiteral(
        "UPDATE PRONTUARIO_GRUPO SET ID_PRONT_GRUPO_PAI = :ID_PRONT_GRUPO_PAI, DESCRICAO = :GRUPO_DESCRICAO, "
        "ORDEM = :GRUPO_ORDEM, ATIVO = :GRUPO_ATIVO, MENU = :MENU, TIPO = :TIPO, TABELA = :TABELA "
        "WHERE ID_PRONT_GRUPO = :OLD_ID_PRONT_GRUPO"));
    Grupos->setDeleteSql(QStringLiteral("DELETE FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO = :OLD_ID_PRONT_GRUPO"));
    Grupos->setRefreshSql(QStringLiteral(
        "SELECT ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO AS GRUPO_DESCRICAO, ORDEM AS GRUPO_ORDEM, "
        "ATIVO AS GRUPO_ATIVO, MENU, TIPO, TABELA FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO = :ID_PRONT_GRUPO"));
    Grupos->generatorField = {QStringLiteral("ID_PRONT_GRUPO"), QStringLiteral("GEN_PRONTUARIO_GRUPO_ID"), 1,
                              db::DataSet::GeneratorField::Apply::OnServer};
    Grupos->setMasterSource(fonteModelos);
    Grupos->onNewRecord = [](db::DataSet& ds) { ds.fieldByName(QStringLiteral("GRUPO_ATIVO"))->setValue(QStringLiteral("S")); };
    // Takes the description before the user changes it, so that beforePost can hand both the old
    // and the new text to EscolheTabela. The insert handler clears it, or a new row would carry
    // the description of the row edited before.
    Grupos->afterEdit = [this](db::DataSet& ds) { m_descricaoAnterior = ds.fieldByName(QStringLiteral("GRUPO_DESCRICAO"))->asString(); };
    Grupos->afterInsert = [this](db::DataSet&) { m_descricaoAnterior.clear(); };
    // Blank is accepted as well as E, N and P. The comparison is with capitals, so a typed "p" is
    // refused here; the letters offered by the grid's editor must stay in step with this list.
    Grupos->addField(QStringLiteral("TIPO"))->onValidate = [](db::Field& f) {
        const QString t = f.asString().trimmed();
        if (t.isEmpty() || t == QLatin1String("E") || t == QLatin1String("N") || t == QLatin1String("P")) return;
        ui::warning(QStringLiteral("Só é Permitido E-Prescrição Enfermagem, P-Prescricao, N-Normal"));
        db::abort();
    };
    // Keeps the first letter as a capital, so "sim" is stored as "S".
    Grupos->addField(QStringLiteral("GRUPO_ATIVO"))->onSetText = [](db::Field& f, const QString& t) {
        f.setValue(t.trimmed().left(1).toUpper());
    };
    // A template row gets its table's name before it is stored; a
    // description that gives no valid name is refused here.
    Grupos->beforePost = [this](db::DataSet& ds) {
        padraoConfere(ds, QStringLiteral("GRUPO_DESCRICAO"), QStringLiteral("Descrição"));
        // Only a row without a parent is a template with a table of its own; a subgroup needs just
        // its description and leaves here.
        if (!ds.fieldByName(QStringLiteral("ID_PRONT_GRUPO_PAI"))->isNull()) return;
        const QString descricao = ds.fieldByName(QStringLiteral("GRUPO_DESCRICAO"))->asString();
        db::Field* tabela = ds.fieldByName(QStringLiteral("TABELA"));
        // A row not yet stored has no key, so 0 is passed in its place. The current table name and
        // the previous description go along with the new description.
        const QString nome = modelo_prontuario::EscolheTabela(
            padraoBanco(), ds.fieldByName(QStringLiteral("ID_PRONT_GRUPO"))->isNull()
                               ? 0
                               : ds.fieldByName(QStringLiteral("ID_PRONT_GRUPO"))->asInteger(),
            tabela->asString(), descricao, m_descricaoAnterior);
        if (nome.isEmpty()) {
            ui::error(modelo_prontuario::MensagemNomeInvalido(descricao));
            db::abort();
        }
        // The field is written only when the name differs, so saving a template whose table name
        // stands leaves TABELA untouched.
        if (tabela->asString().trimmed() != nome) tabela->setValue(nome);
    };
    Grupos->afterPost = [this](db::DataSet& ds) { grupoGravado(ds); };
    Grupos->afterDelete = [](db::DataSet&) { padraoCommit(); };
    auto* fonteGrupos = new db::DataSource(Grupos, this);
    GridGrupos->setDataSource(fonteGrupos);
    GridGrupos->setColumns({{QStringLiteral("ID_PRONT_GRUPO"), QStringLiteral("Grupo"), 50},
                            {QStringLiteral("ID_PRONT_GRUPO_PAI"), QStringLiteral("Grupo Pai"), 60},
                            {QStringLiteral("GRUPO_DESCRICAO"), QStringLiteral("Descrição"), 220},
                            {QStringLiteral("GRUPO_ORDEM"), QStringLiteral("Ordem"), 45},
                            {QStringLiteral("GRUPO_ATIVO"), QStringLiteral("Ativo"), 40},
                            {QStringLiteral("MENU"), QStringLiteral("Menu"), 40},
                            {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40}});
    GridGrupos->setEditable(true);
    // The server's generator supplies the key, so it is shown but cannot be typed.
    GridGrupos->setFieldReadOnly(QStringLiteral("ID_PRONT_GRUPO"), true);
    GridGrupos->setFieldEditor(QStringLiteral("GRUPO_ATIVO"), {false, {QStringLiteral("S"), QStringLiteral("N")}});
    GridGrupos->setFieldEditor(QStringLiteral("TIPO"), {false, {QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("E")}});

    // Questions of the chosen group row.
    Perguntas = new db::DataSet(this);
    Perguntas->setObjectName(QStringLiteral("Perguntas"));
    padraoLiga(Perguntas);
    Perguntas->keyFields = QStringLiteral("ID_PRONT_PERG");
    // One column list serves both the main select and the refresh select, so a refreshed question
    // has the same fields as one read by the grid.
    const QString colunasPergunta = QStringLiteral(
        "ID_PRONT_PERG, PRONT_PERG_GRUPO, PRONT_PERG_DESCRICAO, PRONT_PERG_TIPO, TOPO, ESQUERDO, ALTURA, LARGURA, "
        "OBRIGATORIO, PRONT_PERG_ORDEM, PRONT_PERG_ATIVO, RESPOSTAPADRAO");
    // Questions with equal order numbers are sorted by key. New ones start at 999, so several left
    // at that number follow those with lower numbers and keep a steady order among themselves.
    Perguntas->setSql(QStringList{QStringLiteral("SELECT %1 FROM PRONTUARIO_PERGUNTA").arg(colunasPergunta),
                                  QStringLiteral("WHERE PRONT_PERG_GRUPO = :ID_PRONT_GRUPO"),
                                  QStringLiteral("ORDER BY PRONT_PERG_ORDEM, ID_PRONT_PERG")});
    Perguntas->setInsertSql(QStringLiteral(
        "INSERT INTO PRONTUARIO_PERGUNTA (PRONT_PERG_GRUPO, PRONT_PERG_DESCRICAO, PRONT_PERG_TIPO, TOPO, ESQUERDO, ALTURA, "
        "LARGURA, OBRIGATORIO, PRONT_PERG_ORDEM, PRONT_PERG_ATIVO, RESPOSTAPADRAO) VALUES (:PRONT_PERG_GRUPO, "
        ":PRONT_PERG_DESCRICAO, :PRONT_PERG_TIPO, :TOPO, :ESQUERDO, :ALTURA, :LARGURA, :OBRIGATORIO, :PRONT_PERG_ORDEM, "
        ":PRONT_PERG_ATIVO, :RESPOSTAPADRAO)"));
    Perguntas->setModifySql(QStringLiteral(
        "UPDATE PRONTUARIO_PERGUNTA SET PRONT_PERG_GRUPO = :PRONT_PERG_GRUPO, PRONT_PERG_DESCRICAO = :PRONT_PERG_DESCRICAO, "
        "PRONT_PERG_TIPO = :PRONT_PERG_TIPO, TOPO = :TOPO, ESQUERDO = :ESQUERDO, ALTURA = :ALTURA, LARGURA = :LARGURA, "
        "OBRIGATORIO = :OBRIGATORIO, PRONT_PERG_ORDEM = :PRONT_PERG_ORDEM, PRONT_PERG_ATIVO = :PRONT_PERG_ATIVO, "
        "RESPOSTAPADRAO = :RESPOSTAPADRAO WHERE ID_PRONT_PERG = :OLD_ID_PRONT_PERG"));
    Perguntas->setDeleteSql(QStringLiteral("DELETE FROM PRONTUARIO_PERGUNTA WHERE ID_PRONT_PERG = :OLD_ID_PRONT_PERG"));
    Perguntas->setRefreshSql(
        QStringLiteral("SELECT %1 FROM PRONTUARIO_PERGUNTA WHERE ID_PRONT_PERG = :ID_PRONT_PERG").arg(colunasPergunta));
    Perguntas->generatorField = {QStringLiteral("ID_PRONT_PERG"), QStringLiteral("GEN_PRONTUARIO_PERGUNTA_ID"), 1,
                                 db::DataSet::GeneratorField::Apply::OnServer};
    Perguntas->setMasterSource(fonteGrupos);
    // A new question starts active, under the current group, as type "T" and at order 999. Without
    // a group row the link stays null.
    Perguntas->onNewRecord = [this](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("PRONT_PERG_ATIVO"))->setValue(QStringLiteral("S"));
        if (!Grupos->isEmpty())
            ds.fieldByName(QStringLiteral("PRONT_PERG_GRUPO"))->setValue(Grupos->fieldByName(QStringLiteral("ID_PRONT_GRUPO"))->value());
        ds.fieldByName(QStringLiteral("PRONT_PERG_TIPO"))->setValue(QStringLiteral("T"));
        ds.fieldByName(QStringLiteral("PRONT_PERG_ORDEM"))->setValue(999);
    };
    // Only the first letter of the picked or typed type is stored.
    Perguntas->addField(QStringLiteral("PRONT_PERG_TIPO"))->onSetText = [](db::Field& f, const QString& t) {
        // "Número" is stored as "N" and "lista" as "L". Blank text becomes null, not an empty
        // string.
        const QString letra = t.trimmed().left(1).toUpper();
        f.setValue(letra.isEmpty() ? QVariant() : QVariant(letra));
    };
    for (const char* campo : {"OBRIGATORIO", "PRONT_PERG_ATIVO"})
        Perguntas->addField(QLatin1StringView(campo))->onSetText = [](db::Field& f, const QString& t) {
            // The same reduction for the two flags: "sim" becomes "S" and blank text becomes null.
            const QString letra = t.trimmed().left(1).toUpper();
            f.setValue(letra.isEmpty() ? QVariant() : QVariant(letra));
        };
    // The type decides whether the default answer is shown, so the panel is refreshed on a change
    // of type, on a move to another row and on opening.
    Perguntas->addField(QStringLiteral("PRONT_PERG_TIPO"))->onChange = [this](db::Field&) { mostraPainelResposta(); };
    // The checks run in this order and the first refusal ends the save, so the user is told of one
    // problem at a time. The four position and size columns may be left empty.
    Perguntas->beforePost = [](db::DataSet& ds) {
        padraoConfere(ds, QStringLiteral("PRONT_PERG_DESCRICAO"), QStringLiteral("Pergunta"));
        padraoLimite(ds, "TOPO", "Topo", 1600);
        padraoLimite(ds, "ESQUERDO", "Esquerdo", 2000);
        padraoLimite(ds, "ALTURA", "Altura", 1600);
        padraoLimite(ds, "LARGURA", "Largura", 1024);
    };
    Perguntas->afterPost = [this](db::DataSet& ds) { perguntaGravada(ds); };
    // The commit comes before the reopen, so the list read again shows the deletion as already
    // permanent.
    Perguntas->afterDelete = [](db::DataSet& ds) {
        padraoCommit();
        db::reopenOnSameRow(ds);
    };
    Perguntas->afterScroll = [this](db::Query&) { mostraPainelResposta(); };
    Perguntas->afterOpen = [this](db::Query&) { mostraPainelResposta(); };
    auto* fontePerguntas = new db::DataSource(Perguntas, this);
    GridPerguntas->setDataSource(fontePerguntas);
    GridPerguntas->setColumns({{QStringLiteral("ID_PRONT_PERG"), QStringLiteral("Id. Pergunta"), 70},
                               {QStringLiteral("PRONT_PERG_DESCRICAO"), QStringLiteral("Pergunta"), 220},
                               {QStringLiteral("PRONT_PERG_TIPO"), QStringLiteral("Tipo"), 90},
                               {QStringLiteral("TOPO"), QStringLiteral("Topo"), 45},
                               {QStringLiteral("ESQUERDO"), QStringLiteral("Esquerdo"), 55},
                               {QStringLiteral("ALTURA"), QStringLiteral("Altura"), 45},
                               {QStringLiteral("LARGURA"), QStringLiteral("Largura"), 50},
                               {QStringLiteral("OBRIGATORIO"), QStringLiteral("Obrigatório"), 70},
                               {QStringLiteral("PRONT_PERG_ORDEM"), QStringLiteral("Ordem"), 45},
                               {QStringLiteral("PRONT_PERG_ATIVO"), QStringLiteral("Ativo"), 40}});
    GridPerguntas->setEditable(true);
    GridPerguntas->setFieldReadOnly(QStringLiteral("ID_PRONT_PERG"), true);
    GridPerguntas->setFieldEditor(QStringLiteral("PRONT_PERG_TIPO"), {false, padraoTiposPergunta()});
    for (const char* campo : {"OBRIGATORIO", "PRONT_PERG_ATIVO"})
        GridPerguntas->setFieldEditor(QLatin1StringView(campo), {false, {QStringLiteral("S"), QStringLiteral("N")}});
    // The default answer is edited outside the grid but belongs to the same question row, so it is
    // saved or cancelled together with it.
    EditResposta->setDataSource(fontePerguntas);
    EditResposta->setDataField(QStringLiteral("RESPOSTAPADRAO"));

    // Answer options of the chosen question.
    Respostas = new db::DataSet(this);
    Respostas->setObjectName(QStringLiteral("Respostas"));
    padraoLiga(Respostas);
    Respostas->keyFields = QStringLiteral("ID_PRONT_RESP");
    Respostas->setSql(QStringList{QStringLiteral("SELECT ID_PRONT_RESP, ID_PRONT_PERG, PRONT_RESPOSTA FROM PRONTUARIO_RESPOSTA"),
                                  QStringLiteral("WHERE ID_PRONT_PERG = :ID_PRONT_PERG"), QStringLiteral("ORDER BY ID_PRONT_RESP")});
    Respostas->setInsertSql(QStringLiteral(
        "INSERT INTO PRONTUARIO_RESPOSTA (ID_PRONT_PERG, PRONT_RESPOSTA) VALUES (:ID_PRONT_PERG, :PRONT_RESPOSTA)"));
    // The update changes the text only; an answer stays with the question it was created for.
    Respostas->setModifySql(QStringLiteral(
        "UPDATE PRONTUARIO_RESPOSTA SET PRONT_RESPOSTA = :PRONT_RESPOSTA WHERE ID_PRONT_RESP = :OLD_ID_PRONT_RESP"));
    Respostas->setDeleteSql(QStringLiteral("DELETE FROM PRONTUARIO_RESPOSTA WHERE ID_PRONT_RESP = :OLD_ID_PRONT_RESP"));
    Respostas->setRefreshSql(QStringLiteral(
        "SELECT ID_PRONT_RESP, ID_PRONT_PERG, PRONT_RESPOSTA FROM PRONTUARIO_RESPOSTA WHERE ID_PRONT_RESP = :ID_PRONT_RESP"));
    Respostas->generatorField = {QStringLiteral("ID_PRONT_RESP"), QStringLiteral("GEN_PRONTUARIO_RESPOSTA_ID"), 1,
                                 db::DataSet::GeneratorField::Apply::OnServer};
    Respostas->setMasterSource(fontePerguntas);
    // An answer hangs on a stored question: none is begun without one, so
    // the refusal is told once, where the user types, and no road out of a
    // line that can never be saved tells it again.
    Respostas->beforeInsert = [this](db::DataSet&) {
        // Four cases count as having no question: the list is closed, it is empty, its current row
        // is still being inserted, or that row has no key yet. The order matters, as the key is
        // read only once the list is known to be open and to have a row.
        const bool semPergunta = !Perguntas->active() || Perguntas->isEmpty() || Perguntas->state() == db::State::Insert ||
                                 Perguntas->fieldByName(QStringLiteral("ID_PRONT_PERG"))->isNull();
        if (semPergunta) {
            ui::warning(QStringLiteral("Escolha a pergunta da resposta."));
            db::abort();
        }
    };
    // The link is copied from the current question when the answer is begun, as the insert
    // statement takes it from this field.
    Respostas->onNewRecord = [this](db::DataSet& ds) {
        if (!Perguntas->isEmpty())
            ds.fieldByName(QStringLiteral("ID_PRONT_PERG"))->setValue(Perguntas->fieldByName(QStringLiteral("ID_PRONT_PERG"))->value());
    };
    // Checks the row's own link, which the insert statement needs, whereas beforeInsert looks at
    // the state of the question list.
    Respostas->beforePost = [](db::DataSet& ds) {
        if (ds.fieldByName(QStringLiteral("ID_PRONT_PERG"))->isNull()) {
            ui::warning(QStringLiteral("Escolha a pergunta da resposta."));
            db::abort();
        }
    };
    // Reopening after the commit reads the options again in key order while staying on the saved
    // one.
    Respostas->afterPost = [](db::DataSet& ds) {
        padraoCommit();
        db::reopenOnSameRow(ds);
    };
    Respostas->afterDelete = [](db::DataSet&) { padraoCommit(); };
    GridRespostas->setDataSource(new db::DataSource(Respostas, this));
    GridRespostas->setColumns({{QStringLiteral("PRONT_RESPOSTA"), QStringLiteral("Resposta"), 500}});
    GridRespostas->setEditable(true);
}

// Runs after a group is stored. The commit comes first, so the group is kept even if creating its
// table fails. Only a template, the row without a parent, gets a table. Both lists are reopened
// because a template appears in each, and the error is held back until they are up to date.
void TProntuarioPadrao::grupoGravado(db::DataSet& ds)
{
    padraoCommit();
    QString erro;
    if (ds.fieldByName(QStringLiteral("ID_PRONT_GRUPO_PAI"))->isNull()) {
        const QString tabela = ds.fieldByName(QStringLiteral("TABELA"))->asString().trimmed();
        erro = modelo_prontuario::CriaObjetos(padraoBanco(), tabela);
    }
    db::reopenOnSameRow(ds);
    db::reopenOnSameRow(*GruposPrincipais);
    if (!erro.isEmpty())
        ui::error(QStringLiteral("O formulário foi gravado, mas sua tabela não pôde ser criada:\n") + erro);
}

// Runs after a question is stored and brings its column into line with it. The commit comes first,
// so a failure with the column leaves the question saved and is reported apart.
void TProntuarioPadrao::perguntaGravada(db::DataSet& ds)
{
    padraoCommit();
    // The key is taken before the reopen, so the column update does not depend on which row is
    // current afterwards.
    const int pergunta = ds.fieldByName(QStringLiteral("ID_PRONT_PERG"))->asInteger();
    db::reopenOnSameRow(ds);
    const QString erro = modelo_prontuario::AtualizaColunaPergunta(padraoBanco(), pergunta);
    if (!erro.isEmpty()) ui::error(QStringLiteral("A pergunta foi gravada, mas sua coluna não:\n") + erro);
}

// Shows the default answer only for types "T" and "R", that is "Texto" and "Radio". A closed or
// empty question list gives an empty type and hides the panel, which lets the dataset events call
// this at any stage of opening.
void TProntuarioPadrao::mostraPainelResposta()
{
    const db::Field* tipo = Perguntas->active() ? Perguntas->findField(QStringLiteral("PRONT_PERG_TIPO")) : nullptr;
    const QString t = tipo && !Perguntas->isEmpty() ? tipo->asString().trimmed() : QString();
    PanelResposta->setVisible(t == QLatin1String("T") || t == QLatin1String("R"));
}

// Opens what is still closed and leaves open sets alone, so repeated calls neither reread data nor
// move the user's row. The order runs from master to detail, as each detail takes its parameter
// from the row above it.
void TProntuarioPadrao::AbreDados()
{
    for (db::Query* q : {static_cast<db::Query*>(GruposPrincipais), static_cast<db::Query*>(Grupos),
                         static_cast<db::Query*>(Perguntas), static_cast<db::Query*>(Respostas), ItensGrupo}) {
        // This query has no master source, so its parameter is set by hand from the current
        // template. With no templates it stays closed.
        if (q == ItensGrupo) {
            if (!q->active() && !GruposPrincipais->isEmpty()) {
                q->setParam(QStringLiteral("id_grupo"), GruposPrincipais->fieldByName(QStringLiteral("ID_GRUPO"))->value());
                q->open();
            }
            continue;
        }
        if (!q->active()) q->open();
    }
}

// Reads the template list again. The beforeClose and afterOpen handlers bring it back to the
// template chosen before, if that is still listed.
void TProntuarioPadrao::ReabreModelos()
{
    GruposPrincipais->close();
    GruposPrincipais->open();
}

// Can run before the list has been opened, so it opens it when needed; without templates there is
// nothing to preview.
void TProntuarioPadrao::MostraPrevia()
{
    FrProntuarios->Panel1->setVisible(true);
    if (!GruposPrincipais->active()) GruposPrincipais->open();
    if (GruposPrincipais->isEmpty()) return;
    // The preview reads the questions only: no attendance's answers are written.
    FrProntuarios->PreviewProntuario(GruposPrincipais->fieldByName(QStringLiteral("ID_GRUPO"))->asInteger());
}

// Rebuilds the whole tree from freshly read data: one top item for each template and its direct
// subgroups below it.
void TProntuarioPadrao::ConstruirArvore()
{
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    ReabreModelos();
    // Taken after the reload, so the bookmark belongs to the rows now open and can return the list
    // to the user's template after the loop.
    const db::Bookmark marca = GruposPrincipais->bookmark();
    // Keeps the bound grid from following each step of the loop.
    GruposPrincipais->disableControls();
    QTreeWidgetItem* topo = nullptr;
    try {
        for (GruposPrincipais->first(); !GruposPrincipais->eof(); GruposPrincipais->next()) {
            // The query is closed before its parameter changes, so the next opening reads the rows
            // of this template.
            ItensGrupo->close();
            ItensGrupo->setParam(QStringLiteral("id_grupo"), GruposPrincipais->fieldByName(QStringLiteral("ID_GRUPO"))->value());
            ItensGrupo->open();
            for (; !ItensGrupo->eof(); ItensGrupo->next()) {
                const QString texto = ItensGrupo->fieldByName(QStringLiteral("GRUPO_DESCRICAO"))->asString();
                // A row without a parent starts a new top item and the rows after it hang there: a
                // template with two subgroups gives one top item with two children. If no top item
                // exists yet, a subgroup becomes one itself, so a child is not attached to a null
                // item.
                if (ItensGrupo->fieldByName(QStringLiteral("ID_GRUPO_PAI"))->isNull() || !topo) {
                    topo = new QTreeWidgetItem(TreeView1, {texto});
                } else {
                    new QTreeWidgetItem(topo, {texto});
                }
            }
        }
    } catch (...) {
        // Turns the grid and the tree's painting back on before passing the error on; otherwise
        // both would stay frozen.
        GruposPrincipais->enableControls();
        TreeView1->setUpdatesEnabled(true);
        throw;
    }
    // Done while the controls are still disabled, so the grid wakes up on the original row and not
    // on the last one visited.
    if (marca.valid()) GruposPrincipais->gotoBookmark(marca);
    GruposPrincipais->enableControls();
    TreeView1->expandAll();
    TreeView1->setUpdatesEnabled(true);
}

// Opens the data when the widget is shown or its window activated, not in the constructor.
// Activation comes again whenever the user returns to the window, which is harmless because
// AbreDados skips open sets.
bool TProntuarioPadrao::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) ui::runGuarded([this] { AbreDados(); });
    return QWidget::event(e);
}

// Reloads the templates on a double click on the label. The event still goes to the base class, so
// the label handles it as usual.
bool TProntuarioPadrao::eventFilter(QObject* o, QEvent* e)
{
    if (o == LabelModelos && e->type() == QEvent::MouseButtonDblClick) ui::runGuarded([this] { ReabreModelos(); });
    return QWidget::eventFilter(o, e);
}
