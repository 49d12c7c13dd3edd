// "Itens do Simpro" over 100,000 items of the guide: a search of the typed
// name (from that name on, in name order) and of a "%" pattern, up to the
// first screen of the list as the grid shows it, against the bare reads of
// the same rows by the same statement on the Firebird OO API.
//
// TAV_BENCH_ROWS sets the number of items (default 100000).
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "pharmacy/GuiasPreco.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"

namespace {

struct SimproBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    std::unique_ptr<TSimpro> janela;
    int itens = bench::rows(100000);

    SimproBench() : Programa(QStringLiteral("simpro.fdb"))
    {
        const QString gerador = QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999) ");
        // Twenty kinds of material in turn, each with its size number.
        const QString i = QStringLiteral("(A.X * 1000 + B.X)");
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("DELETE FROM SIMPRO"));
        q.execSQL();
        q.setSql(QStringLiteral("INSERT INTO SIMPRO (CD_SIMPRO, DESCRICAO, FABRICA, PC_FR_FAB, PC_FR_VEND, TP_EMBAL, TP_FRACAO, TUSS) ") +
                 gerador +
                 QStringLiteral("SELECT 100000 + %1, TRIM(SUBSTRING('AGULHA    CATETER   COMPRESSA CURATIVO  DRENO     EQUIPO    "
                                "ESPARADRAPGAZE      LUVA      MASCARA   SERINGA   SONDA     SCALP     FIO       BOLSA     "
                                "CANULA    COLETOR   ELETRODO  FRALDA    TUBO      ' FROM 1 + 10 * MOD(%1, 20) FOR 10)) || ' N ' || %1, "
                                "'FAB' || MOD(%1, 40), 1 + MOD(%1, 100) / 10.0, 2 + MOD(%1, 100) / 10.0, 'CX', 'UN', 7000000 + %1 "
                                "FROM N A CROSS JOIN N B WHERE %1 < %2")
                     .arg(i)
                     .arg(itens));
        q.execSQL();
        sgbd->TransFatura->commit();
        bare = std::make_unique<bench::BareFirebird>(banco);
        janela = std::make_unique<TSimpro>();
        janela->resize(1366, 700);
        janela->show();
    }
    ~SimproBench()
    {
        janela.reset();
        bare.reset();
    }
};

SimproBench* simproBench = nullptr;

int simproLeTela(ui::DBGrid& g)
{
    QAbstractItemModel* m = g.model();
    const int linhas = std::min(m->rowCount(), g.viewport()->height() / std::max(1, g.verticalHeader()->defaultSectionSize()) + 1);
    for (int r = 0; r < linhas; ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            QString t = m->data(m->index(r, c)).toString();
            benchmark::DoNotOptimize(t);
        }
    return linhas;
}

const char* simproTexto(int caso) { return caso == 0 ? "SONDA" : "%SONDA N 9%"; }

int simproLinhas = 0;

void simproJanela(benchmark::State& state, int caso)
{
    TSimpro& j = *simproBench->janela;
    j.w_Nome->setText(QString::fromLatin1(simproTexto(caso)));
    for (auto _ : state) {
        j.Busca();
        simproLinhas = simproLeTela(*j.DBGrid1);
    }
    state.counters["linhas"] = simproLinhas;
    state.counters["itens"] = simproBench->itens;
}

// The window's own statement with the text bound, read bare up to the rows
// the window read for its first screen (the screen and the row under it).
void simproNu(benchmark::State& state, int caso)
{
    TSimpro& j = *simproBench->janela;
    const QByteArray texto(simproTexto(caso));
    j.w_Nome->setText(QString::fromLatin1(texto));
    j.Busca();
    QString sql = j.Simpro->sql().join(QLatin1Char('\n'));
    sql.replace(QLatin1String(":BUSCA"), QLatin1String("?"));
    bench::ComandoNu c(*simproBench->bare, sql.toUtf8());
    c.texto(0, texto);
    const int tela = std::max(1, j.Simpro->fetchedCount());
    int linhas = 0;
    for (auto _ : state) linhas = c.le(tela);
    state.counters["linhas"] = linhas;
}

void BM_Simpro_Nome(benchmark::State& state) { simproJanela(state, 0); }
void BM_Bare_Simpro_Nome(benchmark::State& state) { simproNu(state, 0); }
void BM_Simpro_Padrao(benchmark::State& state) { simproJanela(state, 1); }
void BM_Bare_Simpro_Padrao(benchmark::State& state) { simproNu(state, 1); }

BENCHMARK(BM_Simpro_Nome)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare_Simpro_Nome)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Simpro_Padrao)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare_Simpro_Padrao)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        SimproBench s;
        simproBench = &s;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const auto razao = [&reporter](const char* janela, const char* nu, int caso) {
            const double d = reporter.median(janela);
            const double b = reporter.median(nu);
            if (d > 0 && b > 0) std::fprintf(stderr, "Simpro/Bare ratio (%s): %.2fx (target <= 1.50x)\n", simproTexto(caso), d / b);
        };
        razao("BM_Simpro_Nome", "BM_Bare_Simpro_Nome", 0);
        razao("BM_Simpro_Padrao", "BM_Bare_Simpro_Padrao", 1);
        simproBench = nullptr;
    }, true);
}
