/*
 * Lets the user fill in the procedure request of one attendance: the main request sits in columns
 * of its CPS1 row, the complementary ones are rows of AIH_EDITAVEL. The constructor builds the
 * datasets and then binds the controls to them; showing the window calls abre, which loads the
 * attendance held in m_cps, while the other pages load their rows when they are entered. Lookups
 * and combos go through editavel, which puts a row into edit after a rights check, and the confirm
 * buttons post it. Signals from the data sources bring control flow back to estadoPrincipal and
 * estadoComplementar, which set the buttons and combos. All datasets share one transaction, and
 * each post or delete is committed at once.
 */
#include "sus/xAihpROC.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <exception>

#include "clinical_documents/DadosCPSMED.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xBuscaCIDPac.h"
#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaProc.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Reopen.h"
#include "platform/os/Log.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "sus/xCidproc.h"
#include "ui_xAihpROC.h"

namespace {

// The columns of the attendance row this window writes (the main request
// and the disease data the patient's earlier CID brings).
const char* const aihColunasPrincipal[] = {"SOLICITADO1", "A_CID", "SOLDATA", "CID1", "TIPOATEND1", "GESTACAOALTORISCO", "AIH20", "AIH21",
                                           "AIH22", "MUDANCAPROCEDIMENTO", "MUDANCACODIGO", "CIDMUDANCA", "CID2", "TIPODOENCA",
                                           "INDICAACIDENTE", "TEMPODOENCA", "TEMPODOENCAUND"};
// The columns of a complementary request the window writes, key and
// attendance aside.
const char* const aihColunasComplementar[] = {"QUEIXA", "CONDICOES", "DIAGNOSTICO", "DATAUSER1", "DATAUSER2", "IP", "IP1", "VERSAO", "VERSAO1",
                                              "USER1", "USER2", "MEDICO", "CID", "PROCEDIMENTO", "SOLICITADO", "DATASOL",
                                              "NOVOTIPOATEND", "GESTACAOALTORISCO", "MUDANCAPROCEDIMENTO", "MUDANCACODIGO", "CIDMUDANCA"};
// The disease data of the TISS guide the patient's earlier attendance may give.
const char* const aihDadosANS[] = {"TIPODOENCA", "INDICAACIDENTE", "TEMPODOENCA", "TEMPODOENCAUND"};

// A parameter counts as on only when its trimmed value is exactly a capital S; an empty text or a
// lower-case s leaves the option off.
bool aihParametro(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed() == QLatin1String("S"); }

// The attendance and admission texts come as RTF, while the request's memos are bound as plain
// fields, so texts pass through here before they are put in AIH20, AIH21 or AIH22.
QString aihTextoPlano(const QString& rtf) { return core::TextoDoRTF(rtf, false).trimmed(); }

// The guide type's item for a stored character; empty for one not listed.
QString aihTextoTipo(const QString& codigo)
{
    // aihPoeTexto looks these texts up in the combo with findText, so each must match the combo's
    // own item letter for letter, accents included. A stored 7 gives 7-Cirurgico.
    static const char* const itens[] = {"0-Nenhum", "6-Clinico", "7-Cirurgico", "8-Obstetrico", "9-Pediátrico"};
    const QString c = codigo.trimmed();
    // Every string starts with the empty string, so without this test a row with no guide type
    // would be shown as 0-Nenhum, the first item.
    if (c.isEmpty()) return {};
    for (const char* i : itens)
        if (QString::fromUtf8(i).startsWith(c)) return QString::fromUtf8(i);
    return {};
}

// Turns the stored risk number into the combo's item. An empty value gives empty text, 1 and 2
// have their own items, and whatever else is stored falls to 0-Nenhum.
QString aihTextoRisco(const QString& valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty()) return {};
    if (v == QLatin1String("1")) return QStringLiteral("1-Gestação de Alto Risco");
    if (v == QLatin1String("2")) return QStringLiteral("2-Gestação de Risco Habitual");
    return QStringLiteral("0-Nenhum");
}

// A combo's text without emitting the user's signal.
void aihPoeTexto(QComboBox* c, const QString& texto)
{
    if (texto.isEmpty()) return;
    const QSignalBlocker b(c);
    // findText gives -1 for a text the combo does not hold, and index -1 leaves the combo with
    // nothing selected.
    c->setCurrentIndex(c->findText(texto));
}

// Stamps a complementary row with user, time, station and program version. A new row fills one set
// of columns and a change fills the other, so later edits leave the creation stamp as it was. The
// address is cut to 16 characters and the version to 20.
void aihAudita(db::DataSet& ds, bool inclusao)
{
    // With no active login query the user is stored as null; the other stamps are still written.
    const QVariant usuario = DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active()
                                 ? DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("CODIGO"))->value()
                                 : QVariant();
    regra::poe(&ds, inclusao ? "USER1" : "USER2", usuario);
    regra::poe(&ds, inclusao ? "DATAUSER1" : "DATAUSER2", QDateTime::currentDateTime());
    regra::poe(&ds, inclusao ? "IP" : "IP1", Arquivos::IPEstacao.left(16));
    regra::poe(&ds, inclusao ? "VERSAO" : "VERSAO1", Arquivos::VersaoSistema.left(20));
}

}  // namespace

TAihpROC::TAihpROC(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TAihpROC>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("TAihpROC"));
    // The data must exist before the controls: ligaControles hands the three data sources to the
    // edits and connects to their signals, so the reverse order would bind null sources.
    criaDados();
    ligaControles();
    // The request's glyphs; the navigation's as every record window's.
    PoeFiguraOpcional(m_ui->Confirmar1, QStringLiteral("gravar.bmp"));
    PoeFiguraOpcional(m_ui->NaoConfirmar1, QStringLiteral("cancelar.bmp"));
    // The navigation pictures are tried only when the first of them exists. An exception while
    // loading them is logged and the window still opens, with its buttons lacking pictures.
    if (ExisteFigura(QStringLiteral("primeiro.bmp"))) {
        try {
            CarregaFigurasBotoes(m_ui->BotaoPrimeiro, m_ui->BotaoAnterior, m_ui->BotaoProximo, m_ui->BotaoUltimo, m_ui->Incluir, m_ui->Alterar,
                                 m_ui->Excluir, m_ui->Confirmar, m_ui->NaoConfirmar);
        } catch (const std::exception& e) {
            os::logSwallowed(e.what());
        }
    }
    if (LeParametro(QStringLiteral("OcultaCIDPacienteAIH")).trimmed() == QLatin1String("S")) {
        m_ui->BotaoCidPacPrincipal->hide();
        m_ui->BotaoCidPacComp->hide();
    }
    // Tabs of 40 pixels: the current one in the title colour, the one under
    // the mouse in the grid-title colour, the others grey, captions white.
    const TDados* d = Dados();
    // The fixed colours stand in when there is no data module or its colour is not set; an invalid
    // colour's name would otherwise go into the style sheet.
    const QString titulo = d && d->CorTitulo.isValid() ? d->CorTitulo.name() : QStringLiteral("#1f4e79");
    const QString sob = d && d->CorDBGridTit.isValid() ? d->CorDBGridTit.name() : QStringLiteral("#2e75b6");
    m_ui->PageControl1->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 40px; min-width: 170px; background: grey; color: white; }"
                       "QTabBar::tab:selected { background: %1; } QTabBar::tab:hover:!selected { background: %2; }")
            .arg(titulo, sob));
    // No dataset is open yet, so no signal has set the buttons. These two calls start them
    // disabled until abre loads an attendance.
    estadoPrincipal();
    estadoComplementar();
}

