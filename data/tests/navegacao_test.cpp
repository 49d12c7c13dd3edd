#include "data/Navegacao.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "data/DadosEmpresa.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

TEST(SqlDeNavegacao, LinesAreTheTextsTheWindowsReplace)
{
    const QString c = "CODIGOPAC", t = "PACIENTE", g = "GEN_CODIGOPAC";
    const struct {
        QString obtido;
        const char* esperado;
    } casos[] = {
        {SQLPrimeiroRegistro(c, t), "WHERE CODIGOPAC = ( SELECT MIN( CODIGOPAC ) FROM PACIENTE)"},
        {SQLRegistroAnterior(c, t, "150", 3000),
         "Where CODIGOPAC=(SELECT MAX(CODIGOPAC) FROM PACIENTE WHERE (CODIGOPAC >(150 - 3000)) AND (CODIGOPAC<150))"},
        {SQLRegistroAnteriorSimples(c, t, "150"),
         "WHERE CODIGOPAC = ( SELECT MAX( CODIGOPAC ) FROM PACIENTE WHERE CODIGOPAC < 150)"},
        {SQLCodigoAnterior(c, t, "150"), "WHERE CODIGOPAC = 149"},
        {SQLProximoRegistro(c, t, "150"),
         "Where CODIGOPAC = ( SELECT MIN( CODIGOPAC ) FROM PACIENTE WHERE CODIGOPAC > 150)"},
        // The newest row is the highest key saved, never the generator's value.
        {SQLUltimoGerado(c, t, g), "WHERE CODIGOPAC = ( SELECT MAX( CODIGOPAC ) FROM PACIENTE )"},
        {SQLUltimoExistente(c, t, g), "WHERE CODIGOPAC = ( SELECT MAX( CODIGOPAC ) FROM PACIENTE )"},
        // Key texts are read as numbers and written back as decimal.
        {SQLCodigoAnterior(c, t, " 0007 "), "WHERE CODIGOPAC = 6"},
        {SQLCodigoAnterior(c, t, "150.0"), "WHERE CODIGOPAC = 149"},
        {SQLCodigoAnterior(c, t, ""), "WHERE CODIGOPAC = -1"},
        {SQLProximoRegistro(c, t, "+12"), "Where CODIGOPAC = ( SELECT MIN( CODIGOPAC ) FROM PACIENTE WHERE CODIGOPAC > 12)"},
    };
    for (const auto& caso : casos) EXPECT_EQ(s(caso.obtido), caso.esperado);
}

TEST(SqlDeNavegacao, AKeyThatIsNotAWholeNumberNeverReachesTheText)
{
    for (const char* chave : {"150 OR 1=1", "1)) UNION SELECT 1 FROM RDB$DATABASE --", "12,5", "abc"}) {
        SCOPED_TRACE(chave);
        EXPECT_THROW(SQLProximoRegistro("CODIGO", "T", chave), std::invalid_argument);
        EXPECT_THROW(SQLRegistroAnterior("CODIGO", "T", chave, 3000), std::invalid_argument);
        EXPECT_THROW(SQLCodigoAnterior("CODIGO", "T", chave), std::invalid_argument);
    }
}

TEST(SqlDeNavegacao, AGeneratorNameMustBeAnIdentifier)
{
    for (const char* gerador : {"GEN_X, 0 ) FROM RDB$DATABASE ) OR 1 = 1 OR 0 = ( SELECT GEN_ID( GEN_X", "GEN X", "",
                                "1GEN", "GEN_X;"}) {
        SCOPED_TRACE(gerador);
        EXPECT_THROW(SQLUltimoGerado("CODIGO", "T", gerador), db::Error);
        EXPECT_THROW(SQLUltimoExistente("CODIGO", "T", gerador), db::Error);
    }
    EXPECT_NO_THROW(SQLUltimoGerado("CODIGO", "T", "GEN_X$1"));
}

