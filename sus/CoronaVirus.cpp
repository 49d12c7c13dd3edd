/*
 * Keeps the COVID notifications: lists and edits them, shows the patient behind each one, prints
 * the sheet and charts the final classifications. criaNotificacoes builds the data set with its
 * commands, defaults and checks, and montaConjuntos adds the handlers that need the window. Moves
 * and edits come back through the signals of m_fonte, which refresh buttons and patient labels. A
 * post or delete ends in reabre, which commits and reads the list again. m_cboDaLinha and
 * m_atendimentoMostrado remember what the current row shows, and the escolhe... and
 * mostraImpressao members, when set, take the place of the dialogs.
 */
#include "sus/CoronaVirus.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/RegistroInternacao.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "sus/FichaCovid.h"
#include "ui_CoronaVirus.h"

namespace {

// The columns the window writes (the patient's name comes from the join).
const char* const kCovidColunas[] = {
    "ID",          "CODIGOCPS",     "PROFSAUDE",   "PROFSEGURANCA", "CBO",           "PAISORIGEM",   "PASSAPORTE",   "ASSITOMATICO",
    "DORCABECA",   "FEBRE",         "DORGARGANTA", "DISTURBIOGUSTA", "DISTURBIOOLFA", "DISPNEIA",    "TOSSE",        "CORIZA",
    "OUTROS",      "OUTROSSINTOMAS", "CONDICAO1",  "CONDICAO2",     "CONDICAO3",     "CONDICAO4",    "CONDICAO5",    "CONDICAO6",
    "CONDICAO7",   "CONDICAO8",     "CONDICAO9",   "NOTIFICACAO",   "INICIOSINTOMA", "ESTADOTESTE",  "DATACOLETA",   "TIPOTESTE",
    "RESULTADO",   "CLASSIFICACAO", "EVOLUCAO",    "ENCERRAMENTO",  "OBSERVACAO",    "USER1",        "DATAUSER1",    "VERSAO1",
    "IP1",         "USER2",         "DATAUSER2",   "IP2",           "VERSAO2"};

// The boxes a new notification starts unticked.
const char* const kCovidMarcas[] = {"ASSITOMATICO", "FEBRE", "DORGARGANTA", "DISPNEIA", "TOSSE", "CORIZA", "DORCABECA",
                                    "DISTURBIOGUSTA", "DISTURBIOOLFA", "OUTROS", "CONDICAO1", "CONDICAO2", "CONDICAO3", "CONDICAO4",
                                    "CONDICAO5", "CONDICAO6", "CONDICAO7", "CONDICAO8", "CONDICAO9"};

// criaNotificacoes gives these columns one date format and edit mask. The constructor also
// installs the double-click filter on their four boxes, so a further date column belongs in both
// places.
const char* const kCovidDatas[] = {"NOTIFICACAO", "INICIOSINTOMA", "DATACOLETA", "ENCERRAMENTO"};

// The caption of a final classification; any other value, an empty one
// included, reads "em branco".
const char* const kCovidResumo =
    "SELECT CLASSIFICACAO, TIPO_DE_LANCAMENTO, COUNT(*) AS QUANTIDADE FROM ("
    "SELECT CLASSIFICACAO, CASE CLASSIFICACAO WHEN '1' THEN 'Descartado' WHEN '2' THEN 'Confirmado clínico-epidemiológico' "
    "WHEN '3' THEN 'Confirmado laboratórial' WHEN '4' THEN 'Sindrome grípal não especificada' "
    "WHEN '5' THEN 'Confirmado clínico imagem' WHEN '6' THEN 'Confirmado por critério clínico' ELSE 'em branco' END "
    "AS TIPO_DE_LANCAMENTO FROM COVID) GROUP BY CLASSIFICACAO, TIPO_DE_LANCAMENTO ORDER BY TIPO_DE_LANCAMENTO DESC";

}  // namespace

