/*
 * Drives the main window from login to exit against a demo database and checks what it leaves
 * behind in rows, menus and child windows. Fixtures build the data modules first and the window on
 * top of them, then a test logs in a user through a replaceable login hook and the activate and
 * paint handlers. Each login opens a session row whose exit time the exit paths must write. Later
 * fixtures add a registry of window classes, because menus depend on both the user's rights and
 * the windows that exist. Dialogs are answered by a script, so an unexpected question shows up as
 * a failure.
 */
#include "core/xPrincipal.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Acessos.h"
#include "core/Senha.h"
#include "core/SenhaHash.h"
#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Workstation.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/WindowRegistry.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using ui::Answer;
using ui::MsgKind;

namespace {

using tav::test::s;

// The demo database with the connection and data modules, a main window on
// them, and helpers to make users and log them in.
class Sessao : public DadosFixture {
protected:
    // The order matters: the window uses the data modules, so they come first, and setPrincipal
    // then makes the window reachable for code that looks it up globally. The two hooks replace
    // windows that would wait for a user with counters.
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        principal = std::make_unique<TPrincipal>();
        setPrincipal(principal.get());
        principal->MostraAlteraSenha = [this](TPrincipal&) { ++alteraSenha; };
        principal->MostraAtualizarDados = [this](TPrincipal&) { ++atualizarDados; };
    }
    // The window goes first because its destructor may still write the exit time of an open
    // session, which needs the database that the base class takes down. Clearing the global
    // pointer afterwards keeps it from pointing at a destroyed window.
    void TearDown() override
    {
        principal.reset();
        setPrincipal(nullptr);
        DadosFixture::TearDown();
    }

    // A user whose account is good for a year.
    void usuario(int codigo, const QString& nome)
    {
        // P1 fills both name columns. The expiry a year ahead keeps the warning about an expiring
        // password away, so tests that don't ask for it see no message.
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, EXPIRA, BARRAPROG) VALUES (:P0, :P1, :P1, 'S', :P2, 'S')",
                {codigo, nome, QDate::currentDate().addYears(1)});
    }
    // Grants all four operations at once. Rights are tied to the program by its name, so the text
    // must match the name used in the catalogue, accents included.
    void direito(int usuario, const QString& programa)
    {
        executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, 'S', 'S', 'S', 'S')",
                {usuario, programa});
    }
    // Places the program at a menu position counted from zero, with -1 in sub for an item that
    // lies directly in its menu.
    void programa(const QString& nome, int h, int v, int sub, const QString& tipo)
    {
        executa("INSERT INTO PROGRAMASX (PROGRAMA, MENUHORIZONTAL, MENUVERTICAL, SUBMENU, RELATORIO) VALUES (:P0, :P1, :P2, :P3, :P4)",
                {nome, h, v, sub, tipo});
    }
    // The login window accepts the user: Vendedor stands on him.
    void aceitaLogin(int codigo)
    {
        // The code is captured by value because the hook runs later, after this helper has
        // returned. Its answer is the result of locate, so a code that is not in the table behaves
        // like a cancelled login.
        principal->ExecutaLogin = [codigo](TPrincipal&) {
            db::DataSet& v = *Dados()->Vendedor;
            v.close();
            v.setSql(QStringLiteral("SELECT * FROM USUARIOS ORDER BY A_NOME"));
            v.open();
            return v.locate(QStringLiteral("CODIGO"), {codigo});
        };
    }
    // FormActivate arms the login and FormPaint carries it out, so neither alone logs anyone in.
    // The profile behind the menu arrives later, and without the wait a test would look at items
    // that are still disabled.
    void loga(int codigo)
    {
        aceitaLogin(codigo);
        principal->FormActivate();
        principal->FormPaint();
        principal->AguardaPerfilMenu();
    }
    struct LinhaSessao {
        int usuario = 0;
        QDateTime entrada, saida;
        QString sistema, ip, versao;
    };
    // Reads the row with a query of its own, so the data sets of the window keep their position.
    LinhaSessao sessao(qint64 indice)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("SELECT * FROM LOGUSUARIO WHERE INDICE = :I"));
        q.setParam(QStringLiteral("I"), indice);
        q.open();
        EXPECT_FALSE(q.isEmpty()) << "no session row " << indice;
        // A function that returns a value can't use ASSERT, which returns nothing. The empty
        // result goes back instead, and its invalid dates make saidaDeHoje answer false.
        if (q.isEmpty()) return {};
        return {q.fieldByName("USUARIO")->asInteger(), q.fieldByName("ENTRADA")->asDateTime(),
                q.fieldByName("SAIDA")->asDateTime(), q.fieldByName("SISTEMA")->asString(),
                q.fieldByName("IP")->asString(), q.fieldByName("VERSAO")->asString()};
    }
    // Puts the row's exit time far back, so that writing it again shows.
    void saidaAntiga(qint64 indice)
    {
        // Login writes the exit time equal to the entry time, so today's date would already be
        // there without any exit. The date in 2000 makes the later write visible.
        executa("UPDATE LOGUSUARIO SET SAIDA = :P0 WHERE INDICE = :P1", {QDateTime(QDate(2000, 1, 1), QTime(8, 0)), indice});
    }
    bool saidaDeHoje(qint64 indice) { return sessao(indice).saida.date() == QDate::currentDate(); }

    // Owned here and not on the stack of a test, because several tests destroy the window halfway
    // to see what its end writes.
    std::unique_ptr<TPrincipal> principal;
    int alteraSenha = 0;
    int atualizarDados = 0;
};

// The window built in SetUp has already set the default locale, so a plain QLocale created here
// must show Brazilian dates, grouping and decimal comma.
TEST_F(Sessao, CriacaoAplicaALocalidadeEOsValoresDoPrograma)
{
    const QLocale local;
    EXPECT_EQ(s(local.toString(QDate(2024, 3, 5), QLocale::ShortFormat)), "05/03/2024");
    EXPECT_EQ(s(local.toString(1234.5, 'f', 2)), "1.234,50");
    EXPECT_EQ(local.toDouble(QStringLiteral("2,5")), 2.5);

    // Days run from 1 for Monday to 7 for Sunday, as in QDate::dayOfWeek, so the number of a date
    // can be passed on directly.
    const struct {
        int numero;
        const char* curto;
        const char* longo;
    } dias[] = {{1, "Seg", "Segunda"}, {3, "Qua", "Quarta"}, {2, "Ter", "Terça"}, {6, "Sab", "Sábado"}, {7, "Dom", "Domingo"}},
      meses[] = {{1, "Jan", "Janeiro"}, {3, "Mar", "Março"}, {8, "Ago", "Agosto"}, {12, "Dez", "Dezembro"}};
    for (const auto& d : dias) {
        EXPECT_EQ(s(NomeDoDia(d.numero, true)), d.curto);
        EXPECT_EQ(s(NomeDoDia(d.numero, false)), d.longo);
    }
    for (const auto& m : meses) {
        EXPECT_EQ(s(NomeDoMes(m.numero, true)), m.curto);
        EXPECT_EQ(s(NomeDoMes(m.numero, false)), m.longo);
    }
    // Numbers just outside the range give an empty name instead of reading past the list.
    EXPECT_TRUE(NomeDoDia(0, true).isEmpty());
    EXPECT_TRUE(NomeDoMes(13, false).isEmpty());

    // The hundred years that begin 90 years back: in 2025, 1935 to 2034.
    const struct {
        // The second base year moves the window to 1911 to 2010: 10 still becomes 2010, while 11
        // falls back to 1911.
        int ano, atual, esperado;
    } anos[] = {{34, 2025, 2034}, {35, 2025, 1935}, {99, 2025, 1999}, {0, 2025, 2000}, {10, 2001, 2010}, {11, 2001, 1911}};
    for (const auto& a : anos) EXPECT_EQ(AnoDeDoisDigitos(a.ano, a.atual), a.esperado) << a.ano << " in " << a.atual;

    EXPECT_EQ(s(Arquivos::VersaoSistema), std::string("Quelvard-") + TAV_VERSAO);
    EXPECT_EQ(s(Arquivos::IPEstacao), s(os::workstationAddress()));
    EXPECT_EQ(s(Arquivos::NomeSistema), "Vantelo");
    EXPECT_TRUE(principal->LabelRodape->text().endsWith(QStringLiteral(" - Versão: ") + TAV_VERSAO));
    EXPECT_EQ(s(ui::dialogTexts().yes), "&Sim");   // the program's dialog texts
}

