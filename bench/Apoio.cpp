/*
 * Gives benchmark programs a bare Firebird baseline to weigh the application's queries against,
 * and the means to run and measure both. principal sets up the process and hands a MedianReporter
 * to the body, while run turns database errors into an exit code. A BareFirebird holds the
 * attachment and transaction its ComandoNu statements work on, so it must outlive them. comandoDe
 * builds such a statement from a query already opened; a timed loop then writes values into the
 * input message and runs it with abre or le. The counters behind Comandos are process-wide, fed by
 * a Qt message handler.
 */
#include "bench/Apoio.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QLoggingCategory>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>
#include <QtWidgets/QApplication>
#include <atomic>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>
#include <ibase.h>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/os/Workstation.h"

using namespace Firebird;

namespace {

std::atomic<long long> apoioPreparados{0}, apoioExecutados{0};
bool apoioContando = false;
QtMessageHandler apoioAnterior = nullptr;

void apoioMensagem(QtMsgType tipo, const QMessageLogContext& ctx, const QString& texto)
{
    // The trace is swallowed here whether or not counting is on; only other categories are passed
    // along.
    if (ctx.category && std::strcmp(ctx.category, "tav.sql") == 0) {
        if (apoioContando) {
            if (texto.startsWith(QLatin1String("prepare"))) ++apoioPreparados;
            if (texto.startsWith(QLatin1String("execute"))) ++apoioExecutados;
        }
        return;
    }
    if (apoioAnterior) apoioAnterior(tipo, ctx, texto);
}

}  // namespace

namespace bench {

void Comandos::instala()
{
    // Call this once: a second call would store apoioMensagem as its own predecessor, and a
    // message of another category would then recurse without end.
    apoioAnterior = qInstallMessageHandler(apoioMensagem);
    QLoggingCategory::setFilterRules(QStringLiteral("tav.sql.info=true"));
}
void Comandos::start()
{
    apoioPreparados = 0;
    apoioExecutados = 0;
    apoioContando = true;
}
// The totals stay readable until the next start() zeroes them.
void Comandos::stop() { apoioContando = false; }
long long Comandos::preparados() { return apoioPreparados; }
long long Comandos::executados() { return apoioExecutados; }

int rows(int padrao)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TAV_BENCH_ROWS", &ok);
    // With the variable at 2500 the result is 2500, at 5000000 it is 1000000; unset, non-numeric,
    // zero or negative gives padrao, which is not capped.
    return ok && n > 0 ? std::min(n, 1000000) : padrao;
}

// The initializers follow the declaration order in the struct, which must stay: status comes from
// master, and w wraps status.
BareFirebird::BareFirebird(const QString& path, bool comoPrograma)
    : master(fb_get_master_interface()), status(master->getStatus()), w(status)
{
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&w, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&w, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&w, isc_dpb_lc_ctype, "UTF8");
    IProvider* prov = master->getDispatcher();
    const QByteArray file = path.toUtf8();
    att = prov->attachDatabase(&w, file.constData(), dpb->getBufferLength(&w), dpb->getBuffer(&w));
    prov->release();
    dpb->dispose();

    IXpbBuilder* tpb = master->getUtilInterface()->getXpbBuilder(&w, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&w, comoPrograma ? isc_tpb_write : isc_tpb_read);
    tpb->insertTag(&w, isc_tpb_read_committed);
    tpb->insertTag(&w, isc_tpb_rec_version);
    // Without waiting, a lock conflict fails at once. The waiting kind also needs the timeout
    // below, taken from db::Transaction so that both sides wait equally long.
    tpb->insertTag(&w, comoPrograma ? isc_tpb_wait : isc_tpb_nowait);
    if (comoPrograma) tpb->insertInt(&w, isc_tpb_lock_timeout, db::Transaction::defaultLockTimeout());
    tra = att->startTransaction(&w, tpb->getBufferLength(&w), tpb->getBuffer(&w));
    tpb->dispose();
}

BareFirebird::~BareFirebird()
{
    // The commit goes first because Firebird refuses to detach while a transaction is open.
    // Nothing may escape from a destructor, hence the catch.
    try {
        if (tra) tra->commit(&w);
        if (att) att->detach(&w);
    } catch (const FbException&) {
        // The run is over; nothing is left to report it to.
    }
    status->dispose();
}

