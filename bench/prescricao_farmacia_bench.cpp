// The wards' prescription list of the order window ("Prescrição Médica"):
// 150 inpatients with a prescription a day for 30 days, eight medicines each
// in two parts, listed over the 30 days ("Todas"), up to the first screen of
// the grid as it shows it, against the bare reads of the same rows by the
// same statement on the Firebird OO API.
//
// TAV_BENCH_ROWS sets the number of inpatients (default 150).
#include <benchmark/benchmark.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QRadioButton>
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

constexpr int kPrescDias = 30;
constexpr int kPrescItens = 8;

struct PrescricaoFarmaciaBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    std::unique_ptr<TCad_PV> janela;
    int internados = bench::rows(150);

    PrescricaoFarmaciaBench() : Programa(QStringLiteral("prescricao_farmacia.fdb"), true)
    {
        // 0 .. %1 from two levels of 1,000: the engine stops a recursion past 1,024 levels.
        const QString gerador = QStringLiteral("WITH RECURSIVE M (Y) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM M WHERE Y < 999), "
                                               "N (X) AS (SELECT A.Y * 1000 + B.Y FROM M A CROSS JOIN M B WHERE A.Y * 1000 + B.Y <= %1) ");
        executa(QStringLiteral("SELECT 1, 'DR PRESCRITOR' FROM RDB$DATABASE"), "INSERT INTO MEDICOS (A_MEDICOS, A_NOME) ");
        executa(gerador.arg(internados - 1) + "SELECT 100001 + X, 'PACIENTE INTERNADO ' || X, 'F' FROM N", "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) ");
        executa(gerador.arg(internados - 1) + "SELECT 100001 + X, 100001 + X, 10, 3, 1, CURRENT_DATE - 40, CURRENT_TIMESTAMP, CURRENT_DATE - 40, 1, 1 FROM N",
                "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1) ");
        // Keys from 100001 up: the demo rows of the database hold the low ones.
        // A prescription a day of each inpatient, released; the newest today.
        const int prescricoes = internados * kPrescDias;
        executa(gerador.arg(prescricoes - 1) + QStringLiteral("SELECT 100001 + X, 100001 + MOD(X, %1), CURRENT_DATE - %2 + X / %1 + TIME '08:00', 1, 'S' FROM N")
                                                   .arg(internados)
                                                   .arg(kPrescDias - 1),
                "INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, IMPRESSO) ");
        executa(gerador.arg(prescricoes * kPrescItens - 1) +
                    QStringLiteral("SELECT 100001 + X / %1, 100001 + X, 'MEDICAMENTO ' || MOD(X, %1), '6/6 h', 100 + MOD(X, 40), 1 + MOD(X, %1) / 5, "
                                   "IIF(MOD(X, %1) = 7, 'S', 'N') FROM N")
                        .arg(kPrescItens),
                "INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT, POSOLOGIA, A_KITS, PARCELA, SENECESSARIO) ");
        sgbd->TransFatura->commit();
        bare = std::make_unique<bench::BareFirebird>(banco);
        janela = std::make_unique<TCad_PV>();
        janela->resize(1366, 700);
        janela->show();
        janela->PageControl2->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabPrescricao")));
        janela->findChild<QRadioButton*>(QStringLiteral("rbTodas"))->setChecked(true);
        janela->findChild<QDateEdit*>(QStringLiteral("w_Inicio"))->setDate(QDate::currentDate().addDays(-(kPrescDias - 1)));
        janela->findChild<QDateEdit*>(QStringLiteral("w_Fim"))->setDate(QDate::currentDate());
    }
    ~PrescricaoFarmaciaBench()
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

PrescricaoFarmaciaBench* prescBench = nullptr;

// What the grid shows on its first screen: the text of every visible cell.
int prescLeTela(ui::DBGrid& g)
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

int prescLinhas = 0;

void BM_Prescricoes_Processar(benchmark::State& state)
{
    TCad_PV& j = *prescBench->janela;
    for (auto _ : state) {
        j.w_ProcessaClick();
        prescLinhas = prescLeTela(*j.DbAltGrid2);
    }
    state.counters["linhas"] = prescLinhas;
    state.counters["internados"] = prescBench->internados;
}

// The window's own statement, its period bound as the window binds it, read
// bare up to the rows of the first screen.
void BM_Bare_Prescricoes(benchmark::State& state)
{
    TCad_PV& j = *prescBench->janela;
    j.w_ProcessaClick();
    QString sql = j.NotaMed->sql().join(QLatin1Char('\n'));
    sql.replace(QLatin1String(":w_Data1"), QLatin1String("?"));
    sql.replace(QLatin1String(":w_Data2"), QLatin1String("?"));
    bench::ComandoNu c(*prescBench->bare, sql.toUtf8());
    c.instante(0, QDateTime(QDate::currentDate().addDays(-(kPrescDias - 1)), QTime(0, 0)));
    c.instante(1, QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    const int tela = std::max(1, prescLeTela(*j.DbAltGrid2));
    int linhas = 0;
    for (auto _ : state) linhas = c.le(tela);
    state.counters["linhas"] = linhas;
}

BENCHMARK(BM_Prescricoes_Processar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare_Prescricoes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        PrescricaoFarmaciaBench s;
        prescBench = &s;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double d = reporter.median("BM_Prescricoes_Processar");
        const double b = reporter.median("BM_Bare_Prescricoes");
        if (d > 0 && b > 0) std::fprintf(stderr, "Prescricoes/Bare ratio: %.2fx (target <= 1.50x)\n", d / b);
        prescBench = nullptr;
    });
}