// A table of keys with gaps, one far above the rest (beyond the search
// window) and a generator past the last row saved.
class Navegacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco = tav::test::scratchDatabase(
            "CREATE TABLE NAVEGA (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20));\n"
            "CREATE GENERATOR GEN_NAVEGA;\n"
            "INSERT INTO NAVEGA VALUES (10, 'DEZ');\n"
            "INSERT INTO NAVEGA VALUES (11, 'ONZE');\n"
            "INSERT INTO NAVEGA VALUES (13, 'TREZE');\n"
            "INSERT INTO NAVEGA VALUES (20, 'VINTE');\n"
            "INSERT INTO NAVEGA VALUES (5000, 'CINCO MIL');\n"
            "SET GENERATOR GEN_NAVEGA TO 5002;\n");
        ds = std::make_unique<db::DataSet>(banco.get(), banco->defaultTransaction());
        ds->setObjectName("NAVEGA");
        ds->setSql(QStringList{"select * from NAVEGA", "WHERE CODIGO = 0", "ORDER BY CODIGO"});
        fonte = std::make_unique<db::DataSource>(ds.get());
        QObject::connect(fonte.get(), &db::DataSource::recordChanged, [this] { ++avisosDeRegistro; });
    }
    void em(int codigo)
    {
        ds->close();
        ds->setSqlLine(1, QStringLiteral("WHERE CODIGO = %1").arg(codigo));
        ds->open();
    }
    // Key of the row the dataset stands on; -1 when none.
    int atual() { return ds->isEmpty() ? -1 : ds->fieldByName("CODIGO")->asInteger(); }

    std::unique_ptr<db::Database> banco;
    std::unique_ptr<db::DataSet> ds;
    std::unique_ptr<db::DataSource> fonte;
    int avisosDeRegistro = 0;
};

TEST_F(Navegacao, MovesFromRowToRowAndWarnsAtTheEnds)
{
    const char* primeiro = "Atenção você já está no primeiro registro da tabela";
    const char* ultimo = "Atenção você já está no ultimo registro da tabela";
    // Keys are bound: the WHERE line keeps one text per kind of move.
    const QString igual = QStringLiteral("WHERE CODIGO = :NAV_CHAVE");
    const QString janela = QStringLiteral("Where CODIGO=(SELECT MAX(CODIGO) FROM NAVEGA WHERE (CODIGO > :NAV_INICIO) AND (CODIGO < :NAV_CHAVE))");
    const struct {
        int de;      // 0: an empty dataset (no current key)
        int tipo;
        int para;    // -1: no row
        const char* aviso;
        QString linha;   // WHERE line left in the select text
        QVariant chave;  // the key it was bound to
        QVariant inicio; // the start of the window searched backwards
    } casos[] = {
        {11, 2, 10, nullptr, igual, 10, {}},   // key - 1 exists: no window query
        {13, 2, 11, nullptr, janela, 13, 13 - 3000},
        {10, 2, 10, primeiro, igual, 10, {}},
        {5000, 2, 5000, primeiro, igual, 5000, {}},   // 20 lies beyond the window
        {13, 3, 20, nullptr, {}, {}, {}},
        {5000, 3, 5000, ultimo, igual, 5000, {}},
        {5000, 1, 10, nullptr, {}, {}, {}},
        {11, 4, 5000, nullptr, "WHERE CODIGO = ( SELECT MAX( CODIGO ) FROM NAVEGA )", {}, {}},   // the generator's row was never saved
        {0, 3, 10, nullptr, {}, {}, {}},                     // no current key moves as from 0
        {0, 2, -1, primeiro, igual, 0, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "de " << c.de << " tipo " << c.tipo);
        em(c.de);
        ScriptedMessages msgs;
        if (c.aviso) msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(c.aviso));
        avisosDeRegistro = 0;
        NavegaRegistro("CODIGO", "GEN_NAVEGA", fonte.get(), c.tipo, 1);
        msgs.verifyDone();
        EXPECT_EQ(atual(), c.para);
        if (!c.linha.isEmpty()) {
            EXPECT_EQ(s(ds->sql().at(1)), s(c.linha));
        }
        if (c.chave.isValid()) {
            EXPECT_EQ(ds->param("NAV_CHAVE").toLongLong(), c.chave.toLongLong());
        }
        if (c.inicio.isValid()) {
            EXPECT_EQ(ds->param("NAV_INICIO").toLongLong(), c.inicio.toLongLong());
        }
        EXPECT_EQ(s(ds->sql().at(0)), "select * from NAVEGA");
        EXPECT_EQ(s(ds->sql().at(2)), "ORDER BY CODIGO");
        EXPECT_GT(avisosDeRegistro, 0);   // controls repaint once they are resumed
        EXPECT_FALSE(ds->controlsDisabled());
    }
}