ComandoNu::ComandoNu(BareFirebird& bare, const QByteArray& sql) : b(bare)
{
    // Length 0 tells Firebird to read up to the terminating zero, which QByteArray supplies.
    // Prefetching brings the metadata read below along with the prepare.
    stmt = b.att->prepare(&b.w, b.tra, 0, sql.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    in = stmt->getInputMetadata(&b.w);
    out = stmt->getOutputMetadata(&b.w);
    entrada.assign(in->getMessageLength(&b.w), 0);
    saida.assign(out->getMessageLength(&b.w), 0);
    // Each parameter starts as NULL (indicator -1). The setters clear the indicator and none
    // restores it, so a value once set stays for later runs until overwritten.
    for (unsigned i = 0; i < in->getCount(&b.w); ++i) {
        const short nulo = -1;
        std::memcpy(entrada.data() + in->getNullOffset(&b.w, i), &nulo, sizeof nulo);
    }
}

ComandoNu::~ComandoNu()
{
    in->release();
    out->release();
    stmt->free(&b.w);
}

void ComandoNu::texto(unsigned i, const QByteArray& valor)
{
    unsigned char* p = entrada.data() + in->getOffset(&b.w, i);
    const unsigned cabe = in->getLength(&b.w, i);
    const short naoNulo = 0;
    std::memcpy(entrada.data() + in->getNullOffset(&b.w, i), &naoNulo, sizeof naoNulo);
    // The lowest bit of a type code only marks it nullable, so 453 is masked to 452, SQL_TEXT. A
    // CHAR has no length of its own and is padded: "AB" in five bytes becomes "AB" and three
    // spaces.
    if ((in->getType(&b.w, i) & ~1u) == SQL_TEXT) {
        std::memset(p, ' ', cabe);
        std::memcpy(p, valor.constData(), std::min<unsigned>(cabe, static_cast<unsigned>(valor.size())));
        return;
    }
    // A VARCHAR is a two-byte length followed by the text. The cut counts bytes, not characters:
    // 12 bytes into a parameter of 10 store length 10.
    const auto len = static_cast<unsigned short>(std::min<unsigned>(cabe, static_cast<unsigned>(valor.size())));
    std::memcpy(p, &len, sizeof len);
    std::memcpy(p + sizeof len, valor.constData(), len);
}

void ComandoNu::instante(unsigned i, const QDateTime& valor)
{
    unsigned char* p = entrada.data() + in->getOffset(&b.w, i);
    const short naoNulo = 0;
    std::memcpy(entrada.data() + in->getNullOffset(&b.w, i), &naoNulo, sizeof naoNulo);
    IUtil* util = b.master->getUtilInterface();
    const QDate d = valor.date();
    const QTime t = valor.time();
    // A DATE parameter takes the day alone.
    if ((in->getType(&b.w, i) & ~1u) == SQL_TYPE_DATE) {
        const ISC_DATE dia = util->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
        std::memcpy(p, &dia, sizeof dia);
        return;
    }
    ISC_TIMESTAMP ts;
    ts.timestamp_date = util->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    // Firebird counts time in ten-thousandths of a second, so 250 ms is passed as 2500.
    ts.timestamp_time = util->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()), static_cast<unsigned>(t.second()),
                                         static_cast<unsigned>(t.msec()) * 10);
    std::memcpy(p, &ts, sizeof ts);
}

void ComandoNu::inteiro(unsigned i, long long valor)
{
    unsigned char* p = entrada.data() + in->getOffset(&b.w, i);
    const short naoNulo = 0;
    std::memcpy(entrada.data() + in->getNullOffset(&b.w, i), &naoNulo, sizeof naoNulo);
    // The width written must match the described type, or neighbouring bytes of the message would
    // be touched. Narrowing is unchecked, so the caller keeps values within range; the default
    // case writes eight bytes.
    switch (in->getType(&b.w, i) & ~1u) {
    case SQL_SHORT: { const auto x = static_cast<short>(valor); std::memcpy(p, &x, sizeof x); break; }
    case SQL_LONG: { const auto x = static_cast<int>(valor); std::memcpy(p, &x, sizeof x); break; }
    default: std::memcpy(p, &valor, sizeof valor); break;
    }
}

// A statement holds one open cursor at a time, so the result set must be closed before the next
// call.
Firebird::IResultSet* ComandoNu::abre() { return stmt->openCursor(&b.w, b.tra, in, entrada.data(), out, 0); }

int ComandoNu::le(int max)
{
    Firebird::IResultSet* rs = abre();
    int n = 0;
    // The limit is tested before fetching, so le(2) on five rows fetches twice and le(0) not at
    // all; a negative max reads to the end.
    while ((max < 0 || n < max) && rs->fetchNext(&b.w, saida.data()) == Firebird::IStatus::RESULT_OK) {
        benchmark::DoNotOptimize(saida.data());
        ++n;
    }
    rs->close(&b.w);
    return n;
}

