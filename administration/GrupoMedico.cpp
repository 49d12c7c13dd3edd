/*
 * Maintains the professional groups in a window, with a shared group dataset as the master whose
 * current row selects the history and fee-rule rows. The constructor sets up the SQL, the dataset
 * hooks, the grids and the shortcuts; buttons and keys then lead to the same action methods, which
 * ask for the user's right before changing rows. State changes of the group source return through
 * estadoMudou, whose enabled flags Incluir, Alterar and Excluir test before acting. Copying a
 * group into its history and deleting it with its dependents is left to the honorario functions,
 * after which the window rereads its data.
 */
#include "administration/GrupoMedico.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <functional>
#include <optional>

#include "administration/DireitosJanela.h"
#include "administration/HonorarioMedico.h"
#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_GrupoMedico.h"

namespace {

// Both the check made when an action runs and the one behind the buttons' enabled state pass this
// text as the program name, which keeps the two in step.
const char kGrupoPrograma[] = "Grupo Profissional";

// The logged user's right on this window, asked when an action runs.
void grupoExige(const char* coluna) { ExigeDireitoPrograma(QString::fromUtf8(kGrupoPrograma), coluna); }

// A closed dataset counts as not being edited, so callers can use this without testing active()
// first.
bool grupoEditando(const db::DataSet* ds)
{
    return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// A grid over rows of the group's own: each save and delete committed, the
// list read again on the same row.
void grupoGravaRelendo(db::DataSet& l)
{
    // commitRetaining makes the change durable but keeps the transaction context, so the other
    // datasets open on the same transaction stay usable.
    l.transaction()->commitRetaining();
    // The bookmark must be taken before close(). The reopened query sorts again, so an edited row
    // may come back at another position.
    const db::Bookmark marca = l.bookmark();
    l.close();
    l.open();
    l.gotoBookmark(marca);
}

}  // namespace

// The order matters here: sources and SQL first, then hooks and grids, then the connections, and
// the opening of the data last, when everything that reacts to it is in place.
TGrupoMedico::TGrupoMedico(QWidget* parent) : QWidget(parent), m_ui(new Ui::TGrupoMedico)
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    // This dataset belongs to the shared data module and gets no parent here. It may already be
    // open when the window is built, and it is not deleted with it.
    Grupos = DadosProfissionais()->GrupoMed;
    xGrupos = new db::DataSource(Grupos, this);
    LigaControlesRegistro(this, xGrupos);
    m_ui->w_A_GRUPOM->setReadOnly(true);

