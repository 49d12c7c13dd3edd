/*
 * Drives the physician's attendance window over a prepared database: tests insert rows with SQL,
 * act through widgets or handlers, then compare the shared datasets and the stored rows.
 * CadCPSMedTest offers the lists; CadCPSMedTextos starts with an appointment taken,
 * CadCPSMedAssinatura adds signing folders and parameters, and CadCPSMedSUS changes the insurer's
 * kind and adds priced procedures. Messages are scripted, so an expectation has to be queued
 * before the action that raises it, and choosers and previews are replaced by function members.
 * Session, parameter cache and datasets are shared, so a dataset already open has to be read again
 * after SQL changes its rows.
 */
#include <gtest/gtest.h>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <optional>

#include "clinical_documents/ConsultaFrases2.h"
#include "clinical_documents/frImpresso.h"
#include "clinical_documents/QuelvardCampo.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xDiagnosticoIA.h"
#include "data/Arquivos.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosProfissionais.h"
#include "data/Programas.h"
#include "authorizations/SolicitaInter.h"
#include "ui_SolicitaInter.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/BalancoHidrico.h"
#include "physician_record/Cad_CPSMedAcoes.h"
#include "physician_record/ListaEvolucoes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "prints/Atestado.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The physician of the tests is professional 1 (DR. TESTE, user 7). Today he
// has appointment 900 of patient 1 (booked), 901 an empty slot and 902 of
// patient 900 (gave up); the reception registered attendance 910 of patient
// 900 for him today.
class CadCPSMedTest : public AtendimentoFixture {
protected:
    // The name is the key of the prepared database, so a fixture that adds rows of its own has to
    // pass another name, as CadCPSMedSUS does. Under the same name it would share one model with
    // the plain cases, although the two want different rows.
    void SetUp() override { SetUpDoMedico(QStringLiteral("cadcpsmed"), {}); }
    // SetUp on the physician's rows and those `linhas` puts in, made once per
    // program under the name `modelo` and copied for every case.
    void SetUpDoMedico(const QString& modelo, const std::function<void()>& linhas)
    {
        // Read before the rows are made, because the row builders below date the appointments and
        // attendance 910 with it. Keeping one value for the whole case also makes later
        // comparisons use the same day as the rows.
        hoje = QDate::currentDate();
        // The common rows go in first, so that the caller's function can update them as well as
        // add to them. CadCPSMedSUS depends on this order when it moves the hour of attendance
        // 910.
        AtendimentoFixture::SetUpComLinhas(modelo, [&] {
            linhasDoMedico();
            if (linhas) linhas();
        });
        // A fatal assertion leaves just the function it stands in, so the failure of the base
        // set-up has to be asked for here. Without the return the session would be filled in on
        // top of a database that was not prepared.
        if (HasFatalFailure()) return;
        // The session user, the login and the current professional have to describe one person:
        // user 7 is linked to professional 1 by USUARIOS.MEDICO. Later checks read both back, 7 in
        // the USER1 columns and 1 in MEDRESP and A_MEDICOS.
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("1");
        // Made before any window is opened, so that a message raised while the window is being
        // built or shown is also caught by the script.
        geral = std::make_unique<ScriptedMessages>();
    }
    // The physician's user, patient 900, the day's appointments and attendance 910.
    void linhasDoMedico()
    {
        // FATURISTA is what lets this professional open an attendance himself. The refusals test
        // turns it to 'N' and then gets an error on the same kind of take.
        executa("UPDATE MEDICOS SET AMB = 'S', FATURISTA = 'S', MOSTRAANAMNESE = 'S', BRANCO = 'S' WHERE A_MEDICOS = 1");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, IDENTIDADE) VALUES (900, 'JOSE DA URGENCIA', 'M', "
                "'1970-05-01', 'RUA B', 'MG900')");
        // Three different starting points for a take: 900 has a patient and status 1, 901 has
        // patient 0, which is stored as null, and 902 belongs to patient 900 with status 9.
        // Several tests count on exactly these numbers and on there being three rows today.
        marcacao(900, 1, "MARIA", 1, QTime(9, 0));
        marcacao(901, 0, "", 1, QTime(9, 30));
        marcacao(902, 900, "JOSE DA URGENCIA", 9, QTime(10, 0));
        // The parameters are matched by name, so :P0 fills both A_DATAFAT and A_DATA and two
        // values are enough for three columns. The row names no appointment, which is why tests
        // reach 910 through the attended list or FixaCPS and not through MARCACAO.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                "FATURA, EMPRESA, A_SITUACAO) VALUES (910, 900, 10, 2, 1, :P0, :P1, :P0, 1, 1, 0, 1, '0')",
                {QDateTime(hoje, QTime(0, 0)), QDateTime(hoje, QTime(8, 30))});
        // The generator has to stand at the highest code put in by hand. Otherwise an attendance
        // created by a take could be given a code that is already used; the first take test checks
        // that its code is above 910.
        executa("SET GENERATOR GEN_CPS1 TO 910");
    }
    // The window goes first, while the message script, the session and the database it works on
    // still exist. The script follows, then the shared settings, and the base class takes down the
    // rest last.
    void TearDown() override
    {
        janela.reset();
        geral.reset();
        // The signing fixture installs an opener that captures the test object. It is a global
        // setting, so leaving it in place would let a later test call into an object that has been
        // destroyed.
        setAbridorDeDocumentos({});
        Arquivos::IniUsuario.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // Adds an appointment for professional 1 today with insurer 10 and procedure 10101012, the
    // values a take is later expected to copy into the attendance. Patient 0 is turned into a null
    // QVariant, since an empty slot has no patient code and not a patient numbered 0.
    void marcacao(int numero, int paciente, const char* nome, int status, const QTime& hora)
    {
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, STATUS, CODIGOAMB, CODIGO) "
                "VALUES (:P0, 1, :P1, :P2, :P3, :P4, 10, :P5, '10101012', 1)",
                {numero, hoje, hora, paciente ? QVariant(paciente) : QVariant(), QString::fromUtf8(nome), status});
    }
    // The new window is built before the assignment destroys the one held before, so a test that
    // reopens the window resets it first to avoid having two at once. Showing, activating and
    // processing events are needed for the focus and visibility checks that follow.
    TCad_CPSMed& abre()
    {
        janela = std::make_unique<TCad_CPSMed>();
        janela->resize(1200, 760);
        janela->show();
        QApplication::setActiveWindow(janela.get());
        QApplication::processEvents();
        return *janela;
    }
    // Looks a control up by its name and expected type. A wrong name or type gives null, and the
    // failure is recorded with the name before the caller uses the pointer; ASSERT cannot be used
    // here because the function returns a value.
    template <class T>
    T* c(const char* nome) const
    {
        T* w = janela->template controle<T>(nome);
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Sends a real mouse click, so a disabled button would swallow it without a trace; the
    // assertion turns that into a failure carrying the button's name. Handlers that open a message
    // run inside the click, so expectations must already be queued.
    void clica(const char* nome)
    {
        auto* b = c<QAbstractButton>(nome);
        ASSERT_TRUE(b->isEnabled()) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Selects the appointment and presses Enter in the list, as the physician does.
    void tomaMarcacao(int numero)
    {
        // After an earlier take the window stands on the attendance page, so the lists page is
        // brought back before the grid can get the focus. The locate succeeds just for
        // appointments of the day now loaded, which makes a wrong date show up here and not as a
        // take that did nothing.
        c<QTabWidget>("PageControl5")->setCurrentIndex(0);
        ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {numero}));
        QApplication::processEvents();
        auto* grade = c<ui::DBGrid>("DBGrid1");
        grade->setFocus();
        QTest::keyClick(grade, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Changing the tab runs the window's page-change handling, which several tests use as their
    // way of saving: text typed on one page is stored once another page is chosen. A page has to
    // be given by its object name, not by its caption.
    void subPagina(const char* nome)
    {
        auto* pc = c<QTabWidget>("PageControl1");
        pc->setCurrentWidget(c<QWidget>(nome));
        QApplication::processEvents();
    }
    // Back on the attendance page after a conclusion sent the window to its lists.
    void mostraAtendimento() { c<QTabWidget>("PageControl5")->setCurrentIndex(1); }
    QString subPaginaAtual() const { return janela->findChild<QTabWidget*>("PageControl1")->currentWidget()->objectName(); }
    // Counts the attendances created from an appointment, so 0 means a take was refused or did not
    // happen, and 1 after two takes means the second reused the first attendance.
    int atendimentosDaMarcacao(int numero) { return valor("SELECT COUNT(*) FROM CPS1 WHERE MARCACAO = :P0", {numero}).toInt(); }

    QDate hoje;
    std::unique_ptr<ScriptedMessages> geral;
    std::unique_ptr<TCad_CPSMed> janela;
};

// Takes one appointment twice. The first take must create the attendance and stamp the starting
// moments; the second must find that attendance again and leave the moments as they are.
TEST_F(CadCPSMedTest, TakingABookedPatientCreatesTheAttendanceAndRecordsTheStartOnce)
{
    abre();
    ASSERT_TRUE(DadosAgenda()->Marcacao->active());
    EXPECT_EQ(DadosAgenda()->Marcacao->recordCount(), 3);
    tomaMarcacao(900);
    EXPECT_EQ(s(geral->transcript()), "");

    // A new attendance of the appointment's patient, insurer and professional.
    ASSERT_EQ(atendimentosDaMarcacao(900), 1);
    const int cps = valor("SELECT CODIGOCPS FROM CPS1 WHERE MARCACAO = 900").toInt();
    EXPECT_GT(cps, 910);
    // Several columns are compared in one text: patient 1, insurer 10, professional 1, CODIGOPLA
    // 1, ESTADO 3 and the appointment's procedure. In SQL a null in a concatenation makes the
    // whole result null, so a column left unfilled fails the check too.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CODIGOPAC || ':' || CONVENIO || ':' || MEDRESP || ':' || CODIGOPLA || ':' || ESTADO "
                                            "|| ':' || PRINCIPAL FROM CPS1 WHERE CODIGOCPS = %1")
                                 .arg(cps))
                      .toString()),
              "1:10:1:1:3:10101012");
    const QDateTime inicio = valorGravado(QStringLiteral("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toDateTime();
    // The moment is taken from the clock during the test, so it can't be compared exactly. A
    // minute in either direction is allowed.
    EXPECT_LE(std::abs(inicio.secsTo(QDateTime::currentDateTime())), 60);
    // The appointment is in attendance, linked to it, with the time the patient came in.
    EXPECT_EQ(s(valorGravado("SELECT STATUS || ':' || CODIGOCPS FROM MARCACAO WHERE NUMERO = 900").toString()),
              s(QStringLiteral("3:%1").arg(cps)));
    const QTime chegada = valorGravado("SELECT HORA1 FROM MARCACAO WHERE NUMERO = 900").toTime();
    EXPECT_TRUE(chegada.isValid());
    // The shared attendance stands on it, on the page of the attendance.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), cps);
    EXPECT_EQ(c<QTabWidget>("PageControl5")->currentWidget()->objectName(), "TabSheet12");
    EXPECT_EQ(s(subPaginaAtual()), "Tela2");   // a professional who bills starts on the last attendances
    EXPECT_TRUE(c<QTextEdit>("w_ObsTotal")->toPlainText().startsWith(QStringLiteral("10/03/2026 - ")))
        << s(c<QTextEdit>("w_ObsTotal")->toPlainText());
    EXPECT_EQ(janela->NumeroMarcacaoAtendida, 900);
    // The running record of the patient has its row.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSAMEV WHERE CODIGOPAC = 1 AND MEDICO = 1").toInt(), 1);

    // Taken again: the same attendance, the first moments kept.
    executa(QStringLiteral("UPDATE CPS1 SET DATAHORAMED1 = '2020-01-01 08:00' WHERE CODIGOCPS = %1").arg(cps));
    // Both stored moments are moved to values well away from now. If the second take stamped them
    // again the difference would be plain, whereas two takes within the same minute could look
    // alike.
    executa("UPDATE MARCACAO SET HORA1 = '07:45' WHERE NUMERO = 900");
    // Loads the appointments of the selected day again, so the second take starts from the row as
    // the first take and the two updates left it.
    janela->w_DataClick();
    tomaMarcacao(900);
    EXPECT_EQ(atendimentosDaMarcacao(900), 1);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toDateTime(),
              QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    EXPECT_EQ(valorGravado("SELECT HORA1 FROM MARCACAO WHERE NUMERO = 900").toTime(), QTime(7, 45));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSAMEV WHERE CODIGOPAC = 1 AND MEDICO = 1").toInt(), 1);
}

// Patients of the evening's last slots of yesterday come to the physician
// after midnight, the physician still on yesterday's list: the moment each
// came in ("No Consultório", the call with the room entry stamped, the
// take) is today's, later than the slot, and the appointment reads late
// ("K") though the time of day reads earlier than the slot's. The take
// keeps the moment the call stamped.
TEST_F(CadCPSMedTest, APatientWhoComesInAfterMidnightForTheEveningsSlotIsLaterThanTheSlot)
{
    // The slots are the last minutes of yesterday: a time of day now is earlier.
    if (QTime::currentTime() >= QTime(23, 57)) GTEST_SKIP() << "run at the day's last minutes";
    // With slots at 23:58 and 23:59 of yesterday and runs from 23:57 on skipped, the present time
    // of day is earlier than both slots. That is the condition the case needs: a comparison by
    // hour alone would call these patients early.
    const QDate ontem = hoje.addDays(-1);
    for (int numero : {905, 906})
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, STATUS, CODIGOAMB, CODIGO) "
                "VALUES (:P0, 1, :P1, :P2, :P3, :P4, 10, 2, '10101012', 1)",
                {numero, ontem, QTime(23, numero == 905 ? 58 : 59), numero == 905 ? 1 : 900, numero == 905 ? QStringLiteral("MARIA") : QStringLiteral("JOSE DA URGENCIA")});
    abre();
    // Selecting a date from code does not send the calendar's clicked signal, so the handler is
    // called by hand to load yesterday's list. Until then the dataset holds today's rows and the
    // locate of 905 would fail.
    c<QCalendarWidget>("w_Data")->setSelectedDate(ontem);
    janela->w_DataClick();
    // Checks one appointment's arrival in three columns that must agree: ENTROUEM holds date and
    // time, HORA1 the time alone, and TIPO reads "K". For the 23:58 slot and an arrival at 09:00,
    // the hours alone say early, but with the dates the patient is 9 hours and 2 minutes late. The
    // moment is returned so that the caller can compare it later.
    const auto confere = [&](int numero) {
        const QDateTime entrou = valorGravado(QStringLiteral("SELECT ENTROUEM FROM MARCACAO WHERE NUMERO = %1").arg(numero)).toDateTime();
        EXPECT_GT(entrou, QDateTime(ontem, QTime(23, numero == 905 ? 58 : 59))) << numero;
        EXPECT_LE(std::abs(entrou.secsTo(QDateTime::currentDateTime())), 60) << numero;
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT TIPO FROM MARCACAO WHERE NUMERO = %1").arg(numero)).toString()), "K") << numero;
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT HORA1 FROM MARCACAO WHERE NUMERO = %1").arg(numero)).toTime(), entrou.time()) << numero;
        return entrou;
    };

    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {905}));
    janela->findChild<QAction*>("Registrarsomentenamarcao1")->trigger();
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 905").toInt(), 3);
    confere(905);

    parametro(QStringLiteral("RegHoraChegadaPainel"), QStringLiteral("S"));
    // Stands in for the room chooser and answers room 2, which is the second half of the "10:2"
    // expected below. The first half is the status of an appointment that has been called but not
    // yet taken.
    janela->escolheSala = [] { return 2; };
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {906}));
    janela->ChamarPaciente1Click();
    EXPECT_EQ(s(valorGravado("SELECT STATUS || ':' || SALA FROM MARCACAO WHERE NUMERO = 906").toString()), "10:2");
    // Kept so that the end of the test can compare it exactly. The take that follows must not
    // replace it with its own moment, even though the two lie close together.
    const QDateTime chamado = confere(906);
    tomaMarcacao(906);
    EXPECT_EQ(atendimentosDaMarcacao(906), 1);
    EXPECT_EQ(valorGravado("SELECT ENTROUEM FROM MARCACAO WHERE NUMERO = 906").toDateTime(), chamado);
}

