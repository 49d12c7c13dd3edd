// The ward census over a year of 20 000 admissions in 500 beds of 25 wards
// (about 400 inpatients today): the census's figures as the print takes
// them, against the bare read of the day's occupation it groups, on the
// Firebird OO API.
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "inpatient/ListasInternados.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

// The inner joins drop a stay whose ward, CONVENIO or patient is not found. The setup inserts
// wards and patients but no CONVENIO row, so number 1, used by its stays, has to come from the
// schema scripts.
const char* const kCensoNu =
    "SELECT A.A_ALA, A.A_NOME, C.A_NOME AS CONVENIO, O.CODIGOPAC, P.SEXO, P.NASC, O.HOSPITALDIA, O.CORONAVIRUS "
    "FROM OcupLeito2021(CURRENT_DATE, 'S') O INNER JOIN ALAS A ON (A.A_ALA = O.A_ALA) "
    "INNER JOIN CONVENIO C ON (C.CONVENIO = O.CODCONVENIO) INNER JOIN PACIENTE P ON (P.CODIGOPAC = O.CODIGOPAC) "
    "WHERE O.CODCONVENIO BETWEEN 0 AND 999999 ORDER BY A.A_NOME, A.A_ALA, C.A_NOME, O.CODIGOPAC";

struct CensoBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    static constexpr int leitos = 500, admissoes = 20000;

    CensoBench() : Programa(QStringLiteral("censo.fdb"))
    {
        // X from 0 to n - 1 as hundreds times units: the server's recursion
        // stops at 1024 levels.
        const auto gera = [](int n) {
            // The argument is the highest hundred: n = 20000 gives 199, so 200 hundreds of 100
            // units. The result is always whole hundreds (n = 250 would give 300 numbers), so pass
            // multiples of 100.
            return QStringLiteral("WITH RECURSIVE A (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM A WHERE I < %1), "
                                  "B (J) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT J + 1 FROM B WHERE J < 99), "
                                  "N (X) AS (SELECT A.I * 100 + B.J FROM A CROSS JOIN B) ")
                .arg((n + 99) / 100 - 1);
        };
        // Here %1 is the last number, not the count: 24 makes 25 wards and leitos - 1 makes 500
        // beds. It recurses once per number, so it suits only short lists.
        const QString gerador = QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < %1) ");
        executa(gerador.arg(24) + "SELECT 1000 + X, 'ALA ' || X, 'S' FROM N", "INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) ");
        // Twenty beds to a ward by integer division: X = 479 is bed 1479 in ward 1000 + 23 = 1023.
        // The stays below use the same formula, so each lies in its bed's own ward.
        executa(gerador.arg(leitos - 1) + "SELECT 1000 + X, 1000 + X / 20, 'LEITO ' || X, 'S', IIF(MOD(X, 50) = 0, '3', '1'), 0, 'S' FROM N",
                "INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, ESTADO, CODIGOINT, CONTAR) ");
        // A quarter as many patients as admissions, 5,000 with codes from 50000; the admissions
        // take them in turn by MOD, so each patient has four.
        executa(gera(admissoes / 4) +
                    "SELECT 50000 + X, 'PACIENTE ' || X, DATEADD(-X DAY TO DATE '2000-01-01'), IIF(MOD(X, 2) = 0, 'F', 'M') FROM N",
                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NASC, SEXO) ");
        // Forty stays of nine days per bed across the year; the last stay of
        // four beds in five is still open.
        executa(gera(admissoes) +
                    "SELECT 100000 + X, 50000 + MOD(X, " + QString::number(admissoes / 4) + "), 1, 3, 1, "
                    "CURRENT_DATE - 365 + (X / 500) * 9, CURRENT_DATE - 365 + (X / 500) * 9, CURRENT_DATE - 365 + (X / 500) * 9, "
                    "1, 1, IIF(X / 500 = 39 AND MOD(X, 5) <> 0, NULL, CURRENT_DATE - 365 + (X / 500) * 9 + 9), "
                    "IIF(MOD(X, 3) = 0, '7', '6'), IIF(MOD(X, 40) = 0, 'C', NULL) FROM N",
                "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                "A_CODIGO1, DATASAIDA, TIPOATEND1, CORONAVIRUS) ");
        // X ties each row to the admission with the same number, so the dates and the open-stay
        // test must match the insert above. X = 19503 is round 39, bed 1003, begun 365 - 351 = 14
        // days ago, and open since MOD(X, 5) is 3. X = 19500 ended five days ago. That leaves 400
        // of the 500 beds with an open stay.
        executa(gera(admissoes) +
                    "SELECT 100000 + X, CURRENT_DATE - 365 + (X / 500) * 9, TIME '08:00', "
                    "IIF(X / 500 = 39 AND MOD(X, 5) <> 0, NULL, CURRENT_DATE - 365 + (X / 500) * 9 + 9), TIME '08:00', "
                    "1000 + MOD(X, 500) / 20, 1000 + MOD(X, 500), 1 FROM N",
                "INSERT INTO INTER4 (CODIGOINT, DATA, HORA, DATAFIM, HORAFIM, A_ALA, LEITO, CODIGO) ");
        // Opened last, when the rows are already committed.
        bare = std::make_unique<bench::BareFirebird>(banco);
    }
    // Runs before the base destructor, so the bare connection is gone when Programa takes down its
    // modules and folder.
    ~CensoBench() { bare.reset(); }

    // The INSERT head comes second as an argument but first in the statement, and must end in a
    // space. The retaining commit publishes the rows to other connections while the transaction
    // stays usable for the next call.
    void executa(const QString& selecao, const QString& insercao)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

CensoBench* g_censo = nullptr;

// calculaCenso gets no connection from here, so it depends on the modules Programa registered. The
// `ocupados` counter lets a reader check the figure against the open stays generated.
void BM_Censo(benchmark::State& state)
{
    listasint::Filtro f;
    int ocupados = 0;
    for (auto _ : state) {
        const listasint::Censo c = listasint::calculaCenso(f, 1);
        ocupados = c.ocupados;
        benchmark::DoNotOptimize(ocupados);
    }
    state.counters["ocupados"] = ocupados;
}

void BM_Bare_Censo(benchmark::State& state)
{
    // Prepared outside the loop, so the passes time running and reading only.
    bench::ComandoNu c(*g_censo->bare, kCensoNu);
    for (auto _ : state) benchmark::DoNotOptimize(c.le());
}

BENCHMARK(BM_Censo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Censo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        CensoBench b;
        g_censo = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double censo = reporter.median("BM_Censo"), nu = reporter.median("BM_Bare_Censo");
        // Both medians must be present and above zero. For example, 30 ms over 20 ms prints 1.50x,
        // just within the target.
        if (censo > 0 && nu > 0) std::fprintf(stderr, "ward census/bare occupation read ratio: %.2fx (target <= 1.50x)\n", censo / nu);
        g_censo = nullptr;
    });
}
