/*
 * Builds a clinical sheet at run time from its description in the database. AbreGrupo reads the
 * title and table name of a template, and MontaFicha then removes the previous sheet, prepares the
 * statements of the sheet's table and walks the groups and their questions. Each question adds a
 * column PERG_ and its id to the statements, a field to TabelaBanco and a control to its group's
 * box. Values travel through DataSource: liga shows the field in a control and grava writes the
 * control back. The dataset is opened last, because the statements grow with each question.
 */
#include "shell/Fichas1.h"

#include <algorithm>
#include <functional>

#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Identifier.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Fichas1.h"

namespace {

// Components of the design carry the tag 1; what a sheet's build creates
// carries 0 and goes when the next sheet is built.
const char* const fichaTag = "tag";
// The height a group box has before its controls grow it.
constexpr int fichaAlturaInicialGrupo = 105;
// Height of a group's header button, and also what remains visible of a collapsed group.
constexpr int fichaAlturaCabecalho = 25;

// Returns 0 when the data module does not exist, so the window can be built without a logged user.
int fichaUsuario()
{
    TDados* d = Dados();
    return d ? regrascadastro::usuarioLogado(*d) : 0;
}

}  // namespace

// One row of PRONTUARIO_PERGUNTA. The sizes and positions given here are the same ones the query
// in MontaFicha puts in place of nulls.
struct TFichas1::Pergunta {
    int id = 0;
    // One letter chooses the control: T a memo, R radio buttons, C a check box, L a list; S, N, I,
    // D, H and A share the plain edit.
    QString tipo;
    QString descricao;
    int altura = 180;
    int largura = 120;
    int topo = 1;
    int esquerdo = 1;
    bool obrigatorio = false;
    // The same name serves as column, parameter and field; question 37 gives PERG_37 in each.
    QString campo() const { return QStringLiteral("PERG_%1").arg(id); }
};

// Makes the parts that last as long as the window. The queries and the data source are children of
// the window, which deletes them.
TFichas1::TFichas1(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::Fichas1>())
{
    m_ui->setupUi(this);
    Label1 = m_ui->Label1;
    PageControl1 = m_ui->PageControl1;
    ExibirPropriedades = m_ui->ExibirPropriedades;
    ScrollDados = m_ui->ScrollDados;
    // Must run before a sheet is built: whatever exists now gets the tag that protects it from
    // removal.
    for (QObject* o : findChildren<QObject*>()) o->setProperty(fichaTag, 1);

    // Without the database module both stay null; MontaFicha sets them again on the two lasting
    // queries before they are used.
    db::Database* banco = SGBD() ? SGBD()->Fatura : nullptr;
    db::Transaction* tr = SGBD() ? SGBD()->TransFatura : nullptr;
    DataSource = new db::DataSource(this);
    DataSource->setObjectName(QStringLiteral("DataSource"));
    Respostas = new db::Query(banco, tr, this);
    Respostas->setObjectName(QStringLiteral("Respostas"));
    Respostas->setSql(QStringList{
        QStringLiteral("select DISTINCT ID_PRONT_RESP, ID_PRONT_PERG, TRIM(CAST(PRONT_RESPOSTA  AS VARCHAR(3000))) AS PRONT_RESPOSTA"),
        QStringLiteral("from PRONTUARIO_RESPOSTA"), QStringLiteral("where ID_PRONT_PERG = :ID_PRONT_PERG")});
    ExecSQL = new db::Query(banco, tr, this);
    ExecSQL->setObjectName(QStringLiteral("ExecSQL"));
    for (QObject* o : {static_cast<QObject*>(DataSource), static_cast<QObject*>(Respostas), static_cast<QObject*>(ExecSQL)})
        o->setProperty(fichaTag, 1);
    ligaAcoes();
}

// Defined here because the unique_ptr needs the complete Ui::Fichas1 to delete it, and that type
// is known through ui_Fichas1.h.
TFichas1::~TFichas1() = default;