// Takes attendance 910 from the other list, where no appointment is involved and no new attendance
// is created. This way in lands on "Tela3", while the take of an appointment lands on "Tela2";
// ESTADO goes to 3 on the take and to 4 on the conclusion.
TEST_F(CadCPSMedTest, TakingFromTheAttendedListAndConcluding)
{
    abre();
    c<QTabWidget>("PageControl2")->setCurrentIndex(1);
    ASSERT_TRUE(janela->ListaPaciente->locate("CODIGOCPS", {910}));
    janela->DBGrid14DblClick();
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 910);
    EXPECT_EQ(s(subPaginaAtual()), "Tela3");
    EXPECT_EQ(valorGravado("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = 910").toInt(), 3);
    EXPECT_FALSE(valorGravado("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = 910").isNull());
    EXPECT_EQ(janela->medicoantigo, 1);

    clica("BotaoConcluirAtendimento");
    EXPECT_EQ(valorGravado("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = 910").toInt(), 4);
}

// One key press has to run the whole way: create the attendance, link the appointment and conclude
// both, so ESTADO and STATUS end at 4 without ever stopping on the attendance page.
// NumeroMarcacaoAtendida must be back at 0, since no appointment is being attended any more.
TEST_F(CadCPSMedTest, CtrlATakesTheAppointmentAndConcludesIt)
{
    abre();
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {900}));
    QTest::keyClick(c<ui::DBGrid>("DBGrid1"), Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    const int cps = valor("SELECT CODIGOCPS FROM CPS1 WHERE MARCACAO = 900").toInt();
    ASSERT_GT(cps, 0);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toInt(), 4);
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 900").toInt(), 4);
    EXPECT_EQ(janela->NumeroMarcacaoAtendida, 0);
    // Back on the lists, which show the appointment attended.
    EXPECT_EQ(c<QTabWidget>("PageControl5")->currentWidget()->objectName(), "TabSheet11");
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {900}));
    EXPECT_EQ(DadosAgenda()->Marcacao->fieldByName("STATUS")->asInteger(), 4);

    // In the record's texts Ctrl+A selects the text and takes nothing.
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {902}));
    // Status 9 is replaced so that this appointment could be taken like an ordinary one. Otherwise
    // a shortcut that wrongly reached the list might be stopped by the appointment's own state,
    // and the count of 0 below would prove nothing.
    executa("UPDATE MARCACAO SET STATUS = 2 WHERE NUMERO = 902");
    c<QTabWidget>("PageControl5")->setCurrentIndex(1);
    subPagina("Tela3");
    auto* queixa = c<ui::DBRichEdit>("QueixadoPaciente");
    queixa->setFocus();
    QTest::keyClick(queixa, Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(atendimentosDaMarcacao(902), 0);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toInt(), 4);
}

// "Emergência-F7" and "Evolucao - F7" both shown: F7 reaches each in turn.
TEST_F(CadCPSMedTest, F7GoesBetweenTheEmergencyAndTheEvolutionPages)
{
    // Attendance 910 is taken from the attended list because that lands directly on "Tela3", the
    // page from which the first F7 has to leave.
    abre();
    c<QTabWidget>("PageControl2")->setCurrentIndex(1);
    ASSERT_TRUE(janela->ListaPaciente->locate("CODIGOCPS", {910}));
    janela->DBGrid14DblClick();
    auto* paginas = c<QTabWidget>("PageControl1");
    paginas->setTabVisible(paginas->indexOf(c<QWidget>("TabEvolucao")), true);
    // A key goes to the widget that has the focus, which may change with the page. If the focus is
    // nowhere inside this window, the page control gets the key instead, so the press still
    // arrives within the window. The name of the page reached is returned.
    const auto f7 = [&] {
        QWidget* alvo = QApplication::focusWidget();
        if (!alvo || !janela->isAncestorOf(alvo)) alvo = paginas;
        QTest::keyClick(alvo, Qt::Key_F7);
        QApplication::processEvents();
        return s(subPaginaAtual());
    };
    EXPECT_EQ(s(subPaginaAtual()), "Tela3");
    EXPECT_EQ(f7(), "TabEvolucao");
    EXPECT_EQ(f7(), "Tela3");
    // With the evolution hidden F7 stays on the emergency page.
    paginas->setTabVisible(paginas->indexOf(c<QWidget>("TabEvolucao")), false);
    EXPECT_EQ(f7(), "Tela3");
}

// Appointment 900 is kept selected and ready to be taken throughout, so a shortcut that escaped
// from a field would leave a new attendance, another page or a changed status. The loop checks the
// first two after every key, and the status is checked at the end.
TEST_F(CadCPSMedTest, KeysTypedIntoTheListsFieldsNeverTakeAnAppointment)
{
    abre();
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {900}));
    auto* listas = c<QTabWidget>("PageControl2");
    struct Caso {
        const char* controle;
        // Decides which list is in front when the key is pressed. With 1 the appointment stays
        // selected in a grid that can't be seen, and a key meant for the visible list must not act
        // on it.
        int lista;   // 0 "Pacientes Marcados", 1 "Pacientes Atendidos"
        Qt::Key tecla;
    };
    const Caso casos[] = {
        {"Edit5", 1, Qt::Key_A},        // "Buscar Atendimento"
        {"w_BuscaPac", 1, Qt::Key_A},   // "Buscar Paciente"
        {"Edit5", 1, Qt::Key_D},
        {"DBGrid14", 1, Qt::Key_A},     // the attended list's grid: the appointment is hidden
        {"w_Codigo", 0, Qt::Key_F},     // a text field of the page with the appointments shown
        {"w_Codigo", 0, Qt::Key_A},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.controle) + " " + std::to_string(caso.lista) + " " + std::to_string(caso.tecla));
        listas->setCurrentIndex(caso.lista);
        auto* w = c<QWidget>(caso.controle);
        // The cast gives null for DBGrid14, so the checks on text and selection are skipped for
        // the grid and the checks on the take still run.
        auto* campo = qobject_cast<QLineEdit*>(w);
        // The two search fields are given a text so that there is something to select. The field
        // of the appointments page keeps what it already holds, and the check that the text is not
        // empty stops an empty selection from matching an empty field.
        if (campo && caso.lista == 1) campo->setText(QStringLiteral("910"));
        w->setFocus();
        QTest::keyClick(w, caso.tecla, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(atendimentosDaMarcacao(900), 0);
        EXPECT_EQ(c<QTabWidget>("PageControl5")->currentWidget()->objectName(), "TabSheet11");
        if (campo && caso.tecla == Qt::Key_A) {
            EXPECT_FALSE(campo->text().isEmpty());
            EXPECT_EQ(campo->selectedText(), campo->text());   // the field's own "select all"
        }
    }
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 900").toInt(), 1);
}

// The codes are matched exactly, including case: "N" has a name and "n" has none. Unknown and
// empty codes give an empty name and not an error, so an entry with a stray code can still be
// listed.
TEST(ListaEvolucoesRegras, EachKindHasItsName)
{
    const std::pair<const char*, const char*> casos[] = {
        {"N", "Enfermagem Evolução do RN"}, {"7", "Enfermagem Observação"}, {"1", "Enfermagem"}, {"2", "Médica"},
        {"3", "Nutrição"}, {"4", "Fisioterapia"}, {"5", "Serviços Social"}, {"6", "Serviços Psicologia"},
        {"8", "Serviços Fonoaudiologia"}, {"9", "Farmácia"}, {"O", "Odontologia"}, {"X", ""}, {"", ""}, {"n", ""}};
    for (const auto& [tipo, nome] : casos) EXPECT_EQ(s(TListaEvolucoes::TipoEvolucao(QString::fromUtf8(tipo))), nome) << tipo;
}

// Five entries go in and three come out. Entry 3 is of kind "7", which this list leaves out, and
// entry 5 belongs to attendance 1; the remaining ones come at 10:00, 09:00 and 08:00, the reverse
// of the order they were inserted in.
TEST_F(CadCPSMedTest, TheEvolutionPageListsEveryProfessionsEntriesNewestFirst)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'ROSA', 'ENF. ROSA', 'S')");
    const auto evolucao = [this](int n, const char* tipo, const char* hora, const QString& conteudo, int usuario, int cps = 910) {
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, USER1) VALUES (:P0, :P1, :P2, :P3, :P4, :P5)",
                {n, cps, QString::fromLatin1(tipo), QDateTime(hoje, QTime::fromString(QString::fromLatin1(hora), QStringLiteral("hh:mm"))),
                 conteudo, usuario});
    };
    // Stored as RTF, while the others are plain text. The list must show both kinds as plain text,
    // so the expected line has the words without the markup, and the trim drops the paragraph end.
    evolucao(1, "1", "08:00", QStringLiteral("{\\rtf1\\ansi Banho no leito\\par}"), 8);
    evolucao(2, "2", "09:00", QStringLiteral("Paciente lúcido"), 7);
    evolucao(3, "7", "09:30", QStringLiteral("SINAIS VITAIS"), 8);
    evolucao(4, "4", "10:00", QStringLiteral("Marcha assistida"), 8);
    evolucao(5, "2", "11:00", QStringLiteral("De outro atendimento"), 7, 1);
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    mostraAtendimento();
    subPagina("TabEvolucao");
    auto* lista = janela->findChild<TListaEvolucoes*>(QStringLiteral("ListaEvolucoes"));
    ASSERT_NE(lista, nullptr);
    QStringList linhas;
    // Walks the query from where it stands, without going to the first row, so it also relies on
    // the page having left the query at its beginning.
    for (db::Query* q = lista->IBQuery1; !q->eof(); q->next())
        linhas << q->fieldByName("TIPOEVOLUCAO")->asString() + u'|' + q->fieldByName("A_NOME")->asString() + u'|' +
                      q->fieldByName("TEXTO")->asString().trimmed();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Fisioterapia|ENF. ROSA|Marcha assistida"), QStringLiteral("Médica|DR. TESTE|Paciente lúcido"),
                                   QStringLiteral("Enfermagem|ENF. ROSA|Banho no leito")}));
}

TEST_F(CadCPSMedTest, TheDocumentsTabHasTheMedicationModelsPageAndTheHiddenPaperBox)
{
    abre();
    auto* modelos = c<QTabWidget>("PageControlModelos");
    ASSERT_NE(modelos, nullptr);
    EXPECT_EQ(s(modelos->tabText(0)), "Cadastro de Medicações");
    EXPECT_EQ(modelos->widget(0)->objectName(), QStringLiteral("frMedicacaoModelo1"));
    auto* papel = c<QCheckBox>("Modelo_A4");
    ASSERT_NE(papel, nullptr);
    EXPECT_EQ(s(papel->text()), "Papel A4");
    // Asks whether the box itself was hidden. A visibility check would also be false for an
    // ordinary box on a tab that is not in front, so it could not tell the two apart.
    EXPECT_TRUE(papel->isHidden());
}

TEST_F(CadCPSMedTest, TheListsPageNamesItsIconsAndTheAttendedListEndsWithBothCids)
{
    abre();
    auto* legenda = c<QWidget>("PanelLegenda");
    ASSERT_NE(legenda, nullptr);
    QStringList textos;
    int figuras = 0;
    // An icon and its caption are separate labels, told apart by whether they carry a picture. The
    // captions are compared in the order in which the labels are found, and counting 11 pictures
    // beside 11 texts shows that none lost its icon.
    for (QLabel* l : legenda->findChildren<QLabel*>()) {
        if (!l->pixmap().isNull()) ++figuras;
        else textos << l->text();
    }
    EXPECT_EQ(textos, (QStringList{"Paciente em atendimento", "Paciente em Pausa", "Atendimento Concluido", "Paciente desistiu do atendimento",
                                   "Covid-19", "Sintomático", "Reavaliação", "Paciente em Observação de Enfermagem", "Sepse",
                                   "Tentativa de Suicídio", "Autismo"}));
    EXPECT_EQ(figuras, 11);
    QAbstractItemModel* m = c<ui::DBGrid>("DBGrid14")->model();
    // The columns are addressed from the end because the rule is about what closes the list.
    // Columns added further to the left don't disturb the check.
    const int n = m->columnCount();
    ASSERT_GE(n, 3);
    EXPECT_EQ(m->headerData(n - 3, Qt::Horizontal).toString(), QStringLiteral("Laudos"));
    EXPECT_EQ(m->headerData(n - 2, Qt::Horizontal).toString(), QStringLiteral("CID"));
    EXPECT_EQ(m->headerData(n - 1, Qt::Horizontal).toString(), QStringLiteral("Tipo Atendimento"));
    // "Remarcar" belongs to the appointments.
    auto* listas = c<QTabWidget>("PageControl2");
    listas->setCurrentIndex(1);
    // The button's own hidden flag is read on both lists, since it must come back when the
    // appointments are shown again and not merely disappear once.
    EXPECT_TRUE(c<QPushButton>("PanelRemarcar")->isHidden());
    listas->setCurrentIndex(0);
    EXPECT_FALSE(c<QPushButton>("PanelRemarcar")->isHidden());
}