    Historico = new db::DataSet(s.Fatura, s.TransFatura, this);
    // The parameter has the name of the group's key field, so the master source set below can fill
    // it from the current group. History rows are GRUPOMED rows themselves, told apart by
    // A_GRUPOMVINC holding the key of the group they came from.
    Historico->setSql(QStringList{QStringLiteral("SELECT * FROM GRUPOMED"), QStringLiteral("WHERE A_GRUPOMVINC = :A_GRUPOM"),
                                  QStringLiteral("ORDER BY VENCIMENTO DESC, A_NOMEGRUPO")});
    Historico->keyFields = QStringLiteral("A_GRUPOM");
    // The key is taken from the generator on post, so an insert that is cancelled uses up no
    // number.
    Historico->generatorField = {QStringLiteral("A_GRUPOM"), QStringLiteral("GEN_GRUPOMED"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // One list feeds both the INSERT and the UPDATE, so a column added here is written by both.
    // The key is left out because each statement names it separately.
    const QString colunas = QStringLiteral("A_NOMEGRUPO A_RETI A_RETE CODIGO A_CODIGO1 CONSULTA VISITA DATA1 DATA2 EMERGENCIA CONSULTAEMERGENCIA "
                                           "PROCEDEMERGENCIA DATASINC A_GRUPOMVINC VENCIMENTO");
    QStringList sets, valores;
    for (const QString& c : colunas.split(QLatin1Char(' '))) {
        // For VISITA this yields "VISITA = :VISITA" for the UPDATE and ":VISITA" for the INSERT,
        // so parameter names always equal field names.
        sets << c + QStringLiteral(" = :") + c;
        valores << QLatin1Char(':') + c;
    }
    Historico->setInsertSql(QStringLiteral("INSERT INTO GRUPOMED (A_GRUPOM, %1) VALUES (:A_GRUPOM, %2)")
                                .arg(colunas.split(QLatin1Char(' ')).join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // The OLD_ parameter carries the key as it was read, so the row is still found if the field
    // was changed during the edit.
    Historico->setModifySql(QStringLiteral("UPDATE GRUPOMED SET %1 WHERE A_GRUPOM = :OLD_A_GRUPOM").arg(sets.join(QStringLiteral(", "))));
    Historico->setDeleteSql(QStringLiteral("DELETE FROM GRUPOMED WHERE A_GRUPOM = :OLD_A_GRUPOM"));
    Historico->setRefreshSql(QStringLiteral("SELECT * FROM GRUPOMED WHERE A_GRUPOM = :A_GRUPOM"));
    Historico->setMasterSource(xGrupos);
    // Ties the new row to the group on screen; without A_GRUPOMVINC the row would not match the
    // WHERE above and would vanish from the grid at the next reading. The user's code goes into
    // both user fields.
    Historico->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "A_GRUPOMVINC", grupoMostrado());
        regra::poe(&ds, "CODIGO", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "A_CODIGO1", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
    };
    // Throwing here stops the post before anything reaches the database. A value of blanks only
    // counts as missing, and when both fields are empty the error names VENCIMENTO, the first one
    // tested.
    Historico->beforePost = [](db::DataSet& ds) {
        for (const char* c : {"VENCIMENTO", "A_NOMEGRUPO"})
            if (regra::nulo(&ds, c) || regra::tx(&ds, c).trimmed().isEmpty())
                throw db::RequiredFieldError(&ds, QLatin1String(c), QLatin1String(c));
    };
    Historico->afterPost = grupoGravaRelendo;
    Historico->afterDelete = grupoGravaRelendo;

    Regras = new db::DataSet(s.Fatura, s.TransFatura, this);
    // A_NOME comes from CONVENIO for display only. The LEFT JOIN keeps rules whose CONVENIO
    // matches no insurer, such as the 0 that new rules start with if there is no insurer 0. The
    // filter on A_MEDICOS = 0 leaves out the rules of individual professionals that carry the same
    // GRUPO.
    Regras->setSql(QStringList{QStringLiteral("SELECT D.INDICE, D.A_CODAMB1, D.A_CODAMB2, D.A_MEDICOS, D.PERCENTUAL, D.PERCENTUAL1, D.CONVENIO, "
                                              "D.VALORFIXO, D.PARCEIRO, D.PARCEIROPERC, D.FILME, D.CO, D.FILMEPARCEIRO, D.UNIDADENEGOCIO, D.VENCIMENTO, "
                                              "D.USER1, D.USER2, D.DATASINC1, D.DATASINC2, D.IP, D.VERSAO, D.IP1, D.VERSAO1, D.GRUPO, C.A_NOME "
                                              "FROM DEFPROF D LEFT JOIN CONVENIO C ON C.CONVENIO = D.CONVENIO"),
                               QStringLiteral("WHERE D.A_MEDICOS = 0 AND D.GRUPO = :A_GRUPOM ORDER BY D.A_CODAMB1")});
    Regras->keyFields = QStringLiteral("INDICE");
    Regras->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_DEFPROF"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // Holds the DEFPROF columns that are written: INDICE is added by the statements themselves,
    // and the joined A_NOME must stay out because it is no column of this table.
    const QString colunasRegra = QStringLiteral("A_CODAMB1 A_CODAMB2 A_MEDICOS PERCENTUAL PERCENTUAL1 CONVENIO VALORFIXO PARCEIRO PARCEIROPERC FILME "
                                                "CO FILMEPARCEIRO UNIDADENEGOCIO VENCIMENTO USER1 USER2 DATASINC1 DATASINC2 IP VERSAO IP1 VERSAO1 GRUPO");
    QStringList setsRegra, valoresRegra;
    for (const QString& c : colunasRegra.split(QLatin1Char(' '))) {
        setsRegra << c + QStringLiteral(" = :") + c;
        valoresRegra << QLatin1Char(':') + c;
    }
    Regras->setInsertSql(QStringLiteral("INSERT INTO DEFPROF (INDICE, %1) VALUES (:INDICE, %2)")
                             .arg(colunasRegra.split(QLatin1Char(' ')).join(QStringLiteral(", ")), valoresRegra.join(QStringLiteral(", "))));
    Regras->setModifySql(QStringLiteral("UPDATE DEFPROF SET %1 WHERE INDICE = :OLD_INDICE").arg(setsRegra.join(QStringLiteral(", "))));
    Regras->setDeleteSql(QStringLiteral("DELETE FROM DEFPROF WHERE INDICE = :OLD_INDICE"));
    Regras->setRefreshSql(Regras->sql().at(0) + QStringLiteral(" WHERE D.INDICE = :INDICE"));
    Regras->setMasterSource(xGrupos);
    // GRUPO and A_MEDICOS 0 are what make the row a rule of this group; the SELECT filters on
    // both. The zeros give the numeric fields a value even if the user fills in only the range.
    Regras->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "GRUPO", grupoMostrado());
        for (const char* c : {"A_MEDICOS", "CONVENIO", "PERCENTUAL", "PERCENTUAL1", "PARCEIRO", "PARCEIROPERC", "VALORFIXO"}) regra::poe(&ds, c, 0);
        regra::poe(&ds, "CO", QStringLiteral("S"));
        regra::poe(&ds, "USER1", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "DATASINC1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema.left(20));
    };
    // An edit stamps the second set of fields, so the user, time, station and version recorded at
    // insertion remain.
    Regras->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "DATASINC2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
    };
    Regras->afterPost = grupoGravaRelendo;
    Regras->afterDelete = grupoGravaRelendo;
    // The group's history and fee rules change only with the user's right here.
    for (db::DataSet* ds : {Historico, Regras}) {
        // The grids edit these two datasets directly, without passing through Incluir or Alterar,
        // so the right has to be asked in the hooks that run before each change.
        ds->beforeInsert = [](db::DataSet&) { grupoExige("INCLUIR"); };
        ds->beforeEdit = [](db::DataSet&) { grupoExige("ALTERAR"); };
        ds->beforeDelete = [](db::DataSet&) { grupoExige("EXCLUIR"); };
    }

    // Shared by the list and the history, so present and earlier percentages appear in the same
    // column order.
    const QList<ui::GridColumn> percentuais{
        {QStringLiteral("VISITA"), QStringLiteral("% Visita"), 80},         {QStringLiteral("A_RETI"), QStringLiteral("% Internamento"), 100},
        {QStringLiteral("CONSULTA"), QStringLiteral("% Consultas AMB"), 110}, {QStringLiteral("A_RETE"), QStringLiteral("% Proc. Amb."), 90},
        {QStringLiteral("CONSULTAEMERGENCIA"), QStringLiteral("Consulta Emerg."), 110}, {QStringLiteral("EMERGENCIA"), QStringLiteral("% Emergência"), 100}};
    m_ui->GradeLista->setDataSource(xGrupos);
    m_ui->GradeLista->setColumns(QList<ui::GridColumn>{{QStringLiteral("A_GRUPOM"), QStringLiteral("Codigo"), 70},
                                                       {QStringLiteral("A_NOMEGRUPO"), QStringLiteral("Nome"), 280}} +
                                 percentuais);
    m_ui->GradeHistorico->setDataSource(new db::DataSource(Historico, this));
    m_ui->GradeHistorico->setColumns(QList<ui::GridColumn>{{QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 90},
                                                           {QStringLiteral("A_NOMEGRUPO"), QStringLiteral("Nome"), 280}} +
                                     percentuais);
    // History rows are typed straight into the grid; the groups themselves are edited in the entry
    // fields instead.
    m_ui->GradeHistorico->setEditable(true);
    m_ui->GradeRegras->setDataSource(new db::DataSource(Regras, this));
    m_ui->GradeRegras->setColumns({{QStringLiteral("A_CODAMB1"), QStringLiteral("Inicial"), 80}, {QStringLiteral("A_CODAMB2"), QStringLiteral("Final"), 80},
                                   {QStringLiteral("PERCENTUAL"), QStringLiteral("% (Hon.)"), 70}, {QStringLiteral("PERCENTUAL1"), QStringLiteral("% (Hon.)  Hor. Esp."), 100},
                                   {QStringLiteral("FILME"), QStringLiteral("% Filme"), 60}, {QStringLiteral("CO"), QStringLiteral("CO"), 35},
                                   {QStringLiteral("CONVENIO"), QStringLiteral("Conv."), 55}, {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 160},
                                   {QStringLiteral("VALORFIXO"), QStringLiteral("Valor Fixo"), 75}, {QStringLiteral("PARCEIRO"), QStringLiteral("Parceiro"), 60},
                                   {QStringLiteral("PARCEIROPERC"), QStringLiteral("% Parceria"), 70}, {QStringLiteral("FILMEPARCEIRO"), QStringLiteral("% Flm Parc."), 70},
                                   {QStringLiteral("UNIDADENEGOCIO"), QStringLiteral("Unid. Negócio"), 80}, {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 85}});
    m_ui->GradeRegras->setEditable(true);
    m_ui->GradeRegras->setFieldReadOnly(QStringLiteral("A_NOME"), true);
    for (ui::DBGrid* g : {m_ui->GradeLista, m_ui->GradeHistorico, m_ui->GradeRegras}) LigaPintaLinhasGrade(*g);
    for (ui::DBGrid* g : {m_ui->GradeLista, m_ui->GradeHistorico}) {
        g->horizontalHeader()->setSectionsClickable(true);
        // Clicks on either header sort the group list. The clicked column is translated by field
        // name, because the two grids differ in their first column: A_GRUPOM in one, VENCIMENTO in
        // the other.
        connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, g](int c) {
            ui::runGuarded([this, g, c] {
                db::Field* f = g->dataModel()->columnField(c);
                if (!f) return;
                Ordena(m_ui->GradeLista->dataModel()->columnOfField(f->fieldName()));
            });
        });
    }
    // With this policy Qt builds the context menu from the actions added to the grid, so no menu
    // has to be created by hand.
    m_ui->GradeHistorico->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* historico = new QAction(QStringLiteral("Inserir Histórico"), m_ui->GradeHistorico);
    historico->setObjectName(QStringLiteral("InserirHistorico"));
    m_ui->GradeHistorico->addAction(historico);
    connect(historico, &QAction::triggered, this, ui::guarded([this] { InsereHistorico(); }));

    // Each handler is wrapped by ui::guarded because the actions can throw, and Qt does not
    // support exceptions leaving a slot.
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) { connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f))); };
    liga(m_ui->BotaoIncluir, [this] { Incluir(); });
    liga(m_ui->BotaoAlterar, [this] { Alterar(); });
    liga(m_ui->BotaoGravar, [this] { Gravar(); });
    liga(m_ui->BotaoCancelar, [this] { Cancelar(); });
    liga(m_ui->BotaoExcluir, [this] { Excluir(); });
    liga(m_ui->BotaoBuscaCodigo, [this] { BuscaCodigo(); });
    liga(m_ui->BotaoAuditoria, [this] {
        const auto t = [this](const char* c) { return regra::tx(Grupos, c); };
        MostraAuditoria(t("CODIGO"), t("A_CODIGO1"), t("DATA1"), t("DATA2"), QString(), QString(), QString(), QString());
    });
    liga(m_ui->BotaoPrimeiro, [this] { Grupos->first(); });
    liga(m_ui->BotaoAnterior, [this] { Grupos->prior(); });
    liga(m_ui->BotaoProximo, [this] { Grupos->next(); });
    liga(m_ui->BotaoUltimo, [this] { Grupos->last(); });
    // The keys call the same methods as the buttons, but a disabled button does not stop its
    // shortcut. That is why the methods test the button or the dataset state again on entry.
    const struct {
        const char* tecla;
        std::function<void()> acao;
    } teclas[] = {{"Ctrl+N", [this] { Incluir(); }}, {"Ctrl+E", [this] { Alterar(); }}, {"Ctrl+G", [this] { Gravar(); }},
                  {"Esc", [this] { Cancelar(); }},   {"F6", [this] { BuscaCodigo(); }}};
    for (const auto& t : teclas) {
        auto* atalho = new QShortcut(QKeySequence(QLatin1String(t.tecla)), this, ui::guarded(t.acao));
        // The shortcut fires only while the focus is in this widget or one of its children, so
        // other windows can use the same keys.
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
    }
    // Each entry starts with the unfocused look; eventFilter then repaints it as the focus comes
    // and goes.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) {
        ui::paintEntryFocus(e, false);
        e->installEventFilter(this);
    }
    connect(xGrupos, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        ui::runGuarded([this] {
            // The rules are open only while their tab is shown, and are read afresh each time it
            // is entered. On leaving, a pending row is posted first; post() runs
            // grupoGravaRelendo, which reopens the dataset, so the close() must come after it.
            if (m_ui->PageControl1->currentWidget() == m_ui->TabRegras) {
                Regras->close();
                Regras->open();
            } else if (Regras->active()) {
                if (grupoEditando(Regras)) Regras->post();
                Regras->close();
            }
        });
    });
    // Grupos must be open before Historico, which takes its parameter from the current group.
    // Regras stays closed until its tab is chosen.
    ui::runGuarded([this] {
        if (Dados()) Dados()->AAGrupoMed();
        if (!Grupos->active()) Grupos->open();
        Historico->open();
    });
    m_ui->PageControl1->setCurrentWidget(m_ui->TabListagem);
    // Called directly because Grupos may have been open already, in which case no state change
    // would have set the buttons.
    estadoMudou();
}

