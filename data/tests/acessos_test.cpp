/*
 * Exercises the program's access checks against a real database: who may open a program, how a
 * program enters the catalogue PROGRAMASX, and how rights are searched and edited. Each case
 * builds a session with sessao, which loads the user's rights, then calls the checks and reads the
 * tables back with linha. Rights given with direito go straight to ACESSOSM, so whether they come
 * before or after sessao decides if the session has them loaded. The session and the fingerprint
 * reader factory are shared by the whole program and are put back after each case.
 */
#include "data/Acessos.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/DadosUsuarios.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "platform/ui/MainFrame.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/FingerprintFake.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

using tav::test::s;

// The demo database, the data module and a main window whose session is
// set by hand: UsuarioEmUso, Vendedor on the user and his rights loaded.
class Acessos : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        principal = std::make_unique<ui::MainFrame>();
        // Users 5 and 6 start without rights from this fixture; user 1, the administrator of the
        // cases, is not inserted here and must come with the database.
        for (int c : {5, 6})
            executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (:P0, :P1, 'S')", {c, QStringLiteral("USUARIO %1").arg(c)});
    }
    // The reader factory and the session outlive the fixture, so a later case would inherit them
    // if they were not reset. The window goes before the base class frees the data module it was
    // created on.
    void TearDown() override
    {
        os::setFingerprintReaderFactory({});
        principal.reset();
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }

    // First row of the query as a list, one value per column. No row gives an empty list, which
    // differs from a row of nulls. It reads in the main transaction, so it also sees what that
    // transaction has written but not yet committed.
    QVariantList linha(const QString& sql, const QVariantList& valores = {})
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores[i]);
        q.open();
        QVariantList r;
        if (!q.isEmpty())
            for (int i = 0; i < q.fieldCount(); ++i) r << q.field(i)->value();
        return r;
    }
    // Commits the right without touching the open rights dataset: given before sessao it gets
    // loaded, given after it exists only in the table.
    void direito(int usuario, const QString& programa)
    {
        executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR) VALUES (:P0, :P1, 'S')", {usuario, programa});
    }
    // May be called again in the same case to change user: Vendedor is closed, given its statement
    // anew and reopened on the new code, and the rights are loaded again.
    void sessao(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        db::DataSet& v = *DadosUsuarios()->Vendedor;
        v.close();
        v.setSql(QStringLiteral("SELECT * FROM USUARIOS WHERE CODIGO = :CODIGO"));
        v.setParam(QStringLiteral("CODIGO"), usuario);
        v.open();
        CarregaAcessos(usuario);
    }
    // MENUHORIZONTAL, MENUVERTICAL, SUBMENU, RELATORIO of a catalogue row.
    QVariantList catalogo(const QString& programa)
    {
        return linha("SELECT MENUHORIZONTAL, MENUVERTICAL, SUBMENU, RELATORIO FROM PROGRAMASX WHERE PROGRAMA = :P0", {programa});
    }
    int programas() { return linha("SELECT COUNT(*) FROM PROGRAMASX").value(0).toInt(); }

    std::unique_ptr<ui::MainFrame> principal;
};