// The grid of vital signs is the master and the fluids are its detail. An entry takes its owner
// from the record selected at the time, and moving the selection changes which entries are shown.
TEST_F(CadCPSMedTest, FluidBalanceEntriesBelongToTheVitalSignsRecordChosen)
{
    for (const auto& [n, hora] : {std::pair{11, QTime(8, 0)}, {12, QTime(14, 0)}})
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, TEMPERATURA) VALUES (:P0, 910, '7', :P1, "
                "'SINAIS VITAIS', 37)",
                {n, QDateTime(hoje, hora)});
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    mostraAtendimento();
    subPagina("TabSinaisVitais");
    auto* sinais = janela->findChild<TBalancoHidrico*>(QStringLiteral("TabSinaisVitais"));
    ASSERT_NE(sinais, nullptr);
    EXPECT_EQ(c<QTabWidget>("PageControl1")->tabText(c<QTabWidget>("PageControl1")->indexOf(sinais)), QStringLiteral("Sinais vitais"));
    ASSERT_EQ(sinais->Evolucao->recordCount(), 2);
    ASSERT_TRUE(sinais->Evolucao->locate("EVOLUCAO", {11}));
    db::DataSet* drogas = sinais->DrogasBalanco;
    // NUMERO and USER1 are left unset on purpose. The stored row must have them filled in from the
    // selected record, 11, and the session's user, 7, which gives "11:9001:500:7" together with
    // the two values entered here.
    drogas->append();
    drogas->fieldByName("CODIGOMM")->setValue(9001);
    drogas->fieldByName("NOME")->setValue(QStringLiteral("SORO FISIOLOGICO"));
    drogas->fieldByName("QUANTIDADE")->setValue(500);
    drogas->post();
    EXPECT_EQ(s(valorGravado("SELECT CAST(NUMERO AS INTEGER) || ':' || CODIGOMM || ':' || QUANTIDADE || ':' || USER1 FROM MEDICAMENTOBALANCO").toString()),
              "11:9001:500:7");
    // Posting the entry must not move the master. If the selection went back to another record,
    // the next entry would be attached to the wrong vital signs.
    EXPECT_EQ(sinais->Evolucao->fieldByName("EVOLUCAO")->asInteger(), 11);
    EXPECT_EQ(drogas->recordCount(), 1);
    // The other record has no fluids, so the count falls to 0, and it returns to 1 when record 11
    // is selected again. This shows that the detail is filtered by the master and not merely
    // emptied.
    ASSERT_TRUE(sinais->Evolucao->locate("EVOLUCAO", {12}));
    EXPECT_EQ(drogas->recordCount(), 0);
    ASSERT_TRUE(sinais->Evolucao->locate("EVOLUCAO", {11}));
    EXPECT_EQ(drogas->recordCount(), 1);
    EXPECT_EQ(s(drogas->fieldByName("NOME")->asString()), "SORO FISIOLOGICO");
}

// Without a click the phrases come in the order of INDICE. The first click on a title sorts
// descending and a second one ascending, and changing to another column starts descending again:
// by phrase that is c, b, a, hence GAMA BETA ALFA.
TEST_F(CadCPSMedTest, ThePhraseListOrdersByTheClickedTitle)
{
    executa("INSERT INTO FRASESPROF (INDICE, PROFISSIONAL, NOME, FRASE) VALUES (1, 1, 'BETA', 'frase b')");
    executa("INSERT INTO FRASESPROF (INDICE, PROFISSIONAL, NOME, FRASE) VALUES (2, 0, 'ALFA', 'frase a')");
    executa("INSERT INTO FRASESPROF (INDICE, PROFISSIONAL, NOME, FRASE) VALUES (3, 1, 'GAMA', 'frase c')");
    TConsultaFrases2 d;
    d.show();
    const auto ordem = [&d] {
        QString nomes;
        for (d.Query1->first(); !d.Query1->eof(); d.Query1->next()) nomes += d.Query1->fieldByName("NOME")->asString() + u' ';
        return s(nomes.trimmed());
    };
    EXPECT_EQ(ordem(), "BETA ALFA GAMA");
    d.DBGrid1TitleClick(1);
    EXPECT_EQ(s(d.w_TextoBusca->text()), "Buscar por Nome");
    EXPECT_EQ(ordem(), "GAMA BETA ALFA");
    d.DBGrid1TitleClick(1);
    EXPECT_EQ(ordem(), "ALFA BETA GAMA");
    d.DBGrid1TitleClick(2);   // by the phrase itself
    EXPECT_EQ(ordem(), "GAMA BETA ALFA");
    // A search typed with the user's own wildcard matches it literally.
    QTest::keyClicks(d.w_Busca, QStringLiteral("%"));
    // The search waits for a pause in the typing and runs on the eleventh tick, so the ticks are
    // given by hand and the test need not wait. If "%" were taken as a wildcard all three phrases
    // would stay; read literally it is in none of them, so the count is 0.
    for (int i = 0; i < 11; ++i) d.Timer1Timer();
    EXPECT_EQ(d.Query1->recordCount(), 0);
    d.done(QDialog::Rejected);
}

TEST_F(CadCPSMedTest, RefusalsOfTakingSayWhyAndWriteNothing)
{
    abre();
    // An empty slot.
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Paciente ainda não Cadastrado. Impossível realizar atendimento."));
    tomaMarcacao(901);
    // A patient who gave up, for a professional who may not open attendances.
    executa("UPDATE MEDICOS SET FATURISTA = 'N' WHERE A_MEDICOS = 1");
    // The professional's row was read when FATURISTA was still 'S'. Closing and opening the
    // dataset makes the change take effect; otherwise the take of 902 would still be allowed.
    DadosProfissionais()->PesquisaMed->close();
    DadosProfissionais()->PesquisaMed->open();
    geral->expect(ui::MsgKind::Error,
                  QStringLiteral("Profissional não pode Abrir CPS. Deve esperar que a Recepção Abra o Atendimento"));
    tomaMarcacao(902);
    // Ctrl+D on the empty slot.
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {901}));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Selecione Primeiro um Paciente na Agenda"));
    QTest::keyClick(c<ui::DBGrid>("DBGrid1"), Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    // Checks that the three messages queued so far were all raised, before the second half of the
    // test adds its own. The counts below then show that no attendance was created and that 902
    // kept its status 9.
    geral->verifyDone();
    EXPECT_EQ(atendimentosDaMarcacao(901) + atendimentosDaMarcacao(902), 0);
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 902").toInt(), 9);

    // The attended list: a cancelled attendance, one not yet classified, one
    // another workstation took meanwhile.
    c<QTabWidget>("PageControl2")->setCurrentIndex(1);
    // Reads the list again before the double click, so that the row carries what SQL has just
    // changed. The last refusal doesn't use this helper, because it needs the opposite: a row that
    // is out of date.
    const auto duploClique = [this] {
        janela->ListaPaciente->close();
        janela->ListaPaciente->open();
        ASSERT_TRUE(janela->ListaPaciente->locate("CODIGOCPS", {910}));
        janela->DBGrid14DblClick();
    };
    executa("UPDATE CPS1 SET A_SITUACAO = '7' WHERE CODIGOCPS = 910");
    geral->expect(ui::MsgKind::Information,
                  QStringLiteral("Status do Atendimento encontra-se \r\rCANCELADO\r\rCaso deseje atender o paciente mesmo assim\rfavor "
                                 "entrar em contato com a recepção para\rmodificar o status par NORMAL do atendimento 910"));
    duploClique();
    executa("UPDATE CPS1 SET A_SITUACAO = '0' WHERE CODIGOCPS = 910");
    parametro(QStringLiteral("SOATENDERPACIENTECLASSIF"), QStringLiteral("S"));
    geral->expect(ui::MsgKind::Information,
                  QStringLiteral("Não é possivel iniciar atendimento\rPaciente ainda nao passou pela classificação de risco"));
    duploClique();
    // Classifies the patient so that the previous refusal no longer applies. The parameter is
    // still on, and without this the last case would stop at the classification and not reach the
    // check of the state.
    executa("UPDATE CPS1 SET GRAVIDADE = 'A' WHERE CODIGOCPS = 910");
    janela->ListaPaciente->close();
    janela->ListaPaciente->open();
    ASSERT_TRUE(janela->ListaPaciente->locate("CODIGOCPS", {910}));
    // Changed after the list was read, so the row on screen and the stored row now differ in
    // ESTADO. The take has to compare the two and refuse, as when another workstation took the
    // patient in between.
    executa("UPDATE CPS1 SET ESTADO = 3 WHERE CODIGOCPS = 910");
    geral->expect(ui::MsgKind::Information, QStringLiteral("Atendimento modificou o estado enquanto estava sendo escolhido"));
    janela->DBGrid14DblClick();
    geral->verifyDone();
    EXPECT_TRUE(valorGravado("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = 910").isNull());
}

// Takes appointment 900 and comes to the sub-page.
class CadCPSMedTextos : public CadCPSMedTest {
protected:
    // The code of the new attendance comes from the generator, so it is read from the shared
    // dataset once the take is done. It belongs to patient 1, which is why the queries on CPSAMEV
    // name that patient.
    void SetUp() override
    {
        CadCPSMedTest::SetUp();
        abre();
        tomaMarcacao(900);
        cps = DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger();
    }
    // The code is filled in where the statement has a %1. Statements on the running record have
    // none, because that record is kept by patient and physician, and QString::arg without a
    // marker to replace would print a warning.
    QString gravado(const char* sql)
    {
        QString texto = QString::fromUtf8(sql);
        if (texto.contains(QLatin1String("%1"))) texto = texto.arg(cps);
        return valorGravado(texto).toString();
    }
    // Leaves the page through the tab bar, as the physician does.
    void saiPara(const char* pagina) { subPagina(pagina); }
    int cps = 0;
};

TEST_F(CadCPSMedTextos, TheRequestsJustificationIsWrittenUnderTheGridAndSavedOnLeaving)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA) VALUES (77, '40805026', 'RX TORAX', 'R', 1)");
    // The request is inserted before the page is opened, so that opening the page loads it. The
    // next assertion makes sure there is a row for the justification to be written to.
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, CODIGOAMB, QTDE, SELECAO, TIPO) VALUES (:P0, 77, '40805026', 1, 'S', 'E')", {cps});
    subPagina("TabExames");
    ASSERT_EQ(DadosConta()->CPS6->recordCount(), 1);
    auto* justificativa = c<ui::DBRichEdit>("w_Justificativa");
    justificativa->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(justificativa, QStringLiteral("Suspeita de pneumonia"));
    // Moving the focus to the grid is the action under test: no save button is pressed. The text
    // must be stored and the dataset back in browse, so that nothing is left half edited when the
    // physician goes on.
    c<QWidget>("DBGridExames")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s(gravado("SELECT JUSTIFICATIVA FROM CPS6 WHERE CODIGOCPS6 = %1")), "Suspeita de pneumonia");
    EXPECT_EQ(DadosConta()->CPS6->state(), db::State::Browse);
}

