/*
 * Runs the program's main window against a demonstration database, from login to exit, and checks
 * what it shows and what it leaves in the tables. A base fixture builds the data modules and then
 * the window, and replaces the window's function hooks, so that a login needs no visible dialog;
 * derived fixtures add a window registry, users, rights and reminders. A login is FormActivate,
 * which arms it, then FormPaint, which runs it, then a wait for the menu profile. The window, the
 * session record, the data modules and some settings are shared through globals, so what a case
 * replaces there is put back before the fixture ends. Modal windows block their caller, so the
 * code that answers them is posted on a timer before they open.
 */
#include "shell/xPrincipal.h"

#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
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
#include <QtWidgets/QTreeWidget>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "administration/ControleAcesso.h"
#include "data/Acessos.h"
#include "data/Sessao.h"
#include "core/NBioBSP.h"
#include "data/DadosAgenda.h"
#include "data/DadosEmpresa.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "shell/MenuPrincipal.h"
#include "shell/Predefinicoes.h"
#include "data/Programas.h"
#include "shell/Senha.h"
#include "core/SenhaHash.h"
#include "shell/SenhaPapel.h"
#include "shell/Sobre.h"
#include "data/UtilJanelas.h"
#include "shell/xAviso.h"
#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/DataSource.h"
#include "platform/os/FingerprintFake.h"
#include "platform/os/FingerprintReader.h"
#include "platform/os/IniFile.h"
#include "platform/os/Workstation.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/tests/PrincipalLogado.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_ControleAcesso.h"

using tav::test::ScriptedMessages;
using ui::Answer;
using ui::MsgKind;

namespace {

using tav::test::s;

// The demo database with the connection and data modules, a main window on
// them, and helpers to make users and log them in.
class SessaoPrincipal : public DadosFixture {
protected:
    // The database and the data modules come first because the main window is built on them, and
    // setPrincipal publishes the raw pointer while the fixture keeps ownership. The hooks are
    // replaced after construction, so a case that builds another TPrincipal starts with the
    // program's own hooks and has to replace again those it needs.
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        principal = std::make_unique<TPrincipal>();
        setPrincipal(principal.get());
        // The change window, as a user who chose his new password leaves it
        // (or, with trocaSenha false, as when it is closed by another way).
        principal->MostraAlteraSenha = [this](TPrincipal&) {
            // Counting shows whether the login demanded a new password. The update then plays the
            // user's part: the login goes by the stored row after this hook returns, so without
            // the update every demanded change would end the program, which is what trocaSenha =
            // false produces.
            ++alteraSenha;
            if (trocaSenha) executa("UPDATE USUARIOS SET SOLICITASENHA = 'N' WHERE SOLICITASENHA = 'S'");
        };
        principal->MostraAtualizarDados = [this](TPrincipal&) { ++atualizarDados; };
        // The upgrade would only find, at a cost of half a second a login,
        // that the schema is the scripts' own: the demo administrator's case
        // runs it (atualizacaoDaSessao).
        atualizacaoDaSessao = principal->AtualizaBancoDaSessao;
        // The program's own function was copied on the line above before being replaced, so a case
        // can assign it back and run the real upgrade. When bancosEmDia() is false the hook stays
        // as it was and each login runs the upgrade.
        if (tav::test::bancosEmDia()) principal->AtualizaBancoDaSessao = [](TPrincipal&) {};
    }
    // The window goes first, while the data modules are still there, because its destruction
    // writes the exit time of an open session. The global pointer is cleared right after, since it
    // would otherwise keep the address of a destroyed window until the next case.
    void TearDown() override
    {
        principal.reset();
        setPrincipal(nullptr);
        DadosFixture::TearDown();
    }

    // A user whose account is good for a year.
    void usuario(int codigo, const QString& nome)
    {
        // Parameters are numbered by their place in the list, and :P1 is used twice, so NOME and
        // A_NOME get the same text. An expiry a year ahead keeps the login from warning, which it
        // does when fewer than 15 days are left. No password is stored: the hook of aceitaLogin
        // does not ask for one, and cases that use a real login window add it.
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, EXPIRA, BARRAPROG) VALUES (:P0, :P1, :P1, 'S', :P2, 'S')",
                {codigo, nome, QDate::currentDate().addYears(1)});
    }
    void direito(int usuario, const QString& programa)
    {
        // The right is tied to the program by its name, not by a menu position, and grants the
        // four operations at once. No catalogue row is written here: a case that needs the
        // program's menu position calls programa as well.
        executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, 'S', 'S', 'S', 'S')",
                {usuario, programa});
    }
    void programa(const QString& nome, int h, int v, int sub, const QString& tipo)
    {
        // The three numbers are zero-based places in the menu: which menu of the bar, which item
        // in it, which entry of its submenu. A sub of -1 means the item itself, so (0, 3, -1) is
        // the fourth item of the first menu.
        executa("INSERT INTO PROGRAMASX (PROGRAMA, MENUHORIZONTAL, MENUVERTICAL, SUBMENU, RELATORIO) VALUES (:P0, :P1, :P2, :P3, :P4)",
                {nome, h, v, sub, tipo});
    }
    // The login window accepts the user: Vendedor stands on him.
    void aceitaLogin(int codigo)
    {
        // The code is captured by value because the hook runs later, after aceitaLogin has
        // returned. Vendedor is reopened over all the users on each call: a login leaves it
        // narrowed to the one who entered, and a second login for another code would then find
        // nobody. The result of locate is the answer of the login, so a code that is not in the
        // table acts as a cancelled login.
        principal->ExecutaLogin = [codigo](TPrincipal&) {
            db::DataSet& v = *DadosUsuarios()->Vendedor;
            v.close();
            v.setSql(QStringLiteral("SELECT * FROM USUARIOS ORDER BY A_NOME"));
            v.open();
            return v.locate(QStringLiteral("CODIGO"), {codigo});
        };
    }
    // The order is the program's own: the activation arms the login and the first paint runs it.
    // The menu profile is read apart from the window's thread and applied later, so without the
    // last call the checks on menu items would still see them disabled.
    void loga(int codigo)
    {
        aceitaLogin(codigo);
        principal->FormActivate();
        principal->FormPaint();
        principal->AguardaPerfilMenu();
    }
    // The columns of one LOGUSUARIO row that the cases compare. The defaults are what sessao
    // returns when the row is missing: user 0 and invalid times, which match no real session.
    struct LinhaSessao {
        int usuario = 0;
        QDateTime entrada, saida;
        QString sistema, ip, versao;
    };
    // A fresh query for each call, so the values come from the table and not from the dataset the
    // window itself posts through. The missing row is reported with EXPECT and an early return,
    // because a fatal gtest assertion can be used only in a function that returns void.
    LinhaSessao sessao(qint64 indice)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("SELECT * FROM LOGUSUARIO WHERE INDICE = :I"));
        q.setParam(QStringLiteral("I"), indice);
        q.open();
        EXPECT_FALSE(q.isEmpty()) << "no session row " << indice;
        if (q.isEmpty()) return {};
        return {q.fieldByName("USUARIO")->asInteger(), q.fieldByName("ENTRADA")->asDateTime(),
                q.fieldByName("SAIDA")->asDateTime(), q.fieldByName("SISTEMA")->asString(),
                q.fieldByName("IP")->asString(), q.fieldByName("VERSAO")->asString()};
    }
    // Puts the row's exit time far back, so that writing it again shows.
    void saidaAntiga(qint64 indice)
    {
        executa("UPDATE LOGUSUARIO SET SAIDA = :P0 WHERE INDICE = :P1", {QDateTime(QDate(2000, 1, 1), QTime(8, 0)), indice});
    }
    // Works as a pair with saidaAntiga: a row moved back to 2000 passes here only after something
    // has written its exit time again. A login already stores an exit time equal to the entry
    // time, so without the move back a fresh row would pass at once.
    bool saidaDeHoje(qint64 indice) { return sessao(indice).saida.date() == QDate::currentDate(); }

    // The fixture owns the window; setPrincipal holds a plain pointer to it. A case that resets or
    // replaces this pointer has to call setPrincipal again, or the global keeps the old address.
    std::unique_ptr<TPrincipal> principal;
    // The program's own upgrade at login.
    std::function<void(TPrincipal&)> atualizacaoDaSessao;
    // How many times the login has called the password-change hook since the fixture was set up;
    // it is not set back between logins of one case.
    int alteraSenha = 0;
    // Read by the hook at the time it runs, so a case may change it any time before the login.
    // False leaves SOLICITASENHA as it was.
    bool trocaSenha = true;
    // Counts the calls of the personal-data hook. As the login gets there after the password step,
    // a zero also shows that a session was stopped before that point.
    int atualizarDados = 0;
};

TEST_F(SessaoPrincipal, CriacaoAplicaALocalidadeEOsValoresDoPrograma)
{
    // A default-constructed QLocale is the application's default locale, so these checks see the
    // one in force once the main window exists: day before month, point for thousands and comma
    // for decimals, in writing and in reading.
    const QLocale local;
    EXPECT_EQ(s(local.toString(QDate(2024, 3, 5), QLocale::ShortFormat)), "05/03/2024");
    EXPECT_EQ(s(local.toString(1234.5, 'f', 2)), "1.234,50");
    EXPECT_EQ(local.toDouble(QStringLiteral("2,5")), 2.5);

    // Days are numbered from 1 for Monday to 7 for Sunday and months from 1 to 12. Both arrays
    // share one unnamed struct type, so the two loops read the same members. The short names carry
    // no full stop, and that of Saturday has no accent while the long one does.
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
    // Numbers just outside the range, 0 for a day and 13 for a month, give an empty text rather
    // than a neighbouring name or a failure.
    EXPECT_TRUE(NomeDoDia(0, true).isEmpty());
    EXPECT_TRUE(NomeDoMes(13, false).isEmpty());

    // The hundred years that begin 90 years back: in 2025, 1935 to 2034.
    const struct {
        // The range moves with the current year. In 2001 it runs from 1911 to 2010, so 10 becomes
        // 2010 and 11 falls back to 1911; in 2025 the same edge lies between 34 and 35. The pairs
        // on both sides of the edge would show an error of one year.
        int ano, atual, esperado;
    } anos[] = {{34, 2025, 2034}, {35, 2025, 1935}, {99, 2025, 1999}, {0, 2025, 2000}, {10, 2001, 2010}, {11, 2001, 1911}};
    for (const auto& a : anos) EXPECT_EQ(AnoDeDoisDigitos(a.ano, a.atual), a.esperado) << a.ano << " in " << a.atual;

    EXPECT_EQ(s(Arquivos::VersaoSistema), std::string("Quelvard-") + TAV_VERSAO);
    EXPECT_EQ(s(Arquivos::IPEstacao), s(os::workstationAddress()));
    EXPECT_EQ(s(Arquivos::NomeSistema), "Vantelo");
    EXPECT_TRUE(principal->LabelRodape->text().endsWith(QStringLiteral(" - Versão: ") + TAV_VERSAO));
    EXPECT_EQ(s(ui::dialogTexts().yes), "&Sim");   // the program's dialog texts
}

TEST_F(SessaoPrincipal, EmpresaDaInstalacaoPeloCnpjComoParametro)
{
    // With the demonstration company this makes two rows, which is the count expected when the
    // setting is empty and no company is singled out.
    executa("INSERT INTO EMPRESAS (RAZAOSOCIAL, APELIDO, CODIGO, CNPJ) VALUES ('Clínica Filial Ltda', 'Filial', 2, '22.333.444/0001-05')");
    DadosEmpresa()->Empresas->close();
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
        // The setting is written to the configuration and FormShow is called again, so one window
        // goes through the three values in turn. The third matches no CNPJ: the dataset is empty
        // and the title ends in the blank that precedes the company's name. Had the value been
        // pasted into the statement, its condition would hold for each row and the count would be
        // 2.
        Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("cnpj"), QString::fromUtf8(c.cnpj));
        ScriptedMessages mensagens;
        principal->FormShow();
        EXPECT_EQ(DadosEmpresa()->Empresas->recordCount(), c.linhas) << c.cnpj;
        EXPECT_EQ(s(principal->windowTitle()), c.titulo);
    }
    EXPECT_EQ(principal->QuantidadeConvenios, valor("SELECT COUNT(*) FROM CONVENIO").toInt());
}

