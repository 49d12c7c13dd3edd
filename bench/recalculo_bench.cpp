// Recalculating the prices of an admission's treatment of 5,000 procedure
// lines as the attendance window does (each line's code written again and
// priced, its quantity written back, the line saved; the treatment read
// once at the end), against the bare reads and updates of the same rows:
// one SELECT of the lines and one UPDATE per line, prepared once, in one
// transaction. Both fire the same triggers that keep the treatment's totals.
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <cstdio>
#include <memory>

#include "attendance/ContaInternacaoRotinas.h"
#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

// Times the price recalculation of one admission against a plain read-and-update loop over the
// same INTER3 rows, and prints the ratio of the two medians. The constructor fills a database with
// the admission, its tariff and its lines, then opens the shared datasets that the recalculation
// works through. Both benchmarks reach this object through one global pointer and write in the
// same transaction, so it must exist before they run. They run in the order they are registered,
// so in a full run the plain loop finds prices the recalculation has already stored.
struct RecalculoBench : bench::Programa {
    int linhas = bench::rows(5000);

    RecalculoBench() : Programa(QStringLiteral("recalculo.fdb"))
    {
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (1, 'DR. BENCH', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (1, 'PACIENTE', 'F')");
        executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (5, 'CH', '2020-01-01', '2030-12-31', 0.5)");
        executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (6, 'TX', '2020-01-01', '2030-12-31', 1)");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, "
                "MOETABRX, CONSULTA, CONSULTA1, FROMCONVENIO, ADCAMB, FILME, FORMULA, EMPRESA) VALUES "
                "(10, 'PLANO', 1, 2, 0, 5, 6, 5, 5, 80, 100, 1, 'S', 10, 0, 1)");
        // A hundred services with codes 31000000 to 31000099, their CH cycling from 10 to 16: X =
        // 8 gives code 31000008 and CH 10 + 1 = 11. They must be in place before the INTER3
        // insert, which joins to them by code and would otherwise produce no lines.
        executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_PORTE, A_AUXILIO, INCIDENCIA, ATIVO, A_NOME) "
                "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 99) "
                "SELECT LPAD(CAST(31000000 + X AS VARCHAR(8)), 8, '0'), 1, 'H', 10 + MOD(X, 7), 2, 0, 0, 0, 0, 'S', "
                "'SERVICO ' || X FROM N");
        // MATCHING makes this overwrite a treatment 10 that the database already holds instead of
        // adding a second one.
        executa("UPDATE OR INSERT INTO TRATAMENTO (TRATAMENTO, NOME, GERARDIARIA) VALUES (10, 'CLINICO', 'N') MATCHING (TRATAMENTO)");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                "A_CODIGO1, FATURA, EMPRESA) VALUES (1, 1, 10, 3, 1, '2026-03-10', '2026-03-10 08:00', '2026-03-10', 1, 1, 0, 1)");
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, FATURANO) "
                "VALUES (1, 1, 10, 10, '2026-03-10', '08:00', 1, 0)");
        // Two levels of 0 to 999 are crossed because Firebird stops a recursion past 1,024 levels;
        // this yields at most 1,000,000 lines. Line X = 4237 takes service 31000037 and quantity 1
        // + MOD(4237, 3) = 2. Every line starts with a value of 1.
        executa(QStringLiteral("INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, A_DATA, A_HORA, CODIGOAMB, CODIGOSERV, QUANTIDADE, VALOR, "
                               "COBRAR, A_CODMOE, A_FILME, A_MEDICOS, CODIGO) "
                               "WITH RECURSIVE M (Y) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM M WHERE Y < 999), "
                               "N (X) AS (SELECT A.Y * 1000 + B.Y FROM M A CROSS JOIN M B WHERE A.Y * 1000 + B.Y < %1) "
                               "SELECT 1, 10, '2026-03-10', '10:00', S.A_CODAMB, S.CODIGOSERV, 1 + MOD(X, 3), 1, 'S', 5, 0, 1, 1 "
                               "FROM N JOIN SERVICOS S ON S.A_CODAMB = LPAD(CAST(31000000 + MOD(X, 100) AS VARCHAR(8)), 8, '0')")
                    .arg(linhas));
        // Closed first so that the new WHERE line counts when the dataset opens again. User 1 is
        // the CODIGO written on the admission and its lines.
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        DadosUsuarios()->Vendedor->open();
        // Recalcula is given two flags and no admission number, so the row it works on has to be
        // selected here; 01 compares equal to key 1.
        DadosAtendimento()->CPS1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=01"));
        DadosAtendimento()->CPS1->open();
        DadosConvenios()->Convenio->open();
        DadosInternacao()->Inter2->open();
        DadosInternacao()->Inter3->open();
    }

    // Commits after each statement but retains the transaction, so the rows are permanent while
    // the datasets opened later go on using the same TransFatura.
    void executa(const QString& sql)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
    void executa(const char* sql) { executa(QString::fromUtf8(sql)); }
};