TEST_F(CadCPSMedTextos, AnAnamnesisWithBoldAndBulletsIsSavedAndReopenedIdentical)
{
    subPagina("TabSheet3");
    auto* memo = c<ui::DBRichEdit>("DBMemo1");
    ASSERT_FALSE(memo->isReadOnly());
    memo->setFocus();
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    // With nothing selected this sets the format of what is typed next. It is switched back before
    // " cefaleia" for the same reason, which leaves two runs in the first paragraph: "Queixa:" in
    // bold and the rest in normal weight.
    memo->mergeCurrentCharFormat(negrito);
    QTest::keyClicks(memo, QStringLiteral("Queixa:"));
    negrito.setFontWeight(QFont::Normal);
    memo->mergeCurrentCharFormat(negrito);
    QTest::keyClicks(memo, QStringLiteral(" cefaleia"));
    QTest::keyClick(memo, Qt::Key_Return);
    // Called after Return, so just the new paragraph becomes a list item and the first one stays
    // outside. The next Return continues the same list, which is what puts "febre" and "tosse"
    // together.
    memo->textCursor().createList(QTextListFormat::ListDisc);
    QTest::keyClicks(memo, QStringLiteral("febre"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("tosse"));
    EXPECT_EQ(janela->CPSAMEV->state(), db::State::Edit);
    clica("Confirmar");

    const QString rtf = gravado("SELECT ANAMENESE FROM CPSAMEV WHERE CODIGOPAC = 1 AND MEDICO = 1");
    EXPECT_TRUE(text::isRtf(rtf)) << s(rtf);
    // Readable by the RTF reader as plain text: the bullets are the list's, not the text's.
    EXPECT_EQ(s(text::plainTextOf(rtf)), "Queixa: cefaleia\nfebre\ntosse");

    // Reopened: the same document.
    janela.reset();
    // The dataset is shared and outlives the window. Closing it makes the second window read the
    // attendance again from the database and not from what the first one left in memory.
    DadosAtendimento()->CPS1->close();
    abre();
    tomaMarcacao(900);
    subPagina("TabSheet3");
    memo = c<ui::DBRichEdit>("DBMemo1");
    const QTextDocument* doc = memo->document();
    ASSERT_EQ(doc->blockCount(), 3);
    EXPECT_EQ(doc->firstBlock().textList(), nullptr);
    EXPECT_GE(doc->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(s(doc->firstBlock().begin().fragment().text()), "Queixa:");
    // Both bulleted paragraphs must belong to one list object. Two lists of one item each would
    // look alike on screen but would not be the document that was typed.
    ASSERT_NE(doc->lastBlock().textList(), nullptr);
    EXPECT_EQ(doc->lastBlock().textList(), doc->findBlockByNumber(1).textList());
    EXPECT_EQ(doc->lastBlock().textList()->format().style(), QTextListFormat::ListDisc);
    // Writing the reopened document again must give the stored text exactly. This catches losses
    // that the checks on single fragments miss, and means that opening and saving a record without
    // changes does not alter it.
    EXPECT_EQ(s(text::documentToRtf(doc)), s(rtf));
}

TEST_F(CadCPSMedTextos, TheEvolutionToolbarFormatsAndFollowsTheCaret)
{
    subPagina("TabEvolucao");
    auto* memo = c<ui::DBRichEdit>("DBMemo2");
    EXPECT_FALSE(c<QWidget>("ToolBar2")->isVisible());   // only while the row is written
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("Evolui bem"));
    // Typing the first characters put the row into edit, and that is what brings up the toolbar
    // and the panel. The clicks below need this, because they go to visible, enabled buttons.
    EXPECT_TRUE(c<QWidget>("ToolBar2")->isVisible());
    EXPECT_TRUE(c<QWidget>("Panel32")->isVisible());
    // The second word bold and 14 points, the paragraph centred and bulleted.
    QTextCursor cursor = memo->textCursor();
    // The caret stands at the end after typing, so moving back one word while keeping the anchor
    // selects "bem" and nothing else. The paragraph buttons act on the whole paragraph whatever is
    // selected.
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    clica("ToolButtonBL");
    c<QSpinBox>("FontSize2")->setValue(14);
    clica("ToolButton23");
    clica("BulletsButton2");
    clica("BotaoGravarAMEV");

    const QString rtf = gravado("SELECT EVOLUCAO FROM CPSAMEV WHERE CODIGOPAC = 1 AND MEDICO = 1");
    QTextDocument lido;
    text::rtfToDocument(rtf, &lido);
    const QTextBlock bloco = lido.firstBlock();
    ASSERT_NE(bloco.textList(), nullptr);
    EXPECT_TRUE(bloco.blockFormat().alignment() & Qt::AlignHCenter);
    QTextBlock::iterator it = bloco.begin();
    // The change of weight and size splits the line into two fragments, "Evolui " with its space
    // and "bem". This shows that the format was applied to the selection and did not spread to the
    // first word.
    EXPECT_EQ(s(it.fragment().text()), "Evolui ");
    EXPECT_LT(it.fragment().charFormat().fontWeight(), QFont::DemiBold);
    ++it;
    EXPECT_EQ(s(it.fragment().text()), "bem");
    EXPECT_GE(it.fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(it.fragment().charFormat().fontPointSize(), 14);

    // The caret in the bold word presses bold and shows its size, without changing the text.
    cursor = memo->textCursor();
    // In "Evolui bem" position 9 lies between "e" and "m", inside the bold word, and position 2
    // lies inside the first word. Moving the caret sets the buttons and the size box from code,
    // and that must not count as formatting: the row has to stay in browse.
    cursor.setPosition(9);
    memo->setTextCursor(cursor);
    EXPECT_TRUE(c<QToolButton>("ToolButtonBL")->isChecked());
    EXPECT_TRUE(c<QToolButton>("ToolButton23")->isChecked());
    EXPECT_TRUE(c<QToolButton>("BulletsButton2")->isChecked());
    EXPECT_EQ(c<QSpinBox>("FontSize2")->value(), 14);
    cursor.setPosition(2);
    memo->setTextCursor(cursor);
    EXPECT_FALSE(c<QToolButton>("ToolButtonBL")->isChecked());
    EXPECT_EQ(janela->CPSAMEV->state(), db::State::Browse);
}

TEST_F(CadCPSMedTextos, TheDocumentEditorsMenuCopiesTheSelectedAttendanceText)
{
    executa("INSERT INTO CPSIMPRESSO (CODIGOCPS, DATA, TITULO, TEXTO, USER1, DATAUSER1) VALUES (:P0, CURRENT_TIMESTAMP, 'RELATORIO', "
            "'Relato: ', 7, CURRENT_TIMESTAMP)",
            {cps});
    subPagina("Tela3");
    auto* queixa = c<ui::DBRichEdit>("QueixadoPaciente");
    queixa->setFocus();
    QTest::keyClicks(queixa, QStringLiteral("Dor lombar ha tres dias"));
    QTextCursor cursor = queixa->textCursor();
    cursor.setPosition(0);
    // Positions 0 to 10 cover "Dor lombar", which is less than the whole text. The result
    // therefore shows that the selection was copied and not the complete complaint.
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    queixa->setTextCursor(cursor);
    subPagina("TabReceitas");
    ui::DBRichEdit* editor = janela->frImpresso1->EditorCadReceita;
    ASSERT_TRUE(editor->toPlainText().startsWith(QStringLiteral("Relato:"))) << s(editor->toPlainText());
    // A known text is placed on the clipboard so that its use can be noticed. If the selection
    // were ignored, "anterior" would turn up in the document.
    QGuiApplication::clipboard()->setText(QStringLiteral("anterior"));
    editor->moveCursor(QTextCursor::End);
    auto* copia = editor->findChild<QAction*>(QStringLiteral("CopiaatendimentoMdico1"));
    ASSERT_NE(copia, nullptr);
    EXPECT_EQ(s(copia->text()), "Copia atendimento Médico");
    copia->trigger();
    EXPECT_EQ(s(editor->toPlainText()), "Relato: Dor lombar");
    // Without a selection the clipboard's own text goes in.
    subPagina("Tela3");
    queixa->setFocus();
    QApplication::processEvents();
    cursor = queixa->textCursor();
    cursor.movePosition(QTextCursor::End);   // a click at the end: nothing selected
    queixa->setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(QStringLiteral(" e febre"));
    subPagina("TabReceitas");
    editor->moveCursor(QTextCursor::End);
    copia->trigger();
    EXPECT_EQ(s(editor->toPlainText()), "Relato: Dor lombar e febre");
}

TEST_F(CadCPSMedTextos, APhraseChosenByTypeAheadGoesIntoTheComplaint)
{
    // The four phrases separate the rules: 1 is the physician's own and matches, 2 is shared
    // through professional 0 and matches in capitals, 3 matches but belongs to professional 2, and
    // 4 is his own but has no "dor".
    executa("INSERT INTO FRASESPROF (INDICE, PROFISSIONAL, NOME, FRASE) VALUES (1, 1, 'TORAX', 'Dor torácica em aperto há 2 dias')");
    executa("INSERT INTO FRASESPROF (INDICE, PROFISSIONAL, NOME, FRASE) VALUES (2, 0, 'NEGA', 'Nega DOR abdominal')");
    executa("INSERT INTO FRASESPROF (INDICE, PROFISSIONAL, NOME, FRASE) VALUES (3, 2, 'OUTRO', 'dor de outro profissional')");
    executa("INSERT INTO FRASESPROF (INDICE, PROFISSIONAL, NOME, FRASE) VALUES (4, 1, 'FEBRE', 'Febre alta')");
    subPagina("Tela3");
    c<QTabWidget>("AbasAtendimento")->setCurrentWidget(c<QWidget>("TabQueixa"));
    auto* queixaK = c<ui::DBRichEdit>("QueixaK");
    queixaK->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Edit);   // entering the complaint edits the attendance

    std::vector<int> listados;
    // Takes the place of running the dialog, so the search can be driven from inside it. After ten
    // ticks the count is still 3, the phrases 1, 2 and 4; the eleventh tick runs the search and
    // leaves 1 and 2. The phrase the cursor stands on when the dialog is accepted is the one
    // inserted.
    janela->mostraFrases = [&listados](TConsultaFrases2& d) {
        d.show();
        QTest::keyClicks(d.w_Busca, QStringLiteral("dor"));
        for (int i = 0; i < 10; ++i) d.Timer1Timer();
        EXPECT_EQ(d.Query1->recordCount(), 3);   // typing pauses: not searched yet
        d.Timer1Timer();
        for (d.Query1->first(); !d.Query1->eof(); d.Query1->next())
            listados.push_back(d.Query1->fieldByName("INDICE")->asInteger());
        d.Query1->locate("INDICE", {1});
        d.done(QDialog::Accepted);
        return d.result();
    };
    QTest::keyClick(queixaK, Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_EQ(listados, (std::vector<int>{1, 2}));   // the own and the shared, case aside; never another's
    EXPECT_EQ(s(QGuiApplication::clipboard()->text()), "Dor torácica em aperto há 2 dias");
    // The complaint of "Todos" and of "Queixa" show one column.
    EXPECT_EQ(s(c<ui::DBRichEdit>("QueixadoPaciente")->toPlainText()), "Dor torácica em aperto há 2 dias");
    saiPara("Tela2");
    EXPECT_EQ(s(text::plainTextOf(gravado("SELECT ATENDIMENTO FROM CPS1 WHERE CODIGOCPS = %1"))), "Dor torácica em aperto há 2 dias");
    EXPECT_EQ(s(queixaK->toPlainText()), "Dor torácica em aperto há 2 dias");

    // Cancelled, the clipboard still gets the current phrase, and nothing is inserted.
    subPagina("Tela3");
    // The same search result is offered again although the box is empty, so the dialog keeps its
    // rows between openings. Rejecting it on phrase 2 separates the two effects: the clipboard
    // changes and the complaint does not.
    janela->mostraFrases = [](TConsultaFrases2& d) {
        d.show();
        EXPECT_TRUE(d.w_Busca->text().isEmpty());   // the list of the last search, with an empty search box
        EXPECT_EQ(d.Query1->recordCount(), 2);
        d.Query1->locate("INDICE", {2});
        d.done(QDialog::Rejected);
        return d.result();
    };
    QTest::keyClick(queixaK, Qt::Key_F1);
    EXPECT_EQ(s(QGuiApplication::clipboard()->text()), "Nega DOR abdominal");
    EXPECT_EQ(s(c<ui::DBRichEdit>("QueixadoPaciente")->toPlainText()), "Dor torácica em aperto há 2 dias");
}

TEST_F(CadCPSMedTextos, TheEmergencyRecordIsSavedWhenThePageIsLeft)
{
    subPagina("Tela3");
    // Four editors of one page write to four columns of the same attendance. They are filled one
    // after another without saving, so leaving the page has to store them together.
    const struct {
        const char* editor;
        const char* texto;
    } textos[] = {{"QueixadoPaciente", "Dor lombar"}, {"w_ExameFisico", "Giordano negativo"},
                  {"DBRichEdit5b", "Analgesia"}, {"DBRichEdit2", "Urina normal"}};
    for (const auto& t : textos) {
        auto* e = c<ui::DBRichEdit>(t.editor);
        e->setFocus();
        QTest::keyClicks(e, QLatin1String(t.texto));
    }
    saiPara("Tela2");
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
    const QString atendimento = gravado("SELECT ATENDIMENTO FROM CPS1 WHERE CODIGOCPS = %1");
    EXPECT_TRUE(text::isRtf(atendimento));
    EXPECT_EQ(s(text::plainTextOf(atendimento)), "Dor lombar");
    EXPECT_EQ(s(text::plainTextOf(gravado("SELECT EXAME FROM CPS1 WHERE CODIGOCPS = %1"))), "Giordano negativo");
    EXPECT_EQ(s(text::plainTextOf(gravado("SELECT TRATAMENTO FROM CPS1 WHERE CODIGOCPS = %1"))), "Analgesia");
    // The results are kept as plain text.
    EXPECT_EQ(s(gravado("SELECT RESULTADO FROM CPS1 WHERE CODIGOCPS = %1")), "Urina normal");

    // A concluded attendance is not put into edit by entering its complaint.
    clica("BotaoConcluirAtendimento");
    // Concluding sends the window back to its lists, so the shared attendance is set on the same
    // code again and the page is brought to the front by hand. ESTADO is 4 now, and that is the
    // difference from the case in which entering the complaint starts an edit.
    dados->FixaCPS(QString::number(cps));
    mostraAtendimento();
    subPagina("Tela3");
    c<ui::DBRichEdit>("QueixadoPaciente")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
}

TEST_F(CadCPSMedTextos, AnsweringNoToSavingTheRecordDropsTheChange)
{
    parametro(QStringLiteral("Duzedized"), QStringLiteral("S"));
    // The window was opened in SetUp, before the parameter existed, and holds a value of its own.
    // Both are set so that they agree.
    janela->xDuzedized = QStringLiteral("S");
    // Selects the old text before typing, so the new text replaces it and the stored value can be
    // compared whole. It returns with the row in edit, which is the state in which leaving the
    // page asks its question.
    const auto escreve = [this](const char* texto) {
        subPagina("TabSheet3");
        auto* memo = c<ui::DBRichEdit>("DBMemo1");
        memo->selectAll();
        QTest::keyClicks(memo, QLatin1String(texto));
        EXPECT_EQ(janela->CPSAMEV->state(), db::State::Edit);
    };
    escreve("recusado");
    // The question comes up during the change of page, so its answer is queued first. After No the
    // row must be back in browse with the typed text dropped, and the page change still goes
    // through.
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Deseja salvar Prontuario?"), ui::Answer::No);
    subPagina("Tela2");
    EXPECT_EQ(janela->CPSAMEV->state(), db::State::Browse);
    janela->CPSAMEV->close();   // closing saves a row being written: nothing is left to save
    EXPECT_EQ(s(text::plainTextOf(gravado("SELECT ANAMENESE FROM CPSAMEV WHERE CODIGOPAC = 1 AND MEDICO = 1"))), "");

    escreve("aceito");
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Deseja salvar Prontuario?"), ui::Answer::Yes);
    subPagina("Tela2");
    EXPECT_EQ(s(text::plainTextOf(gravado("SELECT ANAMENESE FROM CPSAMEV WHERE CODIGOPAC = 1 AND MEDICO = 1"))), "aceito");
    geral->verifyDone();
}

TEST_F(CadCPSMedTextos, TheRunningRecordPrintsItsAnamnesisAndEvolution)
{
    subPagina("TabEvolucao");
    auto* evolucao = c<ui::DBRichEdit>("DBMemo2");
    QTest::keyClicks(evolucao, QStringLiteral("Melhora da febre"));
    subPagina("TabSheet3");
    // Both texts are typed before the preview is replaced and printed. The print must contain
    // both, although its button belongs to the evolution alone, and the stored evolution must
    // match what was printed.
    QTest::keyClicks(c<ui::DBRichEdit>("DBMemo1"), QStringLiteral("Cefaleia frontal"));
    std::vector<report::TextCapture> capturas;
    // Keeps the text of the document and not the document itself. The second argument must be
    // false, meaning that the print was not asked to go straight out.
    janela->mostraImpressao = [&capturas](const report::Document& doc, bool direto) {
        EXPECT_FALSE(direto);
        capturas.push_back(report::captureText(doc));
    };
    subPagina("TabEvolucao");
    clica("ImprimeEvolucao");   // the row is saved, then printed as stored
    ASSERT_EQ(capturas.size(), 1u);
    const QString texto = capturas.front().texts().join(u'\n');
    for (const QString& esperado : {QStringLiteral("Prontuário Médico"), QStringLiteral("Anamnese"), QStringLiteral("Evolução"),
                                    QStringLiteral("Atendimento: %1").arg(cps), QStringLiteral("Paciente: MARIA"),
                                    QStringLiteral("Convênio: PLANO SAUDE"), QStringLiteral("Cefaleia frontal"),
                                    QStringLiteral("Melhora da febre")})
        EXPECT_TRUE(texto.contains(esperado)) << s(esperado) << "\n" << s(texto);
    EXPECT_EQ(s(text::plainTextOf(gravado("SELECT EVOLUCAO FROM CPSAMEV WHERE CODIGOPAC = 1 AND MEDICO = 1"))), "Melhora da febre");
    EXPECT_TRUE(c<QPushButton>("ImprimeEvolucao")->isEnabled());
}

// The dialogs are not modal, so triggering an action returns at once and the test can go on using
// them. They are children of the window, which is how they are found and counted.
TEST_F(CadCPSMedTextos, TheCertificateMenuOpensEachDialogOnceAndKeepsItsValues)
{
    auto* menu = c<QPushButton>("BotaoAtestados")->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(s(menu->actions().at(0)->text()), "Atestado Médico");
    EXPECT_EQ(s(menu->actions().at(1)->text()), "Declaração de Comparecimento");
    menu->actions().at(0)->trigger();
    auto* atestado = janela->findChild<TAtestado*>();
    ASSERT_NE(atestado, nullptr);
    EXPECT_TRUE(atestado->isVisible());
    EXPECT_FALSE(atestado->isModal());
    atestado->Dias->setText("5");
    // Cancelling closes the dialog but does not destroy it. Triggering the action again must bring
    // back the same object, with a count of 1 and the 5 days still in it, and not a second dialog
    // with default values.
    atestado->CancelBtn->click();
    menu->actions().at(0)->trigger();
    EXPECT_EQ(janela->findChildren<TAtestado*>().size(), 1);
    EXPECT_EQ(s(atestado->Dias->text()), "5");
    menu->actions().at(1)->trigger();
    auto* comparecer = janela->findChild<TComparecer*>();
    ASSERT_NE(comparecer, nullptr);
    EXPECT_TRUE(comparecer->isVisible());
    atestado->close();
    comparecer->close();
}

TEST_F(CadCPSMedTextos, FontButtonOneFieldEditorAndObservations)
{
    // The "A" of the complaint puts the attendance into edit and sets the font of what is typed next.
    janela->escolheFonte = [](const QFont& atual) {
        // Starts from the font handed in and changes size and weight, so the fragment read back
        // shows 16 points and bold. The function returns an optional, and here it holds a font.
        QFont f = atual;
        f.setPointSize(16);
        f.setBold(true);
        return std::optional<QFont>(f);
    };
    subPagina("Tela3");
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
    clica("SpeedButton34");
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Edit);
    auto* queixa = c<ui::DBRichEdit>("QueixadoPaciente");
    QTest::keyClicks(queixa, QStringLiteral("Forte"));
    clica("Confirmar");
    QTextDocument lido;
    text::rtfToDocument(gravado("SELECT ATENDIMENTO FROM CPS1 WHERE CODIGOCPS = %1"), &lido);
    const QTextCharFormat f = lido.firstBlock().begin().fragment().charFormat();
    EXPECT_EQ(f.fontPointSize(), 16);
    EXPECT_GE(f.fontWeight(), QFont::Bold);

    // "Exames Complem.": the results in the one-field editor, saved by its Confirmar.
    janela->SpeedButton57Click();
    // The editor found here is used for the four buttons that follow as well, with its title
    // changed by each. They share one object, so the pointer stays good for the rest of the test.
    auto* campo = janela->findChild<TQuelvardCampo*>();
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(s(campo->Panel1->text()), "Exames Complementares");
    QTest::keyClicks(campo->DbMemo1, QStringLiteral("Hemograma normal"));
    QTest::mouseClick(campo->BotaoConfirmar, Qt::LeftButton);
    EXPECT_EQ(s(gravado("SELECT RESULTADO FROM CPS1 WHERE CODIGOCPS = %1")), "Hemograma normal");
    EXPECT_EQ(s(c<ui::DBRichEdit>("DBRichEdit2")->toPlainText()), "Hemograma normal");
    // The other long texts through the same editor, each into its own column.
    const struct {
        const char* botao;
        const char* titulo;
        const char* consulta;
    } campos[] = {{"SpeedButton62", "HPP", "SELECT HPP FROM CPS1 WHERE CODIGOCPS = %1"},
                  {"SpeedButton63", "HFAN", "SELECT HFAN FROM CPS1 WHERE CODIGOCPS = %1"},
                  {"SpeedButton25", "Medicações em uso", "SELECT MEDICACAOEMUSO FROM CPS1 WHERE CODIGOCPS = %1"},
                  {"SpeedButton60", "Observação",
                   "SELECT P.OBSERVACAOMED FROM PACIENTE P INNER JOIN CPS1 C ON C.CODIGOPAC = P.CODIGOPAC WHERE C.CODIGOCPS = %1"}};
    // The text typed includes the button's name, so a value that landed in another button's column
    // would not match. The last query reads OBSERVACAOMED through the attendance's patient,
    // because that observation is kept with the patient and not with the attendance.
    for (const auto& k : campos) {
        SCOPED_TRACE(k.botao);
        clica(k.botao);
        EXPECT_EQ(s(campo->Panel1->text()), k.titulo);
        QTest::keyClicks(campo->DbMemo1, QStringLiteral("Texto de ") + QLatin1String(k.botao));
        QTest::mouseClick(campo->BotaoConfirmar, Qt::LeftButton);
        EXPECT_EQ(s(text::plainTextOf(gravado(k.consulta))), "Texto de " + std::string(k.botao));
    }

    // An observation of the attendance.
    c<QTabWidget>("AbasAtendimento")->setCurrentWidget(c<QWidget>("TabObservacoes"));
    // The row has to be started before anything can be typed into it and is stored by the third
    // step. The author, user 7, is filled in along with it, as the expected text shows.
    clica("BotaoIncluirObs");
    QTest::keyClicks(c<ui::DBRichEdit>("DBMemo25"), QStringLiteral("Aguarda raio-x"));
    clica("BotaoGravarObs");
    EXPECT_EQ(s(gravado("SELECT DESCRICAO || ':' || USER1 FROM ATENDIMENTO_OBSERVACOES WHERE CODIGOCPS = %1")), "Aguarda raio-x:7");
}

// The record folder of the tests and the signing service's parameters.
class CadCPSMedAssinatura : public CadCPSMedTextos {
protected:
    // The parameters are added with the window already open, after the appointment has been taken.
    // An evolution is typed and saved at the end, so that the tests have a stored record to turn
    // into a PDF.
    void SetUp() override
    {
        CadCPSMedTextos::SetUp();
        ASSERT_TRUE(pastas.isValid());
        parametro(QStringLiteral("pasta_prontuario"), pastas.filePath("prontuarios"));
        parametro(QStringLiteral("pasta_prontuario_assinado"), pastas.filePath("assinados"));
        parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente"));
        parametro(QStringLiteral("SafeID_clientSecret"), QStringLiteral("segredo"));
        parametro(QStringLiteral("safeid_enderecoassinador"), QStringLiteral("https://assinador.example"));
        // Just the folder for unsigned files is created. The one for signed files is left out, and
        // the signing test checks that its sub-folder for the attendance has been created.
        QDir().mkpath(pastas.filePath("prontuarios"));
        // As an older main window built it: with the secret, which must not go out.
        dados->urlAssinaturaEletronica = QStringLiteral("&SafeID_clientSecret=segredo&SafeID_client_id=cliente&usuario=7");
        // Stands in for opening a page in the browser: the address is kept and success is
        // reported. The list starts empty for each test, so its size tells how many pages were
        // opened.
        setAbridorDeDocumentos([this](const QUrl& u) {
            abertos << u;
            return true;
        });
        // Keeps the number of pages of each document shown. An empty list therefore means that
        // nothing was shown, which differs from a document without pages.
        janela->mostraImpressao = [this](const report::Document& doc, bool) { impressos.push_back(doc.pages.size()); };
        subPagina("TabEvolucao");
        auto* memo = c<ui::DBRichEdit>("DBMemo2");
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("Evolucao assinada"));
        clica("BotaoGravarAMEV");
    }
    QTemporaryDir pastas;
    QList<QUrl> abertos;
    std::vector<size_t> impressos;
};

