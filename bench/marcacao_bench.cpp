// A professional's month of agendas in the appointment book: 20 days of 40
// slots each, half of them booked (patient, insurer, procedure), loaded day
// by day by the book's own load (the day's condition, the shared appointment
// dataset with its calculated columns, the grid's model, the booked count,
// the holiday and the in-house check), against the bare reads of the same
// rows: the day's statement prepared once on the Firebird OO API and read
// whole for each day.
#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/DadosAgenda.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "scheduling/RegMarcacao.h"

namespace {

constexpr int kDias = 20;
constexpr int kSlots = 40;
const QDate kInicio(2026, 3, 2);

struct MarcacaoBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    QList<QDate> dias;

    MarcacaoBench() : Programa(QStringLiteral("marcacao.fdb"))
    {
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA, SEGUNDA2, TERCA2, QUARTA2, QUINTA2, SEXTA2) "
                "VALUES (900, 'DRA. LUCIA', 'S', 'S', 'S', 20, 20, 20, 20, 20)");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (10, 'PLANO SAUDE', 'N')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (900, '10101012', 'CONSULTA', 1)");
        const QString gerador =
            QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < %1) ");
        executa(gerador.arg(999) + "SELECT 5000 + X, 'PACIENTE ' || X, DATEADD(-X * 11 DAY TO DATE '1990-01-01'), 'RUA ' || X, "
                                   "'CIDADE ' || MOD(X, 20), 'M' || X FROM N",
                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NASC, ENDERECO, CIDADE, MATRICULA) ");
        for (QDate d = kInicio; dias.size() < kDias; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5) continue;
            dias << d;
        }
        for (int i = 0; i < kDias; ++i) {
            const QString dia = dias[i].toString(Qt::ISODate);
            executa(gerador.arg(kSlots - 1) +
                        QStringLiteral("SELECT 900, DATE '%1', DATEADD(15 * X MINUTE TO TIME '08:00'), 1, 1, '10101012', "
                                       "IIF(MOD(X, 2) = 0, 5000 + MOD(X * 37 + %2, 1000), NULL), "
                                       "IIF(MOD(X, 2) = 0, 'PACIENTE ' || MOD(X * 37 + %2, 1000), NULL), "
                                       "IIF(MOD(X, 2) = 0, 10, NULL), IIF(MOD(X, 2) = 0, 900, NULL) FROM N")
                            .arg(dia)
                            .arg(i * 13),
                    "INSERT INTO MARCACAO (A_MEDICOS, DATA, HORA, STATUS, CODIGO, CODIGOAMB, CODIGOPAC, PACIENTE, CONVENIO, CODIGOPROC) ");
        }
        bare = std::make_unique<bench::BareFirebird>(banco);
    }
    ~MarcacaoBench() { bare.reset(); }

    void executa(const QString& selecao, const QString& insercao = QString())
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

MarcacaoBench* g_marcacao = nullptr;

void BM_Agenda_Dias(benchmark::State& state)
{
    TRegMarcacao janela;
    janela.FormActivate();
    janela.w_Medicos->setCurrentIndex(janela.w_Medicos->findData(900));
    db::DataSet* m = DadosAgenda()->Marcacao;
    const auto mes = [&] {
        long long n = 0;
        for (const QDate& d : g_marcacao->dias) {
            janela.w_Data->setSelectedDate(d);
            janela.w_DataClick();
            n += m->recordCount();
        }
        return n;
    };
    // The statements are counted over one month before the timed ones: the
    // trace that counts them formats every statement's text, work the
    // program does not do and the bare reads are not charged with.
    mes();   // statements prepared once per session
    g_marcacao->sgbd->Fatura->setTrace(true);
    bench::Comandos::start();
    mes();
    bench::Comandos::stop();
    g_marcacao->sgbd->Fatura->setTrace(false);
    const double executados = bench::Comandos::executados(), preparados = bench::Comandos::preparados();
    long long linhas = 0;
    for (auto _ : state) linhas = mes();
    state.counters["linhas"] = static_cast<double>(linhas);
    // Statements per day loaded.
    state.counters["executados"] = executados / kDias;
    state.counters["preparados"] = preparados / kDias;
}