TCoronaVirus::TCoronaVirus(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCoronaVirus>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("CoronaVirus"));
    setProperty("programa", QStringLiteral("Ficha de Notificação Corona Vírus"));
    // Has to come first: it creates covid, which the data source on the following lines is built
    // on and which the rest of the constructor uses.
    montaConjuntos();

    m_fonte = new db::DataSource(covid, this);
    registro::ligaControles(this, m_fonte);
    m_ui->w_Observacao->setPlainField(true);
    m_ui->DBGrid1->setDataSource(m_fonte);
    m_ui->DBGrid1->setColumns({{QStringLiteral("ID"), QStringLiteral("Ficha"), 60},
                               {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 80},
                               {QStringLiteral("PROFSAUDE"), QStringLiteral("Prof. Saúde"), 70},
                               {QStringLiteral("A_NOME"), QStringLiteral("Nome Paciente"), 260},
                               {QStringLiteral("DATACOLETA"), QStringLiteral("Data coleta"), 90},
                               {QStringLiteral("TIPOTESTE"), QStringLiteral("Tipo de teste"), 80},
                               {QStringLiteral("RESULTADO"), QStringLiteral("Resultado"), 70},
                               {QStringLiteral("CLASSIFICACAO"), QStringLiteral("Classif."), 60},
                               {QStringLiteral("ENCERRAMENTO"), QStringLiteral("Encerramento"), 90}});
    m_ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are not edited in place, which leaves the double click free to open the record's page.
    m_ui->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LigaPintaLinhasGrade(*m_ui->DBGrid1);

    estado = new ui::RecordWindow(this, m_fonte);
    estado->setButtons(m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar, m_ui->NaoConfirmar);
    estado->setStatusLabel(m_ui->Estado);
    estado->setAuditButton(m_ui->BotaoAuditoria, [this] { AuditoriaClick(); });
    LigaDireitos(*estado);
    aplicaDireitos();

    // Connects a button to a member function wrapped in ui::guarded, so the plain click handlers
    // below need no error handling of their own.
    const auto clique = [this](QAbstractButton* b, void (TCoronaVirus::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    clique(m_ui->Button1, &TCoronaVirus::Button1Click);
    clique(m_ui->Button2, &TCoronaVirus::Button2Click);
    clique(m_ui->Button3, &TCoronaVirus::Button3Click);
    clique(m_ui->Button4, &TCoronaVirus::Button4Click);
    clique(m_ui->Imprimir, &TCoronaVirus::ImprimirClick);
    clique(m_ui->SB2, &TCoronaVirus::SB2Click);
    clique(m_ui->SpeedButton8, &TCoronaVirus::SpeedButton8Click);
    clique(m_ui->SpeedButton2, &TCoronaVirus::SpeedButton2Click);
    // The record pattern includes and changes; the window shows the record's page.
    const auto mostraFicha = [this](bool incluindo) {
        // These connections are made after setButtons, and Qt runs slots in the order they were
        // connected, so what that call connected to the same buttons runs first. If the data set
        // is not editing by then, for instance because the change was refused, the page stays
        // where it is.
        if (!registro::editando(covid)) return;
        m_ui->PageControl1->setCurrentWidget(m_ui->TabFicha);
        if (incluindo) {
            m_ui->PageControl2->setCurrentWidget(m_ui->TabIdentificacao);
            m_ui->w_CodigoCPS->setFocus();
        }
    };
    connect(m_ui->Incluir, &QAbstractButton::clicked, this, [mostraFicha] { mostraFicha(true); });
    connect(m_ui->Alterar, &QAbstractButton::clicked, this, [mostraFicha] { mostraFicha(false); });
    connect(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid1DblClick(); }));
    // Routes the mouse events of the date boxes through eventFilter, which writes today's date on
    // a double click.
    for (ui::DBEdit* e : {m_ui->w_Notificacao, m_ui->w_InicioSintoma, m_ui->w_DataColeta, m_ui->w_Encerramento}) e->installEventFilter(this);

    m_grafico = new QChartView(m_ui->PainelGrafico);
    m_grafico->chart()->setTitle(QStringLiteral("Grafico de acordo com diagnóstico"));
    auto* lay = new QVBoxLayout(m_ui->PainelGrafico);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_grafico);
    // The summary is counted when the chart's page comes up, so moving through records costs no
    // extra query and each visit shows current figures.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] {
                if (m_ui->PageControl1->currentWidget() == m_ui->TabGrafico) AtualizaGrafico();
            }));

    registro::figurasBotoes(m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4, m_ui->Incluir, m_ui->Alterar, m_ui->Excluir,
                            m_ui->Confirmar, m_ui->NaoConfirmar, m_ui->Imprimir, QStringLiteral("FichaAtendimento.bmp"));
    // Connected before the data set is opened, so that signals raised by the opening already reach
    // the window.
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    // Both a move to another row and a change in a field refresh the patient; mostraPaciente
    // itself avoids repeating the patient query.
    connect(m_fonte, &db::DataSource::recordChanged, this, [this] { mostraPaciente(); });
    connect(m_fonte, &db::DataSource::fieldChanged, this, [this] { mostraPaciente(); });
    ui::runGuarded([this] { covid->open(); });
    m_ui->PageControl1->setCurrentWidget(m_ui->TabFicha);
    m_ui->PageControl2->setCurrentWidget(m_ui->TabIdentificacao);
    // Called once directly, so the first state of buttons and labels does not depend on a signal
    // having arrived.
    estadoMudou();
    mostraPaciente();
}

