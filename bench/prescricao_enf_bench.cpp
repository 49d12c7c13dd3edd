// The hour grid of a nursing prescription of 40 care items, each scheduled
// every 4 hours and checked at half of its slots by five nurses: the window
// moves to the prescription (the header, its patient and treatments, the
// items in the grid of 48 check columns), against the same reads bare on the
// Firebird OO API.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "nursing/Cad_PrescricaoEnf.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

constexpr int kPrescEnfItens = 40;
constexpr int kPrescEnfNumero = 7;

struct PrescricaoEnfBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    std::unique_ptr<TCad_PrescricaoEnf> janela;

    PrescricaoEnfBench() : Programa(QStringLiteral("prescricaoenf.fdb"))
    {
        executa(QStringLiteral("SELECT 990001, 'PACIENTE DA ALA', 'F' FROM RDB$DATABASE"), "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) ");
        executa(QStringLiteral("SELECT 990001, 990001, 10, 3, 1, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1 FROM RDB$DATABASE"),
                "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1) ");
        executa(QStringLiteral("SELECT 990001, 'ENF. DA ALA', 'S' FROM RDB$DATABASE"), "INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) ");
        // Two prescriptions around the measured one, so that a move reads.
        for (int p : {kPrescEnfNumero - 1, kPrescEnfNumero, kPrescEnfNumero + 1})
            executa(QStringLiteral("SELECT %1, 990001, CURRENT_TIMESTAMP, 990001, 0 FROM RDB$DATABASE").arg(p),
                    "INSERT INTO PRESCRICAOENF (INDICE, CODIGOCPS, DATAHORA, A_MEDICOS, TRATAMENTO) ");
        QString colunas, valores;
        for (int s = 0; s < 24; ++s) {
            const QString n = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
            colunas += QStringLiteral(", APR%1, APRUSER%1, DATAA%1, CHK%1, CHKUSER%1, DATAC%1").arg(n);
            if (s % 4 == 0)
                valores += QStringLiteral(", 'S', 9001 + MOD(X + %1, 5), CURRENT_TIMESTAMP, %2, %3, %4")
                               .arg(s)
                               .arg(s % 8 == 0 ? QStringLiteral("'S'") : QStringLiteral("NULL"))
                               .arg(s % 8 == 0 ? QStringLiteral("9001 + MOD(X, 5)") : QStringLiteral("NULL"))
                               .arg(s % 8 == 0 ? QStringLiteral("CURRENT_TIMESTAMP") : QStringLiteral("NULL"));
            else
                valores += QStringLiteral(", NULL, NULL, NULL, NULL, NULL, NULL");
        }
        const QString gerador = QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < %1) ");
        executa(gerador.arg(kPrescEnfItens - 1) + "SELECT 1 + X, " + QString::number(kPrescEnfNumero) +
                    ", 'CUIDADO DE ENFERMAGEM ' || X || ' COM O TEXTO COMPLETO DA ORIENTAÇÃO', 'RISCO ' || MOD(X, 4), '4/4 h', 'OBS'" + valores +
                    " FROM N",
                "INSERT INTO PRESCRICAOENF1 (INDICE, PRESCRICAO, DESCRICAO, GRUPO, POSOLOGIA, OBSERVACAO" + colunas + ") ");
        bare = std::make_unique<bench::BareFirebird>(banco);
        janela = std::make_unique<TCad_PrescricaoEnf>();
        janela->resize(1366, 700);
        janela->show();
        janela->VaiPara(kPrescEnfNumero);
        QCoreApplication::processEvents();
        std::fprintf(stderr, "prescription %lld: %d items in the grid (%d messages)\n", janela->chaveAtual(),
                     janela->Frases->recordCount(), respostas.mensagens);
    }
    ~PrescricaoEnfBench()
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

PrescricaoEnfBench* g_prescricaoEnf = nullptr;

// The window goes to the prescription from its neighbour: the header, the
// patient's name, the treatments and the 40 items in the grid.
void BM_PrescricaoEnf_Grade(benchmark::State& state)
{
    TCad_PrescricaoEnf& j = *g_prescricaoEnf->janela;
    int itens = 0;
    for (auto _ : state) {
        j.VaiPara(kPrescEnfNumero);
        // The layout the move left for the event loop is the move's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        itens = j.Frases->recordCount();
        state.PauseTiming();
        j.VaiPara(kPrescEnfNumero + 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.ResumeTiming();
    }
    state.counters["itens"] = itens;
}

// The items alone read again through the dataset (the share of the move
// that is the items' reading, their texts included).
void BM_PrescricaoEnf_Itens(benchmark::State& state)
{
    TCad_PrescricaoEnf& j = *g_prescricaoEnf->janela;
    j.VaiPara(kPrescEnfNumero);
    int itens = 0;
    for (auto _ : state) {
        j.Frases->close();
        j.Frases->open();
        itens = j.Frases->recordCount();
    }
    state.counters["itens"] = itens;
}

// The same rows bare: header with its professional, patient, treatments, items.
void BM_Bare_PrescricaoEnf_Leituras(benchmark::State& state)
{
    PrescricaoEnfBench& b = *g_prescricaoEnf;
    bench::ComandoNu cabecalho(*b.bare, "SELECT P.*, M.A_NOME FROM PRESCRICAOENF P LEFT JOIN MEDICOS M ON (M.A_MEDICOS = P.A_MEDICOS) "
                                        "WHERE P.INDICE = ? ORDER BY P.INDICE");
    bench::ComandoNu paciente(*b.bare, "SELECT P.CODIGOPAC, P.A_NOME, P.APELIDO FROM PACIENTE P INNER JOIN CPS1 C ON (C.CODIGOPAC = P.CODIGOPAC) "
                                       "WHERE C.CODIGOCPS = ?");
    bench::ComandoNu tratamentos(*b.bare, "SELECT DISTINCT TRATAMENTO.TRATAMENTO, TRATAMENTO.NOME FROM TRATAMENTO INNER JOIN INTER2 ON "
                                          "(INTER2.TRATAMENTO = TRATAMENTO.TRATAMENTO) WHERE INTER2.CODIGOINT = ? AND TRATAMENTO.PRESCRICAO = 'S' "
                                          "ORDER BY TRATAMENTO.NOME");
    // The window's own item statement, the grid's cut text included.
    bench::ComandoNu itens(*b.bare, "SELECT I.*, CAST(SUBSTRING(I.DESCRICAO FROM 1 FOR 250) AS VARCHAR(250)) AS DESCRICAO1 "
                                    "FROM PRESCRICAOENF1 I WHERE I.PRESCRICAO = ? ORDER BY I.INDICE");
    int linhas = 0;
    for (auto _ : state) {
        cabecalho.inteiro(0, kPrescEnfNumero);
        cabecalho.le();
        paciente.inteiro(0, 990001);
        paciente.le();
        tratamentos.inteiro(0, 990001);
        tratamentos.le();
        itens.inteiro(0, kPrescEnfNumero);
        linhas = itens.le();
    }
    state.counters["itens"] = linhas;
}

BENCHMARK(BM_PrescricaoEnf_Grade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrescricaoEnf_Itens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_PrescricaoEnf_Leituras)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        PrescricaoEnfBench b;
        g_prescricaoEnf = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double grade = reporter.median("BM_PrescricaoEnf_Grade"), nu = reporter.median("BM_Bare_PrescricaoEnf_Leituras");
        if (grade > 0 && nu > 0) std::fprintf(stderr, "nursing prescription hour grid/bare reads of its rows ratio: %.2fx (target <= 1.50x)\n", grade / nu);
        g_prescricaoEnf = nullptr;
    });
}
