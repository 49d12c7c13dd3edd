// Moving to the next attendance in the attendance record window over
// 100,000 attendances (TAV_BENCH_ROWS): the window runs its display rules,
// page rules and shows the account of each attendance. The counters give the
// statements each move runs (prepared and executed, from the database
// layer's trace), and the same reads run bare on the Firebird API (the
// attendance row by the next key and the rows the window reads with it,
// each statement prepared once) give the floor to compare the time with.
// The ratio to trust on a shared machine is the pairs' (BM_Pares_JanelaENua):
// both sides in turns, each turn's ratio under the same load.
// Instructions per move: valgrind --tool=callgrind --instr-atstart=no
// counts only the timed loops (the set-up, the database made from schema/,
// runs uninstrumented), e.g. TAV_BENCH_ROWS=2000 and --benchmark_min_time=0.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <time.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "bench/Programa.h"
#include "Apoio.h"
#include "attendance/Cad_CPS.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/DadosProntuario.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/ui/Messages.h"

namespace {

using namespace Firebird;

// Statements the database layer prepared and executed while counting.
std::atomic<long long> cpsNavPreparados{0}, cpsNavExecutados{0};
// Executions per statement text (its first 90 characters), printed at the end.
std::map<QString, long long> cpsNavPorComando;
bool cpsNavContando = false;
QtMessageHandler cpsNavAnterior = nullptr;

void cpsNavMensagem(QtMsgType tipo, const QMessageLogContext& ctx, const QString& texto)
{
    if (ctx.category && std::strcmp(ctx.category, "tav.sql") == 0) {
        if (cpsNavContando) {
            if (texto.startsWith(QLatin1String("prepare"))) ++cpsNavPreparados;
            if (texto.startsWith(QLatin1String("execute"))) {
                ++cpsNavExecutados;
                ++cpsNavPorComando[texto.mid(8, 90).simplified()];
            }
        }
        return;
    }
    if (cpsNavAnterior) cpsNavAnterior(tipo, ctx, texto);
}

struct CpsNavBench : bench::Programa {
    std::unique_ptr<TCad_CPS> janela;
    std::unique_ptr<bench::BareFirebird> bare;
    int linhas = 0;