// The child data sources outlive m_ui, as QWidget deletes its children after this body has run.
// They are disconnected first so that a late stateChanged cannot call estadoMudou with m_ui gone.
// Deleting m_ui frees only the structure of pointers; the widgets belong to the window.
TGrupoMedico::~TGrupoMedico()
{
    for (db::DataSource* fonte : findChildren<db::DataSource*>(Qt::FindDirectChildrenOnly)) fonte->disconnect(this);
    delete m_ui;
}

// Gives 0 when the dataset is closed or has no rows, and InsereHistorico treats 0 as no group.
int TGrupoMedico::grupoMostrado() const { return Grupos->active() && !Grupos->isEmpty() ? regra::inteiro(Grupos, "A_GRUPOM") : 0; }

// Answers yes or no for the button states, where a missing right should just disable a button;
// grupoExige is the counterpart used when an action runs.
bool TGrupoMedico::direito(const char* coluna) const
{
    return DireitoPrograma(QString::fromUtf8(kGrupoPrograma), coluna);
}

// Only changes the look of the entry: the event is passed on, so the normal focus handling still
// takes place. The cast relies on the isWidgetType() test before it.
bool TGrupoMedico::eventFilter(QObject* obj, QEvent* e)
{
    if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && obj->isWidgetType())
        ui::paintEntryFocus(static_cast<QWidget*>(obj), e->type() == QEvent::FocusIn);
    return QWidget::eventFilter(obj, e);
}

