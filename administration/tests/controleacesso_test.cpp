// The access-control window: grants, profiles, copies, bulk flags, the menu
// tree, the rights e-mail, and the access check that reads what it writes.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <functional>
#include <memory>

#include "administration/ControleAcesso.h"
#include "administration/ListasAcesso.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosUsuarios.h"
#include "data/Email.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_ControleAcesso.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// Exercises the access-control window against a seeded database and checks the rights stored in
// ACESSOSM and PERFILAM, the messages told and the access check that reads those rights. SetUp
// adds users 5 and 6 and four catalogued programs, then starts the session as user 1, the
// administrator. Most tests open the window on user 5 through abre, act through its methods or
// buttons, and query the tables afterwards. Tests about limited users switch the session and
// reload its rights before opening the window.
class ControleAcessoFixture : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        Arquivos::NomeSistema = QStringLiteral("Vantelo");
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (7, 'ENFERMAGEM')");
        for (int c : {5, 6})
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, DEPTO, SEXO, EMAIL) "
                    "VALUES (:P0, :P1, :P1, :P1, 'S', 7, :P2, :P3)",
                    {c, QStringLiteral("USUARIO %1").arg(c), c == 5 ? "F" : "M", QStringLiteral("u%1@hosp.test").arg(c)});
        // The first three programs are catalogued with RELATORIO F and the last with 0. A new
        // right takes its printing flag from this: S for Pacientes, N for Relatório de Marcação.
        for (const char* p : {"Pacientes", "Agenda", "Prescrição", "Relatório de Marcação"})
            executa("INSERT INTO PROGRAMASX (PROGRAMA, MENUHORIZONTAL, MENUVERTICAL, SUBMENU, RELATORIO) "
                    "VALUES (:P0, 0, 0, -1, :P1)",
                    {QString::fromUtf8(p), QString::fromUtf8(p) == QStringLiteral("Relatório de Marcação") ? "0" : "F"});
        Sessao().UsuarioEmUso = QStringLiteral("1");
        CarregaAcessos(1);
    }
    void TearDown() override
    {
        janela.reset();
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    TControleAcesso& abre(int usuario)
    {
        // The user is selected only after the window is built, so a test's own rows must be
        // inserted before this call or reloaded by selecting the user again. The window is not
        // shown here; tests that send keys show it themselves.
        janela = std::make_unique<TControleAcesso>();
        janela->resize(1300, 700);
        janela->SelecionaUsuario(usuario);
        return *janela;
    }
    int conta(const QString& sql, const QVariantList& v = {}) { return valor(sql, v).toInt(); }
    // Returns the number of rows and not a yes or no, so a right stored twice shows up as 2.
    int direitos(int operador, const QString& programa)
    {
        return conta("SELECT COUNT(*) FROM ACESSOSM WHERE OPERADOR = :P0 AND PROGRAMA = :P1", {operador, programa});
    }
    // The insert gives only the name and the database assigns the code, which is then read back by
    // name. Each name must therefore be used once within a test.
    int perfil(const QString& nome)
    {
        executa("INSERT INTO FUNCAO (NOME) VALUES (:P0)", {nome});
        return conta("SELECT FUNCAO FROM FUNCAO WHERE NOME = :P0", {nome});
    }
    // The check every window's handler runs, for a session of that user.
    bool abreComo(int usuario, const QString& programa)
    {
        // The rights are loaded again on each call, so a grant or removal made just before is
        // seen. The position and kind passed to the check are the ones SetUp catalogued for
        // Pacientes and Agenda.
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
        const bool r = ChecaAcessoPrograma(programa, 0, 0, -1, QStringLiteral("F"));
        // The user code goes back to 1 so that what the test does next is done as the
        // administrator.
        Sessao().UsuarioEmUso = QStringLiteral("1");
        return r;
    }
    // Every row a grant, a copy, a flag or a profile can touch, as one text.
    QString retrato()
    {
        // Each list is sorted in a subquery so that two pictures of unchanged tables are equal as
        // text. USER2 needs the COALESCE because joining a NULL makes the whole row's text NULL,
        // and LIST leaves NULL values out, so that row would vanish from the picture.
        QStringList r;
        for (const char* sql :
             {"SELECT LIST(ACESSO || OPERADOR || PROGRAMA || INCLUIR || ALTERAR || EXCLUIR || IMPRIMIR || COALESCE(USER2, 0), ',') "
              "FROM (SELECT * FROM ACESSOSM ORDER BY ACESSO)",
              "SELECT LIST(ACESSO || FUNCAO || PROGRAMA || INCLUIR || ALTERAR || EXCLUIR, ',') FROM (SELECT * FROM PERFILAM ORDER BY ACESSO)",
              "SELECT LIST(FUNCAO || NOME, ',') FROM (SELECT * FROM FUNCAO ORDER BY FUNCAO)",
              "SELECT LIST(PROGRAMA, ',') FROM (SELECT * FROM PROGRAMASX ORDER BY PROGRAMA)"})
            r << valor(QString::fromUtf8(sql)).toString();
        return r.join(QLatin1Char('|'));
    }
    std::unique_ptr<TControleAcesso> janela;
};

