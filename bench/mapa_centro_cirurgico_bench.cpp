// The surgical-centre map by professional ("Mapa do Centro Cirurgico") of a
// year: 5,000 bookings of ten surgeons in six rooms, 14 a day, with patients,
// insurers, procedures, notes and materials. Prepared as the map filter's
// "&Tela" prepares it (the filter line and its values set on the map's
// query, the rows read, the professionals' headings, the calculated fields
// and every page laid out), the preview left out; against the bare reads of
// the same rows: the map's own statement prepared once on the Firebird OO
// API and read whole.
#include <benchmark/benchmark.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTimeEdit>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "surgery/FiltroMarcacaoCir.h"
#include "surgery/ListasCirurgia.h"

namespace {

constexpr int kMccReservas = 5000;
constexpr int kMccPorDia = 14;

struct MapaCentroBench : bench::Programa {
    std::unique_ptr<bench::BareFirebird> bare;

    MapaCentroBench() : Programa(QStringLiteral("mapacentro.fdb"))
    {
        executa("INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES ('95', 'CIRURGIA GERAL')");
        for (int m = 900; m < 910; ++m)
            executa(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, INTER, AMB, ESPECIAL) "
                                   "VALUES (%1, 'DR. CIRURGIAO %1', 'S', 'S', 'S', '95')")
                        .arg(m));
        for (int s = 61; s <= 66; ++s)
            executa(QStringLiteral("INSERT INTO SALA (SALA, NOME, TIPO, ESTADO, ANDAR) VALUES (%1, 'SALA %1', 'S', '1', '1')").arg(s));
        for (int c = 10; c < 14; ++c)
            executa(QStringLiteral("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (%1, 'PLANO SAUDE %1', 'N')").arg(c));
        for (int p = 900; p < 920; ++p)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, ATIVO) "
                                   "VALUES (%1, '313000%2', 'PROCEDIMENTO CIRURGICO %1', 1, 'S')")
                        .arg(p)
                        .arg(p - 890));
        const QString gerador = QStringLiteral(
            "WITH RECURSIVE M (Y) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM M WHERE Y < 99), "
            "N (X) AS (SELECT A.Y * 100 + B.Y FROM M A CROSS JOIN M B WHERE A.Y * 100 + B.Y < %1) ");
        executa(gerador.arg(1000) + "SELECT 5000 + X, 'PACIENTE ' || X, IIF(MOD(X, 2) = 0, 'F', 'M'), DATEADD(-X * 11 DAY TO DATE '1990-01-01') FROM N",
                "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) ");
        // 14 bookings a day from 1 January, each at its own start in its room.
        executa(gerador.arg(kMccReservas) +
                    QStringLiteral(
                        "SELECT 900 + MOD(X, 10), DATEADD(X / %1 DAY TO DATE '2026-01-01'), "
                        "DATEADD(45 * MOD(X, %1) MINUTE TO TIME '07:00'), DATEADD(45 * MOD(X, %1) MINUTE TO TIME '07:00'), "
                        "5000 + MOD(X * 37, 1000), 'PACIENTE ' || MOD(X * 37, 1000), '7133334444', 10 + MOD(X, 4), 900 + MOD(X, 20), "
                        "'313000' || (10 + MOD(X, 20)), 61 + MOD(X, 6), IIF(MOD(X, 3) = 0, '8', '0'), '95', 'GERAL', "
                        "DATEADD(-5 DAY TO DATE '2026-01-01'), IIF(MOD(X, 2) = 0, '1', '2'), IIF(MOD(X, 5) = 0, 'S', NULL), "
                        "IIF(MOD(X, 7) = 0, 'S', NULL), '1', 'PLACA DE TITANIO E PARAFUSOS', "
                        "IIF(MOD(X, 4) = 0, 'PACIENTE HIPERTENSO, TRAZER EXAMES PRE-OPERATORIOS E RISCO CIRURGICO', NULL) FROM N")
                        .arg(kMccPorDia),
                "INSERT INTO MARCACIRURGIA (A_MEDICOS, DATA, HORA, HORA1, CODIGOPAC, PACIENTE, TELEFONE, CONVENIO, CODIGOPROC, "
                "CODIGOAMB, SALA, FEITO, ESPECIALIDADE, ANESTESIA, CADASTRADOEM, TIPOACOM, RESERVAUTI, RESERVASANGUE, ESTADOCIR, "
                "OPE, OBSERVACAO) ");
        bare = std::make_unique<bench::BareFirebird>(banco);
    }
    ~MapaCentroBench() { bare.reset(); }

    void executa(const QString& selecao, const QString& insercao = QString())
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao + selecao);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

