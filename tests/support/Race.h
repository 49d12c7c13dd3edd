#pragma once
// Races between stations, for the tests of every "only one" rule.
//
// `race` opens one attachment per station on the same database file (each
// station its own db::Database and db::Transaction, as separate
// workstations have, made and used on the station's own thread). Each
// round:
//   1. `prepare` runs alone, on a referee attachment of its own, and sets
//      the round up (a free slot, an open appointment ...); its transaction
//      is committed when it returns;
//   2. the stations are released together by a std::barrier and each runs
//      `act` on its own attachment; the station's transaction is committed
//      when `act` returns an empty text and rolled back otherwise;
//   3. once every station is done, `check` gets the round's outcomes, one
//      per station (ok, or the refusal's text and the server's status), on
//      the referee attachment, and asserts the rule (exactly one winner,
//      the losers' messages, the rows stored).
// A station's refusal is either the text `act` returns (the routines that
// answer their refusal) or the exception it throws (db::Error with its
// status, any other std::exception with its what()). The attachments are
// reused across rounds, so a round costs a few milliseconds.
//
//   tav::test::race(arquivo, 2, 200,
//       [&](tav::test::RaceTurn& r) { ... },          // prepare
//       [&](tav::test::RaceTurn& s) { ...; return QString(); },   // act
//       [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) { ... });
#include <QtCore/QString>
#include <functional>
#include <vector>

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace tav::test {

// What one station met in one round.
struct RaceOutcome {
    bool ok = false;
    QString text;       // the refusal or the error's message; empty when ok
    qint64 status = 0;  // the server's first status code (0: none, or not a db::Error)
};

// An attachment taking its turn: a station (station >= 0) or the referee
// (station -1), in round `round` (from 0).
struct RaceTurn {
    db::Database& db;
    db::Transaction& tr;
    int station;
    int round;
};

using RacePrepare = std::function<void(RaceTurn&)>;
// Answers the refusal's text; empty when the station's work was done.
using RaceAct = std::function<QString(RaceTurn&)>;
using RaceCheck = std::function<void(RaceTurn&, const std::vector<RaceOutcome>&)>;

// Where the stations attach: a file (embedded) or a server's connection
// string with its password (tests/support/TestServer.h).
struct RaceDatabase {
    QString name;
    QString password;
};

// Runs `rounds` rounds of `stations` stations on `databaseFile` (user
// SYSDBA, embedded). Throws what prepare or check throw, after stopping the
// stations.
void race(const QString& databaseFile, int stations, int rounds, const RacePrepare& prepare, const RaceAct& act,
          const RaceCheck& check);
// The same on a database that may be a server's. `ready`, when given, runs
// on each station once the round is prepared and before the release: what
// a station's window read before its user acted (the day shown, the row
// opened); it is run by the station's own thread, and a failure there is
// the station's outcome.
void race(const RaceDatabase& database, int stations, int rounds, const RacePrepare& prepare, const RaceAct& act,
          const RaceCheck& check, const RacePrepare& ready = {});

// The number of outcomes that are ok.
int raceWinners(const std::vector<RaceOutcome>& outcomes);

}  // namespace tav::test
