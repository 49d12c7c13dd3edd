/*
 * Drives the appointment book window without showing it and compares it with rows written straight
 * to the database: the day list and its filters, the refreshes, the return-visit check, the panel
 * calls and the audit windows. One fixture builds a small day for two professionals and offers
 * helpers that read the grid; the audit fixture adds named users to it. The list is read in the
 * background, so a test changes a filter or asks for a refresh, waits with esperaLista and then
 * looks at the rows. Calls go to a local TCP server, and the database is queried afterwards for
 * what was, or was not, recorded.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "data/ArquivosValores.h"
#include "data/DadosAgenda.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "scheduling/AuditMarcacao.h"
#include "scheduling/AuditoriaMarcacao.h"
#include "scheduling/OperacoesMarcacao.h"
#include "scheduling/PainelChamada.h"
#include "scheduling/RegMarcacao.h"
#include "scheduling/RegMarcacaoLista.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_AuditMarcacao.h"
#include "ui_AuditoriaMarcacao.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Today: professional 900 (DRA. LUCIA) 08:00 MARIA arrived (status 10,
// procedure 00010014), 09:00 JOSE booked, 10:00 free, 11:00 a name without
// insurer; professional 901 (DR. PAULO) 08:30 ANA arrived (procedure
// 40301010). Tomorrow 900 08:00 MARIA. Patients: 1 MARIA (no birth date),
// 2 JOSE born 1980-05-20, 3 ANA born 1990-01-10.
class ListaMarcacaoTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // Taken once from the clock: the rows are placed relative to it and the expectations are
        // computed from it, so both speak of the same day.
        hoje = QDate::currentDate();
        Sessao().UsuarioEmUso = QStringLiteral("1");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (900, 'DRA. LUCIA', 'S', 'S', 'S')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (901, 'DR. PAULO', 'S', 'S', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE, CONVENIO, NASC) VALUES (2, 'JOSE', 'M', 'RUA B', '9', 10, :P0)",
                {QDate(1980, 5, 20)});
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE, CONVENIO, NASC) VALUES (3, 'ANA', 'F', 'RUA C', '8', 10, :P0)",
                {QDate(1990, 1, 10)});
        // The arguments are number, professional, day, time, patient, name, insurer, status and
        // procedure.
        marca(9100, 900, hoje, "08:00", 1, "MARIA", 10, 10, "00010014");
        marca(9101, 900, hoje, "09:00", 2, "JOSE", 10, 1, "00010014");
        marca(9102, 900, hoje, "10:00", 0, nullptr, 0, 1, nullptr);
        marca(9103, 900, hoje, "11:00", 0, "SEM CONVENIO", 0, 1, nullptr);
        marca(9104, 901, hoje, "08:30", 3, "ANA", 10, 10, "40301010");
        marca(9105, 900, hoje.addDays(1), "08:00", 1, "MARIA", 10, 1, "00010014");
        // Set before the window is built. The panel tests write the address and port of their
        // local server to this file.
        Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
        EsqueceParametrosSessao();
        janela = std::make_unique<TRegMarcacao>();
        // Stands in for the patient chooser and answers 0.0, so no test stops at a dialog.
        janela->escolhePaciente = [](const QString&, bool, bool*, QString*) { return 0.0; };
        // The window is never shown here, so its activation handler has to be called by hand.
        janela->FormActivate();
    }
    void TearDown() override
    {
        // An edit left open by a failed test is cancelled first, since the dataset belongs to the
        // shared data module and not to the window destroyed next.
        if (DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
        janela.reset();
        // Static members outlive the window; without clearing them the next test's window could
        // start from this one's day and professional.
        TRegMarcacao::ultimoDia = QDate();
        TRegMarcacao::ultimoMedico = 0;
        Arquivos::IniUsuario.reset();
        Sessao() = TSessao();
        // The base goes last because it takes down what the steps above may still use, the reverse
        // of the order in SetUp.
        AtendimentoFixture::TearDown();
    }
    void marca(int numero, int medico, const QDate& d, const char* hora, int pac, const char* nome, int conv, int status,
               const char* amb)
    {
        // A zero patient or insurer and a null name or procedure are stored as NULL, not as 0 or
        // an empty text. That is how 9102 becomes a free slot and 9103 a name without insurer.
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO, CODIGOPAC, PACIENTE, CONVENIO, CODIGOAMB) "
                "VALUES (:P0, :P1, :P2, :P3, :P4, 1, :P5, :P6, :P7, :P8)",
                {numero, medico, d, QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm")), status,
                 pac ? QVariant(pac) : QVariant(), nome ? QVariant(QString::fromUtf8(nome)) : QVariant(),
                 conv ? QVariant(conv) : QVariant(), amb ? QVariant(QLatin1String(amb)) : QVariant()});
    }
    TListaMarcados* lista() { return janela->TabLista; }
    // Waits for the read in the background to land in the grid.
    bool esperaLista()
    {
        // The spy is connected before lendo() is asked, so the end of a read cannot slip between
        // the two. If no read is running it returns at once; otherwise it waits up to ten seconds,
        // and a text in the signal's first argument counts as a failed read.
        QSignalSpy lida(lista(), &TListaMarcados::listaLida);
        if (!lista()->lendo()) return true;
        return lida.wait(10000) && lida.at(0).at(0).toString().isEmpty();
    }
    void abrePagina()
    {
        // Changing to the list's page is what starts its read, hence the wait right after it.
        janela->PageControl1->setCurrentWidget(lista());
        ASSERT_TRUE(esperaLista());
    }
    // "name|age" of each row of the grid, in its order.
    std::vector<std::string> nomes()
    {
        // Collects the trimmed patient names from the model's rows, in the order the model holds
        // them.
        std::vector<std::string> r;
        for (const listamarc::Linha& l : lista()->Lista->linhas()) r.push_back(s(l.paciente.trimmed()));
        return r;
    }
    std::string atual()
    {
        // With no row selected the answer is "-", so a lost selection fails a comparison instead
        // of reading through a null pointer.
        const listamarc::Linha* l = lista()->linhaAtual();
        return l ? s(l->paciente.trimmed()) : std::string("-");
    }
    // Reads the text as the grid displays it, where nomes() reads the rows behind it; the age mark
    // and the call time are checked this way.
    std::string celula(int linha, int coluna) { return s(lista()->Lista->index(linha, coluna).data().toString()); }

    QDate hoje;
    std::unique_ptr<TRegMarcacao> janela;
};

TEST_F(ListaMarcacaoTest, TheDayListShowsTodaysBookedRowsNarrowedByEachFilter)
{
    abrePagina();
    // Every professional, arrived first, then by time; no free slot, no row
    // without insurer, no other day.
    EXPECT_EQ(nomes(), (std::vector<std::string>{"MARIA", "ANA", "JOSE"}));

    // "Somente já Chegou", then a professional and "Atualizar": only that
    // professional's arrived patients.
    lista()->grupoEstado->button(1)->click();
    // The state buttons start a read by themselves, while the professional chosen below is applied
    // with the W_atualizarLista button.
    ASSERT_TRUE(esperaLista());
    EXPECT_EQ(nomes(), (std::vector<std::string>{"MARIA", "ANA"}));
    lista()->DBLookupComboBox1->setCurrentIndex(lista()->DBLookupComboBox1->findData(901));
    lista()->W_atualizarLista->click();
    ASSERT_TRUE(esperaLista());
    // The state filter is still on, so both conditions hold together: of the two arrived patients,
    // ANA is the one booked with 901.
    EXPECT_EQ(nomes(), (std::vector<std::string>{"ANA"}));

    // The procedure filter takes the code as typed, as a value: a quote does
    // not change the statement, and an empty code lists nothing.
    lista()->grupoEstado->button(0)->click();
    ASSERT_TRUE(esperaLista());
    // The professional chosen above does not narrow these reads: 00010014 is expected to list
    // MARIA and JOSE, both booked with 900.
    struct Caso {
        const char* typed;
        std::vector<std::string> esperado;
    } casos[] = {
        {"00010014", {"MARIA", "JOSE"}},
        {"40301010", {"ANA"}},
        {"' OR ''='", {}},
        {"", {}},
    };
    for (const Caso& c : casos) {
        // Names the typed code in a failure message, as the cases share the same assertions.
        SCOPED_TRACE(c.typed);
        lista()->w_procedimento->setText(QString::fromUtf8(c.typed));
        // Setting the text from code moves no focus, so the handler for leaving the field is
        // called directly.
        lista()->w_procedimentoExit();
        ASSERT_TRUE(esperaLista());
        EXPECT_EQ(nomes(), c.esperado);
    }
}

TEST_F(ListaMarcacaoTest, TheAgeColumnMarksAPatientBookedTwiceThatDay)
{
    // JOSE booked a second time today with the other professional.
    marca(9106, 901, hoje, "09:30", 2, "JOSE", 10, 1, "40301010");
    abrePagina();
    // Years between the two dates, less one while this year's birthday is still to come. For
    // someone born 1980-05-20, 2026-03-01 gives 46 - 1 = 45 and 2026-05-20 gives 46. Computing it
    // from hoje keeps the test valid as the years pass.
    const auto idade = [&](const QDate& nasc) {
        int anos = hoje.year() - nasc.year();
        if (hoje < nasc.addYears(anos)) --anos;
        return anos;
    };
    std::vector<std::string> idades;
    // Column 6 holds the patient's name and column 7 the age with its mark.
    for (int r = 0; r < lista()->Lista->rowCount(); ++r) idades.push_back(celula(r, 6) + "|" + celula(r, 7));
    // MARIA has no birth date: no age even with her two bookings (the other tomorrow).
    EXPECT_EQ(idades, (std::vector<std::string>{"MARIA|", "ANA|" + std::to_string(idade(QDate(1990, 1, 10))),
                                                "JOSE|ƒ " + std::to_string(idade(QDate(1980, 5, 20))),
                                                "JOSE|ƒ " + std::to_string(idade(QDate(1980, 5, 20)))}));
}

TEST_F(ListaMarcacaoTest, ARefreshShowsAnotherStationsBookingAndKeepsTheSelectedAppointment)
{
    abrePagina();
    ASSERT_TRUE(lista()->selecionaNumero(9101));
    EXPECT_EQ(atual(), "JOSE");
    // Kept to prove later that the selection moved along with the appointment instead of staying
    // at the same position.
    const int linhaAntes = lista()->DBGridLista->currentIndex().row();

    // Another workstation books the free 10:00 slot for an arrived patient:
    // it sorts above JOSE, so JOSE's row moves down.
    {
        db::Database outra;
        // A connection of its own plays the other workstation; its change can be seen from here
        // once it is committed.
        ligaOutraEstacao(outra);
        db::Query q(&outra, outra.defaultTransaction());
        q.setSql("UPDATE MARCACAO SET CODIGOPAC = 3, PACIENTE = 'ANA CLARA', CONVENIO = 10, STATUS = 10 WHERE NUMERO = 9102");
        q.execSQL();
        outra.defaultTransaction()->commit();
    }
    // The refresh reads in the background: the call returns before the rows come.
    lista()->reabre();
    EXPECT_TRUE(lista()->lendo());
    // The three old rows stay in the grid until the new ones arrive, so the list is not blank
    // during a refresh.
    EXPECT_EQ(lista()->Lista->rowCount(), 3);
    ASSERT_TRUE(esperaLista());
    EXPECT_EQ(nomes(), (std::vector<std::string>{"MARIA", "ANA", "ANA CLARA", "JOSE"}));
    EXPECT_EQ(atual(), "JOSE");
    // JOSE goes from the third row to the fourth. A selection restored by position would now be on
    // ANA CLARA.
    EXPECT_EQ(lista()->DBGridLista->currentIndex().row(), linhaAntes + 1);
}

TEST_F(ListaMarcacaoTest, TheAutomaticRefreshReadsTheDayOnlyWithTheBookInFront)
{
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(900));
    janela->w_Data->setSelectedDate(hoje);
    // Called by hand after both the professional and the day are set, since it uses them to load
    // the day into the Marcacao dataset.
    janela->w_MedicosExit();
    db::DataSet* m = DadosAgenda()->Marcacao;
    ASSERT_TRUE(m->locate("NUMERO", {9101}));
    // Written straight to the database, so the open dataset still shows 9102 as free until it is
    // read again.
    executa("UPDATE MARCACAO SET PACIENTE = 'NOVO', CODIGOPAC = 3, CONVENIO = 10 WHERE NUMERO = 9102");

    // Behind another window (here: in no window area at all) the tick does nothing.
    janela->AtualizaTempoTimer();
    ASSERT_TRUE(m->locate("NUMERO", {9102}));
    EXPECT_TRUE(m->fieldByName("PACIENTE")->asString().trimmed().isEmpty());

    // In front, the day is read again and the cursor stays on its row.
    ASSERT_TRUE(m->locate("NUMERO", {9101}));
    // Lifts the condition that the book be in front, which a window never shown could not meet.
    janela->ignoraFrente = true;
    janela->AtualizaTempoTimer();
    // Reading the day again would by itself leave the cursor elsewhere; staying on 9101 shows that
    // the row is found again by the tick.
    EXPECT_EQ(m->fieldByName("NUMERO")->asInteger(), 9101);
    ASSERT_TRUE(m->locate("NUMERO", {9102}));
    EXPECT_EQ(s(m->fieldByName("PACIENTE")->asString().trimmed()), "NOVO");

    // A row being edited is never replaced under the user.
    ASSERT_TRUE(m->locate("NUMERO", {9101}));
    m->edit();
    m->fieldByName("TELEFONE")->setValue(QStringLiteral("7133330000"));
    // Gives the tick something new to fetch, so that an unwanted reading would really disturb the
    // edit in progress.
    executa("UPDATE MARCACAO SET PACIENTE = 'OUTRO' WHERE NUMERO = 9102");
    janela->AtualizaTempoTimer();
    EXPECT_EQ(m->state(), db::State::Edit);
    EXPECT_EQ(s(m->fieldByName("TELEFONE")->asString()), "7133330000");
    // Drops the typed telephone and takes the dataset back to browsing.
    m->cancel();
}

TEST_F(ListaMarcacaoTest, ADoubleClickOpensTheRowsProfessionalAndDayOnItsPatient)
{
    abrePagina();
    ASSERT_TRUE(lista()->selecionaNumero(9104));
    // The row belongs to 901, while the book has had no professional chosen by this test, so the
    // code, the day and the cursor checked below must come from the row itself.
    lista()->DBGridListaDblClick();
    EXPECT_EQ(janela->PageControl1->currentIndex(), 0);
    EXPECT_EQ(janela->medicoEscolhido(), 901);
    EXPECT_EQ(janela->w_Codigo->text(), QStringLiteral("901"));
    EXPECT_EQ(janela->diaEscolhido(), hoje);
    EXPECT_EQ(DadosAgenda()->Marcacao->fieldByName("NUMERO")->asInteger(), 9104);
}

TEST_F(ListaMarcacaoTest, TheReturnVisitCheckAsksTheInsurersReturnPeriod)
{
    // Insurer 10 gives 30 days of return; JOSE was attended by 900 ten days
    // ago, MARIA forty days ago.
    executa("UPDATE CONVENIO SET REVISAO = 30 WHERE CONVENIO = 10");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT) VALUES (9901, 2, 10, 900, :P0)",
            {QDateTime(hoje.addDays(-10), QTime(9, 0))});
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT) VALUES (9902, 1, 10, 900, :P0)",
            {QDateTime(hoje.addDays(-40), QTime(9, 0))});
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(900));
    janela->w_Data->setSelectedDate(hoje);
    janela->w_MedicosExit();
    db::DataSet* m = DadosAgenda()->Marcacao;
    // 9102 is the free slot: with no patient there is no earlier attendance to look for, and the
    // answer is false.
    struct Caso {
        int numero;
        bool revisao;
    } casos[] = {{9101, true}, {9100, false}, {9102, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        ASSERT_TRUE(m->locate("NUMERO", {c.numero}));
        EXPECT_EQ(janela->MarcacaoEmRevisao(), c.revisao);
    }
    // Not while the row is being edited.
    ASSERT_TRUE(m->locate("NUMERO", {9101}));
    m->edit();
    EXPECT_FALSE(janela->MarcacaoEmRevisao());
    m->cancel();
    // The list knows it per row.
    abrePagina();
    // The flag is compared on the whole list, so a row wrongly marked fails as well as a missing
    // mark on 9101; ANA has no attendance inserted here.
    for (const listamarc::Linha& l : lista()->Lista->linhas()) EXPECT_EQ(l.emRevisao, l.numero == 9101) << l.numero;
}

// ---------------------------------------------------------------- the call panel

// A panel on 127.0.0.1 that keeps what it received, per connection.
struct ListaPainelFalso {
    QTcpServer servidor;
    QList<QByteArray> recebidos;
    ListaPainelFalso()
    {
        // No port is given, so the system picks a free one; the tests read it back with
        // serverPort() and write it to the ini file.
        servidor.listen(QHostAddress::LocalHost);
        QObject::connect(&servidor, &QTcpServer::newConnection, &servidor, [this] {
            // A loop because one newConnection signal may stand for several waiting connections.
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                // The lambda keeps the position and not a reference, as the list may move its
                // elements when another connection adds one. Data is appended because a text can
                // arrive in pieces.
                const int i = static_cast<int>(recebidos.size());
                recebidos << QByteArray();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, i] { recebidos[i] += s->readAll(); });
            }
        });
    }
    bool espera(const QByteArray& texto)
    {
        // Compares the whole content received on a connection, not a part of it. The wait keeps
        // the event loop running, which the server needs, living in the same thread as the test.
        return QTest::qWaitFor([&] { return recebidos.contains(texto); }, 5000);
    }
};

TEST(PainelChamadaTextos, TheDeskAndRoomTextsAndTheDesksAddress)
{
    // The text is "MD*", the desk's number and the trimmed name, in Latin-1: É is the single byte
    // C9, which makes MD*32JOSÉ 9 bytes long. An empty result means that there is nothing to send.
    struct Caso {
        const char* guiche;
        const char* nome;
        QByteArray esperado;
    } casos[] = {
        {"41", "MARIA", "MD*41MARIA"},
        {"32", " JOSÉ ", QByteArray("MD*32JOS\xC9", 9)},
        {"46", "ANA", "MD*46ANA"},
        {"12", "MARIA", ""},   // a desk the panel does not know
        {"4", "MARIA", ""},
        {"41", "  ", ""},      // no name
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.guiche) + "/" + c.nome);
        EXPECT_EQ(painel::textoGuiche(QString::fromUtf8(c.guiche), QString::fromUtf8(c.nome)), c.esperado);
    }
    // A room call has the name and the room parted by a semicolon, and is empty when no room is
    // given.
    EXPECT_EQ(painel::textoSala(QStringLiteral("MARIA"), QStringLiteral("Sala 3")), QByteArray("MARIA;Sala 3"));
    EXPECT_TRUE(painel::textoSala(QStringLiteral("MARIA"), QString()).isEmpty());

    QTemporaryDir dir;
    os::IniFile usuario(dir.filePath("user.ini"));
    os::IniFile config(dir.filePath("config.ini"));
    // Both files are still empty here, so this gives the defaults.
    painel::Endereco e = painel::enderecoGuiche(&usuario, &config);
    EXPECT_EQ(s(e.host), "127.0.0.1");
    EXPECT_EQ(e.porta, 2411);
    config.writeString("chamador", "ip", "10.1.1.9");
    config.writeString("chamador", "porta", "3000");
    e = painel::enderecoGuiche(&usuario, &config);
    EXPECT_EQ(s(e.host), "10.1.1.9");
    EXPECT_EQ(e.porta, 3000);
    // The workstation's own address wins, with the default port when it names none.
    usuario.writeString("chamador", "ip", "10.1.1.20");
    // Host and port are taken from the same file: the 3000 of the general configuration is not
    // joined to the workstation's host.
    e = painel::enderecoGuiche(&usuario, &config);
    EXPECT_EQ(s(e.host), "10.1.1.20");
    EXPECT_EQ(e.porta, 2411);
}

TEST_F(ListaMarcacaoTest, TheDeskCallReachesThePanelAndOnlyThenRecordsItsTime)
{
    // No message is scripted, as a call that succeeds is expected to say nothing.
    ScriptedMessages msgs;
    ListaPainelFalso painelFalso;
    ASSERT_TRUE(painelFalso.servidor.isListening());
    Arquivos::IniUsuario->writeString("chamador", "ip", "127.0.0.1");
    Arquivos::IniUsuario->writeString("chamador", "porta", QString::number(painelFalso.servidor.serverPort()));
    // Replaces the lookup of the workstation's desk with 41, one of the desks the panel knows.
    janela->Chamador->guiche = [] { return QStringLiteral("41"); };
    abrePagina();
    ASSERT_TRUE(lista()->selecionaNumero(9101));
    QSignalSpy feita(janela->Chamador, &TPainelChamada::chamadaGuiche);
    lista()->Paciente->click();
    ASSERT_TRUE(painelFalso.espera("MD*41JOSE"));
    // The signal may already have come during espera, which runs the event loop. Just waiting for
    // another would then time out, so the count is looked at first.
    ASSERT_TRUE(feita.count() == 1 || feita.wait(5000));
    EXPECT_FALSE(valorGravado("SELECT CHAMADO FROM MARCACAO WHERE NUMERO = 9101").isNull());
    // MARIA's row is checked too, to show that the time is written to the called appointment
    // alone.
    EXPECT_TRUE(valorGravado("SELECT CHAMADO FROM MARCACAO WHERE NUMERO = 9100").isNull());
    // The list shows the call's time on the same row.
    ASSERT_TRUE(esperaLista());
    EXPECT_EQ(atual(), "JOSE");
    EXPECT_FALSE(celula(lista()->DBGridLista->currentIndex().row(), 12).empty());
    msgs.verifyDone();
}

TEST_F(ListaMarcacaoTest, AnUnreachablePanelIsSaidAndLeavesNoCallTime)
{
    ScriptedMessages msgs;
    quint16 porta = 0;
    {
        // Takes a free port from the system and closes it at the end of the block, so that the
        // connection below finds nobody listening.
        QTcpServer fechado;
        ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost));
        porta = fechado.serverPort();
    }
    Arquivos::IniUsuario->writeString("chamador", "ip", "127.0.0.1");
    Arquivos::IniUsuario->writeString("chamador", "porta", QString::number(porta));
    janela->Chamador->guiche = [] { return QStringLiteral("41"); };
    abrePagina();
    ASSERT_TRUE(lista()->selecionaNumero(9101));
    // Scripted before the click, since the message must already be expected when the window shows
    // it.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Painel de Chamada Ocupado. tentar\rNovamente em instantes"));
    QSignalSpy falhou(janela->Chamador, &TPainelChamada::chamadaFalhou);
    lista()->Paciente->click();
    // The failure comes through the event loop after the click has returned, so the database is
    // looked at after the signal.
    ASSERT_TRUE(falhou.wait(10000));
    EXPECT_TRUE(valorGravado("SELECT CHAMADO FROM MARCACAO WHERE NUMERO = 9101").isNull());

    // A workstation at a desk the panel does not know calls nobody and records nothing.
    janela->Chamador->guiche = [] { return QStringLiteral("12"); };
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("não está num guichê do painel"));
    lista()->Paciente->click();
    EXPECT_TRUE(valorGravado("SELECT CHAMADO FROM MARCACAO WHERE NUMERO = 9101").isNull());
    msgs.verifyDone();
}

TEST_F(ListaMarcacaoTest, TheRoomCallMovesTheProfessionalsPreviousPatientBackAndCallsTheNewOne)
{
    ScriptedMessages msgs;
    ListaPainelFalso painelFalso;
    ASSERT_TRUE(painelFalso.servidor.isListening());
    executa("INSERT INTO SALA (SALA, NOME) VALUES (3, 'CONSULTORIO 3')");
    // The room panel has its own keys in the section main, apart from the chamador section used by
    // the desk calls.
    Arquivos::IniUsuario->writeString("main", "paineldechamada", "S");
    Arquivos::IniUsuario->writeString("main", "painelchamada", "127.0.0.1");
    Arquivos::IniUsuario->writeString("main", "painelchamadaporta", QString::number(painelFalso.servidor.serverPort()));
    parametro("RegHoraChegadaPainel", "S");
    // Answers room 3, inserted above, in place of asking the user.
    janela->Chamador->escolheSala = [] { return 3; };
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(900));
    janela->w_Data->setSelectedDate(hoje);
    janela->w_MedicosExit();
    // MARIA (9100) is already in the room with 900 today; JOSE is called.
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9101}));
    janela->ChamarPaciente1->trigger();
    ASSERT_TRUE(painelFalso.espera("JOSE;CONSULTORIO 3"));
    // Status and room are joined in one text to be checked together: JOSE goes from 1 to 10, in
    // room 3.
    EXPECT_EQ(valorGravado("SELECT STATUS || ':' || SALA FROM MARCACAO WHERE NUMERO = 9101").toString(), QStringLiteral("10:3"));
    EXPECT_FALSE(valorGravado("SELECT HORA1 FROM MARCACAO WHERE NUMERO = 9101").isNull());
    // MARIA was at 10 and goes to 2, which leaves JOSE as the one patient of 900 at status 10
    // today.
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 9100").toInt(), 2);
    // ANA, in the room of the other professional, stays.
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 9104").toInt(), 10);
    EXPECT_EQ(DadosAgenda()->Marcacao->fieldByName("NUMERO")->asInteger(), 9101);
    // A call that was made leaves this timer running; the refused call in the next test must not
    // start it.
    EXPECT_TRUE(janela->Chamador->TimerChamada->isActive());

    // A user without a room stated is asked for it and, giving none, calls nobody.
    janela->Chamador->escolheSala = [] { return 0; };
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9100}));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Informe o consultório"));
    janela->ChamarPaciente1Click();
    // Still the 2 that JOSE's call gave her: a call given up for want of a room writes nothing.
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 9100").toInt(), 2);
    msgs.verifyDone();
}

// A book left open on JOSE while another desk gave his slot to PEDRO: the
// room call names nobody, is refused naming both, writes nothing and reads
// the slot again.
TEST_F(ListaMarcacaoTest, TheRoomCallOfASlotChangedSinceShownCallsNobody)
{
    ScriptedMessages msgs;
    ListaPainelFalso painelFalso;
    ASSERT_TRUE(painelFalso.servidor.isListening());
    executa("INSERT INTO SALA (SALA, NOME) VALUES (3, 'CONSULTORIO 3')");
    Arquivos::IniUsuario->writeString("main", "paineldechamada", "S");
    Arquivos::IniUsuario->writeString("main", "painelchamada", "127.0.0.1");
    Arquivos::IniUsuario->writeString("main", "painelchamadaporta", QString::number(painelFalso.servidor.serverPort()));
    janela->Chamador->escolheSala = [] { return 3; };
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(900));
    janela->w_Data->setSelectedDate(hoje);
    janela->w_MedicosExit();
    // The cursor is placed before the other connection writes, so the dataset goes on showing JOSE
    // while the database already has PEDRO.
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9101}));
    {
        db::Database outra;
        ligaOutraEstacao(outra);
        outra.executeImmediate(QStringLiteral("UPDATE MARCACAO SET PACIENTE = 'PEDRO', CODIGOPAC = NULL WHERE NUMERO = 9101"));
        outra.defaultTransaction()->commit();
        outra.disconnect();
    }
    // Read after the other station's change, so the comparison below measures the effect of the
    // call and nothing else.
    const QVariant antes = valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 9101");
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Exibido: JOSE"));
    janela->ChamarPaciente1->trigger();
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 9101"), antes);
    EXPECT_TRUE(valorGravado("SELECT SALA FROM MARCACAO WHERE NUMERO = 9101").isNull());
    // The previous patient must not be moved back before the slot has been checked, or a refused
    // call would still empty the room.
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 9100").toInt(), 10);   // MARIA stays in the room
    EXPECT_FALSE(janela->Chamador->TimerChamada->isActive());
    // No refresh was asked for by the test, so the new name shows that the refusal itself read the
    // slot again.
    EXPECT_EQ(s(DadosAgenda()->Marcacao->fieldByName("PACIENTE")->asString().trimmed()), "PEDRO");
    msgs.verifyDone();
}

// ---------------------------------------------------------------- the audit

class AuditoriaMarcacaoTest : public ListaMarcacaoTest {
protected:
    void SetUp() override
    {
        // The base builds the day and the window first; the users added here have different NOME
        // and A_NOME, and the history is expected to show the latter.
        ListaMarcacaoTest::SetUp();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME) VALUES (71, 'ANA', 'ANA RECEPCAO')");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME) VALUES (72, 'BETO', 'BETO SUPERVISOR')");
    }
    // A workstation whose login stored its user in the database session.
    static void nomeia(db::Database& bd, int usuario)
    {
        db::Query q(&bd, bd.defaultTransaction());
        // A variable of USER_SESSION lasts as long as the connection, so the user survives the
        // commits made by executaEm. It is set by running the SELECT, which is why the query is
        // opened and closed without reading a field.
        q.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'USUARIO', :U) FROM RDB$DATABASE"));
        q.setParam("U", QString::number(usuario));
        q.open();
        q.close();
    }
    static void executaEm(db::Database& bd, const QString& sql)
    {
        db::Query q(&bd, bd.defaultTransaction());
        q.setSql(sql);
        q.execSQL();
        // Each statement is committed by itself, so the main connection, from which the history is
        // read, can see it.
        bd.defaultTransaction()->commit();
    }
    // "what|user" of each movement of the slot, in order.
    std::vector<std::string> historico(int numero)
    {
        std::vector<std::string> r;
        for (const auditmarc::Movimento& m : auditmarc::historico(SGBD()->Fatura, SGBD()->TransFatura, numero))
            r.push_back(s(m.oQueFez + "|" + m.usuario));
        return r;
    }
    QString mudou(int numero, int i)
    {
        const auto h = auditmarc::historico(SGBD()->Fatura, SGBD()->TransFatura, numero);
        // A missing movement gives an empty text, so the comparison fails instead of the index
        // running out of range.
        return i < h.size() ? h[i].mudou : QString();
    }
};

TEST_F(AuditoriaMarcacaoTest, EachMovementOfAnAppointmentIsListedWithTheUserWhoMadeIt)
{
    // Two connections because the user is kept per connection: one alone could not stand for ANA
    // and BETO.
    db::Database estacaoAna, estacaoBeto;
    ligaOutraEstacao(estacaoAna);
    ligaOutraEstacao(estacaoBeto);
    nomeia(estacaoAna, 71);
    nomeia(estacaoBeto, 72);
    // ANA books the free 10:00 slot and opens an empty 14:00 slot; BETO
    // moves the booking there and then changes its telephone.
    executaEm(estacaoAna, "UPDATE MARCACAO SET CODIGOPAC = 2, PACIENTE = 'JOSE', CONVENIO = 10 WHERE NUMERO = 9102");
    executaEm(estacaoAna, "INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO) VALUES (9110, 900, CURRENT_DATE, '14:00', 1, 71)");
    {
        opmarc::Banco b{&estacaoBeto, estacaoBeto.defaultTransaction()};
        // An empty text means that the booking was moved; otherwise it would say why not, and the
        // checks below would have no meaning.
        ASSERT_EQ(s(opmarc::transfere(b, 9102, 9110, QStringLiteral("pedido do paciente"), 72)), "");
    }
    executaEm(estacaoBeto, "UPDATE MARCACAO SET TELEFONE = '71999990000' WHERE NUMERO = 9110");

    // The source: booked by ANA, emptied by BETO's move.
    EXPECT_EQ(historico(9102), (std::vector<std::string>{"ALTEROU|ANA RECEPCAO", "ALTEROU|BETO SUPERVISOR"}));
    // Just the beginning is compared, as the booking also changed the patient's code and the
    // insurer, which may follow in the same text.
    EXPECT_TRUE(mudou(9102, 0).startsWith(QStringLiteral("PACIENTE: '' -> 'JOSE';"))) << s(mudou(9102, 0));
    EXPECT_TRUE(mudou(9102, 1).startsWith(QStringLiteral("PACIENTE: 'JOSE' -> '';"))) << s(mudou(9102, 1));
    // The target: its creation empty is no movement; the move and the change are BETO's.
    EXPECT_EQ(historico(9110), (std::vector<std::string>{"ALTEROU|BETO SUPERVISOR", "ALTEROU|BETO SUPERVISOR"}));
    EXPECT_TRUE(mudou(9110, 0).startsWith(QStringLiteral("PACIENTE: '' -> 'JOSE';"))) << s(mudou(9110, 0));
    // The whole text is compared because the telephone is the one field changed; its values stand
    // without the quotes that the patient's name has.
    EXPECT_EQ(mudou(9110, 1), QStringLiteral("TELEFONE:  -> 71999990000;"));

    // A slot booked at its creation and deleted: both movements, each with its user.
    executaEm(estacaoAna, "INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO, PACIENTE, CONVENIO) "
                          "VALUES (9111, 900, CURRENT_DATE, '15:00', 1, 71, 'ANA', 10)");
    executaEm(estacaoBeto, "DELETE FROM MARCACAO WHERE NUMERO = 9111");
    // The row is gone by now, so its history must not depend on finding it in MARCACAO.
    EXPECT_EQ(historico(9111), (std::vector<std::string>{"INCLUIU|ANA RECEPCAO", "DELETOU|BETO SUPERVISOR"}));
}

TEST_F(AuditoriaMarcacaoTest, TheHistoryWindowListsEachUserOfAMovementAndItsDescriptions)
{
    // Only these two recorded rows of 9101: one naming two users, one of an unknown kind.
    executa("DELETE FROM MARCACAO_AUDITORIA");
    executa("INSERT INTO MARCACAO_AUDITORIA (ID, NUMERO, DATA, HORA, STATUS, PACIENTE, CONVENIO, A_MEDICOS, USER1, USER2, "
            "DATAUSER2, TIPO_MOV, ALTEROU) VALUES (GEN_ID(GEN_MARCACAO_AUDITORIA, 1), 9101, CURRENT_DATE, '09:00', 1, 'JOSE', 10, 900, "
            "71, 72, '2026-01-05 10:00:00', 'A', 'primeira')");
    // With USER1 empty this record yields a single line, against two for the one above, and the
    // unknown kind X leaves the last column blank.
    executa("INSERT INTO MARCACAO_AUDITORIA (ID, NUMERO, DATA, HORA, STATUS, PACIENTE, CONVENIO, A_MEDICOS, USER1, USER2, "
            "DATAUSER2, TIPO_MOV, ALTEROU) VALUES (GEN_ID(GEN_MARCACAO_AUDITORIA, 1), 9101, CURRENT_DATE, '09:00', 1, 'JOSE', 10, 900, "
            "NULL, 71, '2026-01-06 10:00:00', 'X', 'segunda')");
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(900));
    janela->w_Data->setSelectedDate(hoje);
    janela->w_MedicosExit();
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9101}));
    TAuditMarcacao w(janela.get());
    // Fills the window without showing it; the appointment is the one under the cursor of the
    // Marcacao dataset.
    w.FormActivate();
    QTableWidget* g = w.form->DBGrid1;
    std::vector<std::string> linhas;
    // Columns 0, 3, 7 and 9 are the number, the user, the professional and what was done.
    for (int r = 0; r < g->rowCount(); ++r)
        linhas.push_back(s(g->item(r, 0)->text() + "|" + g->item(r, 3)->text() + "|" + g->item(r, 7)->text() + "|" +
                           g->item(r, 9)->text()));
    EXPECT_EQ(linhas, (std::vector<std::string>{"9101|ANA RECEPCAO|DRA. LUCIA|ALTEROU", "9101|BETO SUPERVISOR|DRA. LUCIA|ALTEROU",
                                                "9101|ANA RECEPCAO|DRA. LUCIA|"}));
    // The description is repeated for each line of the grid, so the record with two users gives
    // "primeira" twice.
    EXPECT_EQ(s(w.form->Memo1->toPlainText()), "primeira\nprimeira\nsegunda");
    EXPECT_EQ(s(g->horizontalHeaderItem(9)->text()), "O que fez");

    // The navy panel names the user the database session holds.
    ScriptedMessages msgs;
    {
        // Set on the main connection, the one used by the window, and not on another station's.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'USUARIO', '71') FROM RDB$DATABASE"));
        q.open();
    }
    msgs.expect(ui::MsgKind::Information, QStringLiteral("usuário da Sessão do banco: 71"));
    w.Panel1Click();
    msgs.verifyDone();
}

TEST_F(AuditoriaMarcacaoTest, TheAuditButtonShowsAuthorshipByTheCompanysKindThenTheHistory)
{
    // Three different sources for the authorship window: 72 generated the slot, 71 booked it and
    // USER2 is empty, so a mix-up between them would show in the names.
    executa("UPDATE MARCACAO SET USERGERACAO = 72, CODIGO = 71, DATAUSER1 = '2026-02-01 08:15:00', IP = '10.0.0.5', "
            "VERSAO = '3.1', USER2 = NULL WHERE NUMERO = 9101");
    parametro("LogMarcacao", "S");
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(900));
    janela->w_Data->setSelectedDate(hoje);
    janela->w_MedicosExit();
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9101}));
    std::vector<std::string> janelas;
    std::vector<std::string> autoria;
    // Replaces the modal display: it notes the class of each dialog, in the order opened, and
    // returns at once. The texts are copied inside the call, while the dialog is sure to exist.
    janela->exibeModal = [&](QDialog& d) {
        janelas.push_back(s(d.metaObject()->className()));
        if (auto* a = qobject_cast<TAuditoriaMarcacao*>(&d)) {
            a->FormShow();
            // Generation, inclusion and alteration users come first, then date, address and
            // version of the inclusion, then the same three of the alteration.
            autoria = {s(a->form->EdTGERACAO->text()), s(a->form->EdTINCLUSAO->text()), s(a->form->EdTAlteracao->text()),
                       s(a->form->Label4->text()),     s(a->form->Label6->text()),      s(a->form->Label7->text()),
                       s(a->form->Label8->text()),     s(a->form->Label10->text()),     s(a->form->Label11->text())};
        }
    };
    // A military institution: the authorship window, then the history.
    DadosEmpresa()->Empresas->close();
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '4'");
    // The dataset is closed around the update and opened again so that it holds the new kind of
    // company.
    DadosEmpresa()->Empresas->open();
    janela->BotaoAuditoria->click();
    EXPECT_EQ(janelas, (std::vector<std::string>{"TAuditoriaMarcacao", "TAuditMarcacao"}));
    // Never changed: the alteration's user, date, address and version are empty.
    EXPECT_EQ(autoria, (std::vector<std::string>{"BETO SUPERVISOR", "ANA RECEPCAO", "", "Data:01/02/2026 08:15:00", "IP:10.0.0.5",
                                                 "Versão:3.1", "Data:", "IP:", "Versão:"}));

    // Elsewhere the record's authorship message comes first.
    janelas.clear();
    DadosEmpresa()->Empresas->close();
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '1'");
    DadosEmpresa()->Empresas->open();
    ScriptedMessages msgs;
    // Here the authorship comes as a message, so the history is the one window left to be opened.
    msgs.expect(ui::MsgKind::Information, QStringLiteral("ANA RECEPCAO"));
    janela->BotaoAuditoria->click();
    msgs.verifyDone();
    EXPECT_EQ(janelas, (std::vector<std::string>{"TAuditMarcacao"}));
}

}  // namespace
