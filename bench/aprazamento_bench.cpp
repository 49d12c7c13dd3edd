// The administration schedules of a ward of 40 inpatients, 20 items each
// (16 medicines and 4 controls with their twelve slots): every prescription
// read by the schedule (its rows with their slots, as the window fills its
// grid) against the same statement read bare on the Firebird OO API.
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "prescription/Aprazamento.h"

namespace {

constexpr int kAprazPrescricoes = 40;

struct AprazamentoBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;

    AprazamentoBench() : Programa(QStringLiteral("aprazamento.fdb"))
    {
        const QString gerador = QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < %1) ");
        QString oks, valores;
        for (int n = 1; n <= 12; ++n) {
            oks += QStringLiteral(", OK%1").arg(n);
            valores += n % 3 == 0 ? QStringLiteral(", 'H'") : QStringLiteral(", 'N'");
        }
        executa(gerador.arg(kAprazPrescricoes - 1) + "SELECT 1 + X, 5000 + X, CURRENT_TIMESTAMP, 'S', 10 FROM N",
                "INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, HORAINICIO) ");
        executa(gerador.arg(kAprazPrescricoes * 16 - 1) + "SELECT 1 + X / 16, 1 + X, 'MEDICAMENTO ' || X, '6/6 h'" + valores + " FROM N",
                "INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT, POSOLOGIA" + oks + ") ");
        executa(gerador.arg(kAprazPrescricoes * 4 - 1) + "SELECT 1 + X, 1 + X / 4, 'CONTROLE ' || X, '4'" + valores + " FROM N",
                "INSERT INTO NOTAMED4 (SEQUENCIA, PRESCRICAO, CONTROLE, INTERVALO" + oks + ") ");
        bare = std::make_unique<bench::BareFirebird>(banco);
    }
    ~AprazamentoBench() { bare.reset(); }

    void executa(const QString& selecao, const QString& insercao)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

AprazamentoBench* g_aprazamento = nullptr;

void BM_Aprazamento_Ala(benchmark::State& state)
{
    AprazamentoBench& b = *g_aprazamento;
    int linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (int p = 1; p <= kAprazPrescricoes; ++p) linhas += static_cast<int>(aprazamento::le(*b.sgbd->Fatura, p, QString(), 0, b.sgbd->TransFatura).size());
    }
    state.counters["linhas"] = linhas;
}

void BM_Bare_Aprazamento_Ala(benchmark::State& state)
{
    AprazamentoBench& b = *g_aprazamento;
    QString sql = aprazamento::sqlLeitura();
    const int parametros = static_cast<int>(sql.count(QStringLiteral(":PRESCRICAO")));
    sql.replace(QStringLiteral(":PRESCRICAO"), QStringLiteral("?"));
    bench::ComandoNu c(*b.bare, sql.toUtf8());
    int linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (int p = 1; p <= kAprazPrescricoes; ++p) {
            for (int i = 0; i < parametros; ++i) c.inteiro(static_cast<unsigned>(i), p);
            linhas += c.le();
        }
    }
    state.counters["linhas"] = linhas;
}

BENCHMARK(BM_Aprazamento_Ala)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Aprazamento_Ala)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        AprazamentoBench b;
        g_aprazamento = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double le = reporter.median("BM_Aprazamento_Ala"), nu = reporter.median("BM_Bare_Aprazamento_Ala");
        if (le > 0 && nu > 0) std::fprintf(stderr, "ward schedules read/bare reads ratio: %.2fx (target <= 1.50x)\n", le / nu);
        g_aprazamento = nullptr;
    });
}
