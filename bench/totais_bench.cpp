// Recomputing the totals of an outpatient account of 5,000 lines (procedure
// items, fee lines and mat/med items) through CalculaTotalCPS, against the
// bare aggregate SELECT over the same rows on the Firebird OO API. The
// account is recomputed as the attendance window does after a save: the
// sums are read, compared with the stored totals and the totals query is
// read again.
#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/ui/Messages.h"

using namespace Firebird;

namespace {

const char* const kTotaisAgregado =
    "SELECT (SELECT SUM(VALOR) FROM CPS2 WHERE CODIGOCPS2 = 1 AND COBRAR = 'S'), "
    "(SELECT SUM(TOTAL) FROM CPS3 WHERE CODIGOCPS = 1 AND COBRAR = 'S') FROM RDB$DATABASE";

struct TotaisBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    int linhas = bench::rows(5000);

    TotaisBench() : Programa(QStringLiteral("totais.fdb"))
    {
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (1, 'DR. BENCH', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (1, 'PACIENTE', 'F')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, EMPRESA) VALUES (10, 'PLANO', 1, 1)");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                "A_CODIGO1, FATURA, EMPRESA) VALUES (1, 1, 10, 1, 1, '2026-03-10', '2026-03-10 08:00', '2026-03-10', 1, 1, 0, 1)");
        // Another account around it, so the sums pick their rows out of more.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                "A_CODIGO1, FATURA, EMPRESA) VALUES (2, 1, 10, 1, 1, '2026-03-10', '2026-03-10 08:00', '2026-03-10', 1, 1, 0, 1)");
        // Rows numbered 0..n-1 from two copies of a generator of 1,000 (the recursion depth of the server is limited).
        const QString gerador = QStringLiteral("WITH RECURSIVE M (Y) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM M "
                                               "WHERE Y < 999), N (X) AS (SELECT A.Y * 1000 + B.Y FROM M A CROSS JOIN M B "
                                               "WHERE A.Y * 1000 + B.Y < %1) ");
        // Two fifths procedure items, one fifth fee lines, two fifths mat/med; one line in ten not charged.
        for (int conta : {1, 2}) {
            executa(QString(gerador.arg(linhas * 3 / 5) +
                            "SELECT %1, IIF(MOD(X, 3) = 2, '17120012', '3100' || LPAD(CAST(MOD(X, 997) AS VARCHAR(4)), 4, '0')), "
                            "1, 1, 10 + MOD(X, 97) + MOD(X, 13) / 100.0, IIF(MOD(X, 10) = 0, 'N', 'S'), '2026-03-10' FROM N")
                        .arg(conta)
                        .prepend("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, COBRAR, DATA) "));
            executa(QString(gerador.arg(linhas * 2 / 5) +
                            "SELECT %1, 900 + MOD(X, 50), 1 + MOD(X, 3), 2.5 + MOD(X, 31) / 4.0, (1 + MOD(X, 3)) * (2.5 + "
                            "MOD(X, 31) / 4.0), IIF(MOD(X, 10) = 0, 'B', 'S'), '2026-03-10' FROM N")
                        .arg(conta)
                        .prepend("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA) "));
        }
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        DadosUsuarios()->Vendedor->open();
        dados->FixaCPS(QStringLiteral("1"));
        bare = std::make_unique<bench::BareFirebird>(banco);
    }

    ~TotaisBench()
    {
        bare.reset();
    }

    void executa(const QString& sql)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

TotaisBench* g_totais = nullptr;

void BM_CalculaTotalCPS(benchmark::State& state)
{
    TotaisBench& b = *g_totais;
    b.dados->CalculaTotalCPS();   // the first run writes the totals and prepares the statements
    for (auto _ : state) benchmark::DoNotOptimize(b.dados->CalculaTotalCPS());
    if (b.respostas.mensagens != 0) state.SkipWithError("uma regra mostrou mensagem");
    state.counters["linhas"] = b.linhas;
}

void BM_Bare_Agregado(benchmark::State& state)
{
    TotaisBench& b = *g_totais;
    ThrowStatusWrapper& w = b.bare->w;
    // Prepared once, as the program's statements are.
    bench::ComandoNu c(*b.bare, kTotaisAgregado);
    for (auto _ : state) {
        IResultSet* rs = c.abre();
        if (rs->fetchNext(&w, c.saida.data()) == IStatus::RESULT_OK) benchmark::DoNotOptimize(c.saida.data());
        rs->close(&w);
    }
}

BENCHMARK(BM_CalculaTotalCPS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare_Agregado)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        TotaisBench b;
        g_totais = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double t = reporter.median("BM_CalculaTotalCPS"), a = reporter.median("BM_Bare_Agregado");
        if (t > 0 && a > 0) std::fprintf(stderr, "CalculaTotalCPS/bare aggregate ratio: %.2fx (target <= 1.50x)\n", t / a);
        g_totais = nullptr;
    });
}
