#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateText.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using namespace db;
using tav::test::s;

namespace {

const char* kSchema = R"(
CREATE GENERATOR GEN_PAC;
CREATE TABLE PAC (
  CODIGO INTEGER NOT NULL PRIMARY KEY,
  NOME VARCHAR(40) NOT NULL,
  SEXO CHAR(1),
  NASC DATE,
  HORA TIME,
  ENTRADA TIMESTAMP,
  VALOR NUMERIC(15,2),
  PESO DOUBLE PRECISION,
  GRANDE BIGINT,
  ATIVO BOOLEAN,
  OBS BLOB SUB_TYPE 1,
  FOTO BLOB SUB_TYPE 0
);
CREATE TABLE ITEM (
  ID INTEGER NOT NULL PRIMARY KEY,
  CODIGO INTEGER NOT NULL REFERENCES PAC(CODIGO),
  DESCR VARCHAR(20)
);
SET TERM ^ ;
CREATE PROCEDURE DOBRO (X INTEGER) RETURNS (Y INTEGER) AS
BEGIN
  Y = X * 2; -- a comment with ; inside
END^
EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (:N < 3) DO N = :N + 1; END^
SET TERM ; ^
INSERT INTO PAC (CODIGO, NOME) VALUES (1, 'Ana; ''Maria''');
SET GENERATOR GEN_PAC TO 1;
)";

class DbTest : public ::testing::Test {
protected:
    void SetUp() override { d = tav::test::scratchDatabase(kSchema); }
    std::unique_ptr<Database> d;

    void fill(int n)
    {
        DataSet ds(d.get(), d->defaultTransaction());
        ds.setSql("SELECT * FROM ITEM");
        for (int i = 1; i <= n; ++i)
            d->executeImmediate(QStringLiteral("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (%1, 1, 'item %1')").arg(i));
        d->defaultTransaction()->commit();
    }
};

TEST_F(DbTest, ScriptKeepsTerminatorsInsideLiteralsAndBodies)
{
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT NOME FROM PAC WHERE CODIGO = 1");
    q.open();
    EXPECT_EQ(q.fieldByName("nome")->asString(), "Ana; 'Maria'");
    Query p(d.get(), d->defaultTransaction());
    p.setSql("EXECUTE PROCEDURE DOBRO(:X)");
    p.setParam("x", 21);
    p.open();
    EXPECT_EQ(p.fieldByName("Y")->asInteger(), 42);
}

TEST_F(DbTest, OpeningFetchesOnlyTheFirstBatchAndNavigationFetchesOnDemand)
{
    fill(500);
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT ID, DESCR FROM ITEM ORDER BY ID");
    q.batchSize = 50;
    q.open();
    EXPECT_EQ(q.fetchedCount(), 50);
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    int n = 0;
    for (q.first(); !q.eof(); q.next()) ++n;
    EXPECT_EQ(n, 500);
    EXPECT_EQ(q.fieldByName("ID")->asInteger(), 500);   // Next at the end stays on the last row
    q.prior();
    EXPECT_EQ(q.fieldByName("ID")->asInteger(), 499);
    q.first();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recordCount(), 500);
    EXPECT_TRUE(q.locate("DESCR", {"ITEM 42"}, CaseInsensitive));
    EXPECT_EQ(q.fieldByName("ID")->asInteger(), 42);
    EXPECT_FALSE(q.locate("DESCR", {"ITEM 42"}));
}

TEST_F(DbTest, ValuesRoundTripThroughParametersAndFields)
{
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT * FROM PAC WHERE CODIGO = :CODIGO");
    ds.setInsertSql("INSERT INTO PAC (CODIGO, NOME, SEXO, NASC, HORA, ENTRADA, VALOR, PESO, GRANDE, ATIVO, OBS, FOTO) "
                    "VALUES (:CODIGO, :NOME, :SEXO, :NASC, :HORA, :ENTRADA, :VALOR, :PESO, :GRANDE, :ATIVO, :OBS, :FOTO)");
    ds.setParam("CODIGO", 2);
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    ds.append();
    const QDateTime entrada(QDate(2026, 3, 1), QTime(14, 30, 15, 250));
    QByteArray foto(70000, '\0');
    for (int i = 0; i < foto.size(); ++i) foto[i] = static_cast<char>(i * 7);
    ds.fieldByName("CODIGO")->setValue(2);
    ds.fieldByName("NOME")->setAsString("José da Conceição");
    ds.fieldByName("SEXO")->setAsString("M");
    ds.fieldByName("NASC")->setAsString("29/02/2000");
    ds.fieldByName("HORA")->setAsString("07:45");
    ds.fieldByName("ENTRADA")->setValue(entrada);
    ds.fieldByName("VALOR")->setAsString("1.234,565");
    ds.fieldByName("PESO")->setValue(72.25);
    ds.fieldByName("GRANDE")->setValue(Q_INT64_C(9000000000));
    ds.fieldByName("ATIVO")->setValue(true);
    ds.fieldByName("OBS")->setAsString(QString(40000, QChar(0x00E7)));
    ds.fieldByName("FOTO")->setValue(foto);
    ds.post();
    d->defaultTransaction()->commitRetaining();
    ds.close();
    ds.open();
    ASSERT_FALSE(ds.isEmpty());
    EXPECT_EQ(ds.fieldByName("NOME")->asString(), "José da Conceição");
    EXPECT_EQ(ds.fieldByName("SEXO")->asString(), "M");
    EXPECT_EQ(ds.fieldByName("NASC")->asDate(), QDate(2000, 2, 29));
    EXPECT_EQ(ds.fieldByName("HORA")->value().toTime(), QTime(7, 45));
    EXPECT_EQ(ds.fieldByName("ENTRADA")->asDateTime(), entrada);
    EXPECT_DOUBLE_EQ(ds.fieldByName("VALOR")->asFloat(), 1234.57);  // the server rounds to the scale
    EXPECT_EQ(ds.fieldByName("VALOR")->dataType(), FieldType::Numeric);
    EXPECT_DOUBLE_EQ(ds.fieldByName("PESO")->asFloat(), 72.25);
    EXPECT_EQ(ds.fieldByName("GRANDE")->asLargeInt(), Q_INT64_C(9000000000));
    EXPECT_TRUE(ds.fieldByName("ATIVO")->asBoolean());
    EXPECT_EQ(ds.fieldByName("OBS")->asString(), QString(40000, QChar(0x00E7)));
    EXPECT_EQ(ds.fieldByName("FOTO")->asBytes(), foto);
}

// The date of an instant, a text and a text's display are read straight
// from a fetched row: the same as through the value, for a stored row, a
// null one and the row being edited.
TEST_F(DbTest, DatesAndTextsOfAFetchedRowAreItsOwn)
{
    Query w(d.get(), d->defaultTransaction());
    w.setSql("INSERT INTO PAC (CODIGO, NOME, SEXO, NASC, ENTRADA, OBS) VALUES (:C, :N, :S, :D, :E, :O)");
    const struct {
        int codigo;
        const char* nome;
        const char* sexo;
        QDate nasc;
        QDateTime entrada;
        const char* obs;
    } linhas[] = {{11, "ANA  MARIA ", "F", QDate(1999, 12, 31), QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 900)), "linha 1\r\nlinha 2"},
                  {12, "JOSÉ", nullptr, QDate(), QDateTime(QDate(2026, 1, 1), QTime(0, 0)), nullptr},
                  {13, "Ç", "M", QDate(1900, 1, 1), QDateTime(), ""}};
    for (const auto& l : linhas) {
        w.setParam("C", l.codigo);
        w.setParam("N", QString::fromUtf8(l.nome));
        w.setParam("S", l.sexo ? QVariant(QString::fromUtf8(l.sexo)) : QVariant());
        w.setParam("D", l.nasc.isValid() ? QVariant(l.nasc) : QVariant());
        w.setParam("E", l.entrada.isValid() ? QVariant(l.entrada) : QVariant());
        w.setParam("O", l.obs ? QVariant(QString::fromUtf8(l.obs)) : QVariant());
        w.execSQL();
    }
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT * FROM PAC WHERE CODIGO BETWEEN 11 AND 13 ORDER BY CODIGO");
    ds.setModifySql("UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    ds.open();
    for (const auto& l : linhas) {
        SCOPED_TRACE(l.codigo);
        ASSERT_EQ(ds.fieldByName("CODIGO")->asInteger(), l.codigo);
        EXPECT_EQ(ds.fieldByName("NOME")->asString(), QString::fromUtf8(l.nome));
        EXPECT_EQ(ds.fieldByName("NOME")->displayText(), QString::fromUtf8(l.nome));
        EXPECT_EQ(ds.fieldByName("SEXO")->asString(), l.sexo ? QString::fromUtf8(l.sexo) : QString());
        EXPECT_EQ(ds.fieldByName("OBS")->asString(), l.obs ? QString::fromUtf8(l.obs) : QString());
        EXPECT_EQ(ds.fieldByName("NASC")->asDate(), l.nasc);
        EXPECT_EQ(ds.fieldByName("ENTRADA")->asDate(), l.entrada.date());
        EXPECT_EQ(ds.fieldByName("ENTRADA")->asDate(), ds.fieldByName("ENTRADA")->asDateTime().date());
        ds.next();
    }
    // The row being edited answers with what was written into it.
    ds.first();
    ds.edit();
    ds.fieldByName("NOME")->setAsString("OUTRO NOME");
    EXPECT_EQ(ds.fieldByName("NOME")->asString(), "OUTRO NOME");
    EXPECT_EQ(ds.fieldByName("NOME")->displayText(), "OUTRO NOME");
    EXPECT_EQ(ds.fieldByName("ENTRADA")->asDate(), QDate(2026, 3, 1));
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("NOME")->asString(), "ANA  MARIA ");
}

// A text made once is given again to the rows that repeat it (a list shows
// the same insurer on line after line): each row still reads its own, be it
// a text alike up to its last letter, a shorter or longer one, an empty
// one, one gone from the few remembered, or the rows of a new opening.
TEST_F(DbTest, TextsRepeatedFromRowToRowReadAsEachRowStoresThem)
{
    const char* textos[] = {"ABC", "ABD", "ABC", "AB", "ABCD", "ABC", nullptr, "", "ABC", "V1", "V2", "V3", "V4", "V5",
                            "ABD", "ÇÃO", "ÇÃO", "ABC"};
    Query w(d.get(), d->defaultTransaction());
    w.setSql("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (:I, 1, :D)");
    int id = 0;
    for (const char* t : textos) {
        w.setParam("I", ++id);
        w.setParam("D", t ? QVariant(QString::fromUtf8(t)) : QVariant());
        w.execSQL();
    }
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT ID, DESCR, DESCR AS COPIA FROM ITEM ORDER BY ID");
    const auto confere = [&](const char* const* esperados, int n) {
        q.close();
        q.open();
        // Forward, then backward: every row read again after the others.
        for (int volta = 0; volta < 2; ++volta) {
            for (int i = 0; i < n; ++i) {
                const int k = volta == 0 ? i : n - 1 - i;
                q.setRecNo(k);
                SCOPED_TRACE(k);
                const QString esperado = esperados[k] ? QString::fromUtf8(esperados[k]) : QString();
                EXPECT_EQ(q.fieldByName("DESCR")->asString(), esperado);
                EXPECT_EQ(q.fieldByName("DESCR")->displayText(), esperado);
                EXPECT_EQ(q.fieldByName("COPIA")->asString(), esperado);
                EXPECT_EQ(q.fieldByName("DESCR")->isNull(), esperados[k] == nullptr);
            }
        }
    };
    confere(textos, static_cast<int>(std::size(textos)));
    // The same lengths in the same places, other letters: the new opening
    // reads its records where the last one's were.
    const char* outros[] = {"XYZ", "XYW", "XYZ", "XY", "XYZW", "XYZ", nullptr, "", "XYZ", "W1", "W2", "W3", "W4", "W5",
                            "XYW", "ÃÇO", "ÃÇO", "XYZ"};
    Query u(d.get(), d->defaultTransaction());
    u.setSql("UPDATE ITEM SET DESCR = :D WHERE ID = :I");
    id = 0;
    for (const char* t : outros) {
        u.setParam("I", ++id);
        u.setParam("D", t ? QVariant(QString::fromUtf8(t)) : QVariant());
        u.execSQL();
    }
    confere(outros, static_cast<int>(std::size(outros)));
}

// A column whose texts do not repeat (a name per row) makes them without
// looking for them among those made; a run of one value further down is
// shared again. Every row reads its own text all the same: the distinct
// ones before and after the run, the run's, a text alike to the run's up to
// its last letter in the middle of it, and the run's value once more after.
TEST_F(DbTest, TextsOfAColumnThatStopsRepeatingAndRepeatsAgainReadAsStored)
{
    std::vector<QString> textos;
    for (int i = 0; i < 40; ++i) textos.push_back(QStringLiteral("SONDA N %1").arg(1000 + i));
    for (int i = 0; i < 45; ++i) textos.push_back(i == 20 ? QStringLiteral("CATETER X") : QStringLiteral("CATETER Y"));
    for (int i = 0; i < 30; ++i) textos.push_back(QStringLiteral("ÇÃO %1").arg(i));
    textos.push_back(QStringLiteral("CATETER Y"));
    Query w(d.get(), d->defaultTransaction());
    w.setSql("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (:I, 1, :D)");
    for (size_t i = 0; i < textos.size(); ++i) {
        w.setParam("I", static_cast<int>(i) + 1);
        w.setParam("D", textos[i]);
        w.execSQL();
    }
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT ID, DESCR FROM ITEM ORDER BY ID");
    q.open();
    const int n = static_cast<int>(textos.size());
    ASSERT_EQ(q.recordCount(), n);
    // Forward, backward, then from the middle out, each row read once in a
    // turn (a row read twice in a row repeats its own text): each row's text
    // is read after a run of other texts and after a run of its own.
    std::vector<std::vector<int>> voltas(3);
    for (int i = 0; i < n; ++i) {
        voltas[0].push_back(i);
        voltas[1].push_back(n - 1 - i);
        voltas[2].push_back(i % 2 ? n / 2 + i / 2 : n / 2 - 1 - i / 2);
    }
    for (size_t v = 0; v < voltas.size(); ++v) {
        std::vector<QString> lidos(textos.size());
        for (const int k : voltas[v]) {
            if (v == 1) {
                lidos[static_cast<size_t>(k)] = q.displayTextAt(k, q.fieldByName("DESCR")->index());
            } else {
                q.setRecNo(k);
                lidos[static_cast<size_t>(k)] = q.fieldByName("DESCR")->asString();
            }
        }
        for (int k = 0; k < n; ++k) EXPECT_EQ(lidos[static_cast<size_t>(k)], textos[static_cast<size_t>(k)]) << "volta " << v << ", linha " << k;
    }
}

TEST_F(DbTest, ABadValueIsRefusedInOneClearSentence)
{
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT * FROM PAC WHERE CODIGO = 0");
    ds.open();
    ds.append();
    const struct {
        const char* campo;
        const char* valor;
        const char* mensagem;
    } casos[] = {
        {"NASC", "31/02/2020x", "'31/02/2020x' não é uma data válida"},
        {"HORA", "25:99", "'25:99' não é uma hora válida"},
        {"VALOR", "12,3,4x", "'12,3,4x' não é um valor numérico válido"},
        {"CODIGO", "7a", "'7a' não é um valor inteiro válido"},
    };
    for (const auto& c : casos) {
        try {
            ds.fieldByName(c.campo)->setAsString(QString::fromUtf8(c.valor));
            ADD_FAILURE() << c.campo << " took " << c.valor;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem)) << c.campo;
        }
    }
    ds.cancel();
}

TEST_F(DbTest, NamedParametersSkipLiteralsAndRepeat)
{
    QStringList names;
    const QString out = parseParams("SELECT ':X' , \":Y\" FROM T -- :Z\nWHERE A = :A OR B = :a /* :C */", &names);
    EXPECT_EQ(names, QStringList({"A", "A"}));
    EXPECT_TRUE(out.contains("A = ? OR B = ?"));
    EXPECT_TRUE(out.contains("':X'"));

    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT COUNT(*) FROM PAC WHERE CODIGO = :C OR CODIGO = :C + 1");
    q.setParam("C", 0);
    q.open();
    EXPECT_EQ(q.field(0)->asInteger(), 1);
}

TEST_F(DbTest, DetailFollowsMasterRow)
{
    fill(3);
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME) VALUES (2, 'B')");
    d->executeImmediate("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (10, 2, 'de B')");
    Query master(d.get(), d->defaultTransaction());
    master.setSql("SELECT CODIGO FROM PAC ORDER BY CODIGO");
    DataSource src(&master);
    Query detail(d.get(), d->defaultTransaction());
    detail.setSql("SELECT * FROM ITEM WHERE CODIGO = :CODIGO");
    detail.setMasterSource(&src);
    master.open();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 3);
    master.next();
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.fieldByName("DESCR")->asString(), "de B");
    master.close();
    EXPECT_TRUE(detail.active());   // a closed master leaves the detail alone
    detail.close();
    detail.open();
    EXPECT_TRUE(detail.isEmpty());  // and a detail opened under a closed master is empty
}