// Follows one right through its life: it is absent, copied from a profile, used by the access
// check and then removed. The check is asked at each stage, which ties what the window writes to
// what the check reads.
TEST_F(ControleAcessoFixture, ARightFromAProfileOpensTheProgramAndItsRemovalClosesIt)
{
    ScriptedMessages msgs;
    const int enfermagem = perfil(QStringLiteral("ENFERMAGEM"));
    executa("INSERT INTO PERFILAM (FUNCAO, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, 'Pacientes', 'S', 'N', 'S')",
            {enfermagem});
    EXPECT_FALSE(abreComo(5, QStringLiteral("Pacientes")));

    TControleAcesso& j = abre(5);
    // The result is the number of rights added. The profile has one program and the user has none,
    // so it is 1.
    EXPECT_EQ(j.CopiaPerfil(enfermagem), 1);
    // The flags must arrive as the profile holds them, S, N, S, and not as the N, N, N that a
    // direct grant gives.
    EXPECT_EQ(s(valor("SELECT INCLUIR || ALTERAR || EXCLUIR FROM ACESSOSM WHERE OPERADOR = 5").toString()), "SNS");
    EXPECT_TRUE(abreComo(5, QStringLiteral("Pacientes")));
    // The profile itself grants nothing to a user it was not copied to.
    EXPECT_FALSE(abreComo(6, QStringLiteral("Pacientes")));

    // Retirar removes the current row of the user's list, so the row has to be located first.
    ASSERT_TRUE(j.Acesso_Operador->locate(QStringLiteral("PROGRAMA"), {QStringLiteral("Pacientes")}));
    j.Retirar();
    EXPECT_EQ(direitos(5, QStringLiteral("Pacientes")), 0);
    EXPECT_FALSE(abreComo(5, QStringLiteral("Pacientes")));
    // The administrator needs no row at all.
    EXPECT_TRUE(abreComo(1, QStringLiteral("Agenda")));
    EXPECT_TRUE(msgs.seen().empty());
}

// Grants, profile copies and copies between users all have to skip a program the target already
// holds. Counting rows per program after each route shows whether one of them stored a second row.
TEST_F(ControleAcessoFixture, GrantsAndCopiesNeverDuplicateARight)
{
    ScriptedMessages msgs;
    TControleAcesso& j = abre(5);
    // The number returned counts new rights only: 2 for two programs not held yet, then 0 when
    // Pacientes is asked for again.
    EXPECT_EQ(j.ConcedeProgramas({QStringLiteral("Pacientes"), QStringLiteral("Relatório de Marcação")}), 2);
    EXPECT_EQ(j.ConcedeProgramas({QStringLiteral("Pacientes")}), 0);
    // A new right shows records only; printing follows the program's kind.
    EXPECT_EQ(s(valor("SELECT INCLUIR || ALTERAR || EXCLUIR || IMPRIMIR || CACHES || USER1 FROM ACESSOSM "
                      "WHERE OPERADOR = 5 AND PROGRAMA = 'Pacientes'")
                    .toString()),
              "NNNSN1");
    // This program is catalogued with RELATORIO 0, so its right starts without printing, while
    // Pacientes above starts with it.
    EXPECT_EQ(s(valor("SELECT IMPRIMIR FROM ACESSOSM WHERE OPERADOR = 5 AND PROGRAMA = :P0",
                      {QStringLiteral("Relatório de Marcação")})
                    .toString()),
              "N");

    // A profile holding a program the user has already adds only the rest.
    const int p = perfil(QStringLiteral("RECEPCAO"));
    // Pacientes is already held and Agenda stands twice in the profile, so three profile rows must
    // lead to exactly one new right.
    for (const char* programa : {"Pacientes", "Agenda", "Agenda"})
        executa("INSERT INTO PERFILAM (FUNCAO, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, :P1, 'S', 'S', 'S')",
                {p, QString::fromUtf8(programa)});
    EXPECT_EQ(j.CopiaPerfil(p), 1);
    EXPECT_EQ(direitos(5, QStringLiteral("Pacientes")), 1);
    EXPECT_EQ(direitos(5, QStringLiteral("Agenda")), 1);

    // Copying to a user who holds some of them already.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR) VALUES (6, 'Agenda', 'N')");
    msgs.expectInput("Cód. Usuário", QStringLiteral("6"));
    msgs.expect(MsgKind::Information, "Cópia realizada com sucesso");
    j.CopiarAcessos();
    // User 5 now holds these three programs and user 6 already had Agenda. The copy must add the
    // other two and leave one row of each.
    for (const char* programa : {"Pacientes", "Agenda", "Relatório de Marcação"}) {
        SCOPED_TRACE(programa);
        EXPECT_EQ(direitos(6, QString::fromUtf8(programa)), 1);
    }
    // The target's own right stays as it was.
    EXPECT_EQ(s(valor("SELECT INCLUIR FROM ACESSOSM WHERE OPERADOR = 6 AND PROGRAMA = 'Agenda'").toString()), "N");
    msgs.verifyDone();

    // The own code, an empty answer and a cancel do nothing and say nothing;
    // a code of nobody is refused.
    const int antes = conta("SELECT COUNT(*) FROM ACESSOSM");
    // User 5 is the one selected in the window, so this asks to copy the rights onto their own
    // holder.
    msgs.expectInput("Cód. Usuário", QStringLiteral("5"));
    j.CopiarAcessos();
    msgs.expectInput("Cód. Usuário", QStringLiteral(""));
    j.CopiarAcessos();
    msgs.expectInput("Cód. Usuário", std::nullopt);
    j.CopiarAcessos();
    msgs.expectInput("Cód. Usuário", QStringLiteral("77"));
    msgs.expect(MsgKind::Warning, "Usuário 77 não cadastrado.");
    j.CopiarAcessos();
    // The answer starts with a valid user code, but the whole text has to be an integer. Reading
    // just the leading 6 would copy to user 6.
    msgs.expectInput("Cód. Usuário", QStringLiteral("6 or 1=1"));
    msgs.expect(MsgKind::Error, "não é um número inteiro válido");
    j.CopiarAcessos();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM ACESSOSM"), antes);
}