TAihpROC::~TAihpROC()
{
    // The sources are children of the window and are destroyed by the base class, after m_ui is
    // gone. A state signal sent then would run estadoPrincipal or estadoComplementar on controls
    // that no longer exist.
    for (db::DataSource* f : {m_fonteAtendimento, m_fonteAIH, m_fonteLista})
        if (f) f->disconnect(this);
}

// Builds the dataset of complementary requests, owned by dono. Insert and update statements both
// come from aihColunasComplementar, so a new column must be added to that list to be stored; being
// read by SELECT * is not enough. The caller sets CODIGOCPS before opening.
db::DataSet* TAihpROC::criaComplementares(db::Database* banco, db::Transaction* tr, QObject* dono)
{
    auto* AIH = new db::DataSet(banco, tr, dono);
    AIH->setObjectName(QStringLiteral("AIH"));
    AIH->setSql(QStringList{QStringLiteral("SELECT * FROM AIH_EDITAVEL"), QStringLiteral("WHERE CODIGOCPS=:CODIGOCPS"), QStringLiteral("ORDER BY INDICE"),
                            QStringLiteral("ASC")});
    // CODIGOCPS heads the written columns, while INDICE stays out because the insert names it
    // separately and the update must not change the key. For CID the loop below yields the value
    // :CID and the assignment CID = :CID.
    QStringList cc{QStringLiteral("CODIGOCPS")};
    for (const char* c : aihColunasComplementar) cc << QLatin1String(c);
    QStringList valores, sets;
    for (const QString& c : cc) {
        valores << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    AIH->setInsertSql(QStringLiteral("INSERT INTO AIH_EDITAVEL (INDICE, %1) VALUES (:INDICE, %2)").arg(cc.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    AIH->setModifySql(QStringLiteral("UPDATE AIH_EDITAVEL SET %1 WHERE INDICE = :OLD_INDICE").arg(sets.join(QStringLiteral(", "))));
    AIH->setDeleteSql(QStringLiteral("DELETE FROM AIH_EDITAVEL WHERE INDICE = :OLD_INDICE"));
    AIH->setRefreshSql(QStringLiteral("SELECT * FROM AIH_EDITAVEL WHERE INDICE = :INDICE"));
    AIH->keyFields = QStringLiteral("INDICE");
    // New rows get their key from the generator GEN_AIH_EDITAVEL in steps of 1, so no code here
    // puts a value in INDICE.
    AIH->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_AIH_EDITAVEL"), 1, db::DataSet::GeneratorField::Apply::OnServer};
    db::Field* solicitado = AIH->addField(QStringLiteral("SOLICITADO"));
    solicitado->displayFormat = QStringLiteral("dd/MM/yyyy");
    solicitado->editMask = QStringLiteral("!99/99/9900;1;_");
    for (const char* c : {"CID", "CIDMUDANCA"}) AIH->addField(QLatin1String(c))->editMask = QStringLiteral("!>L009;0;_");
    for (const char* c : {"PROCEDIMENTO", "MUDANCACODIGO"}) AIH->addField(QLatin1String(c))->editMask = QStringLiteral("99\\.99\\.99\\.999\\-9;0;_");
    // Each post and delete is stored at once and the rows read again on the same row.
    AIH->afterPost = [](db::DataSet& ds) {
        // The retaining commit stores the work but keeps the transaction going, so the other
        // datasets that share it can stay open. Whatever else has been posted in that transaction
        // is stored along with it.
        ds.transaction()->commitRetaining();
        db::reopenOnSameRow(ds);
    };
    AIH->afterDelete = [](db::DataSet& ds) {
        ds.transaction()->commitRetaining();
        db::reopenOnSameRow(ds);
    };
    return AIH;
}

void TAihpROC::criaDados()
{
    // Without a database module both pointers stay null and the datasets are still built, so the
    // code that follows can use them without testing for null.
    TSGBD* s = SGBD();
    db::Database* banco = s ? s->Fatura : nullptr;
    db::Transaction* tr = s ? s->TransFatura : nullptr;

    // The main request: the attendance row this window was opened on, by
    // its own dataset, so that another window moving the shared attendance
    // does not move it.
    Atendimento = new db::DataSet(banco, tr, this);
    Atendimento->setObjectName(QStringLiteral("Atendimento"));
    // These columns go into both the SELECT and the UPDATE. The ones written out before them, such
    // as ATENDIMENTO and EXAME, are read for ativa and the lookups but are not written back.
    QStringList colunas;
    for (const char* c : aihColunasPrincipal) colunas << QLatin1String(c);
    Atendimento->setSql(QStringList{QStringLiteral("SELECT CODIGOCPS, CODIGOPAC, CODIGOPLA, CONVENIO, ATENDIMENTO, EXAME, ") + colunas.join(QStringLiteral(", ")),
                                    QStringLiteral("FROM CPS1"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    QStringList atribuicoes;
    for (const QString& c : colunas) atribuicoes << c + QStringLiteral(" = :") + c;
    // Only an update statement is given: this window changes the attendance row but does not
    // create or delete attendances.
    Atendimento->setModifySql(QStringLiteral("UPDATE CPS1 SET %1 WHERE CODIGOCPS = :OLD_CODIGOCPS").arg(atribuicoes.join(QStringLiteral(", "))));
    Atendimento->keyFields = QStringLiteral("CODIGOCPS");
    db::Field* sol = Atendimento->addField(QStringLiteral("SOLDATA"));
    sol->displayFormat = QStringLiteral("dd/MM/yyyy");
    sol->editMask = QStringLiteral("!99/99/9900;1;_");
    for (const char* c : {"SOLICITADO1", "MUDANCACODIGO"}) Atendimento->addField(QLatin1String(c))->editMask = QStringLiteral("99\\.99\\.99\\.999\\-9;0;_");
    for (const char* c : {"A_CID", "CID1", "CID2", "CIDMUDANCA"}) Atendimento->addField(QLatin1String(c))->editMask = QStringLiteral("!>L009;0;_");
    // A post is stored at once, as with the complementary rows, but the single attendance row is
    // not read again afterwards.
    Atendimento->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };

    // The complementary requests.
    AIH = criaComplementares(banco, tr, this);
    // Runs for each appended complementary request: it ties the row to the open attendance, dates
    // it today, stamps its creation and takes the main request's guide type. MEDICO stays empty
    // when the logged user has no doctor code. The clinical texts are added later, by
    // IncluirClick.
    AIH->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", m_cps);
        regra::poe(&ds, "SOLICITADO", QDate::currentDate());
        aihAudita(ds, true);
        const QString medico = medicoLogado();
        if (!medico.isEmpty()) regra::poe(&ds, "MEDICO", medico.toInt());
        if (Atendimento->active() && !Atendimento->isEmpty()) regra::poe(&ds, "NOVOTIPOATEND", regra::tx(Atendimento, "TIPOATEND1"));
    };
    // The change stamp is set when editing starts, not when the row is posted, so it shows the
    // time the user began. Cancelling the edit drops it with the other changes.
    AIH->afterEdit = [](db::DataSet& ds) { aihAudita(ds, false); };

    Lista = new db::Query(banco, tr, this);
    Lista->setObjectName(QStringLiteral("Lista"));
    // One line per complementary request of the attendance, highest INDICE first, with dates taken
    // from the attendance itself. paginaMudou sets the parameter and opens it.
    Lista->setSql(QStringList{QStringLiteral("SELECT A.INDICE, A.CODIGOCPS, C.CODIGOPAC, c.SOLDATA, C.A_DATAFAT, C.A_HORA, C.DATASAIDA"),
                              QStringLiteral("FROM AIH_EDITAVEL A"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS= A.CODIGOCPS)"),
                              QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS"), QStringLiteral("order by A.indice desc")});
    for (const char* c : {"SOLDATA", "A_DATAFAT", "DATASAIDA"}) Lista->addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Lista->addField(QStringLiteral("A_HORA"))->displayFormat = QStringLiteral("hh:mm");

    m_fonteAtendimento = new db::DataSource(Atendimento, this);
    m_fonteAIH = new db::DataSource(AIH, this);
    m_fonteLista = new db::DataSource(Lista, this);
}

// Binds each control to its field, fills the doctors' combo and connects signals and buttons. It
// runs once, from the constructor, so whatever a handler needs from the current row must be read
// inside the lambda at the time of the click.
void TAihpROC::ligaControles()
{
    Ui::TAihpROC& u = *m_ui;
    const auto liga = [](ui::DBEdit* e, db::DataSource* f, const char* campo) {
        e->setDataSource(f);
        e->setDataField(QLatin1String(campo));
    };
    const auto ligaMemo = [](ui::DBRichEdit* e, db::DataSource* f, const char* campo) {
        e->setPlainField(true);
        e->setDataSource(f);
        e->setDataField(QLatin1String(campo));
    };
    liga(u.DBEditSolicitado1, m_fonteAtendimento, "SOLICITADO1");
    liga(u.DBCD1, m_fonteAtendimento, "A_CID");
    liga(u.DBEditSolData, m_fonteAtendimento, "SOLDATA");
    liga(u.DBEdit3, m_fonteAtendimento, "CID1");
    liga(u.DBEditMudancaCodigo, m_fonteAtendimento, "MUDANCACODIGO");
    liga(u.DBEditCidMudanca, m_fonteAtendimento, "CIDMUDANCA");
    ligaMemo(u.DBMemoSinais, m_fonteAtendimento, "AIH20");
    ligaMemo(u.DBMemoCondicoes, m_fonteAtendimento, "AIH21");
    ligaMemo(u.DBMemoResultados, m_fonteAtendimento, "AIH22");
    ligaMemo(u.DBMemoMudanca, m_fonteAtendimento, "MUDANCAPROCEDIMENTO");
    liga(u.DBEditProcedimento, m_fonteAIH, "PROCEDIMENTO");
    liga(u.DBEditSolicitado, m_fonteAIH, "SOLICITADO");
    liga(u.DBEditCid, m_fonteAIH, "CID");
    // CID2 is a column of the attendance, unlike the fields bound around it, so what is typed here
    // is stored when Confirmar1Click posts Atendimento, not when ConfirmarClick posts AIH.
    liga(u.DBEditCid2, m_fonteAtendimento, "CID2");
    liga(u.DBEditMudancaCodigoComp, m_fonteAIH, "MUDANCACODIGO");
    liga(u.DBEditCidMudancaComp, m_fonteAIH, "CIDMUDANCA");
    ligaMemo(u.DBMemoQueixa, m_fonteAIH, "QUEIXA");
    ligaMemo(u.DBMemoCondicoesComp, m_fonteAIH, "CONDICOES");
    ligaMemo(u.DBMemoDiagnostico, m_fonteAIH, "DIAGNOSTICO");
    ligaMemo(u.DBMemoMudancaComp, m_fonteAIH, "MUDANCAPROCEDIMENTO");
    u.DBGridLista->setDataSource(m_fonteLista);
    u.DBGridLista->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Indice"), 60},
                               {QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 90},
                               {QStringLiteral("A_HORA"), QStringLiteral("Hora"), 60},
                               {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 90},
                               {QStringLiteral("CODIGOPAC"), QStringLiteral("Paciente"), 90},
                               {QStringLiteral("DATASAIDA"), QStringLiteral("Alta"), 90},
                               {QStringLiteral("SOLDATA"), QStringLiteral("Data Solicitação"), 110}});
    LigaPintaLinhasGrade(*u.DBGridLista);

    // A double click on the request date writes today's.
    for (ui::DBEdit* e : {u.DBEditSolData, u.DBEditSolicitado}) e->installEventFilter(this);

    // The professionals of the complementary request.
    {
        db::Query q(SGBD() ? SGBD()->Fatura : nullptr, SGBD() ? SGBD()->TransFatura : nullptr);
        if (q.database()) {
            q.setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS WHERE A_NOME IS NOT NULL ORDER BY A_NOME"));
            q.open();
            // The doctor's code travels as the item's data: the activated handler stores it in
            // MEDICO, and estadoComplementar finds the item again by it.
            for (; !q.eof(); q.next()) u.ComboMedico->addItem(regra::tx(&q, "A_NOME").trimmed(), regra::inteiro(&q, "A_MEDICOS"));
        }
        // A combo selects its first item as soon as one is added, so the selection is cleared
        // here; otherwise the first doctor would seem chosen before a row is loaded.
        u.ComboMedico->setCurrentIndex(-1);
    }

    connect(m_fonteAtendimento, &db::DataSource::stateChanged, this, [this] { estadoPrincipal(); });
    connect(m_fonteAtendimento, &db::DataSource::recordChanged, this, [this] { estadoPrincipal(); });
    // Of the field changes, only the guide type and the risk alter what estadoPrincipal shows, so
    // typing in the other fields does not refresh the whole state.
    connect(m_fonteAtendimento, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        const QString n = f ? f->fieldName() : QString();
        if (n == QLatin1String("TIPOATEND1") || n == QLatin1String("GESTACAOALTORISCO")) estadoPrincipal();
    });
    connect(m_fonteAIH, &db::DataSource::stateChanged, this, [this] { estadoComplementar(); });
    connect(m_fonteAIH, &db::DataSource::recordChanged, this, [this] { estadoComplementar(); });
    connect(m_fonteAIH, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        const QString n = f ? f->fieldName() : QString();
        if (n == QLatin1String("NOVOTIPOATEND") || n == QLatin1String("GESTACAOALTORISCO") || n == QLatin1String("MEDICO")) estadoComplementar();
    });
    connect(u.PageControl1, &QTabWidget::currentChanged, this, [this](int p) { ui::runGuarded([this, p] { paginaMudou(p); }); });
    connect(u.DBGridLista, &QAbstractItemView::doubleClicked, this, ui::guarded([this] {
                if (!Lista->active() || Lista->isEmpty()) return;
                const int indice = regra::inteiro(Lista, "INDICE");
                // The page change would run paginaMudou(1), which opens the requests on the last
                // row. With the signal held back, abreComplementares below opens them once, on the
                // row that was double-clicked.
                const QSignalBlocker b(m_ui->PageControl1);
                m_ui->PageControl1->setCurrentIndex(1);
                abreComplementares(indice);
            }));

    // Typing the requested procedure (or a change of procedure) checks its CID list.
    for (ui::DBEdit* e : {u.DBEditSolicitado1, u.DBEditMudancaCodigo, u.DBEditCidMudanca})
        connect(e, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { procedimentoMudou(false); }); });
    connect(u.DBEditProcedimento, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { procedimentoMudou(true); }); });

    // Guide type and risk store the leading character of the item chosen.
    const auto ligaCombo = [this](QComboBox* c, db::DataSet* ds, const char* campo, bool inteiro) {
        // textActivated comes only from a choice made by the user. When aihPoeTexto sets the combo
        // to follow the row, this handler does not run and the row is not put into edit.
        connect(c, &QComboBox::textActivated, this, [this, ds, campo, inteiro](const QString& texto) {
            ui::runGuarded([this, ds, campo, inteiro, texto] {
                // An empty AIH set in Browse has no row to write to. An empty set that is
                // inserting is let through, since its first new row must take the choice.
                if (!ds->active() || (ds == AIH && ds->isEmpty() && ds->state() == db::State::Browse)) return;
                // Choosing 7-Cirurgico stores the text 7; choosing 1-Gestação de Alto Risco stores
                // the number 1, because the risk is passed with inteiro set.
                const QString primeiro = texto.trimmed().left(1);
                // An empty text converts to 0, which aihTextoRisco shows as 0-Nenhum, so without
                // this line a blank choice would store a risk value. A blank guide type is stored
                // as empty text.
                if (inteiro && primeiro.isEmpty()) return;
                editavel(ds);
                regra::poe(ds, campo, inteiro ? QVariant(primeiro.toInt()) : QVariant(primeiro));
            });
        });
    };
    ligaCombo(u.ComboTipoGuia, Atendimento, "TIPOATEND1", false);
    ligaCombo(u.ComboRisco, Atendimento, "GESTACAOALTORISCO", true);
    ligaCombo(u.ComboTipoGuiaComp, AIH, "NOVOTIPOATEND", false);
    ligaCombo(u.ComboRiscoComp, AIH, "GESTACAOALTORISCO", true);
    connect(u.ComboMedico, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (!AIH->active() || (AIH->isEmpty() && AIH->state() == db::State::Browse)) return;
            editavel(AIH);
            regra::poe(AIH, "MEDICO", m_ui->ComboMedico->itemData(i));
        });
    });

    // The buttons.
    connect(u.Confirmar1, &QPushButton::clicked, this, ui::guarded([this] { Confirmar1Click(); }));
    connect(u.NaoConfirmar1, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmar1Click(); }));
    connect(u.Incluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    connect(u.Alterar, &QPushButton::clicked, this, ui::guarded([this] { AlterarClick(); }));
    connect(u.Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(u.Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(u.NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmarClick(); }));
    connect(u.BotaoPrimeiro, &QToolButton::clicked, this, ui::guarded([this] { AIH->first(); }));
    connect(u.BotaoAnterior, &QToolButton::clicked, this, ui::guarded([this] { AIH->prior(); }));
    connect(u.BotaoProximo, &QToolButton::clicked, this, ui::guarded([this] { AIH->next(); }));
    connect(u.BotaoUltimo, &QToolButton::clicked, this, ui::guarded([this] { AIH->last(); }));
    connect(u.BotaoImprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimirAIHClick(); }));
    connect(u.BotaoImprimirComp, &QPushButton::clicked, this, ui::guarded([this] { ImprimirAIHComplementarClick(); }));

    // The lookups: main request, its secondary diagnosis, its change; then
    // the complementary request's.
    enum { Cid, CidPaciente, Cid10Proc };
    // The order of the enum's names is part of the contract: buscaCid tests its tipo by number,
    // with Cid as 0, CidPaciente as 1 and the procedure's list as the remaining case.
    ligaBusca("BotaoProcPrincipal", [this] { buscaProcedimento(Atendimento, "SOLICITADO1"); });
    ligaBusca("SpeedButton55", [this] { buscaCid(Atendimento, "A_CID", Cid, {}); });
    ligaBusca("BotaoCidPacPrincipal", [this] { buscaCid(Atendimento, "A_CID", CidPaciente, {}); });
    ligaBusca("BotaoCid10Principal", [this] { buscaCid(Atendimento, "A_CID", Cid10Proc, regra::tx(Atendimento, "SOLICITADO1")); });
    ligaBusca("BotaoCidProcPrincipal", [this] { cidProc(false); });
    ligaBusca("BotaoCidSecundario", [this] { buscaCid(Atendimento, "CID1", Cid, {}); });
    ligaBusca("BotaoCidPacSecundario", [this] { buscaCid(Atendimento, "CID1", CidPaciente, {}); });
    ligaBusca("BotaoCid10Secundario", [this] { buscaCid(Atendimento, "CID1", Cid10Proc, regra::tx(Atendimento, "SOLICITADO1")); });
    ligaBusca("BotaoProcMudanca", [this] { buscaProcedimento(Atendimento, "MUDANCACODIGO"); });
    ligaBusca("BotaoCidMudanca", [this] { buscaCid(Atendimento, "CIDMUDANCA", Cid, {}); });
    ligaBusca("BotaoCidPacMudanca", [this] { buscaCid(Atendimento, "CIDMUDANCA", CidPaciente, {}); });
    ligaBusca("BotaoCid10Mudanca", [this] { buscaCid(Atendimento, "CIDMUDANCA", Cid10Proc, regra::tx(Atendimento, "SOLICITADO1")); });
    ligaBusca("BotaoProcComp", [this] { buscaProcedimento(AIH, "PROCEDIMENTO"); });
    ligaBusca("BotaoCidComp", [this] { buscaCid(AIH, "CID", Cid, {}); });
    ligaBusca("BotaoCidPacComp", [this] { buscaCid(AIH, "CID", CidPaciente, {}); });
    // This lookup takes the procedure from the edit, so a code typed but not yet in the row
    // already counts. The text may carry the mask's dots and dash; buscaCid removes them.
    ligaBusca("BotaoCid10Comp", [this] { buscaCid(AIH, "CID", Cid10Proc, m_ui->DBEditProcedimento->text()); });
    ligaBusca("BotaoCidProcComp", [this] { cidProc(true); });
    ligaBusca("BotaoCid2", [this] { buscaCid(Atendimento, "CID2", Cid, {}); });
    ligaBusca("BotaoCidPac2", [this] { buscaCid(Atendimento, "CID2", CidPaciente, {}); });
    ligaBusca("BotaoCid10Cid2", [this] { buscaCid(Atendimento, "CID2", Cid10Proc, regra::tx(AIH, "PROCEDIMENTO")); });
    ligaBusca("BotaoProcMudancaComp", [this] { buscaProcedimento(AIH, "MUDANCACODIGO"); });
    ligaBusca("BotaoCidMudancaComp", [this] { buscaCid(AIH, "CIDMUDANCA", Cid, {}); });
    ligaBusca("BotaoCidPacMudancaComp", [this] { buscaCid(AIH, "CIDMUDANCA", CidPaciente, {}); });
    ligaBusca("BotaoCid10MudancaComp", [this] { buscaCid(AIH, "CIDMUDANCA", Cid10Proc, regra::tx(AIH, "PROCEDIMENTO")); });

    connect(u.BotaoMudanca, &QPushButton::clicked, this, ui::guarded([this] { MudancaProcedimentoClick(false); }));
    connect(u.BotaoMudancaComp, &QPushButton::clicked, this, ui::guarded([this] { MudancaProcedimentoClick(true); }));
}

