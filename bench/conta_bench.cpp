// Pricing outpatient account items of one insurer through the shared
// datasets, as the account grid does: append an item to CPS2, write its
// procedure code (the code rule validates, completes and prices it) and
// drop it. 10,000 items per iteration over 100 codes of the fee and rates
// tables; the counters give every statement each item runs (the parameter
// readers' included, from the database layer's trace) and how many had to be
// prepared while pricing (0 once the first items have run). The statements
// of one item, captured with their values, run bare on the Firebird API for
// the floor to compare the time per item with.
#include <benchmark/benchmark.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <algorithm>
#include <cstdio>
#include <ibase.h>
#include <memory>
#include <optional>
#include <vector>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/PrecoProcedimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Statement.h"
#include "platform/ui/Messages.h"

namespace {

using namespace Firebird;

// With 100 codes in rotation, each code is priced 100 times per iteration. The bare benchmark
// repeats its statements the same number of times, which keeps the times per item comparable.
constexpr int kItens = 10000;

// The statements of one item as they ran, with their values.
struct ContaComando {
    QString texto;
    // Values stand in parameter order: valores[i] feeds input i of the prepared statement.
    std::vector<QVariant> valores;
};
std::vector<ContaComando> contaCapturados;
// Limits the capture to one item; the observer ignores statements that run while this is false.
bool contaCapturando = false;

// Keeps copies of the text and the values, since they are used long after the observed statement
// has finished.
void contaObserva(const QString& texto, const std::vector<QVariant>& valores)
{
    if (contaCapturando) contaCapturados.push_back({texto, valores});
}

// One captured statement prepared on the bare attachment with its input
// message built once: the loop only runs it and reads its rows.
struct ContaNua {
    IStatement* stmt = nullptr;
    IMessageMetadata* in = nullptr;
    IMessageMetadata* out = nullptr;
    // Both buffers are sized once from the metadata and reused for each run and each fetched row.
    std::vector<unsigned char> inBuf, outBuf;
    bool cursor = false;
};

// Takes the described input metadata, retypes each non-null parameter to suit the captured
// QVariant, then builds the message from the retyped layout. The work takes two passes because
// changing a type or length can move the offsets of the parameters, so no value can be written
// before the final metadata exists.
ContaNua contaPreparaNua(bench::BareFirebird& b, const ContaComando& c)
{
    ThrowStatusWrapper& w = b.w;
    ContaNua n;
    const QByteArray texto = c.texto.toUtf8();
    // A length of 0 tells Firebird that the text is null-terminated, which constData() guarantees.
    // Prefetching brings the metadata along with the prepare, sparing the calls below further
    // trips to the server.
    n.stmt = b.att->prepare(&w, b.tra, 0, texto.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    const unsigned tipo = n.stmt->getType(&w);
    n.cursor = tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
    n.out = n.stmt->getOutputMetadata(&w);
    n.outBuf.assign(n.out->getMessageLength(&w), 0);
    IMessageMetadata* descrito = n.stmt->getInputMetadata(&w);
    const unsigned count = descrito->getCount(&w);
    // Starting from the described layout lets parameters with a null or absent value keep the type
    // the server gave them.
    IMetadataBuilder* builder = descrito->getBuilder(&w);
    // Holds the converted texts between the passes: the first needs their sizes for the metadata,
    // the second copies their bytes.
    std::vector<QByteArray> textos(count);
    for (unsigned i = 0; i < count && i < c.valores.size(); ++i) {
        const QVariant& v = c.valores[i];
        if (v.isNull()) continue;
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Bool:
            // The added 1 is Firebird's nullable bit; the server converts the value to the
            // parameter's real type.
            builder->setType(&w, i, SQL_INT64 + 1);
            builder->setLength(&w, i, sizeof(ISC_INT64));
            // A parameter matched to a NUMERIC column is described with that column's scale. If a
            // scale of -2 were left in place, the integer 5 would be read as 0.05.
            builder->setScale(&w, i, 0);
            break;
        case QMetaType::Double:
            builder->setType(&w, i, SQL_DOUBLE + 1);
            builder->setLength(&w, i, sizeof(double));
            builder->setScale(&w, i, 0);
            break;
        default:
            // Dates and timestamps travel as text, such as 2026-03-10 or 2026-03-10 08:00:00, and
            // the server converts them.
            textos[i] = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8()
                      : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                                                           : v.toString().toUtf8();
            builder->setType(&w, i, SQL_VARYING + 1);
            // The bytes come from toUtf8(), so the character set declared here has to agree with
            // that encoding.
            builder->setCharSet(&w, i, 4);
            // The length is in bytes, not characters. An empty text still declares one byte, and
            // its length prefix of 0 keeps it empty.
            builder->setLength(&w, i, std::max<unsigned>(1, static_cast<unsigned>(textos[i].size())));
            break;
        }
    }
    n.in = builder->getMetadata(&w);
    builder->release();
    descrito->release();
    n.inBuf.assign(n.in->getMessageLength(&w), 0);
    for (unsigned i = 0; i < count; ++i) {
        // Offsets must come from the rebuilt metadata `n.in`; those of `descrito` belong to the
        // layout before retyping.
        unsigned char* p = n.inBuf.data() + n.in->getOffset(&w, i);
        auto* nulo = reinterpret_cast<short*>(n.inBuf.data() + n.in->getNullOffset(&w, i));
        // A parameter beyond the captured values is sent as null, marked by -1 in its indicator.
        const QVariant v = i < c.valores.size() ? c.valores[i] : QVariant();
        *nulo = v.isNull() ? -1 : 0;
        if (v.isNull()) continue;
        // Clearing the low bit drops the nullable mark, so the type can be compared with the plain
        // SQL_ constants.
        switch (n.in->getType(&w, i) & ~1u) {
        case SQL_INT64: { const ISC_INT64 x = v.toLongLong(); std::memcpy(p, &x, sizeof x); break; }
        case SQL_DOUBLE: { const double x = v.toDouble(); std::memcpy(p, &x, sizeof x); break; }
        // A VARYING value is a two-byte length followed by its bytes: the code 31000071 is written
        // as the length 8 and then eight characters.
        case SQL_VARYING: {
            const auto len = static_cast<unsigned short>(textos[i].size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, textos[i].constData(), len);
            break;
        }
        // The first pass gives non-null values one of the three types above, so this is a fallback
        // that sends null instead of an unwritten value.
        default: *nulo = -1; break;
        }
    }
    return n;
}

// A select is read to its end, each row overwriting the last in outBuf, with DoNotOptimize keeping
// the reads alive. Other statements go through execute, which puts their single output row, if
// they have one, in the same buffer.
void contaRodaNua(bench::BareFirebird& b, ContaNua& n)
{
    ThrowStatusWrapper& w = b.w;
    if (n.cursor) {
        IResultSet* rs = n.stmt->openCursor(&w, b.tra, n.in, n.inBuf.data(), n.out, 0);
        while (rs->fetchNext(&w, n.outBuf.data()) == IStatus::RESULT_OK) benchmark::DoNotOptimize(n.outBuf.data());
        // The cursor has to be closed before the same statement can open another in the next
        // round.
        rs->close(&w);
    } else {
        n.stmt->execute(&w, b.tra, n.in, n.inBuf.data(), n.out, n.outBuf.data());
    }
}
// The codes are 31000000 + (i % 100) * 10 + i % 2, from 31000000 to 31000991, inside the thousand
// rows of SERVICOS. Even values of i give even codes, stored in table 1, and odd ones give codes
// of table 2, so the two tables alternate.
constexpr int kCodigos = 100;

// Fills the program's database with one doctor, patient, insurer and account, then opens the
// shared datasets on them. The rows depend on each other by number: insurer 10 names tables 1 and
// 2 and currencies 5 and 6, and the account names insurer 10.
struct ContaBench : bench::Programa {
    ContaBench() : Programa(QStringLiteral("conta.fdb"))
    {
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (1, 'DR. BENCH', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (1, 'PACIENTE', 'F')");
        // The validity runs from 2020 to 2030 and so covers the account's date, 2026-03-10.
        executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (5, 'CH', '2020-01-01', '2030-12-31', 0.5)");
        executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (6, 'TX', '2020-01-01', '2030-12-31', 1)");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, "
                "MOETABRX, CONSULTA, CONSULTA1, FROMCONVENIO, ADCAMB, FILME, FORMULA, EMPRESA) VALUES "
                "(10, 'PLANO', 1, 2, 0, 5, 6, 5, 5, 80, 100, 1, 'S', 10, 0, 1)");
        // Half of the codes in the fee table, half in the rates table, and
        // some thousands of other rows around them.
        executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO, A_NOME) "
                "WITH RECURSIVE N (X) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 999) "
                "SELECT LPAD(CAST(31000000 + X AS VARCHAR(8)), 8, '0'), MOD(X, 2) + 1, IIF(MOD(X, 2) = 0, 'H', 'T'), "
                "10 + MOD(X, 7), 2, IIF(MOD(X, 5) = 0, 1, 0), 'S', 'SERVICO ' || X FROM N");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                "A_CODIGO1, FATURA, EMPRESA) VALUES (1, 1, 10, 1, 1, '2026-03-10', '2026-03-10 08:00', '2026-03-10', 1, 1, 0, 1)");
        // The dataset is closed before its WHERE line is replaced, and the new condition takes
        // effect when it opens again.
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        DadosUsuarios()->Vendedor->open();
        DadosAtendimento()->CPS1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=01"));
        DadosAtendimento()->CPS1->open();
        // Opened last, once the user and the account header are in place.
        DadosConta()->CPS2->open();
    }

    // Commits each statement so that later reads see its rows; the retaining form keeps the
    // transaction's context, and with it the cursors already open.
    void executa(const char* sql)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QString::fromUtf8(sql));
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }

    // Writing CODIGOAMB runs the pricing rule at once, which is why VALOR can be read on the next
    // line. Cancelling drops the line unposted, so CPS2 does not grow and each call starts from
    // the same state.
    void precifica(int i)
    {
        db::DataSet* it = DadosConta()->CPS2;
        it->append();
        // For i = 7 this is 31000000 + 70 + 1 = 31000071, a code of table 2.
        it->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(QString::number(31000000 + (i % kCodigos) * 10 + i % 2));
        benchmark::DoNotOptimize(it->fieldByName(QStringLiteral("VALOR"))->asFloat());
        it->cancel();
    }
};