// With the profile tab chosen on the left, the same Conceder and ApagarTodos act in profile mode.
// The first fills PERFILAM instead of ACESSOSM, and the second leaves the rows alone.
TEST_F(ControleAcessoFixture, AProfileGetsEachProgramOnceWithEveryFlag)
{
    ScriptedMessages msgs;
    TControleAcesso& j = abre(5);
    const int p = perfil(QStringLiteral("MEDICOS"));
    // The profile was inserted by SQL after the window had opened, so the dataset is reopened to
    // make it visible to locate.
    j.Funcao->close();
    j.Funcao->open();
    ASSERT_TRUE(j.Funcao->locate(QStringLiteral("FUNCAO"), {p}));
    j.m_ui->PaginasEsquerda->setCurrentWidget(j.m_ui->TabPerfil);
    // The profile tab on the right is not offered while profiles are edited.
    EXPECT_FALSE(j.m_ui->PaginasDireita->isTabVisible(j.m_ui->PaginasDireita->indexOf(j.m_ui->TabPerfilDireita)));
    // The same button changes its purpose with the left tab, and its hint has to follow.
    EXPECT_EQ(s(j.m_ui->BitBtn2->toolTip()), "Listagem de Perfis");
    j.m_ui->PaginasDireita->setCurrentWidget(j.m_ui->TabArvore);
    QMenuBar barra;
    QMenu* tabelas = barra.addMenu(QStringLiteral("&Tabelas"));
    tabelas->addAction(QStringLiteral("&Pacientes"));
    j.MontaArvore(&barra);
    // Conceder takes its programs from the selected tree item, here the Pacientes entry under
    // Tabelas.
    j.m_ui->Arvore->setCurrentItem(j.m_ui->Arvore->topLevelItem(0)->child(0));
    // The second call asks for a program the profile already holds, so one row must remain.
    j.Conceder();
    j.Conceder();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PERFILAM WHERE FUNCAO = :P0", {p}), 1);
    // A profile's new right starts with all five flags on, unlike a user's direct grant, where
    // INCLUIR, ALTERAR and EXCLUIR start as N.
    EXPECT_EQ(s(valor("SELECT INCLUIR || ALTERAR || EXCLUIR || IMPRIMIR || CACHES FROM PERFILAM WHERE FUNCAO = :P0", {p})
                    .toString()),
              "SSSSS");
    // Deleting all rights does nothing on the profile side.
    j.ApagarTodos();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PERFILAM"), 1);
    EXPECT_TRUE(msgs.seen().empty());
}

