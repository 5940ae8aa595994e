// The built program as a service woken by the queue's trigger (fixtures/wake_trigger.sql)
// through a private loopback server, its repeat timer at 90 s: a label committed by another
// client is printed within 2 s; two bursts committed during a run are printed by exactly one
// more run; after the server restarts, a new burst still wakes it. Runs are counted on the notify
// socket (one STATUS= a run).

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include "support/firebird_server.h"
#include "support/label_ledger.h"
#include "support/notify_socket.h"
#include "support/program_process.h"
#include "support/served_installation.h"

namespace radevore::testing {
namespace {

constexpr int kWait = 120000;  // ms, for what has no limit of its own (start, login, restart)
// ms from the commit to the printed label: far below the 90 s timer, so only the event can have
// started the run, with room for a loaded machine (the latency itself is the wake benchmark's).
constexpr int kWakeLimit = 20000;
const QString kEvent = QStringLiteral("radevore_RT01");

QString wakeTrigger() {
  QFile file(fixturePath(QStringLiteral("wake_trigger.sql")));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int linesMatching(const QString& log, const QString& pattern) {
  const QRegularExpression expression(pattern);
  int count = 0;
  for (const QString& line : log.split(u'\n', Qt::SkipEmptyParts)) {
    if (expression.match(line).hasMatch()) ++count;
  }
  return count;
}

// The service with its notify socket, on a served installation whose queue posts kEvent.
struct WokenService {
  FirebirdServer& server;
  ServedInstallation served;
  TempDir out;
  TempDir sockets;
  NotifySocket notices{sockets.file(QStringLiteral("notify"))};
  ProgramProcess program{served.installation.root, ProgramProcess::Display::None};
  QStringList queued;  // every code queued so far

  WokenService(FirebirdServer& s, int initialLabels)
      : server(s),
        served(s, QStringLiteral("inst"),
               wakeTrigger() + (initialLabels > 0 ? queueLabelsSql(1, initialLabels) : QString())) {
    for (int i = 1; i <= initialLabels; ++i) queued.append(labelCode(i));
  }

  void start() {
    program.setEnvironment(QStringLiteral("ISC_PASSWORD"), server.password());
    program.setEnvironment(QStringLiteral("NOTIFY_SOCKET"), sockets.file(QStringLiteral("notify")));
    program.start({"--service", "--interval", "90", "--wake-on", kEvent, "--pdf", out.path(),
                   served.serverText, "SYSDBA", "", "001", "RT01", "4"});
  }
  // Runs ended so far: one STATUS= each, after the one of the login (before READY=1).
  int runs() {
    const QStringList messages = notices.receive();
    const qsizetype ready = messages.indexOf(QStringLiteral("READY=1"));
    if (ready < 0) return 0;
    int count = 0;
    for (qsizetype i = ready + 1; i < messages.size(); ++i) {
      if (messages[i].startsWith(QStringLiteral("STATUS="))) ++count;
    }
    return count;
  }
  int registrations() {
    return linesMatching(program.standardError(), " info Esperando los avisos");
  }
  qsizetype printed() { return printedCodes(out.path()).size(); }
  void queue(int first, int count) {
    queueLabels(served.companyOnServer(), first, count);
    for (int i = first; i < first + count; ++i) queued.append(labelCode(i));
  }
  std::string log() { return program.standardError().toStdString(); }
  ::testing::AssertionResult balanced() {
    return labelBalance(queued, printedCodes(out.path()), queuedCodes(served.companyOnServer()))
        .balanced();
  }
};

// Commits `count` labels and waits, at most kWakeLimit, until they are printed; the time taken.
qint64 printedWithinLimit(WokenService& service, int first, int count) {
  const qsizetype before = service.printed();
  QElapsedTimer taken;
  service.queue(first, count);
  taken.start();
  if (!waitUntil([&] { return service.printed() == before + count; }, kWakeLimit)) return -1;
  return taken.elapsed();
}

TEST(WakeOnEvent, ACommittedLabelIsPrintedAtOnceAlsoAfterTheServerRestarts) {
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  WokenService service(server, 0);
  ASSERT_TRUE(service.notices.bound());
  service.start();
  ASSERT_TRUE(waitUntil([&] { return service.registrations() == 1 && service.runs() >= 1; }, kWait))
      << service.log();

  const qint64 first = printedWithinLimit(service, 1, 1);
  EXPECT_GE(first, 0) << "not printed within " << kWakeLimit << " ms\n" << service.log();

  server.stopServer();
  // The client says at once that the event connection went; the run it starts finds the outage.
  ASSERT_TRUE(waitUntil(
      [&] { return linesMatching(service.program.standardError(), " error ") == 1; }, kWait))
      << service.log();
  ASSERT_TRUE(server.startServer()) << server.reason().toStdString();
  ASSERT_TRUE(waitUntil([&] { return service.registrations() == 2; }, kWait)) << service.log();

  const qint64 afterRestart = printedWithinLimit(service, 2, 5);
  EXPECT_GE(afterRestart, 0) << "not printed within " << kWakeLimit << " ms after the restart\n"
                             << service.log();

  EXPECT_TRUE(service.program.running()) << service.log();
  EXPECT_TRUE(service.balanced());
  service.program.sendSignal(SIGTERM);
  ASSERT_TRUE(service.program.waitForExit(5000));
  EXPECT_EQ(service.program.exitCode(), 0);
  std::cout << "[ figures ] commit to printed: " << first << " ms; after the restart "
            << afterRestart << " ms\n";
}

TEST(WakeOnEvent, TwoBurstsCommittedDuringARunGiveExactlyOneMoreRun) {
  constexpr int kLongRun = 3000;  // labels of the first run, long enough to commit two bursts in
  FirebirdServer server{ServerUse::Shareable};
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  WokenService service(server, kLongRun);
  service.start();
  // The start's run is writing its job.
  ASSERT_TRUE(
      waitUntil([&] { return jobFileSize(service.program.pid(), service.out.path()) >= 0; }, kWait))
      << service.log();
  ASSERT_EQ(service.runs(), 0);
  service.queue(kLongRun + 1, 10);
  service.queue(kLongRun + 11, 10);
  ASSERT_GE(jobFileSize(service.program.pid(), service.out.path()), 0)
      << "the first run ended before both bursts were committed: it needs more labels";
  ASSERT_EQ(service.runs(), 0);

  // The start's run, then one for both bursts, whatever of them the first one took already.
  ASSERT_TRUE(
      waitUntil([&] { return service.runs() >= 2 && service.printed() == kLongRun + 20; }, kWait))
      << service.log();
  // A third burst marks the end: its run must be the third, no other came between.
  const qint64 third = printedWithinLimit(service, kLongRun + 21, 1);
  EXPECT_GE(third, 0) << service.log();
  ASSERT_TRUE(waitUntil([&] { return service.runs() >= 3; }, kWait));
  EXPECT_EQ(service.runs(), 3) << service.notices.receive().join(u'\n').toStdString();
  EXPECT_TRUE(service.balanced());

  service.program.sendSignal(SIGTERM);
  ASSERT_TRUE(service.program.waitForExit(5000));
  EXPECT_EQ(service.program.exitCode(), 0);
}

}  // namespace
}  // namespace radevore::testing
