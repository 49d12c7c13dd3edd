/*
 * Keeps the nursing diagnoses of one attendance: a grid over PRESC_ENF_NOVA on the left, and on
 * the right the questionnaire of the diagnosis double-clicked. The buttons and the grid both write
 * through one dataset, whose hooks stamp the user, enforce authorship and commit each save or
 * deletion. The INDICE of a row is also the key under which its questionnaire answers are stored,
 * so the screen and the printed sheet join on it. The owner calls abre() to read the attendance
 * and fecha() to drop it; signing first prints the current row to a PDF and then opens the
 * signer's page. Button states and the title follow the data source's signals.
 */
#include "inpatient_record/DiagnosticoEnfermagem.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "attendance/xFrProntuario.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/DadosUsuarios.h"
#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RegistroInternacao.h"
#include "lookups/Consulta.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace {

// The stored columns handed to registro::comandos for the dataset's write commands. The query is a
// SELECT *, so a new column would be read without being listed here; NOMEDIAGNOSTICO is calculated
// and has no place in the list.
const char* const kDiagnosticoColunas[] = {"INDICE", "CODIGOCPS", "DATAHORA", "A_MEDICOS", "DIAGNOSTICO", "USER1", "USER2",
                                           "IP",     "IP1",       "VERSAO",   "VERSAO1",   "DATAUSER1",   "DATAUSER2"};

// Answers whether the user holds the right named by the column, and shows the refusal itself, so
// callers just return on false. User code 1 passes without a lookup. The message is chosen from
// the column: INCLUIR and EXCLUIR have their own, and any other name gives the refusal for a
// change.
bool diagnosticoDireito(const char* coluna)
{
    if (Sessao().UsuarioEmUso == QLatin1String("1") || DireitoPrograma(QStringLiteral("Evolucao de Enfermagem"), coluna)) return true;
    const QString c = QLatin1String(coluna);
    ui::warning(ui::RecordWindow::refusal(c == QLatin1String("INCLUIR")   ? ui::RecordWindow::Include
                                          : c == QLatin1String("EXCLUIR") ? ui::RecordWindow::Delete
                                                                          : ui::RecordWindow::Change));
    return false;
}

// Finds the professional linked to the logged-in user through USUARIOS.MEDICO. A user code without
// a row gives 0, which afterInsert turns into a null A_MEDICOS.
int diagnosticoProfissional()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), Sessao().UsuarioEmUso.toInt());
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}

}  // namespace

// The order matters: criaTela binds the grid to xDiagnosticoEnf, which criaDataset creates.
TDiagnosticoEnf::TDiagnosticoEnf(db::Transaction* transacao, std::function<QString()> atendimento, QWidget* parent)
    : QWidget(parent), m_transacao(transacao), m_atendimento(std::move(atendimento))
{
    setObjectName(QStringLiteral("TabDiagnostico"));
    criaDataset();
    criaTela();
    // The dataset is still closed here, so this sets the starting look: Incluir enabled, the other
    // record buttons disabled and the title blank.
    xDiagnosticoEnfStateChange();
}

// The dataset and data source are children of this widget and outlive this body, so their links
// back to it are cut here. A row still being written is cancelled, not saved, and an error from
// that is swallowed because a destructor must not throw.
TDiagnosticoEnf::~TDiagnosticoEnf()
{
    // Goes before the cancel below, which changes the dataset's state and would otherwise run
    // xDiagnosticoEnfStateChange on a widget being torn down.
    if (xDiagnosticoEnf) xDiagnosticoEnf->disconnect(this);
    if (DiagnosticoEnf) {
        DiagnosticoEnf->beforeEdit = nullptr;
        DiagnosticoEnf->beforeDelete = nullptr;
        DiagnosticoEnf->onCalcFields = nullptr;
        try {
            if (DiagnosticoEnf->state() == db::State::Insert || DiagnosticoEnf->state() == db::State::Edit) DiagnosticoEnf->cancel();
        } catch (...) {
        }
    }
}