TEST_F(SessaoPrincipal, SessaoGravadaComAChaveQueOServidorDeu)
{
    usuario(5, "JOAO");
    // Another workstation logs in between: it takes the generator's next value.
    DadosUsuarios()->LogEntrada->beforePost = [this](db::DataSet&) {
        // The second row is written through its own connection and transaction and committed here,
        // while the window's own row is still waiting to be posted. A key guessed beforehand, by
        // adding one to the highest for instance, would then belong to user 99.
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
    // The hook is removed before anything else posts through LogEntrada, otherwise another row for
    // user 99 would be written and the key comparison would no longer describe one single race.
    DadosUsuarios()->LogEntrada->beforePost = nullptr;

    const qint64 chave = principal->xxLogUsuario;
    ASSERT_NE(chave, 0);
    // The window must hold the key its own row got. The highest key for user 5 is that of the
    // login just made, since the other row belongs to user 99.
    EXPECT_EQ(chave, valor("SELECT MAX(INDICE) FROM LOGUSUARIO WHERE USUARIO = 5").toLongLong());
    const LinhaSessao linha = sessao(chave);
    EXPECT_EQ(linha.usuario, 5);
    EXPECT_EQ(s(linha.sistema), "Vantelo");
    EXPECT_EQ(s(linha.ip), s(Arquivos::IPEstacao));
    EXPECT_EQ(s(linha.versao), s(Arquivos::VersaoSistema));
    // A new session is written with its exit time equal to its entry time, not null. So a session
    // that is never closed properly still has an exit, and telling a real exit from this first
    // value needs the old date set by saidaAntiga.
    EXPECT_EQ(linha.entrada, linha.saida);
    EXPECT_EQ(linha.entrada.date(), QDate::currentDate());

    // Leaving closes this session, not the other workstation's.
    mensagens.expect(MsgKind::Confirmation, "Sair do Sistema", Answer::Yes);
    saidaAntiga(chave);
    EXPECT_TRUE(principal->FormCloseQuery());
    EXPECT_TRUE(saidaDeHoje(chave));
    EXPECT_TRUE(valor("SELECT SAIDA FROM LOGUSUARIO WHERE USUARIO = 99").isNull());
}

TEST_F(SessaoPrincipal, PerguntaDeSaida)
{
    usuario(5, "JOAO");
    // "No" comes first because "Yes" closes the window. Each turn logs in again and so has a
    // session row of its own, and the exit time must change in the same cases in which the window
    // closes: a refused exit leaves the row at its old date.
    const struct {
        Answer resposta;
        bool fecha;
    } casos[] = {{Answer::No, false}, {Answer::Yes, true}};
    for (const auto& c : casos) {
        ScriptedMessages mensagens;
        loga(5);
        const qint64 chave = principal->xxLogUsuario;
        saidaAntiga(chave);
        mensagens.expect(MsgKind::Confirmation, "Você gostaria realmente de Sair do Sistema?", c.resposta);
        EXPECT_EQ(principal->close(), c.fecha);
        EXPECT_EQ(saidaDeHoje(chave), c.fecha);
        mensagens.verifyDone();
    }
}

TEST_F(SessaoPrincipal, ProntuariosSemConcluirPedemConfirmacaoAoSair)
{
    usuario(5, "DRA ANA");
    executa("UPDATE USUARIOS SET MEDICO = 7 WHERE CODIGO = 5");
    // The reminder needs a record of today whose responsible doctor is the one tied to the
    // logged-in user: both are 7 here. The row has no ESTADO, so it counts as not concluded.
    executa("INSERT INTO CPS1 (CODIGOCPS, MEDRESP, A_DATAFAT) VALUES (900, 7, :P0)", {QDateTime::currentDateTime()});
    ScriptedMessages mensagens;
    loga(5);
    const qint64 chave = principal->xxLogUsuario;
    saidaAntiga(chave);
    // Opening the medical record from the menu sets this flag; here it is set by hand, since no
    // window is opened. It marks that the user has been in the records during this session.
    principal->entrouprontuario = true;

    mensagens.expect(MsgKind::Confirmation, "Sair do Sistema", Answer::Yes)
        .expect(MsgKind::Confirmation, "Lembrete! Existem Prontuários sem concluir o atendimento\rDeseja realmente sair?", Answer::No);
    // The two questions are asked in that order and both must be answered yes. Refusing the second
    // keeps the program open, so the exit time must not have been written between them.
    EXPECT_FALSE(principal->FormCloseQuery());
    EXPECT_FALSE(saidaDeHoje(chave));

    // Concluded (state 4): no reminder.
    executa("UPDATE CPS1 SET ESTADO = 4 WHERE CODIGOCPS = 900");
    mensagens.expect(MsgKind::Confirmation, "Sair do Sistema", Answer::Yes);
    EXPECT_TRUE(principal->FormCloseQuery());
    EXPECT_TRUE(saidaDeHoje(chave));
}

TEST_F(SessaoPrincipal, SaidaGravadaQuandoOProgramaTerminaSemAPergunta)
{
    usuario(5, "JOAO");
    ScriptedMessages mensagens;   // no question on these ways out
    loga(5);
    const qint64 primeira = principal->xxLogUsuario;
    saidaAntiga(primeira);

    // A fatal database error closes the window without asking...
    sgbd->ErroFinal = true;
    // With ErroFinal set, close() succeeds with no question scripted. The exit time is looked at
    // only after the window has been destroyed, because that is the step this case is about.
    EXPECT_TRUE(principal->close());
    // ...and the end of the program (as after the inactivity end) writes the exit time.
    principal.reset();
    setPrincipal(nullptr);
    EXPECT_TRUE(saidaDeHoje(primeira));
    sgbd->ErroFinal = false;

    // A second login in one run closes the session it replaces.
    principal = std::make_unique<TPrincipal>();
    // ErroFinal belongs to the connection module, which outlives the window, so it was cleared
    // before the second one was built. The new window has none of the fixture's hooks, hence the
    // two assigned next: without them the login could open the real windows.
    setPrincipal(principal.get());
    principal->MostraAtualizarDados = principal->MostraAlteraSenha = [](TPrincipal&) {};
    loga(5);
    const qint64 segunda = principal->xxLogUsuario;
    saidaAntiga(segunda);
    loga(5);
    // A new login gets a new key, and the session it replaces is closed at that moment: the first
    // key's row has today's date although the program never left.
    EXPECT_NE(principal->xxLogUsuario, segunda);
    EXPECT_TRUE(saidaDeHoje(segunda));
}

TEST_F(SessaoPrincipal, LoginCanceladoEncerraOProgramaSemSessao)
{
    ScriptedMessages mensagens;
    const int antes = valor("SELECT COUNT(*) FROM LOGUSUARIO").toInt();
    principal->ExecutaLogin = [](TPrincipal&) { return false; };
    principal->FormActivate();
    principal->FormPaint();
    // FormActivate arms the login and FormPaint runs it; a refusal asks for the end of the program
    // once, and leaves no user, no key and no new row. Comparing the count with the one taken
    // before keeps the check independent of rows the demonstration data may hold.
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(principal->UsuarioEmUso.isEmpty());
    EXPECT_EQ(principal->xxLogUsuario, 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LOGUSUARIO").toInt(), antes);

    // Not armed: a paint does not ask again.
    int logins = 0;
    // The comma expression counts the call and then returns false. A further paint without a new
    // FormActivate must not reach it, otherwise each repaint of a window that is ending would
    // bring the login up again.
    principal->ExecutaLogin = [&](TPrincipal&) { return ++logins, false; };
    principal->FormPaint();
    EXPECT_EQ(logins, 0);
}

TEST_F(SessaoPrincipal, LoginCanceladoNaJanelaEncerraSemAPerguntaDeSaida)
{
    usuario(5, "JOAO");
    // Two ways of giving up in the real login window. The key goes to the widget that has the
    // focus, as a typed key would, or to the window itself when none has it; the second way
    // presses Enter on the exit panel, which has to take the focus first.
    const struct {
        const char* como;
        std::function<void(TSenha&)> cancela;
    } casos[] = {
        {"Esc", [](TSenha& j) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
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
        principal = std::make_unique<TPrincipal>();
        setPrincipal(principal.get());
        encerramentos = 0;
        int tentativas = 0;
        bool ficouAberta = false;
        // The login window runs its own event loop inside FormPaint, so this must already be
        // queued when that call starts. While no login window is up it posts itself again, up to
        // 1000 times, so a login that never shows cannot keep it running for ever. It captures
        // locals by reference, which is why they are declared outside and live through the whole
        // turn.
        std::function<void()> cancela = [&] {
            auto* senha = qobject_cast<TSenha*>(QApplication::activeModalWidget());
            if (!senha) {
                if (++tentativas < 1000) QTimer::singleShot(0, cancela);
                return;
            }
            c.cancela(*senha);
            ficouAberta = senha->isVisible();
            // Whether the window stayed open is noted before it is rejected by force. Without the
            // reject, a key that failed to close it would leave FormPaint blocked in the modal
            // loop instead of giving a failed check.
            if (ficouAberta) senha->reject();
        };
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

TEST_F(SessaoPrincipal, SinaisDeTerminoEncerramPeloFimNormalDoPrograma)
{
    usuario(5, "JOAO");
    // Each signal gets a new window and a new session, because the one before was ended by its
    // signal. The two hooks are replaced again for the same reason, and the session row is moved
    // back so that its closing shows.
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sinal);
        principal = std::make_unique<TPrincipal>();
        setPrincipal(principal.get());
        principal->MostraAtualizarDados = principal->MostraAlteraSenha = [](TPrincipal&) {};
        ScriptedMessages mensagens;   // no question: nobody may be there to answer it
        loga(5);
        const qint64 chave = principal->xxLogUsuario;
        saidaAntiga(chave);
        ASSERT_TRUE(sgbd->Fatura->connected());
        principal->CapturaSinaisDeEncerramento();
        encerramentos = 0;

        ASSERT_EQ(::raise(sinal), 0);
        // raise() returns after the signal has been handled, but the end of the program is asked
        // for later, from the event loop. The loop turns it until the counter moves, at most 1000
        // times with 10 ms allowed for each, so a signal that is lost gives a failed check and not
        // a hang.
        for (int i = 0; i < 1000 && encerramentos == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(encerramentos, 1);
        EXPECT_TRUE(principal->close());
        // The program's end writes the session's exit time.
        principal.reset();
        setPrincipal(nullptr);
        EXPECT_TRUE(saidaDeHoje(chave));
        mensagens.verifyDone();
    }
}

TEST_F(SessaoPrincipal, AdministradorDaDemonstracaoEntraSemAvisoNemJanelaForcada)
{
    // The whole login, the schema's upgrade included: it finds nothing to tell.
    principal->AtualizaBancoDaSessao = atualizacaoDaSessao;
    ScriptedMessages mensagens;
    loga(1);
    // No message was scripted, so this also shows that the real schema upgrade, put back for this
    // case, had nothing to say. The demonstration administrator has code 1.
    mensagens.verifyDone();
    EXPECT_EQ(s(principal->UsuarioEmUso), "1");
    EXPECT_EQ(atualizarDados, 0);
    EXPECT_EQ(alteraSenha, 0);
    // What the personal-data window asks for is there already.
    EXPECT_FALSE(valor("SELECT CELULAR FROM USUARIOS WHERE CODIGO = 1").toString().trimmed().isEmpty());
    // The expiry lies more than ten years ahead, so the warning for fewer than 15 days cannot turn
    // up as the demonstration data grow older.
    EXPECT_GT(valor("SELECT EXPIRA FROM USUARIOS WHERE CODIGO = 1").toDate(), QDate::currentDate().addYears(10));
}

TEST_F(SessaoPrincipal, JanelasDoRegistroAbremPorNomeDeClasse)
{
    ui::WindowRegistry registro;
    // add<T>() files the class under its own Qt class name, which is the text AbrirForm is given
    // below. A window asked for by a name that is not there gives a null result, not an error.
    registro.add<QPlainTextEdit>();
    principal->setWindowRegistry(&registro);

    // A window nobody registered is simply absent; the start panel stays.
    EXPECT_EQ(principal->AbrirForm(QStringLiteral("TCad_Pacientes")), nullptr);
    EXPECT_TRUE(principal->PanelPrincipal->isVisibleTo(principal.get()));

    QWidget* primeira = principal->AbrirForm(QStringLiteral("QPlainTextEdit"));
    ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(primeira));
    EXPECT_FALSE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    // The second request brings back the window that is already open, so a caller cannot count on
    // getting a fresh one.
    EXPECT_EQ(principal->AbrirForm(QStringLiteral("QPlainTextEdit")), primeira);
    EXPECT_TRUE(principal->subWindow(QStringLiteral("QPlainTextEdit"))->isMaximized());
    // The main window was given the address of a registry that is local to this case and dies at
    // its end, before the window does. The global registry is put back so that the window's last
    // steps do not use a dead one.
    principal->setWindowRegistry(&ui::windowRegistry());
}

TEST_F(SessaoPrincipal, ConfiguraASessaoDoUsuario)
{
    usuario(5, "JOAO");
    usuario(6, "MARIA");
    // Each column set here feeds a check further down: the doctor's code goes to the data module,
    // the demanded password and the near expiry bring a window and a warning, the message is shown
    // once and emptied, the shortcut bar starts hidden, and the old exit date must be cleared.
    executa("UPDATE USUARIOS SET MEDICO = 7, SOLICITASENHA = 'S', EXPIRA = :P0, OBSERVACAO = 'Reunião às 10h', "
            "BARRAPROG = 'N', DATASAIDA = :P0, IP = '10.9.9.9' WHERE CODIGO = 5",
            {QDate::currentDate().addDays(10)});
    direito(5, "Modificar Contas Fechadas");
    // A second user has a right too, so the later count of one row in Acesso shows that the rights
    // were filtered by user and not that the table held a single row.
    direito(6, "Cadastro de Usuários");
    // The blank and the ampersand are there for the encoding: "cli 1&x" has to come out as
    // "cli%201%26x", otherwise the ampersand would start a new parameter in the address. The
    // second parameter is there to be left out.
    executa("INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR) VALUES ('VANTELO', 'SafeID_client_id', 'cli 1&x')");
    executa("INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR) VALUES ('VANTELO', 'SafeID_clientSecret', 'segredo-do-cliente')");
    // The window read the company's parameters before these rows existed, so they are loaded
    // again; without this call the login would build the address from the old list.
    principal->Parametros.CarregaVetorConfig();

    // The pharmacy requests' item shows only when its window exists.
    ui::WindowRegistry registro;
    registro.add(QStringLiteral("TCad_PV"), [] { return new QPlainTextEdit; });
    principal->setWindowRegistry(&registro);

    ScriptedMessages mensagens;
    // The two messages are expected in this order: the expiry first, since ten days are left and
    // the limit is 15, then the text from the user's row under its heading.
    mensagens.expect(MsgKind::Information, "Senha vai Expirar me menos de 15 dias")
        .expect(MsgKind::Warning, "Mensagem ao Usuário\r\rReunião às 10h");
    loga(5);
    mensagens.verifyDone();

    EXPECT_EQ(s(principal->UsuarioEmUso), "5");
    EXPECT_FALSE(principal->Loginx);
    EXPECT_EQ(s(dados->medicoatualsistema), "7");
    EXPECT_EQ(alteraSenha, 1);
    EXPECT_EQ(atualizarDados, 1);
    EXPECT_FALSE(principal->PanelAtalho->isVisibleTo(principal.get()));
    EXPECT_FALSE(principal->ExiberEsconderBarradeAtalho1->isChecked());

    // The user row: this workstation and today, no exit yet; the message emptied.
    db::Query u(sgbd->Fatura, sgbd->TransFatura);
    u.setSql(QStringLiteral("SELECT * FROM USUARIOS WHERE CODIGO = 5"));
    u.open();
    EXPECT_EQ(s(u.fieldByName("IPLOCAL")->asString()), s(Arquivos::IPEstacao));
    // A workstation whose address cannot be found leaves the IP column as it was instead of
    // emptying it, so the expected value depends on the machine the test runs on. IPLOCAL is
    // written in both cases.
    EXPECT_EQ(s(u.fieldByName("IP")->asString()), s(Arquivos::IPEstacao.isEmpty() ? "10.9.9.9" : Arquivos::IPEstacao));
    EXPECT_EQ(u.fieldByName("DATAENTRADA")->asDate(), QDate::currentDate());
    EXPECT_FALSE(u.fieldByName("HORAENTRADA")->isNull());
    EXPECT_TRUE(u.fieldByName("DATASAIDA")->isNull());
    EXPECT_TRUE(u.fieldByName("OBSERVACAO")->asString().isEmpty());

    // Vendedor holds the user alone, Acesso his rights alone.
    EXPECT_EQ(DadosUsuarios()->Vendedor->recordCount(), 1);
    EXPECT_EQ(DadosUsuarios()->Vendedor->fieldByName("CODIGO")->asInteger(), 5);
    EXPECT_EQ(DadosUsuarios()->Acesso->recordCount(), 1);
    // The right "Modificar Contas Fechadas", granted above, is what sets this flag for a user who
    // is not the administrator.
    EXPECT_TRUE(principal->SuperServer);

    // No secret in the address handed to the browser; values encoded.
    EXPECT_FALSE(dados->urlAssinaturaEletronica.contains(QStringLiteral("segredo")));
    EXPECT_FALSE(dados->urlAssinaturaEletronica.contains(QStringLiteral("clientSecret")));
    EXPECT_EQ(s(dados->urlAssinaturaEletronica), "&SafeID_client_id=cli%201%26x&usuario=5");

    // The login changes this item's caption: the menu as built says "Pedido da &Farmácia". It is
    // enabled here because its window is in the local registry.
    EXPECT_EQ(s(principal->Opcao18->text()), "Pedidos aos Estoques");
    EXPECT_TRUE(principal->Opcao18->isEnabled());
    EXPECT_EQ(s(principal->w_Usuario->text()), "5");
    EXPECT_EQ(s(principal->w_UsuarioNome->text()), " JOAO");
    principal->setWindowRegistry(&ui::windowRegistry());
}

// The demanded password change closed without a new password (another
// program closed the window): the stored row still asks for it, so the
// session does not begin and the program ends.
TEST_F(SessaoPrincipal, SemANovaSenhaExigidaASessaoNaoComeca)
{
    usuario(5, "JOAO");
    executa("UPDATE USUARIOS SET SOLICITASENHA = 'S' WHERE CODIGO = 5");
    // The hook still counts its call but leaves the row asking for a password, as when the window
    // is closed without a choice. The login must therefore read the row again and not take the
    // return of the window for a new password.
    trocaSenha = false;
    ScriptedMessages mensagens;
    mensagens.expect(MsgKind::Warning, QString::fromUtf8("A troca de senha é obrigatória.\rO sistema será encerrado sem uma nova senha."));
    loga(5);
    mensagens.verifyDone();
    EXPECT_EQ(alteraSenha, 1);
    EXPECT_EQ(encerramentos, 1);
    // The session is refused after the login itself was accepted: the password window was shown
    // once, the program was asked to end once, no user is left in use, and the personal-data step
    // was not reached.
    EXPECT_TRUE(principal->UsuarioEmUso.isEmpty());
    EXPECT_EQ(atualizarDados, 0);
}

TEST_F(SessaoPrincipal, SuperServerSegueODireitoEAdministradorTemTudo)
{
    usuario(6, "MARIA");
    // Neither user has a right stored. User 6 gets false and the administrator, code 1, gets true
    // without any row. The false case comes first, so the flag has to be set by the second login
    // and is not left over from the first.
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
class MenuPorDireitos : public SessaoPrincipal {
protected:
    // The catalogue places match the two items fetched below: (0, 0) is Opcao00 and (0, 3) is
    // Opcao03. User 5 has the right to the first alone. Both windows are registered, so an item
    // that stays disabled does so for lack of a right and not for lack of a window. The items
    // start disabled, which makes their enabling the login's work.
    void SetUp() override
    {
        SessaoPrincipal::SetUp();
        usuario(5, "JOAO");
        programa("Pacientes", 0, 0, -1, "F");
        programa("Convênios", 0, 3, -1, "F");
        direito(5, "Pacientes");
        for (const char* classe : {"TCad_Pacientes", "TCad_Convenios"}) registro.add(QLatin1String(classe), [] { return new QPlainTextEdit; });
        principal->setWindowRegistry(&registro);
        pacientes = principal->ItemMenu(QStringLiteral("Opcao00"));
        convenios = principal->ItemMenu(QStringLiteral("Opcao03"));
        for (QAction* a : {pacientes, convenios}) a->setEnabled(false);
    }
    void TearDown() override
    {
        // The window is turned away from this fixture's registry before the base destroys it, so
        // at no time does it hold the address of a registry that is going away.
        principal->setWindowRegistry(&ui::windowRegistry());
        SessaoPrincipal::TearDown();
    }
    ui::WindowRegistry registro;
    // Both actions belong to the main window's menu. They are valid as long as that window is, so
    // a case that builds another one has to fetch them again.
    QAction* pacientes = nullptr;
    QAction* convenios = nullptr;
};

TEST_F(MenuPorDireitos, MenuMostraOQueOsDireitosPermitem)
{
    // For user 5 the item without a right stays disabled; the parameter decides whether it is
    // still seen, "S" keeping it and "N" hiding it. The administrator gets both items enabled and
    // visible even with "N", since nothing is denied to him.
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
        // Names and values are two parallel lists: the entry at index 0 holds the number of
        // parameters, and the parameter at index 1 takes the value at index 1. Filling them by
        // hand replaces the whole configuration for this login, so the two lists must keep the
        // same length.
        principal->Parametros.VetorConfig = QStringList{"NUMEROTOTALVETOR", "ExibeItemMenu"};
        principal->Parametros.VetorConfigVal = QStringList{"1", c.exibeItemMenu};
        // The same window serves the three cases, so what the one before enabled or hid is undone
        // first. Otherwise an item could pass with a state the current login never set.
        for (QAction* a : {pacientes, convenios}) {
            a->setEnabled(false);
            a->setVisible(true);
        }
        ScriptedMessages mensagens;
        mensagens.allowAny();
        loga(c.codigo);
        EXPECT_EQ(pacientes->isEnabled(), c.pacientesAtivo) << c.codigo << c.exibeItemMenu;
        EXPECT_TRUE(pacientes->isVisible());
        EXPECT_EQ(convenios->isEnabled(), c.conveniosAtivo) << c.codigo << c.exibeItemMenu;
        EXPECT_EQ(convenios->isVisible(), c.conveniosVisivel) << c.codigo << c.exibeItemMenu;
    }
}

// The attendance record catalogues its program at its own module's menu
// position (2, 0), where this menu has another item: the right opens the
// record's own item, and not the item that happens to stand there.
TEST_F(MenuPorDireitos, ItemQueNomeiaSeuProgramaSegueODireitoPeloNome)
{
    programa("Atendimentos Convênios", 2, 0, -1, "F");
    direito(5, "Atendimentos Convênios");
    // A window exists for both classes, so the item that must stay disabled cannot owe it to a
    // missing window: the difference between the two comes from the catalogued name against the
    // catalogued place.
    for (const char* classe : {"TCad_CPS", "TFiltroMarcacaoCir"}) registro.add(QLatin1String(classe), [] { return new QPlainTextEdit; });
    QAction* atendimentos = principal->ItemMenu(QStringLiteral("Opcao137"));
    QAction* naPosicao = principal->ItemMenu(QStringLiteral("Opcao20"));
    ASSERT_TRUE(atendimentos && naPosicao);
    for (QAction* a : {atendimentos, naPosicao}) a->setEnabled(false);
    ScriptedMessages mensagens;
    mensagens.allowAny();
    loga(5);
    EXPECT_TRUE(atendimentos->isEnabled());
    EXPECT_FALSE(naPosicao->isEnabled());
    EXPECT_TRUE(pacientes->isEnabled());
}

TEST_F(MenuPorDireitos, SoQuemTemODireitoChegaAJanela)
{
    // The refused case comes first because the windows opened by the others stay as children of
    // the main window; after one of them the check that no such window exists could not pass.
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
        // The messages of the login were let through and are of no interest here. Clearing them
        // leaves the list with what AbrirPrograma says, so an opening that is allowed must be
        // silent.
        mensagens.clear();
        if (!c.abre) mensagens.expect(MsgKind::Warning, QStringLiteral("Você não tem permissão de acesso a: '") + c.programa);
        // The program is identified by its name and comes with its menu place and type, followed
        // by the class to look for and a function that makes the window. A refusal gives null and
        // makes no window at all, rather than one that is hidden.
        QWidget* janela = principal->AbrirPrograma(QString::fromUtf8(c.programa), 0, 1, -1, QStringLiteral("F"),
                                                   QPlainTextEdit::staticMetaObject, [] { return new QPlainTextEdit; });
        EXPECT_EQ(janela != nullptr, c.abre) << c.codigo << c.programa;
        if (!c.abre) {
            EXPECT_FALSE(principal->child(QStringLiteral("QPlainTextEdit"))) << c.codigo;
        }
        mensagens.verifyDone();
    }
}

// The clinical registries of "Utilitários" and the dental statistics open
// only for a user with the right.
TEST(MenuPrincipalItens, RegistrosClinicosPedemDireito)
{
    // Reads the static table of menu items, so no database or window is needed. An item fails if
    // it carries the flag that exempts it from the catalogue, or if its program name is an empty
    // string; a null pointer for the name is accepted.
    for (const char* nome : {"Opcao37", "Opcao260", "opcao317"}) {
        const menu::Item* item = menu::item(QString::fromLatin1(nome));
        ASSERT_TRUE(item) << nome;
        EXPECT_FALSE(item->estado & menu::SemCatalogo) << nome;
        EXPECT_TRUE(!item->programa || *item->programa) << nome;
    }
}

TEST_F(SessaoPrincipal, AbrirFormUmaJanelaPorClasseMaximizada)
{
    // The heading is kept from before any window opens, to compare with what the window shows once
    // the last child has been closed.
    const QString titulo = principal->LabelTopo->text();
    EXPECT_TRUE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    QWidget* primeira = principal->AbrirForm<QPlainTextEdit>();
    ASSERT_TRUE(primeira);
    EXPECT_FALSE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    QWidget* segunda = principal->AbrirForm<QPlainTextEdit>();
    EXPECT_EQ(primeira, segunda);
    EXPECT_TRUE(principal->subWindow(QStringLiteral("QPlainTextEdit"))->isMaximized());

    // A window of a derived class answers for its base class.
    QWidget* texto = principal->AbrirForm<QTextEdit>();
    ASSERT_TRUE(texto);
    EXPECT_NE(texto, primeira);
    // The function that would make the window returns null, so a result that is not null must be a
    // window already open. QTextEdit and QPlainTextEdit both derive from QAbstractScrollArea; the
    // one expected is the QTextEdit, which was opened last.
    EXPECT_EQ(principal->AbrirForm(QAbstractScrollArea::staticMetaObject, [] { return nullptr; }), texto);

    // Closing one of two leaves the start panel hidden; closing the last
    // shows it again under the program's own heading.
    principal->LabelTopo->setText(QStringLiteral("Pacientes"));
    principal->subWindow(QStringLiteral("QTextEdit"))->close();
    EXPECT_FALSE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    principal->subWindow(QStringLiteral("QPlainTextEdit"))->close();
    EXPECT_TRUE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    // The heading had been changed by hand to another text, so this equality shows that closing
    // the last window writes it back and does not merely leave it alone.
    EXPECT_EQ(s(principal->LabelTopo->text()), s(titulo));
}

TEST_F(SessaoPrincipal, PrimeiraExibicaoPedeOLoginNaJanelaDeLogin)
{
    usuario(5, "JOAO");
    // The real login window checks the password and the hours in which the user may work. From
    // 00:00 to 23:59:59 the case passes at whatever time it runs. The password is stored as a
    // hash, as the window compares it.
    executa("UPDATE USUARIOS SET SENHA = :P0, HORAINICIO = '00:00', HORAFIM = '23:59:59' WHERE CODIGO = 5",
            {geraHashSenha(QStringLiteral("Abc123"), 1000)});

    // Types into the login window once it is up; gives up if it cannot log in.
    int tentativas = 0;
    // The text is set by code, which does not move the focus, so CodigoExit is called by hand to
    // do what leaving the field does: find the user. It has to come before the password is
    // confirmed. If the login is refused the window is rejected, so that show() and the event loop
    // are not left blocked.
    std::function<void()> digita = [&] {
        auto* senha = qobject_cast<TSenha*>(QApplication::activeModalWidget());
        if (!senha) {
            if (++tentativas < 1000) QTimer::singleShot(0, digita);
            return;
        }
        ui::runGuarded([&] {
            senha->w_Codigo->setText(QStringLiteral("5"));
            senha->CodigoExit();
            senha->Password->setText(QStringLiteral("Abc123"));
            senha->Image4Click();
        });
        if (senha->isVisible()) senha->reject();
    };
    QTimer::singleShot(0, digita);

    ScriptedMessages mensagens;
    mensagens.allowAny();
    principal->show();
    // Showing the window activates and paints it, and these events run the login. The loop stops
    // as soon as a user is in use and gives up after 100 turns; the transcript in the next check
    // then tells what was said on the way.
    for (int i = 0; i < 100 && principal->UsuarioEmUso.isEmpty(); ++i) QCoreApplication::processEvents();
    EXPECT_EQ(s(principal->UsuarioEmUso), "5") << s(mensagens.transcript());
    EXPECT_NE(principal->xxLogUsuario, 0);
    EXPECT_EQ(encerramentos, 0);
    principal->hide();
}


TEST_F(SessaoPrincipal, BarraDeAtalhoMostraAsFigurasInstaladas)
{
    principal.reset();
    DefinePastaFiguras(QStringLiteral(TAV_SOURCE_DIR "/figuras"));
    principal = std::make_unique<TPrincipal>();
    setPrincipal(principal.get());
    // The folder of the pictures is set before the window is built, since the icons are taken
    // during construction, and is emptied again at once so that windows of later cases are built
    // without it.
    DefinePastaFiguras(QString());
    for (QToolButton* b : {principal->Casa, principal->Opcao00x, principal->OpcaoTabx, principal->Opcao05x}) {
        ASSERT_FALSE(b->icon().isNull()) << s(b->objectName());
        // The picture is converted to a format with an alpha channel so that each pixel can be
        // asked for its opacity. More than 60 fully opaque pixels show that something is drawn,
        // and a clear bottom left corner shows that the background was taken out; a plain filled
        // square would pass the first check and fail the second.
        const QImage img = b->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        int desenho = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) desenho += img.pixelColor(x, y).alpha() == 255;
        EXPECT_GT(desenho, 60) << s(b->objectName());
        EXPECT_EQ(img.pixelColor(0, img.height() - 1).alpha(), 0) << s(b->objectName());
    }
}

TEST_F(SessaoPrincipal, AvisoDeMensagensNaoLidasAcompanhaACaixaDoUsuario)
{
    usuario(5, "JOAO");
    usuario(6, "MARIA");
    // A null `lida` stores SQL NULL, which has to count as unread just as "N" does: the case uses
    // both. The first letters are each left out for a reason of their own, so after the login the
    // notice must be hidden.
    const auto carta = [this](int de, int para, const char* lida) {
        executa("INSERT INTO CARTA (ASSUNTO, DATA1, DE, PARA, LIDA) VALUES ('Plantão', CURRENT_TIMESTAMP, :P0, :P1, :P2)",
                {de, para, lida ? QVariant(QString::fromLatin1(lida)) : QVariant()});
    };
    carta(6, 5, "S");        // read
    carta(999, 5, nullptr);  // from no user: not counted
    carta(5, 6, "N");        // to someone else
    ScriptedMessages mensagens;
    loga(5);
    // The messages window is there to read them.
    principal->BotaoMensagens->show();
    EXPECT_FALSE(principal->Label3->isVisibleTo(principal.get()));

    carta(6, 5, nullptr);
    // The timer's own signal is fired, so the path checked is the one the program runs by itself
    // and not a direct call. Waiting for it would take the ten minutes that the interval of 600000
    // ms stands for.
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

    // Without the button that reads them (its window is not there, or the
    // user may not use it), "Novo" points at nothing.
    principal->EscondeItensSemJanela();
    // Hiding the items without a window hides this button, as its window is not registered here,
    // and the notice goes with it. A new search must not bring the notice back while the button is
    // hidden, even with an unread letter; once the button is shown, the next search does.
    EXPECT_FALSE(principal->BotaoMensagens->isVisibleTo(principal.get()));
    EXPECT_FALSE(principal->Label3->isVisibleTo(principal.get()));
    principal->BuscaMensagem();
    EXPECT_FALSE(principal->Label3->isVisibleTo(principal.get()));
    principal->BotaoMensagens->show();
    principal->BuscaMensagem();
    EXPECT_TRUE(principal->Label3->isVisibleTo(principal.get()));
    mensagens.verifyDone();
}

TEST_F(SessaoPrincipal, InatividadeContaOUltimoMinutoEEncerraGravandoASaida)
{
    usuario(5, "JOAO");
    ScriptedMessages mensagens;   // the end asks nothing
    loga(5);
    const qint64 chave = principal->xxLogUsuario;
    saidaAntiga(chave);
    const QDateTime agora = QDateTime::currentDateTime();
    QLabel* contagem = principal->lblStatusSaida;

    // No input yet: no countdown, however long.
    principal->FUltimaAtividade = QDateTime();
    // The moment is handed in as an argument, so the passing of time is played without waiting. A
    // null time of last activity means that nothing was typed yet, and even 5000 seconds later no
    // countdown starts.
    principal->TimerInatividadeTimer(agora.addSecs(5000));
    EXPECT_FALSE(contagem->isVisibleTo(principal.get()));

    // Any key counts as input.
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(principal.get(), &tecla);
    ASSERT_FALSE(principal->FUltimaAtividade.isNull());
    EXPECT_LE(principal->FUltimaAtividade.secsTo(QDateTime::currentDateTime()), 1);

    // The limit is 1800 seconds and the countdown covers the last 60. At 1740 idle seconds 1800 -
    // 1740 = 60 are left and the text appears; at 1739 it is hidden again, which is also what
    // happens when the user comes back during the countdown.
    principal->FUltimaAtividade = agora.addSecs(-1740);
    principal->TimerInatividadeTimer(agora);
    EXPECT_TRUE(contagem->isVisibleTo(principal.get()));
    EXPECT_EQ(s(contagem->text()), "Inatividade detectada. Fechando em 60 segundos...");
    principal->FUltimaAtividade = agora.addSecs(-1739);
    principal->TimerInatividadeTimer(agora);
    EXPECT_FALSE(contagem->isVisibleTo(principal.get()));
    EXPECT_EQ(encerramentos, 0);

    // At exactly 1800 seconds the program is asked to end. The timer is stopped so that the end is
    // not asked for again at its next tick, and the exit time is written at this point, before the
    // window is destroyed.
    principal->FUltimaAtividade = agora.addSecs(-1800);
    principal->TimerInatividadeTimer(agora);
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(principal->TimerInatividade->isActive());
    EXPECT_TRUE(saidaDeHoje(chave));
    // The program's end does not ask to leave.
    EXPECT_TRUE(principal->FormCloseQuery());
    mensagens.verifyDone();
}

// The main menu over a registry where a few windows exist.
class MenuJanelas : public SessaoPrincipal {
protected:
    // Just three classes have a window here, and that is the ground for the cases on hidden items.
    // The lambda makes the same plain widget for each, so a case tells the windows apart by the
    // name they were registered under, not by their type.
    void SetUp() override
    {
        SessaoPrincipal::SetUp();
        usuario(5, "JOAO");
        usuario(6, "MARIA");
        for (const char* classe : {"TCad_Pacientes", "TCad_CPSMed", "TCad_Convenios"})
            registro.add(QLatin1String(classe), [] { return new QPlainTextEdit; });
        principal->setWindowRegistry(&registro);
    }
    void TearDown() override
    {
        principal->setWindowRegistry(&ui::windowRegistry());
        // The user's settings are a global that one of the cases fills. Left in place, they would
        // make the logins of later cases open that user's favourite window.
        Arquivos::IniUsuario.reset();
        SessaoPrincipal::TearDown();
    }
    // Looks the action up by its object name in the current main window, so the result is no
    // longer valid once a case has replaced that window.
    QAction* item(const char* nome) { return principal->ItemMenu(QLatin1String(nome)); }
    // The item at a menu position, as the catalogue addresses it.
    QString naPosicao(int h, int v, int sub)
    {
        // Walks the menu by index, the same way the catalogue numbers it. A place past the end, or
        // a top entry without a menu, gives an empty text, which then fails the comparison with
        // the expected name instead of reading outside the list. Hidden actions keep their index,
        // so hiding an item does not move those after it.
        const QList<QAction*> topo = principal->MenuPrincipal->actions();
        if (h >= topo.size() || !topo[h]->menu()) return QString();
        const QList<QAction*> itens = topo[h]->menu()->actions();
        if (v >= itens.size()) return QString();
        if (sub < 0) return itens[v]->objectName();
        const QList<QAction*> subs = itens[v]->menu() ? itens[v]->menu()->actions() : QList<QAction*>();
        return sub < subs.size() ? subs[sub]->objectName() : QString();
    }
    ui::WindowRegistry registro;
};

TEST_F(MenuJanelas, ArvoreDoMenuComPosicoesLegendasEAtalhos)
{
    // Each row ties an object name to its place, caption and shortcut. The rights catalogue stores
    // these places, so an item inserted in the middle of a menu would shift those after it and tie
    // stored programs to other items. The rows reach far down each menu, so such a shift shows.
    // Shortcuts are compared in portable text, which does not depend on the language.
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
        {"Opcao0910", 0, 9, 10, "Tabela de Serviços", ""},
        {"Opcao10", 1, 0, -1, "&Prontuário Médico", "Ctrl+A"},
        {"Opcao18", 1, 8, -1, "Pedido da &Farmácia", ""},
        {"Opcao119", 1, 19, -1, "Admissão Médica", "Ctrl+M"},
        {"Opcao128", 1, 28, -1, "Sintese de Transferência ", ""},
        {"ResultadosdeExames1", 1, 36, -1, "Resultados de Exames", ""},
        {"Opcao138", 1, 38, -1, "Escalas de Enfermagem", ""},
        {"Opcao139", 1, 39, -1, "Balanço Hídrico", ""},
        {"Opcao253", 2, 5, 3, "&Relatorio Marcação por Procedimento", ""},
        {"Opcao272", 2, 7, 2, "Relatório de Rota sepse", ""},
        {"RelatriodeMarcao1", 2, 11, -1, "Relatório de Marcação", ""},
        {"MapadeNutricao1", 2, 12, -1, "Mapa de Nutrição", ""},
        {"PacientesDia1", 2, 14, -1, "Pacientes Dia", ""},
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
    // The full number of actions in each of the five menus; it catches an item added at the end,
    // which moves none of the places above.
    const int tamanhos[] = {10, 40, 15, 18, 3};
    for (int h = 0; h < 5; ++h)
        EXPECT_EQ(principal->MenuPrincipal->actions()[h]->menu()->actions().size(), tamanhos[h]) << h;
    // Disabled until the profile enables them, unless designed enabled.
    EXPECT_TRUE(item("Opcao314")->isVisible());
    EXPECT_FALSE(item("Opcao314")->isEnabled());
    EXPECT_TRUE(item("ExiberEsconderBarradeAtalho1")->isEnabled());
    EXPECT_EQ(item("Opcao32")->property("Tag").toInt(), -1);
}

// Declared here because the next case uses it before its definition, which stands further down in
// the same unnamed namespace.
void respondeModal(std::function<void(QWidget*)> olha);

TEST_F(MenuJanelas, OsModosDeUmaJanelaSaoEscolhidosPeloTituloQueOItemPoe)
{
    // One dialog per class serves several items: each item presets the
    // caption that chooses the mode, whatever the item opened before left.
    for (const char* classe : {"TFiltroInterDep", "TDataSimples"})
        registro.add(QLatin1String(classe), [] { return new QDialog; });
    {
        ScriptedMessages mensagens;
        // The login is done in a block of its own, so that its message script is gone before each
        // turn below creates another.
        mensagens.allowAny();
        loga(1);
    }
    // Items take turns in the order first, second, first again. The repeat matters: the caption
    // left by the item in between would still be there if the first item did not write its own at
    // each opening.
    const struct {
        const char* item;
        const char* titulo;
    } casos[] = {
        {"MapadeNutricao1", "Mapa de Nutrição"}, {"Opcao21", "Seleção de Internamentos"}, {"MapadeNutricao1", "Mapa de Nutrição"},
        {"PactuacaoSemanal1", "Pactuação"},      {"PacientesDia1", "Data"},                   {"PactuacaoSemanal1", "Pactuação"},
    };
    for (const auto& c : casos) {
        // This text stays if no modal window comes up, so the failed check says so instead of
        // showing an empty title. ExecutaItemMenu returns after the modal window has closed, hence
        // the value can be read right after it.
        QString visto = QStringLiteral("<nenhuma janela>");
        respondeModal([&](QWidget* w) { visto = w->windowTitle(); });
        ScriptedMessages mensagens;
        mensagens.allowAny();
        principal->ExecutaItemMenu(QLatin1String(c.item));
        EXPECT_EQ(s(visto), c.titulo) << c.item;
    }
}

TEST_F(MenuJanelas, ItensSemJanelaOuSemTrabalhoFicamEscondidos)
{
    // The login is the administrator's, for whom no right is missing, so what stays hidden here is
    // hidden for want of a window or of work to do. The items that remain visible are those of the
    // three registered classes and two that are visible without any of them.
    ScriptedMessages mensagens;
    loga(1);
    mensagens.verifyDone();
    const struct {
        const char* nome;
        bool visivel;
    } casos[] = {
        {"Opcao00", true},  {"Opcao03", true},   {"Opcao10", true},  {"Opcao01", false},
        {"Opcao18", false}, {"Opcao312", false}, {"MonitoramentodePacientes1", false},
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
    // The right opens the item at login. The shortcut bar's button for the same window is another
    // matter: further down it is still disabled for this user.
    ASSERT_TRUE(item("Opcao00")->isEnabled());
    EXPECT_FALSE(item("Opcao03")->isEnabled());

    item("Opcao00")->trigger();
    QWidget* janela = principal->child(QStringLiteral("TCad_Pacientes"));
    ASSERT_TRUE(janela);
    EXPECT_EQ(s(principal->LabelTopo->text()), "Pacientes");
    EXPECT_FALSE(principal->PanelPrincipal->isVisibleTo(principal.get()));

    // Again: the same window, maximised. The shortcut bar's button is the
    // administrator's.
    EXPECT_FALSE(principal->Opcao00x->isEnabled());
    // The window is made smaller first, so that finding it maximised after the second trigger is
    // the work of that trigger and not the state it was opened in.
    principal->subWindow(QStringLiteral("TCad_Pacientes"))->showNormal();
    item("Opcao00")->trigger();
    EXPECT_EQ(principal->child(QStringLiteral("TCad_Pacientes")), janela);
    EXPECT_TRUE(principal->subWindow(QStringLiteral("TCad_Pacientes"))->isMaximized());

    // A right taken away during the session counts at the next opening,
    // though the item is still enabled.
    executa("DELETE FROM ACESSOSM WHERE OPERADOR = 5");
    mensagens.expect(MsgKind::Warning, "Você não tem permissão de acesso a: 'Pacientes'");
    // The right is read from the table at each opening, not from the state of the menu. The window
    // opened earlier is still there, yet the request is refused and gives null.
    EXPECT_EQ(principal->ExecutaItemMenu(QStringLiteral("Opcao00")), nullptr);
    mensagens.verifyDone();

    // A user without the right reaches nothing through a button either;
    // one granted during the session gets in without a new login.
    mensagens.expect(MsgKind::Warning, "Você não tem permissão de acesso a: 'Convênios'");
    EXPECT_EQ(principal->ExecutaItemMenu(QStringLiteral("Opcao03")), nullptr);
    mensagens.verifyDone();
    EXPECT_FALSE(principal->child(QStringLiteral("TCad_Convenios")));
    // Rights alone were stored, with no catalogue row for this program. Opening it writes one from
    // the item's own place: Opcao03 is (0, 3, -1) and its type is F, which the query joins into
    // "0,3,-1F".
    direito(5, "Convênios");
    EXPECT_TRUE(principal->ExecutaItemMenu(QStringLiteral("Opcao03")));
    // Registered with its menu position the first time it was reached.
    EXPECT_EQ(valor("SELECT MENUHORIZONTAL || ',' || MENUVERTICAL || ',' || SUBMENU || RELATORIO FROM PROGRAMASX "
                    "WHERE PROGRAMA = 'Convênios'").toString().toStdString(), "0,3,-1F");
}

TEST_F(MenuJanelas, UmPerfilCopiadoAbreAJanelaESuaRetiradaAFecha)
{
    ScriptedMessages mensagens;
    // The administrator keeps a profile and copies it to João, who has no
    // right of his own.
    executa("INSERT INTO FUNCAO (FUNCAO, NOME) VALUES (4, 'RECEPCAO')");
    executa("INSERT INTO PERFILAM (FUNCAO, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (4, 'Pacientes', 'S', 'N', 'N')");
    // The copy is made in the name of the administrator, before user 5 logs in. CopiaPerfil gives
    // the number of rights copied: the profile has one program, so 1.
    loga(1);
    TControleAcesso controle;
    controle.MontaArvore(principal->MenuPrincipal);
    controle.SelecionaUsuario(5);
    // The profile is chosen by its number, FUNCAO 4, and copied to the user selected on the line
    // above. From here on the right is user 5's own row, read like any other when a window is
    // opened.
    EXPECT_EQ(controle.CopiaPerfil(4), 1);

    loga(5);
    mensagens.verifyDone();
    EXPECT_TRUE(principal->ExecutaItemMenu(QStringLiteral("Opcao00")));
    EXPECT_TRUE(principal->child(QStringLiteral("TCad_Pacientes")));
    // Only what the profile held.
    mensagens.expect(MsgKind::Warning, "Você não tem permissão de acesso a: 'Convênios'");
    EXPECT_EQ(principal->ExecutaItemMenu(QStringLiteral("Opcao03")), nullptr);
    mensagens.verifyDone();

    // Taken away in the window: the next opening is refused.
    Sessao().UsuarioEmUso = QStringLiteral("1");
    // The session's user is changed to the administrator for these steps without a new login, so
    // the main window stays as user 5 left it, and is changed back before the window is asked for.
    // The dataset has to stand on the right to be taken away, which the ASSERT on locate makes
    // sure of.
    controle.SelecionaUsuario(5);
    ASSERT_TRUE(controle.Acesso_Operador->locate(QStringLiteral("PROGRAMA"), {QStringLiteral("Pacientes")}));
    controle.Retirar();
    Sessao().UsuarioEmUso = QStringLiteral("5");
    mensagens.expect(MsgKind::Warning, "Você não tem permissão de acesso a: 'Pacientes'");
    // The item was enabled at login and nobody has logged in since; the refusal comes from the
    // right being read again at this opening.
    EXPECT_EQ(principal->ExecutaItemMenu(QStringLiteral("Opcao00")), nullptr);
    mensagens.verifyDone();
}

TEST_F(MenuJanelas, ATreeLeafCarriesTheItemsCataloguePlace)
{
    ScriptedMessages mensagens;
    mensagens.allowAny();
    loga(1);
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'RUTE', 'RUTE', 'S')");
    TControleAcesso controle;
    controle.MontaArvore(principal->MenuPrincipal);
    controle.SelecionaUsuario(7);
    QTreeWidgetItem* tabelas = nullptr;
    // MatchExactly without the recursive flag looks at the top level of the tree, where the menus
    // are. If nothing matches, the pointer stays null and the ASSERT stops the case before it is
    // used.
    for (QTreeWidgetItem* i : controle.m_ui->Arvore->findItems(QStringLiteral("Tabelas"), Qt::MatchExactly)) tabelas = i;
    ASSERT_TRUE(tabelas);
    QTreeWidgetItem* pacientes = tabelas->child(0);
    ASSERT_EQ(s(pacientes->text(0)), "Pacientes");
    // Two things are taken from the leaf: the programs to grant and their place in the menu. The
    // granting gives 1 for the single program, and the place has to reach the catalogue although
    // the program was never opened.
    EXPECT_EQ(controle.ConcedeProgramas(TControleAcesso::ProgramasDoNo(pacientes), TControleAcesso::CatalogoDoNo(pacientes)), 1);
    EXPECT_EQ(valor("SELECT MENUHORIZONTAL || ',' || MENUVERTICAL || ',' || SUBMENU || RELATORIO FROM PROGRAMASX "
                    "WHERE PROGRAMA = 'Pacientes'").toString().toStdString(), "0,0,-1F");
}

TEST_F(MenuJanelas, ProntuarioGuardaONomeDoCatalogoComALegendaDoPerfil)
{
    ScriptedMessages mensagens;
    mensagens.allowAny();
    loga(1);
    // The profile gives the item another caption at login, but the program is catalogued and
    // checked under its old name. Had the caption been used as the key, rights already stored
    // under "Prontuário Médico" would no longer match; hence the counts of one row and of none at
    // the end.
    EXPECT_EQ(s(item("Opcao10")->text()), "Prontuário Eletivo/Emergência");
    item("Opcao10")->trigger();
    EXPECT_TRUE(principal->child(QStringLiteral("TCad_CPSMed")));
    // The shortcut bar's button runs the item's handler, registration included.
    principal->Opcao00x->click();
    EXPECT_TRUE(principal->child(QStringLiteral("TCad_Pacientes")));
    // The button and the menu item share a handler that registers the program. One row shows that
    // this path registers it too, without a duplicate.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROGRAMASX WHERE PROGRAMA = 'Pacientes'").toInt(), 1);
    EXPECT_TRUE(principal->entrouprontuario);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROGRAMASX WHERE PROGRAMA = 'Prontuário Médico'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PROGRAMASX WHERE PROGRAMA STARTING WITH 'Prontuário Eletivo'").toInt(), 0);
}

TEST_F(MenuJanelas, PerfilLidoForaDaLinhaDaJanelaEAplicadoNela)
{
    for (const char* classe : {"TCad_Admissao", "TCad_PrescricaoMed", "TCad_Alta"})
        registro.add(QLatin1String(classe), [] { return new QPlainTextEdit; });
    // The steps of loga are written out here without its last one, because the case looks at the
    // moment between the opening of the session and the arrival of the profile.
    aceitaLogin(1);
    principal->FormActivate();
    principal->FormPaint();
    // The session is open; the menu waits for the profile, and the window
    // keeps answering meanwhile.
    EXPECT_EQ(s(principal->UsuarioEmUso), "1");
    EXPECT_TRUE(principal->PerfilMenuPendente());
    EXPECT_FALSE(item("Opcao00")->isEnabled());
    bool respondeu = false;
    // A zero timer runs only when the event loop does. Its having fired before the profile arrived
    // shows that the window's thread was free while the profile was being read.
    QTimer::singleShot(0, principal.get(), [&] { respondeu = true; });
    QEventLoop espera;
    // The connection is made before the loop starts, so the signal cannot be missed: it is
    // delivered on this thread, which gets to it inside exec(). Leaving the loop therefore means
    // that the profile has been applied, and the items and buttons can be checked at once.
    QObject::connect(principal.get(), &TPrincipal::PerfilMenuAplicado, &espera, &QEventLoop::quit);
    espera.exec();
    EXPECT_TRUE(respondeu);
    EXPECT_FALSE(principal->PerfilMenuPendente());
    EXPECT_TRUE(item("Opcao00")->isEnabled());
    EXPECT_EQ(s(principal->w_Usuario->text()), "1");
    for (QPushButton* b : {principal->BotaoAdmissao, principal->BotaoPrescricao, principal->BotaoRelAlta})
        EXPECT_TRUE(b->isVisibleTo(principal.get()));
}

TEST_F(MenuJanelas, BotoesDaBarraSeguemOsDireitosDeNomeAcentuado)
{
    for (const char* classe : {"TCad_Admissao", "TCad_Alta", "TCad_Enfermagem"})
        registro.add(QLatin1String(classe), [] { return new QPlainTextEdit; });
    // The three programs are catalogued at the same menu place on purpose of the check: the place
    // cannot tell them apart, so each button has to find its right by the accented name. The
    // button left hidden at the end has no such right.
    for (const char* nome : {"Admissão Médica", "Relatório de Alta", "Evolução do Paciente"}) {
        programa(QString::fromUtf8(nome), 1, 19, -1, "F");
        direito(5, QString::fromUtf8(nome));
    }
    ScriptedMessages mensagens;
    loga(5);
    for (QPushButton* b : {principal->BotaoAdmissao, principal->BotaoRelAlta, principal->BotaoEvolucao})
        EXPECT_TRUE(b->isVisibleTo(principal.get())) << s(b->objectName());
    EXPECT_FALSE(principal->BotaoAprazamento->isVisibleTo(principal.get()));
}

// The bed map lists every inpatient: its buttons on the shortcut bar and the
// start panel show it only to a user who holds its right, enabled or not.
TEST_F(MenuJanelas, OMapaDeLeitosDosBotoesSoParaQuemTemSeuDireito)
{
    registro.add(QStringLiteral("TOcupLeito"), [] { return new QPlainTextEdit; });
    ScriptedMessages mensagens;
    loga(5);
    mensagens.verifyDone();
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{principal->Opcao05x, principal->SpeedButton7}) {
        SCOPED_TRACE(s(b->objectName()));
        mensagens.expect(MsgKind::Warning, QStringLiteral("Você não tem permissão de acesso a: 'Mapa de Ocupação'"));
        // click() does nothing on a disabled button, so the signal is emitted directly: the
        // handler itself has to refuse. After the refusal no dialog of the class exists, which
        // shows that the list was never loaded into a hidden window.
        Q_EMIT b->clicked(false);
        mensagens.verifyDone();
        EXPECT_EQ(principal->Dialogo(QStringLiteral("TOcupLeito")), nullptr);
    }
    // Granted during the session: the map opens without a new login.
    direito(5, QStringLiteral("Mapa de Ocupação"));
    Q_EMIT principal->SpeedButton7->clicked(false);
    mensagens.verifyDone();
    QWidget* mapa = principal->Dialogo(QStringLiteral("TOcupLeito"));
    ASSERT_NE(mapa, nullptr);
    EXPECT_TRUE(mapa->isVisible());
    mapa->close();
}

