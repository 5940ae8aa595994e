// Two stations on one prefix with journals of their own, one print scheduler: the first one's
// labels' commit does not happen after its job was handed over (the database server frozen under
// it; the program killed, or its commit given up after --db-timeout; then the server gone with
// its machine, as a thawed server that rolls the commit back), and its labels go back to the
// queue. The first one's job waits held at the scheduler for that commit: the second station,
// fetching the same labels, finds it there, cancels it before it prints anything and prints the
// labels itself; the first one, started again, finds its job cancelled while held and says
// nothing. Every label prints once.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <iostream>

#include "print/job_journal.h"
#include "report/held_jobs.h"
#include "station_journal.h"
#include "support/cups_server.h"
#include "support/firebird_server.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/program_process.h"
#include "support/served_station.h"

namespace radevore::testing {
namespace {

constexpr int kLabels = 20;
constexpr int kWait = 60000;
constexpr int kRunMs = 120000;

enum class FirstStation { Killed, GaveUpItsCommit };

struct StationsCase {
  const char* name;
  FirstStation first;
};

void PrintTo(const StationsCase& c, std::ostream* os) {
  *os << c.name;
}

class TwoStationsAfterKill : public ::testing::TestWithParam<StationsCase> {};

TEST_P(TwoStationsAfterKill, EveryLabelPrintsOnce) {
  const StationsCase c = GetParam();
  ServedStation station(QStringLiteral("TwoStations%1").arg(c.name));
  const QString limit =
      c.first == FirstStation::Killed ? QStringLiteral("30") : QStringLiteral("2");
  ASSERT_NO_FATAL_FAILURE(station.setUp(kLabels, limit));
  TempDir stateA;
  TempDir stateB;

  ProgramProcess a(station.served->installation.root, ProgramProcess::Display::None);
  a.setEnvironment(QStringLiteral("XDG_STATE_HOME"), stateA.path());
  ASSERT_NO_FATAL_FAILURE(station.startHeldByTheServer(a, kWait));
  bool handedOver = false;
  if (c.first == FirstStation::Killed) {
    handedOver = waitUntil([&] { return lastJob(stateA.path()).handOver == "handed over"; }, kWait);
    a.sendSignal(SIGKILL);
    ASSERT_TRUE(a.waitForExit(kWait));
    station.server.crash();
    ASSERT_TRUE(station.server.startServer()) << station.server.reason().toStdString();
  } else {
    const bool ended = a.waitForExit(kWait);
    handedOver = lastJob(stateA.path()).handOver == "commit unanswered";
    ASSERT_TRUE(ended) << a.standardError().toStdString();
    // A thawed server may still carry the commit out; this one goes down with it instead, as
    // a server that rolls it back does.
    station.server.crash();
    ASSERT_TRUE(station.server.startServer()) << station.server.reason().toStdString();
  }
  ASSERT_TRUE(handedOver) << a.standardError().toStdString();
  const print::JournalEntry killed = lastJob(stateA.path());
  const std::vector<int> jobsOfA = station.cups.acceptedJobs(station.queue);
  ASSERT_EQ(jobsOfA.size(), 1u);
  EXPECT_EQ(report::holdState(jobsOfA.front(), std::chrono::seconds(10)), report::HoldState::Held);
  const QString killedSaid = a.standardError();
  ASSERT_EQ(queuedCodes(station.served->companyOnServer()), station.before);

  // The second station takes the labels that came back.
  ProgramProcess b(station.served->installation.root, ProgramProcess::Display::None);
  b.setEnvironment(QStringLiteral("XDG_STATE_HOME"), stateB.path());
  for (int attempt = 0; attempt < 5 && !queuedCodes(station.served->companyOnServer()).isEmpty();
       ++attempt) {
    runToEnd(b, station.arguments, kRunMs);
  }
  EXPECT_TRUE(queuedCodes(station.served->companyOnServer()).isEmpty())
      << b.standardError().toStdString();
  EXPECT_FALSE(b.standardError().contains(QStringLiteral("dos veces")));
  EXPECT_EQ(report::holdState(jobsOfA.front(), std::chrono::seconds(10)),
            report::HoldState::Cancelled)
      << b.standardError().toStdString();

  // The first one again, on its own journal.
  const Finished again = runToEnd(a, station.arguments, kRunMs);
  const QString said = again.err.mid(killedSaid.size());
  EXPECT_EQ(again.exitCode, 0) << said.toStdString();
  const QString doubled = QStringLiteral("El trabajo %1 pudo imprimirse dos veces").arg(killed.id);
  EXPECT_FALSE(said.contains(QStringLiteral("dos veces"))) << said.toStdString();
  EXPECT_EQ(journalledJob(stateA.path(), killed.id).handOver, "not handed over");

  // The ledger, from the jobs the scheduler printed (none is left held): each label once.
  TempDir documents;
  for (int id : station.cups.acceptedJobs(station.queue)) {
    const report::HoldState state = report::holdState(id, std::chrono::seconds(10));
    EXPECT_NE(state, report::HoldState::Held) << id;
    if (state != report::HoldState::Released) continue;
    QFile::copy(station.cups.jobDocument(id), documents.file(QStringLiteral("%1.pdf").arg(id)));
  }
  const QStringList printed = printedCodes(documents.path());
  QMap<QString, int> times;
  for (const QString& code : printed) ++times[code];
  const int announced = said.contains(doubled) ? killed.labels : 0;
  const QStringList after = queuedCodes(station.served->companyOnServer());
  int twice = 0;
  int lost = 0;
  for (const QString& code : station.before) {
    EXPECT_EQ(times.value(code), 1) << code.toStdString();
    if (times.value(code) > 1) ++twice;
    if (times.value(code) == 0 && !after.contains(code)) ++lost;
  }
  EXPECT_EQ(twice, announced);
  EXPECT_EQ(lost, 0);
  EXPECT_TRUE(after.isEmpty());
  std::cout << "[ figures ] " << c.name << ": queued " << station.before.size() << ", printed "
            << printed.size() << ", twice " << twice << " (announced " << announced << ", silent "
            << twice - announced << "), lost " << lost << ", still queued " << after.size() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Stations, TwoStationsAfterKill,
                         ::testing::Values(StationsCase{"FirstKilled", FirstStation::Killed},
                                           StationsCase{"FirstGaveUpItsCommit",
                                                        FirstStation::GaveUpItsCommit}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