// Built and reset inside main's run, so the fixture is not left to static destruction.
std::unique_ptr<ContaBench> conta;

// Typing procedure lines into one account through the grid's dataset: each
// line appended, its code written (priced by the insurer's table), posted
// (the data module claims the header, stores the account's totals with the
// line by summing the stored lines in the database in one statement instead
// of walking the open lines, commits and keeps the main code). Against it the same rows
// inserted by one plain INSERT each, committed as the grid commits a line.
constexpr int kLinhas = 1000;

void BM_LancaLinhasComTotais(benchmark::State& state)
{
    ContaBench& b = *conta;
    db::DataSet* it = DadosConta()->CPS2;
    // The statement counts come from the trace, so its cost is part of the timed rounds here.
    b.sgbd->Fatura->setTrace(true);
    long long linhas = 0, executados = 0, preparados = 0;
    for (auto _ : state) {
        bench::Comandos::start();
        for (int i = 0; i < kLinhas; ++i) {
            it->append();
            it->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(QString::number(31000000 + (i % kCodigos) * 10 + i % 2));
            it->post();
        }
        // Stopped before the cleanup below, so the DELETE and the reopening stay out of the
        // counts.
        bench::Comandos::stop();
        executados += bench::Comandos::executados();
        preparados += bench::Comandos::preparados();
        linhas += kLinhas;
        state.PauseTiming();
        // The rows go first and the dataset is reopened after, so that it reads the emptied
        // account; otherwise each round would start with the lines of the one before.
        b.executa("DELETE FROM CPS2 WHERE CODIGOCPS2 = 1");
        it->close();
        it->open();
        state.ResumeTiming();
    }
    b.sgbd->Fatura->setTrace(false);
    // A message means a rule objected to a line, so the time would not be that of the normal road.
    // The count is not reset here, so a message from an earlier benchmark also marks this one.
    if (b.respostas.mensagens != 0) state.SkipWithError("uma regra mostrou mensagem");
    state.counters["comandos_por_linha"] = static_cast<double>(executados) / static_cast<double>(linhas);
    state.counters["preparados"] = static_cast<double>(preparados);
    // The rate is lines per second and kInvert turns it into time per line: 3,000 lines in 0.6 s
    // come out as 200 µs.
    state.counters["us_por_linha"] = benchmark::Counter(static_cast<double>(linhas), benchmark::Counter::kIsRate |
                                                                                         benchmark::Counter::kInvert);
}