TEST_F(MenuJanelas, AtalhoPreferidoAbreAJanelaDoUsuario)
{
    QTemporaryDir pasta;
    const QString ini = pasta.filePath(QStringLiteral("user.ini"));
    {
        // The block closes the file, and so writes it out, before the settings object reads it.
        // The favourite window is a letter under the key "tela".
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
    // A new main window has no children, so the window opened by the first half cannot be mistaken
    // for one opened by the second. It needs the fixture's registry again, since a new window
    // starts without it.
    principal = std::make_unique<TPrincipal>();
    setPrincipal(principal.get());
    principal->setWindowRegistry(&registro);
    Arquivos::IniUsuario->writeString(QStringLiteral("main"), QStringLiteral("tela"), QStringLiteral("k"));
    loga(5);
    EXPECT_FALSE(principal->child(QStringLiteral("TCad_Convenios")));
    mensagens.verifyDone();
}

TEST_F(MenuJanelas, RelatoriosDoUsuarioSoParaQuemPodeRodarRelatorios)
{
    executa("DELETE FROM RELATORIOS");
    // Each row has its own point: the trailing blank of the first has to be trimmed, the null
    // ATIVO of the second counts as active, and the third is left out. The entries are sorted by
    // name, so 902 comes before 901.
    executa("INSERT INTO RELATORIOS (INDICE, RELATORIO, ATIVO) VALUES (901, 'Zeta ', 'S')");
    executa("INSERT INTO RELATORIOS (INDICE, RELATORIO, ATIVO) VALUES (902, 'Alfa', NULL)");
    executa("INSERT INTO RELATORIOS (INDICE, RELATORIO, ATIVO) VALUES (903, 'Inativo', 'N')");
    registro.add(QStringLiteral("TFormSQL"), [] { return new QPlainTextEdit; });
    direito(5, "Construtor de SQL / Relatórios");
    // User 6, who has no right, comes between the two who see the reports. The menu must be
    // emptied for him and filled again afterwards without doubling its entries. The object names
    // count from zero in the order shown: OpcaoD290, then OpcaoD291.
    const struct {
        int codigo;
        std::vector<std::string> itens;
    } casos[] = {{1, {"OpcaoD290=Alfa", "OpcaoD291=Zeta"}}, {6, {}}, {5, {"OpcaoD290=Alfa", "OpcaoD291=Zeta"}}};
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


// Runs `olha` on the next modal window that comes up, then closes it.
void respondeModal(std::function<void(QWidget*)> olha)
{
    // This function returns before the first timer fires, so the function object and the counter
    // live on the heap. The lambda holds `tenta` too, which lets it post itself again while no
    // modal window is up. It gives up without a word after 2000 tries, so a caller that must know
    // whether `olha` ran has to record that itself.
    auto tenta = std::make_shared<std::function<void()>>();
    auto vezes = std::make_shared<int>(0);
    *tenta = [olha = std::move(olha), tenta, vezes] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++*vezes < 2000) QTimer::singleShot(0, *tenta);
            return;
        }
        // The window is looked at while it is still open, and closed afterwards in each case,
        // because the code that opened it is blocked until then. reject() ends a dialog with the
        // answer of a cancelled one; a modal window that is not a dialog can just be closed.
        olha(modal);
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    };
    QTimer::singleShot(0, *tenta);
}

