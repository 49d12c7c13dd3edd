/*
 * Checks the readers of program parameters: a cache of name and value lists attached through a
 * global pointer, readers that query by system, by user or for long text, a lookup of one field
 * and the server's clock. Tests write rows first and read afterwards, because the database readers
 * remember an answer, even an absent one, until the session is forgotten. The user reader also
 * depends on which user row is open and falls back to user.ini. A cache belongs to the test that
 * declares it, so the global pointer must be detached when that test ends.
 */
#include "data/Parametros.h"

#include <QtCore/QDateTime>
#include <gtest/gtest.h>

#include "data/DadosUsuarios.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

TEST(LeParametro, ReadsTheCacheIgnoringCaseAndTheFirstEntryWins)
{
    CacheParametros cache;
    // The two lists run in parallel. A new cache already holds NUMEROTOTALVETOR with "1" at
    // position 0, so these names land at 1 to 4 and "EXIBEITEMMENU" at 3 is the duplicate of
    // "ExibeItemMenu" at 1.
    cache.VetorConfig << "ExibeItemMenu" << "CaminhoLaudo" << "EXIBEITEMMENU" << "Vazio";
    cache.VetorConfigVal << "N" << "/laudos" << "S" << "";
    setCacheParametros(&cache);
    const struct {
        const char* nome;
        const char* valor;
    } casos[] = {
        {"NUMEROTOTALVETOR", "1"}, {"numerototalvetor", "1"}, {"NumeroTotalVetor", "1"},
        {"ExibeItemMenu", "N"},    {"exibeitemmenu", "N"},    // the duplicate further down never wins
        {"caminholaudo", "/laudos"}, {"CaminhoLaud", ""},     {"CaminhoLaudoX", ""},
        {"Ausente", ""},           {"", ""},                 {"Vazio", ""},
    };
    // Walking the list as filled, then through the index.
    for (bool indexado : {false, true}) {
        // The second round repeats the same cases after indexing, so the index must also keep the
        // first of two equal names and ignore case.
        if (indexado) cache.indexa();
        for (const auto& c : casos) EXPECT_EQ(s(LeParametro(c.nome)), c.valor) << c.nome << (indexado ? " (indexado)" : "");
    }

    // A change after indexing is seen at once.
    cache.VetorConfig[0] = "ExibeItemMenu";
    // Position 0 held NUMEROTOTALVETOR. Renamed, it comes before the "N" at position 1, so "X"
    // wins, and the old name is no longer found. A stale index would still answer "N".
    cache.VetorConfigVal[0] = "X";
    EXPECT_EQ(s(LeParametro("exibeitemmenu")), "X");
    EXPECT_TRUE(LeParametro("NUMEROTOTALVETOR").isEmpty());
    cache.VetorConfig.removeLast();   // lists of unequal length: only the common part counts
    // Five names less one plus two makes six, against five values. "Vazio" is back at position 4
    // and "Sobra" at 5 has no value to pair with, so it must read as empty.
    cache.VetorConfig << "Vazio" << "Sobra";
    EXPECT_TRUE(LeParametro("Sobra").isEmpty());

    // The reader keeps a pointer to the local cache, so it is detached before the cache goes out
    // of scope. With no cache attached every name here reads as empty.
    setCacheParametros(nullptr);
    EXPECT_TRUE(LeParametro("ExibeItemMenu").isEmpty());
}

// The demo database, the connection and data modules, and helpers that
// write parameter rows.
class Parametros : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
    }
    void TearDown() override
    {
        // Runs even when an ASSERT ends a test early. By then the test's local cache is destroyed,
        // and the pointer must not reach the next test.
        setCacheParametros(nullptr);
        DadosFixture::TearDown();
    }
    // A null QVariant stores NULL in VALOR or TEXTO, which the readers treat differently from a
    // filled column; TEXTO is NULL unless given.
    void empresa(const QString& sistema, const QString& nome, const QVariant& valor, const QVariant& texto = {})
    {
        executa("INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR, TEXTO) VALUES (:P0, :P1, :P2, :P3)",
                {sistema, nome, valor, texto});
    }
    void doUsuario(int usuario, const QString& sistema, const QString& nome, const QVariant& valor)
    {
        executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (:P0, :P1, :P2, :P3)",
                {usuario, sistema, nome, valor});
    }
    // Makes the user current by reopening the Vendedor dataset on that code alone. The user's row
    // must be inserted beforehand. The ASSERT leaves only this helper, so a failure here does not
    // stop the calling test.
    void logaUsuario(int codigo)
    {
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = %1").arg(codigo));
        DadosUsuarios()->Vendedor->open();
        ASSERT_EQ(DadosUsuarios()->Vendedor->fieldByName("CODIGO")->asInteger(), codigo);
    }
};