// Goes through the same database layer as the grid, with a new Query for each line, but with no
// rules and no totals. The price is a made-up value from 10 to 16.
void BM_Bare_InsercoesDasLinhas(benchmark::State& state)
{
    ContaBench& b = *conta;
    long long linhas = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLinhas; ++i) {
            db::Query q(b.sgbd->Fatura, b.sgbd->TransFatura);
            q.setSql(QStringLiteral("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, QUANTIDADE, VALOR, COBRAR, DATA, HORA) "
                                    "VALUES (1, :COD, 1, :VALOR, 'S', '2026-03-10', '2026-03-10 08:00')"));
            q.setParam(QStringLiteral("COD"), QString::number(31000000 + (i % kCodigos) * 10 + i % 2));
            q.setParam(QStringLiteral("VALOR"), 10.0 + i % 7);
            q.execSQL();
            // One commit per line, as in the grid's road, so that both sides pay for it equally.
            b.sgbd->TransFatura->commitRetaining();
        }
        linhas += kLinhas;
        state.PauseTiming();
        b.executa("DELETE FROM CPS2 WHERE CODIGOCPS2 = 1");
        state.ResumeTiming();
    }
    state.counters["comandos_por_linha"] = 1;
    state.counters["us_por_linha"] = benchmark::Counter(static_cast<double>(linhas), benchmark::Counter::kIsRate |
                                                                                         benchmark::Counter::kInvert);
}

