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

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

using namespace Firebird;

namespace {

const char* const kSelect = "SELECT ID, NOME FROM PESSOA ORDER BY ID";

int rowCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TAV_BENCH_ROWS", &ok);
    return ok && n > 0 ? std::min(n, 1000000) : 100000;   // the generator below makes at most 10^6
}

// The database, its dataset-layer connection and a bare attachment to the
// same file with one read-committed transaction.
struct Setup {
    QTemporaryDir dir;
    QString path;
    int rows = rowCount();
    std::unique_ptr<db::Database> database;

    IMaster* master = fb_get_master_interface();
    IStatus* status = master->getStatus();
    ThrowStatusWrapper w{status};
    IAttachment* att = nullptr;
    ITransaction* tra = nullptr;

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

        IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&w, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&w, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&w, isc_dpb_lc_ctype, "UTF8");
        IProvider* prov = master->getDispatcher();
        const QByteArray file = path.toUtf8();
        att = prov->attachDatabase(&w, file.constData(), dpb->getBufferLength(&w), dpb->getBuffer(&w));
        prov->release();
        dpb->dispose();

        IXpbBuilder* tpb = master->getUtilInterface()->getXpbBuilder(&w, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&w, isc_tpb_read);
        tpb->insertTag(&w, isc_tpb_read_committed);
        tpb->insertTag(&w, isc_tpb_rec_version);
        tpb->insertTag(&w, isc_tpb_nowait);
        tra = att->startTransaction(&w, tpb->getBufferLength(&w), tpb->getBuffer(&w));
        tpb->dispose();
    }

    ~Setup()
    {
        tra->commit(&w);
        att->detach(&w);
        status->dispose();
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
    ThrowStatusWrapper& w = setup->w;
    int rows = 0;
    for (auto _ : state) {
        IStatement* stmt = setup->att->prepare(&w, setup->tra, 0, kSelect, 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(&w);
        const unsigned idOff = meta->getOffset(&w, 0), idNull = meta->getNullOffset(&w, 0);
        const unsigned nomeOff = meta->getOffset(&w, 1), nomeNull = meta->getNullOffset(&w, 1);
        std::vector<unsigned char> buf(meta->getMessageLength(&w));
        const unsigned char* b = buf.data();
        IResultSet* rs = stmt->openCursor(&w, setup->tra, nullptr, nullptr, meta, 0);
        rows = 0;
        while (rs->fetchNext(&w, buf.data()) == IStatus::RESULT_OK) {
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
        meta->release();
        stmt->free(&w);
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

// Console output as usual, keeping each benchmark's time per iteration (the
// median when run with --benchmark_repetitions) for the ratio at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Iteration) {
                m_times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
                m_cpu[r.run_name.function_name].push_back(r.GetAdjustedCPUTime());
            } else if (r.aggregate_name == "median") {   // with --benchmark_report_aggregates_only
                m_times[r.run_name.function_name] = {r.GetAdjustedRealTime()};
                m_cpu[r.run_name.function_name] = {r.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double median(const std::string& name) { return medianOf(m_times[name]); }
    double cpuMedian(const std::string& name) { return medianOf(m_cpu[name]); }

private:
    static double medianOf(std::vector<double>& t)
    {
        if (t.empty()) return 0;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }

    std::map<std::string, std::vector<double>> m_times, m_cpu;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        Setup s;
        setup = &s;
        Reporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        const double q = reporter.median("BM_Query_ReadAll"), b = reporter.median("BM_Bare_ReadAll");
        if (q > 0 && b > 0)
            std::fprintf(stderr, "Query/Bare read-all ratio: %.2fx (target <= 1.10x)\n", q / b);
        const double qc = reporter.cpuMedian("BM_Query_ReadAll"), bc = reporter.cpuMedian("BM_Bare_ReadAll");
        if (qc > 0 && bc > 0) std::fprintf(stderr, "Query/Bare read-all CPU-time ratio: %.2fx\n", qc / bc);
        setup = nullptr;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const FbException& e) {
        char text[1024];
        fb_get_master_interface()->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "%s\n", text);
        return 1;
    }
    return 0;
}