TCoronaVirus::~TCoronaVirus()
{
    // m_ui is destroyed before QWidget deletes its children, m_fonte and covid among them. A
    // signal sent during that teardown would reach handlers that use m_ui, so the connections to
    // this window are cut first.
    if (m_fonte) m_fonte->disconnect(this);
}

// The handlers set here capture nothing and work on the data set they are given, so it can be
// built without a window. What needs the window's controls is added in montaConjuntos.
db::DataSet* TCoronaVirus::criaNotificacoes(db::Database* banco, db::Transaction* tr, QObject* dono)
{
    auto* ds = new db::DataSet(banco, tr, dono);
    ds->setObjectName(QStringLiteral("covid"));
    // Only notifications whose attendance and patient exist are listed; the
    // save refuses any other, so none is stored and then lost from sight.
    ds->setSql(QStringList{QStringLiteral("SELECT V.*, P.A_NOME"), QStringLiteral("FROM COVID V"),
                           QStringLiteral("INNER JOIN CPS1 A ON (A.CODIGOCPS = V.CODIGOCPS)"),
                           QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = A.CODIGOPAC)"), QStringLiteral("ORDER BY V.ID DESC")});
    // A_NOME is absent from this list: the select reads it through the join, but the generated
    // commands must not write it to COVID.
    QStringList colunas;
    for (const char* c : kCovidColunas) colunas << QLatin1String(c);
    registro::comandos(ds, QStringLiteral("COVID"), QStringLiteral("ID"), colunas);
    // The number at the post, from the generator: two stations saving at
    // once never reach for the same one.
    ds->generatorField = {QStringLiteral("ID"), QStringLiteral("GEN_COVID"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    ds->addField(QStringLiteral("ID"))->displayLabel = QStringLiteral("Ficha nº");
    db::Field* atendimento = ds->addField(QStringLiteral("CODIGOCPS"));
    atendimento->displayLabel = QStringLiteral("Atendimento");
    atendimento->required = true;
    ds->addField(QStringLiteral("A_NOME"))->displayLabel = QStringLiteral("Nome Paciente");
    for (const char* c : kCovidDatas) {
        db::Field* f = ds->addField(QLatin1String(c));
        f->displayFormat = QStringLiteral("dd/MM/yyyy");
        f->editMask = QStringLiteral("!99/99/9900;1;_");
    }
    ds->addField(QStringLiteral("DATACOLETA"))->displayLabel = QStringLiteral("Data coleta");
    ds->addField(QStringLiteral("ENCERRAMENTO"))->displayLabel = QStringLiteral("Encerramento");
    ds->addField(QStringLiteral("TIPOTESTE"))->displayLabel = QStringLiteral("Tipo de teste");
    ds->addField(QStringLiteral("RESULTADO"))->displayLabel = QStringLiteral("Resultado");
    ds->addField(QStringLiteral("CLASSIFICACAO"))->displayLabel = QStringLiteral("Classif.");
    ds->addField(QStringLiteral("PROFSAUDE"))->displayLabel = QStringLiteral("Prof. Saúde");
    ds->addField(QStringLiteral("PROFSEGURANCA"))->displayLabel = QStringLiteral("Prof. Segurança");
    // Typed text is reduced to one capital letter: " sim" is trimmed to "sim", cut to "s" and
    // stored as "S". An empty text stays empty.
    for (const char* c : {"PROFSAUDE", "PROFSEGURANCA"})
        ds->addField(QLatin1String(c))->onSetText = [](db::Field& f, const QString& t) { f.setValue(t.trimmed().left(1).toUpper()); };
    // afterInsert fills these four, so the user is not asked for them; the requirement stops a
    // notification from being stored without its origin.
    for (const char* c : {"USER1", "DATAUSER1", "VERSAO1", "IP1"}) ds->addField(QLatin1String(c))->required = true;

    // Runs for a new notification only. The flags get an explicit "N", so an untouched box is
    // stored as a no and not as a null.
    ds->afterInsert = [](db::DataSet& d) {
        for (const char* c : kCovidMarcas) regra::poe(&d, c, QStringLiteral("N"));
        regra::poe(&d, "USER1", registro::usuario());
        regra::poe(&d, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&d, "IP1", registro::ipEstacao());
        regra::poe(&d, "VERSAO1", registro::versao());
    };
    // The second set of audit columns is stamped when the edit begins, not when it is saved, and
    // leaves the first set as it was. Each later edit overwrites it.
    ds->afterEdit = [](db::DataSet& d) {
        regra::poe(&d, "USER2", registro::usuario());
        regra::poe(&d, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&d, "IP2", registro::ipEstacao());
        regra::poe(&d, "VERSAO2", registro::versao());
    };
    // Guards the rule behind the list's inner joins: the attendance must exist and must lead to a
    // patient.
    ds->beforePost = [](db::DataSet& d) {
        const QString cps = regra::tx(&d, "CODIGOCPS").trimmed();
        if (cps.isEmpty()) return;   // the required-field check names it
        db::Query q(d.database(), d.transaction());
        // The LEFT JOIN keeps the two refusals apart. No row means that the attendance is missing;
        // a row with a null CODIGOPAC means that the attendance exists without a patient. An inner
        // join would return nothing in both cases.
        q.setSql(QStringLiteral("SELECT P.CODIGOPAC FROM CPS1 A LEFT JOIN PACIENTE P ON (P.CODIGOPAC = A.CODIGOPAC) WHERE A.CODIGOCPS = :CPS"));
        q.setParam(QStringLiteral("CPS"), cps.toLongLong());
        q.open();
        if (q.isEmpty()) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Atendimento ") + cps + QStringLiteral(" não encontrado."));
        if (q.field(0)->isNull())
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("O atendimento ") + cps + QStringLiteral(" não tem paciente cadastrado."));
    };
    return ds;
}

void TCoronaVirus::montaConjuntos()
{
    TSGBD& s = *SGBD();
    covid = criaNotificacoes(s.Fatura, s.TransFatura, this);
    // A code the occupations table lacks is refused, an empty one too: no
    // occupation has an empty code.
    db::Field* cboCampo = covid->addField(QStringLiteral("CBO"));
    // m_cboDaLinha still holds the code from before the change here, since onChange updates it
    // afterwards. That is how an empty box on a row without a code passes while clearing an
    // existing code is refused. On success the description just read goes straight to the label.
    cboCampo->onValidate = [this](db::Field& f) {
        const QString cbo = f.asString().trimmed();
        // An empty box over an empty code clears nothing.
        if (cbo.isEmpty() && m_cboDaLinha.isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT DESCRICAO FROM CBOSUS WHERE CODIGO = :CBO"));
        q.setParam(QStringLiteral("CBO"), cbo);
        q.open();
        if (cbo.isEmpty() || q.isEmpty()) regra::recusa(ui::MsgKind::Warning, QStringLiteral("CBO ") + cbo + QStringLiteral(" não encontrado"));
        m_ui->w_DescrCBO->setText(q.field(0)->asString().trimmed());
    };
    cboCampo->onChange = [this](db::Field& f) { m_cboDaLinha = f.asString().trimmed(); };
    // insertedKey is filled only after an insert. A new notification passes an invalid QVariant
    // and lands on the first row; a changed one passes its ID, so the cursor returns to it after
    // the list is read again.
    covid->afterPost = [this](db::DataSet& ds) {
        const bool nova = !ds.insertedKey().isEmpty();
        reabre(nova ? QVariant() : QVariant(regra::tx(&ds, "ID").toLongLong()));
    };
    // The deleted row cannot be found again, so the list starts over at its first row.
    covid->afterDelete = [this](db::DataSet&) { reabre(QVariant()); };

    Resumo = new db::Query(s.Fatura, s.TransFatura, this);
    Resumo->setObjectName(QStringLiteral("Resumo"));
    // The captions in the SQL text carry accented letters, so it is converted as UTF-8. The query
    // stays closed until AtualizaGrafico runs it.
    Resumo->setSql(QString::fromUtf8(kCovidResumo));
}

void TCoronaVirus::aplicaDireitos()
{
    estado->setAllowed(DireitoNaJanela(this, "INCLUIR"), DireitoNaJanela(this, "ALTERAR"), DireitoNaJanela(this, "EXCLUIR"));
}

// The rights are read again at each show, so a window that was hidden follows the rights as they
// stand when it returns.
void TCoronaVirus::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    aplicaDireitos();
}

// Commits first, then closes and opens so the list holds what the database stored, including the
// joined name and the generated number. The transaction is the TransFatura of SGBD(), so other
// work pending in it is committed as well.
void TCoronaVirus::reabre(const QVariant& chave)
{
    covid->transaction()->commitRetaining();
    covid->close();
    covid->open();
    // A new notification: the first row, the newest one.
    if (chave.isValid()) covid->locate(QStringLiteral("ID"), {chave});
}

// Moving between records and the audit box are for browsing only. Printing also needs a row, while
// the attendance search stays available during an edit because it writes into the record being
// edited.
void TCoronaVirus::estadoMudou()
{
    const bool navegando = registro::navegando(covid);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_ui->Button1), static_cast<QAbstractButton*>(m_ui->Button2),
                               static_cast<QAbstractButton*>(m_ui->Button3), static_cast<QAbstractButton*>(m_ui->Button4),
                               static_cast<QAbstractButton*>(m_ui->BotaoAuditoria)})
        b->setEnabled(navegando);
    m_ui->Imprimir->setEnabled(navegando && registro::temLinha(covid));
    m_ui->SB2->setEnabled(covid->active() && (registro::editando(covid) || !covid->isEmpty()));
}