// The cut to 12 characters comes last, after blanks and accents are removed, so with TAB_ in front
// a table name has at most 16.
QString TFichas1::NomeTabelaFicha(const QString& caption)
{
    return core::RetiraAcentos(core::RetiraEspacos(caption)).left(12);
}

// The title and the stored table name must be set before MontaFicha runs, as it derives the
// sheet's table from them. Text that is no number counts as group 0.
void TFichas1::AbreGrupo(const QString& grupo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT GRUPO_DESCRICAO, TABELA FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO = :GRUPO"));
    q.setParam(QStringLiteral("GRUPO"), grupo.trimmed().toInt());
    q.open();
    // Cleared before the test for a row, so a group that is not found does not inherit the table
    // of the sheet opened before.
    m_tabelaGuardada.clear();
    if (!q.isEmpty()) {
        setWindowTitle(q.field(0)->asString().trimmed());
        // The table the designer gave the template, kept across renames.
        m_tabelaGuardada = q.field(1)->asString().trimmed();
    }
    q.close();
    m_grupo = grupo.trimmed().toInt();
    MontaFicha(grupo);
}

// Deletes the child with this name, together with its own children and connections. An unknown
// name or a component of the design is left alone; an object without a tag reads as 0 and can go.
void TFichas1::FreeComponentebyName(const QString& nome)
{
    QObject* o = findChild<QObject*>(nome);
    if (!o || o->property(fichaTag).toInt() == 1) return;
    delete o;
}

void TFichas1::removeConstrucaoAnterior()
{
    // The group boxes hold everything else a build made.
    QWidget* conteudo = ScrollDados->widget();
    // The list is taken before the deletions and holds direct children only. Deleting a box takes
    // its contents along, and none of those are in the list, so no pointer in it is left dangling
    // by that.
    const QList<QWidget*> filhos = conteudo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : filhos) {
        // A widget without a name cannot be looked up by FreeComponentebyName, so it is passed
        // over.
        if (w->property(fichaTag).toInt() == 1 || w->objectName().isEmpty()) continue;
        FreeComponentebyName(w->objectName());
    }
    if (TabelaBanco) {
        // The data source lets go of the dataset before it is deleted; otherwise the controls'
        // handlers could reach a freed object through it.
        DataSource->setDataSet(nullptr);
        delete TabelaBanco;
        TabelaBanco = nullptr;
    }
}

// Creates the ten fields that each sheet has, in the order of the SELECT in MontaFicha. INDICE is
// not required because the server supplies it, and neither are the fields of a later change, which
// a new row does not have yet.
void TFichas1::CriaCamposFixosFicha()
{
    const struct {
        const char* nome;
        bool obrigatorio;
        const char* rotulo;
    } fixos[] = {{"INDICE", false, "Indice"},       {"CODIGOCPS", true, "Atendimento"}, {"USER1", true, "Resp. Inclusão"},
                 {"DATAUSER1", true, "Data Inc."},  {"IP1", true, "IP Inc."},         {"VERSAO1", true, "Versão Inc."},
                 {"USER2", false, "Resp. Alt."},    {"DATAUSER2", false, "Data Alt."}, {"IP2", false, "IP Alt."},
                 {"VERSAO2", false, "Versão Alt."}};
    for (const auto& f : fixos) {
        db::Field* campo = TabelaBanco->addField(QLatin1String(f.nome));
        campo->required = f.obrigatorio;
        campo->displayLabel = QString::fromUtf8(f.rotulo);
    }
}

// Adds one question's column to the statements by line position, so the lists built in MontaFicha
// must keep their layout. For id 37 the column lists gain ", PERG_37", the insert's values ",
// :PERG_37" and the update ", PERG_37=:PERG_37". Each piece brings its own comma, since fixed
// columns come before it.
void TFichas1::IncluiColunaPergunta(int id)
{
    const QString coluna = QStringLiteral(", PERG_%1").arg(id);
    QStringList copia = ExecSQL->sql();
    copia[1] += coluna;
    copia[4] += coluna;
    ExecSQL->setSql(copia);
    QStringList select = TabelaBanco->sql();
    select[0] += coluna;
    TabelaBanco->setSql(select);
    TabelaBanco->insertSql()[2] += coluna;
    TabelaBanco->insertSql()[5] += QStringLiteral(", :PERG_%1").arg(id);
    // The update grows at its end, which is why MontaFicha adds the WHERE after the last question.
    TabelaBanco->modifySql() << QStringLiteral(", PERG_%1=:PERG_%1").arg(id);
}

