// "Itens do Simpro" over 100,000 items of the guide: a search of the typed
// name (from that name on, in name order) and of a "%" pattern, up to the
// first screen of the list as the grid shows it, against the bare reads of
// the same rows by the same statement on the Firebird OO API, the texts of
// the screen's cells made as plainly as they can be.
//
// TAV_BENCH_ROWS sets the number of items (default 100000).
#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <firebird/Interface.h>
#include <ibase.h>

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
        // Of the kind the window's connection reads in.
        bare = std::make_unique<bench::BareFirebird>(banco, true);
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

// Of `lidas` rows, those on the grid's first screen.
int simproLinhasTela(ui::DBGrid& g, int lidas)
{
    return std::min(lidas, g.viewport()->height() / std::max(1, g.verticalHeader()->defaultSectionSize()) + 1);
}

int simproLeTela(ui::DBGrid& g)
{
    QAbstractItemModel* m = g.model();
    const int linhas = simproLinhasTela(g, m->rowCount());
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

// Where a column the grid shows lies in the output message, and how its
// text is made: the code padded with zeros as the grid shows it, texts from
// their bytes, numbers and dates from their values.
struct SimproColunaNua {
    unsigned offset = 0, nullOffset = 0, tipo = 0, comprimento = 0;
    int escala = 0;
    bool codigo = false;
};

QString simproTextoNu(const SimproColunaNua& c, const unsigned char* b, Firebird::IUtil* util)
{
    short nulo;
    std::memcpy(&nulo, b + c.nullOffset, sizeof nulo);
    if (nulo) return QString();
    const unsigned char* v = b + c.offset;
    switch (c.tipo) {
    case SQL_VARYING: {
        unsigned short n;
        std::memcpy(&n, v, sizeof n);
        const char* t = reinterpret_cast<const char*>(v + sizeof n);
        if (c.codigo && n < 10 && std::all_of(t, t + n, [](char ch) { return ch >= '0' && ch <= '9'; })) {
            char zeros[10];
            std::memset(zeros, '0', sizeof zeros);
            std::memcpy(zeros + 10 - n, t, n);
            return QString::fromLatin1(zeros, 10);
        }
        return QString::fromUtf8(t, n);
    }
    case SQL_TEXT: {
        const char* t = reinterpret_cast<const char*>(v);
        unsigned n = c.comprimento;
        while (n > 0 && t[n - 1] == ' ') --n;
        return QString::fromUtf8(t, n);
    }
    case SQL_SHORT: { short x; std::memcpy(&x, v, sizeof x); return QString::number(x); }
    case SQL_LONG: { int x; std::memcpy(&x, v, sizeof x); return QString::number(x); }
    case SQL_INT64: {
        long long x;
        std::memcpy(&x, v, sizeof x);
        double d = static_cast<double>(x);
        for (int i = 0; i < -c.escala; ++i) d /= 10;
        return QString::number(d, 'f', 2);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, v, sizeof d);
        unsigned ano, mes, dia;
        util->decodeDate(d, &ano, &mes, &dia);
        return QString::asprintf("%02u/%02u/%04u", dia, mes, ano);
    }
    default: return QString();
    }
}

// The window's own statement with the text bound, read bare on a
// transaction of the window's kind up to the rows the window read for its
// first screen (the screen and the row under it), the text of every column
// the grid shows made for the rows on the screen.
void simproNu(benchmark::State& state, int caso)
{
    TSimpro& j = *simproBench->janela;
    const QByteArray texto(simproTexto(caso));
    j.w_Nome->setText(QString::fromLatin1(texto));
    j.Busca();
    QString sql = j.Simpro->sql().join(QLatin1Char('\n'));
    sql.replace(QLatin1String(":BUSCA"), QLatin1String("?"));
    bench::BareFirebird& b = *simproBench->bare;
    bench::ComandoNu c(b, sql.toUtf8());
    c.texto(0, texto);
    const int tela = std::max(1, j.Simpro->fetchedCount());
    const int mostradas = simproLinhasTela(*j.DBGrid1, tela);
    std::vector<SimproColunaNua> colunas;
    for (const ui::GridColumn& g : j.DBGrid1->dataModel()->effectiveColumns()) {
        const bool codigo = g.fieldName == QLatin1String("codigoSimpro");
        const QByteArray nome = codigo ? QByteArrayLiteral("CD_SIMPRO") : g.fieldName.toUtf8();
        for (unsigned i = 0; i < c.out->getCount(&b.w); ++i)
            if (nome == c.out->getField(&b.w, i)) {
                colunas.push_back({c.out->getOffset(&b.w, i), c.out->getNullOffset(&b.w, i), c.out->getType(&b.w, i) & ~1u,
                                   c.out->getLength(&b.w, i), c.out->getScale(&b.w, i), codigo});
                break;
            }
    }
    if (colunas.size() != static_cast<size_t>(j.DBGrid1->dataModel()->columnCount())) state.SkipWithError("coluna da grade fora do comando");
    Firebird::IUtil* util = b.master->getUtilInterface();
    int linhas = 0;
    for (auto _ : state) {
        Firebird::IResultSet* rs = c.abre();
        linhas = 0;
        while (linhas < tela && rs->fetchNext(&b.w, c.saida.data()) == Firebird::IStatus::RESULT_OK) {
            if (linhas < mostradas)
                for (const SimproColunaNua& col : colunas) {
                    QString t = simproTextoNu(col, c.saida.data(), util);
                    benchmark::DoNotOptimize(t);
                }
            ++linhas;
        }
        rs->close(&b.w);
    }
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