// A detail's line being written when its master leaves its row (moves to
// another, closes to reopen on another, begins a new row) is saved on
// the row it belongs to; a line begun and never written into (its beginning
// rules aside) is dropped; a line its save refuses stops the master where it
// is, the line still being written.
TEST_F(DbTest, ADetailsLineBeingWrittenIsSavedOrDroppedWhenItsMasterLeavesItsRow)
{
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME) VALUES (2, 'B')");
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME) VALUES (3, 'C')");
    DataSet master(d.get(), d->defaultTransaction());
    master.setSql("SELECT CODIGO FROM PAC ORDER BY CODIGO");
    DataSource src(&master);
    DataSet detail(d.get(), d->defaultTransaction());
    detail.setSql("SELECT ID, CODIGO, DESCR FROM ITEM WHERE CODIGO = :CODIGO ORDER BY ID");
    detail.setInsertSql("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (:ID, :CODIGO, :DESCR)");
    detail.keyFields = "ID";
    detail.setMasterSource(&src);
    int proximo = 100;
    detail.afterInsert = [&](DataSet& ds) {
        ds.fieldByName("ID")->setValue(proximo++);
        ds.fieldByName("CODIGO")->setValue(master.fieldByName("CODIGO")->value());
    };
    detail.beforePost = [](DataSet& ds) {
        if (ds.fieldByName("DESCR")->asString() == "recusada") db::abort();
    };
    master.open();
    detail.open();
    const auto gravadas = [&] {
        Query q(d.get(), d->defaultTransaction());
        q.setSql("SELECT LIST(ID || ':' || CODIGO || ':' || DESCR, ',') FROM (SELECT * FROM ITEM ORDER BY ID)");
        q.open();
        return s(q.field(0)->asString());
    };
    const struct {
        const char* nome;
        std::function<void()> sai;
    } saidas[] = {
        {"next", [&] { master.next(); }},
        {"reopened", [&] {
             master.close();
             master.open();
         }},
        {"first", [&] { master.first(); }},
    };
    std::string esperado;
    for (const auto& c : saidas) {
        SCOPED_TRACE(c.nome);
        // Begun and left untouched: dropped, nothing stored.
        detail.append();
        EXPECT_NO_THROW(c.sai());
        EXPECT_EQ(detail.state(), State::Browse);
        EXPECT_EQ(gravadas(), esperado);
        // Written into: saved on the row it was begun on.
        if (c.nome != std::string("first")) master.first();
        const QVariant de = master.fieldByName("CODIGO")->value();
        detail.append();
        detail.fieldByName("DESCR")->setValue(QStringLiteral("linha"));
        const int id = detail.fieldByName("ID")->asInteger();
        c.sai();
        EXPECT_EQ(detail.state(), State::Browse);
        esperado += (esperado.empty() ? "" : ",") + std::to_string(id) + ":" + s(de.toString()) + ":linha";
        EXPECT_EQ(gravadas(), esperado);
    }
    // A new row of the master begun: the same.
    master.first();
    detail.append();
    detail.fieldByName("DESCR")->setValue(QStringLiteral("nova"));
    const int nova = detail.fieldByName("ID")->asInteger();
    master.append();
    EXPECT_EQ(detail.state(), State::Browse);
    esperado += "," + std::to_string(nova) + ":1:nova";
    EXPECT_EQ(gravadas(), esperado);
    master.cancel();
    // Refused: the master stays on its row, the line is still being written.
    master.first();
    detail.append();
    detail.fieldByName("DESCR")->setValue(QStringLiteral("recusada"));
    EXPECT_THROW(master.next(), Abort);
    EXPECT_EQ(master.fieldByName("CODIGO")->asInteger(), 1);
    EXPECT_EQ(detail.state(), State::Insert);
    EXPECT_THROW(master.close(), Abort);
    EXPECT_TRUE(master.active());
    detail.cancel();
    master.next();
    EXPECT_EQ(master.fieldByName("CODIGO")->asInteger(), 2);
    EXPECT_EQ(gravadas(), esperado);
}

// "Incluir" and then away by any road, nothing typed: the new row holds
// only what its beginning rules put in it and is dropped, not stored, and
// the road lands where it would have without it. Written into, it is saved.
TEST_F(DbTest, ANewRowLeftWithOnlyItsDefaultsIsDroppedAndTheMoveLandsAsWithoutIt)
{
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME) VALUES (2, 'B')");
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME) VALUES (3, 'C')");
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT CODIGO, NOME, SEXO FROM PAC ORDER BY CODIGO");
    ds.setInsertSql("INSERT INTO PAC (CODIGO, NOME, SEXO) VALUES (:CODIGO, :NOME, :SEXO)");
    ds.keyFields = "CODIGO";
    int proximo = 100;
    ds.onNewRecord = [](DataSet& n) { n.fieldByName("SEXO")->setValue(QStringLiteral("F")); };
    ds.afterInsert = [&](DataSet& n) {
        n.fieldByName("CODIGO")->setValue(proximo++);
        n.fieldByName("NOME")->setValue(QStringLiteral("NOVO"));
    };
    int salvos = 0;
    ds.saveRow = [&](DataSet& n) {
        ++salvos;
        n.post();
    };
    ds.open();
    const auto guardadas = [&] {
        Query q(d.get(), d->defaultTransaction());
        q.setSql("SELECT COUNT(*) FROM PAC");
        q.open();
        return q.field(0)->asInteger();
    };
    // From the second row (CODIGO 2): Insert begins the new row in its
    // place, Append after the last.
    const struct {
        const char* road;
        bool append;
        std::function<void()> leave;
        int landsOn;
    } roads[] = {
        {"append, next", true, [&] { ds.next(); }, 3},
        {"append, prior", true, [&] { ds.prior(); }, 3},
        {"insert, next", false, [&] { ds.next(); }, 2},
        {"insert, prior", false, [&] { ds.prior(); }, 1},
        // The grid's line 3 is CODIGO 3 while the new row stands at line 1.
        {"insert, a click on another line", false, [&] { ds.setRecNo(3); }, 3},
        {"insert, first", false, [&] { ds.first(); }, 1},
        {"append, last", true, [&] { ds.last(); }, 3},
        {"append, locate", true, [&] { ds.locate("CODIGO", {1}); }, 1},
        {"append, check", true, [&] { ds.checkBrowseMode(); }, 3},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        ds.first();
        ds.next();
        ASSERT_EQ(ds.fieldByName("CODIGO")->asInteger(), 2);
        r.append ? ds.append() : ds.insert();
        ASSERT_TRUE(ds.blankInsert());
        EXPECT_NO_THROW(r.leave());
        EXPECT_EQ(ds.state(), State::Browse);
        EXPECT_EQ(ds.fieldByName("CODIGO")->asInteger(), r.landsOn);
        EXPECT_EQ(ds.recordCount(), 3);
        EXPECT_EQ(guardadas(), 3);
        EXPECT_EQ(salvos, 0);
    }
    // A second "Incluir" over a blank one: one new row, not two.
    ds.append();
    ds.append();
    EXPECT_EQ(ds.recordCount(), 4);
    ds.cancel();
    // The only row of an empty list, left: nothing is current.
    DataSet vazio(d.get(), d->defaultTransaction());
    vazio.setSql("SELECT CODIGO, NOME FROM PAC WHERE CODIGO < 0");
    vazio.setInsertSql("INSERT INTO PAC (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    vazio.open();
    vazio.append();
    EXPECT_NO_THROW(vazio.first());
    EXPECT_EQ(vazio.state(), State::Browse);
    EXPECT_TRUE(vazio.isEmpty());
    EXPECT_EQ(vazio.recNo(), -1);
    // Typed into: saved by the window's own save on the way out.
    ds.first();
    ds.append();
    ds.fieldByName("NOME")->setValue(QStringLiteral("ESCRITO"));
    EXPECT_FALSE(ds.blankInsert());
    ds.prior();
    EXPECT_EQ(ds.state(), State::Browse);
    EXPECT_EQ(salvos, 1);
    EXPECT_EQ(guardadas(), 4);
}

// A master beginning a row shows its detail with the new row's lines (none
// yet), not the previous row's, and the previous row's again when the new
// one is cancelled. A detail's line its master leaves is saved through the
// window's own save where it has one (which may refuse and stop the
// master), after the controls wrote what they still held typed.
TEST_F(DbTest, ADetailFollowsItsMastersNewRowAndIsSettledThroughItsOwnSave)
{
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME) VALUES (2, 'B')");
    d->executeImmediate("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (1, 1, 'um')");
    d->executeImmediate("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (2, 1, 'dois')");
    DataSet master(d.get(), d->defaultTransaction());
    master.setSql("SELECT CODIGO FROM PAC ORDER BY CODIGO");
    DataSource src(&master);
    DataSet detail(d.get(), d->defaultTransaction());
    detail.setSql("SELECT ID, CODIGO, DESCR FROM ITEM WHERE CODIGO = :CODIGO ORDER BY ID");
    detail.setInsertSql("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (:ID, :CODIGO, :DESCR)");
    detail.keyFields = "ID";
    detail.setMasterSource(&src);
    DataSource linhas(&detail);
    int proximo = 100;
    detail.afterInsert = [&](DataSet& ds) {
        ds.fieldByName("ID")->setValue(proximo++);
        ds.fieldByName("CODIGO")->setValue(master.fieldByName("CODIGO")->value());
    };
    master.open();
    detail.open();
    ASSERT_EQ(detail.recordCount(), 2);
    master.append();
    EXPECT_TRUE(detail.active());
    EXPECT_EQ(detail.recordCount(), 0);
    master.cancel();
    master.first();
    EXPECT_EQ(detail.recordCount(), 2);

    int salvas = 0;
    detail.saveRow = [&](DataSet& ds) {
        ++salvas;
        if (ds.fieldByName("DESCR")->asString() == "recusada") db::abort();
        ds.post();
    };
    // A control holding "digitada" writes it when asked.
    QString segurado;
    QObject::connect(&linhas, &DataSource::writePending, &linhas, [&] {
        if (!segurado.isEmpty()) detail.fieldByName("DESCR")->setValue(std::exchange(segurado, QString()));
    });
    const auto gravadas = [&] {
        Query q(d.get(), d->defaultTransaction());
        q.setSql("SELECT LIST(ID || ':' || DESCR, ',') FROM (SELECT * FROM ITEM WHERE ID >= 100 ORDER BY ID)");
        q.open();
        return s(q.field(0)->asString());
    };
    detail.append();
    segurado = QStringLiteral("digitada");
    master.next();
    EXPECT_EQ(salvas, 1);
    EXPECT_EQ(detail.state(), State::Browse);
    EXPECT_EQ(gravadas(), "100:digitada");
    detail.append();
    detail.fieldByName("DESCR")->setValue(QStringLiteral("recusada"));
    EXPECT_THROW(master.first(), Abort);
    EXPECT_EQ(salvas, 2);
    EXPECT_EQ(master.fieldByName("CODIGO")->asInteger(), 2);
    EXPECT_EQ(detail.state(), State::Insert);
    detail.cancel();
    EXPECT_EQ(gravadas(), "100:digitada");
}

TEST_F(DbTest, EditingRunsRulesAndWritesThroughItsStatements)
{
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT CODIGO, NOME, SEXO FROM PAC ORDER BY CODIGO");
    ds.setInsertSql("INSERT INTO PAC (CODIGO, NOME, SEXO) VALUES (:CODIGO, :NOME, :SEXO)");
    ds.setModifySql("UPDATE PAC SET NOME = :NOME, SEXO = :SEXO WHERE CODIGO = :OLD_CODIGO");
    ds.setDeleteSql("DELETE FROM PAC WHERE CODIGO = :OLD_CODIGO");
    ds.setRefreshSql("SELECT CODIGO, NOME, SEXO FROM PAC WHERE CODIGO = :CODIGO");
    ds.generatorField = {"CODIGO", "GEN_PAC", 1, DataSet::GeneratorField::Apply::OnPost};
    ds.keyFields = "CODIGO";
    Field* sexo = ds.addField("SEXO");
    sexo->onValidate = [](Field& f) {
        if (f.asString() != "M" && f.asString() != "F") db::abort();
    };
    QStringList events;
    ds.beforePost = [&](DataSet&) { events << "beforePost"; };
    ds.afterPost = [&](DataSet&) { events << "afterPost"; };
    ds.onNewRecord = [&](DataSet& s) { events << "newRecord"; s.fieldByName("SEXO")->setValue("F"); };
    ds.open();

    ds.append();
    EXPECT_EQ(ds.state(), State::Insert);
    EXPECT_EQ(ds.fieldByName("SEXO")->asString(), "F");
    EXPECT_THROW(ds.fieldByName("SEXO")->setValue("X"), Abort);
    EXPECT_EQ(ds.fieldByName("SEXO")->asString(), "F");   // refused value not kept
    ds.fieldByName("NOME")->setValue("Bia");
    ds.post();
    EXPECT_EQ(events, QStringList({"newRecord", "beforePost", "afterPost"}));
    EXPECT_EQ(ds.fieldByName("CODIGO")->asInteger(), d->currentValue("GEN_PAC"));
    const int novo = ds.fieldByName("CODIGO")->asInteger();

    ds.edit();
    ds.fieldByName("NOME")->setValue("Beatriz");
    EXPECT_EQ(ds.fieldByName("NOME")->oldValue().toString(), "Bia");
    ds.post();
    Query check(d.get(), d->defaultTransaction());
    check.setSql("SELECT NOME FROM PAC WHERE CODIGO = :C");
    check.setParam("C", novo);
    check.open();
    EXPECT_EQ(check.field(0)->asString(), "Beatriz");
    check.close();

    ds.edit();
    ds.fieldByName("NOME")->setValue("Outro");
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("NOME")->asString(), "Beatriz");

    ds.append();
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 2);

    ASSERT_TRUE(ds.locate("CODIGO", {novo}));
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 1);
    check.open();
    EXPECT_TRUE(check.isEmpty());
}

// A rule hung later cannot replace an earlier one by assignment: it is
// refused, and chain() adds to the event instead.
TEST_F(DbTest, EventsRefuseASecondHandlerAndChainAddsToThem)
{
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT CODIGO, NOME, SEXO FROM PAC");
    ds.setInsertSql("INSERT INTO PAC (CODIGO, NOME, SEXO) VALUES (:CODIGO, :NOME, :SEXO)");
    ds.setModifySql("UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    QStringList events;
    ds.beforePost = [&](DataSet&) { events << "first"; };
    EXPECT_THROW(ds.beforePost = [&](DataSet&) { events << "replaced"; }, std::logic_error);
    chain(ds.beforePost, [&](DataSet&) { events << "second"; });

    Field* sexo = ds.addField("SEXO");
    sexo->onValidate = [](Field& f) {
        if (f.asString() != "M" && f.asString() != "F") db::abort();
    };
    EXPECT_THROW(sexo->onValidate = [](Field&) {}, std::logic_error);
    chain(sexo->onValidate, [&](Field& f) { events << "validated " + f.asString(); });
    sexo->onGetText = [](const Field& f, bool) { return f.asString().toLower(); };
    chain(sexo->onGetText, [](const Field& f, bool) { return "[" + f.asString() + "]"; });

    ds.open();
    ds.append();
    ds.fieldByName("CODIGO")->setValue(50);
    ds.fieldByName("NOME")->setValue("Eva");
    EXPECT_THROW(sexo->setValue("X"), Abort);   // the first rule still stands, the added one never ran
    sexo->setValue("F");
    EXPECT_EQ(sexo->displayText(), "[F]");
    ds.post();
    EXPECT_EQ(events, QStringList({"validated F", "first", "second"}));

    // Clearing is explicit; an empty event then takes a handler again.
    ds.beforePost = nullptr;
    EXPECT_FALSE(ds.beforePost);
    ds.beforePost = [&](DataSet&) { events << "new"; };
    ds.afterPost = ds.afterDelete = [&](DataSet&) { events << "after"; };
    EXPECT_THROW(ds.afterPost = ds.beforePost, std::logic_error);
    chain(ds.afterCancel, [&](DataSet&) { events << "cancelled"; });   // chaining onto an empty event sets it
    events.clear();
    ds.edit();
    ds.fieldByName("NOME")->setValue("Eva Maria");
    ds.post();
    ds.edit();
    ds.cancel();
    EXPECT_EQ(events, QStringList({"new", "after", "cancelled"}));
}

// A transaction whose default action is commit keeps pending work when its
// database disconnects or when it goes; the ordinary one rolls it back.
TEST_F(DbTest, DefaultActionDecidesPendingWorkAtDisconnect)
{
    d->defaultTransaction()->commit();
    const auto stored = [this](int codigo) {
        Database other;
        other.setDatabaseName(d->databaseName());
        other.setUserName("SYSDBA");
        Query q(&other, other.defaultTransaction());
        q.setSql("SELECT COUNT(*) FROM PAC WHERE CODIGO = :C");
        q.setParam("C", codigo);
        q.open();
        return q.field(0)->asInteger() == 1;
    };
    const auto insert = [this](Transaction* t, int codigo) {
        Query q(d.get(), t);
        q.setSql("INSERT INTO PAC (CODIGO, NOME) VALUES (:C, 'pendente')");
        q.setParam("C", codigo);
        q.execSQL();
    };

    insert(d->defaultTransaction(), 61);
    d->disconnect();
    EXPECT_FALSE(stored(61));

    d->defaultTransaction()->setDefaultAction(Transaction::DefaultAction::Commit);
    insert(d->defaultTransaction(), 62);
    Query open(d.get(), d->defaultTransaction());
    open.setSql("SELECT CODIGO FROM PAC");
    open.open();
    d->disconnect();
    EXPECT_FALSE(open.active());
    EXPECT_TRUE(stored(62));

    {
        Transaction own(d.get());
        own.setDefaultAction(Transaction::DefaultAction::Commit);
        insert(&own, 63);
    }
    {
        Transaction own(d.get());
        insert(&own, 64);
    }
    EXPECT_TRUE(stored(63));
    EXPECT_FALSE(stored(64));
}

TEST_F(DbTest, RequiredFieldAndFailedPostKeepTheEdit)
{
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT CODIGO, NOME FROM PAC");
    ds.setInsertSql("INSERT INTO PAC (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    ds.open();
    ds.addField("NOME")->required = true;
    ds.append();
    ds.fieldByName("CODIGO")->setValue(1);
    EXPECT_THROW(ds.post(), Error);
    ds.fieldByName("NOME")->setValue("Dup");
    try {
        ds.post();
        FAIL() << "duplicate key accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.status(), 335544665);
    }
    EXPECT_EQ(ds.state(), State::Insert);
    EXPECT_EQ(ds.fieldByName("NOME")->asString(), "Dup");
}

// A new row cancelled: the views hear the row is gone only once the dataset
// is at rest, so what they do about it (a grid whose editor closes moves the
// focus, and the window saves the line left) finds nothing to save, on an
// empty list and on one with rows.
TEST_F(DbTest, ACancelledNewRowIsGoneAndNothingIsBeingWrittenWhenTheViewsHearOfIt)
{
    for (const int linhas : {0, 2}) {
        fill(linhas);
        DataSet ds(d.get(), d->defaultTransaction());
        ds.setSql("SELECT ID, CODIGO, DESCR FROM ITEM ORDER BY ID");
        ds.setInsertSql("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (:ID, :CODIGO, :DESCR)");
        ds.open();
        DataSource fonte(&ds);
        QStringList vistos;
        bool cancelando = false;
        QObject::connect(&fonte, &DataSource::layoutChanged, [&] {
            if (!cancelando) return;
            vistos << QStringLiteral("%1/%2").arg(static_cast<int>(ds.state())).arg(ds.recordCount());
            if (ds.state() == State::Insert) ds.post();
        });
        ds.append();
        ds.fieldByName("ID")->setValue(99);
        ds.fieldByName("CODIGO")->setValue(1);
        cancelando = true;
        ds.cancel();
        EXPECT_EQ(vistos, QStringList{QStringLiteral("%1/%2").arg(static_cast<int>(State::Browse)).arg(linhas)}) << linhas;
        EXPECT_EQ(ds.recordCount(), linhas);
        db::Query q(d.get(), d->defaultTransaction());
        q.setSql("SELECT COUNT(*) FROM ITEM WHERE ID = 99");
        q.open();
        EXPECT_EQ(q.field(0)->asInteger(), 0);
        q.close();
        d->executeImmediate(QStringLiteral("DELETE FROM ITEM"));
        d->defaultTransaction()->commit();
    }
}

// The texts of numbers, dates and instants as grids and prints show them.
TEST(FieldText, WholeNumbersDatesAndInstants)
{
    const struct {
        QVariant valor;
        const char* texto;
    } casos[] = {
        {QVariant(900123.0), "900123"},
        {QVariant(-7.0), "-7"},
        {QVariant(0.0), "0"},
        {QVariant(123456789012345.0), "123456789012345"},
        {QVariant(QDate(2026, 3, 10)), "10/03/2026"},
        {QVariant(QDate(99, 1, 2)), "02/01/0099"},
        {QVariant(QDateTime(QDate(2026, 3, 10), QTime(8, 5, 9))), "10/03/2026 08:05:09"},
        {QVariant(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))), "31/12/2026 23:59:59"},
        {QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), "30/12/1899"},
        {QVariant(QDateTime(QDate(2026, 3, 10), QTime(0, 0, 0, 500))), "10/03/2026 00:00:00"},
        {QVariant(QDate()), ""},
    };
    for (const auto& c : casos) EXPECT_EQ(Field::toText(c.valor), QString::fromLatin1(c.texto)) << c.texto;
}

