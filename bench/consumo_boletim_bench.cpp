// The surgical bulletin's page "Consumo" on an account part of 2,000 lines
// (1,000 procedure lines, 1,000 mat/med lines): the page chosen by its tab
// on a bulletin shown (its attendance stands in the shared data module; the
// page reads the part as stored and opens both line sets for their grids)
// and each grid sorted by a title click (the value column), against the bare
// reads of the same rows: the part as stored and each line statement,
// opened and sorted, prepared once on the Firebird OO API and read for as
// many rows as the window fetched.
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabWidget>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "surgery/BoletimCirurgico.h"
#include "surgery/BoletimConsumo.h"

namespace {

constexpr int kCbLinhas = 1000;

struct ConsumoBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    // What the window's road fetched, for the bare reads of the same rows.
    int abertosProc = 0, ordenadosProc = 0, abertosMM = 0, ordenadosMM = 0;
    long long executados = 0, preparados = 0;   // statements of one round
    QStringList sqlProc, sqlMM, sqlCps1, sqlParte;

    ConsumoBench() : Programa(QStringLiteral("consumo.fdb"))
    {
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (1, 'PACIENTE')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (1, 'DR. CIRURGIAO', 'S')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO) VALUES (10, 'PLANO SAUDE', 1)");
        executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, TIPO) VALUES (61, 'HERNIORRAFIA', '6')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, ATIVO) VALUES (900, '31000010', 'EXAME', 1, 'S')");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB, A_ATIVO) VALUES (901, 'DIPIRONA', '72140011', 'S')");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                "EMPRESA) VALUES (1, 1, 10, 3, 1, '2026-03-10', '2026-03-10 08:00', '2026-03-10', 1, 1, 0, 1)");
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO) "
                "VALUES (900, 1, 61, 10, '2026-03-10', '10:00', 1)");
        executa("INSERT INTO NOTASALA1 (NUMERO, DATA, CODIGOINT, TRATAMENTO, CIRURGIAO, TIPOCOBRANCA, USER1, DATA1) "
                "VALUES (20, '2026-03-10 11:00', 1, 61, 1, 'H', 1, CURRENT_TIMESTAMP)");
        const QString gerador =
            QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < %1) ").arg(kCbLinhas);
        executa(gerador + "SELECT X, 1, 61, DATEADD(MOD(X, 20) DAY TO DATE '2026-03-10'), TIME '10:00', '31000010', 900, 1, 1, "
                          "MOD(X * 37, 500) + 0.5, 'N', 'S', 1 FROM N",
                "INSERT INTO INTER3 (INTER3NO, CODIGOINT, TRATAMENTO, A_DATA, A_HORA, CODIGOAMB, CODIGOSERV, A_MEDICOS, QUANTIDADE, VALOR, "
                "DHE, COBRAR, CODIGO) ");
        executa(gerador + "SELECT X, 1, 61, 901, DATEADD(MOD(X, 20) DAY TO DATE '2026-03-10'), TIME '10:00', 1, MOD(X * 53, 300) + 0.25, 1, 'S' FROM N",
                "INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, A_DATA, A_HORA, QUANTIDADE, VALOR, CODIGO, COBRAR) ");
        executa("SET GENERATOR GEN_NOTASALA1 TO 20");
        bare = std::make_unique<bench::BareFirebird>(banco);
    }
    ~ConsumoBench() { bare.reset(); }

    void executa(const QString& selecao, const QString& insercao = QString())
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

ConsumoBench* g_cb = nullptr;

// A title click on the grid's column of `campo` (the header's own signal).
void cbOrdena(ui::DBGrid* g, const char* campo)
{
    Q_EMIT g->horizontalHeader()->sectionClicked(g->dataModel()->columnOfField(QLatin1String(campo)));
}

// The bulletin at 1366x740 on its first page, where each round starts.
struct CbJanela {
    TBoletimCirurgico janela;
    QTabWidget* paginas = nullptr;
    CbJanela()
    {
        janela.resize(1366, 740);
        janela.show();
        paginas = janela.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        paginas->setCurrentIndex(TBoletimCirurgico::PgBoletim);
        QCoreApplication::processEvents();
    }
};

// The window's road: the consumption page opened, then both grids ordered by
// their value column by a title click; what it fetched and the statements it
// read are kept for the bare reads of the same rows.
long long cbCaminho(TBoletimCirurgico& janela, QTabWidget* paginas, ConsumoBench& b)
{
    paginas->setCurrentIndex(TBoletimCirurgico::PgConsumo);
    b.abertosProc = DadosInternacao()->Inter3->fetchedCount();
    b.abertosMM = DadosInternacao()->Inter32->fetchedCount();
    cbOrdena(janela.Consumo->DBGridInter3, "VALOR");
    janela.Consumo->PageControlConsumo->setCurrentIndex(1);
    cbOrdena(janela.Consumo->DBGrid32, "VALOR");
    b.ordenadosProc = DadosInternacao()->Inter3->fetchedCount();
    b.ordenadosMM = DadosInternacao()->Inter32->fetchedCount();
    return b.abertosProc + b.abertosMM + b.ordenadosProc + b.ordenadosMM;
}

