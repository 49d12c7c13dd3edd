// A surgeon's month in the surgery booking window: 22 days of 12 bookings in
// six rooms (patient, insurer, procedure, room, start), loaded day by day as
// the window loads a day picked in its calendar (the holiday check, the
// day's bookings with their joined names and calculated fields, the grid's
// model, the room map of the day), against the bare reads of the same rows:
// the holiday, the day's and the room map's statements prepared once on the
// Firebird OO API and read whole for each day.
#include <benchmark/benchmark.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLineEdit>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "surgery/MarcaCirurgia.h"
#include "surgery/MarcacCirurgica.h"
#include "ui_MarcacCirurgica.h"

namespace {

// A full pass covers 22 x 12 = 264 bookings. Both counts also shape the generated rows: 12 starts
// 45 minutes apart run from 07:00 to 15:15.
constexpr int kMcbDias = 22;
constexpr int kMcbCirurgias = 12;
// A Monday. The bare statements repeat this date as literal text and receive only a day offset
// from it, so changing it here means changing those literals too.
const QDate kMcbInicio(2026, 3, 2);

struct MarcaCirurgiaBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;
    QList<QDate> dias;

    MarcaCirurgiaBench() : Programa(QStringLiteral("marcacirurgia.fdb"))
    {
        executa("INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES ('95', 'CIRURGIA GERAL')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, INTER, AMB, ESPECIAL, SEGUNDA5, QUARTA5) "
                "VALUES (900, 'DR. CIRURGIAO', 'S', 'S', 'S', '95', '07:00', '07:00')");
        // These six codes are the ones the bookings reach through 61 + MOD(X, 6); the two ranges
        // have to move together.
        for (int s = 61; s <= 66; ++s)
            executa(QStringLiteral("INSERT INTO SALA (SALA, NOME, TIPO, ESTADO, ANDAR) VALUES (%1, 'SALA %1', 'S', '1', '1')").arg(s));
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (10, 'PLANO SAUDE', 'N')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, ATIVO) VALUES (900, '31300030', 'HERNIORRAFIA', 1, 'S')");
        // Yields X from 0 to %1 inclusive, so callers pass the row count less one: 999 gives 1000
        // rows. Firebird limits recursion to 1024 levels, which caps what one statement can
        // generate.
        const QString gerador =
            QStringLiteral("WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < %1) ");
        executa(gerador.arg(999) + "SELECT 5000 + X, 'PACIENTE ' || X, IIF(MOD(X, 2) = 0, 'F', 'M'), DATEADD(-X * 11 DAY TO DATE '1990-01-01') FROM N",
                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) ");
        // Counts weekdays rather than calendar days: 22 of them from 2 March end on 31 March.
        for (QDate d = kMcbInicio; dias.size() < kMcbDias; d = d.addDays(1))
            if (d.dayOfWeek() <= 5) dias << d;
        // The patient shifts with both slot and day: on day index 1, slot 2 gives MOD(2 * 37 + 13,
        // 1000) = 87, hence patient 5087 under the name PACIENTE 87. Slots X and X + 6 share a
        // room, so room 61 is booked at 07:00 and 11:30.
        for (int i = 0; i < kMcbDias; ++i)
            executa(gerador.arg(kMcbCirurgias - 1) +
                        QStringLiteral("SELECT 900, DATE '%1', DATEADD(45 * X MINUTE TO TIME '07:00'), DATEADD(45 * X MINUTE TO TIME '07:00'), "
                                       "5000 + MOD(X * 37 + %2, 1000), 'PACIENTE ' || MOD(X * 37 + %2, 1000), 10, 900, '31300030', "
                                       "61 + MOD(X, 6), '0', '95', 'GERAL' FROM N")
                            .arg(dias[i].toString(Qt::ISODate))
                            .arg(i * 13),
                    "INSERT INTO MARCACIRURGIA (A_MEDICOS, DATA, HORA, HORA1, CODIGOPAC, PACIENTE, CONVENIO, CODIGOPROC, CODIGOAMB, SALA, "
                    "FEITO, ESPECIALIDADE, ANESTESIA) ");
        // Attached last, once every insert above has been committed, so that this separate
        // connection can see the rows.
        bare = std::make_unique<bench::BareFirebird>(banco);
    }
    ~MarcaCirurgiaBench() { bare.reset(); }

    // The insert head goes in front of the select, so it must end in a space or parenthesis that
    // keeps the joined text valid. Each call commits and keeps the transaction open for the next
    // one.
    void executa(const QString& selecao, const QString& insercao = QString())
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

// Benchmark functions receive only their state, so they reach the fixture through this pointer;
// main sets it before the run and clears it afterwards.
MarcaCirurgiaBench* g_mcb = nullptr;

