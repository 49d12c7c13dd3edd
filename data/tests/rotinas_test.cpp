/*
 * Runs the shared data routines against a real demo database and checks what they return, which
 * rows end up committed and how they leave the shared queries. The tests build on one fixture,
 * whose helpers write rows through the program's own connection and transaction, while
 * valorGravado reads back through a second attachment. Derived fixtures add patients with
 * attendances, or a second database for stock. Because datasets, session values and parameters are
 * shared by the whole program, a test first puts them on the row or setting it needs, then calls
 * the routine through dados.
 */
#include <gtest/gtest.h>


#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosMatMed.h"
#include "data/DadosPacientes.h"
#include "data/DadosPesquisas.h"
#include "data/DadosProfissionais.h"
#include "data/DadosProntuario.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Navegacao.h"
#include "data/Sessao.h"
#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

TEST(TextosDoModulo, UltimaPalavraEInverteTexto)
{
    // The last word is whatever follows the last space, so the trailing space in "ANA SOUZA "
    // gives an empty word. Reversal works on characters and not on UTF-8 bytes, which keeps the É
    // of "JOSÉ" whole.
    const struct {
        const char* texto;
        const char* ultima;
        const char* invertido;
    } casos[] = {
        {"MARIA DA SILVA", "SILVA", "AVLIS AD AIRAM"},
        {"JOSÉ", "JOSÉ", "ÉSOJ"},
        {"ANA SOUZA ", "", " AZUOS ANA"},
        {"(31) 99876-5432", "99876-5432", "2345-67899 )13("},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(s(TDados::UltimaPalavra(QString::fromUtf8(c.texto))), c.ultima) << c.texto;
        EXPECT_EQ(s(TDados::InverteTexto(QString::fromUtf8(c.texto))), c.invertido) << c.texto;
    }
    // The emoji takes two UTF-16 units in a QString. Reversing unit by unit would swap its
    // surrogates and produce invalid text, so the pair has to keep its inner order. The literal is
    // split before the b because the compiler would otherwise read it as another digit of the \x80
    // escape.
    EXPECT_EQ(TDados::InverteTexto(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), QString::fromUtf8("b\xF0\x9F\x98\x80" "a"));
}

// The demo database with the connection and data modules, and a second
// attachment to the same file that sees only what was committed.
class Rotinas : public DadosFixture {
protected:
    // The base fixture goes first because executa and the tests use the connection it opens as
    // well as the modules made by criaDados.
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
    }
    // Binds the values by position to :P0, :P1 and so on. The statement runs in the shared
    // TransFatura, so with confirma false the change stays pending there and the second attachment
    // can't see it until something else commits that transaction.
    void executa(const QString& sql, const QVariantList& valores = {}, bool confirma = true)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores[i]);
        q.execSQL();
        if (confirma) sgbd->TransFatura->commitRetaining();
    }
    // Puts the shared Vendedor query on one user by replacing its WHERE line, which is how the
    // routines learn who is logged in. The ASSERT leaves only this helper when it fails; the
    // calling test goes on.
    void logaUsuario(int codigo)
    {
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = %1").arg(codigo));
        DadosUsuarios()->Vendedor->open();
        ASSERT_EQ(DadosUsuarios()->Vendedor->fieldByName("CODIGO")->asInteger(), codigo);
    }
};

