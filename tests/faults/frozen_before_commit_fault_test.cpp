// SIGTERM while a job has been handed to the printer and its labels' commit waits for a
// Firebird server that stopped answering (frozen with SIGSTOP). A frozen print scheduler holds
// the run at its printer look-up while the database server is frozen in turn; once the
// scheduler answers, the job is drawn from labels already read and handed over, and the commit
// is what waits. A server that answers within the grace after the signal gets the commit; for
// one that does not, the program ends without waiting for it. Either way it ends within 5 s and
// no label is lost.

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <iostream>

#include "support/cups_server.h"
#include "support/firebird_server.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/program_process.h"
#include "support/served_station.h"

namespace radevore::testing {
namespace {

constexpr int kLabels = 20;
constexpr int kEndMs = 5000;
constexpr int kWait = 60000;

struct CommitCase {
  const char* name;
  bool serverAnswers;  // thawed right after the signal, within the grace
};

void PrintTo(const CommitCase& c, std::ostream* os) {
  *os << c.name;
}

class FrozenBeforeCommit : public ::testing::TestWithParam<CommitCase> {
 protected:
  void SetUp() override { ASSERT_EQ(sharedCupsServer().failure(), QString()); }
};

TEST_P(FrozenBeforeCommit, EndsWithinFiveSecondsCommittingOnlyWhatTheServerAnswered) {
  const CommitCase c = GetParam();
  ServedStation station(QStringLiteral("Commit%1").arg(c.serverAnswers ? 'A' : 'B'));
  ASSERT_NO_FATAL_FAILURE(station.setUp(kLabels, QStringLiteral("30")));

  ProgramProcess program(station.served->installation.root, ProgramProcess::Display::None);
  ASSERT_NO_FATAL_FAILURE(station.startHeldByTheServer(program, kWait));
  const bool handedOver = waitUntil(
      [&] { return !station.cups.acceptedJobs(station.queue).empty() || !program.running(); },
      kWait);
  program.sendSignal(SIGTERM);
  QElapsedTimer sinceSignal;
  sinceSignal.start();
  if (c.serverAnswers) station.server.thaw();
  const bool ended = program.waitForExit(kEndMs);
  const qint64 endMs = sinceSignal.elapsed();
  station.server.thaw();
  ASSERT_TRUE(handedOver) << program.standardError().toStdString();
  ASSERT_TRUE(ended) << "still running 5 s after the signal";
  EXPECT_NE(program.exitCode(), -1);

  // The documents the queue took, as PDF files of a folder of their own.
  TempDir documents;
  for (int job : station.cups.acceptedJobs(station.queue)) {
    QFile::copy(station.cups.jobDocument(job), documents.file(QStringLiteral("%1.pdf").arg(job)));
  }
  const QStringList printed = printedCodes(documents.path());
  const QStringList after = queuedCodes(station.served->companyOnServer());
  EXPECT_EQ(printed.size(), kLabels) << program.standardError().toStdString();
  if (c.serverAnswers) {
    EXPECT_EQ(program.exitCode(), 143) << program.standardError().toStdString();
    EXPECT_TRUE(labelBalance(station.before, printed, after).balanced());
  } else {
    // The commit was sent before the server froze, so the server may still carry it out when it
    // comes back; the program did not wait for it. Either it did (each label printed once) or
    // every label is still queued and prints again: none is lost, none is half taken.
    EXPECT_TRUE(after.isEmpty() || after == station.before) << after.size() << " still queued";
    EXPECT_LT(endMs, kEndMs);
  }
  std::cout << "[ figures ] " << c.name << ": ended " << endMs << " ms after the signal, exit "
            << program.exitCode() << "; queued " << station.before.size() << ", printed "
            << printed.size() << ", still queued " << after.size() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Commit, FrozenBeforeCommit,
                         ::testing::Values(CommitCase{"ServerAnswersWithinTheGrace", true},
                                           CommitCase{"ServerStaysFrozen", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