    CpsNavBench() : Programa(QStringLiteral("cps.fdb"))
    {
        linhas = bench::rows(100000);

        executa("DELETE FROM CPS1");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (900, 'DR. BENCH', 'S')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO) VALUES (900, 'PLANO BENCH', 1)");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO) VALUES (901, 'SUS BENCH', 10)");
        // 1,000 patients and the attendances in bulk, of types 1, 2 and 3 and both insurers.
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) "
                "WITH RECURSIVE N (X) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 1000) "
                "SELECT 1000 + X, 'PACIENTE ' || X, 'F', DATEADD(-X DAY TO DATE '2000-01-01') FROM N");
        const QString cps1 = QStringLiteral(
            "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA, "
            "A_SITUACAO, CONSULTORIO) "
            "WITH RECURSIVE A (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM A WHERE X < 999), "
            "B (Y) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM B WHERE Y < %1) "
            "SELECT Y * 1000 + X + 1, 1001 + MOD(X, 1000), IIF(MOD(X, 4) = 0, 901, 900), MOD(X, 3) + 1, 900, "
            "DATE '2026-01-01' + MOD(X, 300), TIMESTAMP '2026-01-01 08:00:00', DATE '2026-01-01', 1, 1, MOD(X, 7), 1, '0', "
            "IIF(MOD(X, 2) = 0, '01', NULL) FROM B, A");
        executa(cps1.arg((linhas + 999) / 1000 - 1).toUtf8().constData());
        executa(QStringLiteral("DELETE FROM CPS1 WHERE CODIGOCPS > %1").arg(linhas).toUtf8().constData());
        executa(QStringLiteral("SET GENERATOR GEN_CPS1 TO %1").arg(linhas).toUtf8().constData());
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        DadosUsuarios()->Vendedor->open();
        janela = std::make_unique<TCad_CPS>();
        janela->show();
        QApplication::processEvents();
        bare = std::make_unique<bench::BareFirebird>(banco);
        preparaBare();
    }

    ~CpsNavBench()
    {
        for (auto* c : {&bareCps1, &bareCps2, &bareCps5, &bareControle, &bareAvisos, &barePaciente, &bareMaquineta, &barePlanos, &barePlanosLista})
            c->reset();
        bare.reset();
        janela.reset();
    }

    void executa(const char* sql)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QString::fromUtf8(sql));
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }

    int atual() const { return DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(); }

    void proximo()
    {
        // From the last attendance the first comes next.
        if (atual() >= linhas)
            janela->Navega(1);
        else
            janela->controle<QPushButton>("Button3")->click();
        // The layouts the move left to the event loop are laid out before
        // the next paint, and the calls it queued run: their cost is the
        // move's. Painting is not measured: the paint requests the loop would
        // have served before the next click are dropped, or they pile up
        // here as they never do in the program, and every later request
        // would be compared with the whole pile.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::removePostedEvents(nullptr, QEvent::UpdateLater);
        QCoreApplication::removePostedEvents(nullptr, QEvent::UpdateRequest);
        // The loop ends each pass with one over the whole queue, which also
        // drops the places of the events already served. Served by type
        // alone, they stayed: the queue grew by some thirty places a move,
        // every later post and pass walked them all, and a move cost more
        // the longer the run (twice as much after 8,000 moves).
        QCoreApplication::sendPostedEvents();
    }

    // The reads of one move run bare, the same the window runs (the list
    // printed at the end): the next attendance; its procedure items, its
    // diagnoses, its control notes and the notices among them (the account
    // warns of those while the patient is not discharged); its patient;
    // and, when the insurer changes, the insurer's card terminals and plans
    // (the shared list of plans and the header's list, each by a statement
    // of its own). Each statement prepared once, as the window's are. The
    // window reads the diagnoses and the control notes only while a page
    // showing them is in sight, the card terminals only while their panel
    // is (insurers of kinds 2 and 18; none here), and the header's plans
    // from the shared list, so it runs fewer statements than this loop: both
    // counts are printed.
    std::unique_ptr<bench::ComandoNu> bareCps1, bareCps2, bareCps5, bareControle, bareAvisos, barePaciente, bareMaquineta, barePlanos,
        barePlanosLista;
    int bareConvenio = -1;
    // Statements the bare loop ran while counting.
    long long bareExecutados = 0;

    static QByteArray semNomes(const QStringList& linhas, const QString& parametro)
    {
        return linhas.join(QLatin1Char('\n')).replace(QLatin1Char(':') + parametro, QStringLiteral("?"), Qt::CaseInsensitive).toUtf8();
    }

    void preparaBare()
    {
        QStringList cpsSql = DadosAtendimento()->CPS1->sql();
        cpsSql[4] = QStringLiteral("WHERE CODIGOCPS = (SELECT MIN(CODIGOCPS) FROM CPS1 WHERE CODIGOCPS > ?)");
        bareCps1 = std::make_unique<bench::ComandoNu>(*bare, cpsSql.join(QLatin1Char('\n')).toUtf8());
        const auto nu = [this](const QStringList& linhas, const QString& parametro) {
            return std::make_unique<bench::ComandoNu>(*bare, semNomes(linhas, parametro));
        };
        bareCps2 = nu(DadosConta()->CPS2->sql(), QStringLiteral("CODIGOCPS"));
        bareCps5 = nu(DadosProntuario()->CPS5->sql(), QStringLiteral("CODIGOCPS"));
        bareControle = nu(DadosAtendimento()->CPSControle->sql(), QStringLiteral("CODIGOCPS"));
        bareAvisos = nu({QStringLiteral("SELECT DETALHE FROM CPSCONTROLE WHERE CODIGOCPS = :CPS AND AVISO = 'S' ORDER BY INDICE")},
                        QStringLiteral("CPS"));
        // The patient dataset stands on one patient by its bound line (FixaPaciente).
        QStringList pacienteSql = DadosPacientes()->Paciente->sql();
        pacienteSql[1] = QStringLiteral("WHERE Paciente.CODIGOPAC = :FIXA_CODIGOPAC");
        barePaciente = nu(pacienteSql, QStringLiteral("FIXA_CODIGOPAC"));
        bareMaquineta = nu(DadosConta()->Maquineta->sql(), QStringLiteral("CONVENIO"));
        barePlanos = nu(DadosConvenios()->ConvPlano->sql(), QStringLiteral("CONVENIO"));
        barePlanosLista = nu({QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONVPLANO WHERE CONVENIO = :CONVENIO ORDER BY DESCRICAO")},
                             QStringLiteral("CONVENIO"));
    }

    // An INTEGER column of the row last fetched by `c`; 0 when null.
    static int coluna(bench::ComandoNu& c, unsigned i)
    {
        ThrowStatusWrapper& w = c.b.w;
        const unsigned char* buf = c.saida.data();
        short nulo = 0;
        std::memcpy(&nulo, buf + c.out->getNullOffset(&w, i), sizeof nulo);
        int v = 0;
        if (!nulo) std::memcpy(&v, buf + c.out->getOffset(&w, i), sizeof v);
        return v;
    }

    static void lePor(bench::ComandoNu& c, int valor)
    {
        for (unsigned i = 0; i < c.in->getCount(&c.b.w); ++i) c.inteiro(i, valor);
        c.le();
    }

    int bareProximo(int chave)
    {
        ThrowStatusWrapper& w = bare->w;
        bareCps1->inteiro(0, chave);
        int achada = chave, paciente = 0, convenio = 0;
        IResultSet* rs = bareCps1->abre();
        if (rs->fetchNext(&w, bareCps1->saida.data()) == IStatus::RESULT_OK) {
            achada = coluna(*bareCps1, 0);
            paciente = coluna(*bareCps1, 1);
            convenio = coluna(*bareCps1, 3);
        }
        rs->close(&w);
        for (bench::ComandoNu* c : {bareCps2.get(), bareCps5.get(), bareControle.get(), bareAvisos.get()}) lePor(*c, achada);
        lePor(*barePaciente, paciente);
        bareExecutados += 6;
        if (convenio != bareConvenio) {
            bareConvenio = convenio;
            for (bench::ComandoNu* c : {bareMaquineta.get(), barePlanos.get(), barePlanosLista.get()}) lePor(*c, convenio);
            bareExecutados += 3;
        }
        return achada >= linhas ? 0 : achada;
    }
};