TEST_F(Sessao, EmpresaDaInstalacaoPeloCnpjComoParametro)
{
    executa("INSERT INTO EMPRESAS (RAZAOSOCIAL, APELIDO, CODIGO, CNPJ) VALUES ('Clínica Filial Ltda', 'Filial', 2, '22.333.444/0001-05')");
    // Closing forces FormShow to open the set again, so that it sees the company just inserted and
    // the value written to the configuration.
    dados->Empresas->close();
    const struct {
        const char* cnpj;
        int linhas;
        const char* titulo;
    } casos[] = {
        {"", 2, "Sistema de Controle Hospitalar Hospital Demo"},
        {"22.333.444/0001-05", 1, "Sistema de Controle Hospitalar Filial"},
        // A quote is a character of the value, not of the statement.
        {"x' OR '1'='1", 0, "Sistema de Controle Hospitalar "},
    };
    for (const auto& c : casos) {
        // Written before FormShow, which reads it on each call. The empty value sets no filter, so
        // both companies come back and the title carries the demo hospital's name.
        Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("cnpj"), QString::fromUtf8(c.cnpj));
        ScriptedMessages mensagens;
        principal->FormShow();
        EXPECT_EQ(dados->Empresas->recordCount(), c.linhas) << c.cnpj;
        EXPECT_EQ(s(principal->windowTitle()), c.titulo);
    }
    // Compared with a fresh count from the table, so the check holds however many agreements the
    // demo data contains.
    EXPECT_EQ(principal->QuantidadeConvenios, valor("SELECT COUNT(*) FROM CONVENIO").toInt());
}

TEST_F(Sessao, SessaoGravadaComAChaveQueOServidorDeu)
{
    usuario(5, "JOAO");
    // Another workstation logs in between: it takes the generator's next value.
    dados->LogEntrada->beforePost = [this](db::DataSet&) {
        // A separate connection with its own transaction, committed before the hook returns, makes
        // the foreign row real for the server while the window's own row is waiting to be posted.
        // A key guessed in advance from the generator would now belong to user 99.
        db::Database outra;
        outra.setDatabaseName(sgbd->Fatura->databaseName());
        outra.setUserName(QStringLiteral("SYSDBA"));
        db::Query q(&outra, nullptr);
        db::Transaction t(&outra);
        q.setTransaction(&t);
        q.setSql(QStringLiteral("INSERT INTO LOGUSUARIO (USUARIO, SISTEMA, ENTRADA) VALUES (99, 'Vantelo', CURRENT_TIMESTAMP)"));
        q.execSQL();
        t.commit();
    };
    ScriptedMessages mensagens;
    loga(5);
    // Removed before anything else posts to this set; otherwise each later post would insert one
    // more row for user 99.
    dados->LogEntrada->beforePost = nullptr;

    const qint64 chave = principal->xxLogUsuario;
    // Stops here if no session was opened, since the checks below would then look up row 0 and
    // fail one after another without adding anything.
    ASSERT_NE(chave, 0);
    EXPECT_EQ(chave, valor("SELECT MAX(INDICE) FROM LOGUSUARIO WHERE USUARIO = 5").toLongLong());
    const LinhaSessao linha = sessao(chave);
    EXPECT_EQ(linha.usuario, 5);
    EXPECT_EQ(s(linha.sistema), "Vantelo");
    EXPECT_EQ(s(linha.ip), s(Arquivos::IPEstacao));
    EXPECT_EQ(s(linha.versao), s(Arquivos::VersaoSistema));
    // Entry and exit start out equal, so a program that dies without closing still leaves a
    // complete row, with a session of zero length.
    EXPECT_EQ(linha.entrada, linha.saida);
    EXPECT_EQ(linha.entrada.date(), QDate::currentDate());

    // Leaving closes this session, not the other workstation's.
    mensagens.expect(MsgKind::Confirmation, "Sair do Sistema", Answer::Yes);
    saidaAntiga(chave);
    EXPECT_TRUE(principal->FormCloseQuery());
    EXPECT_TRUE(saidaDeHoje(chave));
    // The row of the other workstation must keep its empty exit time. An update that aimed at the
    // wrong key, or at every open session, would fill it.
    EXPECT_TRUE(valor("SELECT SAIDA FROM LOGUSUARIO WHERE USUARIO = 99").isNull());
}

TEST_F(Sessao, PerguntaDeSaida)
{
    usuario(5, "JOAO");
    const struct {
        Answer resposta;
        bool fecha;
    } casos[] = {{Answer::No, false}, {Answer::Yes, true}};
    // Both answers run on the same window. "No" must leave it usable, because the second pass logs
    // in again on it.
    for (const auto& c : casos) {
        ScriptedMessages mensagens;
        loga(5);
        const qint64 chave = principal->xxLogUsuario;
        saidaAntiga(chave);
        mensagens.expect(MsgKind::Confirmation, "Você gostaria realmente de Sair do Sistema?", c.resposta);
        EXPECT_EQ(principal->close(), c.fecha);
        // The same flag serves for both checks: the exit time is written exactly when the window
        // closes, so a refused exit leaves the year 2000 in place.
        EXPECT_EQ(saidaDeHoje(chave), c.fecha);
        mensagens.verifyDone();
    }
}