TEST_F(Rotinas, ExecutaSQLCommitsTheSharedTransactionOnlyWhenTheStatementRuns)
{
    executa("UPDATE USUARIOS SET NOME = 'PENDENTE' WHERE CODIGO = 1", {}, false);   // pending in the shared transaction
    // Code 1 is already taken, so the statement fails. The failure must not commit the shared
    // transaction, or the pending rename above would become permanent along with it.
    EXPECT_THROW(dados->ExecutaSQL("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (1, 'DUPLICADO')"), db::Error);
    // Read through the second attachment, which still finds the old name because the rename is
    // pending.
    EXPECT_EQ(s(valorGravado("SELECT NOME FROM USUARIOS WHERE CODIGO = 1").toString()), "ADMINISTRADOR");

    dados->ExecutaSQL("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (2, 'ANA')");
    EXPECT_EQ(s(valorGravado("SELECT NOME FROM USUARIOS WHERE CODIGO = 2").toString()), "ANA");
    // The same commit made the other pending change permanent too.
    EXPECT_EQ(s(valorGravado("SELECT NOME FROM USUARIOS WHERE CODIGO = 1").toString()), "PENDENTE");

    // Another database: its own default transaction is the one committed.
    auto outro = tav::test::scratchDatabase("CREATE TABLE T (X INTEGER);");
    // The second argument sends the statement to another database, and the commit has to follow it
    // there.
    dados->ExecutaSQL("INSERT INTO T VALUES (7)", outro.get());
    // A fresh attachment sees only committed rows, so finding the 7 proves that the commit took
    // place.
    db::Database leitor;
    leitor.setDatabaseName(outro->databaseName());
    leitor.setUserName("SYSDBA");
    db::Query q(&leitor, leitor.defaultTransaction());
    q.setSql("SELECT X FROM T");
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.field(0)->asInteger(), 7);
}

TEST_F(Rotinas, ExecutaSQLReportsACommitTheServerRefuses)
{
    // The server refuses the commit of any transaction that leaves a row in T.
    auto banco = tav::test::scratchDatabase(
        "CREATE TABLE T (X INTEGER);\n"
        "CREATE EXCEPTION RECUSA 'commit recusado';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_COMMIT ACTIVE ON TRANSACTION COMMIT AS\n"
        "BEGIN\n"
        "  IF (EXISTS (SELECT 1 FROM T)) THEN EXCEPTION RECUSA;\n"
        "END^\n"
        "SET TERM ; ^\n");
    // The INSERT itself succeeds, since the trigger fires only when the transaction commits. The
    // error expected here is therefore the one raised by the commit, which must reach the caller.
    EXPECT_THROW(dados->ExecutaSQL("INSERT INTO T VALUES (7)", banco.get()), db::Error);
    // A refused commit leaves the transaction active in Firebird, still holding the inserted row,
    // so the test ends it before counting.
    banco->defaultTransaction()->rollback();
    db::Database leitor;
    leitor.setDatabaseName(banco->databaseName());
    leitor.setUserName("SYSDBA");
    db::Query q(&leitor, leitor.defaultTransaction());
    q.setSql("SELECT COUNT(*) FROM T");
    q.open();
    EXPECT_EQ(q.field(0)->asInteger(), 0);
}

TEST_F(Rotinas, DataIsTheServersDateAsText)
{
    const QString data = dados->Data();
    EXPECT_TRUE(QDate::fromString(data, "dd/MM/yyyy").isValid()) << s(data);
    // One day of tolerance covers a run that crosses midnight between the server's answer and the
    // local clock.
    EXPECT_LE(std::abs(QDate::fromString(data, "dd/MM/yyyy").daysTo(QDate::currentDate())), 1);
    // The query was closed before the call and must be closed after it. The test on shared queries
    // below covers the opposite case, where the caller already had it open.
    EXPECT_FALSE(DadosEmpresa()->HoraServer->active());
}