// Builds the dataset with its rules in hooks rather than in the buttons, so typing in the grid,
// the lookup and the buttons all pass through the same checks and stamps.
void TDiagnosticoEnf::criaDataset()
{
    // The transaction belongs to the caller, while the small lookup queries of this code run on
    // TransFatura.
    DiagnosticoEnf = new db::DataSet(SGBD()->Fatura, m_transacao, this);
    DiagnosticoEnf->setObjectName(QStringLiteral("DiagnosticoEnf"));
    DiagnosticoEnf->setSql(QStringList{QStringLiteral("SELECT * FROM PRESC_ENF_NOVA"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS"),
                                       QStringLiteral("ORDER BY DATAHORA DESC")});
    QStringList colunas;
    for (const char* c : kDiagnosticoColunas) colunas << QLatin1String(c);
    registro::comandos(DiagnosticoEnf, QStringLiteral("PRESC_ENF_NOVA"), QStringLiteral("INDICE"), colunas);
    DiagnosticoEnf->keyFields = QStringLiteral("INDICE");
    DiagnosticoEnf->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PRESC_ENF_NOVA"), 1,
                                      db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* indice = DiagnosticoEnf->addField(QStringLiteral("INDICE"));
    indice->displayLabel = QStringLiteral("ID");
    indice->readOnly = true;
    db::Field* data = DiagnosticoEnf->addField(QStringLiteral("DATAHORA"));
    data->displayLabel = QStringLiteral("Data/Hora");
    data->displayFormat = QStringLiteral("dd/MM/yy hh:mm");
    data->required = true;
    db::Field* cps = DiagnosticoEnf->addField(QStringLiteral("CODIGOCPS"));
    cps->displayLabel = QStringLiteral("Atendimento");
    cps->required = true;
    db::Field* prof = DiagnosticoEnf->addField(QStringLiteral("A_MEDICOS"));
    prof->displayLabel = QStringLiteral("Profissional");
    prof->required = true;
    DiagnosticoEnf->addField(QStringLiteral("DIAGNOSTICO"))->displayLabel = QStringLiteral("Diagnostico");
    DiagnosticoEnf->addField(QStringLiteral("USER1"))->displayLabel = QStringLiteral("Usuário");
    DiagnosticoEnf->addCalculatedField(QStringLiteral("NOMEDIAGNOSTICO"), db::FieldType::String, 100);
    // Runs one query through NomeDiagnostico for each row calculated. A null or zero DIAGNOSTICO
    // skips the query and leaves the name empty.
    DiagnosticoEnf->onCalcFields = [](db::Query& q) {
        db::Field* d = q.findField(QStringLiteral("DIAGNOSTICO"));
        const int grupo = d && !d->isNull() ? d->asInteger() : 0;
        q.fieldByName(QStringLiteral("NOMEDIAGNOSTICO"))->setValue(grupo ? NomeDiagnostico(grupo) : QString());
    };

    // Fills a new row before the user types anything: key, attendance, professional, time and the
    // creation stamps. USER1 set here is what doAutor later compares, so it decides who may change
    // the row.
    DiagnosticoEnf->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "INDICE", ProximoCodigo(QStringLiteral("GEN_PRESC_ENF_NOVA")));
        regra::poe(&ds, "CODIGOCPS", m_atendimento().trimmed().toLongLong());
        const int profissional = diagnosticoProfissional();
        // Without a linked professional the field is left null instead of 0, so that the required
        // mark on A_MEDICOS is not met by a code that means nobody.
        regra::poe(&ds, "A_MEDICOS", profissional > 0 ? QVariant(profissional) : QVariant());
        regra::poe(&ds, "DATAHORA", QDateTime::currentDateTime());
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "VERSAO", registro::versao());
        regra::poe(&ds, "IP", registro::ipEstacao());
    };
    // A change stamps the second set of columns (USER2, DATAUSER2, VERSAO1, IP1) and leaves USER1
    // alone, so editing never moves the authorship of a row.
    DiagnosticoEnf->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "VERSAO1", registro::versao());
        regra::poe(&ds, "IP1", registro::ipEstacao());
    };
    // Typing in the grid edits the row too: the author rule is the dataset's,
    // so no way around the buttons changes another user's diagnosis.
    const auto autor = [this](const QString& acao) {
        // For the author the hook returns and the operation goes on. For anyone else the warning
        // is shown first and the abort then stops the edit or deletion before the row is touched.
        if (doAutor()) return;
        ui::warning(QStringLiteral("Só quem registrou o diagnóstico pode %1.").arg(acao));
        db::abort();
    };
    DiagnosticoEnf->beforeEdit = [autor](db::DataSet&) { autor(QStringLiteral("alterá-lo")); };
    DiagnosticoEnf->beforeDelete = [autor](db::DataSet&) { autor(QStringLiteral("excluí-lo")); };
    // Each save is committed at once, and so is anything else pending in the caller's transaction.
    // The retaining form keeps the transaction context open, so the list can go on being used
    // afterwards.
    DiagnosticoEnf->afterPost = [this](db::DataSet&) { m_transacao->commitRetaining(); };
    DiagnosticoEnf->afterDelete = [this](db::DataSet&) { m_transacao->commitRetaining(); };
    xDiagnosticoEnf = new db::DataSource(DiagnosticoEnf, this);
    xDiagnosticoEnf->setObjectName(QStringLiteral("xDiagnosticoEnf"));
    // Both signals are needed: a state change switches the buttons between browsing and writing,
    // while a move to another row changes the title and whether there is a row at all.
    connect(xDiagnosticoEnf, &db::DataSource::stateChanged, this, [this] { xDiagnosticoEnfStateChange(); });
    connect(xDiagnosticoEnf, &db::DataSource::recordChanged, this, [this] { xDiagnosticoEnfStateChange(); });
}