TEST_F(CadCPSMedAssinatura, SigningWritesTheRecordPdfShowsItAndOpensThePageWithoutTheSecret)
{
    clica("c");
    // The attendance's code appears in the folder and in the file name, so the documents of two
    // attendances can't overwrite each other.
    const QString pdf = pastas.filePath(QStringLiteral("prontuarios/prontuario_%1/evolucaoprontuario_%1.pdf").arg(cps));
    EXPECT_TRUE(QFile::exists(pdf)) << s(pdf);
    EXPECT_TRUE(QDir(pastas.filePath(QStringLiteral("assinados/prontuario_%1").arg(cps))).exists());
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_GE(impressos.front(), 1u);
    ASSERT_EQ(abertos.size(), 1);
    const QString endereco = abertos.front().toString(QUrl::FullyEncoded);
    EXPECT_TRUE(endereco.startsWith(QStringLiteral("https://assinador.example/qrcode.php?tipofolha=retrato&nomearquivo=")))
        << s(endereco);
    EXPECT_TRUE(endereco.contains(QStringLiteral("evolucaoprontuario_%1").arg(cps))) << s(endereco);
    // The prepared parameters start with the secret, followed by the client id and the user. The
    // address must still end with the last two in their order, so the secret's pair is cut out and
    // the rest is kept.
    EXPECT_TRUE(endereco.endsWith(QStringLiteral("&SafeID_client_id=cliente&usuario=7"))) << s(endereco);
    EXPECT_FALSE(endereco.contains(QStringLiteral("segredo"))) << s(endereco);
    // Looks for the parameter's name in any case, while the check before it looks for its value.
    // Together they cover a value removed with its name left behind, and the reverse.
    EXPECT_FALSE(endereco.contains(QStringLiteral("Secret"), Qt::CaseInsensitive)) << s(endereco);
}

// Signing the attendance follows the same path as signing the record, with a different file name
// and without a preview. One page is opened, for the file just written.
TEST_F(CadCPSMedAssinatura, CloudSigningOfTheAttendanceWritesTheSheetAndOpensItsPage)
{
    clica("BotaoAssinaturaAvancada");
    const QString pdf = pastas.filePath(QStringLiteral("prontuarios/prontuario_%1/atendimento_%1.pdf").arg(cps));
    EXPECT_TRUE(QFile::exists(pdf)) << s(pdf);
    // Written, not shown.
    EXPECT_TRUE(impressos.empty());
    ASSERT_EQ(abertos.size(), 1);
    const QString endereco = abertos.front().toString(QUrl::FullyEncoded);
    EXPECT_TRUE(endereco.contains(QStringLiteral("atendimento_%1").arg(cps))) << s(endereco);
    EXPECT_FALSE(endereco.contains(QStringLiteral("segredo"))) << s(endereco);
}

TEST_F(CadCPSMedAssinatura, AFailedPdfIsReportedAndNothingIsOpened)
{
    // A folder where the file should be: the PDF cannot be written.
    QDir().mkpath(pastas.filePath(QStringLiteral("prontuarios/prontuario_%1/evolucaoprontuario_%1.pdf").arg(cps)));
    geral->expect(ui::MsgKind::Error, QStringLiteral("Não foi possível gerar o arquivo PDF do prontuário"));
    clica("c");
    geral->verifyDone();
    // A failed file stops the rest: no preview and no page, so nobody is sent to sign a document
    // that does not exist. TagImprimeEvolucao must be 0 after the failure as well.
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(janela->TagImprimeEvolucao, 0);

    // Without the client id each signing button says why it does nothing.
    cache.VetorConfigVal[cache.VetorConfig.indexOf(QStringLiteral("SafeID_client_id"))] = QString();
    // The script is verified inside the loop, so a button that stays silent is reported on its own
    // turn and can't be covered by the message of the other.
    for (const char* botao : {"c", "assinaturaexames"}) {
        geral->expect(ui::MsgKind::Information,
                      QStringLiteral("A assinatura avançada não está configurada nesta instalação (parâmetro SafeID_client_id)."));
        clica(botao);
        geral->verifyDone();
    }
    EXPECT_TRUE(abertos.isEmpty());
}

TEST_F(CadCPSMedAssinatura, TheExamRequestIsSignedOnlyWhenItsPdfWasWritten)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA) VALUES (77, '40805026', 'RX TORAX', 'R', 1)");
    // Swallows the preview of the request. This setting belongs to a namespace and not to the
    // window, and the fixture's tear-down does not reset it, so the test clears it itself after
    // the second click.
    receita::setMostrador([](const report::Document&, bool) {});
    const QString pdf = pastas.filePath(QStringLiteral("prontuarios/prontuario_%1/examesprontuario_%1.pdf").arg(cps));
    // A folder with the name of the PDF makes the write fail, and removing it further down lets
    // the same click succeed. One test thus covers both outcomes with nothing else changed.
    QDir().mkpath(pdf);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Não foi possível gerar o arquivo PDF dos exames"));
    clica("assinaturaexames");
    geral->verifyDone();
    EXPECT_TRUE(abertos.isEmpty());

    QDir(pdf).removeRecursively();
    clica("assinaturaexames");
    receita::setMostrador({});
    EXPECT_TRUE(QFile::exists(pdf)) << s(pdf);
    ASSERT_EQ(abertos.size(), 1);
    const QString endereco = abertos.front().toString(QUrl::FullyEncoded);
    EXPECT_TRUE(endereco.contains(QStringLiteral("examesprontuario_%1").arg(cps))) << s(endereco);
    EXPECT_FALSE(endereco.contains(QStringLiteral("segredo"))) << s(endereco);
}