TEST_F(Rotinas, RetornaPesqCampoBindsTheKey)
{
    // The doubled quote stores the name D'AVILA, which the table below looks for both as a result
    // and as a key.
    executa("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (2, 'D''AVILA')");
    const struct {
        const char* campo;
        const char* chave;
        const char* buscarpor;
        const char* esperado;
    } casos[] = {
        {"NOME", "CODIGO", "2", "D'AVILA"},
        {"CODIGO", "NOME", "'D''AVILA'", "2"},           // a quoted text key, quotes doubled inside
        {"CODIGO", "NOME", "'ADMINISTRADOR'", "1"},
        {"CODIGO", "NOME", "'NINGUEM'", ""},
        {"CODIGO", "NOME", "'X' OR NOME = 'ADMINISTRADOR'", ""},   // stays one value
        {"NOME", "CODIGO", "99", ""},
    };
    // The key arrives written as an SQL literal but is bound as a value. For 'D''AVILA' the outer
    // quotes go and the inner pair becomes one, giving D'AVILA. A key that matches no row gives an
    // empty text and not an error.
    for (const auto& c : casos)
        EXPECT_EQ(s(dados->retornapesqcampo("USUARIOS", c.campo, c.chave, c.buscarpor)), c.esperado) << c.buscarpor;
    EXPECT_FALSE(DadosPesquisas()->PesquisaGeral->active());
    // Without quotes the whole text is still one value, and "1 OR 1=1" can't be converted to the
    // numeric CODIGO. The call fails instead of matching every user.
    EXPECT_THROW(dados->retornapesqcampo("USUARIOS", "NOME", "CODIGO", "1 OR 1=1"), db::Error);

    // An empty key answers at once: the closed connection stays closed.
    sgbd->Fatura->disconnect();
    EXPECT_TRUE(dados->retornapesqcampo("USUARIOS", "NOME", "CODIGO", "").isEmpty());
    EXPECT_FALSE(sgbd->Fatura->connected());
}

TEST_F(Rotinas, RoutinesCalledWhileACallerReadsTheSharedQueriesLeaveThemAlone)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (2, 'ANA')");
    executa("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (3, 'BETO')");
    // A rule walks the users through PesquisaGeral, keeps the statement
    // runner pointed at another database and stands on a server time, and
    // calls the shared routines for each row.
    auto outro = tav::test::scratchDatabase("CREATE TABLE T (X INTEGER);");
    // Leaves the statement runner with a foreign database and unexecuted SQL. The checks at the
    // end expect to find both unchanged.
    DadosPesquisas()->ExecSQL->setDatabase(outro.get());
    DadosPesquisas()->ExecSQL->setTransaction(outro->defaultTransaction());
    DadosPesquisas()->ExecSQL->setSql("INSERT INTO T VALUES (1)");
    DadosEmpresa()->HoraServer->open();
    DadosEmpresa()->UltimoRegistro->setSql("SELECT CODIGO FROM USUARIOS ORDER BY CODIGO");
    DadosEmpresa()->UltimoRegistro->open();
    // Moves from code 1 to code 2, so a routine that reopened this query would be noticed by its
    // return to the first row.
    DadosEmpresa()->UltimoRegistro->next();

    db::Query* pg = DadosPesquisas()->PesquisaGeral;
    pg->setSql("SELECT CODIGO, NOME FROM USUARIOS ORDER BY CODIGO");
    pg->open();
    QStringList vistos;
    for (; !pg->eof(); pg->next()) {
        const QString codigo = pg->fieldByName("CODIGO")->asString();
        vistos << dados->retornapesqcampo("USUARIOS", "NOME", "CODIGO", codigo);
        // This commits in the middle of the walk, so the open cursor of pg has to survive a commit
        // as well as the lookup made just before it.
        dados->ExecutaSQL("UPDATE USUARIOS SET A_NOME = NOME WHERE CODIGO = " + codigo);
        EXPECT_FALSE(dados->Data().isEmpty());
        EXPECT_GT(ProximoCodigo("GEN_USUARIO"), 0.0);
        // Stops the test at the first user whose pass closed the query, because the field read and
        // the next step of the loop need it open.
        ASSERT_TRUE(pg->active()) << "depois do usuário " << s(codigo);
        EXPECT_EQ(pg->fieldByName("CODIGO")->asString(), codigo);
    }
    // All three names in order show that the walk neither restarted nor skipped a row.
    EXPECT_EQ(vistos, (QStringList{"ADMINISTRADOR", "ANA", "BETO"}));
    EXPECT_EQ(s(valorGravado("SELECT A_NOME FROM USUARIOS WHERE CODIGO = 3").toString()), "BETO");
    EXPECT_EQ(DadosPesquisas()->ExecSQL->database(), outro.get());
    EXPECT_EQ(s(DadosPesquisas()->ExecSQL->sql().join(' ')), "INSERT INTO T VALUES (1)");
    EXPECT_TRUE(DadosEmpresa()->HoraServer->active());
    ASSERT_TRUE(DadosEmpresa()->UltimoRegistro->active());
    // Still on code 2, where next() left it before the loop, although ProximoCodigo ran three
    // times in between.
    EXPECT_EQ(DadosEmpresa()->UltimoRegistro->fieldByName("CODIGO")->asInteger(), 2);
}