// Builds the grid with its button strip on the left and the title over the questionnaire on the
// right. The object names are part of the logic: controle finds the buttons and CheckBox9 by these
// exact strings, so renaming one here means renaming it there.
void TDiagnosticoEnf::criaTela()
{
    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    auto* esquerda = new QFrame(this);
    esquerda->setObjectName(QStringLiteral("PanelDiagnostico"));
    esquerda->setFixedWidth(289);
    esquerda->setStyleSheet(QStringLiteral("#PanelDiagnostico { background-color: white; }"));
    auto* coluna = new QVBoxLayout(esquerda);
    coluna->setContentsMargins(0, 0, 0, 0);
    DBGrid17 = new ui::DBGrid(esquerda);
    DBGrid17->setObjectName(QStringLiteral("DBGrid17"));
    DBGrid17->setDataSource(xDiagnosticoEnf);
    DBGrid17->setColumns({{QStringLiteral("INDICE"), QStringLiteral("ID"), 43},
                          {QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 92},
                          {QStringLiteral("DIAGNOSTICO"), QStringLiteral("Diagnostico"), 70},
                          {QStringLiteral("USER1"), QStringLiteral("Usuário"), 60}});
    DBGrid17->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid17->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid17->setEditable(true);
    // The key and USER1 are closed to typing. USER1 in particular decides authorship, so an
    // editable cell would let a user hand the row to someone else.
    DBGrid17->setFieldReadOnly(QStringLiteral("INDICE"), true);
    DBGrid17->setFieldReadOnly(QStringLiteral("USER1"), true);
    ui::GridEditor escolha;
    escolha.lookup = true;
    escolha.letters = false;
    DBGrid17->setFieldEditor(QStringLiteral("DIAGNOSTICO"), escolha);
    // The cell's lookup and the F1 key below lead to the same chooser. Both go through runGuarded
    // because an exception, such as the abort in beforeEdit, must not escape into Qt's event
    // handling.
    DBGrid17->onLookup = [this](db::Field*, int, const QString&) { ui::runGuarded([this] { escolheDiagnostico(); }); };
    // True marks F1 as handled; false leaves every other key to the grid's own handling.
    DBGrid17->onKeyDown = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_F1) return false;
        ui::runGuarded([this] { escolheDiagnostico(); });
        return true;
    };
    connect(DBGrid17, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid17DblClick(); }));
    coluna->addWidget(DBGrid17, 1);

    auto* pe = new QFrame(esquerda);
    pe->setObjectName(QStringLiteral("PanelPeDiagnostico"));
    pe->setFixedHeight(64);
    pe->setStyleSheet(QStringLiteral("#PanelPeDiagnostico { background-color: rgb(166, 202, 240); }"));
    auto* grade = new QVBoxLayout(pe);
    grade->setContentsMargins(3, 2, 3, 2);
    grade->setSpacing(2);
    auto* l1 = new QHBoxLayout;
    auto* l2 = new QHBoxLayout;
    grade->addLayout(l1);
    grade->addLayout(l2);
    // Makes one button of the strip. It is created on this widget, and adding it to the row layout
    // moves it to the strip's frame. It is returned so that the caller can go on setting it up, as
    // Excluir does with its tooltip.
    const auto botao = [this](QHBoxLayout* onde, const char* nome, const QString& texto, std::function<void()> acao) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // Inside a dialog, Qt would otherwise let Enter press one of these buttons while the user
        // is working in the grid.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, ui::guarded(std::move(acao)));
        onde->addWidget(b);
        return b;
    };
    botao(l1, "Btn1D", QStringLiteral("Incluir"), [this] { Btn1DClick(); });
    botao(l1, "Btn2D", QStringLiteral("Alterar"), [this] { Btn2DClick(); });
    botao(l1, "Btn3D", QStringLiteral("Excluir"), [this] { Btn3DClick(); })->setToolTip(QStringLiteral("Excluir Registro"));
    botao(l2, "Btn4D", QStringLiteral("Gravar"), [this] { Btn4DClick(); });
    botao(l2, "Btn5D", QStringLiteral("Cancelar"), [this] { Btn5DClick(); });
    botao(l1, "BitBtn12", QStringLiteral("Print"), [this] { BitBtn12Click(false); });
    botao(l2, "assinar", QStringLiteral("Assinar"), [this] { assinarClick(); });
    auto* todos = new QCheckBox(QStringLiteral("Todos"), pe);
    todos->setObjectName(QStringLiteral("CheckBox9"));
    // Starts checked, so Print covers the whole list until the user turns it off.
    todos->setChecked(true);
    l2->addWidget(todos);
    coluna->addWidget(pe);
    linha->addWidget(esquerda);

    auto* direita = new QWidget(this);
    auto* colDireita = new QVBoxLayout(direita);
    colDireita->setContentsMargins(0, 0, 0, 0);
    m_titulo = new QLabel(direita);
    m_titulo->setObjectName(QStringLiteral("DBText4"));
    m_titulo->setAlignment(Qt::AlignCenter);
    m_titulo->setFixedHeight(24);
    m_titulo->setStyleSheet(QStringLiteral("QLabel { background-color: navy; color: white; font-weight: bold; }"));
    colDireita->addWidget(m_titulo);
    FrProntuarios1 = new TFrProntuarios(direita);
    FrProntuarios1->setObjectName(QStringLiteral("FrProntuarios1"));
    FrProntuarios1->Panel1->hide();
    FrProntuarios1->Panel3->hide();
    colDireita->addWidget(FrProntuarios1, 1);
    linha->addWidget(direita, 1);
}