TEST_F(Navegacao, LastStandsOnTheHighestKeySavedWhateverTheGeneratorSays)
{
    // Another station drew 21 and has not stored it (then 9000): the last
    // row is still 20.
    banco->executeImmediate("DELETE FROM NAVEGA WHERE CODIGO = 5000");
    banco->executeImmediate("SET GENERATOR GEN_NAVEGA TO 21");
    banco->defaultTransaction()->commit();
    em(10);
    NavegaRegistro("CODIGO", "GEN_NAVEGA", fonte.get(), 4, 1);
    EXPECT_EQ(atual(), 20);
    banco->executeImmediate("SET GENERATOR GEN_NAVEGA TO 9000");
    banco->defaultTransaction()->commit();
    em(10);
    NavegaRegistro("CODIGO", "GEN_NAVEGA", fonte.get(), 4, 1);
    EXPECT_EQ(atual(), 20);

    // An empty table: key 0, no row.
    banco->executeImmediate("DELETE FROM NAVEGA");
    banco->defaultTransaction()->commit();
    NavegaRegistro("CODIGO", "GEN_NAVEGA", fonte.get(), 4, 1);
    EXPECT_EQ(atual(), -1);
    EXPECT_EQ(s(ds->sql().at(1)), "WHERE CODIGO = 0");
}

TEST_F(Navegacao, AFailedMoveLeavesTheControlsResumed)
{
    em(10);
    EXPECT_ANY_THROW(NavegaRegistro("NAO_HA", "GEN_NAVEGA", fonte.get(), 4, 1));
    EXPECT_FALSE(ds->controlsDisabled());
}

TEST_F(Navegacao, AGeneratorThatIsNoNameNeverReachesTheStatement)
{
    // Were it spliced in, this would select every row and stand on the first.
    em(13);
    EXPECT_THROW(NavegaRegistro("CODIGO", "GEN_NAVEGA, 0 ) FROM RDB$DATABASE ) OR 1 = 1 OR 0 = ( SELECT GEN_ID( GEN_NAVEGA",
                                fonte.get(), 4, 1),
                 db::Error);
    EXPECT_FALSE(ds->controlsDisabled());
}

class ProximoCodigoTest : public DadosFixture {};

TEST_F(ProximoCodigoTest, TellsTheNextKeyWithoutTakingIt)
{
    criaDados();
    const qint64 antes = sgbd->Fatura->currentValue("GEN_USUARIO");
    EXPECT_EQ(ProximoCodigo("GEN_USUARIO"), antes + 1.0);
    EXPECT_EQ(ProximoCodigo("GEN_USUARIO"), antes + 1.0);
    sgbd->Fatura->nextValue("GEN_USUARIO");
    EXPECT_EQ(ProximoCodigo("GEN_USUARIO"), antes + 2.0);
    EXPECT_FALSE(DadosEmpresa()->UltimoRegistro->active());

    // Another database for one call; the next call without one reads the main database again.
    auto outro = tav::test::scratchDatabase("CREATE GENERATOR GEN_OUTRO;\nSET GENERATOR GEN_OUTRO TO 41;\n");
    EXPECT_EQ(ProximoCodigo("GEN_OUTRO", outro.get(), nullptr), 42.0);
    EXPECT_EQ(ProximoCodigo("GEN_USUARIO"), antes + 2.0);

    EXPECT_ANY_THROW(ProximoCodigo("GEN_NAO_HA"));
    EXPECT_FALSE(DadosEmpresa()->UltimoRegistro->active());

    // Spliced in, this name would advance the generator by 100.
    EXPECT_THROW(ProximoCodigo("GEN_USUARIO, 100 ) AS GEN_ID FROM RDB$DATABASE --"), db::Error);
    EXPECT_EQ(sgbd->Fatura->currentValue("GEN_USUARIO"), antes + 1);
}

}  // namespace
