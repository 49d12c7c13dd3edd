/*
 * Runs the events tab of an inpatient record and places the allergies panel on the risks page.
 * carrega() opens or closes the data for the page being shown and stores the attendance number
 * that every new row takes. An event enters either by typing its code in the left grid or by
 * double-clicking the catalogue on the right; both ways pass through the handlers set on
 * EventosProntuario, which check rights, stamp user and time, and validate the code. After a post
 * or delete the owning window is told through DrogasBalancoAfterPost().
 */
#include "inpatient_record/PaginaEventos.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "physician_record/PaginaAlergias.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// The columns that are written. NOME and NOMEUSUARIO are absent because they come from joins. A
// new column of the table must be added here to be saved and to the select list below to be read.
const char* const kEventosColunas[] = {"INDICE", "EVENTO", "CODIGOCPS", "DATAHORA", "USER1", "USER2", "DATAUSER1", "DATAUSER2",
                                       "IP1",    "IP2",    "VERSAO1",   "VERSAO2"};

}  // namespace

// The window is both the parent and the source of the transaction, so its Transacao must already
// exist. Nothing is opened here; carrega() does that.
TEventosProntuario::TEventosProntuario(TCad_Enfermagem* janela, QTabWidget* principal, QWidget* riscos, std::function<int()> paciente)
    : QObject(janela), m_janela(janela), m_riscos(riscos)
{
    TSGBD& s = *SGBD();
    EventosProntuario = new db::DataSet(s.Fatura, janela->Transacao, this);
    EventosProntuario->setObjectName(QStringLiteral("EventosProntuario"));
    const QString colunas = QStringLiteral("EP.INDICE, EP.EVENTO, EP.CODIGOCPS, EP.DATAHORA, EP.USER1, EP.USER2, EP.DATAUSER1, EP.DATAUSER2, "
                                           "EP.IP1, EP.IP2, EP.VERSAO1, EP.VERSAO2, EV.NOME, U.A_NOME AS NOMEUSUARIO");
    // The inner join drops a row whose event is not in EVENTOS, while the left join keeps a row
    // whose user is not found, with an empty name.
    EventosProntuario->setSql(QStringList{QStringLiteral("SELECT ") + colunas, QStringLiteral("FROM EVENTOSPRONTUARIO EP"),
                                          QStringLiteral("INNER JOIN EVENTOS EV ON (EV.INDICE = EP.EVENTO) LEFT JOIN USUARIOS U ON (U.CODIGO = EP.USER1)"),
                                          QStringLiteral("WHERE EP.CODIGOCPS = :CODIGOCPS"), QStringLiteral("ORDER BY EP.DATAHORA")});
    QStringList nomes, valores, altera;
    for (const char* c : kEventosColunas) {
        nomes << QLatin1String(c);
        valores << QLatin1Char(':') + QLatin1String(c);
        // The marker %1 is replaced in both places, so EVENTO gives "EVENTO = :EVENTO". INDICE
        // stays out of the SET list, as it is the key by which the update finds its row, through
        // :OLD_INDICE.
        if (QLatin1String(c) != QLatin1String("INDICE")) altera << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    }
    EventosProntuario->setInsertSql(
        QStringLiteral("INSERT INTO EVENTOSPRONTUARIO (%1) VALUES (%2)").arg(nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    EventosProntuario->setModifySql(
        QStringLiteral("UPDATE EVENTOSPRONTUARIO SET %1 WHERE INDICE = :OLD_INDICE").arg(altera.join(QStringLiteral(", "))));
    EventosProntuario->setDeleteSql(QStringLiteral("DELETE FROM EVENTOSPRONTUARIO WHERE INDICE = :OLD_INDICE"));
    // Reuses the select's column list, so a refreshed row carries the same fields as the others,
    // joined names included.
    EventosProntuario->setRefreshSql(QStringLiteral("SELECT ") + colunas +
                                     QStringLiteral(" FROM EVENTOSPRONTUARIO EP INNER JOIN EVENTOS EV ON (EV.INDICE = EP.EVENTO) "
                                                    "LEFT JOIN USUARIOS U ON (U.CODIGO = EP.USER1) WHERE EP.INDICE = :INDICE"));
    EventosProntuario->keyFields = QStringLiteral("INDICE");
    // The key is drawn when the row is posted, so an insert that is cancelled uses no number, and
    // INDICE is not to be relied on before the post.
    EventosProntuario->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_EVENTOSPRONT"), 1,
                                         db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* evento = EventosProntuario->addField(QStringLiteral("EVENTO"));
    evento->required = true;
    evento->displayLabel = QStringLiteral("Evento");
    evento->onValidate = [this](db::Field& f) { validaEvento(f); };
    db::Field* dataHora = EventosProntuario->addField(QStringLiteral("DATAHORA"));
    dataHora->displayLabel = QStringLiteral("Data/Hora");
    dataHora->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    EventosProntuario->addField(QStringLiteral("NOME"))->displayLabel = QStringLiteral("Descrição do Evento");
    EventosProntuario->addField(QStringLiteral("NOMEUSUARIO"))->displayLabel = QStringLiteral("Usuário Inclusão");
    // Both checks have to stop the insert by not returning normally. The attendance is tested
    // first because afterInsert turns it into CODIGOCPS, and an empty one would become 0.
    EventosProntuario->beforeInsert = [this](db::DataSet&) {
        if (m_atendimento.isEmpty()) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Favor selecionar primeiro um prontuário!"));
        ExigeDireito(m_janela, "INCLUIR");
    };
    EventosProntuario->beforeEdit = [this](db::DataSet&) { ExigeDireito(m_janela, "ALTERAR"); };
    EventosProntuario->beforeDelete = [this](db::DataSet&) { ExigeDireito(m_janela, "EXCLUIR"); };
    EventosProntuario->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", m_atendimento.toLongLong());
        // Taken once so that DATAHORA and DATAUSER1 start out identical. The user may then change
        // the first without touching the second.
        const QDateTime agora = QDateTime::currentDateTime();
        regra::poe(&ds, "DATAHORA", agora);
        regra::poe(&ds, "USER1", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "DATAUSER1", agora);
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
        // The cut to 16 characters leaves an IPv4 address whole, as the longest has 15.
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
    };
    // Writes only the second set of stamps, so the author in USER1 stays. Each later edit
    // overwrites these four, which means they tell of the last change and not of every one.
    EventosProntuario->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "VERSAO2", Arquivos::VersaoSistema.left(20));
        regra::poe(&ds, "IP2", Arquivos::IPEstacao.left(16));
    };
    const auto gravado = [this](db::DataSet& ds) { m_janela->DrogasBalancoAfterPost(ds); };
    EventosProntuario->afterPost = gravado;
    EventosProntuario->afterDelete = gravado;

    Eventos = new db::Query(s.Fatura, janela->Transacao, this);
    Eventos->setObjectName(QStringLiteral("Eventos"));
    Eventos->setSql(QStringLiteral("SELECT INDICE, NOME FROM EVENTOS ORDER BY INDICE"));

    // Has no parent until addTab() near the end of the tab's construction hands it to the tab
    // widget.
    TabSheet22 = new QWidget;
    TabSheet22->setObjectName(QStringLiteral("TabSheet22"));
    auto* raiz = new QVBoxLayout(TabSheet22);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* topo = new QWidget(TabSheet22);
    topo->setObjectName(QStringLiteral("PainelEventos"));
    topo->setFixedHeight(36);
    topo->setAutoFillBackground(true);
    // The selector by object name keeps the red on the panel itself; a bare rule would also colour
    // the button and the label inside it.
    topo->setStyleSheet(QStringLiteral("#PainelEventos { background-color: rgb(235, 0, 0); }"));
    auto* linhaTopo = new QHBoxLayout(topo);
    linhaTopo->setContentsMargins(4, 2, 4, 2);
    auto* auditoria = new QPushButton(QStringLiteral("Auditoria - F12"), topo);
    auditoria->setObjectName(QStringLiteral("SpeedButton10"));
    connect(auditoria, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton10Click(); }));
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), TabSheet22);
    // Limits F12 to when the focus is inside this tab, so the key stays free for the other pages
    // of the window.
    f12->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, ui::guarded([this] { SpeedButton10Click(); }));
    linhaTopo->addWidget(auditoria);
    auto* titulo = new QLabel(QStringLiteral("Gerenciamento dos Riscos Individuais"), topo);
    titulo->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 12pt;"));
    linhaTopo->addWidget(titulo, 1, Qt::AlignCenter);
    raiz->addWidget(topo);
    auto* corpo = new QHBoxLayout;
    raiz->addLayout(corpo, 1);
    DBGrid15 = new ui::DBGrid(TabSheet22);
    DBGrid15->setObjectName(QStringLiteral("DBGrid15"));
    DBGrid15->setDataSource(new db::DataSource(EventosProntuario, this));
    DBGrid15->setColumns({{QStringLiteral("EVENTO"), QStringLiteral("Evento"), 60},
                          {QStringLiteral("NOME"), QStringLiteral("Descrição do Evento"), 320},
                          {QStringLiteral("NOMEUSUARIO"), QStringLiteral("Usuário Inclusão"), 180},
                          {QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 120}});
    DBGrid15->setEditable(true);
    // Leaves EVENTO as the one column that can be typed. The description then follows from
    // validaEvento(), and the user and time from the insert handler.
    for (const char* c : {"NOME", "NOMEUSUARIO", "DATAHORA"}) DBGrid15->setFieldReadOnly(QLatin1String(c), true);
    LigaPintaLinhasGrade(*DBGrid15);
    corpo->addWidget(DBGrid15, 1);
    auto* direita = new QWidget(TabSheet22);
    direita->setFixedWidth(545);
    auto* colunaDireita = new QVBoxLayout(direita);
    colunaDireita->setContentsMargins(0, 0, 0, 0);
    auto* dica = new QLabel(QStringLiteral("Escolha o item abaixo para adicionar a lista esquerda. Duplo click para selecionar"), direita);
    dica->setWordWrap(true);
    dica->setStyleSheet(QStringLiteral("background-color: silver; padding: 3px;"));
    colunaDireita->addWidget(dica);
    DBGrid11 = new ui::DBGrid(direita);
    DBGrid11->setObjectName(QStringLiteral("DBGrid11"));
    DBGrid11->setDataSource(new db::DataSource(Eventos, this));
    DBGrid11->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Codigo"), 60}, {QStringLiteral("NOME"), QStringLiteral("Evento"), 420}});
    // Keeps a double click from opening a cell editor, since here it means adding the event.
    DBGrid11->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid11->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid11->setToolTip(QStringLiteral("Duplo click para adicionar a lista de riscos"));
    // DBGrid11DblClick() rethrows what goes wrong, and an exception must not escape from a Qt
    // slot, so it is caught at this boundary.
    connect(DBGrid11, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { DBGrid11DblClick(); }); });
    colunaDireita->addWidget(DBGrid11, 1);
    corpo->addWidget(direita);
    principal->addTab(TabSheet22, QStringLiteral("Eventos"));

    // "Riscos": the allergies above the risk scales.
    Alergias = new TPaginaAlergias(riscos);
    Alergias->setObjectName(QStringLiteral("AlergiasRiscos"));
    Alergias->paciente = std::move(paciente);
    // Beside the risk scales' table, in the room its right side leaves.
    auto* camada = qobject_cast<QBoxLayout*>(riscos->layout());
    // Gives null at whichever step fails: no box layout, an empty one, or a first item that is not
    // a grid. The lines below then choose the fallback.
    QGridLayout* tabela = camada && camada->count() > 0 ? qobject_cast<QGridLayout*>(camada->itemAt(0)->layout()) : nullptr;
    if (tabela) {
        // The counts are read before the widget goes in. In a grid of 3 columns and 5 rows the
        // panel takes column 3 over all 5 rows; columnCount() is then 4, so the stretch on the
        // next line falls on that same column 3.
        tabela->addWidget(Alergias, 0, tabela->columnCount(), tabela->rowCount(), 1);
        tabela->setColumnStretch(tabela->columnCount() - 1, 1);
    } else if (camada) {
        // Without a grid the panel goes on top of the page, with its height limited so that the
        // scales below keep their room.
        Alergias->setMaximumHeight(200);
        camada->insertWidget(0, Alergias);
    }
}