// Gives the name of a diagnosis group. Only top-level groups of type E count: a subgroup's number,
// or an unknown one, gives an empty string.
QString TDiagnosticoEnf::NomeDiagnostico(int grupo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT ID_GRUPO, GRUPO_DESCRICAO FROM VW_PRONTUARIO_GRUPO WHERE ID_GRUPO = :G AND ID_GRUPO_PAI IS NULL "
                            "AND TIPO = 'E' GROUP BY ID_GRUPO, GRUPO_DESCRICAO ORDER BY GRUPO_DESCRICAO"));
    q.setParam(QStringLiteral("G"), grupo);
    q.open();
    return q.isEmpty() ? QString() : q.field(1)->asString().trimmed();
}

// Reads the list of the attendance now in the record's header. While a row is being inserted or
// edited it does nothing, so a refresh cannot throw away unsaved typing; the list then stays on
// the attendance it was opened with.
void TDiagnosticoEnf::abre()
{
    if (DiagnosticoEnf->state() == db::State::Insert || DiagnosticoEnf->state() == db::State::Edit) return;
    DiagnosticoEnf->close();
    DiagnosticoEnf->setParam(QStringLiteral("CODIGOCPS"), m_atendimento().trimmed().toLongLong());
    DiagnosticoEnf->open();
    FrProntuarios1->Panel1->hide();
    xDiagnosticoEnfStateChange();
}

// Unlike abre(), this does not wait for a row being written: the row is cancelled and its input
// lost before the dataset closes.
void TDiagnosticoEnf::fecha()
{
    if (DiagnosticoEnf->active() && (DiagnosticoEnf->state() == db::State::Insert || DiagnosticoEnf->state() == db::State::Edit))
        DiagnosticoEnf->cancel();
    DiagnosticoEnf->close();
    xDiagnosticoEnfStateChange();
}

// Compares the creator stamped in USER1 with the session's user, both trimmed so that padding does
// not make the author look like another person.
bool TDiagnosticoEnf::doAutor() const
{
    return regra::tx(DiagnosticoEnf, "USER1").trimmed() == Sessao().UsuarioEmUso.trimmed();
}

// Starts a new diagnosis. The patient is checked before the right, so without one the user gets
// that message alone. The list is opened if it was closed, since append needs an active dataset;
// afterInsert then fills the row.
void TDiagnosticoEnf::Btn1DClick()
{
    if (m_atendimento().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Favor selecionar o paciente antes de iniciar novo registro"));
        return;
    }
    if (!diagnosticoDireito("INCLUIR")) return;
    if (!DiagnosticoEnf->active()) abre();
    DiagnosticoEnf->append();
}

// Authorship is tested before the right, so on another user's row the click ends quietly and no
// refusal about rights appears. The edit call still runs beforeEdit, which repeats the author test
// for every path.
void TDiagnosticoEnf::Btn2DClick()
{
    if (!DiagnosticoEnf->active() || DiagnosticoEnf->isEmpty() || DiagnosticoEnf->state() != db::State::Browse) return;
    if (!doAutor() || !diagnosticoDireito("ALTERAR")) return;
    DiagnosticoEnf->edit();
}

// Follows the same order of tests as Btn2DClick. The deletion is committed by the afterDelete
// hook, so it cannot be undone with Cancelar.
void TDiagnosticoEnf::Btn3DClick()
{
    if (!DiagnosticoEnf->active() || DiagnosticoEnf->isEmpty() || DiagnosticoEnf->state() != db::State::Browse) return;
    if (!doAutor() || !diagnosticoDireito("EXCLUIR")) return;
    DiagnosticoEnf->remove();
}

// Saves the row being written and reads the list again. If the post raises, nothing after it runs
// and the list is not reopened.
void TDiagnosticoEnf::Btn4DClick()
{
    if (DiagnosticoEnf->state() != db::State::Insert && DiagnosticoEnf->state() != db::State::Edit) return;
    // Taken before the post, which ends the insert state: both the right to ask for and the key to
    // look up depend on it.
    const bool inclusao = DiagnosticoEnf->state() == db::State::Insert;
    if (!diagnosticoDireito(inclusao ? "INCLUIR" : "ALTERAR")) return;
    DiagnosticoEnf->post();
    // Read again in the list's order, on the saved row.
    const QVariant chave = inclusao && !DiagnosticoEnf->insertedKey().isEmpty() ? DiagnosticoEnf->insertedKey().first()
                                                                                 : DiagnosticoEnf->fieldByName(QStringLiteral("INDICE"))->value();
    // The list is sorted by DATAHORA, newest first, while append adds its row at the end, so only
    // a fresh read puts it in place. The attendance parameter set by abre() is reused, and locate
    // returns to the saved row by its key.
    DiagnosticoEnf->close();
    DiagnosticoEnf->open();
    DiagnosticoEnf->locate(QStringLiteral("INDICE"), {chave});
}

void TDiagnosticoEnf::Btn5DClick()
{
    if (DiagnosticoEnf->state() == db::State::Insert || DiagnosticoEnf->state() == db::State::Edit) DiagnosticoEnf->cancel();
}