// Connects a lookup button found by its object name. A name the form does not have is passed over
// silently, so renaming a button there takes away its action with no compile error.
void TAihpROC::ligaBusca(const char* botao, std::function<void()> acao)
{
    auto* b = findChild<QToolButton*>(QLatin1String(botao));
    if (!b) return;
    connect(b, &QToolButton::clicked, this, ui::guarded(std::move(acao)));
}

// Puts a row that is being browsed into edit, after asking for the right to change, and returns
// the same dataset. A row already in edit or insert passes straight through, so filling a new
// request does not need the ALTERAR right. Callers first make sure that there is a row.
db::DataSet* TAihpROC::editavel(db::DataSet* ds)
{
    if (ds->state() == db::State::Browse) {
        ExigeDireito(this, "ALTERAR");
        ds->edit();
    }
    return ds;
}

// Gives the doctor code of the logged user as text, or empty when nobody is logged in or the code
// is blank or 0. Callers may therefore convert any non-empty result.
QString TAihpROC::medicoLogado() const
{
    db::Query* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr;
    if (!v || !v->active() || v->isEmpty()) return {};
    const QString m = regra::tx(v, "MEDICO").trimmed();
    return m == QLatin1String("0") ? QString() : m;
}

void TAihpROC::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A show event may come again while the window is still in use, for instance on restoring it
    // from minimised. Calling abre then would cancel the edit in progress, so the load happens
    // once per opening.
    if (m_mostrando) return;
    m_mostrando = true;
    ui::runGuarded([this] {
        // A code that is empty or not a number becomes 0, and the attendance now current in the
        // shared dataset is used instead. If that has no row either, abre gets 0.
        int cps = codigocps.trimmed().toInt();
        db::DataSet* c = DadosAtendimento() ? DadosAtendimento()->CPS1 : nullptr;
        if (cps <= 0 && c && c->active() && !c->isEmpty()) cps = regra::inteiro(c, "CODIGOCPS");
        abre(cps);
    });
}

