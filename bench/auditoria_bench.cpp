// The dispensing audit of every attendance of a period with 100,000 issue
// lines: the time to the window's first screen (the statement opened and its
// first batch read) and to the full list, against the same SELECT read bare
// on the Firebird OO API. TAV_BENCH_ROWS changes the number of lines.
//   bench_auditoria --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/Apoio.h"
#include "pharmacy/AuditoriaConsultas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"

using namespace Firebird;

namespace {

// Stock database filled with generated issues, and the audit's filter over them. The program's
// connection and the bare one work on the same file. `dir` is declared first, so it is destroyed
// last and the folder outlives both connections.
struct AuditoriaSetup {
    QTemporaryDir dir;
    QString path;
    int rows = bench::rows(100000);
    std::unique_ptr<db::Database> database;
    std::unique_ptr<bench::BareFirebird> bare;
    auditoria::Filtro filtro;
    QString textoNu;   // the same statement with its values written in

    AuditoriaSetup()
    {
        path = dir.path() + QStringLiteral("/estoque.fdb");
        db::createFromScripts(path, {QStringLiteral(TAV_SOURCE_DIR "/schema/stock")});
        database = std::make_unique<db::Database>();
        database->setDatabaseName(path);
        database->setUserName(QStringLiteral("SYSDBA"));
        for (const char* sql : {"INSERT INTO CCUSTO (CCUSTO, A_NOME) VALUES (1, 'FARMACIA')",
                                "INSERT INTO ESTOQUE (ESTOQUE, A_NOME) VALUES (1, 'GERAL')",
                                "INSERT INTO CLASSES (CLASSE, NOME, AGRUPAMENTO) VALUES (1, 'MEDICAMENTOS', '72140011 ')"})
            database->executeImmediate(QString::fromLatin1(sql));
        // 200 products; one note per 50 lines, over 60 days from 01/01/2026,
        // each for one of 400 attendances.
        database->executeImmediate(QStringLiteral(
            "INSERT INTO PRODUTOS (NUMERO, A_NOME, TIPO, PRECOULTCOMPRA) "
            "WITH RECURSIVE N (X) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 200) "
            "SELECT X, 'PRODUTO ' || X, 1, 1.5 FROM N"));
        // Rounded up, so a last note with fewer than 50 lines still exists: 100,000 lines give
        // 2,000 notes, 120 lines give 169 / 50 = 3.
        const int notas = (rows + 49) / 50;
        // N counts 0 to 999 and its cross join with itself reaches 1,000,000 numbers without deep
        // recursion. Note 61, for example, falls on 2 January (MOD 1), at 09:01 (61 minutes after
        // 08:00), for attendance 62. The days run from 1 January to 1 March.
        database->executeImmediate(QStringLiteral(
            "INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, HORA, CODIGOINT, STOK) "
            "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999), "
            "M (X) AS (SELECT A.X * 1000 + B.X + 1 FROM N A CROSS JOIN N B WHERE A.X * 1000 + B.X < %1) "
            "SELECT X, 1, DATEADD(MOD(X, 60) DAY TO DATE '2026-01-01'), TIME '08:00' + MOD(X, 600) * 60, "
            "1 + MOD(X, 400), 1 FROM M").arg(notas));
        // Line index i = A.X * 1000 + B.X decides the whole row. For i = 12345: sequence 12346,
        // note 12345 / 50 + 1 = 247, product 146, quantity 1, lot L12. The note formula must agree
        // with the count of notes above. The cross join ends at 1,000,000, the largest row count
        // this can fill.
        database->executeImmediate(QStringLiteral(
            "INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, DATA, QUANTIDADE, LOTE) "
            "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999) "
            "SELECT A.X * 1000 + B.X + 1, (A.X * 1000 + B.X) / 50 + 1, 1 + MOD(A.X * 1000 + B.X, 200), "
            "DATE '2026-01-01', 1 + MOD(B.X, 5), 'L' || A.X FROM N A CROSS JOIN N B WHERE A.X * 1000 + B.X < %1").arg(rows));
        // Other transactions see the rows only once they are committed, and the bare connection
        // opened below has to read them.
        database->defaultTransaction()->commit();

        // The filter has to let every generated line through: its dates cover all the notes' days
        // and both cost centre bounds are the only centre inserted. The benchmarks compare their
        // row counts with `rows`, so narrowing it makes them report an error.
        filtro.todasContas = true;
        filtro.inicio = QDate(2026, 1, 1);
        filtro.fim = QDate(2026, 3, 31);
        filtro.custo1 = 1;
        filtro.custo2 = 1;
        QStringList linhas = auditoria::sqlConsultaSaida();
        const auditoria::Composicao c = auditoria::compoeItens(auditoria::Movimento::Saida, filtro);
        // The same two lines that abre() replaces, 2 for the join and 6 for the condition. Change
        // both places together, or the two sides time different statements.
        linhas[2] = c.linhaJuncao;
        linhas[6] = c.linhaWhere;
        textoNu = linhas.join(QLatin1Char('\n'));
        for (auto it = c.parametros.begin(); it != c.parametros.end(); ++it) {
            QString v;
            // Dates become typed literals, such as DATE '2026-01-01'; other values go in as their
            // plain text, which suits numbers.
            if (it.value().typeId() == QMetaType::QDate) v = QStringLiteral("DATE '%1'").arg(it.value().toDate().toString(Qt::ISODate));
            else if (it.value().typeId() == QMetaType::QDateTime)
                v = QStringLiteral("TIMESTAMP '%1'").arg(it.value().toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            else v = it.value().toString();
            // The \b keeps a short name from matching the start of a longer one: a key P1 must
            // leave :P10 alone.
            textoNu.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(it.key())), v);
        }
        bare = std::make_unique<bench::BareFirebird>(path);
    }

