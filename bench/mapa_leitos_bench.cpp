// The bed map of 500 beds in 25 wards with 400 inpatients: the map's read
// (the active wards, then every active bed with its occupant's name, birth
// date and sex) and the whole map built and renewed on screen, against the
// bare reads of the same rows on the Firebird OO API; and today's
// occupation of every bed by the occupation procedure, read by the window's
// query against the same statement bare.
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "inpatient/MapaLeitos.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

using namespace Firebird;

namespace {

// IS DISTINCT FROM also keeps wards whose ATIVO is NULL, which a plain <> 'N' would drop.
const char* const kMapaAlas = "SELECT A_ALA, A_NOME FROM ALAS\nWHERE ATIVO IS DISTINCT FROM 'N'\nORDER BY A_ALA DESC";
// The left joins keep the free beds: their CODIGOINT of 0 finds no attendance, so the patient
// columns come back NULL.
const char* const kMapaLeitos =
    "SELECT L.LEITO, L.A_GRUPO, L.A_NOME, L.ESTADO, L.CODIGOINT, P.A_NOME, P.NASC, P.SEXO\nFROM LEITOS L\n"
    "LEFT JOIN CPS1 C ON (C.CODIGOCPS = L.CODIGOINT)\nLEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)\n"
    "WHERE L.A_ATIVO IS DISTINCT FROM 'N'\nORDER BY L.A_GRUPO, L.LEITO";
// Firebird reads 'today' as the current date, so the seeded stays are dated relative to
// CURRENT_DATE. CODIGOCPS is the fourth column, which the query benchmark reads by index 3.
const char* const kOcupacao = "SELECT CODLEITO, LEITO, A_ALA, CODIGOCPS, CODIGOPAC, CODCONVENIO, DATA FROM OcupLeito2025('today', 'S', '23:59')";

struct MapaBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    int leitos = 500, internados = 400;

    MapaBench() : Programa(QStringLiteral("mapa.fdb"))
    {
        // X runs from 0 up to and including %1, so callers pass the count less one: 24 makes 25
        // wards. As a single recursion it is bound by Firebird's limit of 1,024 levels.
        const QString gerador = QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < %1) ");
        executa(gerador.arg(24) + "SELECT 1000 + X, 'ALA ' || X, 'S' FROM N", "INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) ");
        // Twenty beds to a ward by integer division: X = 45 is bed 1045 in ward 1002. CODIGOINT
        // starts at 0, a free bed, until the update at the end.
        executa(gerador.arg(leitos - 1) + "SELECT 1000 + X, 1000 + X / 20, 'LEITO ' || X, 'S', IIF(MOD(X, 7) = 0, '2', '1'), 0 FROM N",
                "INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, ESTADO, CODIGOINT) ");
        executa(gerador.arg(internados - 1) + "SELECT 5000 + X, 'PACIENTE ' || X, DATEADD(-X DAY TO DATE '1990-01-01'), IIF(MOD(X, 2) = 0, 'F', 'M') FROM N",
                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NASC, SEXO) ");
        // Sixteen patients go to each ward, in its first sixteen beds, leaving four free. X = 37
        // gives ward 1000 + 2 and bed 1000 + 40 + 5 = 1045, which the bed insert put in that same
        // ward.
        executa(gerador.arg(internados - 1) +
                    "SELECT 5000 + X, 5000 + X, 1, 3, 1, CURRENT_DATE - MOD(X, 9), CURRENT_DATE - MOD(X, 9), CURRENT_DATE - MOD(X, 9), 1, 1, "
                    "1000 + X / 16, 1000 + (X / 16) * 20 + MOD(X, 16) FROM N",
                "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, A_ALA, A_LEITO) ");
        // The bed is taken from the attendance, so CPS1 has to be filled first.
        executa(gerador.arg(internados - 1) + "SELECT 5000 + X, CURRENT_DATE - MOD(X, 9), TIME '08:00', 1000 + X / 16, A_LEITO, 1 FROM N "
                                              "INNER JOIN CPS1 ON (CPS1.CODIGOCPS = 5000 + X)",
                "INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_ALA, LEITO, CODIGO) ");
        // Links each bed to the attendance lying in it, or to 0 when there is none. The subquery
        // may return only one row, so two attendances on one bed would make the update fail.
        executa("UPDATE LEITOS L SET CODIGOINT = COALESCE((SELECT C.CODIGOCPS FROM CPS1 C WHERE C.A_LEITO = L.LEITO), 0)", QString());
        // Comes after the last commit, so that the bare connection sees the finished map.
        bare = std::make_unique<bench::BareFirebird>(banco);
    }
    ~MapaBench() { bare.reset(); }

    // Joins the INSERT in front of the SELECT; an empty second argument runs the first alone, as
    // the UPDATE above does.
    void executa(const QString& selecao, const QString& insercao)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