// Puts the group chosen in the lookup into the current row. The choice comes before the edit, so
// leaving the lookup without choosing (0) does not put the row into edit state.
void TDiagnosticoEnf::escolheDiagnostico()
{
    if (!DiagnosticoEnf->active() || DiagnosticoEnf->isEmpty()) return;
    int grupo = 0;
    // When set, escolhe replaces the lookup window and must return the group number itself, 0 for
    // none.
    if (escolhe) {
        grupo = escolhe();
    } else {
        TConsulta consulta(this);
        if (consulta.ShowDiagnosticoEnf() == TConsulta::Escolheu) grupo = consulta.inteiro(QStringLiteral("DiagnosticoEnf"));
    }
    if (grupo <= 0) return;
    // From browsing, this call runs the author rule and its abort ends the method before the value
    // is written. A row already being inserted or edited takes the value directly.
    if (DiagnosticoEnf->state() == db::State::Browse) DiagnosticoEnf->edit();
    regra::poe(DiagnosticoEnf, "DIAGNOSTICO", grupo);
}

// Opens the questionnaire of the row's diagnosis under the row's INDICE, the same key MontaFicha
// uses to read the answers back. A row still being inserted is refused because it is not in the
// table yet, and so is one with no diagnosis chosen.
void TDiagnosticoEnf::DBGrid17DblClick()
{
    if (!DiagnosticoEnf->active() || DiagnosticoEnf->isEmpty() || DiagnosticoEnf->state() == db::State::Insert) return;
    const int grupo = regra::inteiro(DiagnosticoEnf, "DIAGNOSTICO");
    if (grupo <= 0) return;
    FrProntuarios1->Panel1->hide();
    FrProntuarios1->Panel3->hide();
    FrProntuarios1->LoadProntuario(grupo, regra::num(DiagnosticoEnf, "INDICE"), false);
}

QList<QPair<int, int>> TDiagnosticoEnf::linhasAImprimir()
{
    QList<QPair<int, int>> r;
    if (!DiagnosticoEnf->active() || DiagnosticoEnf->isEmpty()) return r;
    const auto atual = [this] {
        return qMakePair(regra::inteiro(DiagnosticoEnf, "INDICE"), regra::inteiro(DiagnosticoEnf, "DIAGNOSTICO"));
    };
    if (controle<QCheckBox>("CheckBox9")->isChecked()) {
        for (DiagnosticoEnf->first(); !DiagnosticoEnf->eof(); DiagnosticoEnf->next()) r << atual();
        DiagnosticoEnf->last();
        return r;
    }
    QList<int> selecionadas;
    if (DBGrid17->selectionModel())
        for (const QModelIndex& i : DBGrid17->selectionModel()->selectedRows()) selecionadas << i.row();
    // The selection model gives rows in no promised order. Marking rows 4, 0 and 2 must still
    // print them as 0, 2, 4, in the order of the grid.
    std::sort(selecionadas.begin(), selecionadas.end());
    if (selecionadas.size() <= 1) return {atual()};
    for (int linha : selecionadas) {
        DiagnosticoEnf->setRecNo(linha);
        r << atual();
    }
    return r;
}

// Joins the address parts, skipping the empty ones after the street. Street "Rua A", number "10",
// no complement, district "Centro" and city "Recife" give "Rua A, 10, Centro - Recife".
QString TDiagnosticoEnf::Endereco(const QString& rua, const QString& numero, const QString& complemento, const QString& bairro,
                                   const QString& cidade)
{
    QString e = rua.trimmed();
    if (!numero.trimmed().isEmpty()) e += QStringLiteral(", ") + numero.trimmed();
    if (!complemento.trimmed().isEmpty()) e += QStringLiteral(", ") + complemento.trimmed();
    if (!bairro.trimmed().isEmpty()) e += QStringLiteral(", ") + bairro.trimmed();
    return e + QStringLiteral(" - ") + cidade.trimmed();
}