void TAihpROC::closeEvent(QCloseEvent* e)
{
    // Clears the mark set by showEvent, so that the next showing of the same window loads its
    // attendance again.
    m_mostrando = false;
    // The shared attendance shows what was written here.
    ui::runGuarded([this] {
        db::DataSet* c = DadosAtendimento() ? DadosAtendimento()->CPS1 : nullptr;
        // The shared row is read again only if it is still this attendance and nobody is editing
        // it; rereading during an edit would put that edit at risk, and another attendance has
        // nothing new to show.
        if (c && c->active() && !c->isEmpty() && c->state() == db::State::Browse && regra::inteiro(c, "CODIGOCPS") == m_cps && m_cps > 0)
            db::reopenOnSameRow(*c);
    });
    QDialog::closeEvent(e);
}

void TAihpROC::keyPressEvent(QKeyEvent* e)
{
    // Esc closes through closeEvent, as the window's close button does.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Loads one attendance, or an empty set when the code matches none. Edits left open from an
// earlier showing are cancelled before their datasets close. Only the main request is opened here;
// AIH and Lista stay closed until their page is entered or, for AIH, until a request is added.
void TAihpROC::abre(int cps)
{
    m_cps = cps;
    if (AIH->active() && AIH->state() != db::State::Browse) AIH->cancel();
    AIH->close();
    Lista->close();
    if (Atendimento->active() && Atendimento->state() != db::State::Browse) Atendimento->cancel();
    Atendimento->close();
    Atendimento->setParam(QStringLiteral("CODIGOCPS"), cps);
    Atendimento->open();
    {
        const QSignalBlocker b(m_ui->PageControl1);
        m_ui->PageControl1->setCurrentIndex(0);
    }
    // The diagnosis edits the caller locked (CIDPROCAIH).
    if (cidSomenteLeitura) {
        m_ui->SpeedButton55->hide();
        m_ui->DBCD1->setReadOnly(true);
        if (veiodeonde == QLatin1String("C") || veiodeonde == QLatin1String("A")) m_ui->DBEditCid->setReadOnly(true);
    }
    // Typing changes the rows only for a user who may change them; the
    // record's texts come in on his first opening only then too.
    const bool altera = DireitoNaJanela(this, "ALTERAR");
    m_fonteAtendimento->autoEdit = altera;
    m_fonteAIH->autoEdit = altera;
    if (altera) ativa();
    estadoPrincipal();
    estadoComplementar();
}

// Fills empty texts of the main request from the place the window was called from, named by
// veiodeonde; origins other than M and A change nothing. The values are only put in the row, which
// stays in edit until Confirmar1Click posts it or the edit is cancelled.
void TAihpROC::ativa()
{
    if (Atendimento->isEmpty()) return;
    if (veiodeonde == QLatin1String("M")) {
        // The record's texts start the request when it has none.
        if (regra::tx(Atendimento, "AIH20").isEmpty()) {
            editavel(Atendimento);
            regra::poe(Atendimento, "AIH20", aihTextoPlano(regra::tx(Atendimento, "ATENDIMENTO")));
        }
        if (regra::tx(Atendimento, "AIH21").isEmpty()) {
            editavel(Atendimento);
            regra::poe(Atendimento, "AIH21", aihTextoPlano(regra::tx(Atendimento, "EXAME")));
        }
    } else if (veiodeonde == QLatin1String("A")) {
        // This origin enters edit even when nothing gets filled in, so the confirm and cancel
        // buttons are enabled from the start.
        editavel(Atendimento);
        // The note is found by object name among the children of admissao. If the caller gave no
        // window, or the dataset is closed or empty, temNota is false and no text is copied.
        db::DataSet* nota = admissao ? admissao->findChild<db::DataSet*>(QStringLiteral("ADMISSAOMEDICA")) : nullptr;
        const bool temNota = nota && nota->active() && !nota->isEmpty();
        // A request that already has its main text is left alone, diagnosis included. On a blank
        // one the parameter can clear A_CID even when there is no admission note to copy from.
        if (regra::tx(Atendimento, "AIH20").trimmed().isEmpty()) {
            if (temNota) regra::poe(Atendimento, "AIH20", aihTextoPlano(regra::tx(nota, "HISTORICO")));
            if (LeParametro(QStringLiteral("LimpaCIDAdmissaoAIH")).trimmed() == QLatin1String("S")) regra::poe(Atendimento, "A_CID", QVariant());
        }
        // The treatment plan is put in only when it has text left after the RTF is removed, so an
        // empty plan does not write over AIH22.
        if (regra::tx(Atendimento, "AIH22").isEmpty() && temNota) {
            const QString terapia = aihTextoPlano(regra::tx(nota, "PLANOTERAP"));
            if (!terapia.isEmpty()) regra::poe(Atendimento, "AIH22", terapia);
        }
    }
}

bool TAihpROC::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        ui::runGuarded([this, o] {
            db::DataSet* ds = o == m_ui->DBEditSolData ? Atendimento : o == m_ui->DBEditSolicitado ? AIH : nullptr;
            if (!ds || !ds->active()) return;
            // The double click fills the date only in a row already being edited; it does not
            // start an edit by itself.
            if (ds->state() != db::State::Edit && ds->state() != db::State::Insert) return;
            regra::poe(ds, ds == Atendimento ? "SOLDATA" : "SOLICITADO", QDate::currentDate());
        });
        // The double click ends here, so the edit does not go on to select the word under the
        // mouse. Only the two request dates have this filter installed.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Page 1 reopens the complementary requests on the last one. Page 2 reads the list afresh on each
// visit, so requests added or deleted meanwhile show correctly. Page 0 needs no load, as abre
// keeps it open.
void TAihpROC::paginaMudou(int pagina)
{
    if (pagina == 1) {
        abreComplementares(-1);
    } else if (pagina == 2) {
        Lista->close();
        Lista->setParam(QStringLiteral("CODIGOCPS"), m_cps);
        Lista->open();
    }
}

void TAihpROC::abreComplementares(int indice)
{
    // Changing tabs must not lose a request being typed, so while AIH is in edit or insert its
    // rows and position stay as they are, even when a certain index was asked for.
    if (AIH->active() && AIH->state() != db::State::Browse) return;
    AIH->close();
    AIH->setParam(QStringLiteral("CODIGOCPS"), m_cps);
    AIH->open();
    if (indice >= 0)
        AIH->locate(QStringLiteral("INDICE"), {indice});
    else
        AIH->last();
    // With a negative indice the last row is chosen, which is the one with the highest INDICE,
    // since the query sorts upwards by it.
    estadoComplementar();
}

// Shared by the main and the complementary request: shows the row's guide type and decides whether
// the risk is visible. The risk appears for guide type 8 or when the attendance's CODIGOPLA is 2.
// So type 7 with CODIGOPLA 1 hides it, while type 7 with CODIGOPLA 2 shows it.
void TAihpROC::mostraTipoERisco(db::DataSet* ds, const char* campoTipo, QComboBox* tipo, QLabel* rotuloRisco, QComboBox* risco)
{
    const bool temLinha = ds->active() && !ds->isEmpty();
    const QString t = temLinha ? regra::tx(ds, campoTipo).trimmed() : QString();
    aihPoeTexto(tipo, aihTextoTipo(t));
    // CODIGOPLA is read from the attendance also when ds is AIH, so this condition holds for the
    // main request and its complementary ones alike.
    const bool urgencia = Atendimento->active() && !Atendimento->isEmpty() && regra::inteiro(Atendimento, "CODIGOPLA") == 2;
    const bool mostra = t == QLatin1String("8") || urgencia;
    rotuloRisco->setVisible(mostra);
    risco->setVisible(mostra);
    if (mostra && temLinha) aihPoeTexto(risco, aihTextoRisco(regra::tx(ds, "GESTACAOALTORISCO")));
}

void TAihpROC::estadoPrincipal()
{
    const db::State st = Atendimento->active() ? Atendimento->state() : db::State::Inactive;
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    m_ui->Confirmar1->setEnabled(editando);
    m_ui->NaoConfirmar1->setEnabled(editando);
    // Printing waits until the row is out of edit, so changes that are neither confirmed nor
    // cancelled cannot be printed.
    m_ui->BotaoImprimir->setEnabled(st == db::State::Browse && !Atendimento->isEmpty());
    mostraTipoERisco(Atendimento, "TIPOATEND1", m_ui->ComboTipoGuia, m_ui->LabelRisco, m_ui->ComboRisco);
}

void TAihpROC::estadoComplementar()
{
    const db::State st = AIH->active() ? AIH->state() : db::State::Inactive;
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    const bool navegando = st == db::State::Browse;
    const bool temLinha = AIH->active() && !AIH->isEmpty();
    m_ui->Estado->setText(ui::RecordWindow::statusText(st));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{m_ui->BotaoPrimeiro, m_ui->BotaoAnterior, m_ui->BotaoProximo, m_ui->BotaoUltimo})
        b->setEnabled(navegando);
    // Adding needs an attendance but no existing row, so it stays possible on an empty set;
    // changing and deleting also need a row. Each button asks for its own right, which its click
    // handler demands again.
    m_ui->Incluir->setEnabled(navegando && m_cps > 0 && DireitoNaJanela(this, "INCLUIR"));
    m_ui->Alterar->setEnabled(navegando && temLinha && DireitoNaJanela(this, "ALTERAR"));
    m_ui->Excluir->setEnabled(navegando && temLinha && DireitoNaJanela(this, "EXCLUIR"));
    m_ui->Confirmar->setEnabled(editando);
    m_ui->NaoConfirmar->setEnabled(editando);
    m_ui->BotaoImprimirComp->setEnabled(navegando && temLinha);
    mostraTipoERisco(AIH, "NOVOTIPOATEND", m_ui->ComboTipoGuiaComp, m_ui->LabelRiscoComp, m_ui->ComboRiscoComp);
    const QSignalBlocker b(m_ui->ComboMedico);
    // A doctor code missing from the combo gives -1 from findData, so the combo shows nothing
    // rather than the previous row's doctor.
    m_ui->ComboMedico->setCurrentIndex(temLinha ? m_ui->ComboMedico->findData(regra::inteiro(AIH, "MEDICO")) : -1);
}