// Prices and quantities as grids show them: the format's decimals, the
// locale's decimal point and, when the format has a ',', its thousands.
TEST_F(DbTest, NumbersShowWithTheFormatsDecimalsInTheLocalesWay)
{
    const QLocale anterior;
    const struct {
        const char* locale;
        const char* tipo;   // the column's type
        double valor;
        const char* formato;
        const char* texto;
    } casos[] = {
        {"pt_BR", "DOUBLE PRECISION", 1234567.891, "#,##0.00", "1.234.567,89"},
        {"pt_BR", "DOUBLE PRECISION", -1234.5, "#,##0.00", "-1.234,50"},
        {"pt_BR", "DOUBLE PRECISION", 999.5, "#,##0.00", "999,50"},
        {"pt_BR", "DOUBLE PRECISION", 100000, "#,##0.00", "100.000,00"},
        {"pt_BR", "DOUBLE PRECISION", 1234.5, "0.00", "1234,50"},
        {"pt_BR", "DOUBLE PRECISION", 0.004, "#,##0.00", "0,00"},
        {"pt_BR", "DOUBLE PRECISION", 2.5, "0.##", "2,5"},
        {"pt_BR", "DOUBLE PRECISION", 2.0, "0.##", "2"},
        {"pt_BR", "DOUBLE PRECISION", 7.0, "0", "7"},
        {"pt_BR", "NUMERIC(18,3)", 1234567.125, "", "1234567,125"},
        {"pt_BR", "NUMERIC(18,3)", -0.5, "", "-0,500"},
        {"pt_BR", "NUMERIC(18,2)", 1234.5, "#,##0.00", "1.234,50"},
        {"en_US", "DOUBLE PRECISION", 1234567.891, "#,##0.00", "1,234,567.89"},
        {"en_US", "DOUBLE PRECISION", -1234.5, "0.00", "-1234.50"},
        {"en_US", "NUMERIC(18,3)", 1234567.125, "", "1234567.125"},
        {"de_DE", "DOUBLE PRECISION", -1234567.891, "#,##0.00", "-1.234.567,89"},
    };
    for (const auto& c : casos) {
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        Query q(d.get(), d->defaultTransaction());
        q.setSql(QStringLiteral("SELECT CAST(:V AS %1) AS V FROM RDB$DATABASE").arg(QLatin1String(c.tipo)));
        q.setParam("V", c.valor);
        q.addField("V")->displayFormat = QLatin1String(c.formato);
        q.open();
        EXPECT_EQ(s(q.fieldByName("V")->displayText()), c.texto) << c.locale << " " << c.tipo << " " << c.valor << " " << c.formato;
    }
    // Locales that write numbers otherwise (other digits, another minus,
    // groups of two, a space or an apostrophe between thousands, no
    // thousands below five digits) show what the locale itself writes.
    for (const char* nome : {"fr_FR", "es_ES", "hi_IN", "ar_EG", "sv_SE", "de_CH", "C"}) {
        const QLocale local{QLatin1String(nome)};
        QLocale::setDefault(local);
        QLocale semGrupos = local;
        semGrupos.setNumberOptions(QLocale::OmitGroupSeparator);
        for (const double valor : {1234.5, -1234567.891, 0.125, -0.004, 12345678901234.5}) {
            Query q(d.get(), d->defaultTransaction());
            q.setSql("SELECT CAST(:V AS DOUBLE PRECISION) AS A, CAST(:V AS DOUBLE PRECISION) AS B, CAST(:V AS NUMERIC(18,2)) AS N FROM RDB$DATABASE");
            q.setParam("V", valor);
            q.addField("A")->displayFormat = QStringLiteral("#,##0.00");
            q.addField("B")->displayFormat = QStringLiteral("0.00");
            q.open();
            EXPECT_EQ(s(q.fieldByName("A")->displayText()), s(local.toString(valor, 'f', 2))) << nome << " " << valor;
            EXPECT_EQ(s(q.fieldByName("B")->displayText()), s(semGrupos.toString(valor, 'f', 2))) << nome << " " << valor;
            EXPECT_EQ(s(q.fieldByName("N")->displayText()), s(semGrupos.toString(q.fieldByName("N")->asFloat(), 'f', 2))) << nome << " " << valor;
        }
    }
    QLocale::setDefault(anterior);
}

// The grid's own writing of decimals against the locale's, over values that
// round up, down and exactly on a half (x,xx5 and eighths), negatives that
// round to zero, large values and every row's own text read as painted.
TEST_F(DbTest, DecimalCellsWriteWhatTheLocaleWritesWhateverTheRounding)
{
    const QLocale anterior;
    for (const char* nome : {"pt_BR", "en_US"}) {
        const QLocale local{QLatin1String(nome)};
        QLocale::setDefault(local);
        QLocale semGrupos = local;
        semGrupos.setNumberOptions(QLocale::OmitGroupSeparator);
        Query q(d.get(), d->defaultTransaction());
        q.setSql("WITH RECURSIVE M (Y) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM M WHERE Y < 199), "
                 "N (X) AS (SELECT A.Y * 200 + B.Y - 20000 FROM M A CROSS JOIN M B) "
                 "SELECT X / 1000e0 AS MIL, X * 1.37e0 / 7 AS SETIMOS, X / 8e0 AS OITAVOS, X * 123456.789e0 AS GRANDE, "
                 "X / 1e6 AS PEQUENO FROM N");
        const struct {
            const char* campo;
            const char* formato;
            int decimais;
            bool grupos;
        } colunas[] = {{"MIL", "#,##0.00", 2, true}, {"SETIMOS", "0.000", 3, false}, {"OITAVOS", "#,##0.00", 2, true},
                       {"GRANDE", "#,##0.00", 2, true}, {"PEQUENO", "0.00", 2, false}};
        for (const auto& c : colunas) q.addField(QLatin1String(c.campo))->displayFormat = QLatin1String(c.formato);
        q.open();
        q.last();
        ASSERT_EQ(q.recordCount(), 40000);
        int diferentes = 0;
        for (int linha = 0; linha < q.recordCount() && diferentes < 5; ++linha)
            for (const auto& c : colunas) {
                const int i = q.fieldByName(QLatin1String(c.campo))->index();
                const double valor = q.valueAt(linha, i).toDouble();
                const QString esperado = (c.grupos ? local : semGrupos).toString(valor, 'f', c.decimais);
                const QString texto = q.displayTextAt(linha, i);
                if (texto != esperado) {
                    ++diferentes;
                    ADD_FAILURE() << nome << " " << c.campo << " " << s(QString::number(valor, 'g', 17)) << ": " << s(texto)
                                  << " != " << s(esperado);
                }
            }
    }
    QLocale::setDefault(anterior);
}

// Dates, times and instants in the windows' formats, as a grid paints
// them from the fetched rows and as a row being edited shows them; formats
// with names, AM/PM or quoted text still written as the calendar writes them.
TEST_F(DbTest, DateAndTimeCellsShowTheirFormat)
{
    const struct {
        const char* valor;
        const char* tipo;
        const char* formato;
        const char* texto;
    } casos[] = {
        {"2026-03-05", "DATE", "dd/MM/yyyy", "05/03/2026"},
        {"2026-03-05", "DATE", "d/M/yy", "5/3/26"},
        {"2026-03-05", "DATE", "dd/MM/yyyy hh:mm", "05/03/2026 00:00"},
        {"2026-03-05", "DATE", "MMMM yyyy", "March 2026"},
        {"0999-01-02", "DATE", "dd/MM/yyyy", "02/01/0999"},
        {"2026-12-19 07:05:09", "TIMESTAMP", "dd/MM/yyyy hh:mm", "19/12/2026 07:05"},
        {"2026-12-19 07:05:09", "TIMESTAMP", "yyyy-MM-dd HH:mm:ss", "2026-12-19 07:05:09"},
        {"2026-12-19 07:05:09", "TIMESTAMP", "h:m:s", "7:5:9"},
        {"2026-12-19 07:05:09", "TIMESTAMP", "hh'h'mm", "07h05"},
        {"2026-12-19 19:05:09", "TIMESTAMP", "hh:mm AP", "07:05 PM"},
        {"2026-12-19 07:05:09.250", "TIMESTAMP", "hh:mm:ss.zzz", "07:05:09.250"},
        {"23:59:58", "TIME", "hh:mm", "23:59"},
        {"23:59:58", "TIME", "h:mm ap", "11:59 pm"},
        {nullptr, "DATE", "dd/MM/yyyy", ""},
        {nullptr, "TIMESTAMP", "dd/MM/yyyy hh:mm", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.valor ? c.valor : "null") + " " + c.formato);
        DataSet q(d.get(), d->defaultTransaction());
        const QString valor = c.valor ? QStringLiteral("CAST('%1' AS %2)").arg(QLatin1String(c.valor), QLatin1String(c.tipo))
                                      : QStringLiteral("CAST(NULL AS %1)").arg(QLatin1String(c.tipo));
        q.setSql(QStringLiteral("SELECT %1 AS V, 1 AS K FROM RDB$DATABASE UNION ALL SELECT %1, 2 FROM RDB$DATABASE").arg(valor));
        q.setModifySql("UPDATE PAC SET NOME = NULL WHERE 1 = 0");
        q.addField("V")->displayFormat = QLatin1String(c.formato);
        q.open();
        const int v = q.fieldByName("V")->index();
        EXPECT_EQ(s(q.displayTextAt(1, v)), c.texto);
        EXPECT_EQ(s(q.fieldByName("V")->displayText()), c.texto);
        q.edit();
        EXPECT_EQ(s(q.fieldByName("V")->displayText()), c.texto) << "editing";
        q.cancel();
    }
}

TEST_F(DbTest, CalculatedFieldsAreFilledPerRow)
{
    fill(3);
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT ID FROM ITEM ORDER BY ID");
    q.addCalculatedField("DOBRO", FieldType::Integer);
    q.onCalcFields = [](Query& s) { s.fieldByName("DOBRO")->setValue(s.fieldByName("ID")->asInteger() * 2); };
    q.open();
    q.last();
    EXPECT_EQ(q.fieldByName("DOBRO")->asInteger(), 6);
    EXPECT_EQ(q.displayTextAt(0, q.fieldByName("DOBRO")->index()), "2");
}

// A query reopened on the statement it was bound to keeps its fields; a
// calculated field declared between two openings is filled from the next,
// and a column the table gained since shows once the text is prepared again.
TEST_F(DbTest, FieldsDeclaredOrAddedBetweenOpeningsAreBound)
{
    fill(2);
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT * FROM ITEM ORDER BY ID");
    q.open();
    Field* id = q.fieldByName("ID");
    const int colunas = q.fieldCount();
    q.close();
    q.open();
    EXPECT_EQ(q.fieldByName("ID"), id);
    EXPECT_EQ(q.fieldCount(), colunas);
    q.close();
    q.addCalculatedField("TRIPLO", FieldType::Integer);
    q.onCalcFields = [](Query& s) { s.fieldByName("TRIPLO")->setValue(s.fieldByName("ID")->asInteger() * 3); };
    q.open();
    EXPECT_EQ(q.fieldCount(), colunas + 1);
    q.last();
    EXPECT_EQ(q.fieldByName("TRIPLO")->asInteger(), 6);
    q.close();
    d->executeImmediate("ALTER TABLE ITEM ADD EXTRA INTEGER DEFAULT 7");
    d->defaultTransaction()->commit();
    q.open();
    ASSERT_NE(q.findField("EXTRA"), nullptr);
    EXPECT_EQ(q.fieldCount(), colunas + 2);
    q.first();
    EXPECT_EQ(q.fieldByName("TRIPLO")->asInteger(), 3);
}

// Calculated values of the rows as read sit beside the columns: each row
// keeps its own (a field its rule leaves alone stays null there), the
// columns read as fetched, and an edited row is calculated again.
TEST_F(DbTest, CalculatedFieldsKeepToTheirRowBesideTheColumns)
{
    fill(3);
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT ID, CODIGO, DESCR FROM ITEM ORDER BY ID");
    ds.setModifySql("UPDATE ITEM SET DESCR = :DESCR WHERE ID = :OLD_ID");
    ds.addCalculatedField("ROTULO", FieldType::String, 30);
    ds.addCalculatedField("DOBRO", FieldType::Integer);
    ds.onCalcFields = [](Query& q) {
        const int id = q.fieldByName("ID")->asInteger();
        q.fieldByName("ROTULO")->setValue(q.fieldByName("DESCR")->asString() + "#" + QString::number(id));
        if (id % 2) q.fieldByName("DOBRO")->setValue(id * 2);
    };
    ds.open();
    const int iId = ds.fieldByName("ID")->index(), iDescr = ds.fieldByName("DESCR")->index();
    const int iRotulo = ds.fieldByName("ROTULO")->index(), iDobro = ds.fieldByName("DOBRO")->index();
    struct Linha {
        int id;
        const char* descr;
        const char* rotulo;
        QVariant dobro;
    };
    const auto confere = [&](const std::vector<Linha>& esperado) {
        ASSERT_EQ(ds.recordCount(), static_cast<int>(esperado.size()));
        for (int r = 0; r < static_cast<int>(esperado.size()); ++r) {
            const Linha& e = esperado[static_cast<size_t>(r)];
            EXPECT_EQ(ds.valueAt(r, iId).toInt(), e.id) << r;
            EXPECT_EQ(s(ds.valueAt(r, iDescr).toString()), e.descr) << r;
            EXPECT_EQ(s(ds.valueAt(r, iRotulo).toString()), e.rotulo) << r;
            EXPECT_EQ(ds.valueAt(r, iDobro).isNull(), e.dobro.isNull()) << r;
            if (!e.dobro.isNull()) {
                EXPECT_EQ(ds.valueAt(r, iDobro).toInt(), e.dobro.toInt()) << r;
            }
        }
    };
    confere({{1, "item 1", "item 1#1", 2}, {2, "item 2", "item 2#2", QVariant()}, {3, "item 3", "item 3#3", 6}});
    ASSERT_TRUE(ds.locate("ID", {2}));
    EXPECT_TRUE(ds.fieldByName("DOBRO")->isNull());
    ds.edit();
    EXPECT_EQ(s(ds.fieldByName("ROTULO")->asString()), "item 2#2");
    ds.fieldByName("DESCR")->setValue("novo");
    EXPECT_EQ(s(ds.fieldByName("ROTULO")->asString()), "novo#2");
    ds.post();
    confere({{1, "item 1", "item 1#1", 2}, {2, "novo", "novo#2", QVariant()}, {3, "item 3", "item 3#3", 6}});
    ASSERT_TRUE(ds.locate("ID", {3}));
    ds.edit();
    ds.cancel();
    confere({{1, "item 1", "item 1#1", 2}, {2, "novo", "novo#2", QVariant()}, {3, "item 3", "item 3#3", 6}});
}

TEST_F(DbTest, HardCommitClosesDatasetsRetainingKeepsThem)
{
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT * FROM PAC");
    q.open();
    d->defaultTransaction()->commitRetaining();
    EXPECT_TRUE(q.active());
    d->defaultTransaction()->commit();
    EXPECT_FALSE(q.active());
}

TEST_F(DbTest, BookmarkByKeySurvivesReopen)
{
    fill(10);
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT ID FROM ITEM ORDER BY ID DESC");
    q.keyFields = "ID";
    q.open();
    q.locate("ID", {4});
    const Bookmark b = q.bookmark();
    d->executeImmediate("INSERT INTO ITEM (ID, CODIGO) VALUES (99, 1)");
    q.close();
    q.open();
    q.gotoBookmark(b);
    EXPECT_EQ(q.fieldByName("ID")->asInteger(), 4);
}

TEST_F(DbTest, GeneratorsAndTheirNames)
{
    EXPECT_EQ(d->nextValue("GEN_PAC"), 2);
    EXPECT_EQ(d->nextValue("GEN_PAC", 5), 7);
    EXPECT_EQ(d->currentValue("GEN_PAC"), 7);
    EXPECT_THROW(d->nextValue("GEN_PAC, 1) FROM RDB$DATABASE --"), Error);
}

TEST_F(DbTest, StatementsArePreparedOncePerAttachmentAndTakeNewValues)
{
    fill(10);
    StatementCache& cache = *d->statementCache();
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT ID, DESCR FROM ITEM WHERE ID = :ID");
    q.setParam("ID", 3);
    q.open();
    const quint64 prepared = cache.preparedCount();
    for (int id : {7, 4, 9}) {
        q.close();
        q.setParam("ID", id);
        q.open();
        EXPECT_EQ(q.fieldByName("ID")->asInteger(), id);
    }
    // A statement run with texts of growing length gets a new input message
    // only when a text no longer fits.
    Query texto(d.get(), d->defaultTransaction());
    texto.setSql("SELECT COUNT(*) FROM ITEM WHERE DESCR = :D OR DESCR = :E");
    // (19 two-byte characters: longer than the room the first text had.)
    for (const QString& e : {QString("item 1"), QString(19, QChar(0x00E3)) + "y", QString("item 2"), QString("item 3")}) {
        texto.close();
        texto.setParam("D", "item 5");
        texto.setParam("E", e);
        texto.open();
        EXPECT_EQ(texto.field(0)->asInteger(), e.startsWith("item") ? 2 : 1) << s(e);
    }
    EXPECT_EQ(cache.preparedCount(), prepared + 1);   // only the second text

    // Two at once with one text: each has a statement of its own.
    Query outra(d.get(), d->defaultTransaction());
    outra.setSql("SELECT ID, DESCR FROM ITEM WHERE ID = :ID");
    outra.setParam("ID", 2);
    outra.open();
    EXPECT_EQ(outra.fieldByName("ID")->asInteger(), 2);
    EXPECT_EQ(q.fieldByName("ID")->asInteger(), 9);
    q.next();
    EXPECT_TRUE(q.eof());

    // Writes go through the cache too.
    const quint64 antes = cache.preparedCount();
    Query grava(d.get(), d->defaultTransaction());
    grava.setSql("UPDATE ITEM SET DESCR = :D WHERE ID = :ID");
    for (int id = 1; id <= 5; ++id) {
        grava.setParam("D", QStringLiteral("novo %1").arg(id));
        grava.setParam("ID", id);
        EXPECT_EQ(grava.execSQL(), 1);
    }
    EXPECT_EQ(cache.preparedCount(), antes + 1);
    outra.close();
    outra.setParam("ID", 5);
    outra.open();
    EXPECT_EQ(outra.fieldByName("DESCR")->asString(), "novo 5");
}