// Gives the question its field before the dataset is opened. Date, time and date with time also
// get a display format and an edit mask; the other types keep the field's defaults.
void TFichas1::criaCampoPergunta(const Pergunta& p)
{
    db::Field* f = TabelaBanco->addField(p.campo());
    f->required = p.obrigatorio;
    // For a memo the description is not passed to the field; it appears on screen through the
    // label alone.
    if (p.tipo != QLatin1String("T")) f->displayLabel = p.descricao;
    if (p.tipo == QLatin1String("D")) {
        f->displayFormat = QStringLiteral("dd/MM/yyyy");
        f->editMask = QStringLiteral("!99/99/9999;1;_");
    } else if (p.tipo == QLatin1String("H")) {
        f->displayFormat = QStringLiteral("hh:mm:ss");
        f->editMask = QStringLiteral("!99:99;1;_");
    } else if (p.tipo == QLatin1String("A")) {
        f->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");
        f->editMask = QStringLiteral("!99/99/9999 99:99:99;1;_");
    }
}

QLabel* TFichas1::CriaRotuloPergunta(QWidget* grupo, const Pergunta& p)
{
    auto* l = new QLabel(p.descricao, grupo);
    l->setObjectName(QStringLiteral("Label_%1").arg(p.id));
    l->setProperty(fichaTag, 0);
    l->setStyleSheet(QStringLiteral("color: black;"));
    // The 25 pixels clear the header button. With the default top of 1 the label stands at 26 and
    // the control, 38 below the top, at 39.
    l->move(p.esquerdo, p.topo + 25);
    l->adjustSize();
    return l;
}

// Ties a control that knows nothing of datasets to one field. The function mostra does the showing
// for that kind of control and receives a null value when the dataset is missing, closed or empty,
// or lacks the field.
void TFichas1::liga(QWidget* controle, const QString& campo, const std::function<void(QWidget*, const QVariant&)>& mostra)
{
    const auto atualiza = [this, controle, campo, mostra] {
        db::Query* q = DataSource->dataSet();
        // The field is looked up by name at each refresh instead of being kept, since a new sheet
        // brings a new dataset.
        db::Field* f = q && q->active() ? q->findField(campo) : nullptr;
        // Showing a value must not look like typing: without the blocker the control's change
        // signal would reach grava and put the dataset into edit.
        const QSignalBlocker bloqueio(controle);
        mostra(controle, f && !q->isEmpty() ? f->value() : QVariant());
    };
    // The control is the context of these connections, so they end when it is deleted with its
    // sheet.
    connect(DataSource, &db::DataSource::recordChanged, controle, atualiza);
    connect(DataSource, &db::DataSource::stateChanged, controle, atualiza);
    connect(DataSource, &db::DataSource::layoutChanged, controle, atualiza);
    connect(DataSource, &db::DataSource::fieldChanged, controle, [atualiza, campo](db::Field* f) {
        // A null field means the change is not tied to one field, so the control refreshes then
        // too; otherwise it reacts to its own column alone, whatever the case of the letters.
        if (!f || f->fieldName().compare(campo, Qt::CaseInsensitive) == 0) atualiza();
    });
    // Sets the starting state at once; during a build the dataset is still closed, so the control
    // begins empty.
    atualiza();
}

// Writes what the user entered into the current row. The value stays in the dataset here; no post
// is made.
void TFichas1::grava(const QString& campo, const QVariant& valor)
{
    db::DataSet* ds = TabelaBanco;
    // With no open dataset there is no row to receive the value, and the input is dropped.
    if (!ds || !ds->active()) return;
    ui::runGuarded([ds, campo, valor] {
        // A row in Browse has to enter edit before a field can be set; one already being inserted
        // or edited stays in its state.
        if (ds->state() == db::State::Browse) ds->edit();
        ds->fieldByName(campo)->setValue(valor);
    });
}