// Runs on each change of the procedure's text, typed or loaded with a row. An empty code clears
// the diagnosis; otherwise, with CIDPROCAIH on, it decides whether the general CID search button
// is offered.
void TAihpROC::procedimentoMudou(bool complementar)
{
    db::DataSet* ds = complementar ? AIH : Atendimento;
    if (!ds->active() || ds->isEmpty()) return;
    ui::DBEdit* edit = complementar ? m_ui->DBEditProcedimento : m_ui->DBEditSolicitado1;
    ui::DBEdit* cid = complementar ? m_ui->DBEditCid : m_ui->DBCD1;
    QToolButton* busca = complementar ? m_ui->BotaoCidComp : m_ui->SpeedButton55;
    // What the edit shows, without the mask's dots and dash: while the code
    // is being typed the row does not hold it yet, and an empty row value
    // must not be taken for a cleared procedure (the diagnosis went with the
    // first digit typed).
    QString texto = (complementar ? edit : m_ui->DBEditSolicitado1)->text();
    texto.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
    // Clearing the procedure clears its diagnosis.
    if (texto.isEmpty()) {
        // The text also becomes empty when the window moves to a row without a procedure. Such a
        // row is in Browse and must keep its diagnosis, so only a row being edited is cleared.
        if (!regra::tx(ds, complementar ? "CID" : "A_CID").isEmpty() && ds->state() != db::State::Browse) {
            regra::poe(ds, complementar ? "CID" : "A_CID", QVariant());
            cid->reset();
        }
        return;
    }
    if (!aihParametro("CIDPROCAIH")) return;
    // A procedure with a CID list takes its diagnosis from it.
    db::Query q(ds->database(), ds->transaction());
    q.setSql(QStringList{complementar ? QStringLiteral("select FIRST 1 DISTINCT cidproc.cid10,cidproc.codigoamb, cid.descr from cidproc")
                                      : QStringLiteral("select FIRST 200 DISTINCT cidproc.cid10,cidproc.codigoamb, cid.descr from cidproc"),
                         QStringLiteral("inner join cid on (cid.cid10 = cidproc.cid10)"), QStringLiteral("where upper(cid.descr)>=upper('A')"),
                         QStringLiteral("and cidproc.codigoamb = :CODIGOAMB"), QStringLiteral("order by cid.descr"), QStringLiteral("ASC")});
    // CIDPROC keeps the code without its two-digit group, so 0301010072 is looked up as 01010072.
    // A code still being typed gives a shorter part: 03010 searches for 010.
    q.setParam(QStringLiteral("CODIGOAMB"), texto.mid(2, 8));
    q.cutLongTextParams = true;
    q.open();
    // When the procedure has its own CID list the general search button is hidden, leaving the
    // lookup by procedure; with no list the button comes back.
    busca->setVisible(q.isEmpty());
}