void TCoronaVirus::mostraPaciente()
{
    // A first notification being typed into an empty list counts as a row too. Without a row the
    // attendance becomes 0 and the labels are emptied.
    const bool linha = covid->active() && (!covid->isEmpty() || registro::editando(covid));
    const qint64 cps = linha ? regra::tx(covid, "CODIGOCPS").trimmed().toLongLong() : 0;
    m_ui->w_Ficha->setText(linha ? regra::tx(covid, "ID").trimmed() : QString());
    // Set from the row just reached, so the next CBO validation compares with this row's code and
    // not with that of the row left behind. It stands before the early return because two
    // notifications may share an attendance and differ in their CBO.
    m_cboDaLinha = linha ? regra::tx(covid, "CBO").trimmed() : QString();
    mostraCBO(m_cboDaLinha);
    // Each field change arrives here, so the patient is queried again only when the attendance
    // number differs from the one shown.
    if (cps == m_atendimentoMostrado) return;
    m_atendimentoMostrado = cps;
    // The patient of this notification's attendance, read here: the window
    // never moves the attendance another window is working on.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT P.* FROM CPS1 A INNER JOIN PACIENTE P ON (P.CODIGOPAC = A.CODIGOPAC) WHERE A.CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    const bool achou = cps > 0 && !q.isEmpty();
    // Gives an empty text when there is no patient or when the table lacks the column, so the list
    // of labels below needs no checks of its own.
    const auto tx = [&q, achou](const char* c) {
        const db::Field* f = achou ? q.findField(QLatin1String(c)) : nullptr;
        return f ? f->asString().trimmed() : QString();
    };
    const QDate nasc = achou ? q.fieldByName(QStringLiteral("NASC"))->asDate() : QDate();
    const QString nacionalidade = tx("NACIONALIDADE");
    // Code "3" shows "Parda", and a code outside the table is shown as it is. The loop may run on
    // after a match, since no caption equals one of the codes.
    static const char* const cores[][2] = {{"1", "Branca"}, {"2", "Preta"}, {"3", "Parda"}, {"4", "Amarela"}, {"5", "Indigina"}, {"9", "Ignorado"}};
    QString cor = tx("COR");
    for (const auto& c : cores)
        if (cor == QLatin1String(c[0])) cor = QString::fromUtf8(c[1]);
    const QString sexo = tx("SEXO") == QLatin1String("M") ? QStringLiteral("Masculino")
                         : tx("SEXO") == QLatin1String("F") ? QStringLiteral("Feminino")
                                                            : QString();
    // Every patient label is set on each refresh, with an empty text where there is no value, so
    // nothing of the previous patient stays on screen.
    const std::pair<QLabel*, QString> valores[] = {
        {m_ui->w_NomePaciente, tx("A_NOME")},
        {m_ui->w_CPF, tx("A_CPF")},
        {m_ui->w_CNS, tx("MATRICULA")},
        {m_ui->w_Mae, tx("MAE")},
        {m_ui->w_Nasc, nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString()},
        {m_ui->w_Pais, nacionalidade == QLatin1String("010") ? QStringLiteral("010-BRASIL") : nacionalidade},
        {m_ui->w_Cor, cor},
        {m_ui->w_Etnia, tx("ETNIA")},
        {m_ui->w_Sexo, sexo},
        {m_ui->w_CEP, tx("CEP")},
        {m_ui->w_UF, tx("UF")},
        {m_ui->w_Cidade, tx("CIDADE")},
        {m_ui->w_Endereco, tx("ENDERECO")},
        {m_ui->w_Numero, tx("NUMERO")},
        {m_ui->w_Complemento, tx("COMPLEMENTO")},
        {m_ui->w_Bairro, tx("BAIRRO")},
        {m_ui->w_Celular, tx("CELULAR")},
        {m_ui->w_Telefone, tx("TELEFONE")}};
    for (const auto& [rotulo, texto] : valores) rotulo->setText(texto);
}

