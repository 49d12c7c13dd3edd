// A user-defined report of 100,000 rows: written to a spreadsheet through
// the report runner, against libxlsxwriter writing the same cells from
// memory; and shown on the screen, where the first page of rows must come
// without reading the whole result.
//
// TAV_BENCH_ROWS sets the row count (default 100000).
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include "bench/Apoio.h"
#include "lookups/FormSQL.h"
#include "lookups/RelatorioSQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/ui/DBControls.h"
#include "ui_FormSQL.h"

namespace {

// Measures a stored report in two ways: exported to a spreadsheet against a direct libxlsxwriter
// run, and opened in its window against a full read of the result. The setup object creates a
// temporary database, generates the rows, stores the report and keeps a text copy of the result
// for the direct writer. The benchmarks reach it through a global pointer, and those that query
// share its one connection and default transaction. This statement serves the stored report, the
// text copy, the export and the full read, so all of them handle the same rows in the same order.
const char* const kRelatorioBenchSql =
    "SELECT CODIGO, NOME, VALOR, DATA FROM LINHAS ORDER BY CODIGO";

struct RelatorioBenchSetup {
    // Declared before the database so that it is destroyed after it: the connection closes first,
    // then the directory and its files are removed.
    QTemporaryDir dir;
    int rows = bench::rows(100000);
    std::unique_ptr<db::Database> database;
    std::vector<std::vector<std::string>> celulas;   // the result as text, for the direct writer