void TAihpROC::Confirmar1Click()
{
    if (!Atendimento->active() || Atendimento->isEmpty()) return;
    // The control that has the focus may hold text not yet in its field, so all edits and memos
    // hand theirs over before the checks and the post.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->commit();
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>()) e->commit();
    // An edit with nothing typed may still show the mask's dots and dash, so they are removed
    // before the test. The request is refused only when both the edit and the row lack a
    // procedure.
    if (aihParametro("Procaihobrigatorio") && m_ui->DBEditSolicitado1->text().remove(QLatin1Char('.')).remove(QLatin1Char('-')).trimmed().isEmpty() &&
        regra::tx(Atendimento, "SOLICITADO1").trimmed().isEmpty()) {
        ui::information(QStringLiteral("Por favor, preencher o procedimento solicitado"));
        return;
    }
    ExigeDireitoDeGravar(this, *Atendimento);
    // The guide type is taken from the combo again at saving: 8-Obstetrico stores 8, and a combo
    // with nothing selected stores null.
    const QString tipo = m_ui->ComboTipoGuia->currentText().trimmed().left(1);
    if (Atendimento->state() != db::State::Browse) {
        regra::poe(Atendimento, "TIPOATEND1", tipo.isEmpty() ? QVariant() : QVariant(tipo));
        // The post also commits, through the dataset's afterPost.
        Atendimento->post();
    }
}

