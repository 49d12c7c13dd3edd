// One search as you type of the lookup dialog over a catalogue of 200,000
// materials, against a bare SELECT FIRST n with the same condition and the
// same bound text on the Firebird OO API.
//
// TAV_BENCH_ROWS sets the row count (default 200000).
#include <benchmark/benchmark.h>

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lookups/Consulta.h"
#include "platform/db/DataSource.h"
#include "bench/Apoio.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

using namespace Firebird;

namespace {

// The texts typed: a prefix positions the list, a leading % searches inside.
const char* const kConsultaPrefixo = "MEDICAMENTO 150";
// Generated doses are multiples of ten, so "0 MG" fits them all and the final number does the
// choosing. It is A.X modulo 97, which is 15 for the thousands 15 and 112: 2,000 of the 200,000
// names.
const char* const kConsultaParcial = "%0 MG FRASCO 15";

// One MATMED table, created here rather than from the schema scripts, with the dialog and the bare
// connection both reading it. `dir` comes first so that the folder is removed last.
struct ConsultaSetup {
    QTemporaryDir dir;
    QString path;
    int rows = bench::rows(200000);
    std::unique_ptr<db::Database> database;
    std::unique_ptr<TConsulta> dialogo;
    std::unique_ptr<bench::BareFirebird> bare;

    ConsultaSetup()
    {
        path = dir.path() + QStringLiteral("/consulta.fdb");
        database = std::make_unique<db::Database>();
        database->setDatabaseName(path);
        database->setUserName(QStringLiteral("SYSDBA"));
        database->create();
        database->executeImmediate(QStringLiteral(
            "CREATE TABLE MATMED (CODIGOMM INTEGER NOT NULL PRIMARY KEY, A_NOME VARCHAR(50), APRESENTA VARCHAR(20), "
            "A_LABO VARCHAR(25), A_ATIVO CHAR(1), A_CODAMB VARCHAR(8))"));
        database->executeImmediate(QStringLiteral("CREATE INDEX MATMED_A_NOME ON MATMED (A_NOME)"));
        // Firebird needs the new table committed before rows can be inserted into it.
        database->defaultTransaction()->commit();
        // A.X = 15 and B.X = 49 give code 15050, 'MEDICAMENTO 15050 490 MG FRASCO 15',
        // 'LABORATORIO 15', active 'S' and A_CODAMB '915049'. One row in ten is inactive. The
        // cross join ends at 1,000,000 rows.
        database->executeImmediate(QStringLiteral(
            "INSERT INTO MATMED (CODIGOMM, A_NOME, APRESENTA, A_LABO, A_ATIVO, A_CODAMB) "
            "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999) "
            "SELECT A.X * 1000 + B.X + 1, "
            "'MEDICAMENTO ' || (A.X * 1000 + B.X + 1) || ' ' || (MOD(B.X, 50) * 10) || ' MG FRASCO ' || MOD(A.X, 97), "
            "'FRASCO', 'LABORATORIO ' || MOD(A.X, 40), IIF(MOD(B.X, 10) = 0, 'N', 'S'), '9' || (A.X * 1000 + B.X) "
            "FROM N A CROSS JOIN N B WHERE A.X * 1000 + B.X < %1").arg(rows));
        database->defaultTransaction()->commit();

        dialogo = std::make_unique<TConsulta>();
        // The dialog borrows the database and its transaction, so this must precede prepara() and
        // both must outlive the dialog.
        dialogo->setBanco(database.get(), database->defaultTransaction());

        bare = std::make_unique<bench::BareFirebird>(path);
    }

