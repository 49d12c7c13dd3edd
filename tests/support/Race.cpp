/*
 * Runs rounds in which several threads, each on its own attachment, act on one database at the
 * same moment, while a referee on the calling thread prepares and judges them. One barrier of
 * stations + 1 parties orders everything: both sides must arrive equally often, once after
 * attaching, three times a round and once to stop. The outcomes need no lock, because the stations
 * write them, each in its own slot, only between the release and the end of a round, and the
 * referee touches them only outside that span.
 */
#include "tests/support/Race.h"

#include <atomic>
#include <barrier>
#include <exception>
#include <memory>
#include <thread>

#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace tav::test {

namespace {

struct RaceAttachment {
    // Declared before tr so that it is destroyed after it: the transaction is made on this
    // database.
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Transaction> tr;
};

RaceAttachment raceAttach(const RaceDatabase& where)
{
    RaceAttachment a;
    a.db = std::make_unique<db::Database>();
    a.db->setDatabaseName(where.name);
    a.db->setUserName(QStringLiteral("SYSDBA"));
    if (!where.password.isEmpty()) a.db->setPassword(where.password);
    a.db->connect();
    a.tr = std::make_unique<db::Transaction>(a.db.get());
    return a;
}

// Lets no exception out, so it can run inside a catch block without replacing the error being
// handled. When a commit fails and leaves the transaction open, it is rolled back instead.
void raceEnd(db::Transaction& tr, bool store) noexcept
{
    try {
        if (!tr.inTransaction()) return;
        if (store) tr.commit();
        else tr.rollback();
    } catch (...) {
        try {
            if (tr.inTransaction()) tr.rollback();
        } catch (...) {
        }
    }
}

RaceOutcome raceTurn(const RaceAct& act, RaceTurn& turn)
{
    RaceOutcome o;
    try {
        o.text = act(turn);
        o.ok = o.text.isEmpty();
        if (o.ok) turn.tr.commit();   // a failing commit is the station's outcome too
    } catch (const db::Error& e) {
        o.ok = false;
        o.text = e.message();
        o.status = e.status();
    } catch (const std::exception& e) {
        o.ok = false;
        o.text = QString::fromUtf8(e.what());
        if (o.text.isEmpty()) o.text = QStringLiteral("(exceção sem texto)");
    } catch (...) {
        o.ok = false;
        o.text = QStringLiteral("(exceção desconhecida)");
    }
    // Covers a refusal, an exception and a failed commit alike. The same transaction serves the
    // station's next round, so it must not stay open.
    if (!o.ok) raceEnd(turn.tr, false);
    return o;
}

}  // namespace

int raceWinners(const std::vector<RaceOutcome>& outcomes)
{
    int n = 0;
    for (const RaceOutcome& o : outcomes) n += o.ok ? 1 : 0;
    return n;
}

void race(const QString& databaseFile, int stations, int rounds, const RacePrepare& prepare, const RaceAct& act,
          const RaceCheck& check)
{
    race(RaceDatabase{databaseFile, QString()}, stations, rounds, prepare, act, check);
}

void race(const RaceDatabase& databaseFile, int stations, int rounds, const RacePrepare& prepare, const RaceAct& act,
          const RaceCheck& check, const RacePrepare& ready)
{
    RaceAttachment referee = raceAttach(databaseFile);

    std::vector<RaceOutcome> outcomes(static_cast<size_t>(stations));
    std::vector<std::exception_ptr> attachFailures(static_cast<size_t>(stations));
    std::atomic<bool> stop{false};
    // Stored by the referee before the "prepared" meeting and read by the stations after it, so
    // they all see the same round.
    std::atomic<int> round{0};
    // The stations and the referee meet once the stations are attached, and
    // at the start and at the end of every round.
    std::barrier meet(stations + 1);

    std::vector<std::thread> threads;
    for (int i = 0; i < stations; ++i) {
        threads.emplace_back([&, i] {
            // Each station's attachment lives on its own thread, as its objects' owner.
            RaceAttachment own;
            try {
                own = raceAttach(databaseFile);
            } catch (...) {
                // The station goes on to the barrier even so, or the others would wait for it for
                // ever. Its own.db stays null, but is not dereferenced: the referee finds this
                // failure and runs no round.
                attachFailures[static_cast<size_t>(i)] = std::current_exception();
            }
            meet.arrive_and_wait();   // attached
            for (;;) {
                meet.arrive_and_wait();   // the round is prepared
                if (stop.load()) break;
                RaceTurn turn{*own.db, *own.tr, i, round.load()};
                std::exception_ptr notReady;
                if (ready) {
                    try {
                        ready(turn);
                    } catch (...) {
                        // Kept instead of thrown, so that the station still arrives for the
                        // release and the barrier's count holds.
                        notReady = std::current_exception();
                    }
                }
                meet.arrive_and_wait();   // released together
                if (notReady) {
                    // Rethrowing inside raceTurn turns the failure into text and status, and rolls
                    // back, just as for an exception thrown by act.
                    RaceAct failed = [&notReady](RaceTurn&) -> QString { std::rethrow_exception(notReady); };
                    outcomes[static_cast<size_t>(i)] = raceTurn(failed, turn);
                } else {
                    outcomes[static_cast<size_t>(i)] = raceTurn(act, turn);
                }
                meet.arrive_and_wait();   // the round is over
            }
            if (own.db) {
                raceEnd(*own.tr, false);
                own.tr.reset();
                own.db->disconnect();
                own.db.reset();
            }
        });
    }
    meet.arrive_and_wait();

    std::exception_ptr failure;
    for (const std::exception_ptr& f : attachFailures)
        if (f && !failure) failure = f;
    for (int r = 0; r < rounds && !failure; ++r) {
        round.store(r);
        RaceTurn ref{*referee.db, *referee.tr, -1, r};
        try {
            if (prepare) prepare(ref);
            raceEnd(*referee.tr, true);
        } catch (...) {
            raceEnd(*referee.tr, false);
            failure = std::current_exception();
            // No station has been let into this round yet: they all wait at the "prepared"
            // meeting, where the stop below finds them. A failure in check comes after the round's
            // three meetings, and ends the loop through its condition.
            break;
        }
        for (RaceOutcome& o : outcomes) o = RaceOutcome{};
        meet.arrive_and_wait();   // prepared: the stations get ready
        meet.arrive_and_wait();   // released
        meet.arrive_and_wait();   // over
        try {
            if (check) check(ref, outcomes);
            raceEnd(*referee.tr, true);
        } catch (...) {
            raceEnd(*referee.tr, false);
            failure = std::current_exception();
        }
    }
    // Must be set before the arrival that follows, as the stations look at it right after that
    // meeting.
    stop.store(true);
    meet.arrive_and_wait();
    for (std::thread& t : threads) t.join();
    raceEnd(*referee.tr, false);
    referee.tr.reset();
    referee.db->disconnect();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tav::test