TEST_F(CadCPSMedAssinatura, TheRequestPrintGoesToThePrinterWhenAskedAndItsMenuPrintsAgain)
{
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, QTDE, SELECAO, TIPO) VALUES (:P0, '40805026', 1, 'S', 'E')", {cps});
    janela->escolheTipoExames = [] { return QStringLiteral("T-Todos"); };
    std::vector<bool> diretos;
    geral->allowAny(ui::Answer::No);
    receita::setMostrador([&](const report::Document&, bool direto) { diretos.push_back(direto); });
    clica("BotaoImprimirExames");
    janela->CheckBox4->setChecked(true);
    clica("BotaoImprimirExames");
    ASSERT_EQ(janela->PopExames->actions().size(), 2);
    for (QAction* a : janela->PopExames->actions()) a->trigger();
    receita::setMostrador({});
    // The first click comes with the box unchecked and gives false. The second comes after it is
    // checked and gives true, and the two menu entries are triggered with the box still checked,
    // which gives the last two.
    EXPECT_EQ(diretos, std::vector<bool>({false, true, true, true}));
    EXPECT_EQ(s(janela->PopExames->actions().at(0)->text()), "&1 - Solicit. Ext. c/ Relatório (Receituário)");
}

TEST_F(CadCPSMedAssinatura, TheSusPrintListsOnlyTheRequestsOfTheKindChosenAndOffersThePause)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA) VALUES (77, '40805026', 'RX TORAX', 'R', 1)");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA) VALUES (78, '11020036', 'ELETROCARDIOGRAMA', 'A', 1)");
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, CODIGOAMB, QTDE, TIPO) VALUES (:P0, 77, '40805026', 1, 'I')", {cps});
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, CODIGOAMB, QTDE, TIPO) VALUES (:P0, 78, '11020036', 1, 'I')", {cps});
    std::vector<QStringList> textos;
    janela->mostraImpressao = [&](const report::Document& doc, bool) {
        QStringList t;
        for (const auto& e : doc.pages.at(0).elements) t << e.text;
        textos.push_back(t);
    };
    // The print works with the shared request dataset. Its statement is noted here and compared at
    // the end together with the count of 2, so that narrowing to one kind for the print does not
    // leave the page's own list narrowed.
    const QStringList sqlAntes = DadosConta()->CPS6->sql();
    const struct {
        const char* escolha;
        const char* aparece;
        const char* falta;
    } casos[] = {{"R-Raio-X", "RX TORAX", "ELETROCARDIOGRAMA"}, {"Z-ECG", "ELETROCARDIOGRAMA", "RX TORAX"}};
    // Each kind is checked from both sides: its own exam must appear and the other must be absent.
    // The letter chosen is not simply the service's type, since the "Z" of the second case has to
    // find a service stored with A_TIPO 'A'.
    for (const auto& caso : casos) {
        janela->escolheTipoSUS = [&] { return QString::fromUtf8(caso.escolha); };
        geral->expect(ui::MsgKind::Warning, QStringLiteral("Deseja dá uma pausa"), ui::Answer::No);
        clica("BotaoSUS");
        geral->verifyDone();
        ASSERT_FALSE(textos.empty());
        EXPECT_TRUE(textos.back().contains(QString::fromUtf8(caso.aparece))) << caso.escolha;
        EXPECT_FALSE(textos.back().contains(QString::fromUtf8(caso.falta))) << caso.escolha;
        EXPECT_TRUE(textos.back().contains(QStringLiteral("MOTIVO DA SOLICITAÇÃO")));
    }
    EXPECT_EQ(DadosConta()->CPS6->sql(), sqlAntes);
    EXPECT_EQ(DadosConta()->CPS6->recordCount(), 2);
    // Cancelling the kind prints nothing; a text off the list reaches no statement.
    janela->escolheTipoSUS = [] { return QString(); };
    clica("BotaoSUS");
    janela->escolheTipoSUS = [] { return QStringLiteral("R' OR 1=1 --"); };
    clica("BotaoSUS");
    // Still the two documents of the loop. An empty choice and a choice that is not one of the
    // offered kinds both end without a print and without a message.
    EXPECT_EQ(textos.size(), 2u);
}

// The insurer's name is looked at first: PLANSERV gets 32050178 although its edition is "3". Next
// comes kind 10 with the public system's codes. For the others, edition "3" gives back the
// button's own tag, so 40805018 stays 40805018, while an empty edition or "0" gives the older code
// 32050038.
TEST(CadCPSMedExamesFixos, QuickButtonCodesFollowTheInsurer)
{
    const struct {
        int tag;
        const char* convenio;
        int tipo;
        const char* cbhpm;
        const char* codigo;
    } casos[] = {
        {40805018, "PLANSERV SAUDE", 1, "3", "32050178"}, {40101010, "PLANSERV", 1, "", "20010010"},
        {40805018, "SUS", 10, "3", "04030170"},           {40101010, "SUS", 10, "", "11020036"},
        {40805018, "UNIMED", 1, "3", "40805018"},         {40101010, "UNIMED", 1, "3", "40101010"},
        {40805018, "PARTICULAR", 1, "", "32050038"},      {40101010, "PARTICULAR", 1, "0", "20010010"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(CodigoBotaoExameFixo(c.tag, QString::fromLatin1(c.convenio), c.tipo, QString::fromLatin1(c.cbhpm))), c.codigo)
            << c.convenio << " " << c.tag;
    // Maps an edition number to the column that holds its codes. "7" and an empty edition have no
    // column and give an empty name, so a caller has to check for that before building a statement
    // with it.
    const char* const edicoes[][2] = {{"1", "AMB90"}, {"2", "AMB92"}, {"3", "AMB96"}, {"4", "AMB99"},
                                      {"5", "CBHPM03"}, {"6", "CBHPM04"}, {"7", ""}, {"8", "SUS"}, {"", ""}};
    for (const auto& e : edicoes) EXPECT_EQ(s(ColunaEdicaoTabHonRel(QString::fromLatin1(e[0]))), e[1]) << e[0];
}

TEST_F(CadCPSMedTextos, PackagesAddTheirExamsOnceAndTheKitItemsPerKitInOneCommit)
{
    const char* const servicos[][2] = {{"32050038", "RX TORAX PA"}, {"28040015", "HEMOGRAMA"}, {"40301630", "GLICOSE"},
                                       {"40302040", "UREIA"}};
    int codigo = 70;
    for (const auto& sv : servicos)
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA) VALUES (:P0, :P1, :P2, 'E', 1)",
                {codigo++, QString::fromLatin1(sv[0]), QString::fromLatin1(sv[1])});
    // Translates between editions. The package names its exam by the CBHPM04 code 40399991, and
    // this row leads to the AMB90 code 28040015, which is the code that appears in the request.
    // Code 99999999 has no such row and causes the warning about Pacote5.
    executa("INSERT INTO TABHONREL (CODIGO, AMB90, CBHPM04) VALUES (901, '28040015', '40399991')");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (5, 'ROTINA')");
    executa("INSERT INTO PACOTE5 (INDICE, PACOTE, A_CODAMB) VALUES (1, 5, '40399991')");
    executa("INSERT INTO PACOTE5 (INDICE, PACOTE, A_CODAMB) VALUES (2, 5, '99999999')");
    executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOAMB) VALUES (1, 5, 10, '40301630')");
    // Belongs to insurer 11, while the attendance has insurer 10, so the chest X-ray must not come
    // in with the package. It is added later by its own button, which makes the difference visible
    // in the counts.
    executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOAMB) VALUES (2, 5, 11, '32050038')");
    executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB) VALUES (1, 5, '40302040')");
    executa("INSERT INTO BOTAOEXAME (CODIGO, NOME) VALUES ('5', 'ROTINA')");
    executa("INSERT INTO BOTAOEXAME (CODIGO, NOME) VALUES ('77', 'INEXISTENTE')");
    // The window was opened before the package buttons were defined, so they are loaded again
    // here. They are filled in order of name: INEXISTENTE goes to the first button, ROTINA to the
    // second, and a button left without a package is hidden.
    janela->LancamentoPacotePadrao();
    subPagina("TabExames");
    EXPECT_EQ(s(c<QPushButton>("BitBtn32")->text()), "INEXISTENTE");
    EXPECT_EQ(s(c<QPushButton>("BitBtn33")->text()), "ROTINA");
    EXPECT_TRUE(c<QPushButton>("BitBtn49")->isHidden());

    geral->expect(ui::MsgKind::Error, QStringLiteral("Pacote não Encontrado!"));
    clica("BitBtn32");
    geral->verifyDone();

    const auto contagem = [this] {
        return gravado("SELECT LIST(CODIGOAMB || '=' || N, ',') FROM (SELECT CODIGOAMB, COUNT(*) N FROM CPS6 WHERE CODIGOCPS6 = %1 "
                       "GROUP BY CODIGOAMB ORDER BY CODIGOAMB)");
    };
    janela->quantidadeKit = 2;
    // Two presses with two kits each. The items of the kits are added every time, 2 + 2 = 4 rows
    // for each, while the package's exam is added once and stays at 1 after the second press. The
    // code without a reference is reported both times and does not stop the others.
    for (int vez = 1; vez <= 2; ++vez) {
        geral->expect(ui::MsgKind::Warning, QStringLiteral("Não existe Ref. com esse Codigo na Tabela Pacote5.\rFavor comunicar ao CPD. Pacote:5"));
        clica("BitBtn33");
        geral->verifyDone();
    }
    EXPECT_EQ(contagem(), QStringLiteral("28040015=1,40301630=4,40302040=4"));

    clica("BitBtn41");
    EXPECT_EQ(contagem(), QStringLiteral("28040015=1,32050038=1,40301630=4,40302040=4"));
    // An exam the insurer's table lacks is told and left out.
    geral->allowAny();
    clica("BitBtn42");
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Codigo 20010010 não incluido\rFavor Verificar"))) << s(geral->transcript());
    EXPECT_EQ(contagem(), QStringLiteral("28040015=1,32050038=1,40301630=4,40302040=4"));
}

TEST_F(CadCPSMedTextos, TheReportsSearchTakesTheTypedTextAsAValue)
{
    // The doubled quote is SQL's way of writing one, so the stored name is RX D'AGUA. With GLICOSE
    // 100% it gives the search a quote and a percent sign to find as ordinary characters.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA) VALUES (81, '40805026', 'RX D''AGUA', 'R', 1)");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA) VALUES (82, '40301630', 'GLICOSE 100%', 'E', 1)");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, DATA) VALUES (901, :P0, 81, '40805026', 1, CURRENT_DATE)",
            {cps});
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, DATA) VALUES (902, :P0, 82, '40301630', 1, CURRENT_DATE)",
            {cps});
    subPagina("TabExames");
    c<QTabWidget>("PageControl4")->setCurrentWidget(c<QWidget>("TabSheet24"));
    EXPECT_EQ(janela->LAUDOSLAB->recordCount(), 2);
    const struct {
        const char* busca;
        int achados;
    } casos[] = {{"RX", 1}, {"D'AGUA", 1}, {"100%", 1}, {"%", 1}, {"_", 0}, {"GLICOSE", 1}, {"", 2}};
    // "%" finds one row, the name that contains the sign, where a wildcard would find both. "_"
    // finds none, although as a wildcard it would match any character. An empty search lifts the
    // filter and shows both.
    for (const auto& b : casos) {
        auto* busca = c<QLineEdit>("wPesqExame");
        busca->clear();
        QTest::keyClicks(busca, QString::fromUtf8(b.busca));
        // Typing an empty string sends no key, so the handler is called directly to run the search
        // for the empty text.
        if (!*b.busca) janela->wPesqExameChange();
        EXPECT_EQ(janela->LAUDOSLAB->recordCount(), b.achados) << b.busca;
    }
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
    clica("SpeedButton58");
    geral->verifyDone();
}

}  // namespace

// Taking from the attended list on the public system's insurer: the charge
// buttons, the consultation charged to the taking physician, the outside triage.
class CadCPSMedSUS : public CadCPSMedTest {
protected:
    void SetUp() override
    {
        // Goes to the common set-up directly and not through CadCPSMedTest::SetUp, because the
        // extra rows need a prepared database under their own name.
        SetUpDoMedico(QStringLiteral("cadcpsmed_sus"), [this] {
            // The two tens are different things: the first is the insurer's kind and the second is
            // the insurer's code. Tests that switch to another kind change the first and keep the
            // second.
            executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
            // The charges are stamped with the clock's time, which must not come
            // before the attendance's hour whenever the suite runs.
            executa("UPDATE CPS1 SET A_HORA = :P0 WHERE CODIGOCPS = 910", {QDateTime(hoje, QTime(0, 0))});
            // The public system's consultations in the procedures' table, priced in currency 1.
            executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'REAL', '2020-01-01', '2030-12-31', 1)");
            // The procedures are stored as eight digits with the group in a column of its own. A
            // ten-digit code from a parameter has to be split to match them, so "0301010072" means
            // group "03" and procedure "01010072".
            for (const char* codigo : {"01060096", "01060029", "01010072", "01060118"})
                executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, "
                                       "A_NOME, GRUPOSUS) VALUES ('%1', 1, 'H', 10, 0, 0, 0, 0, 'S', 'CONSULTA', '03')")
                            .arg(QLatin1String(codigo)));
        });
    }
    // A company parameter changed between the cases of a test (the cache answers its first entry).
    void muda(const QString& nome, const QString& valor)
    {
        // Names and values are kept in two lists that share their positions. An existing name has
        // its value replaced in place, because a second entry with the same name would sit behind
        // the first and have no effect.
        const qsizetype i = cache.VetorConfig.indexOf(nome);
        if (i < 0) parametro(nome, valor);
        else cache.VetorConfigVal[i] = valor;
    }
    void TearDown() override
    {
        // Both installation switches are turned off whether or not the test used them, before the
        // base class takes down what they depend on. Otherwise a test that ended early could leave
        // one on for the next.
        for (const char* chave : {"SemConsultaSUSAutomatica", "ConsultaUrgenciaObservacao"})
            setChaveInstalacao(QLatin1String(chave), false);
        CadCPSMedTest::TearDown();
    }
    // The list is read again before every take, because the tests change the insurer and the
    // charges by SQL between takes. The code is looked up afterwards, since opening the list again
    // loses the position.
    void tomaAtendido(int codigo = 910)
    {
        c<QTabWidget>("PageControl2")->setCurrentIndex(1);
        janela->ListaPaciente->close();
        janela->ListaPaciente->open();
        ASSERT_TRUE(janela->ListaPaciente->locate("CODIGOCPS", {codigo}));
        janela->DBGrid14DblClick();
    }
    // The first call replaces %1 and %2 together and the second fills %3 with the number. The
    // conditions on currency 1 and on the professional are part of the count, so a charge made
    // with another currency or for somebody else does not count.
    int consultas(const char* grupo, const char* procedimento, int medico)
    {
        return valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 910 AND GRUPOSUS = '%1' AND CODIGOAMB = '%2' "
                                           "AND A_CODMOE = 1 AND A_MEDICOS = %3")
                                .arg(QLatin1String(grupo), QLatin1String(procedimento))
                                .arg(medico))
            .toInt();
    }
};