// Lays out the sheet as one chain of bands: title, patient data, then for each record a grey bar,
// its group headings and its answers. Every new band is added as a child of the last one, kept in
// anterior, which is what makes them print one below the other. The patient is read from the
// attendance, not from the dataset on screen.
void TDiagnosticoEnf::MontaFicha(report::Report& r, const QString& atendimento, const QList<QPair<int, int>>& linhas)
{
    using namespace report;
    r.title = QStringLiteral("Diagnóstico de Enfermagem");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font t(QStringLiteral("Arial"), 8, true);
    const qint64 cps = atendimento.trimmed().toLongLong();
    db::Query pac(SGBD()->Fatura, SGBD()->TransFatura);
    pac.setSql(QStringLiteral("SELECT P.*, C.A_DATAFAT FROM CPS1 C JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :C"));
    pac.setParam(QStringLiteral("C"), cps);
    pac.open();
    const auto p = [&pac](const char* c) { return core::TextoImpresso(QLatin1String(c), regra::tx(&pac, c).trimmed()); };

    // The extra 8 make room for the heading, which starts 1 below the company header and is 6
    // high.
    Band& tit = r.addBand(BandType::Title, relsql::kAlturaCabecalhoEmpresa + 8);
    relsql::cabecalhoEmpresa(tit, L, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, QString()), QStringLiteral("E-mail..:"));
    tit.addLabel(0, relsql::kAlturaCabecalhoEmpresa + 1, L, 6, QStringLiteral("Diagnóstico de Enfermagem"), Font(QStringLiteral("Arial"), 12, true))
        .align = Align::Center;

    // The patient in detail.
    // The responsible person's name is as long as the patient's: it takes a line of its own.
    Band& dados = tit.addChild(41);
    const QString apelido = DadosUsuarios() && DadosUsuarios()->Vendedor ? regra::tx(DadosUsuarios()->Vendedor, "APELIDO").trimmed() : QString();
    dados.addLabel(0, 0, 18, 4, QStringLiteral("USUÁRIO:"), t);
    dados.addLabel(18, 0, 80, 4, apelido, f);
    Item& titulo = dados.addLabel(0, 4.5, 60, 4.5, QStringLiteral("Dados do Paciente "), Font(QStringLiteral("Arial"), 9, true));
    titulo.color = QColor(0x00, 0x00, 0x80);
    titulo.font.underline = true;
    const QDate nasc = pac.isEmpty() || regra::campo(&pac, "NASC")->isNull() ? QDate() : regra::data(&pac, "NASC").date();
    const QDate entrada = pac.isEmpty() ? QDate() : regra::data(&pac, "A_DATAFAT").date();
    // The age is the one at A_DATAFAT, not today's, so a sheet printed again later shows the same
    // age. It stays empty unless both dates are valid; the parameter idadecompleta set to S gives
    // it in words, otherwise as a plain number.
    QString idade;
    if (nasc.isValid() && entrada.isValid())
        idade = LeParametro(QStringLiteral("idadecompleta")).trimmed() == QLatin1String("S") ? core::IdadeExtenso(nasc, entrada)
                                                                                           : QString::number(core::CalculaIdade(nasc, entrada));
    // Each entry is a caption, its value, a position and the total width for both. The address
    // starts at 19 and may be 8 high, ending at 27, which is why the next row waits until 27.5.
    // The last row ends at 40.5, inside the band's 41, so another row needs a taller band.
    const struct {
        const char* rotulo;
        QString valor;
        double x, y, w;
    } campos[] = {
        {"Atendimento:", atendimento.trimmed(), 0, 10, 40},
        {"Prontuário.:", p("CODIGOPAC") + QStringLiteral(" - ") + p("A_NOME"), 42, 10, L - 42 - 40},
        {"", p("PRONTUARIO"), L - 38, 10, 38},
        {"Nome da Mãe:", p("MAE"), 0, 14.5, L / 2},
        {"Pai:", p("PAI"), L / 2, 14.5, L / 2},
        {"Endereço...:", Endereco(p("ENDERECO"), p("NUMERO"), p("COMPLEMENTO"), p("BAIRRO"), p("CIDADE")), 0, 19, L},
        {"Telefone:", p("TELEFONE"), 0, 27.5, 40},
        {"Celular:", p("CELULAR"), 40, 27.5, 40},
        {"Identidade.:", p("IDENTIDADE"), 80, 27.5, 46},
        {"Sexo:", p("SEXO"), 126, 27.5, 18},
        {"Natural:", p("NATURALIDADE"), 144, 27.5, L - 144},
        {"Nasc:", nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString(), 0, 32, 34},
        {"Idade:", idade, 34, 32, 34},
        {"CNS:", p("MATRICULA"), 68, 32, 40},
        {"Responsável:", p("SEGURADO"), 0, 36.5, L},
    };
    for (const auto& c : campos) {
        // Decoded before its length is used, so an accented letter counts as one character and not
        // as two bytes.
        const QString rot = QString::fromUtf8(c.rotulo);
        // The caption's width is estimated from its length and the value gets the rest.
        // "Atendimento:" has 12 characters, so 2 + 12 * 1.55 = 20.6, leaving 19.4 of its 40. An
        // entry without a caption gives its whole width to the value.
        const double lw = rot.isEmpty() ? 0 : 2 + rot.size() * 1.55;
        if (!rot.isEmpty()) dados.addLabel(c.x, c.y, lw, 4, rot, t);
        // The address may take two lines.
        if (rot == QLatin1String("Endereço...:")) dados.addMemo(c.x + lw, c.y, c.w - lw, 8, c.valor).font = f;
        else dados.addLabel(c.x + lw, c.y, c.w - lw, 4, c.valor, f);
    }

    // Each diagnosis record with its own answers: the answers are read by
    // the record's own key, so a record never shows another's answers.
    Band* anterior = &dados;
    // Date of the first record really printed; the footer shows it, and stays blank there if no
    // record was found.
    QDateTime primeira;
    for (const auto& [indice, grupo] : linhas) {
        db::Query d(SGBD()->Fatura, SGBD()->TransFatura);
        // The attendance is checked along with the key, so a record deleted meanwhile or belonging
        // to another attendance is skipped, without even a heading.
        d.setSql(QStringLiteral("SELECT D.DATAHORA FROM PRESC_ENF_NOVA D WHERE D.INDICE = :I AND D.CODIGOCPS = :C"));
        d.setParam(QStringLiteral("I"), indice);
        d.setParam(QStringLiteral("C"), cps);
        d.open();
        if (d.isEmpty()) continue;
        if (!primeira.isValid()) primeira = d.field(0)->asDateTime();
        db::Query a(SGBD()->Fatura, SGBD()->TransFatura);
        // PRONT_CPS is matched with the diagnosis record's INDICE here, not with the attendance
        // number. Questions come from the diagnosis group and its direct subgroups, one level
        // down. The text of a predefined answer wins over the one typed, and questions with
        // neither are left out.
        a.setSql(QStringLiteral("SELECT G.DESCRICAO, PP.PRONT_PERG_DESCRICAO, COALESCE(R.PRONT_RESPOSTA, P.PRONT_RESPOSTA), P.DATA1 FROM PRONTUARIO P "
                                "JOIN PRONTUARIO_PERGUNTA PP ON (PP.ID_PRONT_PERG = P.ID_PRONT_PERG) "
                                "JOIN PRONTUARIO_GRUPO G ON (G.ID_PRONT_GRUPO = PP.PRONT_PERG_GRUPO) "
                                "LEFT JOIN PRONTUARIO_RESPOSTA R ON (R.ID_PRONT_RESP = P.ID_PRONT_RESP) "
                                "WHERE P.PRONT_CPS = :I AND (G.ID_PRONT_GRUPO = :G OR G.ID_PRONT_GRUPO_PAI = :G) "
                                "AND COALESCE(R.PRONT_RESPOSTA, P.PRONT_RESPOSTA) IS NOT NULL "
                                "ORDER BY G.ORDEM, PP.PRONT_PERG_ORDEM, PP.ID_PRONT_PERG"));
        a.setParam(QStringLiteral("I"), indice);
        a.setParam(QStringLiteral("G"), grupo);
        a.open();
        // The bar shows the date of the first answer listed, and falls back to the record's own
        // DATAHORA when there are no answers or that date is null.
        const QDateTime data = !a.isEmpty() && !a.field(3)->isNull() ? a.field(3)->asDateTime() : d.field(0)->asDateTime();
        Band& cab = anterior->addChild(6);
        cab.addShape(0, 0.5, L, 5, ShapeType::Rectangle).background = QColor(0xC0, 0xC0, 0xC0);
        cab.addLabel(1, 1, 24, 4, QStringLiteral("Identificação:"), t);
        cab.addLabel(25, 1, 20, 4, QString::number(indice), f);
        cab.addLabel(46, 1, L - 46 - 42, 4, NomeDiagnostico(grupo), t);
        cab.addLabel(L - 40, 1, 10, 4, QStringLiteral("Data:"), t);
        cab.addLabel(L - 30, 1, 30, 4, data.toString(QStringLiteral("dd/MM/yyyy hh:mm")), f);
        anterior = &cab;
        QString grupoAtual;
        bool primeiroGrupo = true;
        for (; !a.eof(); a.next()) {
            const QString g = a.field(0)->asString().trimmed();
            // A heading is printed whenever the group name changes from the row before, which
            // relies on the query's order. The flag covers a first group with an empty name: it
            // would equal the empty grupoAtual and lose its heading.
            if (primeiroGrupo || g != grupoAtual) {
                Band& gb = anterior->addChild(5.5);
                gb.addLabel(2, 0.5, L - 2, 4.5, g, t).background = QColor(0xDB, 0xDB, 0xDB);
                anterior = &gb;
                grupoAtual = g;
                primeiroGrupo = false;
            }
            Band& linha = anterior->addChild(9);
            // The band is sized for a one-line answer, so it has to grow with longer ones. The
            // stored text may be RTF and is reduced to plain text before printing.
            linha.autoStretch = true;
            linha.addLabel(4, 0, L - 4, 4, a.field(1)->asString().trimmed(), f);
            linha.addMemo(4, 4.3, L - 4, 4.2, text::plainTextOf(a.field(2)->asString())).font = t;
            anterior = &linha;
        }
    }

    // Signed by the user printing, with the initials picture when the image bank has it.
    Band& rodape = r.addBand(BandType::PageFooter, 20);
    const QString usuario = Sessao().UsuarioEmUso.trimmed();
    const QImage rubrica = receita::imagemBanco(QStringLiteral("USUARIO") + usuario, QStringLiteral("RUBRICA"));
    // Centred: 60 wide, starting 30 left of the middle. Its height of 11 ends just above the line
    // drawn at 11.5.
    if (!rubrica.isNull()) rodape.addImage(L / 2 - 30, 0, 60, 11, rubrica);
    rodape.addShape(0, 11.5, L, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 12.5, 10, 4, QStringLiteral("Data: "), t);
    rodape.addLabel(10, 12.5, 22, 4, primeira.isValid() ? primeira.toString(QStringLiteral("dd/MM/yyyy")) : QString(), f);
    rodape.addLabel(34, 12.5, 10, 4, QStringLiteral("HORA:"), t);
    rodape.addLabel(44, 12.5, 14, 4, primeira.isValid() ? primeira.toString(QStringLiteral("hh:mm")) : QString(), f);
    rodape.addLabel(60, 12.5, 30, 4, QStringLiteral("ENFERMEIRO(A):"), t);
    rodape.addLabel(90, 12.5, 70, 4, NomeUsuarioLogado(), f);
    rodape.addSystemData(0, 16.5, 40, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1")).font = Font(QStringLiteral("Arial"), 6);
    rodape.addLabel(L - 40, 16.5, 40, 3.5, QStringLiteral("FichaDiagnostico"), Font(QStringLiteral("Arial"), 6)).align = Align::Right;
}