TEST_F(Acessos, ProgramaSeRegistraNaPrimeiraVez)
{
    ScriptedMessages mensagens;
    sessao(1);
    const QString longo = QStringLiteral("Relatório de Produção Médica por Convênio e Especialidade");   // 58 characters
    // The cut falls inside the last word, leaving a name that ends in "Convênio e Es"; the
    // catalogue row can only be found by that shortened text.
    const QString primeiros46 = longo.left(46).trimmed();

    // The blanks around the name are dropped before registering, and the three positions and the
    // letter land in the columns catalogo reads, in the same order.
    EXPECT_TRUE(ChecaAcessoPrograma(QStringLiteral("  Cadastro de Usuários  "), 0, 6, -1, QStringLiteral("F")));
    EXPECT_EQ(catalogo("Cadastro de Usuários"), (QVariantList{0, 6, -1, "F"}));
    // Another position for the same name keeps the first one.
    EXPECT_TRUE(ChecaAcessoPrograma(QStringLiteral("Cadastro de Usuários"), 3, 5, 2, QStringLiteral("T")));
    EXPECT_EQ(catalogo("Cadastro de Usuários"), (QVariantList{0, 6, -1, "F"}));

    // A long name is kept by its first 46 characters; asking again tries to
    // register it again, fails silently and still answers.
    EXPECT_TRUE(ChecaAcessoPrograma(longo, 2, 1, -1, QStringLiteral("Tabela")));
    // Of the kind passed as "Tabela" only the first letter is stored.
    EXPECT_EQ(catalogo(primeiros46), (QVariantList{2, 1, -1, "T"}));
    const int antes = programas();
    EXPECT_TRUE(ChecaAcessoPrograma(longo, 2, 1, -1, QStringLiteral("T")));
    EXPECT_EQ(programas(), antes);
    // A failed registration must also be cancelled: a dataset left inserting would carry the
    // half-made row into the next check.
    EXPECT_EQ(DadosUsuarios()->Programa->state(), db::State::Browse);

    // The lighter check registers the name as given, blanks included.
    EXPECT_TRUE(VerificaAcessoPrograma(QStringLiteral(" Lançar Pacote na Conta"), 0, 0, 0, QStringLiteral("P")));
    EXPECT_EQ(catalogo(" Lançar Pacote na Conta"), (QVariantList{0, 0, 0, "P"}));
    // Where it cannot register, the failure reaches the caller.
    EXPECT_THROW(VerificaAcessoPrograma(longo, 0, 0, 0, QStringLiteral("P")), db::Error);
    EXPECT_EQ(DadosUsuarios()->Programa->state(), db::State::Browse);
    mensagens.verifyDone();
}

TEST_F(Acessos, QuemPodeUsarOPrograma)
{
    // Granted before the loop, so each sessao(5) loads it.
    direito(5, "Agenda");
    const struct {
        const char* caso;
        int usuario;          // 0: no session
        bool acessoAberto;
        bool checa, verifica;
    } casos[] = {
        {"administrador sem direito algum", 1, true, true, true},
        {"usuário com o direito", 5, true, true, true},
        {"usuário sem o direito", 6, true, false, false},
        {"sem sessão", 0, true, false, false},
        {"direitos não carregados", 5, false, false, false},
    };
    // The order matters: the case without a session runs while the rights loaded for user 6 are
    // the latest ones, and the last case loads user 5 again before closing them.
    for (const auto& c : casos) {
        ScriptedMessages mensagens;
        if (c.usuario) {
            sessao(c.usuario);
        } else {
            Sessao().UsuarioEmUso.clear();
            DadosUsuarios()->Vendedor->close();
        }
        // Has to follow sessao, which would open the rights again. With them closed even a user
        // who holds the right is refused.
        if (!c.acessoAberto) DadosUsuarios()->Acesso->close();
        EXPECT_EQ(ChecaAcessoPrograma(QStringLiteral("Agenda"), 1, 2, -1, QStringLiteral("F")), c.checa) << c.caso;
        EXPECT_EQ(VerificaAcessoPrograma(QStringLiteral("Agenda"), 1, 2, -1, QStringLiteral("F")), c.verifica) << c.caso;
        // Only the second case gets here. Both checks have run by now, so the position tested is
        // the one left after the lighter check too.
        if (c.checa && c.usuario == 5) {
            // The caller reads the flags of the right it stands on.
            EXPECT_EQ(s(DadosUsuarios()->Acesso->fieldByName("PROGRAMA")->asString()), "Agenda");
            EXPECT_EQ(s(DadosUsuarios()->Acesso->fieldByName("INCLUIR")->asString()), "S");
        }
    }
}