// Builds a menu bar with one example of each kind of entry the tree must handle, then checks which
// programs a node stands for and what granting that node stores.
TEST_F(ControleAcessoFixture, ATreeNodeGrantsTheProgramsUnderIt)
{
    QMenuBar barra;
    QMenu* tabelas = barra.addMenu(QStringLiteral("&Tabelas"));
    tabelas->addAction(QStringLiteral("&Pacientes"));
    tabelas->addSeparator();
    // A submenu with a single entry must stand for that entry's program, so selecting it has to
    // grant Agenda and not a program called Só Um.
    QMenu* um = tabelas->addMenu(QStringLiteral("Só Um"));
    um->addAction(QStringLiteral("&Agenda"));
    QMenu* outros = tabelas->addMenu(QStringLiteral("Outros"));
    // The four values are the menu position and the kind that go into PROGRAMASX when the program
    // is not there yet. For example, 0, 9, 2 and F of Controle de Leito are read back below as
    // 0.9.2F.
    outros->addAction(QStringLiteral("Cadastro de Eventos"))->setProperty("Catalogo", QVariantList{0, 9, 1, "F"});
    // An action whose text is just a dash is treated as a separator and must not appear among the
    // programs of Outros.
    outros->addAction(QStringLiteral("-"));
    outros->addAction(QStringLiteral("Controle de Leito"))->setProperty("Catalogo", QVariantList{0, 9, 2, "F"});
    QAction* livre = tabelas->addAction(QStringLiteral("&Calculadora"));
    // A Tag of -1 keeps an entry out of the tree, so Calculadora must not be counted among the
    // children of Tabelas.
    livre->setProperty("Tag", -1);
    QAction* outroNome = tabelas->addAction(QStringLiteral("Relatório de Marcação"));
    // The Programa property wins over the caption, so this entry grants Seleção de Consultas
    // although the menu shows another name.
    outroNome->setProperty("Programa", QStringLiteral("Seleção de Consultas"));
    QMenu* ajuda = barra.addMenu(QStringLiteral("Aj&uda"));
    // The same mark on a menu leaves out the whole menu, which is why the tree has one top item
    // and not two.
    ajuda->menuAction()->setProperty("Tag", -1);

    TControleAcesso& j = abre(5);
    j.MontaArvore(&barra);
    QTreeWidget* t = j.m_ui->Arvore;
    ASSERT_EQ(t->topLevelItemCount(), 1);
    QTreeWidgetItem* raiz = t->topLevelItem(0);
    // The ampersand that marks the shortcut letter must be removed, since the same texts serve as
    // program names in the rights table.
    EXPECT_EQ(s(raiz->text(0)), "Tabelas");
    ASSERT_EQ(raiz->childCount(), 4);   // no separator, no uncatalogued item
    const struct {
        int filho;
        QStringList programas;
    } casos[] = {
        {0, {"Pacientes"}},
        // One child: the child's program, not the menu's caption.
        {1, {"Agenda"}},
        {2, {"Cadastro de Eventos", "Controle de Leito"}},
        {3, {"Seleção de Consultas"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filho);
        EXPECT_EQ(TControleAcesso::ProgramasDoNo(raiz->child(c.filho)), c.programas);
    }
    // A node higher up gathers the programs of everything beneath it, in menu order and through
    // the submenus: 1 + 1 + 2 + 1 = 5.
    EXPECT_EQ(TControleAcesso::ProgramasDoNo(raiz),
              (QStringList{"Pacientes", "Agenda", "Cadastro de Eventos", "Controle de Leito", "Seleção de Consultas"}));

    ScriptedMessages msgs;
    j.m_ui->PaginasDireita->setCurrentWidget(j.m_ui->TabArvore);
    t->setCurrentItem(raiz->child(1));
    j.Conceder();
    EXPECT_EQ(direitos(5, QStringLiteral("Agenda")), 1);
    EXPECT_EQ(direitos(5, QStringLiteral("Só Um")), 0);
    // Programs nobody opened yet enter the catalogue at their menu place,
    // so that the granted user's menu shows them.
    t->setCurrentItem(raiz->child(2));
    j.Conceder();
    EXPECT_EQ(direitos(5, QStringLiteral("Controle de Leito")), 1);
    EXPECT_EQ(valor("SELECT MENUHORIZONTAL || '.' || MENUVERTICAL || '.' || SUBMENU || RELATORIO FROM PROGRAMASX "
                    "WHERE PROGRAMA = 'Controle de Leito'")
                  .toString(),
              QStringLiteral("0.9.2F"));
    EXPECT_EQ(direitos(5, QStringLiteral("Cadastro de Eventos")), 1);
    // No user chosen: told, nothing granted.
    j.SelecionaUsuario(0);
    msgs.expect(MsgKind::Warning, "É necessário selecionar um usuário antes de atribuir direitos");
    j.Conceder();
    // The three rows are Agenda from the first grant and the two programs of Outros from the
    // second. The refused grant added none.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM ACESSOSM"), 3);
}

// Shows that a bulk change reaches just the rows the filter leaves in the list, and that deleting
// everything is confined to the selected user. User 6 holds one of the same programs to reveal a
// change that goes too far.
TEST_F(ControleAcessoFixture, BulkFlagsChangeOnlyTheListedRightsAndDeleteAllStampsFirst)
{
    for (const char* p : {"Pacientes", "Agenda", "Prescrição"})
        executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (5, :P0, 'N', 'N', 'N', 'S')",
                {QString::fromUtf8(p)});
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (6, 'Agenda', 'N', 'N', 'N', 'N')");
    ScriptedMessages msgs;
    TControleAcesso& j = abre(5);
    // The filter leaves Pacientes alone in the list, so the total grant that follows must not
    // touch Agenda or Prescrição.
    j.FiltraAcessos(QStringLiteral("Pac"));
    EXPECT_EQ(j.Acesso_Operador->recordCount(), 1);
    msgs.expect(MsgKind::Information, "Final do Processo!");
    j.MudaFlags(TControleAcesso::Flags::ConcedeTotal);
    // An empty filter brings back all three rights, so the next change covers the whole list of
    // the user.
    j.FiltraAcessos(QString());
    msgs.expect(MsgKind::Information, "Final do Processo!");
    j.MudaFlags(TControleAcesso::Flags::RetiraExclusao);
    const auto flags = [this](int op, const char* p) {
        return s(valor("SELECT INCLUIR || ALTERAR || EXCLUIR || IMPRIMIR FROM ACESSOSM WHERE OPERADOR = :P0 AND PROGRAMA = :P1",
                       {op, QString::fromUtf8(p)})
                     .toString());
    };
    // Pacientes started as NNNS, became SSSS with the total grant and lost EXCLUIR in the second
    // change, which gives SSNS. Agenda went through the second change alone and stays NNNS.
    EXPECT_EQ(flags(5, "Pacientes"), "SSNS");
    EXPECT_EQ(flags(5, "Agenda"), "NNNS");
    EXPECT_EQ(flags(6, "Agenda"), "NNNN");
    // USER2 receives the code of the user who changed the right, here the administrator in
    // session.
    EXPECT_EQ(valor("SELECT USER2 FROM ACESSOSM WHERE OPERADOR = 5 AND PROGRAMA = 'Pacientes'").toInt(), 1);

    // The answer No must leave the three rows, and Yes must then remove them. Both answers are
    // needed to show that the question decides.
    msgs.expect(MsgKind::Confirmation, "Deseja apagar todos os acessos do usuário selecionado", ui::Answer::No);
    j.ApagarTodos();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM ACESSOSM WHERE OPERADOR = 5"), 3);
    msgs.expect(MsgKind::Confirmation, "Deseja apagar todos os acessos do usuário selecionado", ui::Answer::Yes);
    j.ApagarTodos();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM ACESSOSM WHERE OPERADOR = 5"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM ACESSOSM WHERE OPERADOR = 6"), 1);
    j.SelecionaUsuario(0);
    // With no user selected the warning comes in place of the question, so no confirmation is
    // queued here.
    msgs.expect(MsgKind::Warning, "É necessário selecionar um usuário antes de apagar os direitos");
    j.ApagarTodos();
}

