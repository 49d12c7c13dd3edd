// The inpatient account statement (TFicha_Interna2) of an admission of
// 6,000 lines (3,000 service and 3,000 material/medicine lines in one
// account part): laid out, against the bare reads of the same rows by the
// same statements (prepared once, every column of every row fetched); and
// written as PDF, against the report engine's own figure: a plain report of
// one detail band with six columns over the same rows, to PDF.
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "billing_reports/Ficha_Interna2.h"
#include "billing_reports/OpcoesConta.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"

namespace {

// Fills a scratch database once with one admission, its catalogue rows and its account lines, then
// lets four benchmarks read it. The constructor inserts the rows through executa, which commits
// each statement, so the data is complete before any timing starts. main builds the object,
// publishes it through g_conta, runs the benchmarks and clears the pointer. Each benchmark does
// its own preparation outside the timed loop, and main divides the medians in pairs.
struct ContaImpressaoBench : bench::Programa {
    // TAV_BENCH_ROWS replaces the default, so code that needs the line count reads this field.
    int linhas = bench::rows(6000);
    QTemporaryDir saida;

    ContaImpressaoBench() : Programa(QStringLiteral("contaimpressao.fdb"))
    {
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (1, 'DR. BENCH', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (1, 'PACIENTE', 'F')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, EMPRESA) VALUES (10, 'PLANO', 1, 1)");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                "A_CODIGO1, FATURA, EMPRESA) VALUES (1, 1, 10, 3, 1, '2026-03-10', '2026-03-10 08:00', '2026-03-10', 1, 1, 0, 1)");
        executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (1, 'CLINICO')");
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, FATURANO) "
                "VALUES (1, 1, 1, 10, '2026-03-10', '08:00', 0)");
        // Codes 1000 to 1049 are the ones the bulk inserts pick with 1000 + MOD(X, 50). A_CODAMB
        // must also agree with the text built there: i = 7 gives service 1007 with 40000007.
        for (int i = 0; i < 50; ++i) {
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, ORDEM) VALUES (%1, '%2', 'T', "
                                   "'PROCEDIMENTO %1', 'S', 1)")
                        .arg(1000 + i)
                        .arg(40000000 + i));
            executa(QStringLiteral("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (%1, 'PRODUTO %1', '72140011')").arg(1000 + i));
        }
        // M counts 0 to 999 and its cross join with itself gives X from 0 to 999,999, cut at %1.
        // Recursing straight to the row count would exceed Firebird's recursion depth limit of
        // 1,024.
        const QString gerador = QStringLiteral("WITH RECURSIVE M (Y) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM M "
                                               "WHERE Y < 999), N (X) AS (SELECT A.Y * 1000 + B.Y FROM M A CROSS JOIN M B "
                                               "WHERE A.Y * 1000 + B.Y < %1) ");
        // X = 57 gives service 1007, code 40000007, value 67 and the date 2026-03-17. The quantity
        // is fixed at 1, which BM_Motor_PDF relies on for its TOTAL.
        executa(gerador.arg(linhas / 2) +
                "SELECT 1, 1, 1000 + MOD(X, 50), '4000' || LPAD(CAST(MOD(X, 50) AS VARCHAR(4)), 4, '0'), 1, 1, 10 + MOD(X, 97), "
                "'S', DATEADD(MOD(X, 10) DAY TO DATE '2026-03-10'), TIME '10:00' FROM N");
        // Materials take the remainder, so an odd count loses no line: 7 lines split into 3
        // services and 4 materials. X = 8 gives product 1008, quantity 3, value 4.5 and the date
        // 2026-03-18.
        executa(gerador.arg(linhas - linhas / 2) +
                "SELECT 1, 1, 1000 + MOD(X, 50), 1 + MOD(X, 3), 2.5 + MOD(X, 31) / 4.0, 'S', "
                "DATEADD(MOD(X, 10) DAY TO DATE '2026-03-10'), TIME '12:00' FROM N",
                "INSERT INTO INTER32 (CODIGOINT, TRATAMENTO, CODIGOMM, QUANTIDADE, VALOR, COBRAR, A_DATA, A_HORA) ");
        dados->FixaCPS(QStringLiteral("1"));
    }

    // Runs one statement and commits it. Text starting with WITH is only the row source and gets
    // an INSERT header put before it: insercao when given, otherwise the one for INTER3. For other
    // text insercao is ignored.
    void executa(const QString& sql, const char* insercao = nullptr)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        QString texto = sql;
        if (texto.startsWith(QStringLiteral("WITH")))
            texto.prepend(QLatin1String(insercao ? insercao
                                                 : "INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, CODIGOSERV, CODIGOAMB, A_MEDICOS, "
                                                   "QUANTIDADE, VALOR, COBRAR, A_DATA, A_HORA) "));
        q.setSql(texto);
        q.execSQL();
        // The commit makes the rows visible to the separate connection BM_LeituraNua opens, while
        // the retained context lets the next call go on.
        sgbd->TransFatura->commitRetaining();
    }
};

// Not owned; valid only while main's callback runs. The benchmarks dereference it without a check.
ContaImpressaoBench* g_conta = nullptr;