// Serves the types without a control of their own. DBEdit reads and writes the field by itself, so
// neither liga nor grava is needed.
QWidget* TFichas1::CriaEditPergunta(QWidget* grupo, const Pergunta& p)
{
    auto* e = new ui::DBEdit(grupo);
    e->setObjectName(QStringLiteral("Compo_%1").arg(p.id));
    e->setProperty(fichaTag, 0);
    e->setFrame(false);
    e->setStyleSheet(QStringLiteral("color: black;"));
    e->setGeometry(p.esquerdo, p.topo + 38, p.largura, 20);
    e->setDataSource(DataSource);
    e->setDataField(p.campo());
    return e;
}

QWidget* TFichas1::CriaMemoPergunta(QWidget* grupo, const Pergunta& p)
{
    auto* m = new QPlainTextEdit(grupo);
    m->setObjectName(QStringLiteral("Compo_%1").arg(p.id));
    m->setProperty(fichaTag, 0);
    m->setFrameShape(QFrame::NoFrame);
    m->setStyleSheet(QStringLiteral("color: black;"));
    // The memo takes its height from the question, unlike the plain edit and the check box, which
    // are 20 pixels high.
    m->setGeometry(p.esquerdo, p.topo + 38, p.largura, p.altura);
    const QString campo = p.campo();
    liga(m, campo, [](QWidget* w, const QVariant& v) {
        // Typing writes the field, which tells the control again: the text
        // it already shows stays, with the cursor where it was.
        auto* memo = static_cast<QPlainTextEdit*>(w);
        if (memo->toPlainText() != v.toString()) memo->setPlainText(v.toString());
    });
    connect(m, &QPlainTextEdit::textChanged, this, [this, m, campo] { grava(campo, m->toPlainText()); });
    return m;
}

// Returns the answers registered for a question, or an empty list. The query is shared by all
// questions, so it is closed before the parameter changes and again once it has been read.
QStringList TFichas1::respostas(int pergunta)
{
    QStringList r;
    Respostas->close();
    Respostas->setParam(QStringLiteral("ID_PRONT_PERG"), pergunta);
    Respostas->open();
    for (; !Respostas->eof(); Respostas->next()) r << Respostas->fieldByName(QStringLiteral("PRONT_RESPOSTA"))->asString();
    Respostas->close();
    return r;
}

// Shows the answers as radio buttons and stores the number of the chosen one, not its text. The
// height goes back through altura, from which MontaFicha works out how far the group must grow.
QWidget* TFichas1::CriaOpcoesPergunta(QWidget* grupo, const Pergunta& p, int& altura)
{
    auto* caixa = new QGroupBox(p.descricao, grupo);
    caixa->setObjectName(QStringLiteral("Compo_%1").arg(p.id));
    caixa->setProperty(fichaTag, 0);
    caixa->setStyleSheet(QStringLiteral("color: black;"));
    auto* opcoes = new QButtonGroup(caixa);
    // The k-th answer stores 2k - 1.
    const QStringList lista = respostas(p.id);
    altura = 20 * static_cast<int>(lista.size());
    // A left or width of zero or less falls back to 1 and 250.
    caixa->setGeometry(p.esquerdo > 0 ? p.esquerdo : 1, p.topo + 25, p.largura > 0 ? p.largura : 250, altura);
    // Twenty pixels per answer hold the title too: the answers share what
    // the title leaves, in a smaller plain font.
    QFont fonteOpcao = caixa->font();
    fonteOpcao.setBold(false);
    fonteOpcao.setPointSize(8);
    const int titulo = caixa->fontMetrics().height();
    // Three answers give a height of 60; with a title of 18 pixels, 42 remain and each answer gets
    // 14. The test for an empty list avoids a division by zero, and the lower limit of 1 covers a
    // title taller than the box.
    const int passo = lista.isEmpty() ? 0 : std::max(1, (altura - titulo) / static_cast<int>(lista.size()));
    for (int k = 0; k < lista.size(); ++k) {
        auto* b = new QRadioButton(lista.at(k), caixa);
        b->setFont(fonteOpcao);
        b->setGeometry(4, titulo + k * passo, caixa->width() - 8, passo);
        // With k counted from 0 the ids are 1, 3, 5 and so on; the id is the value that reaches
        // the field.
        opcoes->addButton(b, 2 * k + 1);
    }
    const QString campo = p.campo();
    liga(caixa, campo, [opcoes](QWidget*, const QVariant& v) {
        // A null value or a number that belongs to no button leaves b null, and the mark on the
        // screen is then taken off.
        QAbstractButton* b = v.isNull() ? nullptr : opcoes->button(v.toInt());
        if (b) {
            b->setChecked(true);
        } else if (QAbstractButton* marcado = opcoes->checkedButton()) {
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted for that one step.
            opcoes->setExclusive(false);
            marcado->setChecked(false);
            opcoes->setExclusive(true);
        }
    });
    // idClicked comes from a click and not from setChecked. This matters because the blocker in
    // liga silences the box, not the button group.
    connect(opcoes, &QButtonGroup::idClicked, this, [this, campo](int valor) { grava(campo, valor); });
    return caixa;
}

