// The list of intercurrence exam orders over 20 000 orders with 60 000
// items: the first screen of the window's "Lista" searched by a name every
// patient holds, against the bare read of the same rows on the Firebird OO
// API (the same statement, prepared once, its first 64 rows).
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtWidgets/QLineEdit>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "exams/Cad_NotaExame.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "ui_Cad_NotaExame.h"

namespace {

// Takes one parameter, the LIKE pattern at index 0. The C++ `'\\'` reaches Firebird as a single
// backslash, the escape character. All three joins are inner, so an order lacking its attendance,
// patient or doctor would drop out of the list; the seeding below supplies all three for each
// order.
const char* const kListaExamesNu =
    "SELECT E1.A_NOTAMED, E1.A_CID, E1.CODIGOCPS, E1.CODIGO, E1.DATAHORA, E1.IMPRESSO, E1.IMPORTADO, E1.URGENTE, M.A_NOME, "
    "P.A_NOME AS NOMEPACIENTE FROM EXAMES1 E1 INNER JOIN CPS1 C ON (C.CODIGOCPS = E1.CODIGOCPS) "
    "INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) INNER JOIN MEDICOS M ON (M.A_MEDICOS = E1.A_MEDICOS) "
    "WHERE P.A_NOME LIKE ? ESCAPE '\\' ORDER BY E1.A_NOTAMED DESC";

struct ExamesBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    std::unique_ptr<TCad_NotaExame> janela;
    static constexpr int pedidos = 20000, atendimentos = 2000;

    ExamesBench() : Programa(QStringLiteral("exames.fdb"))
    {
        // Builds a number table X from two short recursions, because Firebird stops a recursive
        // query at 1,024 levels and 60,000 rows could not be counted in one. For n = 2000, A runs
        // 0 to 19 and B 0 to 99, giving X = 0 to 1999. A count that is not a multiple of 100 is
        // rounded up to the next one.
        const auto gera = [](int n) {
            return QStringLiteral("WITH RECURSIVE A (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM A WHERE I < %1), "
                                  "B (J) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT J + 1 FROM B WHERE J < 99), "
                                  "N (X) AS (SELECT A.I * 100 + B.J FROM A CROSS JOIN B) ")
                .arg((n + 99) / 100 - 1);
        };
        executa("SELECT 90001, 'DRA. SOLICITANTE', 'S' FROM RDB$DATABASE", "INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) ");
        executa(gera(atendimentos) + "SELECT 60000 + X, 'PACIENTE ' || X, IIF(MOD(X, 2) = 0, 'F', 'M') FROM N",
                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) ");
        executa(gera(atendimentos) + "SELECT 300000 + X, 60000 + X, 1, 3, 90001, CURRENT_DATE - 5, CURRENT_DATE - 5, CURRENT_DATE - 5, 1, 1 FROM N",
                "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1) ");
        // MOD deals the orders round the attendances, ten to each: X = 2000 makes order 2001 and
        // returns to attendance 300000.
        executa(gera(pedidos) + "SELECT 1 + X, 300000 + MOD(X, " + QString::number(atendimentos) + "), 90001, CURRENT_TIMESTAMP, 1, 1, 'E', "
                                "IIF(MOD(X, 7) = 0, 'S', 'N') FROM N",
                "INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO, A_CODIGO1, TIPOVISITA, IMPRESSO) ");
        // Integer division gives three items to each order: X = 0, 1 and 2 belong to order 1, X =
        // 3 starts order 2.
        executa(gera(pedidos * 3) + "SELECT 1 + X, 1 + X / 3, '4030' || LPAD(MOD(X, 900), 4, '0'), 1, 1 FROM N",
                "INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, CODIGOAMB, QTD, A_MEDICOS) ");
        // Opened once the seeding is committed, so that its reads can see the rows.
        bare = std::make_unique<bench::BareFirebird>(banco);
        janela = std::make_unique<TCad_NotaExame>();
    }
    ~ExamesBench()
    {
        janela.reset();
        bare.reset();
    }

    // The SELECT comes first in the arguments but last in the statement. The retaining commit
    // publishes the rows and keeps the transaction usable for the next call.
    void executa(const QString& selecao, const QString& insercao)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

// Registered benchmarks receive only their State, so they reach the fixture through this pointer,
// which is set only while main's callback runs.
ExamesBench* g_exames = nullptr;

void BM_ListaExames(benchmark::State& state)
{
    TCad_NotaExame& j = *g_exames->janela;
    // Set outside the loop, so only the exit handler is timed. Each seeded patient name starts
    // with this word.
    j.form()->Edit1->setText(QStringLiteral("PACIENTE"));
    int linhas = 0;
    for (auto _ : state) {
        j.Edit1Exit();
        linhas = j.Lista->fetchedCount();
        benchmark::DoNotOptimize(linhas);
    }
    state.counters["linhas"] = linhas;
}

void BM_Bare_ListaExames(benchmark::State& state)
{
    bench::ComandoNu c(*g_exames->bare, kListaExamesNu);
    // The pattern stays bound for all iterations; only the execution and the fetch of up to 64
    // rows are timed.
    c.texto(0, QByteArrayLiteral("%PACIENTE%"));
    int linhas = 0;
    for (auto _ : state) {
        linhas = c.le(64);
        benchmark::DoNotOptimize(linhas);
    }
    state.counters["linhas"] = linhas;
}

BENCHMARK(BM_ListaExames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_ListaExames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        ExamesBench b;
        g_exames = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double lista = reporter.median("BM_ListaExames"), nu = reporter.median("BM_Bare_ListaExames");
        // Both medians must be positive, which also rules out a division by zero. Medians of 12 ms
        // and 10 ms would print 1.20x.
        if (lista > 0 && nu > 0) std::fprintf(stderr, "exam orders list first screen/bare read ratio: %.2fx (target <= 1.50x)\n", lista / nu);
        g_exames = nullptr;
    });
}