// Sends the rights e-mail to a local test server over TLS and reads what arrived, then repeats the
// send to a port where nothing answers. The connection data come from the USUARIOS row of user 1,
// who is in session, and the recipient is the selected user.
TEST_F(ControleAcessoFixture, TheRightsEmailReachesTheServerFromTheAdministratorsAccount)
{
    tav::nettest::Certificate cert;
    ASSERT_TRUE(cert.valid());
    // The server shows a certificate made for this test, so its authority has to be accepted
    // before the window connects.
    net::setTrustedCaFile(cert.certFile());
    tav::nettest::SmtpServer server(tav::nettest::SmtpServer::Mode::ImplicitTls, &cert, "ti", "Segredo-1");
    ASSERT_TRUE(server.started()) << s(server.log());
    executa("UPDATE USUARIOS SET SMTP = '127.0.0.1', SMTPUSERID = 'ti', SMTPSENHA = 'Segredo-1', EMAIL = 'ti@hosp.test', "
            "PORTAEMAIL = :P0, EMAILAUTENTIC = 'S', EMAILSSL = 'S' WHERE CODIGO = 1",
            {server.port()});
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Pacientes', 'S', 'N', 'S')");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Agenda', 'N', 'N', 'N')");
    ScriptedMessages msgs;
    TControleAcesso& j = abre(5);
    msgs.expect(MsgKind::Information, "Concluído envio de acessos do usuário!");
    j.EnviarEmail();
    EXPECT_TRUE(msgs.transcript().contains(QStringLiteral("ti@hosp.test")));
    // The accepted authority is a global setting. It is cleared before the ASSERT below, which
    // would leave the test early and carry the setting into later tests.
    net::setTrustedCaFile({});
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].rcptTos, QStringList{"u5@hosp.test"});
    const QString corpo = QString::fromUtf8(got[0].content);
    // User 5 is F, hence Prezada Sra. The =20 is the quoted-printable form of the space that ends
    // the line.
    EXPECT_TRUE(corpo.contains(QStringLiteral("Prezada Sra. USUARIO 5,=20"))) << s(corpo);
    // The accented letter may arrive encoded as =C3=B3 or as plain UTF-8, and both spellings of
    // the line are accepted. Agenda has no flag on, so its text says that records can only be
    // viewed.
    EXPECT_TRUE(corpo.contains(QStringLiteral("Agenda                                 -> S=C3=B3 visualiza registros")) ||
                corpo.contains(QStringLiteral("Agenda                                 -> Só visualiza registros")))
        << s(corpo);
    // The flags S, N, S give the include and delete phrases, and the missing change right is left
    // out of the text.
    EXPECT_TRUE(corpo.contains(QStringLiteral("Pacientes                              -> pode incluir, pode excluir"))) << s(corpo);

    // A failed send is told as failed, never confirmed.
    executa("UPDATE USUARIOS SET PORTAEMAIL = :P0 WHERE CODIGO = 1", {tav::nettest::freePort()});
    // The shorter limit, 3 seconds if the connection hangs, keeps the failing send from holding up
    // the run. The limit is global, so it is put back after the send.
    email::defineTempoLimite(3000);
    msgs.expect(MsgKind::Warning, "Erro na conexão ou autenticação");
    j.EnviarEmail();
    email::defineTempoLimite(60000);
    msgs.verifyDone();
}