MapaCentroBench* g_mcc = nullptr;

// The filter as a user leaves it for the year: every professional, the whole
// day, every status.
void mccFiltroAno(TFiltroMarcacaoCir& f)
{
    f.edMedico1->setText(QStringLiteral("900"));
    f.edMedico2->setText(QStringLiteral("909"));
    f.w_Data1->setDate(QDate(2026, 1, 1));
    f.w_Data2->setDate(QDate(2026, 12, 31));
    f.w_Hora1->setTime(QTime(0, 0));
    f.w_Hora2->setTime(QTime(23, 59));
    f.Status->button(0)->setChecked(true);
}

void BM_Mapa_Preparado(benchmark::State& state)
{
    TFiltroMarcacaoCir filtro;
    mccFiltroAno(filtro);
    int paginas = 0, linhas = 0;
    listcir::emissor() = [&paginas](const report::Document& doc, bool, QWidget*) { paginas = doc.pageCount(); };
    for (auto _ : state) {
        paginas = 0;
        filtro.BitBtn1Click(false);
        if (paginas == 0) state.SkipWithError("mapa sem páginas");
    }
    linhas = filtro.RelMarcacaoCir ? filtro.RelMarcacaoCir->Qtde : 0;
    listcir::emissor() = nullptr;
    state.counters["paginas"] = paginas;
    state.counters["linhas"] = linhas;
}

// The map's statement with the same filter, its values in place of the
// dialog's parameters, prepared once and read whole.
void BM_Mapa_LeituraNua(benchmark::State& state)
{
    MapaCentroBench& b = *g_mcc;
    TRelMarcacaoCir mapa;
    QStringList sql = mapa.Query1->sql();
    sql[6] = QStringLiteral(
        "WHERE ( MarcaCirurgia.A_Medicos >= ? AND MarcaCirurgia.A_Medicos <= ?) AND ( ( MarcaCirurgia.DATA >= DATE '2026-01-01' AND "
        "CAST( MarcaCirurgia.HORA AS TIME ) >= TIME '00:00' ) AND ( MarcaCirurgia.DATA <= DATE '2026-12-31' AND "
        "CAST( MarcaCirurgia.HORA AS TIME ) <= TIME '23:59:59.999' ) )");
    bench::ComandoNu c(*b.bare, sql.join(QLatin1Char('\n')).toUtf8());
    int linhas = 0;
    for (auto _ : state) {
        c.inteiro(0, 900);
        c.inteiro(1, 909);
        linhas = c.le();
    }
    state.counters["linhas"] = linhas;
}

// The same statement and values through the program's query alone (its
// buffered rows, no layout): how much of the map is the reading.
void BM_Mapa_LeituraQuery(benchmark::State& state)
{
    TFiltroMarcacaoCir filtro;
    mccFiltroAno(filtro);
    TRelMarcacaoCir mapa;
    db::Query* q = mapa.Query1;
    q->setSqlLine(6, filtro.filtro());
    q->setParam(QStringLiteral("MEDICO1"), 900);
    q->setParam(QStringLiteral("MEDICO2"), 909);
    q->setParam(QStringLiteral("DATA1"), QDate(2026, 1, 1));
    q->setParam(QStringLiteral("DATA2"), QDate(2026, 12, 31));
    q->setParam(QStringLiteral("HORA1"), QTime(0, 0));
    q->setParam(QStringLiteral("HORA2"), QTime(23, 59, 59, 999));
    int linhas = 0;
    for (auto _ : state) {
        q->close();
        q->open();
        linhas = q->recordCount();
    }
    q->close();
    state.counters["linhas"] = linhas;
}

BENCHMARK(BM_Mapa_Preparado)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mapa_LeituraQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mapa_LeituraNua)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        MapaCentroBench b;
        g_mcc = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double mapa = reporter.median("BM_Mapa_Preparado"), nu = reporter.median("BM_Mapa_LeituraNua");
        if (mapa > 0 && nu > 0)
            std::fprintf(stderr, "surgical-centre map of a year (%d bookings) prepared/bare reads ratio: %.2fx (target <= 1.50x)\n",
                         kMccReservas, mapa / nu);
        g_mcc = nullptr;
    }, true);
}