// To be called when the page or the attendance changes, with the page now on show. Events are
// loaded only for their own tab; for any other page both queries are closed.
void TEventosProntuario::carrega(QWidget* pagina, const QString& atendimento)
{
    m_atendimento = atendimento.trimmed();
    if (pagina == TabSheet22) {
        Eventos->close();
        Eventos->open();
        // An edit still under way is settled before the close. Such a row keeps its earlier
        // attendance although m_atendimento has already changed, because CODIGOCPS was stamped
        // when the insert began.
        if (EventosProntuario->active()) EventosProntuario->checkBrowseMode();
        EventosProntuario->close();
        EventosProntuario->setParam(QStringLiteral("CODIGOCPS"), m_atendimento.toLongLong());
        // Without an attendance the list stays closed, while the catalogue beside it is open;
        // DBGrid11DblClick() therefore has to test for it.
        if (!m_atendimento.isEmpty()) EventosProntuario->open();
    } else {
        // Leaving the tab drops an unfinished row instead of going through checkBrowseMode(), so a
        // half-filled one cannot hold up the change of page.
        if (EventosProntuario->active() && EventosProntuario->state() != db::State::Browse) EventosProntuario->cancel();
        EventosProntuario->close();
        Eventos->close();
    }
    if (pagina == m_riscos) Alergias->abre();
}