TEST_F(Sessao, ProntuariosSemConcluirPedemConfirmacaoAoSair)
{
    usuario(5, "DRA ANA");
    // Set before the login, because the doctor's number is taken over from the user's row at that
    // moment. It links the user to the open record inserted next through MEDRESP.
    executa("UPDATE USUARIOS SET MEDICO = 7 WHERE CODIGO = 5");
    executa("INSERT INTO CPS1 (CODIGOCPS, MEDRESP, A_DATAFAT) VALUES (900, 7, :P0)", {QDateTime::currentDateTime()});
    ScriptedMessages mensagens;
    loga(5);
    const qint64 chave = principal->xxLogUsuario;
    saidaAntiga(chave);
    // Set directly to spare the test a menu; in use the medical record item sets it, as a later
    // test shows.
    principal->entrouprontuario = true;

    // Two questions in a fixed order. The second "No" overrides the first "Yes", and the session
    // must stay open, so the exit time may not be written between the two.
    mensagens.expect(MsgKind::Confirmation, "Sair do Sistema", Answer::Yes)
        .expect(MsgKind::Confirmation, "Lembrete! Existem Prontuários sem concluir o atendimento\rDeseja realmente sair?", Answer::No);
    EXPECT_FALSE(principal->FormCloseQuery());
    EXPECT_FALSE(saidaDeHoje(chave));

    // Concluded (state 4): no reminder.
    executa("UPDATE CPS1 SET ESTADO = 4 WHERE CODIGOCPS = 900");
    mensagens.expect(MsgKind::Confirmation, "Sair do Sistema", Answer::Yes);
    // The same window is asked again after the refusal, with one question this time, which shows
    // that the check reads the records anew at each attempt.
    EXPECT_TRUE(principal->FormCloseQuery());
    EXPECT_TRUE(saidaDeHoje(chave));
}

TEST_F(Sessao, SaidaGravadaQuandoOProgramaTerminaSemAPergunta)
{
    usuario(5, "JOAO");
    ScriptedMessages mensagens;   // no question on these ways out
    loga(5);
    const qint64 primeira = principal->xxLogUsuario;
    saidaAntiga(primeira);

    // A fatal database error closes the window without asking...
    sgbd->ErroFinal = true;
    EXPECT_TRUE(principal->close());
    // ...and the end of the program (as after the inactivity end) writes the exit time.
    principal.reset();
    setPrincipal(nullptr);
    EXPECT_TRUE(saidaDeHoje(primeira));
    sgbd->ErroFinal = false;

    // A second login in one run closes the session it replaces.
    principal = std::make_unique<TPrincipal>();
    setPrincipal(principal.get());
    // The hooks from SetUp belonged to the destroyed window, so the new one needs its own before a
    // login.
    principal->MostraAtualizarDados = principal->MostraAlteraSenha = [](TPrincipal&) {};
    loga(5);
    const qint64 segunda = principal->xxLogUsuario;
    saidaAntiga(segunda);
    // Logging in again without leaving must close the row of the earlier login. Otherwise it would
    // keep its old exit time for good, as the window remembers just one key.
    loga(5);
    EXPECT_NE(principal->xxLogUsuario, segunda);
    EXPECT_TRUE(saidaDeHoje(segunda));
}

// A refusal has to end the program once and leave no trace: no current user, no key and no new
// row.
TEST_F(Sessao, LoginCanceladoEncerraOProgramaSemSessao)
{
    ScriptedMessages mensagens;
    const int antes = valor("SELECT COUNT(*) FROM LOGUSUARIO").toInt();
    principal->ExecutaLogin = [](TPrincipal&) { return false; };
    principal->FormActivate();
    principal->FormPaint();
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(principal->UsuarioEmUso.isEmpty());
    EXPECT_EQ(principal->xxLogUsuario, 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LOGUSUARIO").toInt(), antes);

    // Not armed: a paint does not ask again.
    int logins = 0;
    // The comma operator counts the call and still answers false. The count stays at zero because
    // FormActivate, which arms the login, is not called again.
    principal->ExecutaLogin = [&](TPrincipal&) { return ++logins, false; };
    principal->FormPaint();
    EXPECT_EQ(logins, 0);
}

TEST_F(Sessao, LoginCanceladoNaJanelaEncerraSemAPerguntaDeSaida)
{
    usuario(5, "JOAO");
    const struct {
        const char* como;
        // Each way of cancelling gets the real login window and acts on it through key events, so
        // the path from key to closing is tested too, not just the result of the dialog.
        std::function<void(TSenha&)> cancela;
    } casos[] = {
        {"Esc", [](TSenha& j) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // The key goes to the widget with the focus, as a real key press would, and to the
             // window itself when nothing has the focus.
             QApplication::sendEvent(j.focusWidget() ? j.focusWidget() : &j, &esc);
         }},
        {"Sair do Sistema", [](TSenha& j) {
             j.PanelSair->setFocus();
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
             QApplication::sendEvent(j.PanelSair, &enter);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        // The new window comes without an ExecutaLogin hook, so the login goes through the actual
        // TSenha dialog.
        principal = std::make_unique<TPrincipal>();
        setPrincipal(principal.get());
        encerramentos = 0;
        int tentativas = 0;
        bool ficouAberta = false;
        // Posts itself again until the dialog is up, at most 1000 times, so a dialog that does not
        // appear can't keep it going forever. The captured locals remain valid because the calls
        // happen while FormPaint is still running.
        std::function<void()> cancela = [&] {
            auto* senha = qobject_cast<TSenha*>(QApplication::activeModalWidget());
            if (!senha) {
                if (++tentativas < 1000) QTimer::singleShot(0, cancela);
                return;
            }
            c.cancela(*senha);
            ficouAberta = senha->isVisible();
            // Closes a dialog that ignored the key. Without this, FormPaint would stay in the
            // dialog's event loop and the test would hang instead of failing.
            if (ficouAberta) senha->reject();
        };
        // Queued before FormPaint, because that call does not return until the dialog is closed.
        QTimer::singleShot(0, cancela);
        ScriptedMessages mensagens;   // nothing is asked on the way out
        principal->FormActivate();
        principal->FormPaint();
        EXPECT_FALSE(ficouAberta);
        EXPECT_EQ(encerramentos, 1);
        EXPECT_TRUE(principal->UsuarioEmUso.isEmpty());
        // The program is ending: the main window closes without the question.
        EXPECT_TRUE(principal->close());
        mensagens.verifyDone();
    }
}

TEST_F(Sessao, SinaisDeTerminoEncerramPeloFimNormalDoPrograma)
{
    usuario(5, "JOAO");
    // A fresh window for each signal, so that one ending can't hide the failure of the next.
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sinal);
        principal = std::make_unique<TPrincipal>();
        setPrincipal(principal.get());
        principal->MostraAtualizarDados = principal->MostraAlteraSenha = [](TPrincipal&) {};
        ScriptedMessages mensagens;   // no question: nobody may be there to answer it
        loga(5);
        const qint64 chave = principal->xxLogUsuario;
        saidaAntiga(chave);
        // The exit time can only be written over an open connection, so a lost one is reported
        // here and not as a missing date further down.
        ASSERT_TRUE(sgbd->Fatura->connected());
        // Must come before the signal is raised: the default action of these three signals would
        // end the test process itself.
        principal->CapturaSinaisDeEncerramento();
        encerramentos = 0;

        ASSERT_EQ(::raise(sinal), 0);
        // Gives the event loop time to carry out the ending, in at most 1000 rounds of up to 10
        // ms, and stops as soon as the end has been requested.
        for (int i = 0; i < 1000 && encerramentos == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(encerramentos, 1);
        // The close that follows the signal must go through without a question, as the script
        // holds no answer.
        EXPECT_TRUE(principal->close());
        // The program's end writes the session's exit time.
        principal.reset();
        setPrincipal(nullptr);
        EXPECT_TRUE(saidaDeHoje(chave));
        mensagens.verifyDone();
    }
}

TEST_F(Sessao, AdministradorDaDemonstracaoEntraSemAvisoNemJanelaForcada)
{
    ScriptedMessages mensagens;
    // User 1 comes with the demo data and not from the helper, so this checks that the shipped row
    // needs no completion at the first login.
    loga(1);
    mensagens.verifyDone();
    EXPECT_EQ(s(principal->UsuarioEmUso), "1");
    EXPECT_EQ(atualizarDados, 0);
    EXPECT_EQ(alteraSenha, 0);
    // What the personal-data window asks for is there already.
    EXPECT_FALSE(valor("SELECT CELULAR FROM USUARIOS WHERE CODIGO = 1").toString().trimmed().isEmpty());
    // An expiry more than ten years away also keeps the warning for the last 15 days from
    // appearing.
    EXPECT_GT(valor("SELECT EXPIRA FROM USUARIOS WHERE CODIGO = 1").toDate(), QDate::currentDate().addYears(10));
}

TEST_F(Sessao, JanelasDoRegistroAbremPorNomeDeClasse)
{
    // A registry local to the test; the window holds just its address. It is therefore set back to
    // the global one before the test ends, because the window lives on until TearDown.
    ui::WindowRegistry registro;
    registro.add<QPlainTextEdit>();
    principal->setWindowRegistry(&registro);

    // A window nobody registered is simply absent; the start panel stays.
    EXPECT_EQ(principal->AbrirForm(QStringLiteral("TCad_Pacientes")), nullptr);
    // isVisibleTo asks whether the panel would be visible if its parent were shown. Plain
    // isVisible would be false throughout, since this main window is not shown.
    EXPECT_TRUE(principal->PanelPrincipal->isVisibleTo(principal.get()));

    QWidget* primeira = principal->AbrirForm(QStringLiteral("QPlainTextEdit"));
    ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(primeira));
    EXPECT_FALSE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    // Asking for the same class name again returns the existing widget, so what the user has typed
    // there survives a second click on the menu.
    EXPECT_EQ(principal->AbrirForm(QStringLiteral("QPlainTextEdit")), primeira);
    EXPECT_TRUE(principal->subWindow(QStringLiteral("QPlainTextEdit"))->isMaximized());
    principal->setWindowRegistry(&ui::windowRegistry());
}