TEST_F(Parametros, CacheLoadsTheProgramsRowsOnceAndReadsNeverTouchTheDatabase)
{
    empresa("VANTELO", "ExibeItemMenu", "N");
    empresa("Vantelo", "CaminhoLaudo", "/laudos");        // stored in mixed case: same system
    empresa("VANTELO", "SoTexto", QVariant(), "texto longo");   // no value: not cached
    empresa("CONVENIO5", "ConsultaNutricao", "S");        // another system code
    CacheParametros cache;
    cache.CarregaVetorConfig();
    ASSERT_EQ(cache.VetorConfig.size(), cache.VetorConfigVal.size());
    EXPECT_EQ(s(cache.VetorConfig.at(0)), "NUMEROTOTALVETOR");
    EXPECT_EQ(s(cache.VetorConfigVal.at(0)), "1");
    EXPECT_TRUE(cache.VetorConfig.contains("ExibeItemMenu"));
    EXPECT_TRUE(cache.VetorConfig.contains("CaminhoLaudo"));
    EXPECT_FALSE(cache.VetorConfig.contains("SoTexto"));
    EXPECT_FALSE(cache.VetorConfig.contains("ConsultaNutricao"));

    setCacheParametros(&cache);
    executa("UPDATE EMPRESACONFIG SET VALOR = 'S' WHERE PARAMETRO = 'ExibeItemMenu'");
    // The table now says "S" while the cache holds "N". Closing the connection and counting new
    // ones shows whether a read went to the database, since a query can reconnect by itself, as
    // the later load does.
    sgbd->Fatura->disconnect();
    int conexoes = 0;
    sgbd->Fatura->afterConnect = [&](db::Database&) { ++conexoes; };
    EXPECT_EQ(s(LeParametro("exibeitemmenu")), "N");   // the value read at start
    EXPECT_EQ(s(LeParametro("CAMINHOLAUDO")), "/laudos");
    EXPECT_TRUE(LeParametro("SoTexto").isEmpty());
    EXPECT_EQ(conexoes, 0);
    EXPECT_FALSE(sgbd->Fatura->connected());

    // A second load starts over from the fixed entry.
    cache.CarregaVetorConfig();
    // Without clearing the lists first, the old "N" would stay ahead of the new "S" and keep
    // winning.
    EXPECT_EQ(cache.VetorConfig.count("ExibeItemMenu"), 1);
    EXPECT_EQ(s(LeParametro("ExibeItemMenu")), "S");
}

// LeParametroSistema ignores case in both system and name but matches the whole system code:
// CONVENIO1 must not find CONVENIO12. LeTextoParametro ignores case only in the system, needs the
// exact name, and returns nothing when VALOR is NULL even if TEXTO is filled.
TEST_F(Parametros, DatabaseReadersMatchAsEachOneMust)
{
    empresa("CONVENIO12", "ConsultaNutricao", "S");
    empresa("VANTELO", "SemValor", QVariant(), "texto que não conta");
    empresa("VANTELO", "Cabecalho", "S", "Hospital Modelo\r\nRua A, 1");
    empresa("vantelo", "Rodape", "X", "rodapé");
    const struct {
        const char* rotina;
        QString obtido;
        const char* esperado;
    } casos[] = {
        {"sistema em minúsculas", LeParametroSistema("convenio12", "consultanutricao"), "S"},
        {"sistema exato", LeParametroSistema("CONVENIO12", "ConsultaNutricao"), "S"},
        {"outro convênio", LeParametroSistema("CONVENIO1", "ConsultaNutricao"), ""},
        {"valor nulo", LeParametroSistema("VANTELO", "SemValor"), ""},
        {"texto", LeTextoParametro("Cabecalho"), "Hospital Modelo\r\nRua A, 1"},
        {"texto, sistema gravado em minúsculas", LeTextoParametro("Rodape"), "rodapé"},
        {"texto, nome noutra caixa", LeTextoParametro("cabecalho"), ""},
        {"texto com valor nulo", LeTextoParametro("SemValor"), ""},
        {"texto ausente", LeTextoParametro("NaoHa"), ""},
    };
    for (const auto& c : casos) EXPECT_EQ(s(c.obtido), c.esperado) << c.rotina;
}

TEST_F(Parametros, UserParameterFallsBackToTheLocalUserFile)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (2, 'ANA')");
    // The [NADA] section is a decoy: a reader that took "NADA" as a section name would return 900
    // for Tela instead of nothing.
    escreve("user.ini", "[main]\nEmpresaFixa=3\nTela=800\n[NADA]\nTela=900\n[consultorio]\nSala=7\n");
    doUsuario(2, "VANTELO", "EMPRESAFIXA", "5");
    doUsuario(1, "VANTELO", "Tela", "1024");           // another user's row
    doUsuario(2, "OUTRO", "Sala", "1");                // another system
    doUsuario(2, "VANTELO", "Impressora", QVariant()); // no value: absent
    logaUsuario(2);
    // Only rows of user 2 in system VANTELO with a value count. Tela belongs to user 1 there, so
    // 800 comes from the file; Sala is stored under OUTRO, so 7 comes from [consultorio], and an
    // empty section looks in [main], which has no Sala.
    const struct {
        const char* nome;
        const char* secao;
        const char* esperado;
    } casos[] = {
        {"EmpresaFixa", "", "5"},       // the table wins over the file
        {"empresafixa", "NADA", "5"},
        {"Tela", "", "800"},            // no row: section main of the file
        {"Tela", "NADA", ""},           // never the file, not even a section of that name
        {"Sala", "consultorio", "7"},
        {"Sala", "", ""},
        {"Impressora", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(LeParametroUsuario(c.nome, c.secao)), c.esperado) << c.nome << " [" << c.secao << "]";
}

