/*
 * Drives a three-level picker: patients, the attendances of the current patient, and the
 * prescriptions of the current attendance. The two lower queries take their parameter from the
 * current row of the level above, so moving in the patient list changes the lists below and the
 * text in Observacoes. Typing does not query at once: key presses and edits set w_Tempo and
 * w_Stado, and Timer1 runs the search when the typing has paused. Showing the dialog reopens the
 * lists and starts the timer; a double-click on an attendance or a prescription stores
 * NotaMedEscolhida and accepts.
 */
#include "patients/ConsultaPPac.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>
#include <memory>

#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "patients/BuscaPaciente.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/UpperCaseValidator.h"
#include "ui_ConsultaPPac.h"

namespace {

QPointer<TConsultaPPac> pPacInstancia;

// With a tick every 75 ms and a search on the first count above 10, the list follows 11 ticks
// after the last key, some 825 ms.
constexpr int kPPacIntervalo = 75;
constexpr int kPPacTiques = 10;

// FIRST 100 applies after the ordering, so the list holds the first 100 names from the search
// point on. This text and kPPacInternados must keep the same columns and the alias P, because
// abrePacientes swaps one for the other under the same WHERE and ORDER BY.
const QString kPPacPacientes = QStringLiteral("SELECT FIRST 100 P.CODIGOPAC, P.A_NOME, P.IDENTIDADE, P.NASC FROM Paciente P");
const QString kPPacInternados = QStringLiteral(
    "SELECT P.CODIGOPAC, P.A_NOME, P.IDENTIDADE, P.NASC FROM OcupLeito2020( 'today', 'S' ) "
    "INNER JOIN Paciente P ON (P.codigopac=OcupLeito2020.codigopac)");

}  // namespace

TConsultaPPac* ConsultaPPac()
{
    if (!pPacInstancia) pPacInstancia = new TConsultaPPac;
    return pPacInstancia;
}

