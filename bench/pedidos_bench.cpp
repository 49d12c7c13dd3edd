// The previous orders of the order window over 50,000 orders of 20 cost
// centres in about a year and a half: "Atualizar" with a month's period, the
// confirmed orders not yet authorised, up to the first screen of the list as
// the grid shows it, against the bare reads of the same rows by the same
// statement on the Firebird OO API.
//
// TAV_BENCH_ROWS sets the number of orders (default 50000).
#include <benchmark/benchmark.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QString>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "pharmacy/Cad_PV.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"

namespace {

struct PedidosBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    std::unique_ptr<TCad_PV> janela;
    int pedidos = bench::rows(50000);

    PedidosBench() : Programa(QStringLiteral("pedidos.fdb"), true)
    {
        const QString gerador = QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999) ");
        estoque(gerador + "SELECT 1 + X, 'SETOR ' || X, 'S' FROM N WHERE X < 20", "INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) ");
        estoque(QStringLiteral("SELECT 1, 'FARMACIA', 'S' FROM RDB$DATABASE"), "INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO) ");
        // About 100 orders a day, the newest today; every third not printed, every fourth authorised.
        estoque(gerador + QStringLiteral("SELECT A.X * 1000 + B.X + 1, 1 + MOD(A.X * 1000 + B.X, 20), "
                                         "CURRENT_DATE - (%1 - (A.X * 1000 + B.X)) / 100, '1899-12-30 10:00:00', 7, 7, "
                                         "IIF(MOD(A.X * 1000 + B.X, 5) = 0, 0, 900000 + MOD(A.X * 1000 + B.X, 700)), "
                                         "IIF(MOD(A.X * 1000 + B.X, 3) = 0, 'N', 'S'), 0, 1, 1, IIF(MOD(A.X * 1000 + B.X, 4) = 0, 9, NULL) "
                                         "FROM N A CROSS JOIN N B WHERE A.X * 1000 + B.X < %1")
                              .arg(pedidos),
                "INSERT INTO PV1 (NUMERO, CCUSTO, DATA, HORA, CODIGO, A_CODIGO1, CODIGOINT, IMPRESSO, NOTASAIDA, ESTOQUE, TIPOSOLPROD, "
                "ASS_GERENTE) ");
        db::Query g(sgbd->Almoxa, sgbd->TransAlmoxa);
        g.setSql(QStringLiteral("SET GENERATOR GEN_PV1 TO %1").arg(pedidos));
        g.execSQL();
        sgbd->TransAlmoxa->commit();
        bare = std::make_unique<bench::BareFirebird>(bancoEstoque);
        janela = std::make_unique<TCad_PV>();
        janela->resize(1366, 700);
        janela->show();
        // The list's own page, so that its first screen is the grid's height.
        janela->PageControl2->setCurrentIndex(1);
        janela->DataInicio->setDate(QDate::currentDate().addDays(-30));
        janela->DataFinal->setDate(QDate::currentDate());
        janela->w_Status->setCurrentIndex(1);
        janela->w_Confirmado->setCurrentIndex(0);
    }
    ~PedidosBench()
    {
        janela.reset();
        bare.reset();
    }
    void estoque(const QString& selecao, const QString& insercao)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
    }
};

PedidosBench* pedidosBench = nullptr;

// What the grid shows on its first screen: the text of every visible cell.
int pedidosLeTela(ui::DBGrid& g)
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

int pedidosLinhas = 0;

void BM_Pedidos_Atualizar(benchmark::State& state)
{
    TCad_PV& j = *pedidosBench->janela;
    for (auto _ : state) {
        j.Atualizar();
        pedidosLinhas = pedidosLeTela(*j.DBGrid4);
    }
    state.counters["linhas"] = pedidosLinhas;
    state.counters["pedidos"] = pedidosBench->pedidos;
}

// The window's own statement, its period bound as the window binds it (a
// date written into the text would be converted on every row compared), read
// bare up to the rows of the first screen.
void BM_Bare_Pedidos(benchmark::State& state)
{
    TCad_PV& j = *pedidosBench->janela;
    j.Atualizar();
    QString sql = j.Pedidos->sql().join(QLatin1Char('\n'));
    sql.replace(QLatin1String(":DE"), QLatin1String("?"));
    sql.replace(QLatin1String(":ATE"), QLatin1String("?"));
    bench::ComandoNu c(*pedidosBench->bare, sql.toUtf8());
    c.instante(0, QDateTime(j.DataInicio->date(), QTime(0, 0)));
    c.instante(1, QDateTime(j.DataFinal->date(), QTime(23, 59, 59)));
    const int tela = std::max(1, pedidosLeTela(*j.DBGrid4));
    int linhas = 0;
    for (auto _ : state) linhas = c.le(tela);
    state.counters["linhas"] = linhas;
}

BENCHMARK(BM_Pedidos_Atualizar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare_Pedidos)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        PedidosBench s;
        pedidosBench = &s;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double d = reporter.median("BM_Pedidos_Atualizar");
        const double b = reporter.median("BM_Bare_Pedidos");
        if (d > 0 && b > 0) std::fprintf(stderr, "Pedidos/Bare ratio: %.2fx (target <= 1.50x)\n", d / b);
        pedidosBench = nullptr;
    });
}
