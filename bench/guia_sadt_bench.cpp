// The SP/SADT guide of an attendance of 2,000 executed lines written as PDF,
// against the report engine's own figure: a plain report of one detail band
// with the same twelve columns of the lines over the same 2,000 rows, with a
// page header and footer of the guide's heights, to PDF. Both run nine
// times in a random order unless told otherwise, so that the ratio is of
// medians taken alike.
//
// TAV_BENCH_ROWS sets the number of lines (default 2000).
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <cstdio>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"
#include "tiss_guides/GuiaSADT.h"

namespace {

// Seeds one attendance, number 1, with all the lines on it, and owns the folder both PDFs are
// written to. The folder is deleted with the fixture unless auto-removal is switched off.
struct GuiaSADTBench : bench::Programa {
    int linhas = bench::rows(2000);
    QTemporaryDir saida;

    GuiaSADTBench() : Programa(QStringLiteral("guiasadt.fdb"))
    {
        // TAV_BENCH_KEEP=1 keeps both PDFs to look at (their folder is printed).
        if (qEnvironmentVariableIntValue("TAV_BENCH_KEEP") == 1) {
            saida.setAutoRemove(false);
            std::fprintf(stderr, "PDFs in %s\n", qPrintable(saida.path()));
        }
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, CBOS) VALUES (1, 'DR. BENCH', 'S', '225125')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (1, 'PACIENTE', 'F')");
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (1, 'HONORARIOS', '1')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, EMPRESA, TABHON, TABTAXA) VALUES (10, 'PLANO', 1, 1, 1, 1)");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                "A_CODIGO1, FATURA, EMPRESA) VALUES (1, 1, 10, 1, 1, '2026-03-10', '2026-03-10 08:00', '2026-03-10', 1, 1, 0, 1)");
        // Services 1000 to 1049 get codes 40000000 to 40000049. The lines inserted below compute
        // the same pairs from MOD(X, 50), so the two must change together.
        for (int i = 0; i < 50; ++i)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA, TABPADRAOTISS) VALUES (%1, '%2', "
                                   "'E', 'EXAME %1', 'S', 1, '22')")
                        .arg(1000 + i)
                        .arg(40000000 + i));
        // Crossing 0 to 99 with itself counts from 0 to 9999 and the WHERE cuts it at the wanted
        // number, so this generator serves up to 10,000 lines. X = 57 gives service 1007, code
        // 40000007, value 67 and the date 2026-03-17.
        executa(QStringLiteral("WITH RECURSIVE M (Y) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM M WHERE Y < 99), "
                               "N (X) AS (SELECT A.Y * 100 + B.Y FROM M A CROSS JOIN M B WHERE A.Y * 100 + B.Y < %1) "
                               "SELECT 1, 1000 + MOD(X, 50), '4000' || LPAD(CAST(MOD(X, 50) AS VARCHAR(4)), 4, '0'), 1, 1, 10 + MOD(X, 97), "
                               "'S', DATEADD(MOD(X, 10) DAY TO DATE '2026-03-10'), TIMESTAMP '2026-03-10 10:00' FROM N")
                    .arg(linhas)
                    .prepend(QStringLiteral("INSERT INTO CPS2 (CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, COBRAR, DATA, "
                                            "HORA) ")));
    }

    // Commits after each statement while keeping the transaction context, so the next statement
    // can go on in it.
    void executa(const QString& sql)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

GuiaSADTBench* g_guia = nullptr;

void BM_GuiaSADT_PDF(benchmark::State& state)
{
    GuiaSADTBench& b = *g_guia;
    // Built before the loop, so the construction of the guide is not part of the measured time.
    TFichaTissSADT guia(TFichaTissSADT::Layout::v4_01_00);
    guia.atendimento = 1;
    const QString arquivo = b.saida.filePath(QStringLiteral("guia.pdf"));
    // A failed export marks the run as an error, so that no time is reported for a PDF that was
    // not written.
    for (auto _ : state)
        if (!guia.exportPdf(arquivo)) state.SkipWithError("PDF não gravado");
    state.counters["linhas"] = b.linhas;
    state.counters["paginas"] = guia.paginas();
}

void BM_Motor_PDF(benchmark::State& state)
{
    GuiaSADTBench& b = *g_guia;
    db::Query q(b.sgbd->Fatura, b.sgbd->TransFatura);
    // VALOR is selected twice, once as UNITARIO, to fill twelve columns. The inner join loses no
    // seeded line, since each has its service. All lines carry the same hour, so within one of the
    // ten dates the order rests on INDICE.
    q.setSql(QStringLiteral("SELECT C.DATA, C.HORA, C.HORASAIDA, S.TABPADRAOTISS, C.CODIGOAMB, S.A_NOME, C.QUANTIDADE, C.VIA, C.TECNICA, "
                            "C.DHE, C.VALOR AS UNITARIO, C.VALOR FROM CPS2 C JOIN SERVICOS S ON S.CODIGOSERV = C.CODIGOSERV "
                            "WHERE C.CODIGOCPS2 = 1 ORDER BY C.DATA, C.HORA, C.INDICE"));
    report::Report r;
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {10, 4, 10, 4});
    // The guide's page header and footer heights, so both print on as many pages.
    r.addBand(report::BandType::PageHeader, 62 + 4 + 22.5 + 29.2).addLabel(0, 0, 200, 5, QStringLiteral("GUIA"));
    r.addBand(report::BandType::PageFooter, 55).addLabel(0, 0, 200, 5, QStringLiteral("TOTAIS"));
    // The report is given the address of the query, which therefore has to outlive it; q is
    // declared before r and so is destroyed after it.
    r.setDataSet(&q);
    // The detail band prints once per row. Header and footer together take 117.7 + 55 = 172.7 of
    // each page's height, so few rows fit on a page and the document runs to many pages.
    report::Band& det = r.addBand(report::BandType::Detail, 4.2);
    // Parallel to the positions in x: entry i of one belongs to entry i of the other, and the
    // loop's bound of 12 must follow both. The names have to match the columns of the query above.
    const char* campos[] = {"DATA", "HORA", "HORASAIDA", "TABPADRAOTISS", "CODIGOAMB", "A_NOME", "QUANTIDADE", "VIA", "TECNICA", "DHE",
                            "UNITARIO", "VALOR"};
    const double x[] = {0, 16.5, 30, 42.5, 51, 71.5, 180.5, 191, 199.5, 208, 227.5, 251.5};
    // Index 5 is A_NOME, the one wide column: it runs from 71.5 to 179.5, just short of QUANTIDADE
    // at 180.5.
    for (int i = 0; i < 12; ++i) det.addDbText(x[i], 0, i == 5 ? 108 : 12, 4, QLatin1String(campos[i]));
    const QString arquivo = b.saida.filePath(QStringLiteral("motor.pdf"));
    for (auto _ : state) {
        // Closing first makes each export read the rows again; otherwise later runs could work
        // from an already opened query.
        q.close();
        if (!r.exportPdf(arquivo)) state.SkipWithError("PDF não gravado");
    }
}

// Measured by the wall clock, because time spent waiting for the database or the disk would not
// show in this thread's CPU time.
BENCHMARK(BM_GuiaSADT_PDF)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Motor_PDF)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        GuiaSADTBench b;
        g_guia = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The names must be those of the registered functions, as the medians are looked up by
        // them.
        const double g = reporter.median("BM_GuiaSADT_PDF"), m = reporter.median("BM_Motor_PDF");
        if (g > 0 && m > 0) std::fprintf(stderr, "SP/SADT guide/report engine ratio: %.2fx\n", g / m);
        g_guia = nullptr;
    }, true);
}