TEST_F(Sessao, ConfiguraASessaoDoUsuario)
{
    usuario(5, "JOAO");
    usuario(6, "MARIA");
    // Each column prepares one effect of the login: a forced password change, a warning for an
    // expiry in ten days, a message to show once, a hidden shortcut bar, and an old exit date and
    // address to overwrite.
    executa("UPDATE USUARIOS SET MEDICO = 7, SOLICITASENHA = 'S', EXPIRA = :P0, OBSERVACAO = 'Reunião às 10h', "
            "BARRAPROG = 'N', DATASAIDA = :P0, IP = '10.9.9.9' WHERE CODIGO = 5",
            {QDate::currentDate().addDays(10)});
    direito(5, "Modificar Contas Fechadas");
    direito(6, "Cadastro de Usuários");
    executa("INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR) VALUES ('VANTELO', 'SafeID_client_id', 'cli 1&x')");
    executa("INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR) VALUES ('VANTELO', 'SafeID_clientSecret', 'segredo-do-cliente')");
    // The window read its parameters before these two rows existed, so they have to be loaded
    // again for the login to find them.
    principal->Parametros.CarregaVetorConfig();

    // The pharmacy requests' item shows only when its window exists.
    ui::WindowRegistry registro;
    registro.add(QStringLiteral("TCad_PV"), [] { return new QPlainTextEdit; });
    principal->setWindowRegistry(&registro);

    ScriptedMessages mensagens;
    // The expected order is part of the test: first the expiry, then the personal message.
    mensagens.expect(MsgKind::Information, "Senha vai Expirar me menos de 15 dias")
        .expect(MsgKind::Warning, "Mensagem ao Usuário\r\rReunião às 10h");
    loga(5);
    mensagens.verifyDone();

    EXPECT_EQ(s(principal->UsuarioEmUso), "5");
    EXPECT_FALSE(principal->Loginx);
    EXPECT_EQ(s(dados->medicoatualsistema), "7");
    EXPECT_EQ(alteraSenha, 1);
    // The user made by the helper has no mobile number, unlike the demo administrator, so the
    // personal-data window is requested once.
    EXPECT_EQ(atualizarDados, 1);
    EXPECT_FALSE(principal->PanelAtalho->isVisibleTo(principal.get()));
    EXPECT_FALSE(principal->ExiberEsconderBarradeAtalho1->isChecked());

    // The user row: this workstation and today, no exit yet; the message emptied.
    db::Query u(sgbd->Fatura, sgbd->TransFatura);
    u.setSql(QStringLiteral("SELECT * FROM USUARIOS WHERE CODIGO = 5"));
    u.open();
    EXPECT_EQ(s(u.fieldByName("IPLOCAL")->asString()), s(Arquivos::IPEstacao));
    // The address is replaced just when the workstation has one. On a machine without a network
    // address the old value stays, so the test accepts either outcome by asking the same source.
    EXPECT_EQ(s(u.fieldByName("IP")->asString()), s(Arquivos::IPEstacao.isEmpty() ? "10.9.9.9" : Arquivos::IPEstacao));
    EXPECT_EQ(u.fieldByName("DATAENTRADA")->asDate(), QDate::currentDate());
    EXPECT_FALSE(u.fieldByName("HORAENTRADA")->isNull());
    EXPECT_TRUE(u.fieldByName("DATASAIDA")->isNull());
    EXPECT_TRUE(u.fieldByName("OBSERVACAO")->asString().isEmpty());

    // Vendedor holds the user alone, Acesso his rights alone.
    EXPECT_EQ(dados->Vendedor->recordCount(), 1);
    EXPECT_EQ(dados->Vendedor->fieldByName("CODIGO")->asInteger(), 5);
    // MARIA's right exists in the same table, so a count of one shows that the set is filtered by
    // user.
    EXPECT_EQ(dados->Acesso->recordCount(), 1);
    // Follows from the right "Modificar Contas Fechadas" granted above; the next test shows it
    // false for a user without rights.
    EXPECT_TRUE(principal->SuperServer);

    // No secret in the address handed to the browser; values encoded.
    EXPECT_FALSE(dados->urlAssinaturaEletronica.contains(QStringLiteral("segredo")));
    EXPECT_FALSE(dados->urlAssinaturaEletronica.contains(QStringLiteral("clientSecret")));
    // The blank in the value becomes %20 and its ampersand %26. Left as it was, the ampersand
    // would end the value and start a new parameter named x.
    EXPECT_EQ(s(dados->urlAssinaturaEletronica), "&SafeID_client_id=cli%201%26x&usuario=5");

    // The login changes this caption from the designed "Pedido da &Farmácia", so code should find
    // the item by object name and not by its text.
    EXPECT_EQ(s(principal->Opcao18->text()), "Pedidos aos Estoques");
    EXPECT_TRUE(principal->Opcao18->isEnabled());
    EXPECT_EQ(s(principal->w_Usuario->text()), "5");
    EXPECT_EQ(s(principal->w_UsuarioNome->text()), " JOAO");
    principal->setWindowRegistry(&ui::windowRegistry());
}