TEST_F(Rotinas, MudaEmpresaStandsOnTheFixedOrTheGivenCompany)
{
    executa("INSERT INTO EMPRESAS (RAZAOSOCIAL, CODIGO) VALUES ('FILIAL', 2)");
    executa("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (2, 'ANA')");
    logaUsuario(2);
    // Reads the code from the current row at the moment of the call, so the same lambda shows the
    // position before and after each move.
    const auto empresa = [] { return DadosEmpresa()->Empresas->fieldByName("CODIGO")->asInteger(); };
    DadosEmpresa()->Empresas->close();
    // The dataset is reopened so that it includes the company just inserted; otherwise
    // MudaEmpresa(2) could find nothing to move to.
    DadosEmpresa()->Empresas->open();
    ASSERT_EQ(empresa(), 1);
    dados->MudaEmpresa(2);
    EXPECT_EQ(empresa(), 2);
    dados->MudaEmpresa(99);   // no such company: stays
    EXPECT_EQ(empresa(), 2);

    // user.ini is read once per session: these are the next sessions.
    escreve("user.ini", "[main]\nEmpresaFixa=1\n");
    // Drops the parameters kept for the session, so the next call reads the file just written.
    EsqueceParametrosSessao();
    // The fixed company wins over the argument: 2 is asked for, but EmpresaFixa=1 puts the dataset
    // back on 1.
    dados->MudaEmpresa(2);
    EXPECT_EQ(empresa(), 1);

    escreve("user.ini", "[main]\nEmpresaFixa=um\n");
    EsqueceParametrosSessao();
    // A value that is not a number raises an error instead of counting as no fixed company, and
    // the dataset stays where it was.
    EXPECT_ANY_THROW(dados->MudaEmpresa(2));
    EXPECT_EQ(empresa(), 1);
}

TEST_F(Rotinas, LoginDinamicoAsksAgainOnlyWhenTheCompanyWantsItAndNotTheAdministrator)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (2, 'ANA')");
    // Only "S" together with a user other than 1 shows a window, and then the result is the
    // window's own answer. With "N", with null or for user 1 the login passes unasked, even though
    // the callback would have refused.
    const struct {
        const char* loginDinamico;
        int usuario;
        int janelas;   // login windows shown
        bool aceita;
        bool resultado;
    } casos[] = {
        {"N", 2, 0, false, true},
        {nullptr, 2, 0, false, true},
        {"S", 1, 0, false, true},
        {"S", 2, 1, false, false},
        {"S", 2, 1, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << (c.loginDinamico ? c.loginDinamico : "null") << " usuario " << c.usuario
                                        << (c.aceita ? " aceita" : " cancela"));
        // An invalid QVariant is bound as SQL NULL, which gives the null case of the table.
        executa("UPDATE EMPRESAS SET LOGINDINAMICO = :P0", {c.loginDinamico ? QVariant(c.loginDinamico) : QVariant()});
        // Reopening makes the dataset show the flag just written, not the one read for the
        // previous case.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        logaUsuario(c.usuario);
        int janelas = 0;
        // The callback holds references to this pass's counter and case, so it must not outlive
        // the pass. It is replaced on each turn and cleared after the loop.
        Sessao().Reautentica = [&] {
            ++janelas;
            return c.aceita;
        };
        EXPECT_EQ(dados->LoginDinamico(), c.resultado);
        EXPECT_EQ(janelas, c.janelas);
    }
    // Without a main window to ask, the login is refused.
    Sessao().Reautentica = nullptr;
    // The last case left the flag at "S" and user 2 logged in, so this call does reach the point
    // where it has to ask.
    EXPECT_FALSE(dados->LoginDinamico());
}