// Display only: a stored code that the table lacks leaves the description blank, whereas the
// validation in montaConjuntos refuses it.
void TCoronaVirus::mostraCBO(const QString& cbo)
{
    if (cbo.isEmpty()) {
        m_ui->w_DescrCBO->clear();
        return;
    }
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT DESCRICAO FROM CBOSUS WHERE CODIGO = :CBO"));
    q.setParam(QStringLiteral("CBO"), cbo);
    q.open();
    m_ui->w_DescrCBO->setText(q.isEmpty() ? QString() : q.field(0)->asString().trimmed());
}

// The list shows the newest first: the first notification is its last row.
void TCoronaVirus::Button1Click() { covid->last(); }
// In descending order next() goes to an older notification and prior() to a newer one: with 12, 11
// and 10 listed, from 11 they lead to 10 and 12.
void TCoronaVirus::Button2Click() { covid->next(); }
void TCoronaVirus::Button3Click() { covid->prior(); }
void TCoronaVirus::Button4Click() { covid->first(); }

// Grid and page share m_fonte, so changing the page is enough to show the row the grid stands on.
void TCoronaVirus::DBGrid1DblClick() { m_ui->PageControl1->setCurrentWidget(m_ui->TabFicha); }

void TCoronaVirus::SB2Click()
{
    if (!covid->active()) return;
    // The choice comes before the edit is started, so giving up, which returns zero or less,
    // leaves a browsed notification untouched.
    const qint64 cps = escolheAtendimento ? escolheAtendimento() : registro::escolheAtendimento();
    if (cps <= 0) return;
    // A browsed notification goes into editing, with the right to change it.
    if (!registro::editando(covid)) {
        if (covid->isEmpty()) return;
        estado->change();
    }
    regra::poe(covid, "CODIGOCPS", cps);
}