TEST_F(MenuJanelas, SobreAbreQuandoRegistradoComBancosETabelas)
{
    {
        ScriptedMessages mensagens;
        mensagens.allowAny();
        loga(1);
    }
    // Registering the class afterwards is not enough to show the item: visibility is worked out at
    // login, so a second login follows the registration.
    EXPECT_FALSE(item("Sobre2")->isVisible());
    registro.add<TAboutBox>();
    {
        ScriptedMessages mensagens;
        mensagens.allowAny();
        loga(1);
    }
    ASSERT_TRUE(item("Sobre2")->isVisible());
    // The table names and their states are parallel lists, and the count says how many of their
    // entries are used. They are filled by hand so that the second grid does not depend on which
    // tables happen to be open.
    sgbd->vContTabelaAtiva = 2;
    sgbd->vNomeTabelaAtiva = QStringList{"PACIENTE", "CPS1"};
    sgbd->vStatTabelaAtiva = QList<bool>{true, false};
    // With the assets database not configured, its row stays empty.
    if (sgbd->Patrim) sgbd->Patrim->setDatabaseName(QString());
    std::vector<std::string> bancos, tabelas;
    // The grids are copied to text inside the callback because the dialog is closed as soon as it
    // returns. An ASSERT in a lambda leaves the lambda alone and not the case; the lists would
    // then be empty and the check for seven rows below would stop it.
    respondeModal([&](QWidget* w) {
        auto* sobre = qobject_cast<TAboutBox*>(w);
        ASSERT_TRUE(sobre);
        EXPECT_EQ(sobre->size(), QSize(548, 491));
        for (int i = 0; i < sobre->StringGrid1->rowCount(); ++i)
            bancos.push_back(s(sobre->StringGrid1->item(i, 0)->text() + '|' + sobre->StringGrid1->item(i, 1)->text() + '|'
                               + sobre->StringGrid1->item(i, 2)->text()));
        for (int i = 0; i < sobre->StringGrid2->rowCount(); ++i)
            tabelas.push_back(s(sobre->StringGrid2->item(i, 0)->text() + '|' + sobre->StringGrid2->item(i, 1)->text()));
    });
    item("Sobre2")->trigger();
    ASSERT_EQ(bancos.size(), 7u);
    EXPECT_EQ(bancos[0], "Faturamento|" + s(sgbd->Fatura->databaseName()) + "|Ativo");
    EXPECT_EQ(bancos[2], "Patrimônio||");
    // The length is in bytes of UTF-8: "Contábil|" has nine characters, but the accented one takes
    // two bytes, hence 10. The rest of the row depends on the installation and is not compared.
    EXPECT_EQ(bancos[6].substr(0, 10), "Contábil|");
    EXPECT_EQ(tabelas, (std::vector<std::string>{"PACIENTE|Ativa", "CPS1|Fechada"}));
}