// Prints the rows picked by linhasAImprimir and, when signing, first writes the sheet as a PDF. It
// returns false when there is nothing to print or the file could not be made, and assinarClick
// then stops.
bool TDiagnosticoEnf::BitBtn12Click(bool assinando)
{
    const QList<QPair<int, int>> linhas = linhasAImprimir();
    if (linhas.isEmpty()) return false;
    report::Report r;
    MontaFicha(r, m_atendimento(), linhas);
    const report::Document doc = r.layout();
    if (assinando) {
        // The signer's page works on this file: without it nothing goes on.
        // The record folder of this attendance (the shared attendance record may stand on another).
        const QString base = LeParametro(QStringLiteral("pasta_prontuario")).trimmed();
        if (base.isEmpty() || !QDir(base).exists()) {
            ui::error(QStringLiteral("A pasta não foi encontrada Impossivel continuar.\rpasta: ") + base);
            return false;
        }
        const QString cps = m_atendimento().trimmed();
        // Creates the attendance's own folder when it is missing. Its result is not tested here;
        // if the folder cannot be made, exportPdf below is what reports the failure.
        QDir(base).mkpath(QStringLiteral("prontuario_") + cps);
        const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
        if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
        // Attendance 1234 and record 57 give prontuario_1234/diagnostico_57.pdf under the base
        // folder. The number comes from the dataset's current row, so the signing path must print
        // that row alone.
        const QString arquivo = QDir(base).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/diagnostico_") +
                                                    regra::tx(DiagnosticoEnf, "INDICE") + QStringLiteral(".pdf"));
        QString erro;
        if (!report::exportPdf(doc, arquivo, &erro)) {
            ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF do prontuário:\r") + arquivo +
                      (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
            return false;
        }
    }
    // A handler set in mostraFicha takes the place of the preview window. Either way the same
    // laid-out document is shown that was exported.
    if (mostraFicha) mostraFicha(doc);
    else report::preview(doc, this);
    return true;
}