TEST_F(CadCPSMedSUS, TheChargeButtonsFollowTheParametersAndTheInsurersKind)
{
    struct Caso {
        int tipoConvenio;
        const char* cobraObs;
        const char* codigoSutura;
        bool observacao, sutura;
    };
    // Both buttons need an insurer of kind 10. The observation button also needs the parameter to
    // be "S", and the suture button needs a procedure code that is not empty. The third row
    // separates the two conditions, and the last shows that the parameters alone are not enough.
    const Caso casos[] = {
        {10, "S", "0401010015", true, true},
        {10, "N", "", false, false},
        {10, "S", "", true, false},
        {1, "S", "0401010015", false, false},
    };
    abre();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipoConvenio);
        SCOPED_TRACE(caso.codigoSutura);
        executa(QStringLiteral("UPDATE CONVENIO SET FROMCONVENIO = %1 WHERE CONVENIO = 10").arg(caso.tipoConvenio));
        muda(QStringLiteral("CobraObsMed"), QLatin1String(caso.cobraObs));
        muda(QStringLiteral("CodigoSuturaMed"), QLatin1String(caso.codigoSutura));
        // The visibility is worked out during the take, so the attendance is taken again after
        // each change of the parameters. The same window serves the four cases, which also checks
        // that a button shown earlier is hidden again.
        tomaAtendido();
        EXPECT_EQ(c<QPushButton>("lancaobservacao")->isVisibleTo(janela.get()), caso.observacao);
        EXPECT_EQ(c<QPushButton>("sutura")->isVisibleTo(janela.get()), caso.sutura);
    }
    EXPECT_EQ(s(c<QPushButton>("lancaobservacao")->text()), "Cobrar Obs 24h");
    EXPECT_EQ(s(c<QPushButton>("sutura")->text()), "Cobrar Sutura");
}

TEST_F(CadCPSMedSUS, TheQueuePhysicianChargesTheConsultationOnceAndTakesTheStationsItems)
{
    parametro(QStringLiteral("ListaClassificacaoRisco"), QStringLiteral("S"));
    // What the on-duty station (placeholder professional 0) charged: a
    // consultation of its own, and a procedure of another group.
    for (const char* item : {"5001, '03', '01010010'", "5002, '02', '02020038'"})
        executa(QStringLiteral("INSERT INTO CPS2 (INDICE, GRUPOSUS, CODIGOAMB, CODIGOCPS2, A_MEDICOS, A_CODMOE, DATA, HORA) "
                               "VALUES (%1, 910, 0, 1, :P0, :P1)")
                    .arg(QLatin1String(item)),
                {QDateTime(hoje, QTime(0, 0)), QDateTime(hoje, QTime(8, 40))});
    abre();
    tomaAtendido();
    // The station's consultation does not stand in for the physician's: he is charged one of his
    // own under the usual code, and item 5001 passes to him as well. Item 5002 is of group 02 and
    // stays with professional 0.
    EXPECT_EQ(consultas("03", "01060096", 1), 1);
    EXPECT_EQ(valorGravado("SELECT A_MEDICOS FROM CPS2 WHERE INDICE = 5001").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT A_MEDICOS FROM CPS2 WHERE INDICE = 5002").toInt(), 0);
    EXPECT_EQ(valorGravado("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = 910").toInt(), 3);
    // Taken again: the consultation is there already.
    tomaAtendido();
    // Three rows in all: the station's two and the one added by the first take. A fourth would
    // mean that the second take had charged the consultation again.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 910").toInt(), 3);
}

TEST_F(CadCPSMedSUS, TheConsultationCodeAndWhenNoneIsCharged)
{
    struct Caso {
        const char* parametro;
        const char* codCred1;
        bool observacao, semAutomatica;
        int tipoConvenio;
        const char* grupo;        // empty: nothing charged
        const char* procedimento;
    };
    // Without settings the code is 01060096, and the observation switch makes it 01060029. A
    // company parameter replaces it, and the insurer's CODCRED1 goes before the parameter, but
    // just when the parameter is set: in the fifth row CODCRED1 alone leaves the usual code. The
    // automatic switch, or an insurer of another kind, charges nothing.
    const Caso casos[] = {
        {"", "", false, false, 10, "03", "01060096"},
        {"", "", true, false, 10, "03", "01060029"},
        {"0301010072", "", false, false, 10, "03", "01010072"},
        {"0301010072", "0301060118", false, false, 10, "03", "01060118"},
        {"", "0301060118", false, false, 10, "03", "01060096"},
        {"", "", false, true, 10, "", ""},
        {"", "", false, false, 1, "", ""},
    };
    parametro(QStringLiteral("ListaClassificacaoRisco"), QStringLiteral("S"));
    abre();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.parametro);
        SCOPED_TRACE(caso.codCred1);
        SCOPED_TRACE(caso.tipoConvenio);
        // The consultation is charged once per attendance, so what an earlier case charged has to
        // go. Otherwise the later cases would find it and add nothing.
        executa("DELETE FROM CPS2 WHERE CODIGOCPS2 = 910");
        executa(QStringLiteral("UPDATE CONVENIO SET FROMCONVENIO = %1, CODCRED1 = :P0 WHERE CONVENIO = 10").arg(caso.tipoConvenio),
                {QString::fromLatin1(caso.codCred1)});
        muda(QStringLiteral("CodigoConsultaMed"), QLatin1String(caso.parametro));
        setChaveInstalacao(QStringLiteral("ConsultaUrgenciaObservacao"), caso.observacao);
        setChaveInstalacao(QStringLiteral("SemConsultaSUSAutomatica"), caso.semAutomatica);
        tomaAtendido();
        if (*caso.grupo) {
            EXPECT_EQ(consultas(caso.grupo, caso.procedimento, 1), 1);
            EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 910").toInt(), 1);
        } else {
            EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 910").toInt(), 0);
        }
    }
}

TEST_F(CadCPSMedSUS, TheOutsideTriageIsImportedBeforeTheTake)
{
    // A second, pending patient on the list, where an import may leave the cursor.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
            "FATURA, EMPRESA, A_SITUACAO) VALUES (911, 1, 10, 1, 1, :P0, :P1, :P0, 1, 1, 0, 1, '1')",
            {QDateTime(hoje, QTime(0, 0)), QDateTime(hoje, QTime(8, 45))});
    parametro(QStringLiteral("ToLife"), QStringLiteral("S"));
    parametro(QStringLiteral("SALUS"), QStringLiteral("S"));
    abre();
    int toLife = 0;
    QStringList salus;
    // Does what an import may do: it changes the row and leaves the list on another patient, here
    // 911. The take has to remember the code chosen before the import, and it has to read the
    // attendance after it, since GRAVIDADE "L" must be in the dataset.
    janela->importaToLife = [&] {
        ++toLife;
        executa("UPDATE CPS1 SET GRAVIDADE = 'L' WHERE CODIGOCPS = 910");
        janela->ListaPaciente->close();
        janela->ListaPaciente->open();
        janela->ListaPaciente->locate("CODIGOCPS", {911});
    };
    janela->importaSalus = [&](const QString& mostra) { salus << mostra; };

    // With both integrations on only the SOAP one runs; the take stays on the row chosen.
    tomaAtendido();
    EXPECT_EQ(toLife, 1);
    EXPECT_TRUE(salus.isEmpty());
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 910);
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("GRAVIDADE")->asString()), "L");
    EXPECT_FALSE(valorGravado("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = 910").isNull());
    EXPECT_TRUE(valorGravado("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = 911").isNull());

    // The import runs ahead of the reception situation's refusal.
    janela->xToLife = QStringLiteral("N");
    geral->expect(ui::MsgKind::Information, QStringLiteral("Status do Atendimento encontra-se \r\rPENDENTE"));
    // Attendance 911 is pending, so the take is refused, yet the import has already run by then
    // and is in the list. The first integration was switched off in the window and its count stays
    // at 1.
    tomaAtendido(911);
    geral->verifyDone();
    EXPECT_EQ(salus, QStringList{QStringLiteral("N")});
    EXPECT_EQ(toLife, 1);
    EXPECT_TRUE(valorGravado("SELECT DATAHORAMED1 FROM CPS1 WHERE CODIGOCPS = 911").isNull());
}

TEST_F(CadCPSMedTextos, AnExamIsRequestedByItsCodeAndTheRequestPrints)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (77, '40805026', 'RX TORAX', 'R')");
    QStringList impressos;
    receita::setMostrador([&impressos](const report::Document& d, bool) {
        impressos << report::captureText(d).texts().join(QLatin1Char('|'));
    });
    subPagina("TabExames");
    // The entry box and the message are queued in the order they come up. The unknown code must
    // add nothing, which the count of 1 after the second, valid code confirms.
    geral->expectInput(QStringLiteral("Código do procedimento"), QStringLiteral("99999999"));
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Procedimento não encontrado: 99999999"));
    clica("BotaoIncluirExame");
    geral->expectInput(QStringLiteral("Código do procedimento"), QStringLiteral("40805026"));
    clica("BotaoIncluirExame");
    EXPECT_EQ(gravado("SELECT COUNT(*) FROM CPS6 WHERE CODIGOCPS6 = %1"), QStringLiteral("1"));
    // The name is copied from the service into the request, although just the code was typed. The
    // print below shows the same name.
    EXPECT_EQ(gravado("SELECT PROCEDIMENTO FROM CPS6 WHERE CODIGOCPS6 = %1"), QStringLiteral("RX TORAX"));
    janela->escolheTipoExames = [] { return QStringLiteral("R-Raio-X"); };
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Deseja dá uma pausa"), ui::Answer::No);
    clica("BotaoImprimirExames");
    geral->verifyDone();
    // The function captures a local list by reference, so it is removed before the list goes out
    // of scope.
    receita::setMostrador({});
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("Raio-X"))) << impressos[0].toStdString();
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("RX TORAX")));
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("Nome.......: MARIA")));
}

TEST_F(CadCPSMedTest, TheAiButtonOpensOneChatThatSaysWhenNoServiceIsConfigured)
{
    abre();
    auto* botao = janela->findChild<QPushButton*>(QStringLiteral("BotaoDiagnosticoIA"));
    ASSERT_TRUE(botao);
    botao->click();
    auto* dlg = janela->findChild<TDiagnosticoIA*>();
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    // Sending the question reaches the check of the configuration, which answers with a warning.
    // The dialog stays open, and its own button closes it afterwards.
    dlg->Pergunta->setText(QStringLiteral("pergunta"));
    geral->expect(ui::MsgKind::Warning, QStringLiteral("O serviço de IA não está configurado."));
    dlg->btnEnviar->click();
    geral->verifyDone();
    dlg->btnFechar->click();
    EXPECT_FALSE(dlg->isVisible());
    // Closing hid the dialog without destroying it, so the second press has to show the same
    // object. A count of 1 proves that no second chat was created.
    botao->click();
    EXPECT_EQ(janela->findChildren<TDiagnosticoIA*>().size(), 1);
    EXPECT_TRUE(dlg->isVisible());
    dlg->hide();
}

TEST_F(CadCPSMedTextos, TheExamsButtonPrintsTheExternalRequestsOfTheKindChosen)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (77, '40805026', 'RX TORAX', 'R')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (78, '40304361', 'HEMOGRAMA', 'E')");
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO, QTDE, SELECAO, TIPO) VALUES (:P0, 77, '40805026', 'RX TORAX', 1, 'S', 'E')",
            {cps});
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO, QTDE, SELECAO, TIPO) VALUES (:P0, 78, '40304361', 'HEMOGRAMA', 1, 'S', 'I')",
            {cps});
    QStringList impressos;
    receita::setMostrador([&impressos](const report::Document& d, bool) { impressos << report::captureText(d).texts().join(QLatin1Char('|')); });
    subPagina("TabExames");
    QString escolha;
    // Returns the variable and not a fixed text, so each case of the loop can set its own choice
    // without replacing the function.
    janela->escolheTipoExames = [&escolha] { return escolha; };
    // The laboratory request is internal: nothing to print for that kind.
    const struct {
        const char* escolha;
        bool aviso, pausa;
        int impressos;
    } casos[] = {{"E-Exame Laboratório", true, false, 0},
                 {"", false, false, 0},
                 {"E' OR 1=1 --", false, false, 0},
                 {"R-Raio-X", false, true, 1},
                 {"T-Todos", false, true, 2}};
    for (const auto& caso : casos) {
        escolha = QString::fromUtf8(caso.escolha);
        if (caso.aviso) geral->expect(ui::MsgKind::Warning, QStringLiteral("Não Existem Exames Externos para Imprimir"));
        if (caso.pausa) geral->expect(ui::MsgKind::Warning, QStringLiteral("Deseja dá uma pausa"), ui::Answer::No);
        clica("BotaoImprimirExames");
        geral->verifyDone();
        EXPECT_EQ(impressos.size(), caso.impressos) << caso.escolha;
    }
    // The letter of the last kind printed is kept by the window. The choices that printed nothing
    // come before the two that did, so this does not show whether they would change it.
    EXPECT_EQ(s(janela->tipoExamesImpresso), "T");
    receita::setMostrador({});
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("RX TORAX")));
    EXPECT_FALSE(impressos[0].contains(QStringLiteral("HEMOGRAMA")));
}