    ~ConsultaSetup()
    {
        // The dialog goes first because it still holds the database it was given.
        dialogo.reset();
        bare.reset();
        database->disconnect();
    }
};

ConsultaSetup* consultaSetup = nullptr;

// The dialog prepared on the material kind, with the typed text searched once.
void consultaPreparaBusca(const char* texto)
{
    // The label's text selects the kind, so it is set before prepara(); the typed text follows,
    // and Busca() is called directly.
    TConsulta& d = *consultaSetup->dialogo;
    d.Label3->setText(QStringLiteral("MatMed"));
    d.prepara();
    d.w_Busca->setText(QString::fromLatin1(texto));
    d.Busca();
}

// What the grid shows: the rows the list has read.
int consultaLeTela(db::Query& q)
{
    // Goes no further than the rows already fetched, turning column 1 of each into a string. The
    // bare loop decodes the same column, so both sides pay for the text.
    int n = 0;
    for (int i = 0; i < q.fetchedCount(); ++i) {
        QString nome = q.valueAt(i, 1).toString();
        benchmark::DoNotOptimize(nome);
        ++n;
    }
    return n;
}

void consultaDialogo(benchmark::State& state, const char* texto)
{
    // The first search happens outside the timing; the loop repeats it with the dialog already
    // prepared.
    consultaPreparaBusca(texto);
    TConsulta& d = *consultaSetup->dialogo;
    int linhas = 0;
    for (auto _ : state) {
        d.Busca();
        linhas = consultaLeTela(*d.Query1);
    }
    state.counters["linhas"] = linhas;
    state.counters["lidas"] = d.Query1->fetchedCount();
    state.counters["tabela"] = consultaSetup->rows;
}

// The same statement text (the dialog's lines, :BUSCA as a plain ?) and the
// same bound value, run bare.
void consultaBare(benchmark::State& state, const char* texto)
{
    // The dialog runs one search only so that its statement and the value it bound can be copied,
    // which keeps both sides equal if the dialog changes how it builds them.
    consultaPreparaBusca(texto);
    TConsulta& d = *consultaSetup->dialogo;
    const QString valor = d.Query1->param(QStringLiteral("BUSCA")).toString();
    QString sql = d.Query1->sql().join(QLatin1Char('\n'));
    // Only mark 0 is filled below, so the statement must name :BUSCA exactly once.
    sql.replace(QLatin1String(":BUSCA"), QLatin1String("?"));
    const QByteArray sqlUtf8 = sql.toUtf8();
    const QByteArray valorUtf8 = valor.toUtf8();
    ThrowStatusWrapper& w = consultaSetup->bare->w;
    int linhas = 0;
    // Prepared once, as the dialog's statement is.
    bench::ComandoNu c(*consultaSetup->bare, sqlUtf8);
    // The message layout is fixed once the statement is prepared, so the offsets of column 1 are
    // taken once. `b` points into the buffer that each fetch overwrites.
    const unsigned nomeOff = c.out->getOffset(&w, 1), nomeNull = c.out->getNullOffset(&w, 1);
    const unsigned char* b = c.saida.data();
    for (auto _ : state) {
        // Bound within the timed loop, as a new search would bind its text.
        c.texto(0, valorUtf8);
        IResultSet* rs = c.abre();
        linhas = 0;
        while (rs->fetchNext(&w, c.saida.data()) == IStatus::RESULT_OK) {
            short nulo;
            QString nome;
            // A nonzero indicator means null, and the name then stays an empty string.
            std::memcpy(&nulo, b + nomeNull, sizeof nulo);
            if (!nulo) {
                // A VARCHAR arrives as a two-byte length followed by its bytes: 'FRASCO' is the
                // number 6 and then six bytes. Copying with memcpy asks no alignment of the
                // buffer.
                unsigned short n;
                std::memcpy(&n, b + nomeOff, sizeof n);
                nome = QString::fromUtf8(reinterpret_cast<const char*>(b + nomeOff + sizeof n), n);
            }
            benchmark::DoNotOptimize(nome);
            ++linhas;
        }
        rs->close(&w);
    }
    state.counters["linhas"] = linhas;
}

// The prefix begins the names numbered 150, 1500 to 1509, 15000 to 15099 and 150000 to 150999,
// 1,111 in a full table.
void BM_Dialogo_Prefixo(benchmark::State& state) { consultaDialogo(state, kConsultaPrefixo); }
void BM_Bare_Prefixo(benchmark::State& state) { consultaBare(state, kConsultaPrefixo); }
void BM_Dialogo_Parcial(benchmark::State& state) { consultaDialogo(state, kConsultaParcial); }
void BM_Bare_Parcial(benchmark::State& state) { consultaBare(state, kConsultaParcial); }

// Preparing the kind opens its list: the rows read stay at one screen.
void BM_Dialogo_Abre(benchmark::State& state)
{
    TConsulta& d = *consultaSetup->dialogo;
    d.Label3->setText(QStringLiteral("MatMed"));
    for (auto _ : state) d.prepara();
    state.counters["lidas"] = d.Query1->fetchedCount();
    // Becomes 1 only if the list is exhausted and holds at least the whole table, a sign that
    // opening no longer stops at the first screen.
    state.counters["tudo_lido"] = d.Query1->allFetched() && d.Query1->fetchedCount() >= consultaSetup->rows;
    state.counters["tabela"] = consultaSetup->rows;
}

BENCHMARK(BM_Dialogo_Prefixo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare_Prefixo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dialogo_Parcial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Parcial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dialogo_Abre)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        ConsultaSetup s;
        consultaSetup = &s;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The names are pieced together from the benchmark functions' own, so renaming one of
        // those means changing it here too. BM_Dialogo_Abre has no bare partner and so no ratio.
        for (const char* tipo : {"Prefixo", "Parcial"}) {
            const double d = reporter.median(std::string("BM_Dialogo_") + tipo);
            const double b = reporter.median(std::string("BM_Bare_") + tipo);
            if (d > 0 && b > 0)
                std::fprintf(stderr, "Dialogo/Bare %s ratio: %.2fx (target <= 1.50x)\n", tipo, d / b);
        }
        consultaSetup = nullptr;
    });
}