TEST_F(Rotinas, AssinaProntuarioStoresOneRowPerRecordCpfAndPage)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (2, 'ANA')");
    logaUsuario(2);
    // Both values are global to the program. They are set here because the signature row is
    // expected to carry them in IP1 and VERSAO1.
    Arquivos::IPEstacao = "10.0.0.7";
    Arquivos::VersaoSistema = "Quelvard-1.0.0.0";
    dados->AssinaProntuario("15", "12345678909", "2", "Evolução");
    // Repeats the same record, CPF and page, and must add no second row.
    dados->AssinaProntuario("15", "12345678909", "2", "Evolução");
    dados->AssinaProntuario("15", "12345678909", "3", "Evolução");
    dados->AssinaProntuario("15", "98765432100", "2", "Evolução");
    // The quotes in this CPF have to be stored as plain text; if they became part of the SQL, the
    // counts below would change.
    dados->AssinaProntuario("15", "0'OR'1'='1", "2", "Evolução");
    EXPECT_FALSE(DadosProntuario()->Assinaturas->active());
    // Five calls less the one repeated make four rows. Three of them are for page 2, one for each
    // different CPF.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM ASSINATURAS").toInt(), 4);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM ASSINATURAS WHERE PRONTUARIO = 15 AND PAGINA = 2").toInt(), 3);
    // In Firebird a concatenation with a null part is null, so this single comparison also proves
    // that all four columns were filled. The leading 2 is the user logged in above.
    EXPECT_EQ(s(valorGravado("SELECT USER1 || '|' || IP1 || '|' || VERSAO1 || '|' || RELATORIO FROM ASSINATURAS "
                       "WHERE PAGINA = 3").toString()),
              "2|10.0.0.7|Quelvard-1.0.0.0|Evolução");
    EXPECT_TRUE(valorGravado("SELECT DATAUSER1 FROM ASSINATURAS WHERE PAGINA = 3").isValid());
}

// A patient, a professional and the attendances and appointments the delete
// guards look for.
class Guardas : public Rotinas {
protected:
    // Professional 3 is the one that atendimento and marcacao write into their rows.
    void SetUp() override
    {
        Rotinas::SetUp();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (3, 'DRA. LUCIA')");
        for (int pac : {1, 2, 3, 4}) executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (:P0, :P1)", {pac, QStringLiteral("PACIENTE %1").arg(pac)});
    }
    void atendimento(int cps, int pac)
    {
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, MEDRESP) VALUES (:P0, :P1, 3)", {cps, pac});
    }
    void marcacao(int pac, const QDate& data)
    {
        executa("INSERT INTO MARCACAO (CODIGOPAC, A_MEDICOS, DATA) VALUES (:P0, 3, :P1)", {pac, data});
    }
    // Makes the given patient the current row of the shared dataset, which is where the guard
    // takes its patient from, as PodeExcluirPaciente has no arguments.
    void paciente(int pac)
    {
        DadosPacientes()->Paciente->close();
        DadosPacientes()->Paciente->setSqlLine(1, QStringLiteral("WHERE CODIGOPAC = %1").arg(pac));
        DadosPacientes()->Paciente->open();
        ASSERT_FALSE(DadosPacientes()->Paciente->isEmpty());
    }
    // Does for attendances what paciente does for patients: the guard on deleting an attendance
    // looks at the row left current here.
    void cps(int codigo)
    {
        DadosAtendimento()->CPS1->close();
        DadosAtendimento()->CPS1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS = %1").arg(codigo));
        DadosAtendimento()->CPS1->open();
        ASSERT_FALSE(DadosAtendimento()->CPS1->isEmpty());
    }
};