void BM_ContaPadrao_PDF(benchmark::State& state)
{
    ContaImpressaoBench& b = *g_conta;
    TFicha_Interna2 ficha;
    OpcoesConta o;
    o.atendimento = 1;
    // These lists match the single INTER2 row, under which the constructor put all the lines.
    o.partes = {1};
    o.tratamentos = {1};
    ficha.Prepara(o);
    const QString arquivo = b.saida.filePath(QStringLiteral("conta.pdf"));
    for (auto _ : state)
        if (!ficha.QuickRep1().exportPdf(arquivo)) state.SkipWithError("PDF não gravado");
    state.counters["linhas"] = b.linhas;
}

void BM_ContaPadrao_Gera(benchmark::State& state)
{
    ContaImpressaoBench& b = *g_conta;
    TFicha_Interna2 ficha;
    OpcoesConta o;
    o.atendimento = 1;
    o.partes = {1};
    o.tratamentos = {1};
    ficha.Prepara(o);
    // DoNotOptimize keeps the compiler from dropping a result nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(ficha.Documento());
    state.counters["linhas"] = b.linhas;
}

// The same rows read bare: the statement's two queries of the part's
// services and materials, prepared once on the Firebird OO API with the
// values they were opened with, every row fetched.
void BM_LeituraNua(benchmark::State& state)
{
    ContaImpressaoBench& b = *g_conta;
    TFicha_Interna2 ficha;
    OpcoesConta o;
    o.atendimento = 1;
    o.partes = {1};
    o.tratamentos = {1};
    ficha.Prepara(o);
    // The datasets are opened before comandoDe is called, because the bare commands take over the
    // values they were opened with.
    ficha.Inter2->open();
    ficha.Inter3->open();
    ficha.Inter32->open();
    // Declared before the commands that use this connection, so it is destroyed after them.
    bench::BareFirebird nua(b.banco);
    const std::unique_ptr<bench::ComandoNu> servicos = bench::comandoDe(nua, *ficha.Inter3);
    const std::unique_ptr<bench::ComandoNu> materiais = bench::comandoDe(nua, *ficha.Inter32);
    int n = 0;
    // n is overwritten on each pass, so the counter shows the rows of one pass, comparable with
    // the other benchmarks' linhas.
    for (auto _ : state) n = servicos->le() + materiais->le();
    state.counters["linhas"] = n;
}

void BM_Motor_PDF(benchmark::State& state)
{
    ContaImpressaoBench& b = *g_conta;
    db::Query q(b.sgbd->Fatura, b.sgbd->TransFatura);
    // Services can use VALOR as TOTAL because their quantity is 1. UNION ALL keeps equal lines,
    // which plain UNION would merge: in larger runs, service lines X and X + 4850 are identical
    // here.
    q.setSql(QStringLiteral("SELECT I.A_DATA, I.CODIGOAMB, S.A_NOME, I.QUANTIDADE, I.VALOR, I.VALOR AS TOTAL FROM INTER3 I "
                            "JOIN SERVICOS S ON S.CODIGOSERV = I.CODIGOSERV UNION ALL SELECT M.A_DATA, P.A_CODAMB, P.A_NOME, "
                            "M.QUANTIDADE, M.VALOR, M.TOTAL FROM INTER32 M JOIN MATMED P ON P.CODIGOMM = M.CODIGOMM"));
    report::Report r;
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(&q);
    report::Band& det = r.addBand(report::BandType::Detail, 4.5);
    const char* campos[] = {"A_DATA", "CODIGOAMB", "A_NOME", "QUANTIDADE", "VALOR", "TOTAL"};
    const double x[] = {0, 17, 36, 141, 152, 170};
    // campos and x run in parallel, and the names must be those of the query's first SELECT.
    // A_NOME, at index 2, is the wide column, from 36 to 136.
    for (int i = 0; i < 6; ++i) det.addDbText(x[i], 0, i == 2 ? 100 : 17, 4, QLatin1String(campos[i]));
    const QString arquivo = b.saida.filePath(QStringLiteral("motor.pdf"));
    for (auto _ : state) {
        // Closing the query makes each export read the rows again, so the database work stays
        // inside the measured time.
        q.close();
        if (!r.exportPdf(arquivo)) state.SkipWithError("PDF não gravado");
    }
}

// Wall-clock time also counts waits and work on other threads, which the main thread's CPU time
// would miss.
BENCHMARK(BM_ContaPadrao_PDF)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Motor_PDF)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContaPadrao_Gera)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LeituraNua)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        // Local to the callback, so the database outlives all the runs.
        ContaImpressaoBench b;
        g_conta = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double c = reporter.median("BM_ContaPadrao_PDF"), m = reporter.median("BM_Motor_PDF");
        // Both medians must be positive, which also rules out a division by zero. Medians of 300
        // ms and 200 ms print 1.50x.
        if (c > 0 && m > 0) std::fprintf(stderr, "account print/report engine ratio: %.2fx\n", c / m);
        const double g = reporter.median("BM_ContaPadrao_Gera"), l = reporter.median("BM_LeituraNua");
        if (g > 0 && l > 0) std::fprintf(stderr, "statement laid out/bare reads of its rows ratio: %.2fx\n", g / l);
        g_conta = nullptr;
    });
}
