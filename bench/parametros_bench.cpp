// The company parameter cache: loading it from EMPRESACONFIG, and reading it
// the way windows do, many times inside loops. Reads run with the database
// connection closed; a read that reached the database would open it again,
// and the run stops with an error when that happens.
//
// Parameter names share a long prefix and have only four lengths, which is
// harder on the search than the real catalogue.
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "data/Parametros.h"
#include "platform/db/Database.h"
#include "platform/db/Script.h"

namespace {

constexpr int kParametros = 1400;
constexpr int kLeituras = 10000;

struct Banco {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
    int conexoes = 0;

    Banco()
    {
        const QString path = dir.path() + QStringLiteral("/parametros.fdb");
        db::createFromScripts(path, {QStringLiteral(TAV_SOURCE_DIR "/schema/main")});
        database = std::make_unique<db::Database>();
        database->setDatabaseName(path);
        database->setUserName(QStringLiteral("SYSDBA"));
        // Rows of the program's system code and, as many, of an insurer's.
        // Two levels of the row generator: a recursion stops at 1024.
        database->executeImmediate(QStringLiteral(
            "INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR) "
            "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 99), "
            "M (X) AS (SELECT A.X * 100 + B.X + 1 FROM N A CROSS JOIN N B WHERE A.X * 100 + B.X < %1) "
            "SELECT S.SISTEMA, 'ParametroDeTeste' || M.X, 'VALOR ' || M.X FROM M "
            "CROSS JOIN (SELECT 'VANTELO' AS SISTEMA FROM RDB$DATABASE UNION ALL "
            "SELECT 'CONVENIO7' FROM RDB$DATABASE) S")
                                        .arg(kParametros));
        database->defaultTransaction()->commit();
        database->afterConnect = [this](db::Database&) { ++conexoes; };
    }
};

Banco& banco()
{
    static Banco b;
    return b;
}

void BM_CarregaVetorConfig(benchmark::State& state)
{
    Banco& b = banco();
    CacheParametros cache;
    for (auto _ : state) {
        cache.CarregaVetorConfig(b.database.get());
        benchmark::DoNotOptimize(cache.VetorConfig.size());
    }
    if (cache.VetorConfig.size() != kParametros + 1) state.SkipWithError("cache incompleto");
    state.counters["parametros"] = static_cast<double>(cache.VetorConfig.size() - 1);
}
BENCHMARK(BM_CarregaVetorConfig)->Unit(benchmark::kMillisecond);

// 10,000 reads per iteration: names spread over the whole cache, asked in
// another case than stored, one in ten absent. Argument 0: the names were
// changed after loading, so every read walks the list.
void BM_LeParametro(benchmark::State& state)
{
    Banco& b = banco();
    CacheParametros cache;
    cache.CarregaVetorConfig(b.database.get());
    if (state.range(0) == 0) cache.VetorConfig[0] = cache.VetorConfig.at(0);
    b.database->disconnect();
    const int antes = b.conexoes;
    setCacheParametros(&cache);

    QStringList nomes;
    for (int i = 0; i < kLeituras; ++i) {
        const int n = (i * 7919) % kParametros + 1;
        nomes << (i % 10 == 9 ? QStringLiteral("PARAMETROAUSENTE%1").arg(n) : QStringLiteral("PARAMETRODETESTE%1").arg(n));
    }
    qint64 achados = 0;
    for (auto _ : state) {
        achados = 0;
        for (const QString& nome : nomes) {
            const QString v = LeParametro(nome);
            achados += v.isEmpty() ? 0 : 1;
            benchmark::DoNotOptimize(v);
        }
    }
    setCacheParametros(nullptr);
    if (b.conexoes != antes || b.database->connected()) state.SkipWithError("uma leitura usou o banco");
    if (achados != kLeituras - kLeituras / 10) state.SkipWithError("resultado inesperado");
    state.counters["leituras"] = kLeituras;
    state.counters["conexoes"] = b.conexoes - antes;
    state.counters["por_leitura"] =
        benchmark::Counter(static_cast<double>(kLeituras), benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_LeParametro)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