TEST_F(Guardas, PatientWithAttendancesOrAppointmentsCannotBeDeleted)
{
    atendimento(70, 1);
    marcacao(1, QDate(2024, 3, 5));
    marcacao(2, QDate(2024, 3, 5));
    const struct {
        int pac;
        const char* erro;   // nullptr: may be deleted
    } casos[] = {
        {1, "Impossivel apagar ficha de Paciente\rJá Existem CPS para o Paciente\rCPS: 70"},   // both: the attendance only
        {2, "Impossivel apagar ficha de Paciente\rJá Existem Marcações para o Paciente\rProfissional: 3 data:05/03/2024"},
        {3, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pac);
        paciente(c.pac);
        // Created anew for each case, so seen() holds only the messages of this patient.
        ScriptedMessages msgs;
        if (c.erro) {
            msgs.expect(ui::MsgKind::Error, "Impossivel apagar ficha de Paciente");
            // The refusal comes in two parts: the user sees the message, then Abort stops the
            // deletion under way. A guard that only returned false would not pass.
            EXPECT_THROW(dados->PodeExcluirPaciente(), db::Abort);
            // Has to be an ASSERT, since the next line reads the first message.
            ASSERT_EQ(msgs.seen().size(), 1u);
            EXPECT_EQ(s(msgs.seen()[0].text), c.erro);
        } else {
            EXPECT_TRUE(dados->PodeExcluirPaciente());
            EXPECT_TRUE(msgs.seen().empty());
        }
    }
}

TEST_F(Guardas, AttendanceWithPrescriptionsOrEvolutionsCannotBeDeleted)
{
    for (int c : {81, 82, 83, 84}) atendimento(c, 4);
    executa("INSERT INTO NOTAMED (CODIGOCPS) VALUES (81)");
    executa("INSERT INTO EVOLUCAOENF (CODIGOCPS) VALUES (81)");
    executa("INSERT INTO EVOLUCAOENF (CODIGOCPS) VALUES (82)");
    // Attendance 81 has both a prescription and an evolution, and only the prescription is
    // reported. The message for evolutions carries no CPS number, unlike the other one.
    const struct {
        int cps;
        const char* erro;
    } casos[] = {
        {81, "Impossivel apagar Atendimento. Já Existem Prescrições para o Atendimento\rCPS: 81"},
        {82, "Impossivel apagar Atendimento. Já Existem Evoluções para o Atendimento"},
        {83, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cps);
        cps(c.cps);
        ScriptedMessages msgs;
        if (c.erro) {
            msgs.expect(ui::MsgKind::Error, "Impossivel apagar Atendimento");
            EXPECT_THROW(dados->PodeExcluirAtendimento(), db::Abort);
            ASSERT_EQ(msgs.seen().size(), 1u);
            EXPECT_EQ(s(msgs.seen()[0].text), c.erro);
        } else {
            EXPECT_TRUE(dados->PodeExcluirAtendimento());
            EXPECT_TRUE(msgs.seen().empty());
        }
    }
}

TEST_F(Rotinas, GroupsOpenOnceAndMatMedStandsOnTheCodeAsked)
{
    executa("INSERT INTO GRUPOMED (A_GRUPOM, A_NOMEGRUPO) VALUES (1, 'CLINICA')");
    executa("INSERT INTO GRUPOMED (A_GRUPOM, A_NOMEGRUPO) VALUES (2, 'ANESTESIA')");
    dados->AAGrupoMed();
    ASSERT_TRUE(DadosProfissionais()->GrupoMed->active());
    // The last row is CLINICA although it has the lower code. A second read would go back to the
    // first row, so finding CLINICA again shows that the open dataset was left alone.
    DadosProfissionais()->GrupoMed->last();
    dados->AAGrupoMed();   // already open: not read again, the row stays
    EXPECT_EQ(s(DadosProfissionais()->GrupoMed->fieldByName("A_NOMEGRUPO")->asString()), "CLINICA");

    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (10, 'DIPIRONA')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (11, 'SORO')");
    // Code 12 doesn't exist: the dataset must then be open and empty, not still on the row of the
    // call before. That is why isEmpty is tested before the field is read.
    for (const auto& [codigo, nome] : {std::pair{11, "SORO"}, std::pair{10, "DIPIRONA"}, std::pair{12, ""}}) {
        dados->MudaMatMed(codigo);
        EXPECT_TRUE(DadosMatMed()->MatMed->active());
        EXPECT_EQ(s(DadosMatMed()->MatMed->isEmpty() ? QString() : DadosMatMed()->MatMed->fieldByName("A_NOME")->asString()), nome);
    }
}