// Captures the three reports as text and checks grouping, order and headings: rights by user,
// holders of one program and rights by profile.
TEST_F(ControleAcessoFixture, TheRightsReportsListHoldersAndGroupByUser)
{
    // User 6 gets a right before user 5, so finding user 5 first in the report shows that it sorts
    // by user and not by insertion.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (6, 'Agenda', 'S', 'N', 'N')");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Agenda', 'N', 'N', 'S')");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Pacientes', 'N', 'N', 'N')");
    executa("UPDATE USUARIOS SET ATIVO = 'N' WHERE CODIGO = 6");
    TListaAcesso todos;
    const QString texto = report::captureText(todos.layout(0)).texts().join(QLatin1Char('\n'));
    const qsizetype u5 = texto.indexOf(QStringLiteral("Usuário: 5 - USUARIO 5")), u6 = texto.indexOf(QStringLiteral("Usuário: 6 - USUARIO 6"));
    ASSERT_GE(u5, 0) << s(texto);
    EXPECT_GT(u6, u5);
    EXPECT_TRUE(texto.contains(QStringLiteral("Listagem de Acesso por Usuário")));
    EXPECT_TRUE(texto.contains(QStringLiteral("ListaAcesso")));
    // User 1 holds no rows and must not get a heading. The space after the number keeps the search
    // from matching a longer code that starts with 1.
    EXPECT_FALSE(texto.contains(QStringLiteral("Usuário: 1 ")));
    // Nobody holds the program: no page.
    TListaAcesso2 porTela;
    // An empty result must give a document without pages, not a page with headings alone.
    EXPECT_TRUE(porTela.layout(QStringLiteral("Prescrição")).pages.empty());
    const QString tela = report::captureText(porTela.layout(QStringLiteral("Agenda"))).texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(tela.contains(QStringLiteral("Tela: Agenda")));
    // Holders are listed whether they are active or not.
    EXPECT_TRUE(tela.contains(QStringLiteral("USUARIO 5")) && tela.contains(QStringLiteral("USUARIO 6"))) << s(tela);

    // Profiles by name, each with its rights; one without rights still shows its name.
    const int b = perfil(QStringLiteral("BERCARIO")), a = perfil(QStringLiteral("AMBULATORIO"));
    executa("INSERT INTO PERFILAM (FUNCAO, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, 'Agenda', 'S', 'N', 'N')", {a});
    Q_UNUSED(b);
    TListaPerfil perfis;
    const QStringList p = report::captureText(perfis.layout()).texts();
    const qsizetype amb = p.indexOf(QStringLiteral("Perfil: AMBULATORIO")), ber = p.indexOf(QStringLiteral("Perfil: BERCARIO")),
                    agenda = p.indexOf(QStringLiteral("Agenda"));
    ASSERT_GE(amb, 0) << s(p.join('|'));
    // BERCARIO was created first, so this order shows sorting by name. Agenda between the two
    // shows that the right is printed under its own profile. A missing text has index -1 and fails
    // the comparison as well.
    EXPECT_TRUE(amb < agenda && agenda < ber) << s(p.join('|'));
    EXPECT_TRUE(p.contains(QStringLiteral("ListaPerfil")));
}

}  // namespace

namespace {

// Makes the database itself refuse one program to compare two ways of failing. A grant of several
// programs is undone as a whole, while a bulk flag change goes on past the row that fails.
TEST_F(ControleAcessoFixture, ARefusedRowUndoesTheWholeGrantButOnlyItselfInTheBulkFlags)
{
    executa("CREATE EXCEPTION E_ACESSO_TESTE 'recusado pelo teste'");
    // The trigger fires on updates as well as inserts, so the same refusal serves both the grants
    // and the bulk flags.
    executa("CREATE TRIGGER ACESSOSM_TESTE FOR ACESSOSM BEFORE INSERT OR UPDATE AS BEGIN "
            "IF (NEW.PROGRAMA = 'Recusado') THEN EXCEPTION E_ACESSO_TESTE; END");
    ScriptedMessages msgs;
    TControleAcesso& j = abre(5);
    // Several programs: all or none.
    EXPECT_THROW(j.ConcedeProgramas({QStringLiteral("Pacientes"), QStringLiteral("Agenda"), QStringLiteral("Recusado")}), db::Error);
    // Pacientes and Agenda come before the refused program in the list, so a count of 0 shows that
    // rights already inserted were rolled back.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM ACESSOSM WHERE OPERADOR = 5").toInt(), 0);
    // One program: told, nothing stored.
    msgs.expect(MsgKind::Error, "Erro: ");
    // With a single program the failure is told to the user and the result is 0, where the list of
    // several above throws to its caller.
    EXPECT_EQ(j.ConcedeProgramas({QStringLiteral("Recusado")}), 0);
    msgs.verifyDone();

    // The bulk flags tell the row that fails and change the others.
    executa("ALTER TRIGGER ACESSOSM_TESTE INACTIVE");
    // With the trigger off, the row that will fail later can be stored. It is inserted between the
    // other two.
    for (const char* p : {"Agenda", "Recusado", "Pacientes"})
        executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, :P0, 'N', 'N', 'N')",
                {QString::fromUtf8(p)});
    executa("ALTER TRIGGER ACESSOSM_TESTE ACTIVE");
    // The rows were added by SQL behind the window's back, so the user is selected again to load
    // them before the bulk change.
    j.SelecionaUsuario(5);
    msgs.expect(MsgKind::Error, "Erro ao autualizar acesso processo automatico");
    msgs.expect(MsgKind::Information, "Final do Processo!");
    j.MudaFlags(TControleAcesso::Flags::ConcedeTotal);
    // Agenda and Pacientes took the three flags, and Recusado kept its N, N, N. The final message
    // comes in spite of the error.
    EXPECT_EQ(s(valorGravado("SELECT LIST(PROGRAMA || INCLUIR || ALTERAR || EXCLUIR, ',') FROM "
                             "(SELECT PROGRAMA, INCLUIR, ALTERAR, EXCLUIR FROM ACESSOSM WHERE OPERADOR = 5 ORDER BY PROGRAMA)")
                  .toString()),
              "AgendaSSS,PacientesSSS,RecusadoNNN");
}

}  // namespace

namespace {

// A key can leave work in the event queue, such as opening or closing a cell editor. Processing
// the events here lets the caller check the result at once.
void controleTecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(w, k, m);
    QApplication::processEvents();
}

}  // namespace