MapaBench* g_mapa = nullptr;

void BM_MapaLeitos_Leitura(benchmark::State& state)
{
    MapaBench& b = *g_mapa;
    int leitos = 0, ocupados = 0;
    for (auto _ : state) {
        const QList<mapaLeitos::Ala> alas = mapaLeitos::le(b.sgbd->Fatura, b.sgbd->TransFatura);
        benchmark::DoNotOptimize(alas.size());
        // Reset in each iteration, so the counters show one reading of the map and not the sum of
        // all.
        leitos = ocupados = 0;
        for (const mapaLeitos::Ala& a : alas)
            for (const mapaLeitos::Leito& l : a.leitos) {
                ++leitos;
                // An occupant of 0 stands for a free bed.
                ocupados += l.ocupante != 0 ? 1 : 0;
            }
    }
    state.counters["leitos"] = leitos;
    state.counters["ocupados"] = ocupados;
}

void BM_MapaLeitos_Tela(benchmark::State& state)
{
    MapaBench& b = *g_mapa;
    TMapaLeitos mapa;
    mapa.atualiza();   // the buttons are made once; each showing renews them
    // Each iteration reads the map again before rebuilding it, so this time contains the reading
    // as well as the work on the widgets.
    for (auto _ : state) mapa.monta(mapaLeitos::le(b.sgbd->Fatura, b.sgbd->TransFatura));
}

void BM_Bare_MapaLeitos(benchmark::State& state)
{
    MapaBench& b = *g_mapa;
    // Both statements are set up before the loop; one iteration then fetches all rows of the two,
    // as a single read of the map needs both.
    bench::ComandoNu alas(*b.bare, kMapaAlas), leitos(*b.bare, kMapaLeitos);
    for (auto _ : state) {
        benchmark::DoNotOptimize(alas.le());
        benchmark::DoNotOptimize(leitos.le());
    }
}

void BM_Ocupacao_Query(benchmark::State& state)
{
    MapaBench& b = *g_mapa;
    db::Query q(b.sgbd->Fatura, b.sgbd->TransFatura);
    q.setSql(QString::fromLatin1(kOcupacao));
    int linhas = 0, ocupados = 0;
    for (auto _ : state) {
        q.open();
        linhas = ocupados = 0;
        for (; !q.eof(); q.next()) {
            ++linhas;
            // A NULL attendance marks a bed that nobody occupies.
            ocupados += q.field(3)->isNull() ? 0 : 1;
        }
        // Closing lets the next open run the procedure again.
        q.close();
    }
    state.counters["leitos"] = linhas;
    state.counters["ocupados"] = ocupados;
}

void BM_Bare_Ocupacao(benchmark::State& state)
{
    MapaBench& b = *g_mapa;
    bench::ComandoNu c(*b.bare, kOcupacao);
    for (auto _ : state) benchmark::DoNotOptimize(c.le());
}

BENCHMARK(BM_MapaLeitos_Leitura)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapaLeitos_Tela)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_MapaLeitos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ocupacao_Query)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Ocupacao)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        MapaBench b;
        g_mapa = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The bare map reading divides two ratios, the read alone and the map on screen; the
        // occupation query has its own bare counterpart. Each line is printed only if both of its
        // medians are positive.
        const double le = reporter.median("BM_MapaLeitos_Leitura"), tela = reporter.median("BM_MapaLeitos_Tela"),
                     nu = reporter.median("BM_Bare_MapaLeitos"), oc = reporter.median("BM_Ocupacao_Query"),
                     ocNu = reporter.median("BM_Bare_Ocupacao");
        if (le > 0 && nu > 0) std::fprintf(stderr, "bed map read/bare reads ratio: %.2fx (target <= 1.50x)\n", le / nu);
        if (tela > 0 && nu > 0) std::fprintf(stderr, "bed map on screen/bare reads ratio: %.2fx\n", tela / nu);
        if (oc > 0 && ocNu > 0) std::fprintf(stderr, "occupation query/bare ratio: %.2fx (target <= 1.50x)\n", oc / ocNu);
        // Cleared before the fixture goes out of scope, so the pointer is not left dangling.
        g_mapa = nullptr;
    });
}