// The group dataset is shared, so it may have changed state while another window was active; the
// buttons are worked out again on return.
bool TGrupoMedico::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { estadoMudou(); });
    return QWidget::event(e);
}

// Two flags decide everything: navigating needs an open dataset that is not being edited, so a
// closed one disables all the buttons. On an empty table Incluir remains possible, while Alterar
// and Excluir also need a row.
void TGrupoMedico::estadoMudou()
{
    const bool editando = grupoEditando(Grupos);
    const bool navegando = Grupos->active() && !editando;
    m_ui->LabelEstado->setText(editando ? (Grupos->state() == db::State::Insert ? QStringLiteral("Incluindo...") : QStringLiteral("Editando..."))
                                        : QStringLiteral("Navegando..."));
    for (QPushButton* b : {m_ui->BotaoPrimeiro, m_ui->BotaoAnterior, m_ui->BotaoProximo, m_ui->BotaoUltimo, m_ui->BotaoBuscaCodigo, m_ui->BotaoAuditoria})
        b->setEnabled(navegando);
    m_ui->BotaoIncluir->setEnabled(navegando && direito("INCLUIR"));
    m_ui->BotaoAlterar->setEnabled(navegando && !Grupos->isEmpty() && direito("ALTERAR"));
    m_ui->BotaoExcluir->setEnabled(navegando && !Grupos->isEmpty() && direito("EXCLUIR"));
    m_ui->BotaoGravar->setEnabled(editando);
    m_ui->BotaoCancelar->setEnabled(editando);
}