TConsultaPPac::TConsultaPPac(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaPPac>())
{
    m_ui->setupUi(this);
    w_Busca = m_ui->w_Busca;
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;
    DBGrid3 = m_ui->DBGrid3;
    Observacoes = m_ui->Observacoes;

    w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    ui::paintEditField(w_Busca);
    w_Busca->installEventFilter(this);

    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // A typed text longer than the column finds nothing rather than fail.
    Query1->cutLongTextParams = true;
    Query1->keyFields = QStringLiteral("CODIGOPAC");
    Query1->setSql(QStringList{kPPacPacientes, QStringLiteral("WHERE P.A_NOME >= ' '"), QStringLiteral("ORDER BY P.A_NOME"),
                               QStringLiteral("ASC")});
    m_fontePac = new db::DataSource(Query1, this);

    Consulta = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Consulta->keyFields = QStringLiteral("CODIGOCPS");
    Consulta->setSql(QStringList{
        QStringLiteral("SELECT Cps1.A_DATAFAT, Cps1.CONVENIO, Cps1.A_HORA, Cps1.CODIGOPAC, Convenio.A_NOME, CPS1.CODIGOCPS, "
                       "CPS1.A_CID, CPS1.PRINCIPAL, CPS1.DATASAIDA, Tipo.Descricao"),
        QStringLiteral("FROM CPS1 Cps1"), QStringLiteral("INNER JOIN PACIENTE Paciente ON (Cps1.CODIGOPAC = Paciente.CODIGOPAC)"),
        QStringLiteral("INNER JOIN CONVENIO Convenio ON (Cps1.CONVENIO = Convenio.CONVENIO)"),
        QStringLiteral("INNER JOIN TIPO Tipo ON (Cps1.CODIGOPLA = Tipo.TIPO)"), QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC"),
        QStringLiteral("ORDER BY CPS1.A_DATAFAT"), QStringLiteral("DESC")});
    Consulta->setMasterSource(m_fontePac);
    m_fonteCPS = new db::DataSource(Consulta, this);

    Prescricoes = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Prescricoes->keyFields = QStringLiteral("A_NOTAMED");
    Prescricoes->setSql(QStringList{
        QStringLiteral("SELECT N.A_NOTAMED, N.DATAHORA, N.EVOLUCAO, M.A_NOME AS NOMEPROFISSIONAL, N.INTERCORRENCIA, N.DATAHORAVALIDADE"),
        QStringLiteral("FROM NOTAMED N"), QStringLiteral("INNER JOIN MEDICOS M ON (M.A_MEDICOS=N.A_MEDICOS)"),
        QStringLiteral("WHERE N.CODIGOCPS = :CODIGOCPS"), QStringLiteral("ORDER BY N.DATAHORA DESC")});
    Prescricoes->setMasterSource(m_fonteCPS);
    m_fontePresc = new db::DataSource(Prescricoes, this);

    DBGrid1->setDataSource(m_fontePac);
    DBGrid1->setColumns({{QStringLiteral("CODIGOPAC"), QStringLiteral("Codigo"), 70},
                         {QStringLiteral("A_NOME"), QStringLiteral("Nome do Paciente"), 320},
                         {QStringLiteral("NASC"), QStringLiteral("Nascimento"), 80},
                         {QStringLiteral("IDENTIDADE"), QStringLiteral("Identidade"), 90}});
    DBGrid2->setDataSource(m_fonteCPS);
    DBGrid2->setColumns({{QStringLiteral("CODIGOCPS"), QStringLiteral("C.P.S."), 70},
                         {QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 70},
                         {QStringLiteral("A_HORA"), QStringLiteral("Hora"), 50},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Tipo"), 100},
                         {QStringLiteral("A_NOME"), QStringLiteral("Convênio"), 140},
                         {QStringLiteral("PRINCIPAL"), QStringLiteral("Principal"), 80},
                         {QStringLiteral("A_CID"), QStringLiteral("C.I.D."), 50},
                         {QStringLiteral("DATASAIDA"), QStringLiteral("Saida"), 70}});
    DBGrid3->setDataSource(m_fontePresc);
    DBGrid3->setColumns({{QStringLiteral("INTERCORRENCIA"), QStringLiteral("*"), 20},
                         {QStringLiteral("A_NOTAMED"), QStringLiteral("Prescrição"), 80},
                         {QStringLiteral("DATAHORA"), QStringLiteral("Data"), 110},
                         {QStringLiteral("NOMEPROFISSIONAL"), QStringLiteral("Profissional"), 200}});
    DBGrid1->setOddRowColor(ui::colorFromNumber(16709581));
    DBGrid2->setOddRowColor(ui::colorFromNumber(16773849));
    DBGrid3->setOddRowColor(ui::colorFromNumber(16773849));
    for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid3}) g->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kPPacIntervalo);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { Timer1Timer(); }); });
    connect(w_Busca, &QLineEdit::textChanged, this, [this] {
        w_Tempo = 0;
        w_Stado = true;
    });
    // A double-click on an attendance chooses the prescription that Prescricoes stands on, the
    // newest one unless the user has moved in DBGrid3.
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { escolhe(); }); });
    connect(DBGrid3, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { escolhe(); }); });
    connect(m_fontePresc, &db::DataSource::recordChanged, this, [this] { mostraObservacoes(); });
}

TConsultaPPac::~TConsultaPPac()
{
    // Cut first, so that no record change raised by the deletions reaches mostraObservacoes while
    // the queries go. Details are then deleted before their masters, rather than leaving the order
    // to the QObject parent.
    disconnect(m_fontePresc, nullptr, this, nullptr);
    delete Prescricoes;
    delete Consulta;
    delete Query1;
}

double TConsultaPPac::CodigoCPSno() const
{
    if (!Consulta->active() || Consulta->isEmpty()) return 0;
    const double v = Consulta->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat();
    return v > 0 ? v : 0;
}

// Parameters used by condicao must be set before the call, since Query1 opens here. The lists are
// reopened from master to detail, because each lower one takes its parameter from the row the one
// above has just reached.
void TConsultaPPac::abrePacientes(const QString& condicao)
{
    Query1->close();
    Query1->setSqlLine(0, Internado ? kPPacInternados : kPPacPacientes);
    Query1->setSqlLine(1, condicao);
    Query1->setSqlLine(2, QStringLiteral("ORDER BY P.A_NOME"));
    Query1->open();
    Consulta->close();
    Consulta->open();
    Prescricoes->close();
    Prescricoes->open();
}

