// A station gives up its labels' commit once the job was handed over (the database server froze
// and the request's limit ran out), and the server, thawed, may then carry the commit out after
// all. The next run must say nothing of a job printed twice: a commit that landed late is
// journalled as such without a word, and labels that came back are taken off unprinted, as the
// scheduler has their job. Either way each label is printed once.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <iostream>

#include "db/attachment.h"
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

// What became of the commit the program gave up.
enum class Commit {
  // Whatever the thawed server made of it: carried out, or rolled back with the connection.
  AsTheServerDid,
  // Carried out late. A thawed Firebird 3 server mostly rolls a given-up commit back (it sees
  // the closed connection before it reads the commit); when it reads the commit first, the
  // labels leave the queue after the program gave up. The test takes them off the queue as that
  // commit does, once the server has rolled it back.
  CarriedOutLate,
};

struct LateCase {
  const char* name;
  Commit commit;
};

void PrintTo(const LateCase& c, std::ostream* os) {
  *os << c.name;
}

class CommitGivenUp : public ::testing::TestWithParam<LateCase> {};

TEST_P(CommitGivenUp, GivesNoFalseWarningOfAJobPrintedTwice) {
  const LateCase c = GetParam();
  ServedStation station(QStringLiteral("Late%1").arg(c.name));
  ASSERT_NO_FATAL_FAILURE(station.setUp(kLabels, QStringLiteral("2")));
  TempDir state;

  ProgramProcess program(station.served->installation.root, ProgramProcess::Display::None);
  program.setEnvironment(QStringLiteral("XDG_STATE_HOME"), state.path());
  // The server freezes while the run waits for the scheduler: the labels are read, the job is
  // handed over once the scheduler thaws, and the commit is what meets the frozen server.
  ASSERT_NO_FATAL_FAILURE(station.startHeldByTheServer(program, kWait));
  const bool ended = program.waitForExit(kWait);
  station.server.thaw();
  const QString firstSaid = program.standardError();
  const print::JournalEntry given = lastJob(state.path());
  ASSERT_TRUE(ended) << firstSaid.toStdString();
  EXPECT_EQ(program.exitCode(), 1) << firstSaid.toStdString();
  ASSERT_EQ(station.cups.acceptedJobs(station.queue).size(), 1u) << firstSaid.toStdString();
  EXPECT_EQ(given.handOver, "commit unanswered") << firstSaid.toStdString();
  // The outage is told by its limit.
  EXPECT_TRUE(firstSaid.contains(QStringLiteral("no respondió en 2 s"))) << firstSaid.toStdString();

  // What the server made of the commit it held: carried out (every label gone) or rolled back
  // with the connection (every label queued again).
  waitUntil([&] { return queuedCodes(station.served->companyOnServer()).isEmpty(); }, 5000);
  const QStringList afterThaw = queuedCodes(station.served->companyOnServer());
  EXPECT_TRUE(afterThaw.isEmpty() || afterThaw == station.before)
      << afterThaw.size() << " queued after the thaw";
  const bool serverCarriedItOut = afterThaw.isEmpty();
  if (c.commit == Commit::CarriedOutLate && !serverCarriedItOut) {
    db::Attachment company = db::Attachment::open(station.served->companyOnServer());
    company.execute(QStringLiteral("DELETE FROM ROTULOS_PENDIENTES WHERE PREF_PRE = 'RT01'"));
  }
  const bool landedLate = queuedCodes(station.served->companyOnServer()).isEmpty();

  const Finished next = runToEnd(program, station.arguments, kRunMs);
  const QString said = next.err;
  EXPECT_EQ(next.exitCode, 0) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("dos veces"))) << said.toStdString();
  const print::JournalEntry settled = journalledJob(state.path(), given.id);
  EXPECT_EQ(settled.handOver, "committed late") << said.toStdString();
  const QString onPrinter = QStringLiteral("El trabajo %1 ya estaba en la impresora").arg(given.id);
  // Labels that came back are the job's, which the scheduler has: taken off, and said so.
  EXPECT_EQ(said.contains(onPrinter), !landedLate) << said.toStdString();

  TempDir documents;
  for (int id : station.cups.acceptedJobs(station.queue)) {
    // The job waited held for its commit; the next run released it, whatever the commit became.
    EXPECT_EQ(report::holdState(id, std::chrono::seconds(10)), report::HoldState::Released) << id;
    QFile::copy(station.cups.jobDocument(id), documents.file(QStringLiteral("%1.pdf").arg(id)));
  }
  const QStringList printed = printedCodes(documents.path());
  const QStringList after = queuedCodes(station.served->companyOnServer());
  EXPECT_TRUE(labelBalance(station.before, printed, after).balanced());
  EXPECT_TRUE(after.isEmpty());
  std::cout << "[ figures ] " << c.name << ": the server "
            << (serverCarriedItOut ? "carried the commit out" : "rolled the commit back")
            << (landedLate && !serverCarriedItOut ? " (labels taken off by the test)" : "")
            << "; queued " << station.before.size() << ", printed " << printed.size()
            << ", still queued " << after.size() << "; job " << given.id << " "
            << settled.handOver.toStdString() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Late, CommitGivenUp,
                         ::testing::Values(LateCase{"AsTheServerDid", Commit::AsTheServerDid},
                                           LateCase{"CarriedOutLate", Commit::CarriedOutLate}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