TEST_F(DbTest, CachedStatementsGoWithTheirAttachmentAndAMetadataChange)
{
    fill(3);
    StatementCache& cache = *d->statementCache();
    const int ociosos = cache.idle();
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT * FROM ITEM WHERE ID = :ID");
    q.setParam("ID", 1);
    q.open();
    q.close();
    EXPECT_EQ(cache.idle(), ociosos + 1);

    // Another attachment's time: reconnecting prepares again on the new one.
    d->disconnect();
    EXPECT_EQ(cache.idle(), 0);
    const quint64 prepared = cache.preparedCount();
    q.open();
    EXPECT_EQ(q.fieldByName("ID")->asInteger(), 1);
    EXPECT_EQ(cache.preparedCount(), prepared + 1);
    q.close();

    // A column added (by any attachment): the text is prepared again and
    // the new column is there.
    d->executeImmediate("ALTER TABLE ITEM ADD NOVA INTEGER");
    d->defaultTransaction()->commit();
    const quint64 depois = cache.preparedCount();
    q.open();
    EXPECT_TRUE(q.findField("NOVA"));
    EXPECT_EQ(cache.preparedCount(), depois + 1);
    q.close();

    // Only the most recently used statements stay.
    cache.setLimit(2);
    for (int i = 1; i <= 5; ++i) {
        Query r(d.get(), d->defaultTransaction());
        r.setSql(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(i));
        r.open();
    }
    EXPECT_EQ(cache.idle(), 2);
}

// The idle statements are dropped oldest-given-back first, whichever idle
// one a query took in between (from the middle of the order, or the last).
TEST_F(DbTest, TheStatementsGivenBackLongestAgoGoFirst)
{
    StatementCache& cache = *d->statementCache();
    cache.setLimit(3);
    const auto abre = [this](int i) {   // the query goes at the end: its statement comes back
        Query r(d.get(), d->defaultTransaction());
        r.setSql(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(i));
        r.open();
        EXPECT_EQ(r.field(0)->asInteger(), i);
    };
    abre(1), abre(2), abre(3);   // idle, oldest first: 1 2 3
    const quint64 n = cache.preparedCount();
    abre(2);   // 1 3 2
    abre(4);   // prepared; 1 goes: 3 2 4
    EXPECT_EQ(cache.preparedCount(), n + 1);
    abre(3), abre(2), abre(4);   // none prepared: 3 2 4
    EXPECT_EQ(cache.preparedCount(), n + 1);
    abre(1);   // prepared again; 3 goes: 2 4 1
    EXPECT_EQ(cache.preparedCount(), n + 2);
    abre(4), abre(1), abre(2);
    EXPECT_EQ(cache.preparedCount(), n + 2);
    EXPECT_EQ(cache.idle(), 3);
    abre(3);
    EXPECT_EQ(cache.preparedCount(), n + 3);
}

// An opening runs the lines as they stand, however they were changed
// since the last one (in place through sql(), a line set again, the list
// replaced), and finds the statement of its text among the idle ones.
TEST_F(DbTest, AnOpeningRunsTheLinesAsTheyStandAndFindsTheirStatement)
{
    fill(5);
    StatementCache& cache = *d->statementCache();
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT MIN(ID), COUNT(*) FROM ITEM\nWHERE ID = 1");
    const std::function<void(QStringList&)> changes[] = {
        [](QStringList& l) { l[1] = "WHERE ID = 2"; },
        [](QStringList& l) { l[1] = "WHERE ID = 2"; },   // the same text again
        [](QStringList& l) { l = QStringList{"SELECT MIN(ID), COUNT(*) FROM ITEM", "WHERE ID = 3"}; },
        [](QStringList& l) { l[1].replace('3', '4'); },
        [](QStringList& l) { l.append("OR ID = 5"); },
        [](QStringList& l) { l.removeLast(); },
    };
    const int expected[][2] = {{2, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 1}};
    q.open();
    ASSERT_EQ(q.field(0)->asInteger(), 1);
    for (size_t i = 0; i < std::size(changes); ++i) {
        q.close();
        changes[i](q.sql());
        q.open();
        EXPECT_EQ(q.field(0)->asInteger(), expected[i][0]) << i;
        EXPECT_EQ(q.field(1)->asInteger(), expected[i][1]) << i;
    }
    q.close();
    // The texts run above are idle now: another query with one of them
    // takes its statement instead of preparing it again.
    const quint64 prepared = cache.preparedCount();
    for (const char* where : {"WHERE ID = 2", "WHERE ID = 3", "WHERE ID = 4"}) {
        Query other(d.get(), d->defaultTransaction());
        other.setSql(QStringLiteral("SELECT MIN(ID), COUNT(*) FROM ITEM\n%1").arg(where));
        other.open();
        EXPECT_EQ(other.field(1)->asInteger(), 1) << where;
    }
    EXPECT_EQ(cache.preparedCount(), prepared);
}

TEST_F(DbTest, ServerErrorsCarryTheirStatusAndLines)
{
    struct Case {
        const char* sql;
        qint64 status;
        const char* line;
    } cases[] = {
        {"INSERT INTO PAC (CODIGO, NOME) VALUES (1, 'x')", 335544665, "violation of PRIMARY or UNIQUE KEY"},
        {"INSERT INTO PAC (CODIGO) VALUES (5)", 335544347, "validation error for column"},
        {"INSERT INTO ITEM (ID, CODIGO) VALUES (1, 777)", 335544466, "FOREIGN KEY"},
        {"SELECT * FROM NAO_EXISTE", 335544569, "Table unknown"},
        {"INSERT INTO PAC (CODIGO, NOME) VALUES (9, 'abc', 1)", 335544569, "Dynamic SQL Error"},
        {"INSERT INTO PAC (CODIGO, NOME) VALUES (9, '01234567890123456789012345678901234567890123')", 335544321, "string"},
    };
    for (const Case& c : cases) {
        try {
            d->executeImmediate(c.sql);
            ADD_FAILURE() << c.sql;
        } catch (const Error& e) {
            EXPECT_EQ(e.status(), c.status) << c.sql << "\n" << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.line)) << e.message().toStdString();
        }
    }
}

// A text parameter longer than the most a VARCHAR holds (32,765 bytes) is
// refused as the server refuses a text longer than its column, naming the
// parameter, and nothing of it is written: before, it was copied whole into
// a message made for 32,765 bytes, over the values after it and past the
// message's end.
TEST_F(DbTest, ATextLongerThanAnyVarcharIsRefusedAsTooLongNamingItsParameter)
{
    for (const qsizetype tamanho : {qsizetype(32766), qsizetype(40000), qsizetype(65535)}) {
        for (const bool bytes : {false, true}) {
            SCOPED_TRACE(testing::Message() << tamanho << (bytes ? " bytes" : " text"));
            Query q(d.get(), d->defaultTransaction());
            q.setSql(QStringLiteral("UPDATE PAC SET NOME = :NOME WHERE CODIGO = :CODIGO"));
            const QByteArray longo(tamanho, 'x');
            q.setParam(QStringLiteral("NOME"), bytes ? QVariant(longo) : QVariant(QString::fromLatin1(longo)));
            q.setParam(QStringLiteral("CODIGO"), 1);
            try {
                q.execSQL();
                ADD_FAILURE() << "gravou";
            } catch (const Error& e) {
                EXPECT_TRUE(e.hasCode(335544321)) << e.message().toStdString();
                EXPECT_EQ(s(e.parameter()), "NOME");
            }
            Query nome(d.get(), d->defaultTransaction());
            nome.setSql(QStringLiteral("SELECT CHAR_LENGTH(NOME) FROM PAC WHERE CODIGO = 1"));
            nome.open();
            EXPECT_LT(nome.field(0)->asInteger(), 41);
        }
    }
    // The statement still takes an ordinary text afterwards.
    Query q(d.get(), d->defaultTransaction());
    q.setSql(QStringLiteral("UPDATE PAC SET NOME = :NOME WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("NOME"), QStringLiteral("CURTO"));
    q.setParam(QStringLiteral("CODIGO"), 1);
    EXPECT_EQ(q.execSQL(), 1);
}

TEST_F(DbTest, RowHeldByAnotherAttachmentFailsAtOnceNamingItsTransaction)
{
    d->defaultTransaction()->commit();
    Database other;
    other.setDatabaseName(d->databaseName());
    other.setUserName("SYSDBA");
    other.executeImmediate("UPDATE PAC SET NOME = 'outro' WHERE CODIGO = 1");
    try {
        d->executeImmediate("UPDATE PAC SET NOME = 'meu' WHERE CODIGO = 1");
        FAIL() << "no conflict";
    } catch (const Error& e) {
        EXPECT_TRUE(e.hasCode(335544336) || e.hasCode(335544345)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("number is ")) << e.message().toStdString();
    }
    other.defaultTransaction()->rollback();
}

TEST(DbConnect, MissingDatabaseFileIsAnIoError)
{
    Database d;
    d.setDatabaseName(tav::test::tempDir() + "/nao/existe.fdb");
    d.setUserName("SYSDBA");
    try {
        d.connect();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.status(), 335544344);
    }
    EXPECT_FALSE(d.connected());
}

TEST(DbScript, SplitsAtTerminatorsOnly)
{
    const QStringList s = Script::split("CREATE TABLE A (X INT); /* ; */ INSERT INTO A VALUES (1) -- ;\n;"
                                        "SET TERM !! ;\nCREATE TRIGGER T FOR A AS BEGIN X = 1; END!!\nSET TERM ; !!\nCOMMIT;");
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], "CREATE TABLE A (X INT)");
    EXPECT_EQ(s[1], "INSERT INTO A VALUES (1)");
    EXPECT_TRUE(s[2].endsWith("X = 1; END"));
    EXPECT_EQ(s[3], "COMMIT");
}

}  // namespace