QWidget* TFichas1::CriaCheckPergunta(QWidget* grupo, const Pergunta& p)
{
    auto* c = new QCheckBox(grupo);
    c->setObjectName(QStringLiteral("Compo_%1").arg(p.id));
    c->setProperty(fichaTag, 0);
    c->setStyleSheet(QStringLiteral("color: black;"));
    c->setGeometry(p.esquerdo, p.topo + 38, p.largura, 20);
    const QString campo = p.campo();
    // S checks the box; N, null or any other value leaves it unchecked. A null stays null until
    // the user toggles the box, and unchecking then stores N.
    liga(c, campo, [](QWidget* w, const QVariant& v) { static_cast<QCheckBox*>(w)->setChecked(v.toString() == QLatin1String("S")); });
    connect(c, &QCheckBox::toggled, this, [this, campo](bool marcado) { grava(campo, marcado ? QStringLiteral("S") : QStringLiteral("N")); });
    return c;
}

// The list can be edited, so a stored text that is no longer among the answers is still shown, and
// the user may type another. The text itself is stored, unlike with the radio buttons.
QWidget* TFichas1::CriaListaPergunta(QWidget* grupo, const Pergunta& p)
{
    auto* c = new QComboBox(grupo);
    c->setObjectName(QStringLiteral("Compo_%1").arg(p.id));
    c->setProperty(fichaTag, 0);
    c->setEditable(true);
    c->setStyleSheet(QStringLiteral("color: black;"));
    // The empty first entry lets the user take an answer back. The entries are added before the
    // change signal is connected, so filling the list writes nothing.
    c->addItem(QString());
    c->addItems(respostas(p.id));
    // The list is twice as wide as the question says: 120 becomes 240, and a width of zero or less
    // becomes 500.
    c->setGeometry(p.esquerdo, p.topo + 38, 2 * (p.largura > 0 ? p.largura : 250), p.altura);
    const QString campo = p.campo();
    liga(c, campo, [](QWidget* w, const QVariant& v) { static_cast<QComboBox*>(w)->setCurrentText(v.toString()); });
    connect(c, &QComboBox::currentTextChanged, this, [this, campo](const QString& t) { grava(campo, t); });
    return c;
}

// The mark at the start of the header is the state itself: " - " means open and " + " collapsed. A
// click swaps these three characters and keeps the rest of the text.
void TFichas1::ColapsarClick(QPushButton* cabecalho)
{
    auto* grupo = qobject_cast<QGroupBox*>(cabecalho->parentWidget());
    const QString texto = cabecalho->text();
    if (!texto.startsWith(QLatin1String(" - "))) {
        cabecalho->setText(QStringLiteral(" - ") + texto.mid(3));
        // The full height was stored on the box by MontaFicha, since a collapsed box no longer
        // shows how tall it was.
        if (grupo) grupo->setFixedHeight(grupo->property("alturaTotal").toInt());
    } else {
        cabecalho->setText(QStringLiteral(" + ") + texto.mid(3));
        if (grupo) grupo->setFixedHeight(fichaAlturaCabecalho);
    }
}