// A user who may only look at "Controle de Acesso" (N/N/N there) tries every
// way the window offers to grant, copy, change or remove a right, his own
// included: each is refused with the rights message and no row changes.
TEST_F(ControleAcessoFixture, AViewOnlyUserChangesNoRightByAnyAction)
{
    // The flags of this row govern what user 5 may do inside the window, while the Agenda rows
    // below are the data the actions try to change. User 5 is both the one acting and the one
    // selected.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
            "VALUES (5, 'Controle de Acesso', 'N', 'N', 'N', 'S')");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (5, 'Agenda', 'N', 'N', 'N', 'S')");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (6, 'Agenda', 'N', 'N', 'N', 'S')");
    const int p = perfil(QStringLiteral("ADMINISTRADORES"));
    executa("INSERT INTO PERFILAM (FUNCAO, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, 'Pacientes', 'S', 'S', 'S')", {p});
    // The session changes after the rows are in place, so that the rights loaded for user 5
    // include the view-only one.
    Sessao().UsuarioEmUso = QStringLiteral("5");
    CarregaAcessos(5);

    TControleAcesso& j = abre(5);
    j.Funcao->close();
    j.Funcao->open();
    QMenuBar barra;
    barra.addMenu(QStringLiteral("&Tabelas"))->addAction(QStringLiteral("&Pacientes"));
    j.MontaArvore(&barra);
    j.show();
    QApplication::processEvents();
    // Taken once, after all the preparation. Each action is compared with this same picture, so a
    // change made by one case would show in the later ones too.
    const QString antes = retrato();

    const QString incluir = QStringLiteral("Usuário não tem acesso para incluir.");
    const QString editar = QStringLiteral("Usuário não tem acesso para editar.");
    const QString excluir = QStringLiteral("Usuário não tem acesso para excluir.");
    Ui::TControleAcesso& u = *j.m_ui;
    const auto usuarios = [&] { u.PaginasEsquerda->setCurrentWidget(u.TabUsuarios); };
    const auto perfis = [&] { u.PaginasEsquerda->setCurrentWidget(u.TabPerfil); };
    // The grid needs the focus and a current cell before it receives keys. The row and column are
    // counted in the grid's data model.
    const auto celula = [](ui::DBGrid* g, int linha, int coluna) {
        g->setFocus();
        g->setCurrentIndex(g->dataModel()->index(linha, coluna));
    };
    // The cases run in order on one window and depend on it: a case that does not choose a tab
    // works with the one left by an earlier case. For example, the catalogue rows go to the user
    // because the first case selected the users tab. Moving or removing a case can change what the
    // next ones test.
    const struct {
        const char* acao;
        QString mensagem;
        std::function<void()> faz;
        bool confirma = false;   // the grid asks before deleting
    } casos[] = {
        {"menu tree to the user", incluir,
         [&] {
             usuarios();
             u.PaginasDireita->setCurrentWidget(u.TabArvore);
             u.Arvore->setCurrentItem(u.Arvore->topLevelItem(0)->child(0));
             u.SpeedButton1->click();
         }},
        {"catalogue rows to the user", incluir,
         [&] {
             u.PaginasDireita->setCurrentWidget(u.TabRotinas);
             u.GradeRotinas->selectAll();
             u.SpeedButton1->click();
         }},
        {"profile copied to the user", incluir,
         [&] {
             u.PaginasDireita->setCurrentWidget(u.TabPerfilDireita);
             // An ASSERT inside a lambda leaves just the lambda, not the test. The loop then goes
             // on and also reports the expected warning as missing.
             ASSERT_TRUE(j.Funcao->locate(QStringLiteral("FUNCAO"), {p}));
             u.SpeedButton1->click();
         }},
        {"menu tree to the profile", incluir,
         [&] {
             perfis();
             u.PaginasDireita->setCurrentWidget(u.TabArvore);
             u.Arvore->setCurrentItem(u.Arvore->topLevelItem(0)->child(0));
             u.SpeedButton1->click();
         }},
        {"Total S", editar, [&] { usuarios(); u.BitBtn1->click(); }},
        {"Total N", editar, [&] { u.BitBtn3->click(); }},
        {"no deletion", editar, [&] { u.SpeedButton7->click(); }},
        {"copy to another user", incluir, [&] { u.SpeedButton5->click(); }},
        {"delete all", excluir, [&] { u.SpeedButton3->click(); }},
        {"remove one right", excluir, [&] { u.SpeedButton2->click(); }},
        {"tick a flag of a right", editar,
         [&] {
             celula(u.GradeAcessos, 0, 1);
             controleTecla(u.GradeAcessos, Qt::Key_Space);
         }},
        {"tick a flag of a holder", editar,
         [&] {
             u.PaginasDireita->setCurrentWidget(u.TabRotinas);
             // Agenda is held by users 5 and 6, so making it the current program must bring two
             // holders into the second grid.
             ASSERT_TRUE(DadosUsuarios()->Programa->locate(QStringLiteral("PROGRAMA"), {QStringLiteral("Agenda")}));
             // The holders follow the catalogue's current program.
             ASSERT_EQ(j.UserRotina->recordCount(), 2);
             celula(u.GradeUsuariosRotina, 0, 2);
             controleTecla(u.GradeUsuariosRotina, Qt::Key_Space);
         }},
        {"new profile", incluir,
         [&] {
             perfis();
             celula(u.GradePerfis, 0, 1);
             controleTecla(u.GradePerfis, Qt::Key_Insert);
         }},
        {"rename a profile", editar,
         [&] {
             celula(u.GradePerfis, 0, 1);
             QTest::keyClicks(u.GradePerfis, QStringLiteral("X"));
             QApplication::processEvents();
             // The editor exists only if the typed letter managed to open it. A refusal at the
             // first key leaves no editor, and then there is nothing to confirm with Enter.
             if (QWidget* ed = u.GradePerfis->findChild<QWidget*>(QStringLiteral("EditorGrade")))
                 controleTecla(ed, Qt::Key_Return);
         }},
        {"delete a profile", excluir, [&] { celula(u.GradePerfis, 0, 1); controleTecla(u.GradePerfis, Qt::Key_Delete, Qt::ControlModifier); },
         true},
        {"remove a profile's right", excluir, [&] { perfis(); u.SpeedButton2->click(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao);
        // A new script for each case ties the messages to the action that raised them and keeps a
        // leftover from counting for the next one.
        ScriptedMessages msgs;
        // The question comes before the refusal, so it is queued first and answered Yes. The
        // rights check must then still stop the deletion.
        if (c.confirma) msgs.expect(MsgKind::Confirmation, "Excluir o registro?", ui::Answer::Yes);
        msgs.expect(MsgKind::Warning, c.mensagem);
        c.faz();
        msgs.verifyDone();
        EXPECT_EQ(s(retrato()), s(antes));
        // A refused change must not leave a dataset in edit or insert state, where a later save
        // could still store it.
        for (db::DataSet* ds : {j.Acesso_Operador, j.Funcao, j.Perfil2, j.UserRotina}) EXPECT_EQ(ds->state(), db::State::Browse);
    }
}

// The check is the right, not the person: another user holding include and
// change there grants and sets flags like the administrator.
TEST_F(ControleAcessoFixture, AUserWithTheRightsThereGrantsAndSetsFlags)
{
    // User 6 may include and change but not delete in this window, so one session covers both the
    // accepted and the refused actions.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
            "VALUES (6, 'Controle de Acesso', 'S', 'S', 'N', 'S')");
    Sessao().UsuarioEmUso = QStringLiteral("6");
    // The rights are loaded for user 6 before the window opens; setting the user code alone would
    // keep those of user 1.
    CarregaAcessos(6);
    ScriptedMessages msgs;
    TControleAcesso& j = abre(5);
    EXPECT_EQ(j.ConcedeProgramas({QStringLiteral("Pacientes")}), 1);
    msgs.expect(MsgKind::Information, "Final do Processo!");
    j.MudaFlags(TControleAcesso::Flags::ConcedeTotal);
    // The total grant turned on the three flags, and USER1 holds 6, the code of the user who
    // granted the right and not that of user 5, who received it.
    EXPECT_EQ(s(valor("SELECT INCLUIR || ALTERAR || EXCLUIR || USER1 FROM ACESSOSM WHERE OPERADOR = 5").toString()), "SSS6");
    // Without the delete right the removal is refused.
    ASSERT_TRUE(j.Acesso_Operador->locate(QStringLiteral("PROGRAMA"), {QStringLiteral("Pacientes")}));
    msgs.expect(MsgKind::Warning, "Usuário não tem acesso para excluir.");
    j.m_ui->SpeedButton2->click();
    // The refused removal must leave the row in the table, not merely show the warning.
    EXPECT_EQ(direitos(5, QStringLiteral("Pacientes")), 1);
    msgs.verifyDone();
}