namespace {

QStringList* g_trace = nullptr;
void captura(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
{
    if (g_trace && QLatin1String(ctx.category) == QLatin1String("tav.sql")) g_trace->append(msg);
}

TEST(DbTrace, TracingNeverWritesPasswordsOrParameterValues)
{
    QStringList linhas;
    g_trace = &linhas;
    const QtMessageHandler anterior = qInstallMessageHandler(captura);
    {
        auto d = tav::test::scratchDatabase("CREATE TABLE U (NOME VARCHAR(20), SENHA VARCHAR(40))");
        d->disconnect();
        d->setPassword("segredo-da-conexao");
        d->setTrace(true);
        d->connect();
        Query q(d.get(), d->defaultTransaction());
        q.setSql("INSERT INTO U (NOME, SENHA) VALUES (:NOME, :SENHA)");
        q.setParam("NOME", "ana");
        q.setParam("SENHA", "segredo-do-usuario");
        q.execSQL();
    }
    qInstallMessageHandler(anterior);
    g_trace = nullptr;
    EXPECT_FALSE(linhas.isEmpty());
    for (const QString& l : linhas) EXPECT_FALSE(l.contains("segredo")) << l.toStdString();
    EXPECT_TRUE(linhas.join('\n').contains("INSERT INTO U"));
}

}  // namespace

// ---------------------------------------------------------------- several stations

namespace {

// A table whose key an insert trigger draws, as the system's registers do.
void criaFicha(Database& d)
{
    d.executeImmediate("CREATE GENERATOR GEN_FICHA");
    d.executeImmediate("CREATE TABLE FICHA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))");
    d.executeImmediate("CREATE TRIGGER FICHA_BI FOR FICHA BEFORE INSERT AS BEGIN "
                       "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_FICHA, 1); END");
    d.defaultTransaction()->commit();
}

// The newest row by the generator's current value, with a key the server
// draws and an after-post that commits and reads the dataset again.
std::unique_ptr<DataSet> fichaDaEstacao(Database& d, std::function<void()> antesDeReler)
{
    auto ds = std::make_unique<DataSet>(&d, d.defaultTransaction());
    ds->setSql(QStringList{"SELECT ID, NOME FROM FICHA", "WHERE ID = (SELECT GEN_ID(GEN_FICHA, 0) FROM RDB$DATABASE)"});
    ds->setInsertSql("INSERT INTO FICHA (NOME) VALUES (:NOME)");
    ds->setRefreshSql("SELECT ID, NOME FROM FICHA WHERE ID = :ID");
    ds->keyFields = "ID";
    ds->generatorField = {"ID", "GEN_FICHA", 1, DataSet::GeneratorField::Apply::OnServer};
    ds->afterPost = [antesDeReler](DataSet& s) {
        s.transaction()->commitRetaining();
        antesDeReler();
        const Bookmark b = s.bookmark();
        s.close();
        s.open();
        s.gotoBookmark(b);
    };
    return ds;
}

std::unique_ptr<Database> outraEstacao(const Database& d)
{
    auto o = std::make_unique<Database>();
    o->setDatabaseName(d.databaseName());
    o->setUserName("SYSDBA");
    return o;
}

// Rows as a transaction of its own sees them, or as `tr` does.
int contaGravadas(Database& leitor, const QString& onde, Transaction* tr = nullptr)
{
    Transaction propria(&leitor);
    Transaction& t = tr ? *tr : propria;
    Query q(&leitor, &t);
    q.setSql("SELECT COUNT(*) FROM PAC WHERE " + onde);
    q.open();
    const int n = q.field(0)->asInteger();
    q.close();
    if (!tr) t.commit();
    return n;
}

}  // namespace

TEST_F(DbTest, TwoStationsInsertingInTurnEachReadBackTheRowItsInsertMade)
{
    criaFicha(*d);
    std::unique_ptr<Database> o = outraEstacao(*d);
    std::unique_ptr<DataSet> a, b;
    // Each station's insert is followed, before its after-post reads the
    // row again, by an insert of the other station.
    int rodada = 0;
    const auto outraInsere = [&](DataSet& ds, const QString& nome) {
        ds.append();
        ds.fieldByName("NOME")->setValue(nome);
        ds.post();
    };
    a = fichaDaEstacao(*d, [&] { outraInsere(*b, QStringLiteral("B%1").arg(rodada)); });
    b = fichaDaEstacao(*o, [] {});
    a->open();
    b->open();
    for (rodada = 1; rodada <= 3; ++rodada) {
        SCOPED_TRACE(rodada);
        a->append();
        a->fieldByName("NOME")->setValue(QStringLiteral("A%1").arg(rodada));
        a->post();
        EXPECT_EQ(a->fieldByName("NOME")->asString(), QStringLiteral("A%1").arg(rodada));
        ASSERT_EQ(a->insertedKey().size(), 1);
        EXPECT_EQ(a->fieldByName("ID")->asInteger(), a->insertedKey().first().toInt());
        EXPECT_EQ(b->fieldByName("NOME")->asString(), QStringLiteral("B%1").arg(rodada));
        // The other station drew the generator last.
        EXPECT_EQ(b->insertedKey().first().toInt(), a->insertedKey().first().toInt() + 1);
    }
    // Outside the refresh of its insert, the select text means what it says:
    // the newest row of any station.
    a->close();
    a->open();
    EXPECT_EQ(a->fieldByName("NOME")->asString(), "B3");
    o->defaultTransaction()->commit();
}

// A dataset that shows one row, bound by its caller to another station's
// row and following a master, inserts: its after-post reads it again after
// the other station inserted, and so does the master's move later.
TEST_F(DbTest, ADataSetStandsOnTheRowItInsertedWhateverReopensItAfterwards)
{
    criaFicha(*d);
    d->executeImmediate("CREATE TABLE PARTE (N INTEGER)");
    d->defaultTransaction()->commit();
    d->executeImmediate("INSERT INTO PARTE (N) VALUES (1)");
    d->executeImmediate("INSERT INTO PARTE (N) VALUES (2)");
    d->defaultTransaction()->commit();
    std::unique_ptr<Database> o = outraEstacao(*d);
    std::unique_ptr<DataSet> b = fichaDaEstacao(*o, [] {});
    b->open();
    const auto outraInsere = [&](const QString& nome) {
        b->append();
        b->fieldByName("NOME")->setValue(nome);
        b->post();
    };
    Query partes(d.get(), d->defaultTransaction());
    partes.setSql("SELECT N FROM PARTE ORDER BY N");
    partes.open();
    DataSource fonte(&partes);
    std::unique_ptr<DataSet> a = fichaDaEstacao(*d, [&] { outraInsere("B1"); });
    a->insertedRowLine = {1, "WHERE ID = :FICHA_INSERIDA", "FICHA_INSERIDA"};
    a->setMasterSource(&fonte);
    outraInsere("B0");
    a->setSqlLine(1, "WHERE ID = :FIXA");
    a->setParam("FIXA", b->insertedKey().first());
    a->open();
    ASSERT_EQ(a->fieldByName("NOME")->asString(), "B0");

    a->append();
    a->fieldByName("NOME")->setValue("A1");
    a->post();
    const int chave = a->insertedKey().first().toInt();
    EXPECT_EQ(a->fieldByName("NOME")->asString(), "A1");
    EXPECT_EQ(a->fieldByName("ID")->asInteger(), chave);
    outraInsere("B2");
    partes.next();
    ASSERT_TRUE(a->active());
    EXPECT_EQ(a->fieldByName("ID")->asInteger(), chave);
    EXPECT_EQ(a->fieldByName("NOME")->asString(), "A1");
    // A caller that moves the line moves the dataset.
    a->close();
    a->setSqlLine(1, "WHERE ID = :FIXA");
    a->open();
    EXPECT_EQ(a->fieldByName("NOME")->asString(), "B0");
    o->defaultTransaction()->commit();
}

// A window shows the next number while the user types (the generator's
// current value + 1, not drawn); another station draws that number first.
// The insert draws its own key.
TEST_F(DbTest, AKeyShownWhileTypingIsNotTheKeyTheInsertStores)
{
    std::unique_ptr<Database> o = outraEstacao(*d);
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT CODIGO, NOME FROM PAC ORDER BY CODIGO");
    ds.setInsertSql("INSERT INTO PAC (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    ds.keyFields = "CODIGO";
    ds.generatorField = {"CODIGO", "GEN_PAC", 1, DataSet::GeneratorField::Apply::OnPost};
    ds.onNewRecord = [&](DataSet& s) { s.fieldByName("CODIGO")->setValue(d->currentValue("GEN_PAC") + 1); };
    ds.open();
    // GEN_PAC stands at 1: the window shows 2, the other station stores 2,
    // this insert draws 3.
    ds.append();
    EXPECT_EQ(ds.fieldByName("CODIGO")->asInteger(), 2);
    o->executeImmediate(QStringLiteral("INSERT INTO PAC (CODIGO, NOME) VALUES (%1, 'outra')").arg(o->nextValue("GEN_PAC")));
    o->defaultTransaction()->commit();
    ds.fieldByName("NOME")->setValue("esta");
    ASSERT_NO_THROW(ds.post());
    EXPECT_EQ(ds.fieldByName("CODIGO")->asInteger(), 3);
    EXPECT_EQ(ds.insertedKey().value(0).toInt(), 3);
    EXPECT_EQ(d->currentValue("GEN_PAC"), 3);
    // Alone, the next insert takes the number it showed (4), drawn all the same.
    ds.append();
    ds.fieldByName("NOME")->setValue("esta 2");
    ASSERT_NO_THROW(ds.post());
    EXPECT_EQ(ds.fieldByName("CODIGO")->asInteger(), 4);
    EXPECT_EQ(d->currentValue("GEN_PAC"), 4);
    d->defaultTransaction()->commit();
}

TEST_F(DbTest, AUnitOfWorkStoresEverythingByOneCommitOrNothing)
{
    std::unique_ptr<Database> leitor = outraEstacao(*d);
    Transaction* tr = d->defaultTransaction();
    const auto insere = [&](int codigo) {
        d->executeImmediate(QStringLiteral("INSERT INTO PAC (CODIGO, NOME) VALUES (%1, 'p%1')").arg(codigo), tr);
    };
    // The retaining commits of the rules are held until the unit's end; an
    // inner unit that fails undoes only its own rows.
    {
        TransactionUnit unidade(tr);
        insere(10);
        tr->commitRetaining();
        EXPECT_EQ(contaGravadas(*leitor, "CODIGO = 10"), 0);
        {
            TransactionUnit juntos(tr);
            insere(11);
            tr->commitRetaining();
        }
        {
            TransactionUnit juntos(tr);
            insere(12);
            juntos.store();
        }
        EXPECT_EQ(tr->unitDepth(), 1);
        EXPECT_THROW(tr->commit(), std::logic_error);
        EXPECT_EQ(contaGravadas(*leitor, "CODIGO >= 10"), 0);
        unidade.store();
    }
    EXPECT_EQ(contaGravadas(*leitor, "CODIGO >= 10"), 2);
    EXPECT_EQ(contaGravadas(*leitor, "CODIGO IN (10, 12)"), 2);

    // A unit that fails leaves nothing, in its own view as in the others'; the
    // work pending before it stays pending.
    insere(20);
    try {
        TransactionUnit unidade(tr);
        insere(21);
        tr->commitRetaining();
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(tr->unitDepth(), 0);
    EXPECT_EQ(contaGravadas(*d, "CODIGO = 21", tr), 0);
    tr->commitRetaining();
    EXPECT_EQ(contaGravadas(*leitor, "CODIGO IN (20, 21)"), 1);

    // A retaining rollback inside a unit undoes the whole unit, no more.
    insere(30);
    {
        TransactionUnit unidade(tr);
        insere(31);
        {
            TransactionUnit juntos(tr);
            insere(32);
            tr->rollbackRetaining();
            juntos.store();
        }
        insere(33);
        unidade.store();
    }
    EXPECT_EQ(contaGravadas(*leitor, "CODIGO BETWEEN 30 AND 39"), 2);
    EXPECT_EQ(contaGravadas(*leitor, "CODIGO IN (30, 33)"), 2);

    // A connection that ends with a unit open (the program ends in the middle
    // of a save) does not store the unit, even when its transaction commits
    // on the way out.
    tr->setDefaultAction(Transaction::DefaultAction::Commit);
    insere(40);
    auto unidade = std::make_unique<TransactionUnit>(tr);
    insere(41);
    d->disconnect();
    unidade.reset();
    EXPECT_EQ(contaGravadas(*leitor, "CODIGO IN (40, 41)"), 1);
    EXPECT_EQ(contaGravadas(*leitor, "CODIGO = 40"), 1);
}

TEST_F(DbTest, AnEditUndoneWithItsUnitIsTakenUpAgainAsTyped)
{
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql(QStringList{"SELECT CODIGO, NOME FROM PAC", "WHERE CODIGO = 1"});
    ds.setInsertSql("INSERT INTO PAC (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    ds.setModifySql("UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    ds.keyFields = "CODIGO";
    int novos = 0;
    ds.onNewRecord = [&](DataSet&) { ++novos; };
    ds.afterPost = [](DataSet& s) {
        // The after-post reads another row, as the rules of the system do.
        s.close();
        s.sql()[1] = "WHERE CODIGO = 50";
        s.open();
    };
    ds.open();

    ds.append();
    ds.fieldByName("CODIGO")->setValue(50);
    ds.fieldByName("NOME")->setValue("digitado");
    DataSet::PendingEdit digitado;
    {
        TransactionUnit unidade(d->defaultTransaction());
        digitado = ds.pendingEdit();
        ds.post();
        EXPECT_EQ(ds.state(), State::Browse);
    }   // not stored: the insert is undone
    ds.resumeEdit(digitado);
    EXPECT_EQ(novos, 1);
    EXPECT_EQ(ds.state(), State::Insert);
    EXPECT_EQ(ds.fieldByName("NOME")->asString(), "digitado");
    EXPECT_EQ(ds.sql()[1], "WHERE CODIGO = 1");
    EXPECT_EQ(contaGravadas(*d, "CODIGO = 50", d->defaultTransaction()), 0);
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("CODIGO")->asInteger(), 1);

    ds.edit();
    ds.fieldByName("NOME")->setValue("mudado");
    const DataSet::PendingEdit p = ds.pendingEdit();
    ds.afterPost = nullptr;
    {
        TransactionUnit unidade(d->defaultTransaction());
        ds.post();
    }
    ds.resumeEdit(p);
    EXPECT_EQ(ds.state(), State::Edit);
    EXPECT_EQ(ds.fieldByName("NOME")->asString(), "mudado");
    EXPECT_EQ(ds.fieldByName("NOME")->oldValue().toString(), "Ana; 'Maria'");
    ds.post();
    EXPECT_EQ(contaGravadas(*d, "NOME = 'mudado'", d->defaultTransaction()), 1);
}

TEST_F(DbTest, ATypedTextLongerThanTheColumnFindsNothingWhenCut)
{
    const QString longo(3000, QLatin1Char('A'));
    for (const char* condicao : {"NOME = :BUSCA", "NOME LIKE :BUSCA"}) {
        SCOPED_TRACE(condicao);
        Query q(d.get(), d->defaultTransaction());
        q.setSql(QStringList{"SELECT CODIGO FROM PAC", QStringLiteral("WHERE ") + condicao});
        q.setParam("BUSCA", longo);
        EXPECT_THROW(q.open(), Error);
        q.cutLongTextParams = true;
        q.open();
        EXPECT_TRUE(q.isEmpty());
        q.close();
        // Texts that fit are bound as typed.
        q.setParam("BUSCA", QStringLiteral("Ana; 'Maria'"));
        q.open();
        EXPECT_EQ(q.recordCount(), 1);
    }
}

// Rows are kept packed and decoded as they are read: every kind of column
// reads back with its type and value, a null as null, whatever row it is on.
TEST_F(DbTest, FetchedRowsReadBackEveryKindOfColumn)
{
    struct Case {
        const char* expr;
        QVariant expected;
    };
    const QByteArray octets("a\0 b", 4);
    const std::vector<Case> cases = {
        {"CAST('José' AS VARCHAR(10))", QString::fromUtf8("José")},
        {"CAST('ab' AS CHAR(5))", QString("ab")},   // the padding goes
        {"CAST('' AS VARCHAR(3))", QString("")},
        {"CAST(x'6100206200' AS CHAR(5) CHARACTER SET OCTETS)", QByteArray("a\0 b\0", 5)},   // binary texts keep every byte
        {"CAST(x'61002062' AS VARCHAR(8) CHARACTER SET OCTETS)", octets},
        {"CAST(-7 AS SMALLINT)", -7},
        {"CAST(-2147483648 AS INTEGER)", std::numeric_limits<int>::min()},
        {"CAST(9000000000 AS BIGINT)", Q_INT64_C(9000000000)},
        {"CAST(-12.5 AS NUMERIC(4,1))", -12.5},
        {"CAST(-1234.56 AS NUMERIC(9,2))", -1234.56},
        {"CAST(123456789012.3456 AS NUMERIC(18,4))", 123456789012.3456},
        {"CAST(1.5 AS FLOAT)", 1.5},
        {"CAST(2.25 AS DOUBLE PRECISION)", 2.25},
        {"DATE '2024-02-29'", QDate(2024, 2, 29)},
        {"TIME '23:59:58.5'", QTime(23, 59, 58, 500)},
        {"TIMESTAMP '1900-01-01 00:00:00'", QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {"TRUE", true},
        {"FALSE", false},
        {"CAST('çã' AS BLOB SUB_TYPE 1)", QString::fromUtf8("çã")},
        {"CAST(x'00FF' AS BLOB SUB_TYPE 0)", QByteArray("\0\xFF", 2)},
    };
    QStringList columns;
    for (size_t i = 0; i < cases.size(); ++i)
        columns << QStringLiteral("CASE WHEN N = 2 THEN NULL ELSE %1 END AS C%2").arg(QString::fromUtf8(cases[i].expr)).arg(i);
    // Three rows: values, nulls of the same columns, values again.
    const QString select = QStringLiteral("SELECT N, %1 FROM (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT 2 FROM "
                                          "RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) ORDER BY N")
                               .arg(columns.join(", "));
    const auto same = [](const QVariant& v, const QVariant& expected) {
        EXPECT_EQ(v.typeId(), expected.typeId()) << v.typeName();
        if (expected.typeId() == QMetaType::Double) EXPECT_DOUBLE_EQ(v.toDouble(), expected.toDouble());
        else EXPECT_EQ(v, expected);
    };
    Query q(d.get(), d->defaultTransaction());
    q.setSql(select);
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    for (int row : {0, 2, 1}) {
        q.setRecNo(row);
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].expr) + " on row " + std::to_string(row));
            Field* f = q.field(static_cast<int>(i) + 1);
            if (row == 1) {
                EXPECT_TRUE(f->isNull());
                EXPECT_FALSE(f->value().isValid());
            } else {
                same(f->value(), cases[i].expected);
            }
        }
    }
    // The same values straight from a statement, as a RETURNING or a refresh reads them.
    Statement st(d.get(), d->defaultTransaction(), select);
    st.execute();
    ASSERT_TRUE(st.fetch());
    std::vector<QVariant> row;
    st.appendRow(row);
    ASSERT_EQ(row.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].expr);
        same(st.value(static_cast<int>(i) + 1), cases[i].expected);
        same(row[i + 1], cases[i].expected);
    }
    ASSERT_TRUE(st.fetch());
    EXPECT_TRUE(st.value(1).isNull());
    EXPECT_EQ(st.value(0).toInt(), 2);
}

// Many rows of every length, past the blocks the rows are kept in, one text
// larger than any block; editing, refreshing and deleting rows in between
// leaves every other row as it was read.
TEST_F(DbTest, ManyRowsKeepTheirValuesThroughEditsAndDeletes)
{
    d->executeImmediate("CREATE TABLE LONGO (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(8000), NUM NUMERIC(9,2))");
    d->defaultTransaction()->commit();
    const auto texto = [](int id) {
        if (id == 700) return QString(8000, QChar(0x00E9));   // 16,000 bytes in UTF-8
        return QString(id % 97, QChar('a' + id % 26));
    };
    // Made by the server in one statement (a recursive row maker goes 1,024 deep at most).
    d->executeImmediate(QString::fromUtf8(
        "INSERT INTO LONGO (ID, TXT, NUM) "
        "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 59), "
        "L (ID) AS (SELECT A.X * 50 + B.X + 1 FROM N A CROSS JOIN N B WHERE B.X < 50) "
        "SELECT ID, CASE WHEN MOD(ID, 11) = 0 THEN NULL WHEN ID = 700 THEN RPAD('', 8000, 'é') "
        "ELSE RPAD('', MOD(ID, 97), ASCII_CHAR(97 + MOD(ID, 26))) END, CAST(ID AS NUMERIC(9,2)) / 4 FROM L"));
    d->defaultTransaction()->commitRetaining();

    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT ID, TXT, NUM FROM LONGO ORDER BY ID");
    ds.setModifySql("UPDATE LONGO SET TXT = :TXT WHERE ID = :OLD_ID");
    ds.setDeleteSql("DELETE FROM LONGO WHERE ID = :OLD_ID");
    ds.setRefreshSql("SELECT ID, TXT, NUM FROM LONGO WHERE ID = :ID");
    ds.keyFields = "ID";
    ds.open();
    ASSERT_EQ(ds.recordCount(), 3000);
    ASSERT_TRUE(ds.locate("ID", {1500}));
    ds.edit();
    EXPECT_EQ(s(ds.fieldByName("TXT")->oldValue().toString()), s(texto(1500)));
    ds.fieldByName("TXT")->setValue("mudado");
    ds.post();
    ASSERT_TRUE(ds.locate("ID", {1501}));
    ds.remove();
    d->executeImmediate("UPDATE LONGO SET NUM = 1 WHERE ID = 2000");
    ASSERT_TRUE(ds.locate("ID", {2000}));
    ds.refresh();
    EXPECT_DOUBLE_EQ(ds.fieldByName("NUM")->asFloat(), 1.0);

    int n = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        const int id = ds.fieldByName("ID")->asInteger();
        ++n;
        if (id == 1500) {
            EXPECT_EQ(ds.fieldByName("TXT")->asString(), "mudado");
            continue;
        }
        if (id % 11 == 0) EXPECT_TRUE(ds.fieldByName("TXT")->isNull()) << id;
        else if (ds.fieldByName("TXT")->asString() != texto(id)) ADD_FAILURE() << "row " << id;
        if (id != 2000 && ds.fieldByName("NUM")->asFloat() != id / 4.0) ADD_FAILURE() << "row " << id;
    }
    EXPECT_EQ(n, 2999);
    EXPECT_EQ(ds.lookup("ID", {700}, "TXT").toString(), texto(700));
    EXPECT_EQ(ds.valueAt(1499, 0).toInt(), 1500);
    EXPECT_EQ(ds.valueAt(1500, 0).toInt(), 1502);
}

// A dataset going away tells every data source, not every other one.
TEST_F(DbTest, EveryDataSourceIsLetGoWhenItsDatasetGoes)
{
    auto q = std::make_unique<Query>(d.get(), d->defaultTransaction());
    DataSource a(q.get()), b(q.get()), c(q.get());
    q.reset();
    EXPECT_EQ(a.dataSet(), nullptr);
    EXPECT_EQ(b.dataSet(), nullptr);
    EXPECT_EQ(c.dataSet(), nullptr);
}

// Fields are found by name whatever the case of the name asked, as a QString
// or a Latin-1 literal; a name the result repeats gives its first column; a
// reopening on other columns finds those and no longer the old ones.
TEST_F(DbTest, FieldsAreFoundByNameInAnyCaseAfterEveryOpening)
{
    Query q(d.get(), d->defaultTransaction());
    q.setSql(R"(SELECT CODIGO, NOME, CODIGO * 10 AS CODIGO, 'x' AS "Ação" FROM PAC)");
    q.open();
    struct Caso {
        const char* nome;
        int coluna;   // -1: not found
    };
    for (const Caso& c : {Caso{"CODIGO", 0}, Caso{"codigo", 0}, Caso{"CoDiGo", 0}, Caso{"nome", 1}, Caso{"NOME", 1},
                          Caso{"AÇÃO", 3}, Caso{"ação", 3}, Caso{"Ação", 3}, Caso{"NOM", -1}, Caso{"NOMEX", -1}, Caso{"", -1}}) {
        const QString nome = QString::fromUtf8(c.nome);
        Field* f = q.findField(nome);
        EXPECT_EQ(f ? f->index() : -1, c.coluna) << c.nome;
        if (nome.toLatin1() == QByteArray(c.nome)) {   // a Latin-1 literal asks the same
            Field* l = q.findField(QLatin1String(c.nome));
            EXPECT_EQ(l ? l->index() : -1, c.coluna) << c.nome;
        }
    }
    EXPECT_EQ(q.fieldByName(QLatin1String("codigo"))->asInteger(), 1);
    EXPECT_THROW(q.fieldByName(QLatin1String("falta")), Error);
    q.close();
    q.setSql("SELECT NOME AS OUTRO, NOME FROM PAC");
    q.open();
    EXPECT_EQ(q.findField(QStringLiteral("codigo")), nullptr);
    ASSERT_NE(q.findField(QStringLiteral("outro")), nullptr);
    EXPECT_EQ(q.findField(QStringLiteral("outro"))->index(), 0);
    EXPECT_EQ(q.findField(QLatin1String("Nome"))->index(), 1);
}

