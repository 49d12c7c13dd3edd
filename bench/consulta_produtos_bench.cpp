// A type-ahead search of the product lookup over a stock catalogue of
// 20,000 products with balances in 5 stock rooms, up to its first screen as
// the grid shows it, against the bare reads of the same statement and the
// same bound text on the Firebird OO API.
//
// TAV_BENCH_ROWS sets the number of products (default 20000).
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <memory>
#include <string>

#include "bench/Apoio.h"
#include "lookups/ConsultaMatMed.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"

using namespace Firebird;

namespace {

// A prefix most names start with a screen of rows after.
const char* const kProdutosTexto = "PRODUTO 0150";
// Rooms are numbered 1 to 5 and each product gets a balance row in each of them, so the default
// 20,000 products give 100,000 rows in PRODSTOK.
constexpr int kProdutosEstoques = 5;

// Member order matters on teardown: `dir` is declared first and so destroyed last, which removes
// the database file after the objects that use it are gone.
struct ProdutosSetup {
    QTemporaryDir dir;
    QString path;
    int rows = bench::rows(20000);
    std::unique_ptr<db::Database> database;
    std::unique_ptr<TConsultaMatMed> dialogo;
    std::unique_ptr<bench::BareFirebird> bare;

    ProdutosSetup()
    {
        path = dir.path() + QStringLiteral("/estoque.fdb");
        database = std::make_unique<db::Database>();
        database->setDatabaseName(path);
        database->setUserName(QStringLiteral("SYSDBA"));
        database->create();
        for (const char* ddl : {
                 "CREATE TABLE PRODUTOS (NUMERO INTEGER NOT NULL PRIMARY KEY, A_NOME VARCHAR(200), TIPO INTEGER, ATIVO CHAR(1), "
                 "SUB_CODI INTEGER, COD_EMBALAGEM INTEGER, CODPUBLICO VARCHAR(20), PADRAO CHAR(1))",
                 "CREATE INDEX PRODUTOS_A_NOME ON PRODUTOS (A_NOME)",
                 "CREATE INDEX PRODUTOS_UPPER_NOME ON PRODUTOS COMPUTED BY (UPPER(A_NOME))",
                 "CREATE TABLE MEDIDAS (UNIDADE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), FATOR DOUBLE PRECISION)",
                 "CREATE TABLE PRODSTOK (PRODUTO INTEGER NOT NULL, STOK INTEGER NOT NULL, SALDO DOUBLE PRECISION, "
                 "PRIMARY KEY (PRODUTO, STOK))",
                 "CREATE TABLE ESTOQUE (ESTOQUE SMALLINT NOT NULL PRIMARY KEY, A_NOME VARCHAR(40), ATIVO CHAR(1), CASADECIMAL SMALLINT)",
                 "CREATE TABLE SUBSTANCIAS (SUB_CODIX INTEGER NOT NULL PRIMARY KEY, SUB_DESC VARCHAR(60))",
                 "CREATE TABLE DEF (INDICE INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(200), FABRICANTE VARCHAR(50), BULA BLOB SUB_TYPE 1)",
             })
            database->executeImmediate(QString::fromLatin1(ddl));
        // Firebird makes new tables usable by other statements once their DDL is committed, so
        // this commit has to come before the first INSERT.
        database->defaultTransaction()->commit();
        database->executeImmediate(QStringLiteral("INSERT INTO MEDIDAS VALUES (1, 'UNIDADE', 1)"));
        for (int e = 1; e <= kProdutosEstoques; ++e)
            database->executeImmediate(QStringLiteral("INSERT INTO ESTOQUE VALUES (%1, 'ESTOQUE %1', 'S', 2)").arg(e));
        // N counts 0 to 999, and crossing it with itself numbers 0 to 999,999, cut at `rows`; a
        // larger TAV_BENCH_ROWS still stops at a million. A.X = 14 with B.X = 999 gives product
        // 15000, 'PRODUTO 015000 49 MG', TIPO 1. The searched text begins the names 015000 to
        // 015099, so the default catalogue holds 100 matches, while one of fewer than 15,000
        // products holds none.
        database->executeImmediate(QStringLiteral(
            "INSERT INTO PRODUTOS (NUMERO, A_NOME, TIPO, ATIVO, COD_EMBALAGEM) "
            "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999) "
            "SELECT A.X * 1000 + B.X + 1, 'PRODUTO ' || LPAD(A.X * 1000 + B.X + 1, 6, '0') || ' ' || MOD(B.X, 50) || ' MG', "
            "MOD(B.X, 3) + 1, 'S', 1 FROM N A CROSS JOIN N B WHERE A.X * 1000 + B.X < %1").arg(rows));
        // The tenths carry the room, so one product's balances differ between rooms: product 15000
        // in room 3 gets 62 + 0.3 = 62.3.
        database->executeImmediate(QStringLiteral(
            "INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) SELECT P.NUMERO, E.ESTOQUE, MOD(P.NUMERO, 97) + E.ESTOQUE / 10.0 "
            "FROM PRODUTOS P CROSS JOIN ESTOQUE E"));
        // The bare side reads through an attachment of its own, which sees just committed rows.
        database->defaultTransaction()->commit();

        dialogo = std::make_unique<TConsultaMatMed>();
        dialogo->setBanco(database.get(), database->defaultTransaction());
        // The fixed size settles the height of the grid's viewport, and with it how many rows
        // produtosLeTela reads.
        dialogo->resize(1200, 700);
        dialogo->show();
        dialogo->w_BuscaParcial->setChecked(false);
        bare = std::make_unique<bench::BareFirebird>(path);
    }