TEST(SobreConversor, CoresEFechamento)
{
    TAboutBox sobre;
    // The input is written red, green, blue and the result has the bytes the other way round
    // behind a zero byte, so pure red, FF0000, becomes $000000FF. From eight digits the first six
    // are used: 1E90FF gives FF901E, and the last two are dropped.
    sobre.Edit1->setText(QStringLiteral("FF0000"));
    sobre.Edit1Exit();
    EXPECT_EQ(s(sobre.Edit3->text()), "$000000FF");
    EXPECT_EQ(sobre.Edit2->palette().color(QPalette::Base), QColor(Qt::red));
    sobre.Edit1->setText(QStringLiteral("1E90FFAA"));
    sobre.Edit1Exit();
    EXPECT_EQ(s(sobre.Edit3->text()), "$00FF901E");
    sobre.Edit1->setText(QStringLiteral("GG0000"));
    // Digits that are not hexadecimal raise an error, and the result of the conversion before it
    // stays in the field.
    EXPECT_THROW(sobre.Edit1Exit(), std::runtime_error);
    EXPECT_EQ(s(sobre.Edit3->text()), "$00FF901E");

    sobre.show();
    sobre.PanelFechar->click();
    // The window closes over some time and not within the click, so the events are processed with
    // a pause of 1 ms, for at most 2000 turns. When it is shown again it must have its full size,
    // whatever the closing did to it.
    for (int i = 0; i < 2000 && sobre.isVisible(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_FALSE(sobre.isVisible());
    // Shown again, it has its size back.
    sobre.show();
    EXPECT_EQ(sobre.size(), QSize(548, 491));
}

TEST_F(SessaoPrincipal, AvisoDoPacienteUmaVezPorPaciente)
{
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, OBSERVACAOMED) VALUES (901, 'ANA', 'Alérgica a dipirona')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, OBSERVACAOMED) VALUES (902, 'BIA', 'Marcapasso')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (903, 'CEL')");
    std::vector<std::string> mostrados;
    // exibe() returns a reference to the function that shows the notice, so it can be replaced and
    // must be put back: the replacement captures a list that is local to this case.
    auto anterior = TAviso::exibe();
    TAviso::exibe() = [&](TAviso& aviso) { mostrados.push_back(s(aviso.w_Nome->text() + ':' + aviso.DBRichEdit1->toPlainText())); };
    QWidget chamador;
    // Traced: 901 is shown, and not again when repeated; 902 is shown; 901 is shown once more
    // because another notice came between. 903 has no note, so nothing is shown and the last
    // notice stays that of 901, and the final 901 is therefore silent. Three notices in all for
    // six calls.
    for (const char* codigo : {"901", "901", "902", "901", "903", "901"}) {
        dados->FixaPaciente(QLatin1String(codigo));
        MostraAvisoPaciente(&chamador);
    }
    TAviso::exibe() = anterior;
    EXPECT_EQ(mostrados, (std::vector<std::string>{"ANA:Alérgica a dipirona", "BIA:Marcapasso", "ANA:Alérgica a dipirona"}));
    // One notice per calling window, kept.
    EXPECT_EQ(chamador.findChildren<TAviso*>().size(), 1);
    EXPECT_EQ(s(chamador.findChild<TAviso*>()->Hint), "901");
}