void BM_Bare_Dias(benchmark::State& state)
{
    MarcacaoBench& b = *g_marcacao;
    // The day's statement as the book runs it, the day given as days after the first.
    QStringList linhas = DadosAgenda()->Marcacao->sql();
    linhas[4] = QStringLiteral("WHERE M.A_MEDICOS = ? AND M.DATA = DATEADD(? DAY TO DATE '2026-03-02')");
    bench::ComandoNu c(*b.bare, linhas.join(QLatin1Char('\n')).toUtf8());
    long long total = 0;
    for (auto _ : state) {
        total = 0;
        for (const QDate& d : b.dias) {
            c.inteiro(0, 900);
            c.inteiro(1, kInicio.daysTo(d));
            total += c.le();
        }
    }
    state.counters["linhas"] = static_cast<double>(total);
}

// The slots alone: the appointment columns of the day, without the
// insurer, procedure, patient, unit and attendance columns the grid shows.
void BM_Bare_SoMarcacao(benchmark::State& state)
{
    MarcacaoBench& b = *g_marcacao;
    QString colunas = DadosAgenda()->Marcacao->sql().value(0);
    colunas = colunas.left(colunas.indexOf(QStringLiteral(", C.A_NOME")));
    bench::ComandoNu c(*b.bare, (colunas + QStringLiteral(" FROM MARCACAO M WHERE M.A_MEDICOS = ? AND "
                                                          "M.DATA = DATEADD(? DAY TO DATE '2026-03-02') ORDER BY M.DATA, M.HORA"))
                                    .toUtf8());
    long long total = 0;
    for (auto _ : state) {
        total = 0;
        for (const QDate& d : b.dias) {
            c.inteiro(0, 900);
            c.inteiro(1, kInicio.daysTo(d));
            total += c.le();
        }
    }
    state.counters["linhas"] = static_cast<double>(total);
}

// The day's statement through the database layer alone (a plain query, no
// dataset rules, no window), read whole for each day.
void BM_Query_Dias(benchmark::State& state)
{
    MarcacaoBench& b = *g_marcacao;
    db::Query q(b.sgbd->Fatura, b.sgbd->TransFatura);
    QStringList linhas = DadosAgenda()->Marcacao->sql();
    linhas[4] = QStringLiteral("WHERE M.A_MEDICOS = :AG_MEDICO AND M.DATA = :AG_DIA");
    q.setSql(linhas);
    long long total = 0;
    for (auto _ : state) {
        total = 0;
        for (const QDate& d : b.dias) {
            q.close();
            q.setParam(QStringLiteral("AG_MEDICO"), 900);
            q.setParam(QStringLiteral("AG_DIA"), d);
            q.open();
            total += q.recordCount();
        }
    }
    state.counters["linhas"] = static_cast<double>(total);
}

BENCHMARK(BM_Agenda_Dias)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query_Dias)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Dias)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_SoMarcacao)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        bench::Comandos::instala();
        MarcacaoBench b;
        g_marcacao = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double agenda = reporter.median("BM_Agenda_Dias"), nu = reporter.median("BM_Bare_Dias"),
                     so = reporter.median("BM_Bare_SoMarcacao");
        if (agenda > 0 && nu > 0)
            std::fprintf(stderr, "appointment book month (20 days x 40 slots)/bare reads ratio: %.2fx (target <= 1.50x)\n", agenda / nu);
        if (agenda > 0 && so > 0)
            std::fprintf(stderr, "appointment book month/bare reads of the slot columns alone: %.2fx\n", agenda / so);
        g_marcacao = nullptr;
    });
}