// Look-ups are remembered by where the name lies, but a name's memory may
// later hold another name (a freed buffer reused, a buffer written over):
// the answer follows the text asked, in either overload, and a reopening on
// other columns forgets every answer, found or not.
TEST_F(DbTest, RepeatedLookUpsFollowTheNameAskedNotWhereItLies)
{
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT CODIGO, NOME AS STATUS FROM PAC");
    q.open();
    const auto coluna = [](Field* f) { return f ? f->index() : -1; };
    // The same memory holding, in turn, names of the same length.
    struct Caso {
        const char* nome;
        int coluna;
    };
    const Caso casos[] = {{"CODIGO", 0}, {"STATUS", 1}, {"codigo", 0}, {"FALTAX", -1}, {"Status", 1}, {"CODIGO", 0}};
    char latin[7] = {};
    char16_t larga[6] = {};
    for (int volta = 0; volta < 2; ++volta)   // the second pass finds every answer remembered
        for (const Caso& c : casos) {
            std::memcpy(latin, c.nome, 6);
            for (int i = 0; i < 6; ++i) larga[i] = static_cast<char16_t>(c.nome[i]);
            EXPECT_EQ(coluna(q.findField(QLatin1StringView(latin, 6))), c.coluna) << c.nome;
            EXPECT_EQ(coluna(q.findField(QString::fromRawData(reinterpret_cast<const QChar*>(larga), 6))), c.coluna) << c.nome;
            EXPECT_EQ(coluna(q.findField(QString::fromLatin1(c.nome))), c.coluna) << c.nome;
        }
    // Literals asked again, before and after the fields are bound anew.
    const auto pergunta = [&] {
        return std::vector<int>{coluna(q.findField(QStringLiteral("CODIGO"))), coluna(q.findField(QLatin1StringView("STATUS"))),
                                coluna(q.findField(QStringLiteral("NOVA"))), coluna(q.findField(QLatin1StringView("nova")))};
    };
    EXPECT_EQ(pergunta(), (std::vector<int>{0, 1, -1, -1}));
    EXPECT_EQ(pergunta(), (std::vector<int>{0, 1, -1, -1}));
    q.close();
    q.setSql("SELECT NOME AS NOVA, CODIGO AS STATUS FROM PAC");
    q.open();
    EXPECT_EQ(pergunta(), (std::vector<int>{-1, 1, 0, 0}));
    EXPECT_EQ(q.findField(QLatin1StringView("STATUS"))->asInteger(), 1);
}

// A detail that follows its master by parameters reads again only when a
// value it takes from the master, or its text, changed; one that follows by
// rows reads again on every move.
TEST_F(DbTest, ADetailFollowingByParametersReadsAgainOnlyWhenTheyChange)
{
    fill(3);   // items 1-3 of patient 1
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME) VALUES (2, 'B')");
    d->executeImmediate("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (10, 2, 'de B')");
    Query master(d.get(), d->defaultTransaction());
    master.setSql("SELECT ID, CODIGO FROM ITEM ORDER BY ID");
    DataSource src(&master);
    Query porParametro(d.get(), d->defaultTransaction()), porLinha(d.get(), d->defaultTransaction());
    int leiturasParametro = 0, leiturasLinha = 0;
    for (auto [q, n] : {std::pair{&porParametro, &leiturasParametro}, std::pair{&porLinha, &leiturasLinha}}) {
        q->setSql("SELECT NOME FROM PAC WHERE CODIGO = :CODIGO");
        q->setMasterSource(&src);
        q->afterOpen = [n = n](Query&) { ++*n; };
    }
    porParametro.masterFollow = Query::MasterFollow::WhenParamsChange;
    master.open();
    porParametro.open();
    porLinha.open();
    EXPECT_EQ(leiturasParametro, 1);
    master.next();   // item 2, patient 1 again
    master.next();   // item 3
    EXPECT_EQ(leiturasParametro, 1);
    EXPECT_EQ(leiturasLinha, 3);
    EXPECT_EQ(s(porParametro.fieldByName("NOME")->asString()), "Ana; 'Maria'");
    EXPECT_EQ(porParametro.openedParam("codigo").toInt(), 1);
    master.next();   // item 10, patient 2
    EXPECT_EQ(leiturasParametro, 2);
    EXPECT_EQ(s(porParametro.fieldByName("NOME")->asString()), "B");
    // Whose rows the detail holds, by the value it was read with.
    EXPECT_EQ(porParametro.openedParam("CODIGO").toInt(), 2);
    EXPECT_FALSE(porParametro.openedParam("ID").isValid());
    master.close();
    master.open();   // back on patient 1
    EXPECT_EQ(leiturasParametro, 3);
    EXPECT_EQ(s(porParametro.fieldByName("NOME")->asString()), "Ana; 'Maria'");
    // A new text is read, though the value is the same.
    porParametro.setSqlLine(0, "SELECT NOME || '!' AS NOME FROM PAC WHERE CODIGO = :CODIGO");
    master.next();
    EXPECT_EQ(leiturasParametro, 4);
    EXPECT_EQ(s(porParametro.fieldByName("NOME")->asString()), "Ana; 'Maria'!");
    // A closed detail stays closed.
    porParametro.close();
    master.next();
    EXPECT_FALSE(porParametro.active());
    EXPECT_FALSE(porParametro.openedParam("CODIGO").isValid());
}

// An opening, and the end of held notices, tell each data source that the
// rows, the state and the current row changed, in that order; while the
// first two go out the source says that the record notice follows.
TEST_F(DbTest, AnOpeningSendsItsThreeNoticesWithTheRecordLast)
{
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME) VALUES (2, 'B')");
    Query q(d.get(), d->defaultTransaction());
    q.setSql("SELECT CODIGO FROM PAC");
    DataSource a(&q), b(&q);
    QStringList vistos;
    for (DataSource* ds : {&a, &b}) {
        const QString n = ds == &a ? QStringLiteral("a") : QStringLiteral("b");
        QObject::connect(ds, &DataSource::layoutChanged, [&vistos, ds, n] {
            vistos << n + QString::fromLatin1(ds->recordChangeFollows() ? "L+" : "L");
        });
        QObject::connect(ds, &DataSource::stateChanged, [&vistos, ds, n] {
            vistos << n + QString::fromLatin1(ds->recordChangeFollows() ? "S+" : "S");
        });
        QObject::connect(ds, &DataSource::recordChanged, [&vistos, ds, n] {
            vistos << n + QString::fromLatin1(ds->recordChangeFollows() ? "R+" : "R");
        });
    }
    q.open();
    EXPECT_EQ(s(vistos.join(' ')), "aL+ bL+ aS+ bS+ aR bR");
    vistos.clear();
    q.disableControls();
    q.close();
    // The closing waits for the reopening, which the grids take at once;
    // the rest waits for the end of the held notices.
    EXPECT_EQ(s(vistos.join(' ')), "");
    q.open();
    EXPECT_EQ(s(vistos.join(' ')), "aL bL");
    vistos.clear();
    q.enableControls();
    EXPECT_EQ(s(vistos.join(' ')), "aL+ bL+ aS+ bS+ aR bR");
    // Closed and left closed while held: told when the notices are let go.
    vistos.clear();
    q.disableControls();
    q.close();
    EXPECT_EQ(s(vistos.join(' ')), "");
    q.enableControls();
    EXPECT_EQ(s(vistos.join(' ')), "aL+ bL+ aS+ bS+ aR bR");
    EXPECT_FALSE(q.active());
    q.open();
    vistos.clear();
    q.next();
    EXPECT_EQ(s(vistos.join(' ')), "aR bR");
    EXPECT_FALSE(a.recordChangeFollows());
}

// The controls that show the current row hear of a state or layout change
// only when no record notice follows and the dataset does not hold its
// controls' notices: an opening or a held move tells them once, by the
// record; an edit alone tells them of the state, just ahead of the rest.
TEST_F(DbTest, ControlsHearOfStateAndLayoutOnlyWhenNoRecordNoticeFollows)
{
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT CODIGO, NOME FROM PAC ORDER BY CODIGO");
    ds.setModifySql("UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME) VALUES (2, 'B')");
    DataSource a(&ds);
    QStringList vistos;
    QObject::connect(&a, &DataSource::layoutChangedForControls, [&vistos] { vistos << "l"; });
    QObject::connect(&a, &DataSource::layoutChanged, [&vistos] { vistos << "L"; });
    QObject::connect(&a, &DataSource::stateChangedForControls, [&vistos] { vistos << "s"; });
    QObject::connect(&a, &DataSource::stateChanged, [&vistos] { vistos << "S"; });
    QObject::connect(&a, &DataSource::recordChanged, [&vistos] { vistos << "R"; });
    ds.open();
    EXPECT_EQ(s(vistos.join(' ')), "L S R");
    vistos.clear();
    ds.disableControls();
    ds.close();
    ds.open();
    EXPECT_EQ(s(vistos.join(' ')), "L");   // the grids' notice of the new rows
    vistos.clear();
    ds.enableControls();
    EXPECT_EQ(s(vistos.join(' ')), "L S R");
    vistos.clear();
    ds.edit();
    EXPECT_EQ(s(vistos.join(' ')), "s S");
    vistos.clear();
    ds.cancel();
    EXPECT_TRUE(vistos.startsWith("s") && vistos.contains("S")) << s(vistos.join(' '));
}

// A detail read again for its master's new row tells its sources once, as
// an opening does: the closing between goes untold.
TEST_F(DbTest, ADetailReadAgainForItsMasterTellsItsSourcesOnce)
{
    fill(3);
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME) VALUES (2, 'B')");
    d->executeImmediate("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (10, 2, 'de B')");
    Query master(d.get(), d->defaultTransaction());
    master.setSql("SELECT CODIGO FROM PAC ORDER BY CODIGO");
    DataSource src(&master);
    Query detail(d.get(), d->defaultTransaction());
    detail.setSql("SELECT * FROM ITEM WHERE CODIGO = :CODIGO");
    detail.setMasterSource(&src);
    DataSource fonte(&detail);
    QStringList vistos;
    QObject::connect(&fonte, &DataSource::layoutChanged, [&] { vistos << QStringLiteral("L") + (detail.active() ? "" : "-"); });
    QObject::connect(&fonte, &DataSource::stateChanged, [&] { vistos << QStringLiteral("S") + (detail.active() ? "" : "-"); });
    QObject::connect(&fonte, &DataSource::recordChanged, [&] { vistos << QStringLiteral("R") + (detail.active() ? "" : "-"); });
    master.open();
    detail.open();
    vistos.clear();
    master.next();
    EXPECT_EQ(s(vistos.join(' ')), "L S R");
    EXPECT_EQ(detail.recordCount(), 1);
    vistos.clear();
    detail.close();   // a closing of its own is told
    EXPECT_EQ(s(vistos.join(' ')), "L- S- R-");
}

namespace {

// A second station on the same database file.
std::unique_ptr<Database> dbTestOutraEstacao(const Database& d)
{
    auto outra = std::make_unique<Database>();
    outra->setDatabaseName(d.databaseName());
    outra->setUserName("SYSDBA");
    return outra;
}

QVariant dbTestGravado(Database& d, const QString& sql)
{
    Transaction t(&d);
    Statement st(&d, &t, sql);
    st.execute();
    const QVariant v = st.fetch() ? st.value(0) : QVariant();
    st.closeCursor();
    t.commit();
    return v;
}

// The patient row as a window keeps it: every column written back.
void dbTestJanelaDoPaciente(DataSet& ds, const QString& select = QStringLiteral("SELECT * FROM PAC WHERE CODIGO = 1"))
{
    ds.setSql(select);
    ds.setModifySql("UPDATE PAC SET NOME = :NOME, SEXO = :SEXO, NASC = :NASC, HORA = :HORA, ENTRADA = :ENTRADA, VALOR = :VALOR, "
                    "PESO = :PESO, GRANDE = :GRANDE, ATIVO = :ATIVO, OBS = :OBS, FOTO = :FOTO WHERE CODIGO = :OLD_CODIGO");
    ds.keyFields = "CODIGO";
    ds.open();
}

}  // namespace

TEST_F(DbTest, AnEditStartedBeforeAnotherStationSavedIsRefusedNamingWhatChangedAndLosesNothing)
{
    d->defaultTransaction()->commit();
    DataSet ds(d.get(), d->defaultTransaction());
    dbTestJanelaDoPaciente(ds);
    ds.fieldByName("OBS")->displayLabel = QString::fromUtf8("Observação");
    ds.edit();
    ds.fieldByName("NOME")->setValue(QStringLiteral("Ana Maria"));
    ds.fieldByName("OBS")->setValue(QStringLiteral("nota desta estação"));

    // Meanwhile the other station writes the note and the sex, and saves.
    auto outra = dbTestOutraEstacao(*d);
    outra->executeImmediate("UPDATE PAC SET OBS = 'suspenso pela outra', SEXO = 'F' WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();

    try {
        ds.post();
        FAIL() << "the stale edit was written";
    } catch (const StaleRowError& e) {
        EXPECT_EQ(e.labels(), QStringList({"SEXO", QString::fromUtf8("Observação")}));
        EXPECT_EQ(s(e.message()), "Este registro foi alterado em outra estação depois de aberto nesta janela (SEXO, Observação).\r\n"
                                  "Ele foi lido novamente e as suas alterações continuam na tela: confira e grave outra vez.");
    }
    // Nothing written; the row as stored now, with what this station typed over it.
    EXPECT_EQ(s(dbTestGravado(*d, "SELECT NOME || '/' || OBS FROM PAC WHERE CODIGO = 1").toString()), "Ana; 'Maria'/suspenso pela outra");
    EXPECT_EQ(ds.state(), State::Edit);
    EXPECT_EQ(s(ds.fieldByName("NOME")->asString()), "Ana Maria");
    EXPECT_EQ(s(ds.fieldByName("OBS")->asString()), "nota desta estação");
    EXPECT_EQ(s(ds.fieldByName("SEXO")->asString()), "F");
    EXPECT_EQ(s(ds.fieldByName("OBS")->oldValue().toString()), "suspenso pela outra");

    // The refused save holds no lock on the row: the other station still writes it.
    outra->executeImmediate("UPDATE PAC SET GRANDE = 5 WHERE CODIGO = 1");
    outra->defaultTransaction()->rollback();

    // Saved again, told: the sex of the other station stays.
    ds.post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT NOME || '/' || SEXO || '/' || OBS FROM PAC WHERE CODIGO = 1").toString()),
              "Ana Maria/F/nota desta estação");

    // What the other station changes and this edit does not write is kept, without a word.
    ds.edit();
    ds.fieldByName("NOME")->setValue(QStringLiteral("Ana"));
    outra->executeImmediate("UPDATE PAC SET OBS = 'outra nota', VALOR = 7.5 WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();
    ds.post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT NOME || '/' || OBS || '/' || VALOR FROM PAC WHERE CODIGO = 1").toString()), "Ana/outra nota/7.50");
}

// A long text left out of the rows as an empty placeholder (read apart for
// the row shown): an edit stands on the text as stored, a save that does not
// change it leaves it alone, and a text typed over one another station
// changed since the edit began is refused like any stale column.
TEST_F(DbTest, AColumnSelectedAsAnEmptyPlaceholderIsReadAtTheEditAndComparedAtTheSave)
{
    d->executeImmediate("UPDATE PAC SET OBS = 'texto guardado', NOME = 'Ana' WHERE CODIGO = 1");
    d->defaultTransaction()->commit();
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql(QStringLiteral("SELECT P.CODIGO, P.NOME, CAST(NULL AS BLOB SUB_TYPE 1) AS OBS FROM PAC P WHERE P.CODIGO = 1"));
    ds.setModifySql("UPDATE PAC SET NOME = :NOME, OBS = :OBS WHERE CODIGO = :OLD_CODIGO");
    ds.keyFields = "CODIGO";
    ds.open();
    ASSERT_TRUE(ds.fieldByName("OBS")->isNull());
    // The edit shows the text as stored before anything is typed.
    ds.edit();
    EXPECT_EQ(s(ds.fieldByName("OBS")->asString()), "texto guardado");
    ds.fieldByName("NOME")->setValue(QStringLiteral("Ana Maria"));
    ds.post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*d, "SELECT NOME || '/' || OBS FROM PAC WHERE CODIGO = 1").toString()), "Ana Maria/texto guardado");

    // Another station changes the text after this edit began: typed over, refused.
    auto outra = dbTestOutraEstacao(*d);
    ds.edit();
    outra->executeImmediate("UPDATE PAC SET OBS = 'texto da outra' WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();
    ds.fieldByName("OBS")->setValue(QStringLiteral("texto desta estação"));
    EXPECT_THROW(ds.post(), StaleRowError);
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT OBS FROM PAC WHERE CODIGO = 1").toString()), "texto da outra");
    EXPECT_EQ(s(ds.fieldByName("OBS")->asString()), "texto desta estação");
    EXPECT_EQ(s(ds.fieldByName("OBS")->oldValue().toString()), "texto da outra");
    // Saved again, told: the text typed.
    ds.post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT OBS FROM PAC WHERE CODIGO = 1").toString()), "texto desta estação");
}

