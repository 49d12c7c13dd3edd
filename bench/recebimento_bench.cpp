// The receipt list "Lista de Saidas" over a month of 20,000 issues of kinds
// 1, 5 and 8 (with 2,000 issues of another kind in the month and 40,000 of
// the two months before): "&Filtrar" with every cost centre, signed or not,
// up to the first screen of the list as the grid shows it, the names of
// who dispensed and who received looked up, against the bare reads of the
// same rows by the same statement on the Firebird OO API.
//
// TAV_BENCH_ROWS sets the issues of the month (default 20000).
#include <benchmark/benchmark.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "pharmacy/ReceberSaidas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"

namespace {

struct RecebimentoBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    std::unique_ptr<TReceberSaidas> janela;
    int saidas = bench::rows(20000);

    RecebimentoBench() : Programa(QStringLiteral("recebimento.fdb"), true)
    {
        const QString gerador = QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999) ");
        // Thirty users dispense and sign.
        {
            db::Query q(sgbd->Fatura, sgbd->TransFatura);
            q.setSql(QStringLiteral("INSERT INTO USUARIOS (CODIGO, APELIDO, A_NOME, ATIVO) ") + gerador +
                     QStringLiteral("SELECT 1000 + X, 'FARM' || X, 'USUARIO DA FARMACIA ' || X, 'S' FROM N WHERE X < 30"));
            q.execSQL();
            sgbd->TransFatura->commit();
        }
        estoque(gerador + "SELECT 1 + X, 'SETOR ' || X, 'S' FROM N WHERE X < 20", "INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) ");
        // The two months before (the lower numbers), then the month: its
        // issues spread over its 30 days, every eleventh of another kind.
        // Every other issue signed.
        const int antes = 2 * saidas;
        const int mes = saidas + saidas / 10;
        const int total = antes + mes;
        const QString i = QStringLiteral("(A.X * 1000 + B.X)");
        estoque(gerador + QStringLiteral("SELECT %1 + 1, 1 + MOD(%1, 20), "
                                         "IIF(%1 < %2, CURRENT_DATE - 30 - ((%2 - 1 - %1) * 60 / %2), "
                                         "CURRENT_DATE - ((%3 - 1 - (%1 - %2)) * 30 / %3)), '10:00', 0, "
                                         "IIF(MOD(%1, 11) = 10, '2', SUBSTRING('158' FROM 1 + MOD(%1, 3) FOR 1)), "
                                         "'S', 1000 + MOD(%1, 30), IIF(MOD(%1, 2) = 0, 1000 + MOD(%1, 29), NULL), "
                                         "IIF(MOD(%1, 2) = 0, CURRENT_TIMESTAMP, NULL) "
                                         "FROM N A CROSS JOIN N B WHERE %1 < %4")
                              .arg(i)
                              .arg(antes)
                              .arg(mes)
                              .arg(total),
                "INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, HORA, CODIGOINT, TIPOSAIDA, IMPRESSO, CODIGO, ASSINATURA1, DATA3) ");
        // Three items per issue of the month.
        estoque(gerador + QStringLiteral("SELECT S.CODSAIDA, 1 + MOD(S.CODSAIDA + N.X, 50), 2, 'L' || N.X FROM SAIDA1 S "
                                         "CROSS JOIN N WHERE N.X < 3 AND S.DATA > CURRENT_DATE - 30"),
                "INSERT INTO SAIDA2 (CODSAIDA, CODIGOMM, QUANTIDADE, LOTE) ");
        estoque(gerador + QStringLiteral("SELECT 1 + X, 'PRODUTO ' || X, 'S' FROM N WHERE X < 50"), "INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO) ");
        db::Query g(sgbd->Almoxa, sgbd->TransAlmoxa);
        g.setSql(QStringLiteral("SET GENERATOR GEN_SAIDA1 TO %1").arg(total));
        g.execSQL();
        sgbd->TransAlmoxa->commit();
        bare = std::make_unique<bench::BareFirebird>(bancoEstoque);
        janela = std::make_unique<TReceberSaidas>();
        janela->resize(1366, 700);
        janela->show();
        janela->w_DataFiltro->setDate(QDate::currentDate().addDays(-29));
        janela->w_DataFiltro1->setDate(QDate::currentDate());
        janela->CheckBox1->setChecked(false);
    }
    ~RecebimentoBench()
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

RecebimentoBench* recebimentoBench = nullptr;

// What the grid shows on its first screen: the text of every visible cell.
int recebimentoLeTela(ui::DBGrid& g)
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

int recebimentoLinhas = 0;

void BM_Recebimento_Filtrar(benchmark::State& state)
{
    TReceberSaidas& j = *recebimentoBench->janela;
    for (auto _ : state) {
        j.BitBtn1Click();
        recebimentoLinhas = recebimentoLeTela(*j.GridSaidas);
    }
    state.counters["linhas"] = recebimentoLinhas;
    state.counters["saidas"] = recebimentoBench->saidas;
}

// The window's own statement, its period bound as the window binds it, read
// bare up to the rows of the first screen.
void BM_Bare_Recebimento(benchmark::State& state)
{
    TReceberSaidas& j = *recebimentoBench->janela;
    j.BitBtn1Click();
    QString sql = j.ListaSaidas->sql().join(QLatin1Char('\n'));
    sql.replace(QLatin1String(":DE"), QLatin1String("?"));
    sql.replace(QLatin1String(":ATE"), QLatin1String("?"));
    bench::ComandoNu c(*recebimentoBench->bare, sql.toUtf8());
    c.instante(0, QDateTime(j.w_DataFiltro->date(), QTime(0, 0)));
    c.instante(1, QDateTime(j.w_DataFiltro1->date(), QTime(0, 0)));
    const int tela = std::max(1, recebimentoLeTela(*j.GridSaidas));
    int linhas = 0;
    for (auto _ : state) linhas = c.le(tela);
    state.counters["linhas"] = linhas;
}

BENCHMARK(BM_Recebimento_Filtrar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare_Recebimento)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        RecebimentoBench s;
        recebimentoBench = &s;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double d = reporter.median("BM_Recebimento_Filtrar");
        const double b = reporter.median("BM_Bare_Recebimento");
        if (d > 0 && b > 0) std::fprintf(stderr, "Recebimento/Bare ratio: %.2fx (target <= 1.50x)\n", d / b);
        recebimentoBench = nullptr;
    }, true);
}