std::unique_ptr<CpsNavBench> cpsNav;
constexpr int kMovimentos = 200;
// Statements per move of the last run of each side, printed beside the ratio.
double cpsNavComandosJanela = 0, cpsNavComandosNus = 0;

void BM_Janela_ProximoAtendimento(benchmark::State& state)
{
    for (int i = 0; i < 5; ++i) cpsNav->proximo();   // statements prepared once per session
    // The statements are counted over one round of moves before the timed
    // ones: the trace that counts them formats every statement's text, work
    // the program does not do.
    cpsNav->sgbd->Fatura->setTrace(true);
    cpsNavPreparados = 0;
    cpsNavExecutados = 0;
    cpsNavPorComando.clear();
    cpsNavContando = true;
    for (int i = 0; i < kMovimentos; ++i) cpsNav->proximo();
    cpsNavContando = false;
    cpsNav->sgbd->Fatura->setTrace(false);
    long long movimentos = 0;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        for (int i = 0; i < kMovimentos; ++i) cpsNav->proximo();
        movimentos += kMovimentos;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    if (cpsNav->respostas.mensagens != 0) state.SkipWithError("a janela mostrou mensagem");
    cpsNavComandosJanela = static_cast<double>(cpsNavExecutados) / kMovimentos;
    state.SetItemsProcessed(movimentos);
    state.counters["executados_por_movimento"] = static_cast<double>(cpsNavExecutados) / kMovimentos;
    state.counters["preparados_por_movimento"] = static_cast<double>(cpsNavPreparados) / kMovimentos;
    state.counters["tempo_por_movimento"] =
        benchmark::Counter(static_cast<double>(movimentos), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Bare_MesmasLeituras(benchmark::State& state)
{
    int chave = 0;
    long long movimentos = 0;
    cpsNav->bareExecutados = 0;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        for (int i = 0; i < kMovimentos; ++i) chave = cpsNav->bareProximo(chave);
        movimentos += kMovimentos;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    state.SetItemsProcessed(movimentos);
    state.counters["executados_por_movimento"] = static_cast<double>(cpsNav->bareExecutados) / static_cast<double>(movimentos);
    state.counters["tempo_por_movimento"] =
        benchmark::Counter(static_cast<double>(movimentos), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    cpsNavComandosNus = static_cast<double>(cpsNav->bareExecutados) / static_cast<double>(movimentos);
}

// The thread's CPU time, in microseconds.
double cpsNavCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Window and bare reads in turns of a few moves each, side by side in time:
// on a shared machine the other guests' load comes and goes over seconds,
// and two medians taken a minute apart gave ratios from 2.4x to 5.8x for
// one build. Each pair's ratio saw the same load; their median is printed.
std::vector<double> cpsNavRazoes, cpsNavParJanela, cpsNavParNua;

void BM_Pares_JanelaENua(benchmark::State& state)
{
    constexpr int kTurno = 50;
    int chave = cpsNav->atual();
    for (auto _ : state) {
        const double t0 = cpsNavCpuUs();
        for (int i = 0; i < kTurno; ++i) cpsNav->proximo();
        const double t1 = cpsNavCpuUs();
        for (int i = 0; i < kTurno; ++i) chave = cpsNav->bareProximo(chave);
        const double t2 = cpsNavCpuUs();
        cpsNavParJanela.push_back((t1 - t0) / kTurno);
        cpsNavParNua.push_back((t2 - t1) / kTurno);
        if (t2 > t1) cpsNavRazoes.push_back((t1 - t0) / (t2 - t1));
    }
    if (cpsNav->respostas.mensagens != 0) state.SkipWithError("a janela mostrou mensagem");
}

BENCHMARK(BM_Janela_ProximoAtendimento)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_MesmasLeituras)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pares_JanelaENua)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    cpsNavAnterior = qInstallMessageHandler(cpsNavMensagem);
    QLoggingCategory::setFilterRules(QStringLiteral("tav.sql.info=true"));
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        cpsNav = std::make_unique<CpsNavBench>();
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double janela = reporter.median("BM_Janela_ProximoAtendimento");
        const double nua = reporter.median("BM_Bare_MesmasLeituras");
        if (nua > 0) std::printf("janela/leituras nuas: %.1fx\n", janela / nua);
        // On a loaded machine the thread's CPU time is the fairer figure.
        const double janelaCpu = reporter.cpuMedian("BM_Janela_ProximoAtendimento");
        const double nuaCpu = reporter.cpuMedian("BM_Bare_MesmasLeituras");
        if (nuaCpu > 0) std::printf("janela/leituras nuas (CPU): %.1fx\n", janelaCpu / nuaCpu);
        if (!cpsNavRazoes.empty())
            std::printf("janela/leituras nuas (mediana de %zu pares lado a lado, CPU): %.2fx; por movimento janela %.0f us, nuas %.0f us\n",
                        cpsNavRazoes.size(), bench::MedianReporter::medianOf(cpsNavRazoes), bench::MedianReporter::medianOf(cpsNavParJanela),
                        bench::MedianReporter::medianOf(cpsNavParNua));
        // Over a database server each statement is a round trip.
        std::printf("comandos por movimento: janela %.2f, leituras nuas %.2f\n", cpsNavComandosJanela, cpsNavComandosNus);
        for (const auto& [texto, vezes] : cpsNavPorComando) std::printf("%8lld  %s\n", vezes, texto.toUtf8().constData());
        cpsNav.reset();
    });
}
