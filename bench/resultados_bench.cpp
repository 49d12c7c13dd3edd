// The results list of the laboratory and imaging items ("Resultados de
// Exames") over 5,000 items of yesterday and today (and as many of older
// days and some consultations, which the list leaves out), with reports on a third of them and the
// laboratory's values on the laboratory items: "Buscar" with no name and the
// whole list read, against the bare read of the same rows on the Firebird OO
// API (the window's statement, prepared once: its first 64 rows, then all).
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QLineEdit>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "exams/xresultadoexames.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "ui_xresultadoexames.h"

namespace {

struct ResultadosBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    std::unique_ptr<Tresultadoexames> janela;
    QByteArray sql;
    static constexpr int itens = 5000, antigos = 5000, consultas = 500, atendimentos = 1000;

    ResultadosBench() : Programa(QStringLiteral("resultados.fdb"))
    {
        const auto gera = [](int n) {
            return QStringLiteral("WITH RECURSIVE A (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM A WHERE I < %1), "
                                  "B (J) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT J + 1 FROM B WHERE J < 99), "
                                  "N (X) AS (SELECT A.I * 100 + B.J FROM A CROSS JOIN B) ")
                .arg((n + 99) / 100 - 1);
        };
        const QString at = QString::number(atendimentos);
        executa("SELECT 90001, 'DRA. SOLICITANTE', 'S' FROM RDB$DATABASE", "INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) ");
        executa(gera(atendimentos) + "SELECT 60000 + X, 'PACIENTE ' || X, IIF(MOD(X, 2) = 0, 'F', 'M') FROM N",
                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) ");
        // Places by plan: ward, emergency and outpatient alike.
        executa(gera(atendimentos) + "SELECT 300000 + X, 60000 + X, 1, 1 + MOD(X, 9), 90001, CURRENT_DATE - 1, CURRENT_DATE - 1, CURRENT_DATE - 1, 1, 1, 0, 1 "
                                     "FROM N",
                "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) ");
        // Two laboratory exams, an ultrasound, a radiology and a CT scan; a consultation the list leaves out.
        executa("SELECT 90101, 1, '40304361', 'HEMOGRAMA COMPLETO', 'E', 'HEM' FROM RDB$DATABASE UNION ALL "
                "SELECT 90102, 1, '40302040', 'GLICOSE', 'E', 'GLI' FROM RDB$DATABASE UNION ALL "
                "SELECT 90103, 1, '40901300', 'ULTRASSOM ABDOME TOTAL', 'U', NULL FROM RDB$DATABASE UNION ALL "
                "SELECT 90104, 1, '40805018', 'RX TORAX PA', 'R', NULL FROM RDB$DATABASE UNION ALL "
                "SELECT 90105, 1, '41001010', 'TOMOGRAFIA DE CRANIO', 'Q', NULL FROM RDB$DATABASE UNION ALL "
                "SELECT 90106, 1, '10101012', 'CONSULTA', 'C', NULL FROM RDB$DATABASE",
                "INSERT INTO SERVICOS (CODIGOSERV, TABELA, A_CODAMB, A_NOME, A_TIPO, LAB) ");
        // The 5,000 listed items: half yesterday, half today, over the five
        // listed kinds, a status of the laboratory on some. The older items
        // and the consultations of the two days stay out of the list.
        const QString item = QStringLiteral("SELECT %1 + X, 300000 + MOD(X, ") + at +
                             QStringLiteral("), %3, (SELECT A_CODAMB FROM SERVICOS WHERE CODIGOSERV = %3), 90001, "
                                            "%2, DATEADD(MINUTE, MOD(X, 1400), %2), IIF(MOD(X, 7) = 0, '3', IIF(MOD(X, 7) = 1, '1', NULL)) FROM N");
        const QString insereItem = QStringLiteral("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, DATA, HORA, STATUS_LAB) ");
        const QString doisDias = QStringLiteral("CAST(CURRENT_DATE - MOD(X, 2) AS TIMESTAMP)");
        executa(gera(itens) + item.arg(QString::number(1), doisDias, QStringLiteral("90101 + MOD(X, 5)")), insereItem);
        executa(gera(antigos) + item.arg(QString::number(1 + itens), QStringLiteral("CAST(CURRENT_DATE - 3 - MOD(X, 20) AS TIMESTAMP)"),
                                         QStringLiteral("90101 + MOD(X, 6)")),
                insereItem);
        executa(gera(consultas) + item.arg(QString::number(1 + itens + antigos), doisDias, QStringLiteral("90106")), insereItem);
        // A report on every third item, signed on every other one of those.
        executa(gera(itens) + "SELECT 1 + X, 1 + X, 90101 + MOD(X, 6), IIF(MOD(X, 2) = 0, 'DRA. SOLICITANTE', NULL) FROM N WHERE MOD(X, 3) = 0",
                "INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, CODIGOSERV, ASSINATURA1) ");
        // Two values of each laboratory exam per attendance.
        executa(gera(atendimentos * 4) + QStringLiteral("SELECT 1 + X, 300000 + MOD(X / 2, ") + at +
                    QStringLiteral("), 1 + X, IIF(MOD(X / 2, 2) = 0, 'HEM', 'GLI'), 'VALOR ' || MOD(X, 2), MOD(X, 97) || ' mg/dL' FROM N"),
                "INSERT INTO CPSLAUDOVAR (INDICE, CPS, CODIGOCPS, MNM, DESCRICAO, VALOR) ");
        janela = std::make_unique<Tresultadoexames>();
        // The window's own statement, with no name typed.
        QStringList linhas = janela->LAUDOSLAB->sql();
        sql = linhas.join(QLatin1Char('\n')).toUtf8();
        bare = std::make_unique<bench::BareFirebird>(banco);
    }
    ~ResultadosBench()
    {
        janela.reset();
        bare.reset();
    }