TEST_F(Sessao, SuperServerSegueODireitoEAdministradorTemTudo)
{
    usuario(6, "MARIA");
    // The administrator gets the privilege without a row in the rights table, so the test for user
    // 1 has to come in addition to the lookup by right.
    const struct {
        int codigo;
        bool superServer;
    } casos[] = {{6, false}, {1, true}};
    for (const auto& c : casos) {
        ScriptedMessages mensagens;
        mensagens.allowAny();   // the administrator's empty expiry
        loga(c.codigo);
        EXPECT_EQ(principal->SuperServer, c.superServer) << c.codigo;
    }
}

// A menu of two items, each a program of the catalogue.
class MenuPorDireitos : public Sessao {
protected:
    // Both programs are in the catalogue but the user has a right to just one, so the other item
    // shows what a missing right does. Both classes are registered, since an item without a window
    // would be hidden for that reason alone.
    void SetUp() override
    {
        Sessao::SetUp();
        usuario(5, "JOAO");
        programa("Pacientes", 0, 0, -1, "F");
        programa("Convênios", 0, 3, -1, "F");
        direito(5, "Pacientes");
        for (const char* classe : {"TCad_Pacientes", "TCad_Convenios"}) registro.add(QLatin1String(classe), [] { return new QPlainTextEdit; });
        principal->setWindowRegistry(&registro);
        pacientes = principal->ItemMenu(QStringLiteral("Opcao00"));
        convenios = principal->ItemMenu(QStringLiteral("Opcao03"));
        // Starts both items disabled, so an enabled item after the login can only be the work of
        // the profile.
        for (QAction* a : {pacientes, convenios}) a->setEnabled(false);
    }
    // The registry is switched back while the window still exists; the base class destroys it
    // right after.
    void TearDown() override
    {
        principal->setWindowRegistry(&ui::windowRegistry());
        Sessao::TearDown();
    }
    ui::WindowRegistry registro;
    // Belongs to the main window's menu and is not owned here, so it must not be used once the
    // window has been replaced or destroyed.
    QAction* pacientes = nullptr;
    QAction* convenios = nullptr;
};

TEST_F(MenuPorDireitos, MenuMostraOQueOsDireitosPermitem)
{
    const struct {
        int codigo;
        const char* exibeItemMenu;
        bool pacientesAtivo, conveniosAtivo, conveniosVisivel;
    } casos[] = {
        {5, "S", true, false, true},
        {5, "N", true, false, false},
        {1, "N", true, true, true},
    };
    for (const auto& c : casos) {
        // Two parallel lists: a name and its value share the same index, and the first entry holds
        // the number of entries that follow. With one parameter set, that count is "1".
        principal->Parametros.VetorConfig = QStringList{"NUMEROTOTALVETOR", "ExibeItemMenu"};
        principal->Parametros.VetorConfigVal = QStringList{"1", c.exibeItemMenu};
        // The window is reused from pass to pass, so the state left by the previous user is undone
        // before the next login.
        for (QAction* a : {pacientes, convenios}) {
            a->setEnabled(false);
            a->setVisible(true);
        }
        ScriptedMessages mensagens;
        mensagens.allowAny();
        loga(c.codigo);
        EXPECT_EQ(pacientes->isEnabled(), c.pacientesAtivo) << c.codigo << c.exibeItemMenu;
        EXPECT_TRUE(pacientes->isVisible());
        // For user 5 the item is disabled in both passes and the parameter decides whether it is
        // still shown: "S" leaves it greyed, "N" hides it. The administrator sees it even with
        // "N".
        EXPECT_EQ(convenios->isEnabled(), c.conveniosAtivo) << c.codigo << c.exibeItemMenu;
        EXPECT_EQ(convenios->isVisible(), c.conveniosVisivel) << c.codigo << c.exibeItemMenu;
    }
}

TEST_F(MenuPorDireitos, SoQuemTemODireitoChegaAJanela)
{
    // The refused case has to come first. The allowed ones leave a QPlainTextEdit open, and the
    // check that none exists after a refusal would then fail.
    const struct {
        int codigo;
        const char* programa;
        bool abre;
    } casos[] = {
        {5, "Convênios", false},
        {5, "Pacientes", true},
        {1, "Convênios", true},
    };
    for (const auto& c : casos) {
        ScriptedMessages mensagens;
        mensagens.allowAny();
        loga(c.codigo);
        // Separates the login's messages from those of the opening, where the refusal has to be
        // the expected one.
        mensagens.clear();
        if (!c.abre) mensagens.expect(MsgKind::Warning, QStringLiteral("Você não tem permissão de acesso a: '") + c.programa);
        // The factory is passed along with the class, so the window is created after the right has
        // been checked; a refusal returns nullptr.
        QWidget* janela = principal->AbrirPrograma(QString::fromUtf8(c.programa), 0, 1, -1, QStringLiteral("F"),
                                                   QPlainTextEdit::staticMetaObject, [] { return new QPlainTextEdit; });
        EXPECT_EQ(janela != nullptr, c.abre) << c.codigo << c.programa;
        if (!c.abre) {
            EXPECT_FALSE(principal->child(QStringLiteral("QPlainTextEdit"))) << c.codigo;
        }
        mensagens.verifyDone();
    }
}

TEST_F(Sessao, AbrirFormUmaJanelaPorClasseMaximizada)
{
    EXPECT_TRUE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    QWidget* primeira = principal->AbrirForm<QPlainTextEdit>();
    ASSERT_TRUE(primeira);
    EXPECT_FALSE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    QWidget* segunda = principal->AbrirForm<QPlainTextEdit>();
    // Same pointer, so the second call brought the first window back and created none.
    EXPECT_EQ(primeira, segunda);
    EXPECT_TRUE(principal->subWindow(QStringLiteral("QPlainTextEdit"))->isMaximized());

    // A window of a derived class answers for its base class.
    QWidget* texto = principal->AbrirForm<QTextEdit>();
    ASSERT_TRUE(texto);
    EXPECT_NE(texto, primeira);
    // The factory returns nullptr, so the result can only be a window that was already open. Both
    // editors derive from QAbstractScrollArea, and the one opened last is the answer.
    EXPECT_EQ(principal->AbrirForm(QAbstractScrollArea::staticMetaObject, [] { return nullptr; }), texto);
}

