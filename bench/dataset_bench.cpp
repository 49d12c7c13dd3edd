// Reading a table through db::Query against a bare loop on the Firebird OO
// API, on one embedded database built once for the whole run.
//
// TAV_BENCH_ROWS sets the row count (default 100000), e.g. a small one under
// valgrind --tool=callgrind. Measure a Release build with repetitions,
// interleaved so that a busy machine weighs on both loops alike:
//   bench_dataset --benchmark_filter=ReadAll --benchmark_repetitions=9
//                 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/Apoio.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

using namespace Firebird;

namespace {

const char* const kSelect = "SELECT ID, NOME FROM PESSOA ORDER BY ID";

// The database, its dataset-layer connection and a bare attachment to the
// same file with one read-committed transaction.
struct Setup {
    QTemporaryDir dir;
    QString path;
    int rows = bench::rows(100000);
    std::unique_ptr<db::Database> database;

    std::unique_ptr<bench::BareFirebird> bare;

    Setup()
    {
        path = dir.path() + QStringLiteral("/bench.fdb");
        database = std::make_unique<db::Database>();
        database->setDatabaseName(path);
        database->setUserName(QStringLiteral("SYSDBA"));
        database->create();
        database->executeImmediate(
            QStringLiteral("CREATE TABLE PESSOA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))"));
        database->defaultTransaction()->commit();
        // One INSERT ... SELECT over a recursive row generator: PSQL variables
        // would need a ':' prefix, which the dataset layer reads as a parameter.
        database->executeImmediate(QStringLiteral(
            "INSERT INTO PESSOA (ID, NOME) "
            "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999) "
            "SELECT A.X * 1000 + B.X + 1, 'PACIENTE DE TESTE NUMERO ' || (A.X * 1000 + B.X + 1) "
            "FROM N A CROSS JOIN N B WHERE A.X * 1000 + B.X < %1").arg(rows));
        database->defaultTransaction()->commit();

        bare = std::make_unique<bench::BareFirebird>(path);
    }

    ~Setup()
    {
        bare.reset();
        database->disconnect();
    }
};

Setup* setup = nullptr;

void BM_Query_ReadAll(benchmark::State& state)
{
    db::Query q(setup->database.get(), setup->database->defaultTransaction());
    q.setSql(QString::fromLatin1(kSelect));
    int rows = 0;
    for (auto _ : state) {
        q.open();
        rows = 0;
        for (q.first(); !q.eof(); q.next()) {
            int id = q.field(0)->asInteger();
            QString nome = q.field(1)->asString();
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(nome);
            ++rows;
        }
        q.close();
    }
    if (rows != setup->rows) state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_Bare_ReadAll(benchmark::State& state)
{
    ThrowStatusWrapper& w = setup->bare->w;
    int rows = 0;
    // Prepared once, as the program's statement cache does.
    bench::ComandoNu c(*setup->bare, kSelect);
    IMessageMetadata* meta = c.out;
    const unsigned idOff = meta->getOffset(&w, 0), idNull = meta->getNullOffset(&w, 0);
    const unsigned nomeOff = meta->getOffset(&w, 1), nomeNull = meta->getNullOffset(&w, 1);
    const unsigned char* b = c.saida.data();
    for (auto _ : state) {
        IResultSet* rs = c.abre();
        rows = 0;
        while (rs->fetchNext(&w, c.saida.data()) == IStatus::RESULT_OK) {
            short null;
            int id = 0;
            std::memcpy(&null, b + idNull, sizeof null);
            if (!null) std::memcpy(&id, b + idOff, sizeof id);
            QString nome;
            std::memcpy(&null, b + nomeNull, sizeof null);
            if (!null) {
                unsigned short len;
                std::memcpy(&len, b + nomeOff, sizeof len);
                nome = QString::fromUtf8(reinterpret_cast<const char*>(b + nomeOff + sizeof len), len);
            }
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(nome);
            ++rows;
        }
        rs->close(&w);
    }
    if (rows != setup->rows) state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_Query_OpenFirstBatch(benchmark::State& state)
{
    db::Query q(setup->database.get(), setup->database->defaultTransaction());
    q.setSql(QString::fromLatin1(kSelect));
    int fetched = 0;
    for (auto _ : state) {
        q.open();
        fetched = q.fetchedCount();
        int id = q.field(0)->asInteger();
        benchmark::DoNotOptimize(id);
        q.close();
    }
    state.counters["fetched"] = fetched;
    state.counters["rows"] = setup->rows;
}

BENCHMARK(BM_Query_ReadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_ReadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query_OpenFirstBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, false, [&](bench::MedianReporter& reporter) {
        Setup s;
        setup = &s;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double q = reporter.median("BM_Query_ReadAll"), b = reporter.median("BM_Bare_ReadAll");
        if (q > 0 && b > 0)
            std::fprintf(stderr, "Query/Bare read-all ratio: %.2fx (target <= 1.10x)\n", q / b);
        const double qc = reporter.cpuMedian("BM_Query_ReadAll"), bc = reporter.cpuMedian("BM_Bare_ReadAll");
        if (qc > 0 && bc > 0) std::fprintf(stderr, "Query/Bare read-all CPU-time ratio: %.2fx\n", qc / bc);
        setup = nullptr;
    });
}