void TConsultaPPac::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    NotaMedEscolhida = 0;
    ui::runGuarded([this] {
        Query1->clearParams();
        abrePacientes(QStringLiteral("WHERE P.A_NOME >= ' '"));
        // An inpatient's form opens the list on its own attendance.
        if (Internado && Dados() && DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty()) {
            const QVariant pac = DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOPAC"))->value();
            const QVariant cps = DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value();
            // The patient comes first: Consulta holds the attendances of Query1's current patient,
            // so the attendance can be found only once Query1 stands there. When the patient is
            // not listed, the second search is skipped.
            if (Query1->locate(QStringLiteral("CODIGOPAC"), {pac})) Consulta->locate(QStringLiteral("CODIGOCPS"), {cps});
        }
    });
    Timer1->start();
    w_Tempo = 0;
    // Text left in w_Busca from an earlier showing is not searched again until a key or an edit
    // raises w_Stado.
    w_Stado = false;
    w_Busca->setFocus();
}

void TConsultaPPac::closeEvent(QCloseEvent* e)
{
    Timer1->stop();
    QDialog::closeEvent(e);
}

bool TConsultaPPac::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Escape:
            // Leaving through reject or accept need not send a close event, so the timer is
            // stopped by hand here and in escolhe.
            Timer1->stop();
            reject();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The next tick counts 11 and passes the limit, so Enter searches within about 75 ms.
            // Swallowing the key keeps it from pressing a default button of the dialog.
            w_Tempo = kPPacTiques;
            w_Stado = true;
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            ui::runGuarded([&] { pacbusca::percorreLista(Query1, w_Busca, k->key() == Qt::Key_Down); });
            return true;
        default:
            w_Tempo = 0;
            w_Stado = true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TConsultaPPac::Timer1Timer()
{
    ++w_Tempo;
    if (w_Tempo > kPPacTiques && w_Stado && !w_Busca->text().isEmpty()) buscaNome();
}

void TConsultaPPac::buscaNome()
{
    // The typed text is a parameter of the statement, never part of it.
    const QString texto = pacbusca::semBrancosFinais(w_Busca->text());
    // Both are reset before the query runs, so a statement that fails is not tried again at every
    // tick.
    w_Tempo = 0;
    w_Stado = false;
    Query1->clearParams();
    Query1->setParam(QStringLiteral("BUSCA"), texto);
    // A leading % switches to pattern matching: %SILVA% lists names that contain SILVA. Plain
    // SILVA is a starting point, listing names from SILVA on in order, later ones such as SOUZA
    // included.
    abrePacientes(texto.startsWith(QLatin1Char('%')) ? QStringLiteral("WHERE P.A_NOME LIKE UPPER(:BUSCA)")
                                                     : QStringLiteral("WHERE P.A_NOME >= UPPER(:BUSCA)"));
    Q_EMIT buscaFeita();
}

void TConsultaPPac::mostraObservacoes()
{
    if (!Prescricoes->active() || Prescricoes->isEmpty()) {
        Observacoes->clear();
        return;
    }
    const QString texto = Prescricoes->fieldByName(QStringLiteral("EVOLUCAO"))->asString();
    // RTF has to be converted into the document; set as plain text it would show its control
    // words.
    if (text::isRtf(texto)) text::rtfToDocument(texto, Observacoes->document());
    else Observacoes->setPlainText(texto);
}

void TConsultaPPac::escolhe()
{
    // Without a prescription there is nothing to open: the window stays.
    if (!Prescricoes->active() || Prescricoes->isEmpty() || Prescricoes->fieldByName(QStringLiteral("A_NOTAMED"))->isNull())
        return;
    NotaMedEscolhida = Prescricoes->fieldByName(QStringLiteral("A_NOTAMED"))->asFloat();
    Timer1->stop();
    accept();
}