// A profile is typed in its grid: its name, then Enter, and it is saved
// with a code from the server.
TEST_F(ControleAcessoFixture, AProfileTypedInItsGridIsSavedByEnter)
{
    ScriptedMessages msgs;
    TControleAcesso& j = abre(5);
    // The test works with real keys, so the window has to be shown and its pending events handled
    // before the grid can take the focus.
    j.show();
    QApplication::processEvents();
    Ui::TControleAcesso& u = *j.m_ui;
    u.PaginasEsquerda->setCurrentWidget(u.TabPerfil);
    QApplication::processEvents();
    u.GradePerfis->setFocus();
    controleTecla(u.GradePerfis, Qt::Key_Insert);
    ASSERT_EQ(j.Funcao->state(), db::State::Insert);
    // Inserting puts the cursor straight in the name column, so the user does not have to fill in
    // the code in column 0.
    EXPECT_EQ(u.GradePerfis->currentIndex().column(), 1);
    // The first letter goes to the grid and opens the cell editor with F already in it. The rest
    // is typed into the editor, which makes FARMACIA, so the editor can be looked up only after
    // this key.
    QTest::keyClicks(u.GradePerfis, QStringLiteral("F"));
    QWidget* editor = u.GradePerfis->findChild<QWidget*>(QStringLiteral("EditorGrade"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ARMACIA"));
    controleTecla(editor, Qt::Key_Return);
    // One Enter must both close the editor and save the row, since no other key is sent before the
    // state is checked.
    EXPECT_EQ(j.Funcao->state(), db::State::Browse);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM FUNCAO WHERE NOME = 'FARMACIA' AND FUNCAO > 0").toInt(), 1);
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}