void TAihpROC::NaoConfirmar1Click()
{
    if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar as mudanças no registro?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    // Cancelling the main request asks the user first; the complementary request's cancel button
    // does so at once.
    if (Atendimento->active() && Atendimento->state() != db::State::Browse) Atendimento->cancel();
}

void TAihpROC::IncluirClick()
{
    ExigeDireito(this, "INCLUIR");
    if (m_cps <= 0) return;
    // Append needs an open dataset, and AIH may still be closed if its page has not been entered
    // since abre.
    if (!AIH->active()) abreComplementares(-1);
    AIH->append();
    // A new request starts from the main one's texts.
    if (Atendimento->active() && !Atendimento->isEmpty()) {
        // The texts are copied once, as they stand in the attendance row now, changes not yet
        // confirmed included. After that the two requests are separate, and editing one leaves the
        // other as it is.
        regra::poe(AIH, "QUEIXA", regra::tx(Atendimento, "AIH20"));
        regra::poe(AIH, "CONDICOES", regra::tx(Atendimento, "AIH21"));
        regra::poe(AIH, "DIAGNOSTICO", regra::tx(Atendimento, "AIH22"));
    }
    m_ui->DBEditProcedimento->setFocus();
}

void TAihpROC::AlterarClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!AIH->active() || AIH->isEmpty()) return;
    // Entering edit fires afterEdit, which stamps the row with the user and the time of the
    // change.
    AIH->edit();
}

void TAihpROC::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!AIH->active() || AIH->isEmpty()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Excluir AIH Complementar?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    // The delete is committed by afterDelete, which also reads the rows again, so it cannot be
    // undone after the question above.
    AIH->remove();
}

void TAihpROC::ConfirmarClick()
{
    if (!AIH->active() || AIH->state() == db::State::Browse) return;
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->commit();
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>()) e->commit();
    // The commits above have already moved the typed text into the row, so testing the field alone
    // is enough. Returning here leaves the row in edit for the user to complete.
    if (aihParametro("Procaihobrigatorio") && regra::tx(AIH, "PROCEDIMENTO").trimmed().isEmpty()) {
        ui::information(QStringLiteral("Por favor, preencher o procedimento solicitado"));
        return;
    }
    ExigeDireitoDeGravar(this, *AIH);
    AIH->post();
}

void TAihpROC::NaoConfirmarClick()
{
    // A request still being inserted has not been stored yet, so cancelling discards it
    // altogether; an existing one goes back to its stored values.
    if (AIH->active() && AIH->state() != db::State::Browse) AIH->cancel();
}