void TCoronaVirus::SpeedButton8Click()
{
    double escolhido = 0;
    if (escolheNoMapa) {
        escolhido = static_cast<double>(escolheNoMapa());
    } else {
        auto* mapa = ui::dialogoProprio<TOcupLeito>(this);
        // Set to zero beforehand, so closing the map without a choice fails the test for a
        // positive number below.
        mapa->Codigocps = 0;
        mapa->exec();
        escolhido = mapa->Codigocps;
    }
    // While browsing a bed chosen on the map changes nothing.
    if (escolhido > 0 && registro::editando(covid)) regra::poe(covid, "CODIGOCPS", static_cast<qint64>(escolhido));
}

void TCoronaVirus::SpeedButton2Click()
{
    if (!covid->active()) return;
    QString cbo;
    if (escolheCBO) {
        cbo = escolheCBO();
    } else {
        TConsulta* c = Consulta();
        if (c->ShowCBOSUS() != TConsulta::Escolheu) return;
        cbo = c->texto(QStringLiteral("CBOSUS")).trimmed();
    }
    if (cbo.isEmpty()) return;
    // Reached only with a code in hand. An empty list has no record to change, so the choice is
    // dropped there.
    if (!registro::editando(covid)) {
        if (covid->isEmpty()) return;
        estado->change();
    }
    // Goes to the field that carries the validation and change handlers from montaConjuntos, the
    // same one the CBO box edits.
    covid->fieldByName(QStringLiteral("CBO"))->setValue(cbo);
    m_ui->w_CBO->setFocus();
}