void BM_PrecificaItensAmbulatoriais(benchmark::State& state)
{
    ContaBench& b = *conta;
    b.sgbd->Fatura->setTrace(true);
    // Counting spans the whole loop without pauses, because a priced item is cancelled and leaves
    // nothing to clean up.
    bench::Comandos::start();
    long long itens = 0;
    for (auto _ : state) {
        for (int i = 0; i < kItens; ++i) b.precifica(i);
        itens += kItens;
    }
    bench::Comandos::stop();
    b.sgbd->Fatura->setTrace(false);
    if (b.respostas.mensagens != 0) state.SkipWithError("uma regra mostrou mensagem");
    state.SetItemsProcessed(itens);
    state.counters["comandos_por_item"] = static_cast<double>(bench::Comandos::executados()) / static_cast<double>(itens);
    state.counters["preparados_no_laco"] = static_cast<double>(bench::Comandos::preparados());
    state.counters["us_por_item"] = benchmark::Counter(static_cast<double>(itens), benchmark::Counter::kIsRate |
                                                                                       benchmark::Counter::kInvert);
}

// The statements of one item (as captured) run bare, prepared once.
void BM_Bare_MesmosComandos(benchmark::State& state)
{
    // A separate attachment to the same file, which sees what the fixture has committed.
    bench::BareFirebird bare(conta->banco);
    std::vector<ContaNua> nuas;
    int puladas = 0;
    for (const ContaComando& c : contaCapturados) {
        ContaNua n = contaPreparaNua(bare, c);
        // Cursors and procedure calls are kept; what remains is counted and reported as
        // escritas_puladas, so a reader can tell how many of the item's statements this floor
        // leaves out.
        if (n.cursor || c.texto.trimmed().startsWith(QLatin1String("EXECUTE PROCEDURE"), Qt::CaseInsensitive)) nuas.push_back(std::move(n));
        else ++puladas;   // a write: the bare transaction only reads
    }
    long long itens = 0;
    for (auto _ : state) {
        // One item here is one pass over the kept statements in their captured order, with the
        // same captured values each time.
        for (int i = 0; i < kItens; ++i)
            for (ContaNua& n : nuas) contaRodaNua(bare, n);
        itens += kItens;
    }
    // ContaNua has no destructor, so its handles are given back here, while the attachment in
    // `bare` is still open.
    for (ContaNua& n : nuas) {
        n.in->release();
        n.out->release();
        n.stmt->free(&bare.w);
    }
    state.SetItemsProcessed(itens);
    state.counters["comandos_por_item"] = static_cast<double>(nuas.size());
    state.counters["escritas_puladas"] = puladas;
    state.counters["us_por_item"] = benchmark::Counter(static_cast<double>(itens), benchmark::Counter::kIsRate |
                                                                                       benchmark::Counter::kInvert);
}

// One iteration is enough because the function already repeats 10,000 items; a fixed count also
// stops the library from choosing its own.
BENCHMARK(BM_PrecificaItensAmbulatoriais)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Bare_MesmosComandos)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LancaLinhasComTotais)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Bare_InsercoesDasLinhas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // Installed before the fixture opens the database.
    bench::Comandos::instala();
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        conta = std::make_unique<ContaBench>();
        // One pass over i = 0 to 99 prices each of the 100 codes once, which keeps first-time
        // preparation out of the capture and the timings.
        for (int i = 0; i < kCodigos; ++i) conta->precifica(i);   // the first items prepare the statements
        db::setExecuteObserver(contaObserva);
        contaCapturando = true;
        // Item 107 has the code 31000071, already priced in the warm-up as item 7, so the capture
        // shows an item in its steady state.
        conta->precifica(kCodigos + 7);
        contaCapturando = false;
        // Removed before the benchmarks start, so that the timed statements do not call it.
        db::setExecuteObserver(nullptr);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double janela = reporter.median("BM_PrecificaItensAmbulatoriais");
        const double nua = reporter.median("BM_Bare_MesmosComandos");
        if (nua > 0) std::printf("precificação/comandos nus: %.1fx\n", janela / nua);
        const double linhas = reporter.median("BM_LancaLinhasComTotais");
        const double insercoes = reporter.median("BM_Bare_InsercoesDasLinhas");
        if (insercoes > 0) std::printf("linhas pela grade com totais/inserções nuas: %.1fx\n", linhas / insercoes);
        // Lists the captured statements, skipped writes included, each cut to 100 characters and
        // folded onto one line.
        for (const ContaComando& c : contaCapturados) std::printf("  %s\n", c.texto.left(100).simplified().toUtf8().constData());
        conta.reset();
    });
}