TEST_F(DbTest, AnEditWritesOnlyTheColumnsItChanged)
{
    d->defaultTransaction()->commit();
    // SEXO shown through an expression: never compared, and never written
    // unless this station changes it.
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT CODIGO, NOME, COALESCE(SEXO, '-') AS SEXO FROM PAC WHERE CODIGO = 1");
    ds.setModifySql("UPDATE PAC SET NOME = :NOME, SEXO = :SEXO WHERE CODIGO = :OLD_CODIGO");
    ds.open();
    ds.edit();
    ds.fieldByName("NOME")->setValue(QStringLiteral("Ana Maria"));
    auto outra = dbTestOutraEstacao(*d);
    outra->executeImmediate("UPDATE PAC SET SEXO = 'F' WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();
    ds.post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT NOME || '/' || SEXO FROM PAC WHERE CODIGO = 1").toString()), "Ana Maria/F");

    // A field set back to what it was is not a change either.
    ds.edit();
    ds.fieldByName("SEXO")->setValue(QStringLiteral("M"));
    ds.fieldByName("SEXO")->setValue(QStringLiteral("-"));
    ds.fieldByName("NOME")->setValue(QStringLiteral("Ana"));
    outra->executeImmediate("UPDATE PAC SET SEXO = 'X' WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();
    ds.post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT NOME || '/' || SEXO FROM PAC WHERE CODIGO = 1").toString()), "Ana/X");

    // The other station wrote the very value this edit writes: nothing to lose, no refusal.
    ds.edit();
    ds.fieldByName("NOME")->setValue(QStringLiteral("Ana Clara"));
    outra->executeImmediate("UPDATE PAC SET NOME = 'Ana Clara' WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();
    EXPECT_NO_THROW(ds.post());
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT NOME FROM PAC WHERE CODIGO = 1").toString()), "Ana Clara");
}

// An attachment in SQL dialect 1 (the older databases of other programs):
// the row re-read when editing starts holds the stored values, not the
// columns' names (in dialect 1 a double-quoted name is a text constant).
TEST_F(DbTest, ADialectOneAttachmentEditsTheStoredRow)
{
    d->defaultTransaction()->commit();
    auto antigo = dbTestOutraEstacao(*d);
    antigo->setSqlDialect(1);
    DataSet ds(antigo.get(), antigo->defaultTransaction());
    ds.setSql("SELECT CODIGO, NOME, SEXO FROM PAC WHERE CODIGO = 1");
    ds.setModifySql("UPDATE PAC SET NOME = :NOME, SEXO = :SEXO WHERE CODIGO = :OLD_CODIGO");
    ds.open();
    ds.edit();
    EXPECT_EQ(ds.fieldByName("CODIGO")->asInteger(), 1);
    EXPECT_EQ(s(ds.fieldByName("NOME")->asString()), "Ana; 'Maria'");
    ds.fieldByName("SEXO")->setValue(QStringLiteral("F"));
    ds.post();
    antigo->defaultTransaction()->commit();
    EXPECT_EQ(s(dbTestGravado(*d, "SELECT NOME || '/' || SEXO FROM PAC WHERE CODIGO = 1").toString()), "Ana; 'Maria'/F");
}

TEST_F(DbTest, ARowWithEveryKindOfColumnIsSavedWithoutAFalseConflict)
{
    // A timestamp finer than the program reads, a blob, exact and binary numbers.
    d->executeImmediate("UPDATE PAC SET SEXO = 'F', NASC = '1980-05-20', HORA = '07:08:09.5', ENTRADA = '2026-01-02 03:04:05.1234', "
                        "VALOR = 12.34, PESO = 70.123456789, GRANDE = 9000000000, ATIVO = TRUE, OBS = 'nota longa çã', "
                        "FOTO = x'00FF10' WHERE CODIGO = 1");
    d->defaultTransaction()->commit();
    DataSet ds(d.get(), d->defaultTransaction());
    dbTestJanelaDoPaciente(ds);
    ds.edit();
    ds.fieldByName("NOME")->setValue(QStringLiteral("Ana Maria"));
    EXPECT_NO_THROW(ds.post());
    d->defaultTransaction()->commit();
    EXPECT_EQ(s(dbTestGravado(*d, "SELECT NOME || '/' || ENTRADA || '/' || VALOR FROM PAC WHERE CODIGO = 1").toString()),
              "Ana Maria/2026-01-02 03:04:05.1234/12.34");
}

TEST_F(DbTest, AnEditAndItsRulesStandOnTheRowAsStoredNow)
{
    d->defaultTransaction()->commit();
    DataSet ds(d.get(), d->defaultTransaction());
    dbTestJanelaDoPaciente(ds);
    // A rule that refuses to change a locked row ("T" in SEXO here).
    ds.beforeEdit = [](DataSet& x) {
        if (x.fieldByName("SEXO")->asString() == QLatin1String("T")) throw Error(QStringLiteral("travado"));
    };
    auto outra = dbTestOutraEstacao(*d);
    outra->executeImmediate("UPDATE PAC SET SEXO = 'T', OBS = 'travado pela outra' WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();

    // The flag is read from the database without touching the copy.
    EXPECT_EQ(s(ds.storedValue("SEXO").toString()), "T");
    EXPECT_TRUE(ds.fieldByName("SEXO")->isNull());
    EXPECT_THROW(ds.storedValue("NAOHA"), Error);

    EXPECT_THROW(ds.edit(), Error);
    EXPECT_EQ(ds.state(), State::Browse);
    // The refused edit shows the row as it is now.
    EXPECT_EQ(s(ds.fieldByName("OBS")->asString()), "travado pela outra");

    // Unlocked elsewhere: the edit starts on the other's note and keeps it.
    outra->executeImmediate("UPDATE PAC SET SEXO = 'F' WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();
    ds.edit();
    ds.fieldByName("NOME")->setValue(QStringLiteral("Ana Maria"));
    ds.post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT NOME || '/' || SEXO || '/' || OBS FROM PAC WHERE CODIGO = 1").toString()),
              "Ana Maria/F/travado pela outra");
    // A row the other station deleted has no value to give.
    outra->executeImmediate("DELETE FROM PAC WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();
    EXPECT_THROW(ds.storedValue("SEXO"), Error);
}

TEST(DbUpdateText, ReadsThePartsOfAPlainUpdateAndNothingElse)
{
    struct Case {
        const char* sql;
        const char* table;       // nullptr: not read
        const char* alias;
        const char* columns;     // column=param, or column=* for an expression
        const char* where;
    };
    const Case cases[] = {
        {"UPDATE T SET A = :A, B = :B WHERE K = :OLD_K", "T", "", "A=A B=B", "K = :OLD_K"},
        {"update cps1 CPS1 set TIPOSAIDA = :TIPOSAIDA\nwhere CPS1.CODIGOCPS = :OLD_CODIGOCPS", "CPS1", "CPS1", "TIPOSAIDA=TIPOSAIDA",
         "CPS1.CODIGOCPS = :OLD_CODIGOCPS"},
        {"UPDATE T AS X SET X.A = :B, C = COALESCE(:C, 'a, b'), D = CURRENT_TIMESTAMP WHERE K = :K", "T", "X", "A=B C=* D=*", "K = :K"},
        {"UPDATE \"Mista\" SET \"Col\" = :P /* WHERE */ WHERE K = 1 -- fim", "Mista", "", "Col=P", "K = 1"},
        {"UPDATE T SET A = 'WHERE', B = :B WHERE K = :OLD_K AND (X = 1 OR Y IN (SELECT FIRST 1 Y FROM U))", "T", "", "A=* B=B",
         "K = :OLD_K AND (X = 1 OR Y IN (SELECT FIRST 1 Y FROM U))"},
        {"UPDATE T SET A = :A, ", nullptr, "", "", ""},
        {"UPDATE T SET A = :A", nullptr, "", "", ""},
        {"UPDATE T SET A = :A WHERE K = :K RETURNING A", nullptr, "", "", ""},
        {"UPDATE T SET A = :A WHERE K = :K ROWS 1", nullptr, "", "", ""},
        {"UPDATE T SET A = q'{x}' WHERE K = 1", nullptr, "", "", ""},
        {"UPDATE T SET A = :A WHERE CURRENT OF C", nullptr, "", "", ""},
        {"UPDATE T SET A = (:A WHERE K = 1", nullptr, "", "", ""},
        {"EXECUTE PROCEDURE P(:A)", nullptr, "", "", ""},
        {"UPDATE OR INSERT INTO T (A) VALUES (:A)", nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<UpdateText> u = readUpdateText(QString::fromUtf8(c.sql));
        if (!c.table) {
            EXPECT_FALSE(u.has_value()) << c.sql;
            continue;
        }
        ASSERT_TRUE(u.has_value()) << c.sql;
        EXPECT_EQ(s(u->tableName), c.table) << c.sql;
        EXPECT_EQ(s(u->alias), c.alias) << c.sql;
        QStringList columns;
        for (const auto& a : u->sets) columns << a.column + QLatin1Char('=') + (a.param.isEmpty() ? QStringLiteral("*") : a.param);
        EXPECT_EQ(s(columns.join(' ')), c.columns) << c.sql;
        EXPECT_EQ(s(u->where), c.where) << c.sql;
    }
    // Written again with some of its assignments, as it was written.
    const auto u = readUpdateText("UPDATE T X SET A = :A, B = COALESCE(:B, 0) WHERE K = :OLD_K");
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(s(u->withAssignments({&u->sets[1]})), "UPDATE T X SET B = COALESCE(:B, 0) WHERE K = :OLD_K");
}

TEST_F(DbTest, AValueTypedOverWhatTheWindowShowedBeforeAnotherStationSavedIsRefused)
{
    d->defaultTransaction()->commit();
    DataSet ds(d.get(), d->defaultTransaction());
    dbTestJanelaDoPaciente(ds);
    // The window shows the note empty; the other station writes one.
    auto outra = dbTestOutraEstacao(*d);
    outra->executeImmediate("UPDATE PAC SET OBS = 'nota da outra' WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();
    // A control still holding what it showed writes its text with the
    // user's typing at the end.
    ds.edit();
    ds.fieldByName("OBS")->setValue(QStringLiteral("digitado aqui"));
    try {
        ds.post();
        FAIL() << "the other station's note was overwritten";
    } catch (const StaleRowError& e) {
        EXPECT_EQ(e.labels(), QStringList({"OBS"}));
    }
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT OBS FROM PAC WHERE CODIGO = 1").toString()), "nota da outra");
    // Told, the user saves again: what they typed is what they meant.
    EXPECT_EQ(s(ds.fieldByName("OBS")->asString()), "digitado aqui");
    ds.post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT OBS FROM PAC WHERE CODIGO = 1").toString()), "digitado aqui");
}

// Prints read optional columns of a row that may not be there: every missing
// piece reads as empty, and a value present reads trimmed (or as stored).
TEST_F(DbTest, AnOptionalColumnReadsEmptyWhateverIsMissing)
{
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME, ENTRADA) VALUES (2, '  Bia  ', '2026-03-01 14:30:00')");
    d->defaultTransaction()->commitRetaining();
    Query aberta(d.get(), d->defaultTransaction());
    aberta.setSql("SELECT * FROM PAC WHERE CODIGO = 2");
    aberta.open();
    Query vazia(d.get(), d->defaultTransaction());
    vazia.setSql("SELECT * FROM PAC WHERE CODIGO = 99");
    vazia.open();
    Query fechada(d.get(), d->defaultTransaction());
    fechada.setSql("SELECT * FROM PAC WHERE CODIGO = 2");
    fechada.open();
    fechada.close();

    struct Caso {
        const char* quando;
        Query* q;
        const char* coluna;
        std::string esperado;
    };
    const std::vector<Caso> casos = {
        {"no dataset", nullptr, "NOME", ""},
        {"closed", &fechada, "NOME", ""},
        {"no row", &vazia, "NOME", ""},
        {"no such column", &aberta, "APELIDO", ""},
        {"null column", &aberta, "SEXO", ""},
        {"value", &aberta, "NOME", "Bia"},
        {"name in other case", &aberta, "nome", "Bia"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quando);
        EXPECT_EQ(s(columnText(c.q, c.coluna)), c.esperado);
        EXPECT_EQ(s(columnText(c.q, QString::fromLatin1(c.coluna))), c.esperado);
        EXPECT_EQ(currentField(c.q, c.coluna) != nullptr, !c.esperado.empty());
    }
    EXPECT_EQ(s(columnText(&aberta, "NOME", Trim::No)), "  Bia  ");
    EXPECT_EQ(columnDateTime(&aberta, "ENTRADA"), QDateTime(QDate(2026, 3, 1), QTime(14, 30)));
    EXPECT_TRUE(columnDateTime(&aberta, "NASC").isNull());
    EXPECT_TRUE(columnDateTime(&vazia, "ENTRADA").isNull());
}

namespace {

// The patient row of the two-station cases: exact numbers and times finer
// than a millisecond, and the item that joins it.
void dbTestLinhaDasDuasEstacoes(Database& d, bool item)
{
    d.executeImmediate("DELETE FROM ITEM");
    d.executeImmediate("DELETE FROM PAC");
    d.executeImmediate("INSERT INTO PAC (CODIGO, NOME, HORA, ENTRADA, SALDO) "
                       "VALUES (1, 'Ana', '07:08:09.1234', '2026-01-02 03:04:05.1234', 12345678901234.5678)");
    if (item) d.executeImmediate("INSERT INTO ITEM (ID, CODIGO, DESCR) VALUES (1, 1, 'item')");
    d.defaultTransaction()->commit();
}

}  // namespace

// Two attachments on one row: whatever the select's shape, the kind of the
// column or the moment the other station acts, a save never lands on a row
// that is gone nor over a value this station never saw.
TEST_F(DbTest, TwoStationsOnOneRowNothingIsSavedOverWhatThisStationDidNotSee)
{
    d->executeImmediate("ALTER TABLE PAC ADD SALDO NUMERIC(18,4)");
    d->executeImmediate("CREATE VIEW V_PAC AS SELECT CODIGO, NOME, HORA, SALDO FROM PAC");
    d->defaultTransaction()->commit();
    auto outra = dbTestOutraEstacao(*d);

    enum class Fim { EdicaoRecusada, NaoEncontrado, Alterado, Gravado };
    struct Caso {
        const char* nome;
        const char* select;
        const char* modify;    // nullptr: the update of every column the case writes
        const char* campo;     // the field this station changes
        QVariant valor;
        const char* outraAntes;   // the other station, before this one's edit (nullptr: nothing)
        const char* outraDepois;  // ... and after it
        Fim fim;
        const char* gravado;   // what the row holds at the end (NOME || '/' || SALDO || '/' || HORA || '/' || ENTRADA), or "" for no row
    };
    const char* const todas = "UPDATE PAC SET NOME = :NOME, HORA = :HORA, ENTRADA = :ENTRADA, SALDO = :SALDO WHERE CODIGO = :OLD_CODIGO";
    const char* const inicial = "Ana/12345678901234.5678/07:08:09.1234/2026-01-02 03:04:05.1234";
    const Caso casos[] = {
        {"deleted before the edit", "SELECT * FROM PAC WHERE CODIGO = 1", nullptr, "NOME", "Bia", "DELETE FROM PAC WHERE CODIGO = 1", nullptr,
         Fim::EdicaoRecusada, ""},
        {"deleted after the edit", "SELECT * FROM PAC WHERE CODIGO = 1", nullptr, "NOME", "Bia", nullptr, "DELETE FROM PAC WHERE CODIGO = 1",
         Fim::NaoEncontrado, ""},
        {"deleted after the edit, update run as written", "SELECT * FROM PAC WHERE CODIGO = 1",
         "UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO ROWS 1", "NOME", "Bia", nullptr, "DELETE FROM PAC WHERE CODIGO = 1",
         Fim::NaoEncontrado, ""},
        {"an update whose WHERE misses the row", "SELECT * FROM PAC WHERE CODIGO = 1",
         "UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO AND NOME = 'Outra'", "NOME", "Bia", nullptr, nullptr, Fim::NaoEncontrado,
         inicial},
        {"an update run as written whose WHERE misses the row", "SELECT * FROM PAC WHERE CODIGO = 1",
         "UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO AND NOME = 'Outra' ROWS 1", "NOME", "Bia", nullptr, nullptr,
         Fim::NaoEncontrado, inicial},
        {"a view", "SELECT * FROM V_PAC WHERE CODIGO = 1", "UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO", "NOME", "Bia", nullptr,
         "UPDATE PAC SET NOME = 'Carla' WHERE CODIGO = 1", Fim::Alterado,
         "Carla/12345678901234.5678/07:08:09.1234/2026-01-02 03:04:05.1234"},
        {"the table twice", "SELECT A.CODIGO, A.NOME, B.NOME AS OUTRO FROM PAC A JOIN PAC B ON B.CODIGO = A.CODIGO WHERE A.CODIGO = 1",
         "UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO", "NOME", "Bia", nullptr, "UPDATE PAC SET NOME = 'Carla' WHERE CODIGO = 1",
         Fim::Alterado, "Carla/12345678901234.5678/07:08:09.1234/2026-01-02 03:04:05.1234"},
        {"a derived table", "SELECT * FROM (SELECT CODIGO, NOME FROM PAC) X WHERE X.CODIGO = 1",
         "UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO", "NOME", "Bia", nullptr, "UPDATE PAC SET NOME = 'Carla' WHERE CODIGO = 1",
         Fim::Alterado, "Carla/12345678901234.5678/07:08:09.1234/2026-01-02 03:04:05.1234"},
        {"a comma join", "SELECT P.CODIGO, P.NOME, I.DESCR FROM ITEM I, PAC P WHERE P.CODIGO = I.CODIGO AND I.ID = 1",
         "UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO", "NOME", "Bia", nullptr, "UPDATE PAC SET NOME = 'Carla' WHERE CODIGO = 1",
         Fim::Alterado, "Carla/12345678901234.5678/07:08:09.1234/2026-01-02 03:04:05.1234"},
        {"a quoted table name", "SELECT * FROM \"PAC\" WHERE CODIGO = 1", nullptr, "NOME", "Bia", nullptr,
         "UPDATE PAC SET NOME = 'Carla' WHERE CODIGO = 1", Fim::Alterado, "Carla/12345678901234.5678/07:08:09.1234/2026-01-02 03:04:05.1234"},
        {"NUMERIC changed in its 4th decimal after the edit", "SELECT * FROM PAC WHERE CODIGO = 1", nullptr, "SALDO", 1.0, nullptr,
         "UPDATE PAC SET SALDO = 12345678901234.5679 WHERE CODIGO = 1", Fim::Alterado,
         "Ana/12345678901234.5679/07:08:09.1234/2026-01-02 03:04:05.1234"},
        {"NUMERIC changed in its 4th decimal before the edit", "SELECT * FROM PAC WHERE CODIGO = 1", nullptr, "SALDO", 1.0,
         "UPDATE PAC SET SALDO = 12345678901234.5679 WHERE CODIGO = 1", nullptr, Fim::Alterado,
         "Ana/12345678901234.5679/07:08:09.1234/2026-01-02 03:04:05.1234"},
        {"TIME changed by a tenth of a millisecond", "SELECT * FROM PAC WHERE CODIGO = 1", nullptr, "HORA", QTime(10, 0), nullptr,
         "UPDATE PAC SET HORA = '07:08:09.1235' WHERE CODIGO = 1", Fim::Alterado,
         "Ana/12345678901234.5678/07:08:09.1235/2026-01-02 03:04:05.1234"},
        {"TIMESTAMP changed by a tenth of a millisecond", "SELECT * FROM PAC WHERE CODIGO = 1", nullptr, "ENTRADA",
         QDateTime(QDate(2026, 2, 1), QTime(10, 0)), nullptr, "UPDATE PAC SET ENTRADA = '2026-01-02 03:04:05.1233' WHERE CODIGO = 1",
         Fim::Alterado, "Ana/12345678901234.5678/07:08:09.1234/2026-01-02 03:04:05.1233"},
        // Nothing the other did is lost, nothing false is told.
        {"another column changed: saved", "SELECT * FROM PAC WHERE CODIGO = 1", nullptr, "NOME", "Bia", nullptr,
         "UPDATE PAC SET HORA = '07:08:09.1235' WHERE CODIGO = 1", Fim::Gravado,
         "Bia/12345678901234.5678/07:08:09.1235/2026-01-02 03:04:05.1234"},
        {"another column changed through the table twice: saved",
         "SELECT A.CODIGO, A.NOME, B.HORA FROM PAC A JOIN PAC B ON B.CODIGO = A.CODIGO WHERE A.CODIGO = 1",
         "UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO", "NOME", "Bia", nullptr,
         "UPDATE PAC SET HORA = '07:08:09.1235' WHERE CODIGO = 1", Fim::Gravado,
         "Bia/12345678901234.5678/07:08:09.1235/2026-01-02 03:04:05.1234"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dbTestLinhaDasDuasEstacoes(*d, QByteArray(c.select).contains("ITEM"));
        DataSet ds(d.get(), d->defaultTransaction());
        ds.setSql(c.select);
        ds.setModifySql(c.modify ? c.modify : todas);
        ds.keyFields = "CODIGO";
        ds.open();
        const auto outraFaz = [&](const char* sql) {
            if (!sql) return;
            outra->executeImmediate(sql);
            outra->defaultTransaction()->commit();
        };
        outraFaz(c.outraAntes);
        try {
            ds.edit();
            EXPECT_NE(c.fim, Fim::EdicaoRecusada) << "edited a row that is gone";
        } catch (const Error& e) {
            EXPECT_EQ(c.fim, Fim::EdicaoRecusada) << s(e.message());
            EXPECT_EQ(s(e.message()), "Registro não encontrado");
            EXPECT_EQ(ds.state(), State::Browse);
            EXPECT_EQ(s(dbTestGravado(*outra, "SELECT NOME FROM PAC WHERE CODIGO = 1").toString()), c.gravado[0] ? "Ana" : "");
            continue;
        }
        ds.fieldByName(c.campo)->setValue(c.valor);
        outraFaz(c.outraDepois);
        Fim fim = Fim::Gravado;
        try {
            ds.post();
        } catch (const StaleRowError&) {
            fim = Fim::Alterado;
        } catch (const Error& e) {
            EXPECT_EQ(s(e.message()), "Registro não encontrado");
            fim = Fim::NaoEncontrado;
        }
        EXPECT_EQ(fim, c.fim);
        d->defaultTransaction()->commitRetaining();
        EXPECT_EQ(s(dbTestGravado(*outra, "SELECT NOME || '/' || SALDO || '/' || HORA || '/' || ENTRADA FROM PAC WHERE CODIGO = 1").toString()),
                  c.gravado);
        if (fim == Fim::Gravado) {
            EXPECT_EQ(ds.state(), State::Browse);
            continue;
        }
        // Refused: the edit stays open with what was typed.
        EXPECT_EQ(ds.state(), State::Edit);
        EXPECT_EQ(ds.fieldByName(c.campo)->value(), c.valor);
        ds.cancel();
    }
}

// After a save, the columns this station did not write show what the other
// station saved meanwhile, read in the same locked read, with no refresh
// statement to read them again.
TEST_F(DbTest, AfterASaveTheWindowShowsWhatTheOtherStationChanged)
{
    d->defaultTransaction()->commit();
    DataSet ds(d.get(), d->defaultTransaction());
    dbTestJanelaDoPaciente(ds);
    ds.edit();
    ds.fieldByName("NOME")->setValue(QStringLiteral("Ana Maria"));
    auto outra = dbTestOutraEstacao(*d);
    outra->executeImmediate("UPDATE PAC SET OBS = 'nota da outra', SEXO = 'F' WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();
    ds.post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(ds.fieldByName("NOME")->asString()), "Ana Maria");
    EXPECT_EQ(s(ds.fieldByName("OBS")->asString()), "nota da outra");
    EXPECT_EQ(s(ds.fieldByName("SEXO")->asString()), "F");
}

// A save writes who changed the row, when, from where and with which
// version; another station's save writes them too. That alone is no
// conflict, and a real one names the fields by their labels, not the stamps.
TEST_F(DbTest, StampsEverySaveWritesAreNeverAnotherStationsChange)
{
    d->executeImmediate("ALTER TABLE PAC ADD ENDERECO VARCHAR(40), ADD USER2 INTEGER, ADD DATA2 TIMESTAMP, ADD IP1 VARCHAR(16), "
                        "ADD VERSAO1 VARCHAR(20)");
    d->defaultTransaction()->commit();
    auto outra = dbTestOutraEstacao(*d);
    const auto janela = [](DataSet& ds, int usuario, const char* ip) {
        ds.setSql("SELECT CODIGO, NOME, OBS, ENDERECO, USER2, DATA2, IP1, VERSAO1 FROM PAC WHERE CODIGO = 1");
        ds.setModifySql("UPDATE PAC SET NOME = :NOME, OBS = :OBS, ENDERECO = :ENDERECO, USER2 = :USER2, DATA2 = :DATA2, IP1 = :IP1, "
                        "VERSAO1 = :VERSAO1 WHERE CODIGO = :OLD_CODIGO");
        ds.keyFields = "CODIGO";
        ds.beforePost = [usuario, ip](DataSet& x) {
            x.fieldByName("USER2")->setValue(usuario);
            x.fieldByName("DATA2")->setValue(QDateTime::currentDateTime());
            x.fieldByName("IP1")->setValue(QString::fromLatin1(ip));
            x.fieldByName("VERSAO1")->setValue(QStringLiteral("1.%1").arg(usuario));
        };
        ds.open();
        ds.fieldByName("ENDERECO")->displayLabel = QString::fromUtf8("Endereço");
    };
    DataSet esta(d.get(), d->defaultTransaction()), aquela(outra.get(), outra->defaultTransaction());
    janela(esta, 1, "10.0.0.1");
    janela(aquela, 2, "10.0.0.2");
    esta.edit();
    esta.fieldByName("ENDERECO")->setValue(QStringLiteral("Rua A"));
    aquela.edit();
    aquela.fieldByName("OBS")->setValue(QStringLiteral("nota de lá"));
    aquela.post();
    outra->defaultTransaction()->commitRetaining();
    EXPECT_NO_THROW(esta.post());
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT ENDERECO || '/' || OBS || '/' || USER2 || '/' || IP1 || '/' || VERSAO1 FROM PAC WHERE CODIGO = 1")
                    .toString()),
              "Rua A/nota de lá/1/10.0.0.1/1.1");

    // Both change the address: refused, naming the address alone.
    esta.edit();
    esta.fieldByName("ENDERECO")->setValue(QStringLiteral("Rua B"));
    outra->executeImmediate("UPDATE PAC SET ENDERECO = 'Rua C', USER2 = 2, DATA2 = CURRENT_TIMESTAMP, IP1 = '10.0.0.2', VERSAO1 = '1.2' "
                            "WHERE CODIGO = 1");
    outra->defaultTransaction()->commitRetaining();
    try {
        esta.post();
        FAIL() << "the other station's address was overwritten";
    } catch (const StaleRowError& e) {
        EXPECT_EQ(e.labels(), QStringList({QString::fromUtf8("Endereço")}));
        EXPECT_EQ(e.fieldNames(), QStringList({"ENDERECO"}));
    }
}

// Whatever their names, the fields a save's own handlers write without
// reading them (who, when) are its stamps; a field a handler writes from
// what it read (a text trimmed) is the row's, and another station's change
// of it is still refused.
TEST_F(DbTest, TheSavesOwnStampsAreWhatItsHandlersWriteUnread)
{
    d->executeImmediate("ALTER TABLE PAC ADD ENDERECO VARCHAR(40), ADD ALTERADOPOR INTEGER, ADD ALTERADOEM TIMESTAMP, ADD ESTACAO VARCHAR(16)");
    d->defaultTransaction()->commit();
    d->executeImmediate("UPDATE PAC SET OBS = 'nota  ' WHERE CODIGO = 1");
    d->defaultTransaction()->commit();
    auto outra = dbTestOutraEstacao(*d);
    const auto janela = [](DataSet& ds, int usuario) {
        ds.setSql("SELECT CODIGO, NOME, OBS, ENDERECO, ALTERADOPOR, ALTERADOEM, ESTACAO FROM PAC WHERE CODIGO = 1");
        ds.setModifySql("UPDATE PAC SET NOME = :NOME, OBS = :OBS, ENDERECO = :ENDERECO, ALTERADOPOR = :ALTERADOPOR, ALTERADOEM = :ALTERADOEM, "
                        "ESTACAO = :ESTACAO WHERE CODIGO = :OLD_CODIGO");
        ds.keyFields = "CODIGO";
        ds.afterEdit = [usuario](DataSet& x) {
            x.fieldByName("ALTERADOPOR")->setValue(usuario);
            const QString obs = x.fieldByName("OBS")->asString();
            if (obs.trimmed() != obs) x.fieldByName("OBS")->setValue(obs.trimmed());
        };
        ds.beforePost = [usuario](DataSet& x) {
            x.fieldByName("ALTERADOEM")->setValue(QDateTime::currentDateTime());
            x.fieldByName("ESTACAO")->setValue(QStringLiteral("10.0.0.%1").arg(usuario));
        };
        ds.open();
        ds.fieldByName("OBS")->displayLabel = QString::fromUtf8("Observação");
    };
    DataSet esta(d.get(), d->defaultTransaction()), aquela(outra.get(), outra->defaultTransaction());
    janela(esta, 1);
    janela(aquela, 2);
    // The other station saves its stamps alone (and the trimmed note).
    esta.edit();
    esta.fieldByName("ENDERECO")->setValue(QStringLiteral("Rua A"));
    aquela.edit();
    aquela.post();
    outra->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*d, "SELECT OBS || '/' || ALTERADOPOR || '/' || ESTACAO FROM PAC WHERE CODIGO = 1").toString()), "nota/2/10.0.0.2");
    // This one's address is stored, with its own stamps over the other's.
    EXPECT_NO_THROW(esta.post());
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT ENDERECO || '/' || OBS || '/' || ALTERADOPOR || '/' || ESTACAO FROM PAC WHERE CODIGO = 1").toString()),
              "Rua A/nota/1/10.0.0.1");

    // A note with trailing blanks again; the other station types a new one
    // while this one's edit trims its old copy: refused, naming the note.
    d->executeImmediate("UPDATE PAC SET OBS = 'velha  ' WHERE CODIGO = 1");
    d->defaultTransaction()->commitRetaining();
    esta.refresh();
    esta.edit();
    esta.fieldByName("NOME")->setValue(QStringLiteral("Ana Maria"));
    outra->executeImmediate("UPDATE PAC SET OBS = 'nova da outra' WHERE CODIGO = 1");
    outra->defaultTransaction()->commitRetaining();
    try {
        esta.post();
        FAIL() << "the other station's note was overwritten by a trimmed old copy";
    } catch (const StaleRowError& e) {
        EXPECT_EQ(e.labels(), QStringList({QString::fromUtf8("Observação")}));
    }
    esta.cancel();
    EXPECT_EQ(s(dbTestGravado(*outra, "SELECT OBS FROM PAC WHERE CODIGO = 1").toString()), "nova da outra");
}

// A post that meets the row another station holds: the rule hung on the
// dataset names what the other holds, in place of the server's words.
TEST_F(DbTest, AConflictMetInAPostIsToldByTheRuleThatKnowsTheHolder)
{
    d->defaultTransaction()->commit();
    auto outra = dbTestOutraEstacao(*d);
    outra->executeImmediate("UPDATE PAC SET NOME = 'Maria' WHERE CODIGO = 1");   // held, not committed
    for (const bool explica : {false, true}) {
        SCOPED_TRACE(explica);
        DataSet ds(d.get(), d->defaultTransaction());
        ds.setSql("SELECT CODIGO, NOME FROM PAC WHERE CODIGO = 1");
        ds.setModifySql("UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
        ds.open();
        QString vistoPelaRegra;
        if (explica)
            ds.explainConflict = [&](DataSet& x, const Error& e) {
                vistoPelaRegra = x.fieldByName("NOME")->asString();
                EXPECT_TRUE(isLockConflict(e));
                return QStringLiteral("Este horário já está marcado para MARIA");
            };
        ds.edit();
        ds.fieldByName("NOME")->setValue(QStringLiteral("Jose"));
        try {
            ds.post();
            FAIL() << "saved over a row another station holds";
        } catch (const ConflictError& e) {
            EXPECT_TRUE(explica);
            EXPECT_EQ(s(e.message()), "Este horário já está marcado para MARIA");
            EXPECT_TRUE(isLockConflict(e)) << "the server's codes stay";
            EXPECT_EQ(s(vistoPelaRegra), "Jose");
        } catch (const Error& e) {
            EXPECT_FALSE(explica);
            EXPECT_TRUE(isLockConflict(e)) << s(e.message());
        }
        EXPECT_EQ(ds.state(), State::Edit);
        ds.cancel();
    }
    outra->defaultTransaction()->rollback();
}

// A text column shows through the display rule installed for its name, in
// the current row and in any row a grid paints, while what is edited and
// stored stays as it is; a field's own text rule comes first, a column of
// another type takes none, and a rule installed again is found again.
TEST_F(DbTest, TextColumnsShowThroughTheirDisplayRule)
{
    struct Fonte {
        Fonte()
        {
            setDisplayRuleSource([](const QString& coluna) {
                if (coluna == QLatin1String("NOME") || coluna == QLatin1String("APELIDO") || coluna == QLatin1String("CODIGO"))
                    return DisplayRule([](const QString& t) { return QStringLiteral("<%1>").arg(t); });
                return DisplayRule();
            });
        }
        ~Fonte() { setDisplayRuleSource({}); }
    } fonte;
    d->executeImmediate("INSERT INTO PAC (CODIGO, NOME, SEXO) VALUES (2, 'Bia', 'F')");
    d->defaultTransaction()->commit();
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT CODIGO, NOME, SEXO, NOME AS APELIDO FROM PAC ORDER BY CODIGO");
    ds.setModifySql("UPDATE PAC SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    ds.keyFields = "CODIGO";
    ds.addField("APELIDO")->onGetText = [](const Field& f, bool) { return f.asString().toUpper(); };
    ds.open();
    Field* nome = ds.fieldByName("NOME");
    EXPECT_EQ(s(nome->displayText()), "<Ana; 'Maria'>");
    EXPECT_EQ(s(nome->text()), "Ana; 'Maria'");
    EXPECT_EQ(s(nome->asString()), "Ana; 'Maria'");
    EXPECT_EQ(s(ds.displayTextAt(1, nome->index())), "<Bia>");
    EXPECT_EQ(s(ds.fieldByName("SEXO")->displayText()), "");
    EXPECT_EQ(s(ds.displayTextAt(1, ds.fieldByName("SEXO")->index())), "F");
    EXPECT_EQ(s(ds.fieldByName("CODIGO")->displayText()), "1");
    EXPECT_EQ(s(ds.fieldByName("APELIDO")->displayText()), "ANA; 'MARIA'");
    // Edited: the row being edited shows through the rule, the value stays.
    ds.edit();
    nome->setValue(QStringLiteral("Ana"));
    EXPECT_EQ(s(nome->displayText()), "<Ana>");
    EXPECT_EQ(s(ds.displayTextAt(0, nome->index())), "<Ana>");
    ds.post();
    EXPECT_EQ(s(ds.fieldByName("NOME")->asString()), "Ana");
    // Installed again (another program's rule), and taken away.
    setDisplayRuleSource([](const QString&) { return DisplayRule([](const QString& t) { return t + QStringLiteral("!"); }); });
    EXPECT_EQ(s(nome->displayText()), "Ana!");
    setDisplayRuleSource({});
    EXPECT_EQ(s(nome->displayText()), "Ana");
}

// The messages that name a field call it by its display label, else by the
// caption of the column it comes from (by its table, else by its name),
// never by the raw column name when a caption is known; the check lists the
// columns that have none, of an open dataset and of a closed one.
TEST_F(DbTest, MessagesNameFieldsByTheirCaptions)
{
    struct Fonte {
        Fonte()
        {
            setCaptionSource([](const QString& tabela, const QString& coluna) {
                if (tabela == QLatin1String("PAC") && coluna == QLatin1String("NOME")) return QStringLiteral("Nome do paciente");
                if (tabela.isEmpty() && coluna == QLatin1String("SEXO")) return QStringLiteral("Sexo");
                if (tabela.isEmpty() && coluna == QLatin1String("CODIGO")) return QStringLiteral("Código");
                return QString();
            });
        }
        ~Fonte() { setCaptionSource({}); }
    } fonte;
    d->defaultTransaction()->commit();
    DataSet ds(d.get(), d->defaultTransaction());
    ds.setSql("SELECT CODIGO, NOME, SEXO, NASC, VALOR, NOME AS APELIDO, CODIGO + 1 AS PROXIMO FROM PAC WHERE CODIGO = 1");
    ds.setModifySql("UPDATE PAC SET NOME = :NOME, SEXO = :SEXO, NASC = :NASC, VALOR = :VALOR WHERE CODIGO = :OLD_CODIGO");
    ds.setRefreshSql("SELECT CODIGO, NOME, SEXO, NASC, VALOR, NOME AS APELIDO, CODIGO + 1 AS PROXIMO FROM PAC WHERE CODIGO = :CODIGO");
    ds.keyFields = "CODIGO";
    ds.addField("VALOR")->displayLabel = QStringLiteral("Valor pago");
    // Closed: the columns its select describes.
    EXPECT_EQ(ds.fieldsWithoutCaption(), QStringList({"NASC", "PROXIMO"}));
    ds.open();
    EXPECT_EQ(ds.fieldsWithoutCaption(), QStringList({"NASC", "PROXIMO"}));
    EXPECT_EQ(s(ds.fieldByName("NOME")->caption()), "Nome do paciente");
    EXPECT_EQ(s(ds.fieldByName("APELIDO")->caption()), "Nome do paciente") << "a column of PAC by its name there";
    EXPECT_EQ(s(ds.fieldByName("SEXO")->caption()), "Sexo");
    EXPECT_EQ(s(ds.fieldByName("VALOR")->caption()), "Valor pago");
    EXPECT_EQ(s(ds.fieldByName("NASC")->caption()), "NASC");
    EXPECT_FALSE(ds.fieldByName("NASC")->hasCaption());
    // The grids' titles stay as they were: the display label, else the name.
    EXPECT_EQ(s(ds.fieldByName("NOME")->label()), "NOME");

    ds.fieldByName("SEXO")->required = true;
    ds.edit();
    ds.fieldByName("SEXO")->clear();
    try {
        ds.post();
        FAIL() << "posted without the required value";
    } catch (const RequiredFieldError& e) {
        EXPECT_EQ(s(e.message()), "Campo 'Sexo' deve ter um valor");
        EXPECT_EQ(s(e.fieldName()), "SEXO");
    }
    ds.fieldByName("SEXO")->required = false;
    ds.fieldByName("SEXO")->setValue(QStringLiteral("F"));
    ds.fieldByName("NOME")->setValue(QStringLiteral("Joana"));
    ds.fieldByName("VALOR")->setValue(5);
    auto outra = dbTestOutraEstacao(*d);
    outra->executeImmediate("UPDATE PAC SET NOME = 'Maria', VALOR = 10 WHERE CODIGO = 1");
    outra->defaultTransaction()->commit();
    try {
        ds.post();
        FAIL() << "the other station's change was overwritten";
    } catch (const StaleRowError& e) {
        EXPECT_TRUE(e.labels().contains("Nome do paciente")) << s(e.labels().join(", "));
        EXPECT_TRUE(e.labels().contains("Valor pago")) << s(e.labels().join(", "));
        for (const char* cru : {"NOME", "VALOR", "APELIDO"}) EXPECT_FALSE(e.labels().contains(QLatin1String(cru))) << cru;
        EXPECT_TRUE(e.message().contains("Nome do paciente")) << s(e.message());
    }
    ds.cancel();
    d->defaultTransaction()->rollback();
}