void TCoronaVirus::AuditoriaClick()
{
    if (!registro::temLinha(covid)) return;
    // A missing date becomes an empty text, as for the change date of a notification that was
    // never edited.
    const auto quando = [this](const char* c) {
        const QDateTime d = covid->fieldByName(QLatin1String(c))->asDateTime();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
    };
    // The box looks the users' names up by their codes itself.
    MostraAuditoria(regra::tx(covid, "USER1").trimmed(), regra::tx(covid, "USER2").trimmed(), quando("DATAUSER1"), quando("DATAUSER2"),
                    regra::tx(covid, "IP1"), regra::tx(covid, "VERSAO1"), regra::tx(covid, "IP2"), regra::tx(covid, "VERSAO2"));
}

void TCoronaVirus::ImprimirClick()
{
    // The sheet prints what is stored: a notification being written has no number yet.
    if (registro::editando(covid)) {
        ui::warning(QStringLiteral("Grave a notificação antes de imprimir."));
        return;
    }
    if (!registro::temLinha(covid)) return;
    // Built at the first print and kept for the next ones; the window is its parent and deletes
    // it.
    if (!m_ficha) m_ficha = new TFicha_Covid(this);
    const report::Document doc = m_ficha->Documento(regra::tx(covid, "ID").toLongLong());
    if (mostraImpressao)
        mostraImpressao(doc);
    else
        registro::mostraImpressao(doc, false);
}

// Removing the old series also deletes it, and addSeries hands the new one to the chart, so
// nothing is freed here. The summary is closed and opened again to count the notifications as they
// are now. It reads COVID without the joins of the list.
void TCoronaVirus::AtualizaGrafico()
{
    QChart* grafico = m_grafico->chart();
    grafico->removeAllSeries();
    Resumo->close();
    Resumo->open();
    auto* pizza = new QPieSeries;
    for (Resumo->first(); !Resumo->eof(); Resumo->next())
        pizza->append(Resumo->fieldByName(QStringLiteral("TIPO_DE_LANCAMENTO"))->asString().trimmed(),
                      Resumo->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat());
    Resumo->close();
    pizza->setLabelsVisible(true);
    grafico->addSeries(pizza);
}

// The box's "campo" property names the column to fill; an object without it falls through to the
// normal handling.
bool TCoronaVirus::eventFilter(QObject* o, QEvent* e)
{
    // A double click on a date field writes today's date into it.
    if (e->type() == QEvent::MouseButtonDblClick) {
        const QString campo = o->property("campo").toString();
        if (!campo.isEmpty()) {
            ui::runGuarded([this, campo] {
                // While browsing, the double click starts an edit first; with no row it writes
                // nothing.
                if (!registro::editando(covid)) {
                    if (!registro::temLinha(covid)) return;
                    estado->change();
                }
                covid->fieldByName(campo)->setValue(QDate::currentDate());
            });
            // Consumes the double click in either case, so the box does not also act on it by
            // selecting text.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