TEST_F(CadCPSMedTextos, OthersOpensTheAuthorisationRequestWithTheRecordsSummaryAndRequests)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (77, '40805026', 'RX COLUNA LOMBAR', 'R')");
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO, QTDE) VALUES (:P0, 77, '40805026', 'RX COLUNA LOMBAR', 1)", {cps});
    db::DataSet* c1 = DadosAtendimento()->CPS1;
    // A field can be set just while the row is being written, and edit() starts that from browse.
    // If the take left the row in edit already, that edit is used.
    if (c1->state() == db::State::Browse) c1->edit();
    // The history is a form nobody filled in: headings and empty brackets. It must not reach the
    // summary, so the expected text starts with the physical examination.
    c1->fieldByName("ATENDIMENTO")->setValue(QStringLiteral("HMA:\n\nAMF:( )GLAUCOMA  ( )DIABETES  ( )HIPERTENSÃO  ( )OUTROS"));
    c1->fieldByName("EXAME")->setValue(QStringLiteral("dor a palpacao\nsem deficit"));
    c1->fieldByName("DIAGNOSTICO")->setValue(QStringLiteral("lombalgia"));
    c1->fieldByName("RESULTADO")->setValue(QStringLiteral("sem fratura"));
    c1->post();
    subPagina("TabExames");
    QString historico, provas, novo;
    // Reads both texts while the form is still open and then starts a request, to see that
    // HISTORICO is filled from the first text. The request is cancelled, so nothing is stored by
    // the test.
    janela->mostraSolicitaInter = [&](TSolicitaInter& sol) {
        historico = sol.form()->w_Copiar->toPlainText();
        provas = sol.form()->w_Copiar2->toPlainText();
        // A request made there takes the texts.
        sol.Abre();
        novo = sol.Solicitacao->fieldByName("HISTORICO")->asString();
        sol.Solicitacao->cancel();
    };
    clica("BitBtn17");
    // Line breaks inside a field become spaces, so "dor a palpacao" and "sem deficit" end up on
    // one line, and each field with content takes one line with its heading. In the second text
    // the exam's name changes from capitals to "Rx coluna lombar".
    EXPECT_EQ(s(historico), "Exame Físico:dor a palpacao sem deficit\nDiagnóstico:lombalgia");
    EXPECT_EQ(s(provas), "Exame Complementar:Rx coluna lombar\nResultado:sem fratura");
    EXPECT_EQ(s(novo), s(historico));
    // The shared request list still follows the attendance on the record.
    EXPECT_EQ(DadosConta()->CPS6->recordCount(), 1);
}

// "Cobrar Obs 24h": an earlier day's observation is asked about, only a
// physician (council CRM) charges, and the charge row carries the
// physician's specialty.
TEST_F(CadCPSMedSUS, TheObservationChargeAsksAboutAnEarlierOneAndOnlyAPhysicianCharges)
{
    const QDate ontem = hoje.addDays(-1);
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
            "FATURA, EMPRESA, A_SITUACAO) VALUES (905, 900, 10, 2, 1, :P0, :P0, :P0, 1, 1, 0, 1, '0')",
            {QDateTime(ontem, QTime(8, 0))});
    // The earlier charge is on attendance 905 of yesterday, which belongs to the same patient 900.
    // The question therefore comes from a search across the patient's attendances and not from the
    // charges of 910.
    executa("INSERT INTO CPS2 (INDICE, GRUPOSUS, CODIGOAMB, CODIGOCPS2, A_MEDICOS, A_CODMOE, DATA, HORA) VALUES (6001, '03', '01060029', 905, "
            "1, 1, :P0, :P0)",
            {QDateTime(ontem, QTime(8, 0))});
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    const auto cobrancas = [this] {
        return valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 910 AND GRUPOSUS = '03' AND CODIGOAMB = '01060029' "
                                           "AND A_MEDICOS = 1 AND ESPECIALIDADE = '0101'"))
            .toInt();
    };
    const QString pergunta = QStringLiteral("O paciente já tem um código de observação lançado: ") + ontem.toString(QStringLiteral("dd/MM/yyyy"));
    // Not a physician: refused.
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::Yes);
    // The question comes before the check of the professional, so both messages are queued in that
    // order. At this point the physician has no council entered, and even the answer Yes ends in a
    // refusal.
    geral->expect(ui::MsgKind::Error, QStringLiteral("Profissional não encontrado, ou você não é autorizado(a) a cobrar esse código!"));
    acoesmed::lancaobservacaoClick(janela.get());
    executa("UPDATE MEDICOS SET TIPOCONSELHO = 'CRM', ESPECIAL = '0101' WHERE A_MEDICOS = 1");
    executa("INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES ('0101', 'CLINICA MEDICA')");
    // The earlier observation: No stops.
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::No);
    acoesmed::lancaobservacaoClick(janela.get());
    EXPECT_EQ(cobrancas(), 0);
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::Yes);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Cobrança Efetuada com sucesso!"));
    acoesmed::lancaobservacaoClick(janela.get());
    EXPECT_EQ(cobrancas(), 1);
    // Another insurer kind charges nothing.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 1 WHERE CONVENIO = 10");
    // Nothing is queued for this call, so neither the question nor a confirmation may appear. The
    // count stays at the one charge made before.
    acoesmed::lancaobservacaoClick(janela.get());
    EXPECT_EQ(cobrancas(), 1);
    geral->verifyDone();
}

// "Cobrar Sutura" charges the company's suture procedure, a ten-digit code
// being its group and procedure, by the physician and with his specialty.
TEST_F(CadCPSMedSUS, TheSutureButtonChargesTheCompanysProcedure)
{
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, A_NOME, GRUPOSUS) "
            "VALUES ('01010015', 1, 'H', 10, 0, 0, 0, 0, 'S', 'SUTURA', '04')");
    executa("UPDATE MEDICOS SET TIPOCONSELHO = 'CRM', ESPECIAL = '0101' WHERE A_MEDICOS = 1");
    executa("INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES ('0101', 'CLINICA MEDICA')");
    // Set before the take, because the take decides whether the button is shown. The code is made
    // of group "04" and procedure "01010015", the two values stored for the service above.
    muda(QStringLiteral("CodigoSuturaMed"), QStringLiteral("0401010015"));
    abre();
    tomaAtendido();
    ASSERT_TRUE(c<QPushButton>("sutura")->isVisibleTo(janela.get()));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Cobrança Efetuada com sucesso!"));
    c<QPushButton>("sutura")->click();
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 910 AND GRUPOSUS = '04' AND CODIGOAMB = '01010015' "
                           "AND A_MEDICOS = 1 AND ESPECIALIDADE = '0101'")
                  .toInt(),
              1);
}

TEST_F(CadCPSMedSUS, GerarRefusesADischargeAnElectiveVisitANonProfessionalOrAMissingCid)
{
    struct Caso {
        const char* atualiza;
        const char* prescricaoAmb;
        const char* exigeCid;
        const char* medico;
        const char* erro;  // empty: allowed
    };
    // A patient already discharged is refused. CODIGOPLA 1 is refused unless PrescricaoAmb is "S",
    // and professional "0" counts as a user without a professional. A missing CID is refused both
    // for "S" and for an empty parameter, so "N" is what lifts the demand in these cases, and a
    // CID filled in satisfies it.
    const Caso casos[] = {
        {"DATASAIDA = CURRENT_TIMESTAMP", "", "N", "1", "Paciente de Alta, impossivel Gerar uma prescrição"},
        {"CODIGOPLA = 1", "", "N", "1", "Atenção a Ficha de Atendimento foi criada como tipo de Atendimento"},
        {"CODIGOPLA = 1", "S", "N", "1", ""},
        {"CODIGOPLA = 2", "", "N", "0", "Usuário sem vinculo com profissional."},
        {"CODIGOPLA = 2", "", "", "1", "É necessário o preenchimento do CID"},
        {"CODIGOPLA = 2", "", "S", "1", "É necessário o preenchimento do CID"},
        {"A_CID = 'J45'", "", "", "1", ""},
    };
    abre();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.atualiza);
        // Puts the three columns back before each case changes its own, so a discharge or a CID
        // from one row of the table does not decide the next.
        executa("UPDATE CPS1 SET DATASAIDA = NULL, CODIGOPLA = 2, A_CID = NULL WHERE CODIGOCPS = 910");
        executa(QStringLiteral("UPDATE CPS1 SET %1 WHERE CODIGOCPS = 910").arg(QLatin1String(caso.atualiza)));
        // Moves the shared attendance away and back, so that it is read again with the values just
        // written by SQL.
        dados->FixaCPS(QStringLiteral("0"));
        dados->FixaCPS(QStringLiteral("910"));
        muda(QStringLiteral("PrescricaoAmb"), QLatin1String(caso.prescricaoAmb));
        muda(QStringLiteral("ExigeCIDAtendimentoProf"), QLatin1String(caso.exigeCid));
        // The window keeps the parameter's value once it has it. Emptying the copy makes the next
        // check look the parameter up again, so that the new value counts.
        janela->xExigeCIDAtendimentoProf.clear();
        dados->medicoatualsistema = QLatin1String(caso.medico);
        if (*caso.erro) geral->expect(ui::MsgKind::Error, QString::fromUtf8(caso.erro));
        EXPECT_EQ(acoesmed::PodeGerarPrescricao(janela.get()), !*caso.erro);
        geral->verifyDone();
    }
    // The professional's prescription of the attendance's day, not another day's.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (71, 910, :P0, 1)", {QDateTime(hoje.addDays(-1), QTime(9, 0))});
    EXPECT_EQ(acoesmed::PrescricaoDoDia(1, 910, hoje), 0);
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (72, 910, :P0, 1)", {QDateTime(hoje, QTime(9, 0))});
    EXPECT_EQ(acoesmed::PrescricaoDoDia(1, 910, hoje), 72);
    // The prescription found for professional 1 is not offered to professional 2, who gets 0 for
    // the same attendance and day. So 0 means that there is none to open.
    EXPECT_EQ(acoesmed::PrescricaoDoDia(2, 910, hoje), 0);
}

// The day that counts is today and not the day of admission. Prescription 81 lies on the admission
// day, so a search by the attendance's date would open that old one and not start a new one.
TEST_F(CadCPSMedSUS, GerarOnAStayOfSeveralDaysOpensTodaysPrescription)
{
    abre();
    // Admitted three days ago, prescribed on that day: today a new one is started.
    executa("UPDATE CPS1 SET A_DATAFAT = :P0 WHERE CODIGOCPS = 910", {hoje.addDays(-3)});
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (81, 910, :P0, 1)", {QDateTime(hoje.addDays(-3), QTime(9, 0))});
    EXPECT_EQ(acoesmed::PrescricaoParaGerar(1, 910), 0);
    // Once today's exists, pressing again opens it instead of starting another.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (82, 910, :P0, 1)", {QDateTime(hoje, QTime(0, 5))});
    EXPECT_EQ(acoesmed::PrescricaoParaGerar(1, 910), 82);
    // Another professional's of today is not his.
    EXPECT_EQ(acoesmed::PrescricaoParaGerar(2, 910), 0);
}

// Before a patient is taken the attendance's buttons say so instead of
// doing nothing.
TEST_F(CadCPSMedTest, AttendanceButtonsWithoutAPatientAskForOne)
{
    abre();
    // No attendance has code 0, so this leaves the shared dataset empty. The assertion makes sure
    // of it, because the message depends on there being no row.
    dados->FixaCPS(QStringLiteral("0"));
    ASSERT_TRUE(DadosAtendimento()->CPS1->isEmpty());
    for (const char* botao : {"BitBtn13", "BotaoFichaHemo", "BotaoAssinaturaAvancada"}) {
        SCOPED_TRACE(botao);
        auto* b = janela->findChild<QPushButton*>(QLatin1String(botao));
        ASSERT_NE(b, nullptr);
        geral->expect(ui::MsgKind::Information, QStringLiteral("Primeiro Selecione um Paciente na lista"));
        // Calls the button directly, which works although its page is not in front. A message that
        // does not come is reported with the button's name from the trace.
        b->click();
        geral->verifyDone();
    }
}

TEST_F(CadCPSMedTest, RetornoArmsTheMoveOfThePatientsAppointment)
{
    abre();
    // Checked beforehand so that the handler has something to clear. Starting from an unchecked
    // box, the later check would pass without the handler doing anything.
    c<QCheckBox>("CheckBox6")->setChecked(true);
    mostraAtendimento();
    dados->FixaCPS(QStringLiteral("910"));
    acoesmed::BitBtn13Click(janela.get());
    EXPECT_EQ(c<QTabWidget>("PageControl5")->currentIndex(), 0);
    EXPECT_FALSE(c<QCheckBox>("CheckBox6")->isChecked());
    // The move is prepared but not carried out: the window keeps the appointment's number and the
    // fields for the new slot. Attendance 910 names no appointment, so 902 has to be found through
    // patient 900. Asserted first, because the other members mean something once the move is
    // armed.
    ASSERT_TRUE(janela->MarcacaoARemarcar.armada);
    EXPECT_EQ(janela->MarcacaoARemarcar.numero, 902);
    EXPECT_EQ(janela->MarcacaoARemarcar.campos.value(QStringLiteral("OBSERVACAO")).toString(), QStringLiteral("Remarcado"));
    EXPECT_EQ(c<QPushButton>("PanelRemarcar")->toolTip(), QStringLiteral("JOSE DA URGENCIA"));
    // The side panel is drawn beside the pages; "Gerar" waits for the prescription window.
    EXPECT_NE(c<QWidget>("PainelAcoes"), nullptr);
    EXPECT_FALSE(c<QPushButton>("Button1")->isVisibleTo(janela.get()));
}