TEST_F(Acessos, DireitoConcedidoDuranteASessao)
{
    ScriptedMessages mensagens;
    sessao(5);
    EXPECT_FALSE(ChecaAcessoPrograma(QStringLiteral("Faturamento"), 2, 0, -1, QStringLiteral("T")));
    direito(5, "Faturamento");
    // The general check reads the database; the lighter one only what the session loaded.
    EXPECT_TRUE(ChecaAcessoPrograma(QStringLiteral("Faturamento "), 2, 0, -1, QStringLiteral("T")));
    // Still refused after the general check said yes: finding the right in the table does not add
    // it to the rights the session loaded.
    EXPECT_FALSE(VerificaAcessoPrograma(QStringLiteral("Faturamento"), 2, 0, -1, QStringLiteral("T")));
    // Another user's right is not his.
    direito(6, "Estoque");
    EXPECT_FALSE(ChecaAcessoPrograma(QStringLiteral("Estoque"), 2, 1, -1, QStringLiteral("T")));
}

TEST_F(Acessos, DireitoConcedidoDepoisLidoNaTabelaDaDefinicaoDoDataSet)
{
    ScriptedMessages mensagens;
    sessao(5);
    // The rights dataset read through an alias: its text no longer carries
    // the table's name at a fixed place.
    db::DataSet& acesso = *DadosUsuarios()->Acesso;
    acesso.close();
    // Only the first line of the statement is replaced; the lines after it, if there are some,
    // stay as the session's loading left them.
    acesso.setSqlLine(0, QStringLiteral("SELECT A.* FROM ACESSOSM A"));
    acesso.open();
    direito(5, "Faturamento");
    // The right was written after the dataset was reopened, so a yes must come from the table
    // itself, whose name has to be found in spite of the alias.
    EXPECT_TRUE(ChecaAcessoPrograma(QStringLiteral("Faturamento"), 2, 0, -1, QStringLiteral("T")));
    EXPECT_FALSE(ChecaAcessoPrograma(QStringLiteral("Estoque"), 2, 1, -1, QStringLiteral("T")));
}

TEST_F(Acessos, BuscaDoControleDeAcessoComoParametro)
{
    ScriptedMessages mensagens;
    sessao(1);
    // The checks are called only for their side effect of registering the three names, which must
    // happen before the catalogue is counted.
    for (const char* p : {"Pacientes", "Prescrição", "Convênios"}) ChecaAcessoPrograma(QString::fromUtf8(p), 0, 0, -1, "F");
    const int todos = programas();
    const struct {
        const char* texto;
        int linhas;
    } casos[] = {{"pre", 1}, {"ÇÃO", 1}, {"x' OR '1'='1", 0}, {"'", 0}, {"", todos}};
    for (const auto& c : casos) {
        FiltraProgramas(QString::fromUtf8(c.texto));
        EXPECT_EQ(DadosUsuarios()->Programa->recordCount(), c.linhas) << c.texto;
    }

    // A check while the search is on sees the whole catalogue: no second row.
    FiltraProgramas(QStringLiteral("pac"));
    // The search for "pac" hides Convênios, so a check that looked only at the rows shown would
    // register it twice. The general check leaves the dataset on the full catalogue, which the
    // next line counts.
    EXPECT_TRUE(ChecaAcessoPrograma(QStringLiteral("Convênios"), 0, 3, -1, QStringLiteral("F")));
    EXPECT_EQ(DadosUsuarios()->Programa->recordCount(), todos);
    FiltraProgramas(QStringLiteral("pac"));
    EXPECT_TRUE(VerificaAcessoPrograma(QStringLiteral("Convênios"), 0, 3, -1, QStringLiteral("F")));
    EXPECT_EQ(programas(), todos);
}