// The signature window over users 5 (logged in), 6, 7 (blocked) and 8 (no password, refused).
class Assinatura : public SessaoPrincipal {
protected:
    // An empty password is stored as an empty value and not as the hash of an empty text, which is
    // what makes user 8 one without a password. The window is made after the rows exist, and the
    // logged-in user is given through the main window's label, without a login.
    void SetUp() override
    {
        SessaoPrincipal::SetUp();
        for (const auto& [codigo, nome, senha, ativo] :
             {std::tuple{5, "ANA", "Abc5", "S"}, {6, "BRUNO", "Def6", "S"}, {7, "CAIO", "Ghi7", "B"}, {8, "DORA", "", "S"}}) {
            usuario(codigo, QLatin1String(nome));
            executa("UPDATE USUARIOS SET SENHA = :P0, ATIVO = :P1 WHERE CODIGO = :P2",
                    {*senha ? geraHashSenha(QLatin1String(senha), 1000) : QString(), QLatin1String(ativo), codigo});
        }
        principal->w_Usuario->setText(QStringLiteral("5"));
        janela = std::make_unique<TSenhaPapel>();
    }
    void TearDown() override
    {
        // The signature window goes before the data modules that the base destroys. The reader
        // factory is a global, so it is emptied here even for the cases that never set it.
        janela.reset();
        os::setFingerprintReaderFactory({});
        SessaoPrincipal::TearDown();
    }
    void mostra()
    {
        // show() does nothing on a window that is already visible. Hiding it first makes each call
        // a new opening, which is when the proposed user and the fields are prepared.
        janela->hide();
        janela->show();
    }
    // Types a code and a password and presses OK; true when the window accepted.
    bool confirma(const char* codigo, const char* senha)
    {
        // A null code leaves the user the window proposes; otherwise CodigoExit does what leaving
        // the field would. The window must be both accepted and closed to count, as the result
        // alone could be that of an earlier opening.
        mostra();
        if (codigo) {
            janela->w_Codigo->setText(QLatin1String(codigo));
            janela->CodigoExit();
        }
        janela->Password->setText(QString::fromUtf8(senha));
        janela->BitBtn1->click();
        return janela->result() == QDialog::Accepted && !janela->isVisible();
    }
    std::unique_ptr<TSenhaPapel> janela;
};

TEST_F(Assinatura, SoASenhaDeQuemAssinaConfirma)
{
    // The logged-in user is proposed, whatever the caller put there.
    janela->w_Codigo->setText(QStringLiteral("6"));
    janela->x_Usuario = QStringLiteral("6");
    mostra();
    // The code the caller had set is replaced when the window is shown, and the list of names
    // follows it. Were it kept, a caller could propose somebody other than the person logged in.
    EXPECT_EQ(s(janela->w_Codigo->text()), "5");
    EXPECT_EQ(s(janela->DBLookupComboBox1->currentText()), "ANA");
    // The blocked user is not in the list.
    EXPECT_EQ(janela->DBLookupComboBox1->findText(QStringLiteral("CAIO")), -1);

    const struct {
        const char* codigo;
        const char* senha;
        const char* mensagem;   // null: none
        int assinou;            // 0: the window stays open
    } casos[] = {
        {nullptr, "", nullptr, 0},
        {nullptr, "abc5", "Senha Inválida", 0},
        {nullptr, "Def6", "Senha Inválida", 0},   // another user's password
        {"7", "Ghi7", "Senha Inválida", 0},       // blocked
        {"7", "Abc5", "Senha Inválida", 0},       // the list stayed on the last user shown
        {"99", "Abc5", "Senha Inválida", 0},
        {"6", "Def6", nullptr, 6},
        {nullptr, "Abc5", nullptr, 5},
        // No stored password: neither the empty box nor anything typed signs.
        {"8", "", "Usuário sem senha cadastrada. Solicite ao Administrador do Sistema o cadastro de uma senha.", 0},
        {"8", "qualquer1", "Usuário sem senha cadastrada. Solicite ao Administrador do Sistema o cadastro de uma senha.", 0},
        {"6", "Def6", nullptr, 6},
    };
    // One window goes through all the rows in order, so each starts from what the one before left.
    // After user 6 has signed, the row without a code signs as 5: the proposal goes back to the
    // logged-in user and not to the last signer. A refusal leaves the code 0 and empties the
    // password, and an empty password for a user who has one is refused without a message.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.codigo ? c.codigo : "-") + "/" + c.senha);
        ScriptedMessages mensagens;
        if (c.mensagem) mensagens.expect(MsgKind::Error, QString::fromUtf8(c.mensagem));
        const bool aceitou = confirma(c.codigo, c.senha);
        mensagens.verifyDone();
        EXPECT_EQ(aceitou, c.assinou != 0);
        EXPECT_EQ(janela->UsuarioCODIGO(), c.assinou);
        if (!aceitou) {
            EXPECT_TRUE(janela->Password->text().isEmpty());
        } else {
            EXPECT_EQ(s(janela->w_Codigo->text()), std::to_string(c.assinou));
        }
    }

    // Choosing a name puts its code in the field.
    mostra();
    const int indice = janela->DBLookupComboBox1->findText(QStringLiteral("BRUNO"));
    // Called as the list does when a name is picked; changing the index by code could fire other
    // signals. The code field is filled from the name, and the signature then follows the same
    // path as with a typed code.
    janela->NomeEscolhido(indice);
    EXPECT_EQ(s(janela->w_Codigo->text()), "6");
    janela->Password->setText(QStringLiteral("Def6"));
    janela->BitBtn1->click();
    EXPECT_EQ(janela->UsuarioCODIGO(), 6);
    // "&Limpar" and "&Cancelar".
    mostra();
    janela->Password->setText(QStringLiteral("x"));
    janela->BitBtn3->click();
    EXPECT_TRUE(janela->Password->text().isEmpty());
    janela->BitBtn2->click();
    EXPECT_EQ(janela->result(), QDialog::Rejected);
    // The code of the signer goes back to 0 on cancelling, although user 6 had signed just before.
    // A caller may therefore test the code without asking for the dialog's result as well.
    EXPECT_EQ(janela->UsuarioCODIGO(), 0);
}

TEST_F(Assinatura, DigitalSoDeUsuarioAtivo)
{
    // The factory hands out this one reader, so the finger put on it here is the one the window
    // reads. It is opened for the two enrolments and closed again, leaving the window to open it
    // by itself.
    auto leitor = std::make_shared<os::FingerprintFake>();
    os::setFingerprintReaderFactory([leitor] { return leitor; });
    leitor->open();
    for (const auto& [codigo, dedo] : {std::pair{6, "bruno"}, {7, "caio"}}) {
        leitor->placeFinger(dedo);
        GravaDigital(codigo, TNBioBSP::codifica(leitor->enrol()));
    }
    leitor->close();
    // The blocked user's finger is stored like the other one, so his refusal comes from his state
    // and not from a missing print. An unknown finger gets the same message. The accepted one
    // comes last, because the code field is checked after the loop.
    const struct {
        const char* dedo;
        const char* mensagem;
        int assinou;
    } casos[] = {
        {"caio", "Erro ao identificar usuário", 0},
        {"ninguem", "Erro ao identificar usuário", 0},
        {"bruno", nullptr, 6},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dedo);
        ScriptedMessages mensagens;
        if (c.mensagem) mensagens.expect(MsgKind::Information, QString::fromUtf8(c.mensagem));
        mostra();
        leitor->placeFinger(QLatin1String(c.dedo));
        janela->sbDigital->click();
        mensagens.verifyDone();
        EXPECT_EQ(janela->UsuarioCODIGO(), c.assinou);
    }
    // The finger signed for the user it identified.
    EXPECT_EQ(s(janela->w_Codigo->text()), "6");
}

// Reminders of the login, each switched on for user 5.
class Lembretes : public MenuJanelas {
protected:
    // The parameter is stored for user 5 alone, so it changes nothing for the other users of these
    // cases. It is read at login, and has to be written before loga is called.
    void parametroUsuario(const char* nome, const char* valor)
    {
        executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (5, 'VANTELO', :P0, :P1)",
                {QLatin1String(nome), QLatin1String(valor)});
    }
    // Turns the messages seen into "Kind: text" lines, so that a case can compare the whole list
    // at once: a message too many fails as surely as one that is missing.
    std::vector<std::string> textos(const ScriptedMessages& m)
    {
        std::vector<std::string> r;
        for (const auto& v : m.seen()) r.push_back(std::string(tav::test::kindName(v.kind)) + ": " + s(v.text));
        return r;
    }
};

TEST_F(Lembretes, FisioterapiaDoDepartamentoDoUsuario)
{
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (901, 'ANA')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC) VALUES (901, 901)");
    const QDateTime agora = QDateTime::currentDateTime();
    const struct {
        int cps, prescricao;
        QDateTime quando;
        const char* fisio;
    } prescricoes[] = {
        {901, 901, agora, "Motora"},
        {902, 902, agora, "Respiratória"},              // its attendance is gone
        {901, 903, agora.addDays(-3), "Antiga"},       // before yesterday
    };
    for (const auto& p : prescricoes) {
        executa("INSERT INTO NOTAMED (CODIGOCPS, A_NOTAMED, DATAHORA) VALUES (:P0, :P1, :P2)", {p.cps, p.prescricao, p.quando});
        executa("INSERT INTO NOTAMED6 (PRESCRICAO, FISIOTERAPIA, INTERVALO) VALUES (:P0, :P1, '8/8h')",
                {p.prescricao, QString::fromUtf8(p.fisio)});
    }
    const struct {
        const char* deptofisio;
        int depto;
        // The reminder needs the department in the company's parameter to be the user's own: 7
        // with 7 gives it, 7 with 8 does not. "0" with department 0 are equal and still give
        // nothing, so zero stands for no department, as does the empty text.
        bool aviso;
    } casos[] = {{"7", 7, true}, {"7", 8, false}, {"0", 0, false}, {"", 7, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.deptofisio);
        principal->Parametros.VetorConfig = QStringList{"NUMEROTOTALVETOR", "deptofisio"};
        principal->Parametros.VetorConfigVal = QStringList{"1", c.deptofisio};
        executa("UPDATE USUARIOS SET DEPTO = :P0 WHERE CODIGO = 5", {c.depto});
        ScriptedMessages mensagens;
        mensagens.allowAny();
        loga(5);
        // The message names the attendance, the patient, the therapy and its interval, and no line
        // for the two prescriptions that do not qualify. In the other cases the whole list must be
        // empty.
        const std::vector<std::string> esperado =
            c.aviso ? std::vector<std::string>{"Warning: Lembrete! Pacientes com Fisioterapia para Hoje!\rCPS:901-ANA, Motora,8/8h\r"}
                    : std::vector<std::string>{};
        EXPECT_EQ(textos(mensagens), esperado);
    }
}