TEST_F(Parametros, ReadersRememberValuesAndAbsencesForTheSession)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (2, 'ANA')");
    empresa("CONVENIO3", "ValidaMatr", "S");
    doUsuario(2, "VANTELO", "Impressora", "HP");
    logaUsuario(2);
    // These first reads fill the session's memory: two values and three absences, each
    // contradicted by the changes below.
    EXPECT_EQ(s(LeParametroSistema("CONVENIO3", "ValidaMatr")), "S");
    EXPECT_EQ(s(LeParametroSistema("CONVENIO3", "Deflator")), "");
    EXPECT_EQ(s(LeParametroUsuario("Impressora", "NADA")), "HP");
    EXPECT_EQ(s(LeParametroUsuario("Gaveta", "")), "");
    EXPECT_EQ(s(LeTextoParametro("Cabecalho")), "");

    // Changed in the database and in user.ini: the session keeps what it
    // read, a value or its absence, without asking again.
    executa("UPDATE EMPRESACONFIG SET VALOR = 'N' WHERE PARAMETRO = 'ValidaMatr'");
    empresa("CONVENIO3", "Deflator", "N");
    empresa("VANTELO", "Cabecalho", "S", "Hospital");
    executa("UPDATE USUARIOCONFIG SET VALOR = 'Epson' WHERE USUARIO = 2");
    escreve("user.ini", "[main]\nGaveta=2\n");
    // Spelled in another case on purpose: it must hit the same remembered entry, otherwise the
    // database would answer "N".
    EXPECT_EQ(s(LeParametroSistema("convenio3", "VALIDAMATR")), "S");
    EXPECT_EQ(s(LeParametroSistema("CONVENIO3", "Deflator")), "");
    EXPECT_EQ(s(LeParametroUsuario("Impressora", "NADA")), "HP");
    EXPECT_EQ(s(LeParametroUsuario("Gaveta", "")), "");
    EXPECT_EQ(s(LeTextoParametro("Cabecalho")), "");

    // A new session reads them again.
    EsqueceParametrosSessao();
    EXPECT_EQ(s(LeParametroSistema("CONVENIO3", "ValidaMatr")), "N");
    EXPECT_EQ(s(LeParametroSistema("CONVENIO3", "Deflator")), "N");
    EXPECT_EQ(s(LeParametroUsuario("Impressora", "NADA")), "Epson");
    EXPECT_EQ(s(LeParametroUsuario("Gaveta", "")), "2");
    EXPECT_EQ(s(LeTextoParametro("Cabecalho")), "Hospital");

    // Another user has parameters of his own.
    executa("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (3, 'BIA')");
    logaUsuario(3);
    // BIA has no Impressora row and "NADA" excludes the file. Memory keyed by name alone would
    // hand her ANA's "Epson".
    EXPECT_EQ(s(LeParametroUsuario("Impressora", "NADA")), "");
}

TEST_F(Parametros, BuscaCampoBindsTheKeyAndWarnsOnceWhenNothingMatches)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (2, 'D''AVILA')");
    EXPECT_EQ(s(BuscaCampo("USUARIOS", "CODIGO", "2", "NOME", "")), "D'AVILA");
    // The doubled quote above is SQL escaping, so the stored name has one apostrophe. It works as
    // a key only because the value is bound, not pasted into the statement.
    EXPECT_EQ(s(BuscaCampo("USUARIOS", "NOME", "D'AVILA", "CODIGO", "")), "2");

    const struct {
        const char* chave;
        const char* mensagem;
        const char* aviso;
    } ausentes[] = {
        {"ZECA", "Usuário não cadastrado", "Usuário não cadastrado"},
        {"ZECA", "", "Registro não Encontrado"},
        {"x' OR '1'='1", "", "Registro não Encontrado"},   // a key, not a condition
    };
    // An empty message selects the default warning. Each case gets its own message script, so the
    // count of one applies to that lookup alone.
    for (const auto& c : ausentes) {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(c.aviso));
        EXPECT_TRUE(BuscaCampo("USUARIOS", "NOME", c.chave, "CODIGO", c.mensagem).isEmpty()) << c.chave;
        msgs.verifyDone();
        ASSERT_EQ(msgs.seen().size(), 1u);
        EXPECT_EQ(s(msgs.seen()[0].text), c.aviso);
    }
}

TEST_F(Parametros, ServerClockComesFromTheDatabase)
{
    const QDateTime agora = DataHoraServidor();
    // Must come before the difference: secsTo gives 0 for an invalid date, which would pass the
    // limit below.
    ASSERT_TRUE(agora.isValid());
    // The server and this machine may differ by up to ten minutes either way.
    EXPECT_LT(std::abs(agora.secsTo(QDateTime::currentDateTime())), 600);
}

}  // namespace