TEST_F(Sessao, PrimeiraExibicaoPedeOLoginNaJanelaDeLogin)
{
    usuario(5, "JOAO");
    // The hours span the whole day so that the login works at any time the test runs. The password
    // is stored as a hash, the form in which the login window checks it.
    executa("UPDATE USUARIOS SET SENHA = :P0, HORAINICIO = '00:00', HORAFIM = '23:59:59' WHERE CODIGO = 5",
            {geraHashSenha(QStringLiteral("Abc123"), 1000)});

    // Types into the login window once it is up; gives up if it cannot log in.
    int tentativas = 0;
    // Runs inside the dialog's own event loop, as show does not come back to the test while the
    // dialog is open.
    std::function<void()> digita = [&] {
        auto* senha = qobject_cast<TSenha*>(QApplication::activeModalWidget());
        if (!senha) {
            if (++tentativas < 1000) QTimer::singleShot(0, digita);
            return;
        }
        ui::runGuarded([&] {
            senha->w_Codigo->setText(QStringLiteral("5"));
            // Setting the text moves no focus, so the handler for leaving the field is called by
            // hand before the password is entered.
            senha->CodigoExit();
            senha->Password->setText(QStringLiteral("Abc123"));
            senha->Image4Click();
        });
        // A login that failed leaves the dialog open; rejecting it lets the test reach its checks
        // and print the recorded messages.
        if (senha->isVisible()) senha->reject();
    };
    QTimer::singleShot(0, digita);

    ScriptedMessages mensagens;
    mensagens.allowAny();
    principal->show();
    // Showing the window leads to activation and painting, which arrive as events, so the loop has
    // to process them before the user can be logged in.
    for (int i = 0; i < 100 && principal->UsuarioEmUso.isEmpty(); ++i) QCoreApplication::processEvents();
    EXPECT_EQ(s(principal->UsuarioEmUso), "5") << s(mensagens.transcript());
    EXPECT_NE(principal->xxLogUsuario, 0);
    EXPECT_EQ(encerramentos, 0);
    principal->hide();
}


TEST_F(Sessao, AvisoDeMensagensNaoLidasAcompanhaACaixaDoUsuario)
{
    usuario(5, "JOAO");
    usuario(6, "MARIA");
    // A null pointer for lida is stored as SQL NULL and not as an empty text, because unread
    // messages can occur in that form too.
    const auto carta = [this](int de, int para, const char* lida) {
        executa("INSERT INTO CARTA (ASSUNTO, DATA1, DE, PARA, LIDA) VALUES ('Plantão', CURRENT_TIMESTAMP, :P0, :P1, :P2)",
                {de, para, lida ? QVariant(QString::fromLatin1(lida)) : QVariant()});
    };
    // None of these three may light the notice, each for a different reason, so a query that lacks
    // one of the conditions fails at the first check.
    carta(6, 5, "S");        // read
    carta(999, 5, nullptr);  // from no user: not counted
    carta(5, 6, "N");        // to someone else
    ScriptedMessages mensagens;
    loga(5);
    EXPECT_FALSE(principal->Label3->isVisibleTo(principal.get()));

    // From an existing user, to this one, and with NULL as its read mark: it has to count as
    // unread, which a plain comparison with 'N' in SQL would miss.
    carta(6, 5, nullptr);
    // Fires the timer's signal by name, so the connection is tested as well without waiting for
    // the interval of 600000 ms, ten minutes.
    QMetaObject::invokeMethod(principal->ChecaMensagem, "timeout");
    EXPECT_TRUE(principal->Label3->isVisibleTo(principal.get()));
    EXPECT_EQ(principal->ChecaMensagem->interval(), 600000);
    EXPECT_TRUE(principal->ChecaMensagem->isActive());

    // All read: "Novo" goes; a later message brings it back.
    executa("UPDATE CARTA SET LIDA = 'S' WHERE PARA = 5");
    principal->BuscaMensagem();
    EXPECT_FALSE(principal->Label3->isVisibleTo(principal.get()));
    carta(6, 5, "N");
    principal->BuscaMensagem();
    EXPECT_TRUE(principal->Label3->isVisibleTo(principal.get()));
    mensagens.verifyDone();
}

TEST_F(Sessao, InatividadeContaOUltimoMinutoEEncerraGravandoASaida)
{
    usuario(5, "JOAO");
    ScriptedMessages mensagens;   // the end asks nothing
    loga(5);
    const qint64 chave = principal->xxLogUsuario;
    saidaAntiga(chave);
    // One fixed moment is used for both the last activity and the call, so the differences are
    // exact and do not depend on how fast the test runs.
    const QDateTime agora = QDateTime::currentDateTime();
    QLabel* contagem = principal->lblStatusSaida;

    // No input yet: no countdown, however long.
    principal->FUltimaAtividade = QDateTime();
    principal->TimerInatividadeTimer(agora.addSecs(5000));
    EXPECT_FALSE(contagem->isVisibleTo(principal.get()));

    // Any key counts as input.
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(principal.get(), &tecla);
    ASSERT_FALSE(principal->FUltimaAtividade.isNull());
    EXPECT_LE(principal->FUltimaAtividade.secsTo(QDateTime::currentDateTime()), 1);

    // The limit is 1800 seconds, so 1740 of them leave exactly 60, the first moment of the
    // countdown. With 1739 there are 61 left and the label disappears again, as it must when the
    // user comes back.
    principal->FUltimaAtividade = agora.addSecs(-1740);
    principal->TimerInatividadeTimer(agora);
    EXPECT_TRUE(contagem->isVisibleTo(principal.get()));
    EXPECT_EQ(s(contagem->text()), "Inatividade detectada. Fechando em 60 segundos...");
    principal->FUltimaAtividade = agora.addSecs(-1739);
    principal->TimerInatividadeTimer(agora);
    EXPECT_FALSE(contagem->isVisibleTo(principal.get()));
    EXPECT_EQ(encerramentos, 0);

    principal->FUltimaAtividade = agora.addSecs(-1800);
    principal->TimerInatividadeTimer(agora);
    EXPECT_EQ(encerramentos, 1);
    // The timer stops with the first request to end; a further tick would ask for the end a second
    // time.
    EXPECT_FALSE(principal->TimerInatividade->isActive());
    // The exit time is there before the window is destroyed, so this way out does not rely on the
    // destructor.
    EXPECT_TRUE(saidaDeHoje(chave));
    // The program's end does not ask to leave.
    EXPECT_TRUE(principal->FormCloseQuery());
    mensagens.verifyDone();
}

// The main menu over a registry where a few windows exist.
class MenuJanelas : public Sessao {
protected:
    // Registers three classes and leaves the catalogue empty, so each test decides which programs
    // exist and which rights are granted.
    void SetUp() override
    {
        Sessao::SetUp();
        usuario(5, "JOAO");
        usuario(6, "MARIA");
        for (const char* classe : {"TCad_Pacientes", "TCad_CPSMed", "TCad_Convenios"})
            registro.add(QLatin1String(classe), [] { return new QPlainTextEdit; });
        principal->setWindowRegistry(&registro);
    }
    void TearDown() override
    {
        principal->setWindowRegistry(&ui::windowRegistry());
        // The user's settings are global, so a preferred window set by one test would open in the
        // login of the next if they stayed.
        Arquivos::IniUsuario.reset();
        Sessao::TearDown();
    }
    QAction* item(const char* nome) { return principal->ItemMenu(QLatin1String(nome)); }
    // The item at a menu position, as the catalogue addresses it.
    QString naPosicao(int h, int v, int sub)
    {
        const QList<QAction*> topo = principal->MenuPrincipal->actions();
        // A position beyond the end, or a top entry without a menu, gives an empty name. A shifted
        // menu then shows as a failed comparison and not as a crash.
        if (h >= topo.size() || !topo[h]->menu()) return QString();
        const QList<QAction*> itens = topo[h]->menu()->actions();
        if (v >= itens.size()) return QString();
        if (sub < 0) return itens[v]->objectName();
        // An item without a submenu counts as one with an empty list, so asking for a subitem
        // there also gives an empty name.
        const QList<QAction*> subs = itens[v]->menu() ? itens[v]->menu()->actions() : QList<QAction*>();
        return sub < subs.size() ? subs[sub]->objectName() : QString();
    }
    ui::WindowRegistry registro;
};