// Adds the catalogue's current event to the attendance and posts it at once, with no further
// confirmation.
void TEventosProntuario::DBGrid11DblClick()
{
    if (m_atendimento.isEmpty()) {
        ui::warning(QStringLiteral("Favor selecionar primeiro um prontuário!"));
        return;
    }
    if (!Eventos->active() || Eventos->isEmpty() || !EventosProntuario->active()) return;
    const int evento = Eventos->fieldByName(QStringLiteral("INDICE"))->asInteger();
    // Settles a row the user may still be editing in the left grid before a new one is begun.
    EventosProntuario->checkBrowseMode();
    // Stays outside the try block: if beforeInsert refuses, no new row exists and there is nothing
    // to cancel.
    EventosProntuario->append();
    try {
        // Setting the value runs validaEvento(), which also fills in the description, so the row
        // is complete before the post.
        EventosProntuario->fieldByName(QStringLiteral("EVENTO"))->setValue(evento);
        EventosProntuario->post();
    } catch (...) {
        // Removes the half-made row so that the grid does not stay in insert mode, then passes the
        // error on to the guard around the double click. The state is tested because the failure
        // may come when the dataset is already back in Browse.
        if (EventosProntuario->state() != db::State::Browse) EventosProntuario->cancel();
        throw;
    }
}