TEST_F(Lembretes, ProrrogacoesMedicosDoDiaEAvisoDaCCIH)
{
    // The reminder reads the stay extensions that fall due: an open
    // admission's newest request runs out DIARIAS days after its date.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (903, 'DR SOLICITANTE')");
    for (const auto& [codigo, nome] : {std::pair{901, "ANA"}, {902, "BIA"}}) {
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (:P0, :P1)", {codigo, QLatin1String(nome)});
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA) VALUES (:P0, :P0, 3, 3)", {codigo});
    }
    // The date is given in days from today, so the case does not age. The end of the stay is that
    // day plus the days asked for: (0, 2) runs out in two days and (-3, 2) ran out yesterday.
    const auto pedido = [this](int cps, int dias, int diarias) {
        executa("INSERT INTO PRORROGACAO (CODIGOCPS, A_MEDICOS, DATA, DIARIAS) VALUES (:P0, 903, :P1, :P2)",
                {cps, QDateTime(QDate::currentDate().addDays(dias), QTime(10, 0)), diarias});
    };
    executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('Cardiologia Teste', '901')");
    for (const auto& [codigo, nome] : {std::pair{901, "DR CARLOS"}, {902, "DRA LIA"}})
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ESPECIAL) VALUES (:P0, :P1, '901')", {codigo, QLatin1String(nome)});
    const auto marca = [this](int numero, int medico, const char* hora, const QVariant& estado) {
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, ESTADO) VALUES (:P0, :P1, CURRENT_DATE, :P2, :P3)",
                {numero, medico, QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm")), estado});
    };
    // An appointment with this state does not count as attending: the second login lists its
    // doctor among those who will not attend. Those with a null or an empty state do count.
    marca(9901, 902, "07:00", QStringLiteral("Ï"));
    registro.add(QStringLiteral("TAvisoCCIH"), [] { return new QDialog; });
    for (const char* p : {"LembreteProrrogacao", "ExibirProfAgendaAbreSistema", "AvisoCCIH"}) parametroUsuario(p, "S");

    // Nothing due and nobody attending today: no message; the notice stays up.
    {
        pedido(901, 0, 2);   // runs out in two days
        ScriptedMessages mensagens;
        loga(5);
        mensagens.verifyDone();
        QWidget* aviso = principal->Dialogo(QStringLiteral("TAvisoCCIH"));
        ASSERT_TRUE(aviso);
        EXPECT_TRUE(aviso->isVisible());
        // The events are processed and the dialog asked for again, to show that the notice is left
        // open for the user and not closed by the end of the login.
        QCoreApplication::processEvents();
        EXPECT_TRUE(principal->Dialogo(QStringLiteral("TAvisoCCIH")));
        aviso->close();
    }
    pedido(902, -3, 2);   // ran out yesterday
    marca(9902, 901, "10:15", QVariant());
    // The two appointments of doctor 901 were stored with the later hour first. The message gives
    // one line for the doctor, with 08:30, the earlier of the two.
    marca(9903, 901, "08:30", QStringLiteral(""));
    ScriptedMessages mensagens;
    mensagens.allowAny();
    loga(5);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const std::vector<std::string> vistos = textos(mensagens);
    ASSERT_EQ(vistos.size(), 2u) << s(mensagens.transcript());
    // rfind with position 0 finds a match only at the very start, so it compares the beginning of
    // the text. The due date that follows is left out of the comparison.
    EXPECT_EQ(vistos[0].rfind("Warning: Pacientes Para verificar Prorrogação!\r Cps: 902 Paciente: BIA Convênio:3 Vencimento:", 0), 0u)
        << vistos[0];
    EXPECT_EQ(vistos[1], "Information: " + s("MÉDICOS QUE ATENDERÃO HOJE " + hoje + "\r\r901 - DR CARLOS (Cardiologia Teste) 08:30 hrs\r\r\r"
                                         "MÉDICOS QUE NÃO ATENDERÃO HOJE " + hoje + "\r\r902 - DRA LIA (Cardiologia Teste) \r\r"
                                         "Exibição da mensagem conf. parametro do usuário:ExibirProfAgendaAbreSistema"));
    EXPECT_TRUE(principal->Dialogo(QStringLiteral("TAvisoCCIH"))->isVisible());
}

TEST_F(Lembretes, AvisoDaCCIHSoParaQuemTemOParametroLigado)
{
    // The notice follows the user's parameter alone: empty and "N" show
    // nothing at login, "S" shows it and leaves it up.
    registro.add(QStringLiteral("TAvisoCCIH"), [] { return new QDialog; });
    // The dialog may not exist at all or may exist hidden; both count as not shown. It is looked
    // up at each call, because a login can create it after the lambda was made.
    const auto avisoVisivel = [this] {
        QWidget* aviso = principal->Dialogo(QStringLiteral("TAvisoCCIH"));
        return aviso && aviso->isVisible();
    };
    {
        ScriptedMessages mensagens;
        mensagens.allowAny();
        loga(5);
        EXPECT_FALSE(avisoVisivel());
    }
    parametroUsuario("AvisoCCIH", "N");
    {
        ScriptedMessages mensagens;
        mensagens.allowAny();
        loga(5);
        EXPECT_FALSE(avisoVisivel());
    }
    // The row is there already from the step before, so it is changed and not inserted again. With
    // "S" the same user gets the notice at his next login, with no other setting touched.
    executa("UPDATE USUARIOCONFIG SET VALOR = 'S' WHERE USUARIO = 5 AND PARAMETRO = 'AvisoCCIH'");
    ScriptedMessages mensagens;
    mensagens.allowAny();
    loga(5);
    EXPECT_TRUE(avisoVisivel());
}

TEST_F(MenuJanelas, PainelInicialVoltarEBarraDeAtalho)
{
    ScriptedMessages mensagens;
    loga(5);
    // Nothing open: the start panel stays and there is no window to go back to.
    principal->Casa->click();
    EXPECT_TRUE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    mensagens.expect(MsgKind::Warning, "Não existe tela anterior a essa");
    principal->SpeedButton6->click();
    mensagens.verifyDone();

    QWidget* pacientes = principal->AbrirForm(QStringLiteral("TCad_Pacientes"));
    QWidget* convenios = principal->AbrirForm(QStringLiteral("TCad_Convenios"));
    pacientes->setWindowTitle(QStringLiteral("Cadastro de Pacientes"));
    EXPECT_FALSE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    // The button works both ways: with windows open the first press brings the start panel up with
    // its own heading, and the second hides it again. With no window open it leaves the panel as
    // it is.
    principal->Casa->click();
    EXPECT_TRUE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    EXPECT_EQ(s(principal->LabelTopo->text()), "Assistência Profissional");
    principal->Casa->click();
    EXPECT_FALSE(principal->PanelPrincipal->isVisibleTo(principal.get()));

    // Back: the back-most window comes forward, maximised.
    principal->SpeedButton6->click();
    // The patients' window was opened first and so lies at the back. The first press brings it to
    // the front and leaves the other at the back, so the second press brings that one: with two
    // windows the button swaps between them.
    EXPECT_EQ(principal->mdiArea()->activeSubWindow()->widget(), pacientes);
    EXPECT_TRUE(principal->subWindow(QStringLiteral("TCad_Pacientes"))->isMaximized());
    EXPECT_EQ(s(principal->LabelTopo->text()), "Cadastro de Pacientes");
    principal->SpeedButton6->click();
    EXPECT_EQ(principal->mdiArea()->activeSubWindow()->widget(), convenios);

    // The shortcut bar's choice is kept on the user's row for the next login.
    QAction* barra = item("ExiberEsconderBarradeAtalho1");
    barra->trigger();
    EXPECT_TRUE(principal->PanelAtalho->isHidden());
    EXPECT_FALSE(barra->isChecked());
    // The choice is written to the user's row at the moment it is made, not at the exit. The login
    // that follows reads it back and keeps the bar hidden, and the next trigger stores "S" again.
    EXPECT_EQ(s(valorGravado("SELECT BARRAPROG FROM USUARIOS WHERE CODIGO = 5").toString()), "N");
    loga(5);
    EXPECT_TRUE(principal->PanelAtalho->isHidden());
    barra->trigger();
    EXPECT_FALSE(principal->PanelAtalho->isHidden());
    EXPECT_TRUE(barra->isChecked());
    EXPECT_EQ(s(valorGravado("SELECT BARRAPROG FROM USUARIOS WHERE CODIGO = 5").toString()), "S");
    mensagens.verifyDone();
}

TEST_F(MenuJanelas, InformacaoDoCampoAjudaERastro)
{
    // The window is built with real data-aware controls on the same source, one field and one
    // grid, because the information comes from the control that has the focus. The field is named
    // in small letters here and must be reported in capitals, as the dataset knows it.
    registro.add(QStringLiteral("TCad_Medicos"), [] {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        auto* nome = new ui::DBEdit(DadosUsuarios()->xVendedor, QStringLiteral("a_nome"), w);
        nome->setObjectName(QStringLiteral("w_Nome"));
        l->addWidget(nome);
        auto* grade = new ui::DBGrid(w);
        grade->setObjectName(QStringLiteral("DBGrid1"));
        grade->setDataSource(DadosUsuarios()->xVendedor);
        l->addWidget(grade);
        return w;
    });
    ScriptedMessages mensagens;
    loga(1);
    // No window open: nothing to tell.
    principal->Action1->trigger();
    QWidget* janela = principal->AbrirForm(QStringLiteral("TCad_Medicos"));
    // Shown for the focus; the showing asks for no new login.
    principal->ExecutaLogin = [](TPrincipal& p) {
        // Showing the main window activates and paints it, which would run the login again. This
        // hook takes the arming off and refuses, so the session of the administrator stays as it
        // is.
        p.Loginx = false;
        return false;
    };
    principal->show();
    principal->activateWindow();
    // A widget gets the focus only in an active window, so the activation has to be processed
    // before setFocus, and the focus change itself before the action is triggered.
    QCoreApplication::processEvents();
    janela->findChild<QWidget*>(QStringLiteral("w_Nome"))->setFocus();
    QCoreApplication::processEvents();
    mensagens.expect(MsgKind::Information, "INFORMAÇÕES SOBRE O CAMPO\r\rNome do Campo:A_NOME\rTabela:VENDEDOR\rCAMPO NãO OBRIGATóRIO");
    principal->Action1->trigger();
    mensagens.verifyDone();
    // Of a grid: the selected column.
    auto* grade = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGrid1"));
    grade->setFocus();
    // A grid has no single field: the one described is that of the current column, so the cell is
    // chosen by the place of EXPIRA in the grid's model.
    grade->setCurrentIndex(grade->model()->index(0, grade->dataModel()->columnOfField(QStringLiteral("EXPIRA"))));
    QCoreApplication::processEvents();
    mensagens.expect(MsgKind::Information, "Nome do Campo:EXPIRA\rTabela:VENDEDOR\r");
    principal->Action1->trigger();
    mensagens.verifyDone();
    principal->hide();

    // The help program gets the topic as one argument.
    QTemporaryDir pasta;
    const QString programa = pasta.filePath(QStringLiteral("ajuda.sh"));
    const QString saida = pasta.filePath(QStringLiteral("topico.txt"));
    // The setting names a file that does not exist yet, so the first request gives the warning.
    // The script is written afterwards at the same path, and the second request starts it.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("manual"), programa);
    mensagens.expect(MsgKind::Warning, "O aplicativo de Ajuda nao pode ser encontrado.\rProvavelmente ele não está instalado.\r");
    principal->MostraAjuda(QStringLiteral("Pacientes"));
    mensagens.verifyDone();
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its first argument to a file exactly as received, since printf '%s'
        // adds no line end. Had the topic gone through a command line, its quotes, blank and
        // semicolon would have split it and the file would hold just a part.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(saida).toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    principal->MostraAjuda(QStringLiteral("Agenda \"dia\"; rm -rf x"));
    // The program runs on its own, so its file is waited for, at most 3000 times 1 ms. The shell
    // creates the file before printf fills it, hence the short pause after it appears.
    for (int i = 0; i < 3000 && !QFile::exists(saida); ++i) QThread::msleep(1);
    QThread::msleep(20);
    QFile lido(saida);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll().toStdString(), "Agenda \"dia\"; rm -rf x");

    // The trace hook shows only while it is switched on.
    principal->MostraAuditoriaCodigo(QStringLiteral("passo 1"));
    // Switched off, the call must leave the label as it was; the same call with the flag on writes
    // its text there.
    EXPECT_NE(s(principal->w_Arquivos->text()), "passo 1");
    principal->AuditoriaCodigo = true;
    principal->MostraAuditoriaCodigo(QStringLiteral("passo 2"));
    EXPECT_EQ(s(principal->w_Arquivos->text()), "passo 2");
    mensagens.verifyDone();
}

TEST_F(MenuJanelas, BotoesDeSmsEMensagensAbremSuasJanelas)
{
    ScriptedMessages mensagens;
    loga(5);
    // Neither class is registered yet, so the login hides both buttons. Registering them changes
    // nothing by itself: the second login does.
    EXPECT_FALSE(principal->BotaoSMS->isVisibleTo(principal.get()));
    EXPECT_FALSE(principal->BotaoMensagens->isVisibleTo(principal.get()));
    int criadas = 0;
    registro.add(QStringLiteral("TSMS"), [] { return new QDialog; });
    registro.add(QStringLiteral("TMostraMensagemCarta"), [&criadas] {
        ++criadas;
        return new QDialog;
    });
    loga(5);
    EXPECT_TRUE(principal->BotaoSMS->isVisibleTo(principal.get()));
    EXPECT_TRUE(principal->BotaoMensagens->isVisibleTo(principal.get()));
    // A QPointer becomes null when its object is destroyed, so testing it after the click tells
    // whether the window was freed, which a plain pointer could not.
    QPointer<QWidget> lista;
    for (int vez = 0; vez < 2; ++vez) {
        respondeModal([&](QWidget* w) { lista = w; });
        principal->BotaoMensagens->click();
        EXPECT_FALSE(lista);   // freed after each use
    }
    // The messages window is made anew for each press, two presses giving two windows, while the
    // one for SMS is kept: the second press must show the same object, and Dialogo finds it
    // afterwards.
    EXPECT_EQ(criadas, 2);
    QWidget* sms = nullptr;
    for (int vez = 0; vez < 2; ++vez) {
        respondeModal([&](QWidget* w) {
            EXPECT_TRUE(!sms || sms == w);
            sms = w;
        });
        principal->BotaoSMS->click();
    }
    EXPECT_EQ(principal->Dialogo(QStringLiteral("TSMS")), sms);
    mensagens.verifyDone();
}

// Stand-ins of the scheduling window and of the production report filter,
// with the controls the main window presets.
class Predefinicoes : public MenuJanelas {
protected:
    // The windows made here start in the state opposite to the one the main window has to set: the
    // observation field hidden, the authorisation at 5, the box for all doctors checked, the lists
    // on another entry. A preset that is not applied therefore shows. The controls are found by
    // their object names, so those must match what the program looks for.
    void SetUp() override
    {
        MenuJanelas::SetUp();
        registro.add(QStringLiteral("TRegMarcacao"), [this] {
            auto* w = new QWidget;
            auto* l = new QVBoxLayout(w);
            auto* codigo = new QLineEdit(w);
            codigo->setObjectName(QStringLiteral("w_Codigo"));
            codigo->setText(QStringLiteral("900"));
            auto* grade = new QTableWidget(1, 17, w);
            grade->setObjectName(QStringLiteral("DBGrid1"));
            auto* solicitante = new QLineEdit(w);
            solicitante->setObjectName(QStringLiteral("DBMedicoSol"));
            auto* paciente = new QLineEdit(w);
            paciente->setObjectName(QStringLiteral("r_CodigoPac"));
            l->addWidget(paciente);
            auto* obs = new QLineEdit(w);
            obs->setObjectName(QStringLiteral("r_Obs"));
            obs->hide();
            auto* rotulo = new QLabel(QStringLiteral("Solicitante"), w);
            rotulo->setObjectName(QStringLiteral("LabelObs"));
            auto* estados = new QGroupBox(w);
            estados->setObjectName(QStringLiteral("dbrgEstado"));
            auto* le = new QVBoxLayout(estados);
            for (int i = 0; i < 7; ++i) le->addWidget(new QRadioButton(QString::number(i), estados));
            for (QWidget* c : std::initializer_list<QWidget*>{codigo, grade, solicitante, obs, rotulo, estados}) l->addWidget(c);
            w->setProperty("Autorizacao", 5);
            // Counts the windows made, so a case can tell one that was opened again from one that
            // was built again.
            ++marcacoes;
            return w;
        });
        registro.add(QStringLiteral("TFiltroProducao"), [] {
            auto* d = new QDialog;
            auto* l = new QVBoxLayout(d);
            for (const char* nome : {"w_Medicos", "w_TipoAtend", "w_Enviadas", "w_TipoFaturas", "gbGuia", "x_med1", "x_Med2"}) {
                auto* e = new QLineEdit(d);
                e->setObjectName(QLatin1String(nome));
                l->addWidget(e);
            }
            auto* todos = new QCheckBox(d);
            todos->setObjectName(QStringLiteral("w_TodosMedicos"));
            todos->setChecked(true);
            l->addWidget(todos);
            for (const char* nome : {"w_Medico1", "w_Medico2"}) {
                auto* c = new QComboBox(d);
                c->setObjectName(QLatin1String(nome));
                // The first entry is what a new combo box shows. Doctor 900 is the second and
                // carries his code as data, so he must be chosen by that code.
                c->addItem(QStringLiteral("Outro"), 1);
                c->addItem(QStringLiteral("Dr. 900"), 900);
                l->addWidget(c);
            }
            return d;
        });
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB) VALUES (900, 'DR CARLOS', 'S', 'S')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB) VALUES (901, 'DR INATIVO', 'N', 'S')");
        // The administrator is tied to doctor 900, from whom the report takes its professional.
        // Doctor 901 is inactive and must not appear in the list used for consultations.
        executa("UPDATE USUARIOS SET MEDICO = 900 WHERE CODIGO = 1");
    }
    int marcacoes = 0;
};

