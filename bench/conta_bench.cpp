// Pricing outpatient account items of one insurer through the shared
// datasets, as the account grid does: append an item to CPS2, write its
// procedure code (the code rule validates, completes and prices it) and
// drop it. 10,000 items per iteration over 100 codes of the fee and rates
// tables; the counters give the statements each item runs and how many had
// to be prepared while pricing (0 once the first items have run).
#include <benchmark/benchmark.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <memory>
#include <optional>

#include "bench/Programa.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/PrecoProcedimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/ui/Messages.h"

namespace {

constexpr int kItens = 10000;
constexpr int kCodigos = 100;

struct ContaBench : bench::Programa {
    ContaBench() : Programa(QStringLiteral("conta.fdb"))
    {
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (1, 'DR. BENCH', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (1, 'PACIENTE', 'F')");
        executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (5, 'CH', '2020-01-01', '2030-12-31', 0.5)");
        executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (6, 'TX', '2020-01-01', '2030-12-31', 1)");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, "
                "MOETABRX, CONSULTA, CONSULTA1, FROMCONVENIO, ADCAMB, FILME, FORMULA, EMPRESA) VALUES "
                "(10, 'PLANO', 1, 2, 0, 5, 6, 5, 5, 80, 100, 1, 'S', 10, 0, 1)");
        // Half of the codes in the fee table, half in the rates table, and
        // some thousands of other rows around them.
        executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO, A_NOME) "
                "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999) "
                "SELECT LPAD(CAST(31000000 + X AS VARCHAR(8)), 8, '0'), MOD(X, 2) + 1, IIF(MOD(X, 2) = 0, 'H', 'T'), "
                "10 + MOD(X, 7), 2, IIF(MOD(X, 5) = 0, 1, 0), 'S', 'SERVICO ' || X FROM N");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                "A_CODIGO1, FATURA, EMPRESA) VALUES (1, 1, 10, 1, 1, '2026-03-10', '2026-03-10 08:00', '2026-03-10', 1, 1, 0, 1)");
        dados->Vendedor->close();
        dados->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        dados->Vendedor->open();
        dados->CPS1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=01"));
        dados->CPS1->open();
        dados->CPS2->open();
    }

    void executa(const char* sql)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QString::fromUtf8(sql));
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }

    void precifica(int i)
    {
        db::DataSet* it = dados->CPS2;
        it->append();
        it->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(QString::number(31000000 + (i % kCodigos) * 10 + i % 2));
        benchmark::DoNotOptimize(it->fieldByName(QStringLiteral("VALOR"))->asFloat());
        it->cancel();
    }
};

void BM_PrecificaItensAmbulatoriais(benchmark::State& state)
{
    ContaBench b;
    for (int i = 0; i < kCodigos; ++i) b.precifica(i);   // the first items prepare the statements
    const int preparadas = PrecoProcedimento().preparacoes();
    const int executadas = PrecoProcedimento().execucoes();
    long long itens = 0;
    for (auto _ : state) {
        for (int i = 0; i < kItens; ++i) b.precifica(i);
        itens += kItens;
    }
    if (b.respostas.mensagens != 0) state.SkipWithError("uma regra mostrou mensagem");
    state.SetItemsProcessed(itens);
    state.counters["comandos_por_item"] =
        static_cast<double>(PrecoProcedimento().execucoes() - executadas) / static_cast<double>(itens);
    state.counters["preparados_no_laco"] = PrecoProcedimento().preparacoes() - preparadas;
    state.counters["us_por_item"] = benchmark::Counter(static_cast<double>(itens), benchmark::Counter::kIsRate |
                                                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrecificaItensAmbulatoriais)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