// The enabled flag stands for both the navigating state and the right, so Ctrl+N during an edit
// does nothing. The right is then asked again, since the flag may date from an earlier moment.
void TGrupoMedico::Incluir()
{
    if (!m_ui->BotaoIncluir->isEnabled()) return;
    grupoExige("INCLUIR");
    Grupos->append();
    // The stamps are set here, once append() has made the row writable, because this window
    // installs no insert hook on the shared dataset.
    regra::poe(Grupos, "CODIGO", Sessao().UsuarioEmUso.toInt());
    regra::poe(Grupos, "A_CODIGO1", Sessao().UsuarioEmUso.toInt());
    regra::poe(Grupos, "DATA1", QDateTime::currentDateTime());
    m_ui->w_A_NOMEGRUPO->setFocus();
}

void TGrupoMedico::Alterar()
{
    if (!m_ui->BotaoAlterar->isEnabled()) return;
    grupoExige("ALTERAR");
    Grupos->edit();
    // Only the last user is replaced; CODIGO keeps the one who included the group.
    regra::poe(Grupos, "A_CODIGO1", Sessao().UsuarioEmUso.toInt());
    m_ui->w_A_NOMEGRUPO->setFocus();
}

void TGrupoMedico::Gravar()
{
    if (!grupoEditando(Grupos)) return;
    // Ctrl+G leaves the focus where it is, so the entry being typed in may not have passed its
    // text to the field yet. Without this commit the last value typed could be missing from the
    // post.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->hasFocus()) e->commit();
    // The group is durable at once, as its history and rules are.
    db::TransactionUnit unidade(Grupos->transaction());
    // If post() throws, store() is not reached and the unit is not kept. The lasting commit comes
    // only after the unit has been stored.
    Grupos->post();
    unidade.store();
    Grupos->transaction()->commitRetaining();
    Grupos->close();
    Grupos->open();
}