TEST_F(Predefinicoes, AgendaPreparadaParaConsultas)
{
    ScriptedMessages mensagens;
    mensagens.allowAny();
    loga(1);
    mensagens.clear();
    // The second turn finds the window already open. The authorisation is put to 7 at the end of
    // the first, so reading 0 again shows that the presets are applied at each opening and not
    // just when the window is made; the count of windows stays at 1.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        QWidget* agenda = principal->ExecutaItemMenu(QStringLiteral("Opcao110"));
        ASSERT_TRUE(agenda);
        EXPECT_EQ(marcacoes, 1);
        EXPECT_EQ(s(agenda->windowTitle()), "Marcacao de Consultas");
        EXPECT_EQ(agenda->property("Autorizacao").toInt(), 0);
        EXPECT_FALSE(principal->PanelPrincipal->isVisibleTo(principal.get()));
        auto* grade = agenda->findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
        std::vector<int> escondidas;
        for (int c = 0; c < grade->columnCount(); ++c)
            if (grade->isColumnHidden(c)) escondidas.push_back(c);
        // Columns are counted from zero. Column 15, the telephone, is among those hidden here
        // because the company's parameter is not set.
        EXPECT_EQ(escondidas, (std::vector<int>{3, 4, 5, 12, 13, 15, 16}));
        EXPECT_TRUE(agenda->findChild<QWidget*>(QStringLiteral("DBMedicoSol"))->isHidden());
        EXPECT_FALSE(agenda->findChild<QWidget*>(QStringLiteral("r_Obs"))->isHidden());
        EXPECT_EQ(s(agenda->findChild<QLabel*>(QStringLiteral("LabelObs"))->text()), "Observação");
        const QList<QRadioButton*> estados = agenda->findChildren<QRadioButton*>();
        EXPECT_EQ(s(estados[5]->text()), "Atrasado");
        EXPECT_EQ(s(estados[6]->text()), "Retorno");
        // The professionals of consultations, on the one of the window.
        EXPECT_EQ(DadosProfissionais()->PesquisaMed->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger(), 900);
        EXPECT_FALSE(DadosProfissionais()->PesquisaMed->locate(QStringLiteral("A_MEDICOS"), {901}));
        agenda->setProperty("Autorizacao", 7);
    }
    // The telephone column shows when the company asks for it.
    principal->Parametros.VetorConfig = QStringList{"NUMEROTOTALVETOR", "MarcacaoTelefoneVisivel"};
    principal->Parametros.VetorConfigVal = QStringList{"1", "S"};
    QWidget* agenda = principal->child(QStringLiteral("TRegMarcacao"));
    auto* grade = agenda->findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    // The column is shown by hand and preparamarcacao is called with the parameter at "S": it must
    // leave the column alone, where without the parameter it would hide it again.
    grade->setColumnHidden(15, false);
    principal->preparamarcacao(agenda);
    EXPECT_FALSE(grade->isColumnHidden(15));
    EXPECT_EQ(s(principal->LabelTopo->text()), "Marcação de Consultas");
}

TEST_F(Predefinicoes, PacienteRecemCadastradoVaiParaAMarcacao)
{
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (901, 'ANA')");
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA) VALUES (9901, 900, CURRENT_DATE, '08:00')");
    ScriptedMessages mensagens;
    mensagens.allowAny();
    loga(1);
    DadosAgenda()->Marcacao->close();
    // The line of the select that holds its condition is replaced, which is done while the dataset
    // is closed. The dataset then stands on the single appointment of doctor 900.
    DadosAgenda()->Marcacao->setSqlLine(4, QStringLiteral("WHERE M.A_Medicos=900"));
    DadosAgenda()->Marcacao->open();
    // The patient is already current in the data module before the scheduling window opens, so the
    // empty field checked next shows that a current patient is not enough for the copy.
    dados->FixaPaciente(QStringLiteral("901"));
    QWidget* agenda = principal->ExecutaItemMenu(QStringLiteral("Opcao110"));
    ASSERT_TRUE(agenda);
    // Without the patient window nothing is copied.
    EXPECT_TRUE(DadosAgenda()->Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->isNull());

    QWidget* pacientes = principal->AbrirForm(QStringLiteral("TCad_Pacientes"));
    principal->AbrirForm(QStringLiteral("TRegMarcacao"));
    principal->ExecutaLogin = [](TPrincipal& p) {
        p.Loginx = false;
        return false;
    };
    principal->show();
    principal->activateWindow();
    // The scheduling window is brought to the front and its patient field gets the focus, as when
    // the user comes back from registering somebody. With this the same in both attempts, the
    // property w_Voltar is what decides between them.
    agenda->findChild<QWidget*>(QStringLiteral("r_CodigoPac"))->setFocus();
    QCoreApplication::processEvents();
    // The patient window came from elsewhere: nothing is copied.
    pacientes->setProperty("w_Voltar", QString());
    principal->preparamarcacao(agenda);
    EXPECT_TRUE(DadosAgenda()->Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->isNull());
    // Registered from the scheduling window: the appointment gets the patient.
    pacientes->setProperty("w_Voltar", QStringLiteral("RegMarcacao"));
    principal->preparamarcacao(agenda);
    EXPECT_EQ(DadosAgenda()->Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger(), 901);
    // The mark is read but not cleared by the copy.
    EXPECT_EQ(s(pacientes->property("w_Voltar").toString()), "RegMarcacao");
    principal->hide();
    // Drops what the copy may have left unsaved in the shared dataset, so that the teardown does
    // not meet a pending change.
    DadosAgenda()->Marcacao->cancel();
}

TEST_F(Predefinicoes, RelatorioDeProducaoDoProfissionalLogado)
{
    ScriptedMessages mensagens;
    mensagens.allowAny();
    loga(1);
    mensagens.clear();
    // The checks live in a callback that runs only if the dialog comes up. Without this flag the
    // case could pass with none of them made.
    bool visto = false;
    // The presets are looked at while the dialog is open, because some are undone when it closes.
    // The properties hold the item's own menu place, here (1, 17, -1), and the two text fields and
    // the two lists must agree on doctor 900, so the range covers him alone.
    respondeModal([&](QWidget* filtro) {
        visto = true;
        EXPECT_EQ(s(filtro->windowTitle()), "Relatório de Produção Profissional");
        EXPECT_EQ(filtro->height(), 380);
        for (const char* nome : {"w_Medicos", "w_TipoAtend", "w_Enviadas", "w_TipoFaturas", "gbGuia"})
            EXPECT_TRUE(filtro->findChild<QWidget*>(QLatin1String(nome))->isHidden()) << nome;
        EXPECT_FALSE(filtro->findChild<QCheckBox*>(QStringLiteral("w_TodosMedicos"))->isChecked());
        for (const char* nome : {"x_med1", "x_Med2"})
            EXPECT_EQ(s(filtro->findChild<QLineEdit*>(QLatin1String(nome))->text()), "900") << nome;
        for (const char* nome : {"w_Medico1", "w_Medico2"})
            EXPECT_EQ(filtro->findChild<QComboBox*>(QLatin1String(nome))->currentData().toInt(), 900) << nome;
        EXPECT_EQ(s(filtro->property("w_Horizontal").toString() + ',' + filtro->property("w_Vertical").toString() + ','
                    + filtro->property("w_SubMenu").toString()),
                  "1,17,-1");
    });
    QWidget* filtro = principal->ExecutaItemMenu(QStringLiteral("Opcao117"));
    EXPECT_TRUE(visto);
    // The dialog is kept after it closes and returned by the call, which allows its controls to be
    // checked once more below.
    ASSERT_TRUE(filtro);
    EXPECT_TRUE(principal->PanelPrincipal->isVisibleTo(principal.get()));
    EXPECT_EQ(s(principal->LabelTopo->text()), "Sistema de Faturamento " + s(valor("SELECT APELIDO FROM EMPRESAS").toString().trimmed()));
    // The four controls come back for the dialog's other uses; the list does not.
    for (const char* nome : {"w_TipoAtend", "w_Enviadas", "w_TipoFaturas", "gbGuia"})
        EXPECT_FALSE(filtro->findChild<QWidget*>(QLatin1String(nome))->isHidden()) << nome;
    EXPECT_TRUE(filtro->findChild<QWidget*>(QStringLiteral("w_Medicos"))->isHidden());
}

TEST(PredefinicoesDeJanela, ControleOuPropriedadeEMetodos)
{
    QWidget janela;
    auto* edit = new QLineEdit(&janela);
    edit->setObjectName(QStringLiteral("w_Voltar"));
    // The window has a child named w_Voltar, so the value goes into that control as text and no
    // property is made; numeroprontuario has no such child and becomes a property of the window.
    // Le looks in the same two places, so a caller need not know which one was used.
    predefinicao::Poe(&janela, "w_Voltar", QStringLiteral("RegMarcacao"));
    predefinicao::Poe(&janela, "numeroprontuario", 0);
    EXPECT_EQ(s(edit->text()), "RegMarcacao");
    EXPECT_FALSE(janela.property("w_Voltar").isValid());
    EXPECT_EQ(s(predefinicao::Le(&janela, "w_Voltar").toString()), "RegMarcacao");
    EXPECT_EQ(predefinicao::Le(&janela, "numeroprontuario").toInt(), 0);
    // The value stored is 0, which is also what toInt() gives for a missing property. isValid() is
    // what tells the two apart.
    EXPECT_TRUE(predefinicao::Le(&janela, "numeroprontuario").isValid());
    // For a name without a control the answer is false and nothing else happens, so a preset may
    // name a control that some windows do not have.
    EXPECT_FALSE(predefinicao::Mostra(&janela, "semControle", false));
    // A window without the method is left alone; one with it gets the text.
    EXPECT_FALSE(predefinicao::Chama(&janela, "ImprimeRelatorio", QStringLiteral("Produção")));
    // The method is looked up by name when it is called, with one text argument or with none. The
    // result tells whether it was found, so the caller needs no header of the window.
    EXPECT_TRUE(predefinicao::Chama(edit, "setText", QStringLiteral("Produção")));
    EXPECT_EQ(s(edit->text()), "Produção");
    EXPECT_TRUE(predefinicao::Chama(edit, "clear"));
    EXPECT_TRUE(edit->text().isEmpty());
}

}  // namespace

TEST_F(SessaoPrincipal, AJanelaPrincipalServeASessaoAosAndaresDeBaixo)
{
    // The values are written through the window's members and read from the session record, which
    // is how code that does not know the main window gets at them. The functions kept there work
    // on this same window, so they are tested for being set before they are called.
    principal->UsuarioEmUso = QStringLiteral("7");
    principal->SuperServer = true;
    EXPECT_EQ(s(Sessao().UsuarioEmUso), "7");
    EXPECT_TRUE(Sessao().SuperServer);
    ASSERT_TRUE(Sessao().TituloPrincipal);
    EXPECT_EQ(Sessao().TituloPrincipal(), principal->LabelTopo->text());
    principal->AuditoriaCodigo = true;
    ASSERT_TRUE(Sessao().RastroCodigo);
    Sessao().RastroCodigo(QStringLiteral("passo"));
    EXPECT_EQ(s(principal->w_Arquivos->text()), "passo");

    // The dynamic login asks through the login window, for the logged-in
    // user only: his code and name shown and fixed, the password to type.
    usuario(7, QStringLiteral("RUTE"));
    usuario(8, QStringLiteral("ABEL"));
    // The login window checks the hours of work, so both users are allowed the whole day. The
    // second user exists so that the name shown is a choice among several.
    executa("UPDATE USUARIOS SET HORAINICIO = '00:00:00', HORAFIM = '23:59:59' WHERE CODIGO IN (7, 8)");
    int janelas = 0;
    QString codigo, nome;
    bool codigoFixo = false, nomeFixo = false;
    // With an interval of zero the timer fires at each turn of the event loop, including the one
    // the modal window runs inside Reautentica. It is started before that call, which does not
    // return until the window has been rejected. The counter shows that a rejected window is not
    // brought up a second time.
    QTimer fecha;
    fecha.setInterval(0);
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        if (auto* senha = qobject_cast<TSenha*>(QApplication::activeModalWidget())) {
            ++janelas;
            codigo = senha->w_Codigo->text();
            nome = senha->DBLookupComboBox1->currentText();
            codigoFixo = senha->w_Codigo->isReadOnly();
            nomeFixo = !senha->DBLookupComboBox1->isEnabled();
            senha->reject();
        }
    });
    fecha.start();
    ASSERT_TRUE(Sessao().Reautentica);
    {
        tav::test::ScriptedMessages nada;
        // Cancelling gives false without a message, and the session stays with its user.
        EXPECT_FALSE(Sessao().Reautentica());
        EXPECT_TRUE(nada.seen().empty()) << s(nada.transcript());
    }
    EXPECT_EQ(janelas, 1);
    EXPECT_EQ(s(codigo), "7");
    EXPECT_EQ(s(nome), "RUTE");
    EXPECT_TRUE(codigoFixo);
    EXPECT_TRUE(nomeFixo);

    // Gone with the main window.
    principal.reset();
    // Destroying the window empties the session record and takes its functions away. They refer to
    // the window, so code that calls one of them later has to test it first, as it may be empty.
    EXPECT_TRUE(Sessao().UsuarioEmUso.isEmpty());
    EXPECT_FALSE(Sessao().SuperServer);
    EXPECT_FALSE(Sessao().Reautentica);
    EXPECT_FALSE(Sessao().TituloPrincipal);
    EXPECT_FALSE(Sessao().RastroCodigo);
}