// Rebuilds the whole sheet for a template. The steps depend on each other: the old sheet goes
// first, the statements are laid out with empty places, each question fills them, and the WHERE of
// the update and the opening come at the end.
void TFichas1::MontaFicha(const QString& grupoPai)
{
    Label1->clear();
    Cps = 0;
    PageControl1->setCurrentIndex(0);
    // Both queries date from the constructor, when the database module may not have existed, so
    // they are attached again.
    for (db::Query* q : {Respostas, ExecSQL}) {
        q->setDatabase(SGBD()->Fatura);
        q->setTransaction(SGBD()->TransFatura);
    }
    // Must come before the new dataset is created, as it frees the one TabelaBanco still points
    // to.
    removeConstrucaoAnterior();
    const int usuario = fichaUsuario();
    // The properties button is shown to the user with code 1 and to no other.
    ExibirPropriedades->setVisible(usuario == 1);

    // The name reaches the statements as text: it must be a plain identifier.
    NomeTabela = m_tabelaGuardada.startsWith(QLatin1String("TAB_")) ? m_tabelaGuardada.mid(4) : NomeTabelaFicha(windowTitle());
    // A stored TAB_EVOLUCAO loses its first four letters above and gets them back here; a stored
    // name without that start is ignored and the title is used.
    const QString tabela = QStringLiteral("TAB_") + NomeTabela;
    // On refusal the window stays without a sheet, as the old one has already been removed.
    if (!db::isIdentifier(tabela)) {
        ui::error(QStringLiteral("Nome inválido para a tabela da ficha: ") + tabela);
        return;
    }

    // Prepares, without running it, a copy of the row with INDICE 0 under INDICE 999999999, with
    // the logged user's code as USER1. The two empty lines are the places where
    // IncluiColunaPergunta puts the questions.
    ExecSQL->setSql(QStringList{QStringLiteral("insert into %1 (INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1").arg(tabela), QString(),
                                QStringLiteral(")"),
                                QStringLiteral("SELECT 999999999, CODIGOCPS, %1, DATAUSER1, IP1, VERSAO1").arg(usuario), QString(),
                                QStringLiteral("FROM %1").arg(tabela), QStringLiteral("WHERE INDICE=0")});

    TabelaBanco = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura, this);
    TabelaBanco->setObjectName(QStringLiteral("TabelaBanco"));
    // Tagged like the design, so removal by name leaves it alone; removeConstrucaoAnterior deletes
    // it after detaching the data source.
    TabelaBanco->setProperty(fichaTag, 1);
    TabelaBanco->keyFields = QStringLiteral("INDICE");
    // The column list must stay alone on the first line, because each question's column is added
    // at the end of that line.
    TabelaBanco->setSql(QStringList{
        QStringLiteral("SELECT INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1, USER2, DATAUSER2, IP2, VERSAO2"),
        QStringLiteral("FROM %1").arg(tabela), QStringLiteral("WHERE CODIGOCPS = :CPS"), QStringLiteral("ORDER BY INDICE DESC")});
    // The row read back after a save is the sheet saved, not the first of
    // the attendance.
    TabelaBanco->refreshSql() = QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM %1").arg(tabela),
                                            QStringLiteral("WHERE CODIGOCPS = :CPS"), QStringLiteral("AND INDICE = :INDICE")};
    // The table's insert trigger gives the key; the insert reads it back.
    TabelaBanco->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_%1").arg(tabela), 1,
                                   db::DataSet::GeneratorField::Apply::OnServer};
    // The empty third and sixth lines receive the questions' columns and values.
    TabelaBanco->insertSql() = QStringList{QStringLiteral("insert into %1 (").arg(tabela),
                                           QStringLiteral("INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1"),
                                           QString(),
                                           QStringLiteral(") values ("),
                                           QStringLiteral(":INDICE, :CODIGOCPS, :USER1, :DATAUSER1, :IP1, :VERSAO1"),
                                           QString(),
                                           QStringLiteral(")")};
    // The last assignment has no comma, since each question added later begins with one.
    TabelaBanco->modifySql() = QStringList{QStringLiteral("UPDATE %1 SET ").arg(tabela), QStringLiteral("USER2 = :USER2, "),
                                           QStringLiteral("DATAUSER1 = :DATAUSER1, "), QStringLiteral("DATAUSER2 = :DATAUSER2, "),
                                           QStringLiteral("IP2 = :IP2, "), QStringLiteral("VERSAO2 = :VERSAO2")};
    TabelaBanco->deleteSql() = QStringList{QStringLiteral("DELETE FROM %1").arg(tabela), QStringLiteral("WHERE INDICE=:INDICE")};
    // Attached before the controls are made, as they connect to DataSource and read the dataset
    // through it.
    DataSource->setDataSet(TabelaBanco);

    db::Query grupos(SGBD()->Fatura, SGBD()->TransFatura);
    grupos.setSql(QStringList{QStringLiteral("SELECT ID_PRONT_GRUPO, GRUPO_DESCRICAO from PRONTUARIO_GRUPO"),
                              QStringLiteral("WHERE id_pront_grupo_pai = :PAI"), QStringLiteral("ORDER BY GRUPO_ORDEM DESC")});
    grupos.setParam(QStringLiteral("PAI"), grupoPai.trimmed().toInt());
    grupos.open();

    CriaCamposFixosFicha();

    // The scrolled content must have a vertical layout; the cast gives null for another kind, and
    // the boxes are inserted through it.
    auto* layout = qobject_cast<QVBoxLayout*>(ScrollDados->widget()->layout());
    // Numbers the groups as they are read. Number 1 has the highest GRUPO_ORDEM and ends up lowest
    // on the screen.
    int contador = 0;
    for (; !grupos.eof(); grupos.next()) {
        ++contador;
        const int idGrupo = grupos.fieldByName(QStringLiteral("ID_PRONT_GRUPO"))->asInteger();
        auto* caixa = new QGroupBox(QStringLiteral(" "), ScrollDados->widget());
        caixa->setObjectName(QStringLiteral("Grupo%1").arg(idGrupo));
        caixa->setProperty(fichaTag, 0);
        QFont fonte = caixa->font();
        fonte.setPointSize(10);
        fonte.setBold(true);
        caixa->setFont(fonte);
        caixa->setFixedHeight(fichaAlturaInicialGrupo);
        // Each box goes above the ones before it, as the groups come in
        // descending order.
        layout->insertWidget(0, caixa);

        auto* cabecalho = new QPushButton(QStringLiteral(" - ") + grupos.fieldByName(QStringLiteral("GRUPO_DESCRICAO"))->asString(), caixa);
        cabecalho->setObjectName(QStringLiteral("iPanel%1").arg(contador));
        cabecalho->setProperty(fichaTag, 0);
        cabecalho->setFlat(true);
        // Wider than the box usually is; the box clips what passes its edge, so the header fills
        // the width without being resized.
        cabecalho->setGeometry(0, 0, 1600, fichaAlturaCabecalho);
        cabecalho->setStyleSheet(QStringLiteral("text-align: left; background-color: #A6CAF0; border: none;"));
        connect(cabecalho, &QPushButton::clicked, this, ui::guarded([this, cabecalho] { ColapsarClick(cabecalho); }));

        db::Query perguntas(SGBD()->Fatura, SGBD()->TransFatura);
        perguntas.setSql(QStringList{
            QStringLiteral("SELECT ID_PRONT_PERG, PRONT_PERG_TIPO, PRONT_PERG_DESCRICAO, USER1, COALESCE(ALTURA, 180) AS ALTURA, "
                           "COALESCE(LARGURA, 120) AS LARGURA, COALESCE(TOPO, 1) AS TOPO, COALESCE(ESQUERDO, 1) AS ESQUERDO, "
                           "RESPOSTAPADRAO, COALESCE(OBRIGATORIO, 'N') AS OBRIGATORIO"),
            QStringLiteral("FROM PRONTUARIO_PERGUNTA"), QStringLiteral("where PRONT_PERG_GRUPO = :GRUPO"),
            QStringLiteral("order by PRONTUARIO_PERGUNTA.PRONT_PERG_ORDEM")});
        perguntas.setParam(QStringLiteral("GRUPO"), idGrupo);
        perguntas.open();
        int alturaCaixa = caixa->height();
        // Keeps the lowest edge reached so far, starting from the initial 105, so a group with few
        // questions does not shrink below that.
        const auto cresce = [&alturaCaixa](int ate) { alturaCaixa = std::max(alturaCaixa, ate); };
        for (; !perguntas.eof(); perguntas.next()) {
            const auto inteiro = [&perguntas](const char* c) { return perguntas.fieldByName(QLatin1String(c))->asInteger(); };
            Pergunta p;
            p.id = inteiro("ID_PRONT_PERG");
            p.tipo = perguntas.fieldByName(QStringLiteral("PRONT_PERG_TIPO"))->asString().trimmed();
            p.descricao = perguntas.fieldByName(QStringLiteral("PRONT_PERG_DESCRICAO"))->asString();
            p.altura = inteiro("ALTURA");
            p.largura = inteiro("LARGURA");
            p.topo = inteiro("TOPO");
            p.esquerdo = inteiro("ESQUERDO");
            p.obrigatorio = perguntas.fieldByName(QStringLiteral("OBRIGATORIO"))->asString().trimmed() == QLatin1String("S");
            // The length is tested too, because contains accepts an empty text and also a run of
            // letters such as SN. A question passed over here gets no column, field or control.
            if (p.tipo.size() != 1 || !QStringLiteral("SNIDHATRLC").contains(p.tipo)) continue;

            IncluiColunaPergunta(p.id);
            criaCampoPergunta(p);
            if (p.tipo == QLatin1String("R")) {
                int altura = 0;
                QWidget* w = CriaOpcoesPergunta(caixa, p, altura);
                // With a top of 1 the box stands at 26; five answers add 100 and the margin 12,
                // which gives 138, while three give 98 and leave the 105 as it is.
                cresce(w->y() + altura + 12);
                continue;
            }
            CriaRotuloPergunta(caixa, p);
            QWidget* w = p.tipo == QLatin1String("T")   ? CriaMemoPergunta(caixa, p)
                         : p.tipo == QLatin1String("C") ? CriaCheckPergunta(caixa, p)
                         : p.tipo == QLatin1String("L") ? CriaListaPergunta(caixa, p)
                                                        : CriaEditPergunta(caixa, p);
            // With the defaults a memo reaches 39 + 180 + 25 = 244, and the other controls 39 + 25
            // = 64.
            cresce(p.tipo == QLatin1String("T") ? w->y() + w->height() + 25 : w->y() + 25);
        }
        caixa->setFixedHeight(alturaCaixa);
        // Stored before the first group is collapsed below; ColapsarClick needs the full height to
        // open it again.
        caixa->setProperty("alturaTotal", alturaCaixa);
        cabecalho->setProperty("alturaTotal", alturaCaixa);
        // The first group read, the lowest on the screen, starts collapsed; the header's mark and
        // the height change together, as ColapsarClick relies on the mark.
        if (contador == 1) {
            cabecalho->setText(QStringLiteral(" + ") + cabecalho->text().mid(3));
            caixa->setFixedHeight(fichaAlturaCabecalho);
        }
    }
    // Closes the update after the last question's column. The row is found by the key's old value.
    TabelaBanco->modifySql() << QStringLiteral("WHERE INDICE = :OLD_INDICE");
    // Cps was set to 0 above, so the sheet opens on CODIGOCPS 0 until another attendance is given.
    TabelaBanco->setParam(QStringLiteral("CPS"), static_cast<qint64>(Cps));
    LigaRegras();
    // From here on the statements are complete; a column added later would not be in the open
    // dataset.
    TabelaBanco->open();
}