std::unique_ptr<ComandoNu> comandoDe(BareFirebird& b, db::Query& q)
{
    const QString texto = q.sql().join(QLatin1Char('\n'));
    QString posicional;
    QStringList nomes;
    QChar aspas;
    // Turns "A = :COD AND H = '08:00'" into "A = ? AND H = '08:00'" and records COD. Colons inside
    // quotes are left alone; a doubled quote closes and reopens the literal, which changes
    // nothing. A name used twice is recorded twice, keeping nomes aligned with the question marks.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (!aspas.isNull()) {
            if (c == aspas) aspas = QChar();
        } else if (c == u'\'' || c == u'"') {
            aspas = c;
        } else if (c == u':' && i + 1 < texto.size() && (texto.at(i + 1).isLetter() || texto.at(i + 1) == u'_')) {
            qsizetype fim = i + 1;
            while (fim < texto.size() && (texto.at(fim).isLetterOrNumber() || texto.at(fim) == u'_' || texto.at(fim) == u'$')) ++fim;
            nomes << texto.mid(i + 1, fim - i - 1);
            posicional += u'?';
            // Stops on the name's last character, since the loop's own increment steps past it.
            i = fim - 1;
            continue;
        }
        posicional += c;
    }
    auto cmd = std::make_unique<ComandoNu>(b, posicional.toUtf8());
    for (int i = 0; i < nomes.size(); ++i) {
        const QVariant v = q.openedParam(nomes.at(i));
        // The input message already holds NULL here.
        if (v.isNull()) continue;
        switch (v.metaType().id()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UInt:
            cmd->inteiro(unsigned(i), v.toLongLong());
            break;
        case QMetaType::QDateTime: case QMetaType::QDate:
            cmd->instante(unsigned(i), v.toDateTime());
            break;
        default:
            cmd->texto(unsigned(i), v.toString().toUtf8());
            break;
        }
    }
    return cmd;
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& r : runs) {
        if (r.error_occurred) continue;
        if (r.run_type == Run::RT_Iteration) {
            // The key is the function name without its arguments, so runs of one function with
            // different arguments gather under one entry.
            m_times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
            m_cpu[r.run_name.function_name].push_back(r.GetAdjustedCPUTime());
        } else if (r.aggregate_name == "median") {   // with --benchmark_report_aggregates_only
            // Assigned rather than appended: the library's median replaces the single runs
            // collected so far, and medianOf then returns it unchanged.
            m_times[r.run_name.function_name] = {r.GetAdjustedRealTime()};
            m_cpu[r.run_name.function_name] = {r.GetAdjustedCPUTime()};
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double MedianReporter::medianOf(std::vector<double>& t)
{
    if (t.empty()) return 0;
    std::sort(t.begin(), t.end());
    // Nine values give the fifth; an even count gives the upper of the middle two, so four values
    // give the third.
    return t[t.size() / 2];
}

int run(const std::function<void()>& corpo)
{
    try {
        corpo();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const FbException& e) {
        char text[1024];
        fb_get_master_interface()->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "%s\n", text);
        return 1;
    }
    return 0;
}

int principal(int& argc, char** argv, bool janelas, const std::function<void(MedianReporter&)>& corpo, bool sorteadas)
{
    // As the program does at its start.
    os::fixLocalZone();
    std::unique_ptr<QApplication> app;
    if (janelas) {
        // Must be set before the application object exists, as its constructor chooses the
        // platform.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
    // A ratio of medians: unless told otherwise, each benchmark runs nine
    // times in an order drawn at random, so that a machine slowing down for
    // a while weighs on both sides of the ratio alike.
    std::vector<char*> args(argv, argv + argc);
    // Without sorteadas this is true as well, so the arguments go through untouched.
    const bool repeticoes = !sorteadas || std::any_of(args.begin() + (argc > 0 ? 1 : 0), args.end(), [](const char* a) {
        return std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    });
    static char nove[] = "--benchmark_repetitions=9", sorteio[] = "--benchmark_enable_random_interleaving=true",
                agregados[] = "--benchmark_report_aggregates_only=true";
    // Inserted right after the program name, ahead of the user's own arguments, so a flag given
    // explicitly is parsed later and prevails.
    if (!repeticoes) args.insert(args.begin() + (argc > 0 ? 1 : 0), {nove, sorteio, agregados});
    // Counted before the null terminator is added, as argc would be.
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    MedianReporter reporter;
    const int rc = run([&] { corpo(reporter); });
    benchmark::Shutdown();
    return rc;
}

}  // namespace bench