    RelatorioBenchSetup()
    {
        database = std::make_unique<db::Database>();
        database->setDatabaseName(dir.filePath(QStringLiteral("relatorio.fdb")));
        database->setUserName(QStringLiteral("SYSDBA"));
        database->create();
        // Has to run before the insert into RELATORIOS below, as no other statement here creates
        // that table.
        db::Script(*database).runFile(QStringLiteral(TAV_SOURCE_DIR "/schema/main/950_relatorios.sql"));
        database->executeImmediate(QStringLiteral(
            "CREATE TABLE LINHAS (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), VALOR NUMERIC(15,2), DATA DATE)"));
        // Firebird lets statements use a new table only once its creation is committed.
        database->defaultTransaction()->commit();
        // Row number A.X * 1000 + B.X runs from 0 up to the row count, with a ceiling of
        // 1,000,000. For A.X = 12 and B.X = 345 it is 12345, giving CODIGO 12346, VALOR from 2372
        // / 7.0 and a date 345 days after 1 January, 12 December 2026. Dates depend on B.X alone
        // and so repeat every thousand rows.
        database->executeImmediate(QStringLiteral(
            "INSERT INTO LINHAS (CODIGO, NOME, VALOR, DATA) "
            "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999) "
            "SELECT A.X * 1000 + B.X + 1, 'PACIENTE DE TESTE ' || (A.X * 1000 + B.X + 1), "
            "MOD(A.X * 1000 + B.X, 9973) / 7.0, DATEADD(MOD(B.X, 365) DAY TO DATE '2026-01-01') "
            "FROM N A CROSS JOIN N B WHERE A.X * 1000 + B.X < %1").arg(rows));
        // The report text goes between apostrophes in this statement, so kRelatorioBenchSql must
        // not contain one.
        database->executeImmediate(QStringLiteral(
            "INSERT INTO RELATORIOS (INDICE, RELATORIO, SCRIPT, COLUNAS, ORIENTACAO) VALUES (1, 'Linhas', '%1', 1, '0')")
                                       .arg(QLatin1String(kRelatorioBenchSql)));
        database->defaultTransaction()->commit();

        db::Query q(database.get(), database->defaultTransaction());
        q.setSql(QLatin1String(kRelatorioBenchSql));
        q.open();
        // Turns every field into text now, 400,000 strings at the default size, so the direct
        // writer is timed without any database read or conversion.
        for (; !q.eof(); q.next()) {
            std::vector<std::string> linha;
            for (int c = 0; c < q.fieldCount(); ++c) linha.push_back(q.field(c)->asString().toStdString());
            celulas.push_back(std::move(linha));
        }
        database->defaultTransaction()->commit();
    }
};

// Points at a local object of main and owns nothing; it is null outside the benchmark run.
RelatorioBenchSetup* relatorioBench = nullptr;

// The runner's export: the result read from the server and written as text cells.
void BM_Planilha_Relatorio(benchmark::State& state)
{
    const QString arquivo = relatorioBench->dir.filePath(QStringLiteral("relatorio.xlsx"));
    for (auto _ : state) {
        // A new query in each pass puts preparing, executing and fetching inside the measured
        // time. The same file is written over each time.
        db::Query q(relatorioBench->database.get(), relatorioBench->database->defaultTransaction());
        q.setSql(QLatin1String(kRelatorioBenchSql));
        q.open();
        if (!relsql::exportaXlsx(q, arquivo)) state.SkipWithError("exportaXlsx falhou");
    }
    state.counters["linhas"] = relatorioBench->rows;
}
// Wall-clock time is used because waits for the disk or the server would not show in this thread's
// CPU time.
BENCHMARK(BM_Planilha_Relatorio)->Unit(benchmark::kMillisecond)->UseRealTime();

// libxlsxwriter alone, the same cells already in memory.
void BM_Planilha_Direta(benchmark::State& state)
{
    const std::string arquivo = relatorioBench->dir.filePath(QStringLiteral("direta.xlsx")).toStdString();
    for (auto _ : state) {
        // Each pass needs its own workbook, since workbook_close both writes the file and frees
        // the structure. That call therefore belongs in the timed loop, and livro and folha are
        // invalid after it.
        lxw_workbook* livro = workbook_new(arquivo.c_str());
        lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
        lxw_row_t l = 0;
        for (const auto& linha : relatorioBench->celulas) {
            for (size_t c = 0; c < linha.size(); ++c)
                worksheet_write_string(folha, l, static_cast<lxw_col_t>(c), linha[c].c_str(), nullptr);
            ++l;
        }
        if (workbook_close(livro) != LXW_NO_ERROR) state.SkipWithError("workbook_close falhou");
    }
}
BENCHMARK(BM_Planilha_Direta)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window runs the report to its grid: the first screen of rows shows
// while the rest stays on the server.
void BM_Tela_PrimeiraPagina(benchmark::State& state)
{
    // Built once, outside the timing, so that only running the report and showing its first rows
    // is measured.
    TFormSQL form(relatorioBench->database.get(), relatorioBench->database->defaultTransaction());
    form.resize(1000, 700);
    int lidas = 0, mostradas = 0;
    for (auto _ : state) {
        form.AtualizarClick();
        mostradas = form.ui->DBGrid5->model()->rowCount();
        // Asks for the NOME of the first row, so that a pass includes delivering a real cell and
        // not just opening the query.
        benchmark::DoNotOptimize(form.ui->DBGrid5->model()->data(form.ui->DBGrid5->model()->index(0, 1)));
        // Taken after the cell is read, so it includes any rows fetched to show it.
        lidas = form.Consulta->fetchedCount();
    }
    state.counters["lidas"] = lidas;
    state.counters["mostradas"] = mostradas;
    // Fails the benchmark if the last pass fetched the whole result. A row count small enough to
    // fit in the first fetch trips it as well.
    if (lidas >= relatorioBench->rows) state.SkipWithError("a grade leu todas as linhas");
}
BENCHMARK(BM_Tela_PrimeiraPagina)->Unit(benchmark::kMillisecond)->UseRealTime();

// For scale: the same result read whole.
void BM_Tela_TodasLinhas(benchmark::State& state)
{
    for (auto _ : state) {
        db::Query q(relatorioBench->database.get(), relatorioBench->database->defaultTransaction());
        q.setSql(QLatin1String(kRelatorioBenchSql));
        q.open();
        // Counting the records is what takes the query to its end.
        benchmark::DoNotOptimize(q.recordCount());
    }
}
BENCHMARK(BM_Tela_TodasLinhas)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        // Lives only within this callback, so the pointer to it is cleared before it goes out of
        // scope.
        RelatorioBenchSetup s;
        relatorioBench = &s;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double r = reporter.median("BM_Planilha_Relatorio");
        const double d = reporter.median("BM_Planilha_Direta");
        // With 900 ms for the report and 600 ms for the direct writer this prints 1.50x.
        if (r > 0 && d > 0) std::fprintf(stderr, "Planilha Relatorio/Direta ratio: %.2fx (target <= 2.00x)\n", r / d);
        const double p = reporter.median("BM_Tela_PrimeiraPagina");
        const double t = reporter.median("BM_Tela_TodasLinhas");
        // The first page should cost a small fraction of the full read, hence three decimals: 6 ms
        // against 400 ms prints 0.015x.
        if (p > 0 && t > 0) std::fprintf(stderr, "Tela PrimeiraPagina/TodasLinhas ratio: %.3fx\n", p / t);
        relatorioBench = nullptr;
    });
}
