// SIGTERM and SIGHUP while the program waits for a print scheduler that has stopped answering
// (cupsd frozen with SIGSTOP): the program ends within 5 s instead of waiting out the
// scheduler's 30-second limit, and every label is printed once or still queued.

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <iostream>

#include "support/cups_server.h"
#include "support/label_ledger.h"
#include "support/output_ledger.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

constexpr int kEndMs = 5000;
constexpr int kWait = 60000;  // ms, for the program to reach the scheduler on a shared machine

struct FrozenSchedulerCase {
  const char* name;
  const char* mode;  // --once or --service
  int signal;
  char letter;  // the labels' codes, one letter per case
};

void PrintTo(const FrozenSchedulerCase& c, std::ostream* os) {
  *os << c.name << " " << c.mode << " signal " << c.signal;
}

class FrozenSchedulerSignal : public ::testing::TestWithParam<FrozenSchedulerCase> {
 protected:
  void SetUp() override { ASSERT_EQ(sharedCupsServer().failure(), QString()); }
};

TEST_P(FrozenSchedulerSignal, EndsWithinFiveSecondsAndKeepsTheLabels) {
  const FrozenSchedulerCase c = GetParam();
  CupsServer& cups = sharedCupsServer();
  const QString queue = QStringLiteral("Congelada%1").arg(QLatin1Char(c.letter));
  cups.addZebraQueue(queue);
  LedgerInstallation shop;
  shop.setPrinter(queue);
  shop.queueLabels(10, c.letter);
  const QStringList before = shop.queued();
  QStringList arguments = shop.arguments(false);
  arguments[0] = QString::fromLatin1(c.mode);
  arguments.insert(1, QStringLiteral("1"));
  arguments.insert(1, QStringLiteral("--interval"));

  cups.freeze();
  QElapsedTimer sinceSignal;
  bool reached = false;
  const ProgramEnd end = shop.run(
      arguments, {},
      [&](qint64 pid) {
        // The program's request waits in the frozen scheduler's socket.
        reached = waitUntil([&] { return terminationSignalsBlocked(pid); }, kWait) &&
                  waitUntil([&] { return cups.waitingConnections() > 0; }, kWait);
        ::kill(static_cast<pid_t>(pid), c.signal);
        sinceSignal.start();
      },
      kEndMs);
  const qint64 endMs = sinceSignal.elapsed();
  cups.thaw();

  ASSERT_TRUE(reached) << "the program never waited for the scheduler";
  ASSERT_TRUE(end.finished) << "still running 5 s after the signal: "
                            << end.standardError.toStdString();
  EXPECT_NE(end.exitCode, -1) << "ended by the signal's default action";
  QStringList printed;
  for (int job : cups.acceptedJobs(queue)) printed += codesInPdf(cups.jobDocument(job));
  const QStringList after = shop.queued();
  EXPECT_TRUE(labelBalance(before, printed, after).balanced());
  std::cout << "[ figures ] " << c.name << ": ended " << endMs << " ms after the signal, exit "
            << end.exitCode << "; queued " << before.size() << ", printed " << printed.size()
            << ", still queued " << after.size() << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FrozenSchedulerSignal,
    ::testing::Values(FrozenSchedulerCase{"OnceSigterm", "--once", SIGTERM, 'K'},
                      FrozenSchedulerCase{"OnceSighup", "--once", SIGHUP, 'M'},
                      FrozenSchedulerCase{"ServiceSigterm", "--service", SIGTERM, 'N'},
                      FrozenSchedulerCase{"ServiceSighup", "--service", SIGHUP, 'R'}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