TEST_F(MenuJanelas, ArvoreDoMenuComPosicoesLegendasEAtalhos)
{
    // The catalogue stores programs by these positions. Inserting or removing an item in the
    // middle shifts the ones after it, and rows written earlier would then point at different
    // items.
    const struct {
        const char* nome;
        int h, v, sub;
        const char* legenda;
        const char* atalho;
    } casos[] = {
        {"Opcao00", 0, 0, -1, "&Pacientes", "Ctrl+P"},
        {"Opcao06", 0, 6, -1, "Cada&stro de Usuários", "Ctrl+U"},
        {"Opcao090", 0, 9, 0, "Protocolos de Oncologia", ""},
        {"Opcao099", 0, 9, 9, "Tipo de Anestesia", ""},
        {"Opcao10", 1, 0, -1, "&Prontuário Médico", "Ctrl+A"},
        {"Opcao18", 1, 8, -1, "Pedido da &Farmácia", ""},
        {"Opcao119", 1, 19, -1, "Admissão Médica", "Ctrl+M"},
        {"Opcao128", 1, 28, -1, "Sintese de Transferência ", ""},
        {"ResultadosdeExames1", 1, 36, -1, "Resultados de Exames", ""},
        {"Opcao253", 2, 5, 3, "&Relatorio Marcação por Procedimento", ""},
        {"Opcao272", 2, 7, 2, "Relatório de Rota sepse", ""},
        {"RelatriodeMarcao1", 2, 11, -1, "Relatório de Marcação", ""},
        {"Opcao32", 3, 2, -1, "&Calculadora", "Ctrl+Alt+C"},
        {"Opcao314", 3, 14, -1, "Mapear Menu", ""},
        {"opcao317", 3, 17, -1, "Construção de Prontuário", ""},
        {"Sobre2", 4, 1, -1, "&Sobre...", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(s(naPosicao(c.h, c.v, c.sub)), c.nome);
        QAction* a = item(c.nome);
        ASSERT_TRUE(a) << c.nome;
        EXPECT_EQ(s(a->text()), c.legenda);
        EXPECT_EQ(s(a->shortcut().toString(QKeySequence::PortableText)), c.atalho) << c.nome;
    }
    // The sizes catch an item added at the end of a menu, which would leave the sampled positions
    // above unchanged.
    const int tamanhos[] = {10, 37, 12, 18, 3};
    for (int h = 0; h < 5; ++h)
        EXPECT_EQ(principal->MenuPrincipal->actions()[h]->menu()->actions().size(), tamanhos[h]) << h;
    // Disabled until the profile enables them, unless designed enabled.
    EXPECT_TRUE(item("Opcao314")->isVisible());
    // Before any login this item is visible but disabled, so nothing that needs a right can be
    // used until the profile has been applied.
    EXPECT_FALSE(item("Opcao314")->isEnabled());
    EXPECT_TRUE(item("ExiberEsconderBarradeAtalho1")->isEnabled());
    EXPECT_EQ(item("Opcao32")->property("Tag").toInt(), -1);
}

TEST_F(MenuJanelas, ItensSemJanelaOuSemTrabalhoFicamEscondidos)
{
    ScriptedMessages mensagens;
    // The administrator has every right, so an item that is hidden here is hidden for lack of a
    // window or of something to do, not for lack of a right.
    loga(1);
    mensagens.verifyDone();
    const struct {
        const char* nome;
        bool visivel;
    } casos[] = {
        {"Opcao00", true},  {"Opcao03", true},   {"Opcao10", true},  {"Opcao01", false},
        {"Opcao18", false}, {"Opcao312", false}, {"Opcao121", false}, {"MonitoramentodePacientes1", false},
        {"Opcao130", false}, {"Opcao29", false}, {"Opcao09", false}, {"Opcao314", true},
        {"ExiberEsconderBarradeAtalho1", true},
    };
    for (const auto& c : casos) EXPECT_EQ(item(c.nome)->isVisible(), c.visivel) << c.nome;
    EXPECT_TRUE(item("Opcao00")->isEnabled());
    EXPECT_FALSE(principal->Opcao10x->isVisibleTo(principal.get()));   // its window is not built
    EXPECT_TRUE(principal->Opcao00x->isEnabled());
}

TEST_F(MenuJanelas, DireitoConferidoACadaAberturaUmaJanelaPorClasse)
{
    programa("Pacientes", 0, 0, -1, "F");
    direito(5, "Pacientes");
    ScriptedMessages mensagens;
    loga(5);
    mensagens.verifyDone();
    // ASSERT and not EXPECT, because triggering a disabled action does nothing and the checks
    // after it would fail for the wrong reason.
    ASSERT_TRUE(item("Opcao00")->isEnabled());
    EXPECT_FALSE(item("Opcao03")->isEnabled());

    item("Opcao00")->trigger();
    QWidget* janela = principal->child(QStringLiteral("TCad_Pacientes"));
    ASSERT_TRUE(janela);
    // The heading shows the caption without the ampersand that marks its shortcut letter.
    EXPECT_EQ(s(principal->LabelTopo->text()), "Pacientes");
    EXPECT_FALSE(principal->PanelPrincipal->isVisibleTo(principal.get()));

    // Again: the same window, maximised. The shortcut bar's button is the
    // administrator's.
    EXPECT_FALSE(principal->Opcao00x->isEnabled());
    // Taken out of its maximised state first; otherwise the check below would pass even if the
    // second opening did nothing.
    principal->subWindow(QStringLiteral("TCad_Pacientes"))->showNormal();
    item("Opcao00")->trigger();
    EXPECT_EQ(principal->child(QStringLiteral("TCad_Pacientes")), janela);
    EXPECT_TRUE(principal->subWindow(QStringLiteral("TCad_Pacientes"))->isMaximized());

    // A right taken away during the session counts at the next opening,
    // though the item is still enabled.
    executa("DELETE FROM ACESSOSM WHERE OPERADOR = 5");
    mensagens.expect(MsgKind::Warning, "Você não tem permissão de acesso a: 'Pacientes'");
    // Called directly and not through the action, because the enabled state dates from the login.
    // The right is read again at each opening, so the enabled item is a convenience and not the
    // barrier.
    EXPECT_EQ(principal->ExecutaItemMenu(QStringLiteral("Opcao00")), nullptr);
    mensagens.verifyDone();

    // A user without the right reaches nothing through a button either;
    // one granted during the session gets in without a new login.
    mensagens.expect(MsgKind::Warning, "Você não tem permissão de acesso a: 'Convênios'");
    EXPECT_EQ(principal->ExecutaItemMenu(QStringLiteral("Opcao03")), nullptr);
    mensagens.verifyDone();
    EXPECT_FALSE(principal->child(QStringLiteral("TCad_Convenios")));
    direito(5, "Convênios");
    // The item was disabled at the login and stays so, but the direct call reads the new right and
    // opens the window.
    EXPECT_TRUE(principal->ExecutaItemMenu(QStringLiteral("Opcao03")));
    // Registered with its menu position the first time it was reached.
    EXPECT_EQ(valor("SELECT MENUHORIZONTAL || ',' || MENUVERTICAL || ',' || SUBMENU || RELATORIO FROM PROGRAMASX "
                    "WHERE PROGRAMA = 'Convênios'").toString().toStdString(), "0,3,-1F");
}

TEST_F(MenuJanelas, ProntuarioGuardaONomeDoCatalogoComALegendaDoPerfil)
{
    ScriptedMessages mensagens;
    mensagens.allowAny();
    loga(1);
    // The profile gives the item a new caption, while the catalogue has to keep the name under
    // which rights were granted. The two counts at the end check just that.
    EXPECT_EQ(s(item("Opcao10")->text()), "Prontuário Eletivo/Emergência");
    item("Opcao10")->trigger();
    EXPECT_TRUE(principal->child(QStringLiteral("TCad_CPSMed")));
    // The shortcut bar's button runs the item's handler, registration included.
    principal->Opcao00x->click();
    EXPECT_TRUE(principal->child(QStringLiteral("TCad_Pacientes")));
    // The shortcut button must end in the same registration as the menu item. A count of two would
    // mean that the button registers the program again or under a second name.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROGRAMASX WHERE PROGRAMA = 'Pacientes'").toInt(), 1);
    EXPECT_TRUE(principal->entrouprontuario);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROGRAMASX WHERE PROGRAMA = 'Prontuário Médico'").toInt(), 1);
    // A row under the new caption would be a separate program in the catalogue, and users with a
    // right to the old name would be refused.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROGRAMASX WHERE PROGRAMA STARTING WITH 'Prontuário Eletivo'").toInt(), 0);
}

TEST_F(MenuJanelas, PerfilLidoForaDaLinhaDaJanelaEAplicadoNela)
{
    for (const char* classe : {"TCad_Admissao", "TCad_PrescricaoMed", "TCad_Alta"})
        registro.add(QLatin1String(classe), [] { return new QPlainTextEdit; });
    // Uses the separate steps and not loga, because loga waits for the profile and would skip the
    // state examined here.
    aceitaLogin(1);
    principal->FormActivate();
    principal->FormPaint();
    // The session is open; the menu waits for the profile, and the window
    // keeps answering meanwhile.
    EXPECT_EQ(s(principal->UsuarioEmUso), "1");
    EXPECT_TRUE(principal->PerfilMenuPendente());
    EXPECT_FALSE(item("Opcao00")->isEnabled());
    bool respondeu = false;
    // This can run only if the event loop turns while the profile is still being read. A read that
    // blocked the window's thread would let the other checks pass but not this one.
    QTimer::singleShot(0, principal.get(), [&] { respondeu = true; });
    QEventLoop espera;
    // Connected before the loop starts, so the signal finds a receiver. The loop ends with the
    // signal and has no limit of its own.
    QObject::connect(principal.get(), &TPrincipal::PerfilMenuAplicado, &espera, &QEventLoop::quit);
    espera.exec();
    EXPECT_TRUE(respondeu);
    EXPECT_FALSE(principal->PerfilMenuPendente());
    EXPECT_TRUE(item("Opcao00")->isEnabled());
    EXPECT_EQ(s(principal->w_Usuario->text()), "1");
    for (QPushButton* b : {principal->BotaoAdmissao, principal->BotaoPrescricao, principal->BotaoRelAlta})
        EXPECT_TRUE(b->isVisibleTo(principal.get()));
}

TEST_F(MenuJanelas, AtalhoPreferidoAbreAJanelaDoUsuario)
{
    QTemporaryDir pasta;
    const QString ini = pasta.filePath(QStringLiteral("user.ini"));
    {
        // The inner block closes the file, and so writes it to disk, before IniFile opens the same
        // path.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[main]\ntela=P\n");
    }
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(ini);
    programa("Pacientes", 0, 0, -1, "F");
    direito(5, "Pacientes");
    ScriptedMessages mensagens;
    loga(5);
    EXPECT_TRUE(principal->child(QStringLiteral("TCad_Pacientes")));
    // A letter whose item the user may not use opens nothing.
    principal.reset();
    principal = std::make_unique<TPrincipal>();
    setPrincipal(principal.get());
    principal->setWindowRegistry(&registro);
    // Lower case this time, and for a program to which the user has no right. The preference must
    // pass through the same check as a click and is skipped without a message.
    Arquivos::IniUsuario->writeString(QStringLiteral("main"), QStringLiteral("tela"), QStringLiteral("k"));
    loga(5);
    EXPECT_FALSE(principal->child(QStringLiteral("TCad_Convenios")));
    mensagens.verifyDone();
}

TEST_F(MenuJanelas, RelatoriosDoUsuarioSoParaQuemPodeRodarRelatorios)
{
    // The test creates the table itself. The three rows cover a name with a blank at the end, a
    // NULL state that counts as active, and an inactive report that must not appear.
    executa("CREATE TABLE RELATORIOS (RELATORIO VARCHAR(60), ATIVO CHAR(1))");
    executa("INSERT INTO RELATORIOS VALUES ('Zeta ', 'S')");
    executa("INSERT INTO RELATORIOS VALUES ('Alfa', NULL)");
    executa("INSERT INTO RELATORIOS VALUES ('Inativo', 'N')");
    registro.add(QStringLiteral("TFormSQL"), [] { return new QPlainTextEdit; });
    direito(5, "Construtor de SQL / Relatórios");
    const struct {
        int codigo;
        // Expected as object name and caption: the number at the end of "OpcaoD290" counts up in
        // the sorted order, so Alfa comes before Zeta although it was inserted later.
        std::vector<std::string> itens;
    } casos[] = {{1, {"OpcaoD290=Alfa", "OpcaoD291=Zeta"}}, {6, {}}, {5, {"OpcaoD290=Alfa", "OpcaoD291=Zeta"}}};
    // The user without the right comes between two who see the reports, so the login has to empty
    // the submenu and then fill it again. Items left over from the administrator would appear in
    // the second pass, and repeated ones in the third.
    for (const auto& c : casos) {
        ScriptedMessages mensagens;
        mensagens.allowAny();
        loga(c.codigo);
        std::vector<std::string> itens;
        for (QAction* a : principal->MenuPrincipal->findChild<QMenu*>(QStringLiteral("Opcao29"))->actions())
            itens.push_back(s(a->objectName() + QLatin1Char('=') + a->text()));
        EXPECT_EQ(itens, c.itens) << c.codigo;
    }
}

}  // namespace
