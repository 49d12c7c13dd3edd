#include "bench/Apoio.h"

#include <QtCore/QByteArray>
#include <QtCore/QLoggingCategory>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtWidgets/QApplication>
#include <atomic>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <ibase.h>

#include "platform/db/Error.h"

using namespace Firebird;

namespace {

std::atomic<long long> apoioPreparados{0}, apoioExecutados{0};
bool apoioContando = false;
QtMessageHandler apoioAnterior = nullptr;

void apoioMensagem(QtMsgType tipo, const QMessageLogContext& ctx, const QString& texto)
{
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
    apoioAnterior = qInstallMessageHandler(apoioMensagem);
    QLoggingCategory::setFilterRules(QStringLiteral("tav.sql.info=true"));
}
void Comandos::start()
{
    apoioPreparados = 0;
    apoioExecutados = 0;
    apoioContando = true;
}
void Comandos::stop() { apoioContando = false; }
long long Comandos::preparados() { return apoioPreparados; }
long long Comandos::executados() { return apoioExecutados; }

int rows(int padrao)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TAV_BENCH_ROWS", &ok);
    return ok && n > 0 ? std::min(n, 1000000) : padrao;
}

BareFirebird::BareFirebird(const QString& path)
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
    tpb->insertTag(&w, isc_tpb_read);
    tpb->insertTag(&w, isc_tpb_read_committed);
    tpb->insertTag(&w, isc_tpb_rec_version);
    tpb->insertTag(&w, isc_tpb_nowait);
    tra = att->startTransaction(&w, tpb->getBufferLength(&w), tpb->getBuffer(&w));
    tpb->dispose();
}

BareFirebird::~BareFirebird()
{
    try {
        if (tra) tra->commit(&w);
        if (att) att->detach(&w);
    } catch (const FbException&) {
        // The run is over; nothing is left to report it to.
    }
    status->dispose();
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& r : runs) {
        if (r.error_occurred) continue;
        if (r.run_type == Run::RT_Iteration) {
            m_times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
            m_cpu[r.run_name.function_name].push_back(r.GetAdjustedCPUTime());
        } else if (r.aggregate_name == "median") {   // with --benchmark_report_aggregates_only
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

int principal(int& argc, char** argv, bool janelas, const std::function<void(MedianReporter&)>& corpo)
{
    std::unique_ptr<QApplication> app;
    if (janelas) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    const int rc = run([&] { corpo(reporter); });
    benchmark::Shutdown();
    return rc;
}

}  // namespace bench