    // The dialog goes first because it was given the database and its transaction; the second
    // attachment follows, and the main connection closes last.
    ~ProdutosSetup()
    {
        dialogo.reset();
        bare.reset();
        database->disconnect();
    }
};

// Benchmark functions receive nothing but their State, so they reach the setup through this
// pointer. It is set only while main's run is in progress.
ProdutosSetup* produtosSetup = nullptr;

// What the grid shows on its first screen: the text of every visible cell.
int produtosLeTela(ui::DBGrid& g)
{
    QAbstractItemModel* m = g.model();
    // The extra row covers one cut off at the bottom edge: 600 pixels at 24 per row give 25 + 1 =
    // 26. A shorter result caps the count, and max keeps a zero row height from dividing.
    const int linhas = std::min(m->rowCount(), g.viewport()->height() / std::max(1, g.verticalHeader()->defaultSectionSize()) + 1);
    for (int r = 0; r < linhas; ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            QString t = m->data(m->index(r, c)).toString();
            benchmark::DoNotOptimize(t);
        }
    return linhas;
}

// The text is set once, outside the timing, and each round calls Busca() directly. Reading the
// cells is timed too, so work the model puts off until a cell is asked for counts as part of the
// search.
void BM_Consulta_Busca(benchmark::State& state)
{
    TConsultaMatMed& d = *produtosSetup->dialogo;
    d.w_Busca->setText(QString::fromLatin1(kProdutosTexto));
    int linhas = 0;
    for (auto _ : state) {
        d.Busca();
        linhas = produtosLeTela(*d.DBGrid1);
    }
    state.counters["linhas"] = linhas;
    state.counters["produtos"] = produtosSetup->rows;
}

// The dialog's own statement (:BUSCA as a plain ?) and bound text, read
// bare: the name and every stock's balance of as many rows as the dialog
// fetched for its first screen.
void BM_Bare_Busca(benchmark::State& state)
{
    TConsultaMatMed& d = *produtosSetup->dialogo;
    d.w_Busca->setText(QString::fromLatin1(kProdutosTexto));
    d.Busca();
    // Taken after one untimed search, this count limits the bare reads to the rows the dialog
    // itself fetched.
    const int buscadas = d.Query1->fetchedCount();
    QString sql = d.Query1->sql().join(QLatin1Char('\n'));
    // The loop binds position 0 alone, so the statement must hold :BUSCA exactly once.
    sql.replace(QLatin1String(":BUSCA"), QLatin1String("?"));
    const QByteArray valor = d.Query1->param(QStringLiteral("BUSCA")).toString().toUtf8();
    bench::ComandoNu c(*produtosSetup->bare, sql.toUtf8());
    int linhas = 0;
    for (auto _ : state) {
        // Bound again in each round, so that passing the value is part of the bare time as well.
        c.texto(0, valor);
        linhas = c.le(buscadas);
    }
    state.counters["linhas"] = linhas;
}

BENCHMARK(BM_Consulta_Busca)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare_Busca)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        ProdutosSetup s;
        produtosSetup = &s;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double d = reporter.median("BM_Consulta_Busca");
        const double b = reporter.median("BM_Bare_Busca");
        // Both medians must be positive, which also keeps the division from meeting a zero. 900 µs
        // against 600 µs prints 1.50x, just at the target.
        if (d > 0 && b > 0) std::fprintf(stderr, "Consulta/Bare ratio: %.2fx (target <= 1.50x)\n", d / b);
        produtosSetup = nullptr;
    });
}