// Filled and emptied by main inside the benchmark callback; the benchmarks dereference it without
// a check.
std::unique_ptr<RecalculoBench> recalculo;

// With contando set, statements are traced and counted during the run, and the two extra counters
// are reported.
void recalculoConta(benchmark::State& state, bool contando)
{
    RecalculoBench& b = *recalculo;
    b.sgbd->Fatura->setTrace(contando);
    if (contando) bench::Comandos::start();
    long long vezes = 0;
    for (auto _ : state) {
        containt::Recalcula(true, true);
        ++vezes;
    }
    // Counting ends before the totals are read, so nothing run after the loop gets into them.
    bench::Comandos::stop();
    b.sgbd->Fatura->setTrace(false);
    state.counters["linhas"] = b.linhas;
    if (contando && vezes > 0) {
        // Averages over passes and lines: 15,000 statements in one pass of 5,000 lines would show
        // as 3. Prepared statements are divided by passes alone, so a figure that grows with the
        // number of lines means statements are being prepared line by line.
        state.counters["comandos_por_linha"] = static_cast<double>(bench::Comandos::executados()) / (double(vezes) * b.linhas);
        state.counters["preparados"] = static_cast<double>(bench::Comandos::preparados()) / double(vezes);
    }
}

void BM_RecalculaTratamento(benchmark::State& state) { recalculoConta(state, true); }

// The same rows read once and each updated by one prepared statement.
void BM_Bare_LeituraEAtualizacao(benchmark::State& state)
{
    RecalculoBench& b = *recalculo;
    for (auto _ : state) {
        // Both queries are created inside the timed loop, so each pass also pays for preparing
        // them, once each.
        db::Query le(b.sgbd->Fatura, b.sgbd->TransFatura);
        le.setSql(QStringLiteral("SELECT INTER3NO, CODIGOSERV, QUANTIDADE, VALOR FROM INTER3 WHERE CODIGOINT = 1 AND TRATAMENTO = 10"));
        le.open();
        db::Query grava(b.sgbd->Fatura, b.sgbd->TransFatura);
        grava.setSql(QStringLiteral("UPDATE INTER3 SET VALOR = :V, QUANTIDADE = :Q WHERE INTER3NO = :K"));
        // The UPDATE finds its row by key and changes neither column of the SELECT's filter, so no
        // row leaves or enters the set while it is being read.
        while (!le.eof()) {
            // Fields are taken by their position in the SELECT: 3 is VALOR, 2 is QUANTIDADE, 0 is
            // the key. The values go back unchanged, so every repetition meets the same data.
            grava.setParam(QStringLiteral("V"), le.field(3)->asFloat());
            grava.setParam(QStringLiteral("Q"), le.field(2)->asInteger());
            grava.setParam(QStringLiteral("K"), le.field(0)->asInteger());
            grava.execSQL();
            le.next();
        }
        // One commit per pass, inside the timing, after the last update.
        b.sgbd->TransFatura->commitRetaining();
    }
    state.counters["linhas"] = b.linhas;
}

// A pass covers the whole treatment, so the pass count is fixed at one instead of being scaled by
// the library; the three repetitions supply the samples for the median.
BENCHMARK(BM_RecalculaTratamento)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Bare_LeituraEAtualizacao)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    // Installed ahead of the fixture, which opens its database only inside the callback below.
    bench::Comandos::instala();
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        recalculo = std::make_unique<RecalculoBench>();
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double r = reporter.median("BM_RecalculaTratamento"), n = reporter.median("BM_Bare_LeituraEAtualizacao");
        // Needs both medians above zero, which also rules out a division by zero when one
        // benchmark gave no time.
        if (r > 0 && n > 0) std::fprintf(stderr, "recalculation/bare reads and updates: %.2fx\n", r / n);
        // Destroys the fixture while principal is still running; left to the global pointer, that
        // would happen only at program exit.
        recalculo.reset();
    });
}