// Asks for a procedure and puts it in the given field. When escolheProcedimento is set it supplies
// the code and the lookup window does not open.
void TAihpROC::buscaProcedimento(db::DataSet* ds, const char* campo)
{
    if (!ds->active() || (ds->isEmpty() && ds->state() == db::State::Browse)) return;
    QString codigo;
    if (escolheProcedimento)
        codigo = escolheProcedimento();
    else if (TConsultaProc* p = ConsultaProc()) {
        p->TeclaInicial.clear();
        // The stored code is the group followed by the code within it: 03 and 01010072 give
        // 0301010072. procedimentoMudou and buscaCid rely on this layout when they skip the first
        // two characters.
        if (p->ShowModalParts() == TConsultaProc::Escolheu && !p->CodigoAMB().trimmed().isEmpty())
            codigo = p->Query1GRUPOSUS().trimmed() + p->CodigoAMB().trimmed();
    }
    if (codigo.isEmpty()) return;
    // Edit starts only after a code was chosen, so closing the lookup without a choice leaves the
    // row in Browse.
    editavel(ds);
    regra::poe(ds, campo, codigo);
}

// Asks for a CID and stores it in campo of ds. Tipo 0 searches the whole table, 1 the patient's
// own CIDs, and other values the list of the given procedure, which only that case uses. Each has
// a function member that replaces its window when set.
void TAihpROC::buscaCid(db::DataSet* ds, const char* campo, int tipo, const QString& procedimento)
{
    if (!ds->active() || (ds->isEmpty() && ds->state() == db::State::Browse)) return;
    QString cid;
    if (tipo == 0) {
        if (escolheCid)
            cid = escolheCid();
        else if (TConsultaCID* c = ConsultaCID()) {
            c->usuario = DadosUsuarios()->Vendedor ? regra::tx(DadosUsuarios()->Vendedor, "CODIGO") : QString();
            if (c->ShowCid10() == TConsultaCID::Escolheu) cid = c->CID10().trimmed();
        }
    } else if (tipo == 1) {
        if (escolheCidPaciente)
            cid = escolheCidPaciente();
        else {
            auto* lista = ui::dialogoProprio<TListaCIDPac>(this);
            if (lista->exec() == QDialog::Accepted) cid = lista->cid().trimmed();
        }
    } else {
        const QString amb = procedimento.trimmed().remove(QLatin1Char('.')).remove(QLatin1Char('-')).mid(2, 8);
        if (escolheCidProcedimento)
            cid = escolheCidProcedimento(amb);
        else if (TConsulta* c = Consulta()) {
            c->CodigoAMB = amb;
            if (c->ShowCid10Proc() == TConsulta::Escolheu) cid = c->texto(QStringLiteral("CID10Proc")).trimmed();
        }
    }
    if (cid.isEmpty()) return;
    editavel(ds);
    regra::poe(ds, campo, cid);
    // The patient's own earlier CID brings the TISS disease data of that attendance.
    const QString c = QLatin1String(campo);
    // Must come after the CID is put in the row, since importaDadosANS reads it back from there. A
    // CID chosen for CID2, for a change of procedure or for a complementary request brings no
    // disease data.
    if (tipo == 1 && ds == Atendimento && (c == QLatin1String("A_CID") || c == QLatin1String("CID1"))) importaDadosANS(campo);
}

// Copies the disease data from another attendance of the same patient that has the same CID in the
// same column. Among those with a TIPODOENCA it takes the one with the latest A_DATAFAT, leaving
// out the current attendance. When there is none, nothing changes.
void TAihpROC::importaDadosANS(const char* campoCid)
{
    bool falta = false;
    for (const char* v : aihDadosANS)
        if (regra::nulo(Atendimento, v)) falta = true;
    if (falta && ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja importar as informações da ANS do atendimento anterior"),
                                 ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    db::Query q(Atendimento->database(), Atendimento->transaction());
    q.setSql(QStringList{QStringLiteral("select first 1 tipodoenca, tempodoencaund, indicaacidente, tempodoenca from cps1"),
                         QStringLiteral("where codigopac = :CODIGOPAC and %1 = :CID and codigocps <> :CODIGOCPS").arg(QLatin1String(campoCid)),
                         QStringLiteral("and tipodoenca is not null order by a_datafat desc")});
    q.setParam(QStringLiteral("CODIGOPAC"), regra::inteiro(Atendimento, "CODIGOPAC"));
    q.setParam(QStringLiteral("CID"), regra::tx(Atendimento, campoCid));
    q.setParam(QStringLiteral("CODIGOCPS"), m_cps);
    q.open();
    if (q.isEmpty()) return;
    editavel(Atendimento);
    // A value that is null in the other attendance is skipped, so it does not wipe out what the
    // current row already holds.
    for (const char* v : aihDadosANS)
        if (!regra::nulo(&q, v)) regra::poe(Atendimento, v, q.fieldByName(QLatin1String(v))->value());
}

// The reverse of the lookup by procedure: starts from the diagnosis on screen and lets the user
// pick a procedure that goes with it, which is then stored in the matching request.
void TAihpROC::cidProc(bool complementar)
{
    db::DataSet* ds = complementar ? AIH : Atendimento;
    if (!ds->active() || (ds->isEmpty() && ds->state() == db::State::Browse)) return;
    // The diagnosis comes from the edit, not the row, so one just typed can be used before it has
    // been committed to the field.
    const QString cid = (complementar ? m_ui->DBEditCid : m_ui->DBCD1)->text().trimmed();
    if (cid.isEmpty()) {
        ui::information(QStringLiteral("Informe o cid para continuar"));
        return;
    }
    QString codigo;
    if (escolheProcedimentoDoCid)
        codigo = escolheProcedimentoDoCid(cid);
    else {
        auto* d = ui::dialogoProprio<TCIDPROC>(this);
        d->novocidproc = cid;
        // This is the other dialog's own field and takes C for a complementary request and P for
        // the main one; it is not this window's veiodeonde. The dialog's inputs must be set before
        // exec.
        d->veiodeonde = complementar ? QStringLiteral("C") : QStringLiteral("P");
        d->convenio = regra::inteiro(Atendimento, "CONVENIO");
        if (d->exec() == QDialog::Accepted) codigo = d->procedimento();
    }
    if (codigo.trimmed().isEmpty()) return;
    editavel(ds);
    regra::poe(ds, complementar ? "PROCEDIMENTO" : "SOLICITADO1", codigo.trimmed());
}

void TAihpROC::imprime(const report::Document& doc, bool impressora)
{
    // When mostraImpressao is set it receives the document and nothing is printed or previewed
    // here. Otherwise impressora chooses between receita::mostra and the preview window.
    if (mostraImpressao)
        mostraImpressao(doc, impressora);
    else if (impressora)
        receita::mostra(doc, true);
    else
        report::preview(doc, this);
}