// Prints the current diagnosis to PDF and opens the signer's page on it. Nothing happens without
// the SafeID_client_id parameter, the same test that hides the button, or while a row is being
// written.
void TDiagnosticoEnf::assinarClick()
{
    if (LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) return;
    if (!DiagnosticoEnf->active() || DiagnosticoEnf->isEmpty() || DiagnosticoEnf->state() != db::State::Browse) return;
    // The current row only: the signed file is the current diagnosis's.
    auto* todos = controle<QCheckBox>("CheckBox9");
    const bool eraTodos = todos->isChecked();
    const int indice = regra::inteiro(DiagnosticoEnf, "INDICE");
    todos->setChecked(false);
    if (DBGrid17->selectionModel()) DBGrid17->selectionModel()->clearSelection();
    const bool impresso = BitBtn12Click(true);
    todos->setChecked(eraTodos);
    // The PDF was named after the row current at print time, so the signer's page opens only if
    // the dataset still stands on the record noted before.
    if (!impresso || regra::inteiro(DiagnosticoEnf, "INDICE") != indice) return;
    // Names the same attendance folder and record number as the exported PDF, but without the base
    // folder and the extension.
    const QString nome = QStringLiteral("\\prontuario_") + m_atendimento().trimmed() + QStringLiteral("\\\\diagnostico_") + QString::number(indice);
    if (abreAssinador) abreAssinador(nome);
    else AbrePaginaAssinatura(nome);
}

// Brings buttons and title in line with the dataset. While writing, only Gravar and Cancelar are
// enabled; while browsing, the rest are, and all but Incluir need a row. It is already connected
// before criaTela has built the buttons, so each one is looked up and tested for null.
void TDiagnosticoEnf::xDiagnosticoEnfStateChange()
{
    const db::State estado = DiagnosticoEnf->active() ? DiagnosticoEnf->state() : db::State::Inactive;
    const bool escrevendo = estado == db::State::Insert || estado == db::State::Edit;
    const bool temLinha = DiagnosticoEnf->active() && !DiagnosticoEnf->isEmpty();
    // Stays enabled with the list closed, because Btn1DClick opens it when needed.
    if (auto* b = controle<QPushButton>("Btn1D")) b->setEnabled(!escrevendo);
    if (auto* b = controle<QPushButton>("Btn2D")) b->setEnabled(!escrevendo && temLinha);
    if (auto* b = controle<QPushButton>("Btn3D")) b->setEnabled(!escrevendo && temLinha);
    if (auto* b = controle<QPushButton>("Btn4D")) b->setEnabled(escrevendo);
    if (auto* b = controle<QPushButton>("Btn5D")) b->setEnabled(escrevendo);
    if (auto* b = controle<QPushButton>("BitBtn12")) b->setEnabled(!escrevendo && temLinha);
    // The comma makes the two calls a single statement, so both fall under the null test.
    // Splitting them without braces would leave the second one outside it.
    if (auto* b = controle<QPushButton>("assinar"))
        b->setVisible(!LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()), b->setEnabled(!escrevendo && temLinha);
    // NOMEDIAGNOSTICO is the calculated name, so the title follows the row. It is cleared when
    // there is none, to avoid keeping the name from the previous attendance.
    if (m_titulo) m_titulo->setText(temLinha ? regra::tx(DiagnosticoEnf, "NOMEDIAGNOSTICO") : QString());
}