// A stock database beside the main one, with stock records and entries.
class Estoque : public Rotinas {
protected:
    // Calls ProgramaFixture directly and skips the nearer bases, because the program has to be
    // opened with the almoxa parameter naming the stock database. That must happen before
    // criaDados, and the stock rows need the connection that results.
    void SetUp() override
    {
        ProgramaFixture::SetUp();
        abrePrograma("almoxa=" + tav::test::freshDatabaseFile("stock"));
        criaDados();
        almoxa("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO, MAXSALDO) VALUES (5, 1, 12.5, 40)");
        almoxa("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO, MAXSALDO) VALUES (5, 2, 4, NULL)");
        almoxa("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (6, 1, 0)");
        almoxa("INSERT INTO ENTRA1 (NUMERO, DATA, ESTOQUE) VALUES (1, '2024-03-01', 1)");
        almoxa("INSERT INTO ENTRA1 (NUMERO, DATA, ESTOQUE) VALUES (2, '2024-03-01', 2)");
        almoxa("INSERT INTO ENTRA1 (NUMERO, DATA, ESTOQUE) VALUES (3, '2025-01-10', 1)");
        // ENTRADA points to the entry header in ENTRA1, while NUMERO here is the product. The room
        // and the date come from the header, so they decide which of these lines count in an
        // average.
        almoxa("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, UNITARIO) VALUES (1, 5, 2, 10)");
        almoxa("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, UNITARIO) VALUES (1, 5, 3, 20)");
        almoxa("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, UNITARIO) VALUES (2, 5, 1, 99)");   // another room
        almoxa("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, UNITARIO) VALUES (3, 5, 1, 99)");   // after the period
        sgbd->TransAlmoxa->commitRetaining();
    }
    // Unlike executa it does not commit. SetUp commits once, after the last row.
    void almoxa(const QString& sql)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
    }
};

TEST_F(Estoque, ProdutoDadosReadsOneColumnOfTheStockRecord)
{
    const struct {
        int produto, stok;
        const char* tipo;
        double esperado;
    } casos[] = {
        {5, 1, "SALDO", 12.5}, {5, 1, "MAXSALDO", 40}, {5, 2, "SALDO", 4},
        {5, 2, "MAXSALDO", 0},   // null: as absent
        {7, 1, "SALDO", 0},      {6, 2, "SALDO", 0},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(dados->produtodados(c.produto, c.stok, c.tipo), c.esperado) << c.produto << "/" << c.stok << " " << c.tipo;
    // An absent row or a null value gives 0, but a column that doesn't exist is an error, so a
    // mistyped name can't pass for an empty stock.
    EXPECT_THROW(dados->produtodados(5, 1, "NAO_HA"), db::Error);
}

TEST_F(Estoque, AverageCostComesFromTheStockProcedureAndTheQueryStaysOpen)
{
    const QDateTime de(QDate(2024, 1, 1), QTime()), ate(QDate(2024, 12, 31), QTime());
    EXPECT_DOUBLE_EQ(dados->calProdMatMedCMU(5, de, ate, 1), 16.0);   // (2 x 10 + 3 x 20) / 5
    EXPECT_TRUE(DadosMatMed()->ProdutoCMU->active());
    // Room 2 has only entry 2 in the period, one unit at 99. This call also starts with the query
    // still open from the one before, so it must run again with the new room and not return the
    // old 16.
    EXPECT_DOUBLE_EQ(dados->calProdMatMedCMU(5, de, ate, 2), 99.0);
    EXPECT_DOUBLE_EQ(dados->calProdMatMedCMU(6, de, ate, 1), 0.0);   // no entry: no row
    EXPECT_TRUE(DadosMatMed()->ProdutoCMU->active());
}

}  // namespace