// Unlike the program checks, which let the administrator through without a right, this one answers
// yes only where ACESSOSX has a row for the user.
TEST_F(Acessos, TemAcessoSistemaPedeUmaLinhaAteDoAdministrador)
{
    ScriptedMessages mensagens;
    const QString programa = QStringLiteral("Não pode Retirar data de Alta de Atendimento");
    for (int usuario : {1, 5}) {
        sessao(usuario);
        EXPECT_FALSE(TemAcessoSistema(programa)) << usuario;
    }
    EXPECT_EQ(catalogo(programa), (QVariantList{0, 0, 0, "P"}));
    // Both users asked for the same name; equal totals show that the second question did not
    // register it again.
    EXPECT_EQ(programas(), linha("SELECT COUNT(DISTINCT PROGRAMA) FROM PROGRAMASX").value(0).toInt());

    executa("INSERT INTO ACESSOSX (PROGRAMA, OPERADOR) VALUES (:P0, 1)", {programa});
    const struct {
        int usuario;
        bool tem;
    } casos[] = {{1, true}, {5, false}};
    for (const auto& c : casos) {
        sessao(c.usuario);
        EXPECT_EQ(TemAcessoSistema(programa), c.tem) << c.usuario;
    }
}

TEST_F(Acessos, ProgramaComDigitalConfereODedoDoUsuario)
{
    auto leitor = std::make_shared<os::FingerprintFake>();
    // The factory hands out the same fake every time, so a finger placed on it here is the one the
    // program reads.
    os::setFingerprintReaderFactory([leitor] { return leitor; });
    {
        // Enrolling may show messages that do not matter here; the inner scope ends that tolerance
        // before the checks, whose messages are scripted one by one.
        ScriptedMessages cadastro;
        cadastro.allowAny();
        for (const auto& [usuario, dedo] : {std::pair{5, "polegar do joão"}, std::pair{6, "polegar da maria"}}) {
            leitor->placeFinger(QString::fromUtf8(dedo));
            // Stops the case on failure, since everything below depends on both fingers being
            // enrolled.
            ASSERT_EQ(CadastraDigital(QString::number(usuario), QStringLiteral("USUARIOS")), usuario);
        }
    }
    // Inserted by hand with the letter D before any check: the checks below pass "P", and the
    // first registration of a name is the one that stays.
    executa("INSERT INTO PROGRAMASX (PROGRAMA, MENUHORIZONTAL, MENUVERTICAL, SUBMENU, RELATORIO) VALUES ('Liberar Glosa', 0, 0, 0, 'D')");
    direito(5, "Liberar Glosa");
    sessao(5);

    leitor->placeFinger(QStringLiteral("polegar do joão"));
    {
        ScriptedMessages mensagens;
        EXPECT_TRUE(ChecaAcessoPrograma(QStringLiteral("Liberar Glosa"), 0, 0, 0, QStringLiteral("P")));
    }
    leitor->placeFinger(QStringLiteral("polegar da maria"));
    {
        ScriptedMessages mensagens;   // another user's finger: refused without a word
        // A refused finger raises Abort instead of returning false, so the caller's action is cut
        // short even if it ignores the answer.
        EXPECT_THROW(ChecaAcessoPrograma(QStringLiteral("Liberar Glosa"), 0, 0, 0, QStringLiteral("P")), db::Abort);
    }
    leitor->placeFinger(QStringLiteral("dedo de ninguém"));
    {
        ScriptedMessages mensagens;
        mensagens.expect(MsgKind::Information, "Erro ao identificar usuário");
        EXPECT_THROW(ChecaAcessoPrograma(QStringLiteral("Liberar Glosa"), 0, 0, 0, QStringLiteral("P")), db::Abort);
    }
    // From here on the factory yields no reader, which gives a warning and the same Abort.
    os::setFingerprintReaderFactory([] { return std::shared_ptr<os::FingerprintReader>(); });
    {
        ScriptedMessages mensagens;
        mensagens.expect(MsgKind::Warning, "leitor");
        EXPECT_THROW(ChecaAcessoPrograma(QStringLiteral("Liberar Glosa"), 0, 0, 0, QStringLiteral("P")), db::Abort);
    }
    // Without the right the reader is not asked.
    sessao(6);
    // There is still no reader, so asking for a finger would raise Abort; a plain false shows that
    // the right is tested first.
    EXPECT_FALSE(ChecaAcessoPrograma(QStringLiteral("Liberar Glosa"), 0, 0, 0, QStringLiteral("P")));
}

