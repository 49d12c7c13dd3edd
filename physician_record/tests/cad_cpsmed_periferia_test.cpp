/*
 * Drives the physician's record window, TCad_CPSMed, and its helper functions with GoogleTest,
 * then checks what reached the database, the ini files and the loopback servers. Rows and ini
 * values are mostly prepared first, because the window is opened by abre() inside the test body.
 * Handlers are called directly or through simulated clicks, and they act on whatever row the
 * shared datasets stand on, which is why a locate() usually comes first. Message boxes are
 * scripted in advance through geral, since they appear while the handler is still running. Results
 * are read back with SQL instead of from the screen wherever something should have been saved.
 * Settings that outlive a test, such as the session, the ini files, the trusted CA file and the AI
 * time limit, have to be put back at its end.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QAction>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/RegistrosSoap.h"
#include "data/Arquivos.h"
#include "data/DadosConta.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/xDiagnosticoIA.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/ListaProntuario.h"
#include "physician_record/TriagemResposta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Professional 1 (user 7) has today appointment 900 of patient 1 (MARIA),
// 901 an empty slot and 902 of patient 900 (JOSE DA URGENCIA), and
// attendance 910 of patient 900; room 5 is "Sala 5".
class PeriferiaTest : public AtendimentoFixture {
protected:
    // Order matters here: the database comes first, then the session and login, then the ini files
    // and the scripted messages. The window is not opened, so a test can still change rows or
    // settings that are read at opening.
    void SetUp() override
    {
        // Set before the rows are made, because marcacao() falls back to this date and the
        // attendance below is given it.
        hoje = QDate::currentDate();
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("periferia"), [this] {
            // Professional 1 is the one that marcacao() and atendimento() write into their rows,
            // so these switches apply to the professional of the whole fixture.
            executa("UPDATE MEDICOS SET AMB = 'S', FATURISTA = 'S', MOSTRAANAMNESE = 'S', BRANCO = 'S' WHERE A_MEDICOS = 1");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, IDENTIDADE) VALUES (900, 'JOSE DA URGENCIA', 'M', "
                    "'1970-05-01', 'RUA B', 'MG900')");
            executa("INSERT INTO SALA (SALA, NOME) VALUES (5, 'Sala 5')");
            marcacao(900, 1, "MARIA", 1, QTime(9, 0));
            // Patient 0 is stored as a NULL CODIGOPAC by marcacao(), which is what makes this an
            // empty slot.
            marcacao(901, 0, "", 1, QTime(9, 30));
            marcacao(902, 900, "JOSE DA URGENCIA", 2, QTime(10, 0));
            atendimento(910, 900, hoje);
            // Moves the generator past the seeded attendance 910: the next value taken with a step
            // of 1 is 921.
            executa("SET GENERATOR GEN_CPS1 TO 920");
        });
        // A failed ASSERT inside the base set-up returns only from the function it stands in.
        // Without this check the lines below would go on with a half-made fixture.
        if (HasFatalFailure()) return;
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("1");
        ASSERT_TRUE(pasta.isValid());
        // Both ini files live in the temporary folder, so what a test writes to them disappears
        // with it.
        Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
        Arquivos::IniMed = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("med.ini")));
        // The value 1 is the professional code that marcacao() puts into the appointments.
        Arquivos::IniUsuario->writeString(QStringLiteral("main"), QStringLiteral("medicomarcacao"), QStringLiteral("1"));
        // Created before the window, so that a message shown while it opens already meets the
        // script.
        geral = std::make_unique<ScriptedMessages>();
    }
    // The window goes first, while the messages, ini files, session and database that its code
    // uses still exist; the database fixture goes last. The session object is replaced by a
    // default one so that user 7 does not carry over to the next test.
    void TearDown() override
    {
        janela.reset();
        geral.reset();
        Arquivos::IniUsuario.reset();
        Arquivos::IniMed.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // Inserts an appointment of professional 1 with fixed insurance and procedure. Patient 0
    // becomes NULL, and a date left out becomes today; the other values are stored as given,
    // without any check.
    void marcacao(int numero, int paciente, const char* nome, int status, const QTime& hora, const QDate& dia = {})
    {
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, STATUS, CODIGOAMB, CODIGO) "
                "VALUES (:P0, 1, :P1, :P2, :P3, :P4, 10, :P5, '10101012', 1)",
                {numero, dia.isValid() ? dia : hoje, hora, paciente ? QVariant(paciente) : QVariant(), QString::fromUtf8(nome), status});
    }
    // Inserts an attendance of professional 1, not invoiced (FATURA 0) and with situation '0'. The
    // tipo goes to CODIGOPLA; tests here use 1, 2 and 3, where 1 is shown as "Eletivo" and 3 is an
    // admission.
    void atendimento(int codigo, int paciente, const QDate& dia, int tipo = 2)
    {
        // P3 is used twice, so five values fill six places: the day at 00:00 goes to both
        // A_DATAFAT and A_DATA, and 08:30 of the same day to A_HORA. That is the 08:30 the record
        // history prints.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                "FATURA, EMPRESA, A_SITUACAO) VALUES (:P0, :P1, 10, :P2, 1, :P3, :P4, :P3, 1, 1, 0, 1, '0')",
                {codigo, paciente, tipo, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 30))});
    }
    // Opens a new window and returns a reference that holds until TearDown or another call. It is
    // shown, activated and given a round of events so that the controls are laid out and can take
    // keys and clicks. Rows and settings needed at opening must be in place before this call.
    TCad_CPSMed& abre()
    {
        janela = std::make_unique<TCad_CPSMed>();
        janela->resize(1200, 760);
        janela->show();
        QApplication::setActiveWindow(janela.get());
        QApplication::processEvents();
        return *janela;
    }
    // Finds a control by name. A missing one is reported with EXPECT, because ASSERT cannot be
    // used in a function that returns a value; the null pointer then goes back to the caller.
    template <class T>
    T* c(const char* nome) const
    {
        T* w = janela->template controle<T>(nome);
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Reads one stored value as text. NULL comes back as an empty string, and in Firebird one NULL
    // operand makes a whole || chain NULL, so queries that expect missing parts wrap them in
    // COALESCE.
    QString campo(const char* sql) { return valorGravado(QString::fromUtf8(sql)).toString(); }

    QDate hoje;
    QTemporaryDir pasta;
    // Holds the expected messages and their answers in the order they should appear; tests end
    // with verifyDone() to check that the script was used up.
    std::unique_ptr<ScriptedMessages> geral;
    // Declared last, so it would also be destroyed before the other members if TearDown had not
    // already released it.
    std::unique_ptr<TCad_CPSMed> janela;
};

// ---------------------------------------------------------------- the call panel

// A panel on 127.0.0.1 that keeps what each connection sent until it closed.
struct PeriferiaPainel {
    QTcpServer servidor;
    QList<QByteArray> recebidos;
    // Bytes of the message now arriving. It is one buffer for the whole panel, so the split into
    // messages relies on connections coming one after another.
    QByteArray atual;
    // Listens without naming a port, so the system picks a free one; the test reads it with
    // serverPort() and writes it to user.ini.
    PeriferiaPainel()
    {
        servidor.listen(QHostAddress::LocalHost);
        QObject::connect(&servidor, &QTcpServer::newConnection, &servidor, [this] {
            // One newConnection signal can stand for several waiting sockets, so the queue is
            // emptied.
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { atual += s->readAll(); });
                // The end of the connection marks the end of a message, as the protocol has no
                // terminator of its own here. Bytes still unread are collected first, then the
                // buffer is moved into the list and left empty for the next connection.
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                    atual += s->readAll();
                    recebidos << std::exchange(atual, {});
                    // The socket is inside its own signal at this point, so its deletion is left
                    // to the event loop.
                    s->deleteLater();
                });
            }
        });
    }
    // Runs the event loop while waiting, which the server needs because it lives in the same
    // thread as the test. Gives up after 5 seconds and returns false; more messages than asked for
    // also count as success.
    bool espera(int quantos) { return QTest::qWaitFor([&] { return recebidos.size() >= quantos; }, 5000); }
};

// Follows one call from the click to the panel and the database, then a second call, then the
// timed repetition. The panel address and port, the user's parameter and the room are all set
// before the window opens.
TEST_F(PeriferiaTest, TheCallReachesThePanelAsNameSemicolonRoomAndGivesTheOlderCallBack)
{
    PeriferiaPainel painel;
    ASSERT_TRUE(painel.servidor.isListening());
    Arquivos::IniUsuario->writeString("main", "painelchamada", "127.0.0.1");
    Arquivos::IniUsuario->writeString("main", "painelchamadaporta", QString::number(painel.servidor.serverPort()));
    // The parameter is stored for user 7, the one SetUp logged in.
    executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (7, 'VANTELO', 'paineldechamada', 'S')");
    // Typed with a leading zero: still room 5, not the room dialog.
    Arquivos::IniUsuario->writeString("main", "consultorio", "05");
    abre();
    // Replaces the room dialog by a failure: "05" is a usable number, so asking for a room would
    // be wrong.
    janela->escolheSala = [] {
        ADD_FAILURE() << "the room dialog was shown";
        return 0;
    };
    // The call acts on the current row of the shared appointment dataset, so moving this cursor
    // chooses the patient.
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {900}));
    janela->ChamarPaciente1Click();
    ASSERT_TRUE(painel.espera(1));
    EXPECT_EQ(painel.recebidos.at(0), QByteArray("MARIA;Sala 5"));
    // The room is saved as 5 although "05" was typed, and status 10 marks the appointment as
    // called.
    EXPECT_EQ(s(campo("SELECT STATUS || ':' || SALA FROM MARCACAO WHERE NUMERO = 900")), "10:5");

    // The next patient called: the first goes back to "ready", the panel gets the new one.
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {902}));
    janela->ChamarPaciente1Click();
    ASSERT_TRUE(painel.espera(2));
    EXPECT_EQ(painel.recebidos.at(1), QByteArray("JOSE DA URGENCIA;Sala 5"));
    // The first appointment was seeded with status 1 but comes back as 2, so the handler writes
    // "ready" and does not restore the earlier status.
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 900").toInt(), 2);
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 902").toInt(), 10);
    // At most one appointment may be in the called state; here that is 902.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO WHERE STATUS = 10").toInt(), 1);

    // The repetition calls again while the appointment stays called.
    c<QTabWidget>("PageControl5")->setCurrentIndex(0);
    c<QTabWidget>("PageControl2")->setCurrentIndex(0);
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {902}));
    // The timer's handler is called directly, so the test does not wait for the real interval.
    janela->TimerChamadaTimer();
    ASSERT_TRUE(painel.espera(3));
    EXPECT_EQ(painel.recebidos.at(2), QByteArray("JOSE DA URGENCIA;Sala 5"));
    geral->verifyDone();
}

// Checks the conversion of room texts by table, then the fallback to the dialog when the
// conversion gives 0.
TEST_F(PeriferiaTest, RoomsAreNumbers)
{
    struct Caso {
        const char* texto;
        // Surrounding blanks and leading zeros are dropped, so " 7 " gives 7 and "05" gives 5.
        // Empty text, letters, "A1" as a whole and negative numbers all give 0, which means that
        // no room is known.
        int sala;
    } casos[] = {{"2", 2}, {"05", 5}, {"10", 10}, {" 7 ", 7}, {"0", 0}, {"", 0}, {"A1", 0}, {"-3", 0}};
    for (const Caso& caso : casos) EXPECT_EQ(CadCpsMedNumeroSala(QString::fromUtf8(caso.texto)), caso.sala) << caso.texto;

    // A room the workstation does not name comes from the dialog.
    Arquivos::IniUsuario->writeString("main", "consultorio", "x");
    abre();
    janela->escolheSala = [] { return 5; };
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {900}));
    janela->ChamarPaciente1Click();
    EXPECT_EQ(s(campo("SELECT SALA FROM MARCACAO WHERE NUMERO = 900")), "5");
}

// SALA is stored as text, and the three values are picked so that text order and number order
// differ. Descending as text would give 2, 10, 05; descending as numbers gives 10, 05, 2.
TEST_F(PeriferiaTest, TheAppointmentsSortRoomsAsNumbers)
{
    executa("UPDATE MARCACAO SET SALA = '10' WHERE NUMERO = 900");
    executa("UPDATE MARCACAO SET SALA = '2' WHERE NUMERO = 901");
    executa("UPDATE MARCACAO SET SALA = '05' WHERE NUMERO = 902");
    abre();
    // Walks the dataset itself, so it sees the order of the rows behind the grid. The cursor is
    // left at the end afterwards.
    const auto ordem = [] {
        QStringList salas;
        db::DataSet* m = DadosAgenda()->Marcacao;
        for (m->first(); !m->eof(); m->next()) salas << m->fieldByName("SALA")->asString();
        return s(salas.join(u' '));
    };
    auto* grade = c<ui::DBGrid>("DBGrid1");
    // The column is looked up by field name, so the test does not depend on its position; a
    // negative result means the grid has no such column.
    const int coluna = grade->dataModel()->columnOfField(QStringLiteral("SALA"));
    ASSERT_GE(coluna, 0);
    // The first click on the title sorts downwards and the second one on the same column turns the
    // order round.
    janela->DBGrid1TitleClick(coluna);
    EXPECT_EQ(ordem(), "10 05 2");
    janela->DBGrid1TitleClick(coluna);
    EXPECT_EQ(ordem(), "2 05 10");
}

// Takes the countdown from 2 to 1 and then to its end twice, once continued and once ended. Ticks
// are made by calling the handler, so no real minute passes.
TEST_F(PeriferiaTest, TheCountdownAsksForMoreMinutesAtZero)
{
    abre();
    auto* minutos = c<QSpinBox>("w_TempoAtend");
    minutos->setValue(2);
    // Leaving the field is what starts the timer; setting the value alone is not relied on.
    janela->w_TempoAtendExit();
    EXPECT_TRUE(janela->TimerTempoAtend->isActive());
    janela->TimerTempoAtendTimer();
    EXPECT_EQ(minutos->value(), 1);
    // This tick takes the value from 1 to 0, so the question comes now. Yes leads to a second box
    // for the minutes, and the 15 typed there becomes the new value while the timer keeps running.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Sessão Terminou, deseja continuar?"), ui::Answer::Yes);
    geral->expectInput(QStringLiteral("Minutos"), QStringLiteral("15"));
    janela->TimerTempoAtendTimer();
    EXPECT_EQ(minutos->value(), 15);
    EXPECT_TRUE(janela->TimerTempoAtend->isActive());
    // Brings the end one tick away again. The answer No leaves the value at 0 and stops the timer.
    minutos->setValue(1);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Sessão Terminou"), ui::Answer::No);
    janela->TimerTempoAtendTimer();
    EXPECT_EQ(minutos->value(), 0);
    EXPECT_FALSE(janela->TimerTempoAtend->isActive());
    geral->verifyDone();
}

// ---------------------------------------------------------------- the day lists

TEST_F(PeriferiaTest, TheAttendedListPaintsRiskClassesRowsAndStates)
{
    // Expected colour for a risk class. With the second field true only "O" keeps its red: "L"
    // turns from orange to white. An unknown class such as "X" is white in either mode's sense of
    // "no colour".
    struct Cor {
        const char* gravidade;
        bool somenteVermelho;
        QRgb rgb;
    } cores[] = {{"O", false, qRgb(0xFF, 0, 0)},   {"L", false, qRgb(0xFF, 0x80, 0x40)}, {"A", false, qRgb(0xFF, 0xFF, 0)},
                 {"E", false, qRgb(0, 0x80, 0)},   {"Z", false, qRgb(0, 0, 0xFF)},       {"B", false, qRgb(0xC0, 0xC0, 0xC0)},
                 {"X", false, qRgb(0xFF, 0xFF, 0xFF)}, {"L", true, qRgb(0xFF, 0xFF, 0xFF)}, {"O", true, qRgb(0xFF, 0, 0)}};
    for (const Cor& c : cores)
        EXPECT_EQ(CorClassificacaoRisco(QString::fromLatin1(c.gravidade), c.somenteVermelho).rgb(), c.rgb) << c.gravidade;
    // Odd record numbers (the first row) and the rows the reception holds back.
    EXPECT_EQ(CorLinhaAtendidos(0, "0").rgb(), qRgb(0xBF, 0xE4, 0xF2));
    // The index starts at 0, so index 1 is record number 2, an even one, and stays white.
    EXPECT_EQ(CorLinhaAtendidos(1, "0").rgb(), qRgb(0xFF, 0xFF, 0xFF));
    // State "7" overrides the striping: the same row that was white above becomes light red.
    EXPECT_EQ(CorLinhaAtendidos(1, "7").rgb(), qRgb(0xFF, 0x80, 0x80));
    // Expected icon for a combination of state, temperature, number of reports and appointment
    // status. An empty state gives 1, or 15 once a temperature such as "37,5" is there. State "3"
    // with one report gives 12, but with status 9 and no report it gives 0.
    struct Icone {
        const char* estado;
        const char* temperatura;
        int laudos, status, indice;
    } icones[] = {{"", "", 0, 0, 1},  {"", "37,5", 0, 0, 15}, {"8", "", 2, 0, 8},  {"3", "", 1, 0, 12},
                  {"4", "", 1, 0, 4}, {"99", "", 0, 0, 10},   {"3", "", 0, 9, 0}, {"6", "", 0, 0, 6}};
    for (const Icone& i : icones)
        EXPECT_EQ(IconeEstadoAtendimento(QString::fromLatin1(i.estado), QString::fromLatin1(i.temperatura), i.laudos, i.status), i.indice)
            << i.estado;
}

// Goes through the searches in the attended list, the refresh timer that depends on the page, and
// the filter by part of the day.
TEST_F(PeriferiaTest, SearchesPeriodsAndTheListsSwitch)
{
    // Added before the window opens. With the seeded 910 the attended list holds two rows; with
    // the two appointments below the agenda holds five.
    atendimento(911, 1, hoje, 1);
    marcacao(903, 1, "MARIA", 1, QTime(13, 0));
    marcacao(904, 1, "MARIA", 1, QTime(15, 0));
    abre();
    c<QTabWidget>("PageControl2")->setCurrentIndex(1);
    // The refresh timer runs only while the appointment page is in front: it is stopped here and
    // active again after the switch back.
    EXPECT_FALSE(janela->AtualizaTempo->isActive());
    ASSERT_EQ(janela->ListaPaciente->recordCount(), 2);
    // Lower case finds "JOSE DA URGENCIA", so the name search ignores case.
    janela->w_BuscaPac->setText(QStringLiteral("jose"));
    janela->w_BuscaPacExit();
    EXPECT_EQ(janela->ListaPaciente->fieldByName("CODIGOCPS")->asInteger(), 910);
    // A name that is not found leaves the cursor where it was, on 910.
    janela->w_BuscaPac->setText(QStringLiteral("NINGUEM"));
    janela->w_BuscaPacExit();
    EXPECT_EQ(janela->ListaPaciente->fieldByName("CODIGOCPS")->asInteger(), 910);
    // The other search field takes an attendance number instead of a name.
    janela->Edit5->setText(QStringLiteral("911"));
    janela->Edit5Exit();
    EXPECT_EQ(janela->ListaPaciente->fieldByName("CODIGOCPS")->asInteger(), 911);
    c<QTabWidget>("PageControl2")->setCurrentIndex(0);
    EXPECT_TRUE(janela->AtualizaTempo->isActive());

    // 13:00 belongs to the morning.
    janela->OpcaoM2Click();
    // The morning has 9:00, 9:30, 10:00 and 13:00, and the afternoon only 15:00, so the two
    // filters give 4 and 1 and together make the 5 of the unfiltered day.
    EXPECT_EQ(DadosAgenda()->Marcacao->recordCount(), 4);
    janela->OpcaoM3Click();
    EXPECT_EQ(DadosAgenda()->Marcacao->recordCount(), 1);
    // Calling the handler also moves the check mark, and the options exclude one another; index 2
    // belongs to OpcaoM3.
    EXPECT_TRUE(janela->OpcaoM[2]->isChecked());
    EXPECT_FALSE(janela->OpcaoM[0]->isChecked());
    janela->OpcaoM1Click();
    EXPECT_EQ(DadosAgenda()->Marcacao->recordCount(), 5);
}

// ---------------------------------------------------------------- menus, agenda, pause

TEST_F(PeriferiaTest, CopyingTheAgendaTwiceDoesNotDuplicateIt)
{
    // Copies today's agenda to tomorrow, repeats it, then cancels it. Of the three seeded
    // appointments only two have a patient, so the empty slot 901 is not copied and the first run
    // returns 2.
    abre();
    const QDate amanha = hoje.addDays(1);
    const QString dia = amanha.toString(QStringLiteral("dd/MM/yyyy"));
    const auto copias = [&] { return valor("SELECT COUNT(*) FROM MARCACAO WHERE DATA = :P0", {amanha}).toInt(); };
    // MARIA's arrival and her entry after midnight go with the copy at the
    // same distance from the slot's day.
    executa("UPDATE MARCACAO SET CHEGOUEM = :P0, ENTROUEM = :P1 WHERE NUMERO = 900",
            {QDateTime(hoje, QTime(8, 55)), QDateTime(hoje.addDays(1), QTime(0, 10))});
    // Input and message are queued before the handler runs, in the order in which they will
    // appear.
    geral->expectInput(QStringLiteral("Data"), dia);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Horários copiados com Sucesso"));
    EXPECT_EQ(janela->Copiaragendaparadia1Click(), 2);
    EXPECT_EQ(copias(), 2);
    // The date part moves by one day and the time stays: an arrival today at 08:55 becomes
    // tomorrow at 08:55, and an entry tomorrow at 00:10 becomes the day after at 00:10.
    EXPECT_EQ(valor("SELECT CHEGOUEM FROM MARCACAO WHERE DATA = :P0 AND CODIGOPAC = 1", {amanha}).toDateTime(), QDateTime(amanha, QTime(8, 55)));
    EXPECT_EQ(valor("SELECT ENTROUEM FROM MARCACAO WHERE DATA = :P0 AND CODIGOPAC = 1", {amanha}).toDateTime(),
              QDateTime(amanha.addDays(1), QTime(0, 10)));
    // The copy's HORA3 has the time of day of the arrival.
    EXPECT_EQ(valor("SELECT HORA3 FROM MARCACAO WHERE DATA = :P0 AND CODIGOPAC = 1", {amanha}).toTime(), QTime(8, 55));
    // Both copies have status 1, although 902 had status 2 in the source: the status starts again
    // while name and hour are kept. The inner query sorts first so that LIST joins the rows by
    // hour.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT LIST(PACIENTE || '@' || HORA || '/' || STATUS, ' ') FROM "
                                            "(SELECT PACIENTE, HORA, STATUS FROM MARCACAO WHERE DATA = '%1' ORDER BY HORA)")
                                 .arg(amanha.toString(Qt::ISODate)))
                      .toString()),
              "MARIA@09:00:00.0000/1 JOSE DA URGENCIA@10:00:00.0000/1");
    // Again: the copies are there already.
    geral->expectInput(QStringLiteral("Data"), dia);
    // The same success message appears when nothing had to be copied; only the returned count, 0,
    // tells the runs apart.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Horários copiados com Sucesso"));
    EXPECT_EQ(janela->Copiaragendaparadia1Click(), 0);
    EXPECT_EQ(copias(), 2);
    // Cancelled: nothing.
    geral->expectInput(QStringLiteral("Data"), std::nullopt);
    // After a cancelled input no success message is scripted, so one appearing here would not fit
    // the script.
    EXPECT_EQ(janela->Copiaragendaparadia1Click(), 0);
    geral->verifyDone();
    // The appointments' rules are back: a booking without a professional code is refused again.
    EXPECT_TRUE(bool(DadosAgenda()->Marcacao->beforePost));
    // Both handlers have to be in place again after the copy, otherwise later edits of the shared
    // dataset would run without their checks and calculated fields.
    EXPECT_TRUE(bool(DadosAgenda()->Marcacao->onCalcFields));
}

// Checks which corrections of an appointment's status are allowed, and that the optional grid
// columns follow med.ini in both directions.
TEST_F(PeriferiaTest, StatusCorrectionsAndOptionalColumns)
{
    // Written before abre(), because the columns are set up when the window and its list open.
    Arquivos::IniMed->writeString("visivel", "observacao", "S");
    abre();
    // The columns med.ini does not switch on stay hidden once the list has opened.
    EXPECT_TRUE(c<ui::DBGrid>("DBGrid1")->isColumnHidden(6));
    EXPECT_FALSE(c<ui::DBGrid>("DBGrid1")->isColumnHidden(10));
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {902}));
    janela->CancelaroAgendimento1Click();   // status 2: nothing
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 902").toInt(), 2);
    // The same row that refused the cancellation at status 2 accepts being marked as late, which
    // is status 5.
    janela->ColocarcomoemAtraso1Click();
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 902").toInt(), 5);
    executa("UPDATE MARCACAO SET STATUS = 4 WHERE NUMERO = 900");
    // The status was changed by SQL behind the dataset, so the day is loaded again before the row
    // is used; the old status would otherwise still be in memory.
    janela->w_DataClick();
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {900}));
    // Status 4 is a closed record: the correction is answered with this message and the stored
    // status stays 4.
    geral->expect(ui::MsgKind::Information, QStringLiteral("O Prontuário se encontra Fechado.\rImpossivel Alteração"));
    janela->ColocarcomoemAtraso1Click();
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 900").toInt(), 4);

    QAction* cidade = janela->findChild<QAction*>(QStringLiteral("Idad1_cidade"));
    ASSERT_NE(cidade, nullptr);
    cidade->setChecked(true);
    // setChecked() does not emit triggered(), so the menu handler is called by hand with the
    // action it should look at.
    janela->Idad1Click(cidade);
    EXPECT_FALSE(c<ui::DBGrid>("DBGrid1")->isColumnHidden(8));
    cidade->setChecked(false);
    janela->Idad1Click(cidade);
    EXPECT_TRUE(c<ui::DBGrid>("DBGrid1")->isColumnHidden(8));
    // The choice is also saved, so the column stays hidden when the window is opened the next
    // time.
    EXPECT_EQ(s(Arquivos::IniMed->readString("visivel", "cidade")), "N");
    geral->verifyDone();
}

// Moves attendance 910 through pause, conclusion and reopening, checking at every step that
// complaint and diagnosis survive the change of state.
TEST_F(PeriferiaTest, PauseAndReopenKeepTheRecord)
{
    executa("UPDATE CPS1 SET ESTADO = 3, ATENDIMENTO = 'Dor no peito', A_CID = 'R07' WHERE CODIGOCPS = 910");
    abre();
    c<QTabWidget>("PageControl2")->setCurrentIndex(1);
    ASSERT_TRUE(janela->ListaPaciente->locate("CODIGOCPS", {910}));
    // Pausing turns state 3, in progress, into 6 and leaves the two text fields as they were.
    janela->MenuItem8Click();
    EXPECT_EQ(s(campo("SELECT ESTADO || ':' || ATENDIMENTO || ':' || A_CID FROM CPS1 WHERE CODIGOCPS = 910")), "6:Dor no peito:R07");

    // Concluded today, discharged: reopening takes the conclusion and the discharge away, the texts stay.
    executa("UPDATE CPS1 SET ESTADO = 4, DATAHORAMED2 = CURRENT_TIMESTAMP, DATASAIDA = CURRENT_DATE, MOTIVO = '1', PRAVEL = 'E' "
            "WHERE CODIGOCPS = 910");
    // The row was changed by SQL, so the list is opened again to see state 4; the cursor is lost
    // with that and has to be placed anew.
    janela->ListaPaciente->close();
    janela->ListaPaciente->open();
    ASSERT_TRUE(janela->ListaPaciente->locate("CODIGOCPS", {910}));
    // Only an attendance in progress can be paused, so the concluded one gets this message and
    // keeps its state.
    geral->expect(ui::MsgKind::Information, QStringLiteral("O atendimento não esta em andamento"));
    janela->MenuItem8Click();
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente retirar a alta profissional?"), ui::Answer::Yes);
    janela->MenuItem11Click();
    // The state is back at 3. COALESCE turns the cleared fields into 'vazio'; without it one NULL
    // would empty the whole joined text.
    EXPECT_EQ(s(campo("SELECT ESTADO || ':' || ATENDIMENTO || ':' || COALESCE(DATAHORAMED2, 'vazio') || ':' || COALESCE(DATASAIDA, "
                      "'vazio') || ':' || COALESCE(MOTIVO, 'vazio') || ':' || COALESCE(PRAVEL, 'vazio') FROM CPS1 WHERE CODIGOCPS = 910")),
              "3:Dor no peito:vazio:vazio:vazio:vazio");
    // The lock of a concluded attendance is back.
    EXPECT_TRUE(bool(DadosAtendimento()->CPS1->beforeEdit));

    // Two days later it is too late.
    executa("UPDATE CPS1 SET ESTADO = 4, A_DATAFAT = CURRENT_DATE - 2 WHERE CODIGOCPS = 910");
    // The question still comes first and the time limit is checked after the Yes, so two messages
    // are expected in this order.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("retirar a alta"), ui::Answer::Yes);
    geral->expect(ui::MsgKind::Error, QStringLiteral("O prazo máximo para modifição do Prontuário\rfoi expirado!"));
    // Closing the shared attendance makes the handler read the changed billing date instead of the
    // row it still holds.
    DadosAtendimento()->CPS1->close();
    janela->MenuItem11Click();
    EXPECT_EQ(valorGravado("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = 910").toInt(), 4);
    geral->verifyDone();
}

// ---------------------------------------------------------------- the outside triage

std::string periferiaSoap(const std::string& retorno)
{
    // Wraps the content of the return element in the envelope of an obterPacienteClassificado
    // answer. The text goes in unescaped, so the caller can pass whole elements, and the namespace
    // must be the one the client is registered with.
    return std::string("<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                       "<ns2:obterPacienteClassificadoResponse xmlns:ns2=\"") +
           NamespaceIntegracaoWS + "\"><return>" + retorno + "</return></ns2:obterPacienteClassificadoResponse></S:Body></S:Envelope>";
}

// Builds a successful answer with one classified patient; only attendance, name and priority vary.
// Flowchart and discriminator are left out on purpose of the format: the text written later shows
// them as a bare " - ".
std::string periferiaPaciente(const char* atendimento, const char* nome, const char* prioridade)
{
    return std::string("<msg>OK</msg><paciente><atendimento>") + atendimento + "</atendimento><nome>" + nome +
           "</nome><triagem_id>77</triagem_id><prioridadeId>" + prioridade +
           "</prioridadeId><prioridade>Emergencia</prioridade><queixa>Dor, febre</queixa><pulso>90</pulso>"
           "<pressaoSistolica>12</pressaoSistolica><pressaoDiastolica>8</pressaoDiastolica></paciente>";
}

// The service hands out one patient at a time, and the client keeps asking until it is told that
// none is left. A patient is written only when the attendance exists and the name agrees;
// otherwise a warning is shown and the run goes on.
TEST_F(PeriferiaTest, TheSoapTriageWritesEachPatientOrSaysWhyNot)
{
    // Registers the SOAP types and must run before the first request, because the client depends
    // on them.
    RegistraIntegracaoWS();
    atendimento(911, 1, hoje);
    tav::nettest::HttpServer servidor;
    std::vector<std::string> respostas = {
        periferiaSoap(periferiaPaciente("910", " JOSE DA URGENCIA ", "1")),
        periferiaSoap(periferiaPaciente("999", "NINGUEM", "2")),            // no such attendance
        periferiaSoap(periferiaPaciente("911", "OUTRO NOME", "3")),         // not the registered patient
        periferiaSoap(periferiaPaciente("911 OR 1=1", "MARIA", "3")),       // no attendance number at all
        periferiaSoap("<msg>AVISO: NÃO FOI ENCONTRADO NENHUM PACIENTE CLASSIFICADO.</msg>")};
    size_t proxima = 0;
    servidor.answerWith([&](const tav::nettest::HttpCall&) {
        tav::nettest::HttpAnswer a;
        a.contentType = "text/xml";
        // Answers are given in order, and the last one, "no patient found", is repeated for
        // further requests, so a client that asks again still gets a proper end.
        a.body = respostas.at(std::min(proxima++, respostas.size() - 1));
        return a;
    });
    abre();
    janela->enderecoToLife = servidor.baseUrl() + QStringLiteral("/api/access/connect");
    janela->xToLife = QStringLiteral("S");
    // Puts the shared attendance on 911 so that the test can check that the run returns to it
    // after working on 910.
    dados->FixaCPS(QStringLiteral("911"));
    // The three warnings belong to 999, to 911 with the wrong name, and to "911 OR 1=1". The last
    // is reported as not found although 911 exists, so the text must be a number as a whole.
    geral->expect(ui::MsgKind::Warning, QStringLiteral("atendimento não encontrado"));
    geral->expect(ui::MsgKind::Warning, QStringLiteral("o nome não confere"));
    geral->expect(ui::MsgKind::Warning, QStringLiteral("atendimento não encontrado"));
    janela->pegatolife();
    geral->verifyDone();
    // Four patients and the closing "none found" make five requests.
    EXPECT_EQ(servidor.calls().size(), 5u);
    EXPECT_EQ(s(campo("SELECT GRAVIDADE FROM CPS1 WHERE CODIGOCPS = 910")), "O");
    // The blanks around the name are gone, and fields the answer does not have leave only their
    // separators. Pulse and the pair 12 and 8 each get a line of their own.
    EXPECT_EQ(s(campo("SELECT TOLIFE FROM CPS1 WHERE CODIGOCPS = 910")),
              "Atendimento:910 - Nome:JOSE DA URGENCIA, TriagemID:77\r\nFluxograma: - , Discriminador: - , Prioridade:1 - Emergencia\r\n"
              "Queixa:Dor, febre\r\nPulso:90\r\nPressão Arterial:12 x 8");
    EXPECT_TRUE(valorGravado("SELECT GRAVIDADE FROM CPS1 WHERE CODIGOCPS = 911").isNull());
    // The shared attendance is back where it was.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 911);

    // A service that does not answer as it should ends the run with one message; nothing is written.
    struct Falha {
        // Replies that end the run: error codes, a success code without a body, broken XML, and a
        // body that is not XML at all.
        int status;
        const char* corpo;
    } falhas[] = {{500, "erro"}, {404, ""}, {400, "pedido"}, {202, ""}, {200, "<S:Envelope"}, {200, "{\"json\": 1}"}};
    for (const Falha& f : falhas) {
        servidor.answerWith([&](const tav::nettest::HttpCall&) {
            tav::nettest::HttpAnswer a;
            a.status = f.status;
            a.body = f.corpo;
            return a;
        });
        // One message per run shows that the client stops at the first bad reply instead of asking
        // again, unlike a rejected patient, after which it continues.
        geral->expect(ui::MsgKind::Warning, QStringLiteral("Sem comunicação com a Classificação de Risco ToLife"));
        janela->pegatolife();
        geral->verifyDone();
    }
    EXPECT_TRUE(valorGravado("SELECT GRAVIDADE FROM CPS1 WHERE CODIGOCPS = 911").isNull());
}

// Asks the REST service once per row of the attended list. Seven rows get seven different replies,
// covering a full answer, server errors, cut JSON, "not found" and an invoiced attendance.
TEST_F(PeriferiaTest, TheRestTriageAsksEachUnclassifiedRowOverTlsWithTheToken)
{
    tav::nettest::Certificate certificado;
    ASSERT_TRUE(certificado.valid());
    // The test certificate is made for this run, so the client has to be told to accept it. The
    // setting is global and is cleared at the end of the test.
    net::setTrustedCaFile(certificado.certFile());
    for (int codigo : {911, 912, 913, 914, 915, 916}) atendimento(codigo, 1, hoje);
    executa("UPDATE CPS1 SET FATURA = 55 WHERE CODIGOCPS = 916");    // invoiced: stays as it is
    // Attendance 914 starts with specialty 21 and must still have it after a reply that names
    // "Clínica Médica".
    executa("UPDATE CPS1 SET ESPECIALIDADE = '21' WHERE CODIGOCPS = 914");
    // The token comes from the company's row and is expected in the Authorization header of every
    // request.
    executa("UPDATE EMPRESAS SET TOKEN = 'segredo-do-token'");
    const std::string vermelho = "{\"IdClassificacao\": 5, \"CorClassificacao\": \"Vermelho\", \"Reclassificacao\": \"Não\", "
                                 "\"Relato\": \"Dor, febre e tosse\", \"Peso\": 70, \"Altura\": null, "
                                 "\"EspecializacaoMedica\": \"Pediatria\"}";
    const std::map<std::string, tav::nettest::HttpAnswer> respostas = {
        {"910", {200, vermelho}},
        {"911", {500, "{}"}},
        {"912", {200, "{\"IdClassificacao\": 6, \"CorClassificacao\": "}},
        {"913", {404, ""}},
        {"914", {202, "{\"IdClassificacao\": 7, \"CorClassificacao\": \"Amarelo\", \"Reclassificacao\": \"Não\", "
                      "\"EspecializacaoMedica\": \"Clínica Médica\"}"}},
        {"915", {400, "{\"IdClassificacao\": 8, \"CorClassificacao\": \"Azul\", \"Reclassificacao\": \"Não\"}"}},
        {"916", {200, "{\"IdClassificacao\": 9, \"CorClassificacao\": \"Verde\", \"Reclassificacao\": \"Não\"}"}}};
    tav::nettest::HttpServer servidor(&certificado);
    servidor.answerWith([&](const tav::nettest::HttpCall& chamada) {
        // The reply depends on the attendance number in the request and not on the order of
        // requests, so the test does not fix the order in the first run.
        const auto it = respostas.find(chamada.param("idAtendimento"));
        return it == respostas.end() ? tav::nettest::HttpAnswer{404, ""} : it->second;
    });
    abre();
    janela->enderecoSalus = servidor.baseUrl();
    janela->xSalus = QStringLiteral("S");
    // Opens the attended list, whose rows the import goes through: 910 and the six added above.
    c<QTabWidget>("PageControl2")->setCurrentIndex(1);
    ASSERT_EQ(janela->ListaPaciente->recordCount(), 7);
    // Only 916 gives a message. Its reply is complete but the attendance is invoiced and cannot be
    // changed; bad replies for the other rows are passed over in silence.
    geral->expect(ui::MsgKind::Error, QStringLiteral("Erro ao Importar dados para classificação de Risco\rAtendimento:916"));
    janela->pegaSalus(QStringLiteral("N"));
    geral->verifyDone();
    EXPECT_EQ(servidor.calls().size(), 7u);
    for (const auto& chamada : servidor.calls()) {
        EXPECT_EQ(chamada.path, "/Salus/api/ClassificacaoRisco/Consulta");
        EXPECT_EQ(chamada.header("Authorization"), "Bearer segredo-do-token");
    }
    // "Vermelho" becomes class O, and "Pediatria" becomes specialty 24.
    EXPECT_EQ(s(campo("SELECT GRAVIDADE || ':' || ESPECIALIDADE FROM CPS1 WHERE CODIGOCPS = 910")), "O:24");
    // A comma inside a value and a null do not cut or invent anything.
    EXPECT_EQ(s(campo("SELECT TOLIFE FROM CPS1 WHERE CODIGOCPS = 910")),
              "Atendimento:910, Cor Classificação:Vermelho\r\nQueixa:Dor, febre e tosse\r\n, Peso:70Especializacao Medica:Pediatria\r\n");
    // Code 202 with a full body is accepted just as 200 is, while 915 below has a full body too
    // but came with 400 and is not used.
    EXPECT_EQ(s(campo("SELECT GRAVIDADE || ':' || ESPECIALIDADE FROM CPS1 WHERE CODIGOCPS = 914")), "A:21");
    for (int codigo : {911, 912, 913, 915, 916})
        EXPECT_TRUE(valorGravado(QStringLiteral("SELECT GRAVIDADE FROM CPS1 WHERE CODIGOCPS = %1").arg(codigo)).isNull()) << codigo;

    // The next run asks only the rows still without a class: none is dropped.
    geral->expect(ui::MsgKind::Error, QStringLiteral("Erro ao Importar dados para classificação de Risco\rAtendimento:916"));
    // 910 and 914 now have a class, so five of the seven rows are asked again, including 916 with
    // its message.
    janela->pegaSalus(QStringLiteral("N"));
    geral->verifyDone();
    std::vector<std::string> segunda;
    // Calls are counted over the server's whole life, so the second run starts at index 7.
    for (size_t i = 7; i < servidor.calls().size(); ++i) segunda.push_back(servidor.calls()[i].param("idAtendimento"));
    EXPECT_EQ(segunda, (std::vector<std::string>{"911", "912", "913", "915", "916"}));

    // Without TLS the token is not sent at all.
    janela->enderecoSalus = QStringLiteral("http://127.0.0.1:%1").arg(servidor.port());
    // The address is refused before anything is sent: the count stays at 12, the 7 and 5 requests
    // of the two runs.
    geral->expect(ui::MsgKind::Error, QStringLiteral("https://"));
    janela->pegaSalus(QStringLiteral("N"));
    geral->verifyDone();
    EXPECT_EQ(servidor.calls().size(), 12u);
    net::setTrustedCaFile({});
}

// Checks the conversion functions alone, without a window or a service.
TEST_F(PeriferiaTest, TriageTextsAndClasses)
{
    // Priorities 1 to 5 have classes of their own; an unknown number and an empty text both give
    // B.
    struct {
        const char* id;
        const char* gravidade;
    } prioridades[] = {{"1", "O"}, {"2", "L"}, {"3", "A"}, {"4", "E"}, {"5", "Z"}, {"7", "B"}, {"", "B"}};
    for (const auto& p : prioridades) EXPECT_EQ(s(GravidadeToLife(QString::fromLatin1(p.id))), p.gravidade) << p.id;
    EXPECT_FALSE(GravidadeSalus(QStringLiteral("vermelho")).has_value());   // exact case
    // The result is optional: a known colour can be dereferenced, while "vermelho" in lower case
    // above has no value.
    EXPECT_EQ(s(*GravidadeSalus(QStringLiteral("Verde"))), "E");
    // The blanks around the name are ignored for the specialty, so " Odontologia " still gives 11.
    EXPECT_EQ(s(*EspecialidadeSalus(QStringLiteral(" Odontologia "))), "11");
    // With everything empty the blood-pressure line still shows its label.
    EXPECT_EQ(s(TextoToLife({{QStringLiteral("atendimento"), QStringLiteral("5")}})),
              "Atendimento:5 - Nome:, TriagemID:\r\nFluxograma: - , Discriminador: - , Prioridade: -\r\nPressão Arterial: x");
    const QJsonObject j{{QStringLiteral("Nulo"), QJsonValue::Null}, {QStringLiteral("Texto"), QStringLiteral("a, b}")}};
    // A key that is null gives an empty text, but a key that is absent gives "Não encontrado", so
    // callers can tell the two apart.
    EXPECT_EQ(s(ValorJSONSalus(j, QStringLiteral("Nulo"))), "");
    // The comma and the brace are part of the value and must come through whole, which needs real
    // JSON reading instead of a search for separators.
    EXPECT_EQ(s(ValorJSONSalus(j, QStringLiteral("Texto"))), "a, b}");
    EXPECT_EQ(s(ValorJSONSalus(j, QStringLiteral("Falta"))), "Não encontrado");
}

// ---------------------------------------------------------------- record history

TEST_F(PeriferiaTest, TheRecordHistoryListsEachAttendanceAndTheAnamnesisInLinesOf78)
{
    // Three days older than the seeded 910, so the expected text, newest first, has 910 before
    // 920.
    atendimento(920, 900, hoje.addDays(-3), 1);
    executa("UPDATE CPS1 SET ATENDIMENTO = 'Tosse', A_CID = 'J00', MARCACAO = 902 WHERE CODIGOCPS = 920");
    // The DICOM number is on the appointment. It reaches the header of attendance 920 through the
    // MARCACAO value set above.
    executa("UPDATE MARCACAO SET DICOM = 1234 WHERE NUMERO = 902");
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, PROCEDIMENTO) VALUES (1, 920, 'RAIO X DE TORAX')");
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, PROCEDIMENTO) VALUES (2, 920, 'HEMOGRAMA')");
    // 200 letters without a space have to be cut by length: 78 + 78 + 44 = 200, hence the three
    // last lines expected below.
    executa("UPDATE PACIENTE SET ANAMNESE = :P0 WHERE CODIGOPAC = 900", {QString(200, QLatin1Char('a'))});
    // The history frame is used on its own; the main window is not needed to load it.
    TfrProntuario frame;
    frame.LoadProntuario(QStringLiteral("900"));
    const QStringList linhas = frame.w_ObsTotal()->toPlainText().split(QLatin1Char('\n'));
    const QString data = hoje.addDays(-3).toString(QStringLiteral("dd/MM/yyyy"));
    // An empty diagnosis leaves two blanks after "CID:". Only the first examination has the label;
    // the next is indented by 19 blanks, the length of "Exame Compl.......:", and names are shown
    // with one capital letter.
    const QStringList esperado = {
        QStringLiteral("Data:%1 08:30 CID:  Atendimento nº 910").arg(hoje.toString(QStringLiteral("dd/MM/yyyy"))),
        QString(65, QLatin1Char('-')),
        QStringLiteral("Médico............:DR. TESTE"),
        QStringLiteral(" "),
        QStringLiteral("Data:%1 08:30 CID: J00 Atendimento nº 920 DICOM: 1234").arg(data),
        QString(65, QLatin1Char('-')),
        QStringLiteral("Médico............:DR. TESTE"),
        QStringLiteral("Queixas...........:Tosse"),
        QStringLiteral("Exame Compl.......:Raio x de torax"),
        QString(19, QLatin1Char(' ')) + QStringLiteral("Hemograma"),
        QStringLiteral(" "),
        QString(78, QLatin1Char('a')),
        QString(78, QLatin1Char('a')),
        QString(44, QLatin1Char('a'))};
    // The lines are joined into one text, so a failed check shows the whole history and not just
    // the first line that differs.
    EXPECT_EQ(s(linhas.join(u'|')), s(esperado.join(u'|')));
}

// Gives one attendance an eye examination and a bulletin and the other only a bulletin, then
// checks that the blocks stand under the right attendance.
TEST_F(PeriferiaTest, TheRecordHistoryCarriesEachAttendancesEyeExaminationAndSurgicalBulletins)
{
    atendimento(920, 900, hoje.addDays(-3), 1);
    // Only some fields are filled, so the expected text also shows how empty ones are printed.
    executa("INSERT INTO CPSOFTALMO (CODIGOCPS, ACUIDADEOD, ACUIDADEOE, REFRACAOOD, ADICIONAL) VALUES (920, '30', '40', '-1.25', '+2')");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (5, 'APENDICECTOMIA')");
    executa("INSERT INTO NOTASALA1 (NUMERO, DATA, CODIGOINT, TRATAMENTO, CIRURGIAO, RESUMOMEDICO) VALUES (1, :P0, 920, 5, 1, "
            "'Sem intercorrencias')",
            {QDateTime(hoje.addDays(-3), QTime(10, 0))});
    // This bulletin has an anaesthetist's report as well, which adds a section and a further
    // ruler; the first one has none and ends after the medical report.
    executa("INSERT INTO NOTASALA1 (NUMERO, DATA, CODIGOINT, TRATAMENTO, CIRURGIAO, RESUMOMEDICO, RESUMOANEST) VALUES (2, :P0, 910, 5, 1, "
            "'Drenagem', 'Raquianestesia')",
            {QDateTime(hoje, QTime(7, 0))});
    TfrProntuario frame;
    frame.LoadProntuario(QStringLiteral("900"));
    const QString texto = frame.w_ObsTotal()->toPlainText();
    const QString regua(48, QLatin1Char('='));
    const QString de920 = hoje.addDays(-3).toString(QStringLiteral("dd/MM/yyyy"));
    // Values are padded to a fixed width: acuity to 20, so "30" is followed by 18 blanks, and
    // refraction to 10, so "-1.25" is followed by 5. Empty fields are blanks of the full width,
    // which keeps the two eyes in columns.
    const QStringList bloco920 = {
        QStringLiteral(" "),
        QStringLiteral("Exame Oftalmologico:"),
        QStringLiteral("Acuidade visual s/c - (OD) : 20/30") + QString(18, u' ') + QStringLiteral("  (OE): 20/40") + QString(18, u' '),
        QStringLiteral("Acuidade visual c/c - (OD) : 20/") + QString(20, u' ') + QStringLiteral("  (OE): 20/") + QString(20, u' '),
        QStringLiteral("Tonometria         -  (OD) :") + QString(20, u' ') + QStringLiteral("  (OE): ") + QString(20, u' '),
        QStringLiteral("Refração:"),
        QStringLiteral("OD: Esfera: -1.25") + QString(5, u' ') + QStringLiteral(" Clilindo: ") + QString(10, u' ') + QStringLiteral(" Eixo: ") +
            QString(10, u' '),
        QStringLiteral("OE: Esfera: ") + QString(10, u' ') + QStringLiteral(" Clilindo: ") + QString(10, u' ') + QStringLiteral(" Eixo: ") +
            QString(10, u' '),
        QStringLiteral("Add.......: +2") + QString(8, u' '),
        QStringLiteral(" "),
        QStringLiteral("BOLETIM CIRURGICO  Data: %1 CPS: 920").arg(de920),
        regua,
        QStringLiteral("Cirurgica/Procedimento: APENDICECTOMIA"),
        QStringLiteral("Cirurgião.............: DR. TESTE"),
        QStringLiteral("Relatório Médico......:Sem intercorrencias"),
        regua,
        QString()};
    // The block is searched as one joined text, so its lines must follow one another with nothing
    // in between.
    EXPECT_TRUE(texto.contains(bloco920.join(u'\n'))) << s(texto);
    // Today's attendance has no eye examination; its bulletin has the anaesthetist's report.
    const QStringList bloco910 = {QStringLiteral("Médico............:DR. TESTE"), QStringLiteral(" "),
                                  QStringLiteral("BOLETIM CIRURGICO  Data: %1 CPS: 910").arg(hoje.toString(QStringLiteral("dd/MM/yyyy"))),
                                  regua, QStringLiteral("Cirurgica/Procedimento: APENDICECTOMIA"),
                                  QStringLiteral("Cirurgião.............: DR. TESTE"), QStringLiteral("Relatório Médico......:Drenagem"), regua,
                                  QStringLiteral("Relatório Anestésico..:Raquianestesia"), regua, QString(),
                                  QStringLiteral("Data:%1 08:30 CID:  Atendimento nº 920").arg(de920)};
    // The block begins with the physician's line of 910 and ends with the header of 920, which
    // proves that the bulletin stands between the two attendances.
    EXPECT_TRUE(texto.contains(bloco910.join(u'\n'))) << s(texto);
    EXPECT_EQ(texto.count(QStringLiteral("Exame Oftalmologico:")), 1);
}

// Covers the list of earlier attendances with its filters, then the transfer of an anamnesis from
// one patient to another.
TEST_F(PeriferiaTest, PreviousAttendancesAndAnotherPatientsRecord)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. OUTRO', 'S')");
    atendimento(920, 900, hoje.addDays(-3), 1);
    atendimento(921, 900, hoje.addDays(-5), 1);
    atendimento(922, 900, hoje.addDays(-6), 3);   // an admission: not on this list
    // The text is the eye form as it is offered, with all boxes empty. It must count as no
    // complaint, so no "Queixas" line is expected for 921.
    executa("UPDATE CPS1 SET MEDRESP = 2, ATENDIMENTO = :P0 WHERE CODIGOCPS = 921",
            {QStringLiteral("HMA:\r\rAMF:( )GLAUCOMA  ( )DIABETES  ( )HIPERTENSÃO  ( )OUTROS")});
    executa("UPDATE CPS1 SET ATENDIMENTO = 'Cefaleia' WHERE CODIGOCPS = 920");
    executa("UPDATE PACIENTE SET ANAMNESE = 'Asma.' WHERE CODIGOPAC = 900");
    // The blank at the end matters: the transferred text is added directly behind it.
    executa("UPDATE PACIENTE SET ANAMNESE = 'HAS. ' WHERE CODIGOPAC = 1");
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    janela->Btn_TodosClick();
    // 920 and 921 are listed. 910 is the attendance now open and 922 is an admission, so both are
    // left out.
    ASSERT_EQ(janela->AtendAnterior->recordCount(), 2);
    auto* texto = c<QTextEdit>("w_ObsTotal");
    ASSERT_TRUE(janela->AtendAnterior->locate("CODIGOCPS", {921}));
    // The text shows the selected attendance followed by the patient's anamnesis.
    janela->DBGrid13CellClick();
    // Another professional's attendance names him; the untouched eye form is no complaint.
    EXPECT_EQ(s(texto->toPlainText()), s(QStringLiteral("Data:%1 CID:  Atendimento nº 921 Tipo: Eletivo\n%2\nProfissional......:DR. OUTRO\nAsma.")
                                             .arg(hoje.addDays(-5).toString(QStringLiteral("dd/MM/yyyy")), QString(65, u'-'))));
    ASSERT_TRUE(janela->AtendAnterior->locate("CODIGOCPS", {920}));
    janela->DBGrid13CellClick();
    EXPECT_EQ(s(texto->toPlainText()), s(QStringLiteral("Data:%1 CID:  Atendimento nº 920 Tipo: Eletivo\n%2\nQueixas...........:Cefaleia\nAsma.")
                                             .arg(hoje.addDays(-3).toString(QStringLiteral("dd/MM/yyyy")), QString(65, u'-'))));
    // Only mine (admissions included): the specialty filter steps aside.
    auto* meus = c<QCheckBox>("CheckBox2");
    meus->click();
    // The two filters do not combine, so the specialty box is disabled while only the user's own
    // attendances are shown.
    EXPECT_FALSE(c<QCheckBox>("cbSoEspecialidade")->isEnabled());
    QStringList meusAtendimentos;
    for (janela->AtendAnterior->first(); !janela->AtendAnterior->eof(); janela->AtendAnterior->next())
        meusAtendimentos << janela->AtendAnterior->fieldByName("CODIGOCPS")->asString();
    // 921 belongs to professional 2 and drops out, while admission 922 comes in, which the
    // unfiltered list had left out.
    EXPECT_EQ(s(meusAtendimentos.join(u' ')), "920 922");

    // Another patient's history, and his anamnesis appended to patient 1's.
    int escolhido = 900;
    janela->escolhePaciente = [&] { return escolhido; };
    janela->sbPesqProntClick();
    EXPECT_TRUE(janela->frProntuario->w_ObsTotal()->toPlainText().contains(QStringLiteral("Atendimento nº 921")));
    // The patient now shown, 900, is the source, and the one chosen here is the target.
    escolhido = 1;
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Deseja Mover a evolução do paciente JOSE DA URGENCIA\rpara o paciente "),
                  ui::Answer::Yes);
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Importação Realizada"));
    janela->mvEvolucaoClick();
    geral->verifyDone();
    // "HAS. " and "Asma." are joined without a separator of their own.
    EXPECT_EQ(s(campo("SELECT ANAMNESE FROM PACIENTE WHERE CODIGOPAC = 1")), "HAS. Asma.");
    // The source keeps its text: despite the wording of the question, it is a copy.
    EXPECT_EQ(s(campo("SELECT ANAMNESE FROM PACIENTE WHERE CODIGOPAC = 900")), "Asma.");
}

// With the image database of the workstation.
class PeriferiaImagens : public PeriferiaTest {
protected:
    // Adds a second database, for images, to the configuration of the fixture by a line of the
    // form name=path. Only tests built on this class have it.
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
};

// The key has to work on the examinations page only, and the picture has to be filed under the
// current attendance.
TEST_F(PeriferiaImagens, ScrollLockOnTheExamsPageKeepsTheScreenAmongTheDigitalExams)
{
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    int capturas = 0;
    // Replaces the real screen grab by a small red picture and counts the calls, so the result
    // does not depend on a display.
    janela->capturaTela = [&] {
        ++capturas;
        QImage imagem(40, 30, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        return imagem;
    };
    // Reduces the stored rows to a short text. A name counts as "nome ok" when it is the row's own
    // number followed by " - Imagem Médica " with the blank at the end; the picture is only
    // checked for having bytes.
    const auto imagens = [this] {
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QStringLiteral("SELECT TIPO, NOME, NUMERO, OCTET_LENGTH(IMAGEM) FROM IMAGENS ORDER BY NUMERO"));
        QStringList linhas;
        for (q.open(); !q.eof(); q.next())
            linhas << q.field(0)->asString() + u'|' + (q.field(1)->asString() == QString::number(q.field(2)->asInteger()) + QStringLiteral(" - Imagem Médica ")
                                                         ? QStringLiteral("nome ok")
                                                         : q.field(1)->asString()) +
                          u'|' + (q.field(3)->asInteger() > 0 ? QStringLiteral("jpeg") : QStringLiteral("vazio"));
        return s(linhas.join(u' '));
    };
    // On the lists the key does nothing.
    QTest::keyClick(c<QWidget>("DBGrid1"), Qt::Key_ScrollLock);
    EXPECT_EQ(capturas, 0);
    c<QTabWidget>("PageControl5")->setCurrentIndex(1);
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TabExames"));
    QApplication::processEvents();
    // The same key, now sent to a control on the examinations page, takes one picture, stored with
    // the type "exdigitais" plus 910.
    QTest::keyClick(c<QWidget>("DBGridExames"), Qt::Key_ScrollLock);
    EXPECT_EQ(capturas, 1);
    EXPECT_EQ(imagens(), "exdigitais910|nome ok|jpeg");
}

// Captures from a folder that a device writes into: started by the button, looked at by a timer,
// and ended when the window is restored.
TEST_F(PeriferiaImagens, TheCaptureButtonTakesTheDropFolderEverySixSecondsUntilTheWindowIsBack)
{
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    QTemporaryDir gota;
    ASSERT_TRUE(gota.isValid());
    // Folder and file mask are read from user.ini when the button is pressed, so they can be set
    // after the window has opened.
    Arquivos::IniUsuario->writeString(QStringLiteral("captura"), QStringLiteral("exame1"), gota.path());
    Arquivos::IniUsuario->writeString(QStringLiteral("captura"), QStringLiteral("mascaraimagem"), QStringLiteral("*.jpg"));
    c<QTabWidget>("PageControl5")->setCurrentIndex(1);
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TabExames"));
    QApplication::processEvents();
    QPushButton* botao = janela->BancoImagensExame->BitBtn3;
    EXPECT_FALSE(botao->isHidden());
    // Takes away the wait that belongs to the capture, which would only slow the test down.
    janela->capturaEsperaMs = 0;
    QTest::mouseClick(botao, Qt::LeftButton);
    ASSERT_TRUE(janela->Captura->isActive());
    EXPECT_EQ(janela->Captura->interval(), 6000);

    // A picture the device writes while the capture runs is taken at the next look, once.
    QImage imagem(20, 20, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    ASSERT_TRUE(imagem.save(QDir(gota.path()).filePath(QStringLiteral("exame.jpg")), "JPG"));
    const auto linhas = [this] {
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QStringLiteral("SELECT TIPO || '|' || NOME FROM IMAGENS ORDER BY NUMERO"));
        QStringList r;
        for (q.open(); !q.eof(); q.next()) r << q.field(0)->asString();
        return s(r.join(u' '));
    };
    // The handler is called twice in place of two timer ticks; one stored row afterwards shows
    // that the second look takes nothing.
    janela->CapturaTimer();
    janela->CapturaTimer();
    EXPECT_EQ(linhas(), "exdigitais910|1 - Imagem Médica ");
    // The file is kept under the prefix "bv_". The new name still fits "*.jpg", so it is the
    // prefix that marks it as already taken.
    EXPECT_EQ(QDir(gota.path()).entryList(QDir::Files), QStringList({QStringLiteral("bv_exame.jpg")}));

    // Bringing the window back ends the capture.
    janela->showMinimized();
    QApplication::processEvents();
    EXPECT_TRUE(janela->Captura->isActive());
    janela->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(janela->Captura->isActive());

    // Without a folder it does not start.
    Arquivos::IniUsuario->writeString(QStringLiteral("captura"), QStringLiteral("exame1"), QString());
    // With an empty folder setting the button gives this warning and the timer stays off.
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Pasta de captura não definida"));
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_FALSE(janela->Captura->isActive());
}

// Compares the normal view of the digital exams with the view of all the patient's images, using
// nine image types of which some must stay out of each view.
TEST_F(PeriferiaImagens, TheDigitalExamsShowTheSurgeryNotesImagesAndOnRequestAllOfThePatients)
{
    atendimento(920, 900, hoje.addDays(-3), 1);
    // Links 910 to request 44, which is how the image of type "sola44" comes to belong to it.
    executa("UPDATE CPS1 SET SOLICITAINTER = 44 WHERE CODIGOCPS = 910");
    // Two surgery notes on attendance 920, one 10 and one 3 days old, so number 2 is the newest.
    for (const auto& [numero, dias] : {std::pair{1, 10}, {2, 3}})
        executa("INSERT INTO NOTASALA1 (NUMERO, DATA, CODIGOINT) VALUES (:P0, :P1, 920)", {numero, QDateTime(hoje.addDays(-dias), QTime(9, 0))});
    {
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        // The parameter T appears twice, so type and name get the same text.
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME) VALUES (:N, :T, :T)"));
        int n = 0;
        for (const char* tipo : {"exdigitais910", "exdigitais920", "paciente900", "notasala1", "notasala2", "cps910", "sola44", "cps920",
                                 "exdigitais1"}) {
            q.setParam(QStringLiteral("N"), ++n);
            q.setParam(QStringLiteral("T"), QString::fromLatin1(tipo));
            q.execSQL();
        }
        // Committed before the window opens, so that its own reading of the images can see the
        // rows.
        sgbd->TransImagens->commit();
    }
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    c<QTabWidget>("PageControl5")->setCurrentIndex(1);
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TabExames"));
    QApplication::processEvents();
    // Lists the types in the order of the window's own query, so the checks cover order as well as
    // content.
    const auto tipos = [this] {
        QStringList t;
        db::Query* imag = janela->BancoImagensExame->Imag;
        for (imag->first(); !imag->eof(); imag->next()) t << imag->fieldByName(QStringLiteral("TIPO"))->asString();
        return s(t.join(u' '));
    };
    // The normal view has the exams of 910 and both surgery notes, although the notes hang on 920:
    // they are found through the patient.
    EXPECT_EQ(tipos(), "exdigitais910 notasala1 notasala2");
    auto* todas = c<QCheckBox>("CheckBox14");
    EXPECT_EQ(s(todas->text()), "Mostrar Todas as Imagens");
    // Clicks near the left edge, because a check box reacts only over its mark and text, and the
    // middle of a wide control may lie outside them. The height is halved to hit the line of the
    // mark.
    QTest::mouseClick(todas, Qt::LeftButton, {}, QPoint(5, todas->height() / 2));
    // The newest surgery note only; another patient's attendance never.
    EXPECT_EQ(tipos(), "exdigitais910 exdigitais920 paciente900 notasala2 cps910 sola44");
    QTest::mouseClick(todas, Qt::LeftButton, {}, QPoint(5, todas->height() / 2));
    // Taking the mark away brings back the first list, including the older note 1.
    EXPECT_EQ(tipos(), "exdigitais910 notasala1 notasala2");
    // New pictures still belong to the attendance's digital exams.
    EXPECT_EQ(s(janela->BancoImagensExame->tipo()), "exdigitais910");
}

// Follows the numbering of requests through three cases: none numbered, the chosen one numbered,
// and the chosen one without a number while others have one.
TEST_F(PeriferiaTest, ANewDicomStudyIsSharedByTheAttendancesRequestsWithoutOne)
{
    ASSERT_TRUE(Arquivos::IniConfig);
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA) VALUES (77, '40805026', 'RX TORAX', 'R', 1)");
    for (int i = 1; i <= 3; ++i)
        executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, QTDE, TIPO) VALUES (:P0, 910, 77, '40805026', 1, 'E')", {i});
    // The next number drawn is therefore 57, and the one after it 58.
    executa("SET GENERATOR GEN_DICOM TO 56");
    abre();
    dados->FixaCPS(QStringLiteral("910"));
    c<QTabWidget>("PageControl5")->setCurrentIndex(1);
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TabExames"));
    QApplication::processEvents();
    auto* acao = janela->findChild<QAction*>(QStringLiteral("N3AssociarImagemDICOMnova1"));
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(s(acao->text()), "&3 - Associar Imagem a um novo DICOM");
    // Shows the numbers in the order of the requests, with 0 in place of a missing one.
    const auto numeros = [this] {
        return s(campo("SELECT LIST(COALESCE(DICOM, 0), ' ') FROM (SELECT DICOM FROM CPS6 WHERE CODIGOCPS6 = 910 ORDER BY SEQUENCIA)"));
    };
    // Without the workstation's DICOM integration nothing changes.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("dicom"), QString());
    // The setting is emptied just before, so the action must leave all three requests as they are.
    acao->trigger();
    EXPECT_EQ(numeros(), "0 0 0");
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("dicom"), QStringLiteral("S"));
    ASSERT_TRUE(DadosConta()->CPS6->locate("SEQUENCIA", {2}));
    acao->trigger();
    // The action was started on request 2 but gives one number to all three, as none of them had
    // one.
    EXPECT_EQ(numeros(), "57 57 57");
    // A request already numbered gives its number to a new one; a request
    // without one while another has one gets a new number for all without.
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, QTDE, TIPO) VALUES (4, 910, 77, '40805026', 1, 'E')");
    // The fourth request was added by SQL, so the dataset is opened again to include it.
    DadosConta()->CPS6->close();
    DadosConta()->CPS6->open();
    // Request 1 already has 57, so the new request gets that number and nothing is drawn from the
    // generator; the 58 seen later confirms it.
    ASSERT_TRUE(DadosConta()->CPS6->locate("SEQUENCIA", {1}));
    acao->trigger();
    EXPECT_EQ(numeros(), "57 57 57 57");
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, QTDE, TIPO) VALUES (5, 910, 77, '40805026', 1, 'E')");
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, QTDE, TIPO) VALUES (6, 910, 77, '40805026', 1, 'E')");
    DadosConta()->CPS6->close();
    DadosConta()->CPS6->open();
    ASSERT_TRUE(DadosConta()->CPS6->locate("SEQUENCIA", {5}));
    acao->trigger();
    // Requests 5 and 6 share the new 58, and the four that already had 57 keep it.
    EXPECT_EQ(numeros(), "57 57 57 57 58 58");
}

// ---------------------------------------------------------------- the AI test request

TEST_F(PeriferiaTest, DoubleClickOnTheAttendanceCodeSendsOneTestQuestionAndShowsFailures)
{
    // Runs through four situations of the test question: service not set up, answer without the
    // dialog, answer with the dialog open, and errors.
    abre();
    ui::DBEdit* codigo = janela->DBEdit1;
    ASSERT_TRUE(codigo);
    // The events after the double click are processed at once, so the result can be checked right
    // after the call.
    const auto duploClique = [codigo] {
        QTest::mouseDClick(codigo, Qt::LeftButton);
        QApplication::processEvents();
    };
    // No service configured: said plainly, nothing sent.
    geral->expect(ui::MsgKind::Warning, QStringLiteral("O serviço de IA não está configurado."));
    duploClique();
    geral->verifyDone();

    tav::nettest::Certificate certificado;
    ASSERT_TRUE(certificado.valid());
    net::setTrustedCaFile(certificado.certFile());
    tav::nettest::HttpServer servidor(&certificado);
    // Address, model and key are set after the window has opened; the next double click uses them,
    // so they are read at the time of the request.
    parametro(QLatin1String(diagnosticoia::ParametroEndereco), servidor.baseUrl() + QStringLiteral("/v1/chat/completions"));
    parametro(QLatin1String(diagnosticoia::ParametroModelo), QStringLiteral("modelo-teste"));
    parametro(QLatin1String(diagnosticoia::ParametroChave), QStringLiteral("chave-secreta"));
    // Shortens the waiting time for the service to 5 seconds, so that a failing test ends soon. It
    // is a global setting and is put back below.
    diagnosticoia::setTempoLimite(5000);

    // Without the chat dialog the answer comes as a message.
    const std::string resposta = R"({"choices":[{"message":{"role":"assistant","content":"OK"}}]})";
    servidor.answer({200, resposta});
    // The whole JSON reply is shown, not just the "OK" inside it, since this is a check of the
    // connection.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Resposta do serviço de IA:\r") + QString::fromStdString(resposta));
    duploClique();
    geral->verifyDone();
    ASSERT_EQ(servidor.calls().size(), 1u);
    const auto chamada = servidor.calls()[0];
    EXPECT_EQ(chamada.method, "POST");
    EXPECT_EQ(chamada.path, "/v1/chat/completions");
    EXPECT_EQ(chamada.header("Authorization"), "Bearer chave-secreta");
    // The request body is read as JSON, so the check does not depend on the order or spacing of
    // its keys.
    const QJsonObject corpo = QJsonDocument::fromJson(QByteArray::fromStdString(chamada.body)).object();
    EXPECT_EQ(corpo.value("model").toString(), "modelo-teste");
    const QJsonArray mensagens = corpo.value("messages").toArray();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens.at(0).toObject().value("content").toString(), QString::fromUtf8(diagnosticoia::PerguntaTeste));

    // With the dialog open the raw answer joins its answer area, once per double click.
    janela->findChild<QPushButton*>(QStringLiteral("BotaoDiagnosticoIA"))->click();
    // The dialog is a child of the window and exists once its button has been clicked.
    auto* dlg = janela->findChild<TDiagnosticoIA*>();
    ASSERT_TRUE(dlg);
    // A known text lets the test see that the answer is added on a new line and does not replace
    // what was there.
    dlg->Memo1->setPlainText(QStringLiteral("antes"));
    duploClique();
    // One more request than before: the double click asks once, and opening the dialog asks
    // nothing.
    EXPECT_EQ(servidor.calls().size(), 2u);
    EXPECT_EQ(dlg->Memo1->toPlainText(), QStringLiteral("antes\n") + QString::fromStdString(resposta));

    // A refused key or a service error is shown; the area keeps its text.
    for (int status : {401, 500}) {
        // Both refusals are shown as an error with the code, even with the dialog open, and are
        // not tried again: two errors bring the count from 2 to 4.
        servidor.answer({status, R"({"error":"x"})"});
        geral->expect(ui::MsgKind::Error, QStringLiteral("o serviço respondeu com o código %1").arg(status));
        duploClique();
        geral->verifyDone();
    }
    EXPECT_EQ(servidor.calls().size(), 4u);
    EXPECT_EQ(dlg->Memo1->toPlainText(), QStringLiteral("antes\n") + QString::fromStdString(resposta));
    dlg->hide();
    // The time limit and the trusted CA file are global to the program, so they are set back for
    // the tests that follow.
    diagnosticoia::setTempoLimite(120000);
    net::setTrustedCaFile({});
}

}  // namespace