    ~AuditoriaSetup()
    {
        bare.reset();
        database->disconnect();
    }

    void abre(db::Query& q) const
    {
        q.close();
        q.setSql(auditoria::sqlConsultaSaida());
        const auditoria::Composicao c = auditoria::compoeItens(auditoria::Movimento::Saida, filtro);
        q.setSqlLine(2, c.linhaJuncao);
        q.setSqlLine(6, c.linhaWhere);
        for (auto it = c.parametros.begin(); it != c.parametros.end(); ++it) q.setParam(it.key(), it.value());
        q.open();
    }
};

// Benchmark functions receive only the state, so they reach the data through this pointer; main
// sets it for the length of the run.
AuditoriaSetup* setup = nullptr;

void BM_Auditoria_PrimeiraTela(benchmark::State& state)
{
    db::Query q(setup->database.get(), setup->database->defaultTransaction());
    for (auto _ : state) {
        setup->abre(q);
        // Reading one field of the first row makes sure a row has really arrived.
        benchmark::DoNotOptimize(q.fieldByName(QStringLiteral("A_NOME"))->asString());
        q.close();
    }
}

void BM_Auditoria_ListaCompleta(benchmark::State& state)
{
    db::Query q(setup->database.get(), setup->database->defaultTransaction());
    int n = 0;
    for (auto _ : state) {
        setup->abre(q);
        n = q.recordCount();
        q.close();
    }
    // A pass that lost lines would look fast, so a count other than `rows` turns the result into
    // an error.
    if (n != setup->rows) state.SkipWithError("wrong row count");
}

void BM_Auditoria_SelectNu(benchmark::State& state)
{
    ThrowStatusWrapper& w = setup->bare->w;
    const QByteArray sql = setup->textoNu.toUtf8();
    int n = 0;
    // Prepared once, as the program's statements are.
    bench::ComandoNu c(*setup->bare, sql);
    for (auto _ : state) {
        IResultSet* rs = c.abre();
        n = 0;
        while (rs->fetchNext(&w, c.saida.data()) == IStatus::RESULT_OK) ++n;
        // The cursor must be closed before the next pass can open the same prepared statement
        // again.
        rs->close(&w);
    }
    if (n != setup->rows) state.SkipWithError("wrong row count");
}

BENCHMARK(BM_Auditoria_PrimeiraTela)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Auditoria_ListaCompleta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Auditoria_SelectNu)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, false, [&](bench::MedianReporter& reporter) {
        AuditoriaSetup s;
        setup = &s;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double bare = reporter.median("BM_Auditoria_SelectNu");
        // Without a baseline above zero there is nothing to divide by. A 5 ms first screen against
        // a 100 ms bare SELECT prints 0.050.
        if (bare > 0)
            std::printf("first screen / bare SELECT: %.3f, full list / bare SELECT: %.2f\n",
                        reporter.median("BM_Auditoria_PrimeiraTela") / bare, reporter.median("BM_Auditoria_ListaCompleta") / bare);
        setup = nullptr;
    });
}