TEST_F(Acessos, ControleDeAcessoGravaNasTabelasDeDireitos)
{
    ScriptedMessages mensagens;
    db::DataSet operador(sgbd->Fatura, sgbd->TransFatura), perfil(sgbd->Fatura, sgbd->TransFatura),
        usuarios(sgbd->Fatura, sgbd->TransFatura);
    // The parameters are set before the datasets are prepared: the user, the role and the program
    // each of them is limited to.
    operador.setParam(QStringLiteral("Codigo"), 5);
    perfil.setParam(QStringLiteral("FUNCAO"), 3);
    usuarios.setParam(QStringLiteral("PROGRAMA"), QStringLiteral("Agenda"));
    PreparaControleAcesso(operador, perfil, usuarios);

    operador.append();
    operador.fieldByName(QStringLiteral("OPERADOR"))->setValue(5);
    operador.fieldByName(QStringLiteral("PROGRAMA"))->setValue(QStringLiteral("Pacientes"));
    operador.fieldByName(QStringLiteral("INCLUIR"))->setValue(QStringLiteral("S"));
    operador.post();
    // The test never fills ACESSO, so a positive number shows the key was given on posting; the
    // edit that follows needs it to find its row.
    EXPECT_GT(operador.fieldByName(QStringLiteral("ACESSO"))->asInteger(), 0);
    operador.edit();
    operador.fieldByName(QStringLiteral("EXCLUIR"))->setValue(QStringLiteral("N"));
    operador.post();

    perfil.append();
    perfil.fieldByName(QStringLiteral("FUNCAO"))->setValue(3);
    perfil.fieldByName(QStringLiteral("PROGRAMA"))->setValue(QStringLiteral("Prescrição"));
    perfil.post();

    // A user added to the chosen program gets that program.
    usuarios.append();
    // PROGRAMA is left unset on purpose: the row must take "Agenda" from the dataset's parameter,
    // and the query on ACESSOSM below confirms it.
    usuarios.fieldByName(QStringLiteral("OPERADOR"))->setValue(6);
    usuarios.fieldByName(QStringLiteral("INCLUIR"))->setValue(QStringLiteral("S"));
    usuarios.post();
    sgbd->TransFatura->commitRetaining();
    // The user's name is not typed in the new row, so it is checked only after the list is read
    // again.
    usuarios.close();
    usuarios.open();
    EXPECT_EQ(usuarios.recordCount(), 1);
    EXPECT_EQ(s(usuarios.fieldByName(QStringLiteral("A_NOME"))->asString()), "USUARIO 6");

    // INCLUIR keeps the S of the insert while EXCLUIR has the N of the edit, so the second post
    // updated the same row.
    EXPECT_EQ(linha("SELECT OPERADOR, INCLUIR, EXCLUIR FROM ACESSOSM WHERE PROGRAMA = 'Pacientes'"), (QVariantList{5, "S", "N"}));
    EXPECT_EQ(linha("SELECT FUNCAO FROM PERFILAM WHERE PROGRAMA = :P0", {QStringLiteral("Prescrição")}),
              (QVariantList{3}));
    EXPECT_EQ(linha("SELECT OPERADOR FROM ACESSOSM WHERE PROGRAMA = 'Agenda'"), (QVariantList{6}));

    // Removing a line of the list, which also shows the user's name, deletes the right from
    // ACESSOSM. No commit is needed to see it, because linha reads in the same transaction.
    usuarios.remove();
    EXPECT_TRUE(linha("SELECT OPERADOR FROM ACESSOSM WHERE PROGRAMA = 'Agenda'").isEmpty());
}

}  // namespace