void BM_MarcaCirurgia_Dias(benchmark::State& state)
{
    TMarcacCirurgica janela;
    janela.form()->w_Codigo->setText(QStringLiteral("900"));
    // Called directly because setting the text moves no focus, and the surgeon must be in place
    // before the first day is picked.
    janela.w_CodigoExit();
    QCalendarWidget* calendario = janela.form()->w_Data;
    long long linhas = 0;
    const auto percorre = [&] {
        linhas = 0;
        for (const QDate& d : g_mcb->dias) {
            // QCalendarWidget signals only a changed date. Consecutive days differ, and a new pass
            // goes from the last day back to the first, so each step triggers a load.
            calendario->setSelectedDate(d);
            linhas += janela.registro().MarcaCir->recordCount() + janela.registro().MapaSalas->recordCount();
        }
    };
    // The statements of a round are counted once, with the trace on, before
    // the timing: the timed rounds run without it, as the bare side does.
    g_mcb->sgbd->Fatura->setTrace(true);
    bench::Comandos::start();
    percorre();
    bench::Comandos::stop();
    g_mcb->sgbd->Fatura->setTrace(false);
    const long long executados = bench::Comandos::executados(), preparados = bench::Comandos::preparados();
    for (auto _ : state) percorre();
    state.counters["linhas"] = static_cast<double>(linhas);
    // Averages per day: a statement prepared once in the whole counted pass shows as 1/22, about
    // 0.05.
    state.counters["executados"] = static_cast<double>(executados) / static_cast<double>(kMcbDias);
    state.counters["preparados"] = static_cast<double>(preparados) / static_cast<double>(kMcbDias);
}

// The same reads through the booking record alone (its datasets, joined
// names and calculated fields), without the window's controls and grids.
void BM_Registro_Dias(benchmark::State& state)
{
    MarcaCirurgiaBench& b = *g_mcb;
    // Declared before the record and the query that use it, so it outlives both.
    db::Transaction tr(b.sgbd->Fatura);
    TMarcaCirurgia registro(b.sgbd->Fatura, &tr);
    db::Query feriado(b.sgbd->Fatura, &tr);
    feriado.setSql(QStringLiteral("SELECT A_NOME, MENSAGEM FROM FERIADO WHERE A_DATA = :DIA"));
    long long linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (const QDate& d : b.dias) {
            // Closed first so that open runs the statement again with the new day. Holiday rows
            // stay out of the row count, as in the bare run.
            feriado.close();
            feriado.setParam(QStringLiteral("DIA"), d);
            feriado.open();
            registro.abreDia(900, d);
            registro.abreMapa(d);
            linhas += registro.MarcaCir->recordCount() + registro.MapaSalas->recordCount();
        }
    }
    state.counters["linhas"] = static_cast<double>(linhas);
}

void BM_Bare_Dias(benchmark::State& state)
{
    MarcaCirurgiaBench& b = *g_mcb;
    // Only lends its SQL text; none of its datasets is opened here.
    TMarcaCirurgia registro(b.sgbd->Fatura, b.sgbd->TransFatura);
    QStringList dia = registro.MarcaCir->sql();
    // Replaces the condition by its position in the list, as index 5 does for the room map below.
    // Adding or removing a line earlier in either dataset's SQL shifts the target, and these
    // indexes must follow.
    dia[10] = QStringLiteral("WHERE MarcaCirurgia.A_MEDICOS = ? AND MarcaCirurgia.DATA = DATEADD(? DAY TO DATE '2026-03-02')");
    QStringList mapa = registro.MapaSalas->sql();
    mapa[5] = QStringLiteral("WHERE M.DATA = DATEADD(? DAY TO DATE '2026-03-02')");
    bench::ComandoNu cDia(*b.bare, dia.join(QLatin1Char('\n')).toUtf8());
    bench::ComandoNu cMapa(*b.bare, mapa.join(QLatin1Char('\n')).toUtf8());
    bench::ComandoNu cFeriado(*b.bare, "SELECT A_NOME, MENSAGEM FROM FERIADO WHERE A_DATA = DATEADD(? DAY TO DATE '2026-03-02')");
    long long total = 0;
    for (auto _ : state) {
        total = 0;
        for (const QDate& d : b.dias) {
            // The day travels as an integer: 10 March binds 8, which the statement adds to 2
            // March.
            const long long n = kMcbInicio.daysTo(d);
            cFeriado.inteiro(0, n);
            cFeriado.le();
            cDia.inteiro(0, 900);
            cDia.inteiro(1, n);
            total += cDia.le();
            cMapa.inteiro(0, n);
            total += cMapa.le();
        }
    }
    state.counters["linhas"] = static_cast<double>(total);
}

// The ratios in main divide these medians by one another, so the three keep the same unit.
BENCHMARK(BM_MarcaCirurgia_Dias)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Registro_Dias)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Dias)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        bench::Comandos::instala();
        MarcaCirurgiaBench b;
        g_mcb = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double janela = reporter.median("BM_MarcaCirurgia_Dias"), nu = reporter.median("BM_Bare_Dias"),
                     registro = reporter.median("BM_Registro_Dias");
        // Printed only when both medians are above zero, which also keeps zero out of the
        // division. A window median of 30 ms over 20 ms bare prints 1.50x.
        if (janela > 0 && nu > 0)
            std::fprintf(stderr, "surgery booking month (22 days x 12 bookings, 6 rooms)/bare reads ratio: %.2fx (target <= 1.50x)\n",
                         janela / nu);
        if (registro > 0 && nu > 0) std::fprintf(stderr, "the booking record's reads alone/bare reads ratio: %.2fx\n", registro / nu);
        g_mcb = nullptr;
    });
}