// Back where a round starts: the first page, the first order.
void cbVolta(TBoletimCirurgico& janela, QTabWidget* paginas, ConsumoBench& b)
{
    b.sqlProc = DadosInternacao()->Inter3->sql();
    b.sqlMM = DadosInternacao()->Inter32->sql();
    b.sqlCps1 = DadosAtendimento()->CPS1->sql();
    b.sqlParte = DadosInternacao()->Inter2->sql();
    janela.Consumo->PageControlConsumo->setCurrentIndex(0);
    for (db::DataSet* ds : {DadosInternacao()->Inter3, DadosInternacao()->Inter32}) {
        ds->close();
        ds->setSqlLine(5, ds == DadosInternacao()->Inter3 ? QStringLiteral("ORDER BY Inter3.INTER3NO") : QStringLiteral("ORDER BY Inter32.INTER3NO"));
        ds->setSqlLine(6, QStringLiteral("ASC"));
    }
    // Leaving the page closes the line sets it opened.
    paginas->setCurrentIndex(TBoletimCirurgico::PgBoletim);
    QCoreApplication::processEvents();
}

// One round of the road before any benchmark, so that the bare side has its
// statements and counts whichever of the two runs first.
void cbCaptura(ConsumoBench& b)
{
    CbJanela j;
    TBoletimCirurgico& janela = j.janela;
    QTabWidget* paginas = j.paginas;
    // The statements of a round are counted here, with the trace on; the
    // timed rounds of both sides run without it.
    b.sgbd->Fatura->setTrace(true);
    bench::Comandos::start();
    cbCaminho(janela, paginas, b);
    bench::Comandos::stop();
    b.sgbd->Fatura->setTrace(false);
    b.executados = bench::Comandos::executados();
    b.preparados = bench::Comandos::preparados();
    cbVolta(janela, paginas, b);
}

void BM_Consumo_AbreOrdena(benchmark::State& state)
{
    ConsumoBench& b = *g_cb;
    CbJanela j;
    TBoletimCirurgico& janela = j.janela;
    QTabWidget* paginas = j.paginas;
    long long linhas = 0;
    for (auto _ : state) {
        linhas = cbCaminho(janela, paginas, b);
        state.PauseTiming();
        cbVolta(janela, paginas, b);
        state.ResumeTiming();
    }
    state.counters["linhas"] = static_cast<double>(linhas);
    state.counters["executados"] = static_cast<double>(b.executados);
    state.counters["preparados"] = static_cast<double>(b.preparados);
}

// The statement as the bare attachment takes it: the part's key written in.
QByteArray cbNu(QStringList sql, int linhaOrdem = -1, const QString& ordem = QString(), const QString& direcao = QString())
{
    if (linhaOrdem >= 0) {
        sql[linhaOrdem] = ordem;
        sql[linhaOrdem + 1] = direcao;
    }
    return sql.join(QLatin1Char('\n'))
        .replace(QLatin1String(":CODIGOINT"), QLatin1String("1"))
        .replace(QLatin1String(":TRATAMENTO"), QLatin1String("61"))
        .replace(QLatin1String(":CODIGOCPS"), QLatin1String("1"))
        .toUtf8();
}

void BM_Bare_AbreOrdena(benchmark::State& state)
{
    ConsumoBench& b = *g_cb;
    bench::ComandoNu parte(*b.bare, cbNu(b.sqlParte));
    bench::ComandoNu proc(*b.bare, cbNu(b.sqlProc, 5, QStringLiteral("ORDER BY Inter3.INTER3NO"), QStringLiteral("ASC")));
    bench::ComandoNu procOrd(*b.bare, cbNu(b.sqlProc));
    bench::ComandoNu mm(*b.bare, cbNu(b.sqlMM, 5, QStringLiteral("ORDER BY Inter32.INTER3NO"), QStringLiteral("ASC")));
    bench::ComandoNu mmOrd(*b.bare, cbNu(b.sqlMM));
    long long linhas = 0;
    for (auto _ : state) {
        parte.le();
        linhas = proc.le(b.abertosProc) + mm.le(b.abertosMM) + procOrd.le(b.ordenadosProc) + mmOrd.le(b.ordenadosMM);
    }
    state.counters["linhas"] = static_cast<double>(linhas);
}

BENCHMARK(BM_Consumo_AbreOrdena)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_AbreOrdena)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        bench::Comandos::instala();
        ConsumoBench b;
        g_cb = &b;
        cbCaptura(b);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double janela = reporter.median("BM_Consumo_AbreOrdena"), nu = reporter.median("BM_Bare_AbreOrdena");
        if (janela > 0 && nu > 0)
            std::fprintf(stderr, "bulletin 'Consumo' page (2,000 lines) opened and sorted/bare reads ratio: %.2fx (target <= 1.50x)\n",
                         janela / nu);
        std::fprintf(stderr, "rows fetched: procedures %d opened, %d sorted; mat/med %d opened, %d sorted\n", b.abertosProc, b.ordenadosProc,
                     b.abertosMM, b.ordenadosMM);
        g_cb = nullptr;
    });
}