// Runs on each change of EVENTO, typed or set by code. It uses a query of its own, so the
// catalogue's cursor on the right does not move.
void TEventosProntuario::validaEvento(db::Field& f)
{
    db::Query q(SGBD()->Fatura, m_janela->Transacao);
    q.setSql(QStringLiteral("SELECT NOME FROM EVENTOS WHERE INDICE = :INDICE"));
    // A cleared field is looked up as 0, so it takes the same path as an unknown code.
    q.setParam(QStringLiteral("INDICE"), f.isNull() ? 0 : f.asInteger());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Não é possivel encontrar evento"));
    // Reached only if the event exists, as recusa() must not return. NOME is not among the written
    // columns, so this serves the display until the row is read again.
    regra::poe(EventosProntuario, "NOME", q.field(0)->asString());
}

// Shared by the button and F12. It does nothing when there is no row to report on.
void TEventosProntuario::SpeedButton10Click()
{
    if (!EventosProntuario->active() || EventosProntuario->isEmpty()) return;
    const auto t = [this](const char* c) { return regra::tx(EventosProntuario, c); };
    // All eight arguments are text, so the compiler would not notice a swap. Users and dates come
    // in pairs, but the address and version are grouped by first and second stamp.
    MostraAuditoria(t("USER1"), t("USER2"), t("DATAUSER1"), t("DATAUSER2"), t("IP1"), t("VERSAO1"), t("IP2"), t("VERSAO2"));
}
