#pragma once
// What the benchmarks share: the row count, a bare attachment on the
// Firebird OO API to compare against, a reporter that keeps medians, and a
// runner that prints the database's error instead of aborting.
#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <firebird/Interface.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace db {
class Query;
}

namespace bench {

// Counts the statements the database layer prepares and executes (its
// "tav.sql" trace, on while a database's trace is set) between start() and
// stop(); other log messages go on to the previous handler.
struct Comandos {
    static void instala();
    static void start();
    static void stop();
    static long long preparados();
    static long long executados();
};

// TAV_BENCH_ROWS, else `padrao`; at most 10^6 (what the generators make).
int rows(int padrao);

// An attachment to the file and one read-committed transaction: read-only,
// or with `comoPrograma` of the kind the program's own connections start (it
// writes and waits on a locked row), for a bare side that reads the rows a
// window reads through its connection's transaction.
struct BareFirebird {
    explicit BareFirebird(const QString& path, bool comoPrograma = false);
    ~BareFirebird();
    BareFirebird(const BareFirebird&) = delete;
    BareFirebird& operator=(const BareFirebird&) = delete;

    Firebird::IMaster* master = nullptr;
    Firebird::IStatus* status = nullptr;
    Firebird::ThrowStatusWrapper w{nullptr};
    Firebird::IAttachment* att = nullptr;
    Firebird::ITransaction* tra = nullptr;
};

// A statement prepared once on the bare attachment, its messages made once,
// as a floor for the program's own statements (which its cache prepares
// once): a timed loop sets the values and runs it, nothing more. Values go
// into the input message as the server describes it: texts into CHAR and
// VARCHAR (cut to the described length), integers into SMALLINT, INTEGER and
// BIGINT.
struct ComandoNu {
    ComandoNu(BareFirebird& b, const QByteArray& sql);
    ~ComandoNu();
    ComandoNu(const ComandoNu&) = delete;
    ComandoNu& operator=(const ComandoNu&) = delete;

    void texto(unsigned i, const QByteArray& valor);
    void inteiro(unsigned i, long long valor);
    // An instant into a TIMESTAMP parameter (as the program binds a period),
    // or its day into a DATE parameter.
    void instante(unsigned i, const QDateTime& valor);
    // Opens the cursor on the values set; fetch into `saida`, then close.
    Firebird::IResultSet* abre();
    // Runs it and reads at most `max` rows; the count read.
    int le(int max = -1);

    BareFirebird& b;
    Firebird::IStatement* stmt = nullptr;
    Firebird::IMessageMetadata* in = nullptr;
    Firebird::IMessageMetadata* out = nullptr;
    std::vector<unsigned char> entrada, saida;
};

// The statement of one of the program's queries as a floor for reading it:
// its text with the :NAME parameters made positional, prepared once on the
// bare attachment and given the values the query was last opened with (the
// query must have been opened). Integer, date-time and text values.
std::unique_ptr<ComandoNu> comandoDe(BareFirebird& b, db::Query& q);

// Console output as usual, keeping each benchmark's time per iteration (the
// median when run with --benchmark_repetitions) for ratios at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    double median(const std::string& name) { return medianOf(m_times[name]); }
    double cpuMedian(const std::string& name) { return medianOf(m_cpu[name]); }
    // The median of `t` (sorted in place); 0 when empty.
    static double medianOf(std::vector<double>& t);

private:
    std::map<std::string, std::vector<double>> m_times, m_cpu;
};

// Runs `corpo`; a database error is printed and gives exit code 1.
int run(const std::function<void()>& corpo);

// A benchmark program's main: with `janelas`, Qt's offscreen platform (unless
// another is set) and an application object; the benchmark library's
// arguments; then `corpo`, which runs the benchmarks with the reporter,
// through run(). With `sorteadas`, the benchmarks run nine times in a random
// order unless the arguments say how many times.
int principal(int& argc, char** argv, bool janelas, const std::function<void(MedianReporter&)>& corpo, bool sorteadas = false);

}  // namespace bench