    void executa(const QString& selecao, const QString& insercao)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

ResultadosBench* g_resultados = nullptr;

void BM_ResultadosPrimeiraTela(benchmark::State& state)
{
    Tresultadoexames& j = *g_resultados->janela;
    j.form()->Edit1->clear();
    int linhas = 0;
    for (auto _ : state) {
        j.BitBtn1Click();
        linhas = j.LAUDOSLAB->fetchedCount();
        benchmark::DoNotOptimize(linhas);
    }
    state.counters["linhas"] = linhas;
}

void BM_Bare_ResultadosPrimeiraTela(benchmark::State& state)
{
    bench::ComandoNu c(*g_resultados->bare, g_resultados->sql);
    int linhas = 0;
    for (auto _ : state) {
        linhas = c.le(64);
        benchmark::DoNotOptimize(linhas);
    }
    state.counters["linhas"] = linhas;
}

// The whole list, as scrolling to its end reads it.
void BM_ResultadosLista(benchmark::State& state)
{
    Tresultadoexames& j = *g_resultados->janela;
    j.form()->Edit1->clear();
    int linhas = 0;
    for (auto _ : state) {
        j.BitBtn1Click();
        linhas = j.LAUDOSLAB->recordCount();
        benchmark::DoNotOptimize(linhas);
    }
    state.counters["linhas"] = linhas;
}

void BM_Bare_ResultadosLista(benchmark::State& state)
{
    bench::ComandoNu c(*g_resultados->bare, g_resultados->sql);
    int linhas = 0;
    for (auto _ : state) {
        linhas = c.le();
        benchmark::DoNotOptimize(linhas);
    }
    state.counters["linhas"] = linhas;
}

BENCHMARK(BM_ResultadosPrimeiraTela)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_ResultadosPrimeiraTela)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultadosLista)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_ResultadosLista)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        ResultadosBench b;
        g_resultados = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double tela = reporter.median("BM_ResultadosPrimeiraTela"), telaNu = reporter.median("BM_Bare_ResultadosPrimeiraTela");
        const double lista = reporter.median("BM_ResultadosLista"), listaNu = reporter.median("BM_Bare_ResultadosLista");
        if (tela > 0 && telaNu > 0)
            std::fprintf(stderr, "results list first screen/bare read ratio: %.2fx (target <= 1.50x)\n", tela / telaNu);
        if (lista > 0 && listaNu > 0) std::fprintf(stderr, "results list whole/bare read ratio: %.2fx (target <= 1.50x)\n", lista / listaNu);
        g_resultados = nullptr;
    });
}
