// A station killed after its labels' commit landed and before it learnt so: its job waits held at
// the scheduler and its journal still has it in doubt. The scheduler freezes after the hand-over
// (so that the release after the commit waits there) while the commit goes through; the program
// dies in that release. The next run finds the job still held and its labels gone: the commit
// landed, so the job is released and settled as committed late, without a word of a job printed
// twice, and every label prints once.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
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

TEST(KilledAfterCommit, ReleasesItsHeldJobWithoutAFalseWarning) {
  ServedStation station(QStringLiteral("KilledAfterCommit"));
  ASSERT_NO_FATAL_FAILURE(station.setUp(kLabels, QStringLiteral("30")));
  TempDir state;
  ProgramProcess program(station.served->installation.root, ProgramProcess::Display::None);
  program.setEnvironment(QStringLiteral("XDG_STATE_HOME"), state.path());

  // The database waits frozen while the job is handed over; then the scheduler freezes and the
  // database thaws: the commit lands, the release waits on the scheduler.
  ASSERT_NO_FATAL_FAILURE(station.startHeldByTheServer(program, kWait));
  const bool handedOver =
      waitUntil([&] { return lastJob(state.path()).handOver == "handed over"; }, kWait);
  station.cups.freeze();
  station.server.thaw();
  ASSERT_TRUE(handedOver) << program.standardError().toStdString();
  const bool committed =
      waitUntil([&] { return queuedCodes(station.served->companyOnServer()).isEmpty(); }, kWait);
  const bool releasing = waitUntil([&] { return station.cups.waitingConnections() > 0; }, kWait);
  program.sendSignal(SIGKILL);
  ASSERT_TRUE(program.waitForExit(kWait));
  station.cups.thaw();
  ASSERT_TRUE(committed && releasing) << program.standardError().toStdString();
  const print::JournalEntry killed = lastJob(state.path());
  EXPECT_EQ(killed.handOver, "handed over");
  const std::vector<int> jobs = station.cups.acceptedJobs(station.queue);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(report::holdState(jobs.front(), std::chrono::seconds(10)), report::HoldState::Held);
  const QString killedSaid = program.standardError();

  const Finished next = runToEnd(program, station.arguments, kRunMs);
  const QString said = next.err.mid(killedSaid.size());
  EXPECT_EQ(next.exitCode, 0) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("dos veces"))) << said.toStdString();
  print::JobJournal journal(QDir(state.path()).filePath(QStringLiteral("radevore")), {});
  EXPECT_EQ(journal.find(killed.id).value_or(print::JournalEntry{}).handOver, "committed late");
  EXPECT_EQ(report::holdState(jobs.front(), std::chrono::seconds(10)), report::HoldState::Released);

  // What printed: the one job, released.
  const std::vector<LoggedJob> completed = station.cups.completedJobs(station.queue, 1);
  TempDir documents;
  for (const LoggedJob& job : completed) {
    QFile::copy(station.cups.jobDocument(job.id),
                documents.file(QStringLiteral("%1.pdf").arg(job.id)));
  }
  const QStringList printed = printedCodes(documents.path());
  const QStringList after = queuedCodes(station.served->companyOnServer());
  EXPECT_TRUE(labelBalance(station.before, printed, after).balanced())
      << labelBalance(station.before, printed, after).describe().toStdString();
  std::cout << "[ figures ] queued " << station.before.size() << ", printed " << printed.size()
            << ", still queued " << after.size() << "; job " << killed.id << " "
            << journal.find(killed.id).value_or(print::JournalEntry{}).handOver.toStdString()
            << "\n";
}

}  // namespace
}  // namespace radevore::testing