// A grid with the focus and a row in edit is served first: only that history or rule row is
// dropped, and an edit of the group stays open. The group is cancelled when neither grid
// qualifies.
void TGrupoMedico::Cancelar()
{
    for (auto [grade, ds] : {std::pair{m_ui->GradeHistorico, Historico}, {m_ui->GradeRegras, Regras}})
        if (grade->hasFocus() && grupoEditando(ds)) {
            ds->cancel();
            return;
        }
    if (grupoEditando(Grupos)) Grupos->cancel();
}

void TGrupoMedico::Excluir()
{
    if (!m_ui->BotaoExcluir->isEnabled() || Grupos->isEmpty()) return;
    grupoExige("EXCLUIR");
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    // The key is read before anything is deleted, since both the check and the deletion need it.
    const int grupo = grupoMostrado();
    const QString impede = honorario::ImpedeExclusaoGrupo(grupo);
    // recusa has to leave by an exception: the deletion follows directly, and ExcluiGrupo does not
    // look for professionals itself.
    if (!impede.isEmpty()) regra::recusa(ui::MsgKind::Error, impede);
    honorario::ExcluiGrupo(grupo);
    Grupos->close();
    Grupos->open();
}

// Moving to another row during an edit would disturb it, so the search is refused then. Typing "
// 12 " goes to group 12, "abc" is refused with a message, and 0 or a negative number is ignored.
void TGrupoMedico::BuscaCodigo()
{
    if (grupoEditando(Grupos)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!texto || texto->trimmed().isEmpty()) return;
    bool ok = false;
    const int codigo = core::RetiraAcentos(texto->trimmed()).toInt(&ok);
    if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um número válido.").arg(texto->trimmed()));
    if (codigo > 0) Grupos->locate(QStringLiteral("A_GRUPOM"), {codigo});
}

void TGrupoMedico::InsereHistorico()
{
    const int grupo = grupoMostrado();
    // The history is copied by SQL from the stored row, so values still being edited would not be
    // in it; the group has to be saved or cancelled first.
    if (grupo <= 0 || grupoEditando(Grupos)) return;
    grupoExige("INCLUIR");
    honorario::InsereHistoricoGrupo(grupo);
    SGBD()->TransFatura->commitRetaining();
    // The group is found again before Historico is reopened, so that the history read is that of
    // the same group and includes the new row.
    const db::Bookmark marca = Grupos->bookmark();
    Grupos->close();
    Grupos->open();
    Grupos->gotoBookmark(marca);
    Historico->close();
    Historico->open();
}

// A click on another column sorts ascending; a click on the current one reverses the order. The
// starting values are column 1 and ascending, so a first click on Nome, which is column 1, gives
// DESC, and a second one ASC.
void TGrupoMedico::Ordena(int coluna)
{
    db::Field* campo = m_ui->GradeLista->dataModel()->columnField(coluna);
    if (!campo) return;
    m_desc = coluna == m_colunaOrdem && !m_desc;
    m_colunaOrdem = coluna;
    Grupos->close();
    Grupos->setSqlLine(1, QStringLiteral("ORDER BY ") + campo->fieldName());
    Grupos->setSqlLine(2, m_desc ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    Grupos->open();
}
