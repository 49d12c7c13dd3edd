// The rights check a dataset asks before each write its statements can
// store: a refused edit, insert, delete or post stores nothing and leaves
// the dataset as it was; a dataset that cannot store a change never asks.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;

namespace {

const char* kDireitosSchema = R"(
CREATE TABLE REG (
  CODIGO INTEGER NOT NULL PRIMARY KEY,
  NOME VARCHAR(40)
);
INSERT INTO REG (CODIGO, NOME) VALUES (1, 'Ana');
)";

const char* direitosNome(db::Change c)
{
    return c == db::Change::Insert ? "incluir" : c == db::Change::Edit ? "alterar" : "excluir";
}

class DireitosDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d = tav::test::scratchDatabase(kDireitosSchema);
        db::DataSet::setWriteCheck([this](const db::DataSet&, db::Change c, const QObject* onde, bool avisa) {
            perguntas << QStringLiteral("%1%2%3").arg(QLatin1String(direitosNome(c)), avisa ? QStringLiteral(" avisa") : QString(),
                                                     onde ? QStringLiteral(" controle") : QString());
            return std::find(permitidas.begin(), permitidas.end(), c) != permitidas.end();
        });
    }
    void TearDown() override { db::DataSet::setWriteCheck({}); }

    std::unique_ptr<db::DataSet> conjunto(bool grava = true)
    {
        auto ds = std::make_unique<db::DataSet>(d.get(), d->defaultTransaction());
        ds->setSql("SELECT CODIGO, NOME FROM REG ORDER BY CODIGO");
        if (grava) {
            ds->setInsertSql("INSERT INTO REG (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
            ds->setModifySql("UPDATE REG SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
            ds->setDeleteSql("DELETE FROM REG WHERE CODIGO = :OLD_CODIGO");
        }
        ds->keyFields = "CODIGO";
        ds->open();
        return ds;
    }
    QString estado()
    {
        db::Query q(d.get(), d->defaultTransaction());
        q.setSql("SELECT LIST(CODIGO || '=' || COALESCE(NOME, ''), ',') FROM (SELECT CODIGO, NOME FROM REG ORDER BY CODIGO)");
        q.open();
        return q.field(0)->asString();
    }

    std::unique_ptr<db::Database> d;
    std::vector<db::Change> permitidas;
    QStringList perguntas;
};

}  // namespace

// Each way into a write, refused: the one question with its message, nothing
// stored, the dataset at rest on the row it showed.
TEST_F(DireitosDataSetTest, EachWriteRefusedStoresNothingAndAsksOnce)
{
    struct Caso {
        const char* nome;
        std::function<void(db::DataSet&)> faz;
        const char* pergunta;
    };
    const std::vector<Caso> casos = {
        {"edit", [](db::DataSet& ds) { ds.edit(); }, "alterar avisa"},
        {"append", [](db::DataSet& ds) { ds.append(); }, "incluir avisa"},
        {"insert", [](db::DataSet& ds) { ds.insert(); }, "incluir avisa"},
        {"remove", [](db::DataSet& ds) { ds.remove(); }, "excluir avisa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto ds = conjunto();
        perguntas.clear();
        EXPECT_THROW(c.faz(*ds), db::Abort);
        EXPECT_EQ(s(perguntas.join('|')), c.pergunta);
        EXPECT_EQ(ds->state(), db::State::Browse);
        EXPECT_EQ(ds->recordCount(), 1);
        EXPECT_EQ(s(ds->fieldByName("NOME")->asString()), "Ana");
        EXPECT_EQ(s(estado()), "1=Ana");
    }
}

// A row already being edited or included (put there before the right was
// taken, or by a path that skipped the start) is not stored by its post.
TEST_F(DireitosDataSetTest, APostAsksByTheRowsStateAndKeepsTheEditWhenRefused)
{
    auto ds = conjunto();
    permitidas = {db::Change::Edit, db::Change::Insert};
    ds->edit();
    ds->fieldByName("NOME")->setValue("Bia");
    permitidas.clear();
    perguntas.clear();
    EXPECT_THROW(ds->post(), db::Abort);
    EXPECT_EQ(s(perguntas.join('|')), "alterar avisa");
    EXPECT_EQ(ds->state(), db::State::Edit);
    EXPECT_EQ(s(ds->fieldByName("NOME")->asString()), "Bia");
    // checkBrowseMode (a move, a save key) posts the same way.
    EXPECT_THROW(ds->checkBrowseMode(), db::Abort);
    ds->cancel();
    EXPECT_EQ(s(estado()), "1=Ana");

    permitidas = {db::Change::Insert};
    ds->append();
    ds->fieldByName("CODIGO")->setValue(2);
    ds->fieldByName("NOME")->setValue("Caio");
    permitidas.clear();
    perguntas.clear();
    EXPECT_THROW(ds->post(), db::Abort);
    EXPECT_EQ(s(perguntas.join('|')), "incluir avisa");
    EXPECT_EQ(ds->state(), db::State::Insert);
    ds->cancel();
    EXPECT_EQ(s(estado()), "1=Ana");

    // With the right, the same post stores the row.
    permitidas = {db::Change::Insert};
    ds->append();
    ds->fieldByName("CODIGO")->setValue(2);
    ds->fieldByName("NOME")->setValue("Caio");
    ds->post();
    EXPECT_EQ(s(estado()), "1=Ana,2=Caio");
}

// A dataset whose statements cannot store a change (a form of the window,
// never saved) is no write: it is not asked, and takes what is typed.
TEST_F(DireitosDataSetTest, ADatasetThatCannotStoreIsNotAsked)
{
    auto ds = conjunto(false);
    perguntas.clear();
    ds->edit();
    ds->fieldByName("NOME")->setValue("Bia");
    ds->cancel();
    ds->append();
    ds->cancel();
    EXPECT_TRUE(perguntas.isEmpty()) << s(perguntas.join('|'));
}

// The silent question of a control: no message, the answer of the check.
TEST_F(DireitosDataSetTest, AControlAsksSilently)
{
    auto ds = conjunto();
    QObject controle;
    perguntas.clear();
    EXPECT_FALSE(ds->allows(db::Change::Edit, &controle));
    permitidas = {db::Change::Edit};
    EXPECT_TRUE(ds->allows(db::Change::Edit));
    EXPECT_EQ(s(perguntas.join('|')), "alterar controle|alterar");
    // Without a check installed every change is allowed.
    db::DataSet::setWriteCheck({});
    EXPECT_TRUE(ds->allows(db::Change::Delete));
}
