// The built program as a service when a server stops answering: the Firebird server frozen with
// SIGSTOP at a login, during the fetch and while the job is drawn, and a port that accepts and
// never answers. Each case either stops the program with SIGTERM or SIGHUP while it waits (it
// must end within 5 s, by itself) or lets the server come back (the outage is reported within
// the database time limit and the labels print once it answers); the label ledger balances.

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <iostream>

#include "db/attachment.h"
#include "support/case_printing.h"
#include "support/firebird_server.h"
#include "support/label_ledger.h"
#include "support/program_process.h"
#include "support/served_installation.h"
#include "support/silent_port.h"

namespace radevore::testing {
namespace {

constexpr int kDbTimeoutSeconds = 2;
constexpr int kEndMs = 5000;  // the promise: ended within 5 s of the signal
// What the report of an outage may take beyond the time limit: the run's unwinding, the log.
constexpr int kReportSlackMs = 3000;
constexpr int kWait = 120000;  // ms, for what a shared machine may take (start, printing)

enum class Stage {
  Idle,     // every label printed, waiting for the next tick
  Login,    // frozen before the program starts: its login waits
  Fetch,    // frozen between runs, just after the labels were queued: the next run's reads wait
  Drawing,  // frozen once the job's first page is being written: batches are still to be read
  DeadPath  // the server text names a port that accepts and never answers
};

struct WaitCase {
  const char* name;
  Stage stage;
  int signal;  // 0: no signal; the server comes back and the service prints again
  int labels;
  int dbTimeoutSeconds = kDbTimeoutSeconds;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name << " signal " << c.signal << " labels " << c.labels;
}

int errorLines(const QString& log) {
  return static_cast<int>(log.count(QRegularExpression(QStringLiteral("Z error "))));
}

// Whether the process is logged in to the company database.
bool attachedFrom(db::Attachment& watcher, qint64 pid) {
  return !watcher
              .query(QStringLiteral("SELECT 1 FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = ?"),
                     {db::Value::integer(pid)})
              .rows.empty();
}

class UnansweredWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(UnansweredWaits, ServiceEndsWithinFiveSecondsOrPrintsOnceTheServerAnswers) {
  const WaitCase c = GetParam();
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ServedInstallation served(server, QStringLiteral("inst"),
                            c.stage == Stage::Fetch ? QString() : queueLabelsSql(1, c.labels));
  QStringList before = queuedCodes(served.companyOnServer());
  ASSERT_EQ(before.size(), c.stage == Stage::Fetch ? 0 : c.labels);
  SilentPort silent;
  ASSERT_GT(silent.port(), 0);
  const QString serverText =
      c.stage == Stage::DeadPath
          ? QStringLiteral("127.0.0.1/%1:%2").arg(silent.port()).arg(served.installation.root)
          : served.serverText;

  TempDir out;
  ProgramProcess program(served.installation.root, ProgramProcess::Display::None);
  program.setEnvironment(QStringLiteral("TMPDIR"), out.path());
  if (c.stage == Stage::Login) server.freeze();
  QElapsedTimer sinceFault;
  sinceFault.start();
  program.start({"--service", "--interval", "1", "--db-timeout", QString::number(kDbTimeoutSeconds),
                 "--pdf", out.path(), serverText, "SYSDBA", server.password(), "001", "RT01", "4"});

  // The program's own handling of the signals is in place (its login starts right after).
  ASSERT_TRUE(waitUntil([&] { return terminationSignalsBlocked(program.pid()); }, kWait));
  switch (c.stage) {
    case Stage::Idle:
      ASSERT_TRUE(waitUntil([&] { return printedCodes(out.path()).size() == c.labels; }, kWait))
          << program.standardError().toStdString();
      break;
    case Stage::Login:
      // Its login is waiting for the frozen server.
      ASSERT_TRUE(waitUntil([&] { return connectedToPort(program.pid(), server.port()); }, kWait))
          << program.standardError().toStdString();
      break;
    case Stage::DeadPath:
      break;
    case Stage::Fetch: {
      // Logged in and waiting for its next tick: the labels come now, and the server stops
      // answering before the run that reads them.
      db::Attachment watcher = db::Attachment::open(served.companyOnServer());
      ASSERT_TRUE(waitUntil([&] { return attachedFrom(watcher, program.pid()); }, kWait))
          << program.standardError().toStdString();
      queueLabels(served.companyOnServer(), 1, c.labels);
      before = queuedCodes(served.companyOnServer());
      watcher.close();
      server.freeze();
      sinceFault.restart();
      break;
    }
    case Stage::Drawing:
      ASSERT_TRUE(waitUntil([&] { return jobFileSize(program.pid(), out.path()) > 0; }, kWait))
          << program.standardError().toStdString();
      server.freeze();
      sinceFault.restart();
      break;
  }

  if (c.signal != 0) {
    if (c.stage == Stage::DeadPath) {
      // Its first login has given up already; the signal comes during one of the next.
      ASSERT_TRUE(program.waitForStandardError([](const QString& log) { return errorLines(log); },
                                               kDbTimeoutSeconds * 1000 + kReportSlackMs))
          << program.standardError().toStdString();
    }
    program.sendSignal(c.signal);
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    const bool ended = program.waitForExit(kEndMs);
    const qint64 endMs = sinceSignal.elapsed();
    server.thaw();
    ASSERT_TRUE(ended) << "still running 5 s after the signal: "
                       << program.standardError().toStdString();
    EXPECT_NE(program.exitCode(), -1) << "ended by the signal's default action";
    EXPECT_TRUE(program.standardError().contains(QStringLiteral(" info Servicio detenido")))
        << program.standardError().toStdString();
    if (c.stage == Stage::Idle) {
      EXPECT_EQ(program.exitCode(), 0);
    }
    const QStringList printed = printedCodes(out.path());
    const QStringList after = queuedCodes(served.companyOnServer());
    EXPECT_TRUE(labelBalance(before, printed, after).balanced())
        << program.standardError().toStdString();
    std::cout << "[ figures ] " << c.name << ": ended " << endMs << " ms after the signal, exit "
              << program.exitCode() << "; queued " << before.size() << ", printed "
              << printed.size() << ", still queued " << after.size() << "\n";
    return;
  }

  // No signal: the outage is reported within the time limit...
  ASSERT_TRUE(program.waitForStandardError([](const QString& log) { return errorLines(log); },
                                           kDbTimeoutSeconds * 1000 + kReportSlackMs))
      << "no outage reported " << sinceFault.elapsed()
      << " ms after the server stopped answering: " << program.standardError().toStdString();
  const qint64 reportMs = sinceFault.elapsed();
  EXPECT_EQ(errorLines(program.standardError()), 1) << program.standardError().toStdString();
  // ... and once the server answers again, every label prints once.
  server.thaw();
  // (The job's file gets its name just before the fetch is committed.)
  ASSERT_TRUE(waitUntil(
      [&] {
        return printedCodes(out.path()).size() >= c.labels &&
               queuedCodes(served.companyOnServer()).isEmpty();
      },
      kWait))
      << program.standardError().toStdString();
  // The program's log goes with a ledger that does not balance: it tells which runs printed what.
  EXPECT_TRUE(labelBalance(before, printedCodes(out.path()), queuedCodes(served.companyOnServer()))
                  .balanced())
      << program.standardError().toStdString();
  EXPECT_EQ(errorLines(program.standardError()), 1) << program.standardError().toStdString();
  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(kEndMs));
  EXPECT_EQ(program.exitCode(), 0) << program.standardError().toStdString();
  std::cout << "[ figures ] " << c.name << ": outage reported " << reportMs
            << " ms after the server stopped answering; queued " << before.size() << ", printed "
            << printedCodes(out.path()).size() << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Service, UnansweredWaits,
    ::testing::Values(WaitCase{"IdleSigterm", Stage::Idle, SIGTERM, 20},
                      WaitCase{"IdleSighup", Stage::Idle, SIGHUP, 20},
                      WaitCase{"LoginSigterm", Stage::Login, SIGTERM, 20},
                      WaitCase{"LoginSighup", Stage::Login, SIGHUP, 20},
                      // A login that would wait longer than a stop may take.
                      WaitCase{"LoginLongLimitSigterm", Stage::Login, SIGTERM, 20, 30},
                      WaitCase{"LoginServerBack", Stage::Login, 0, 20},
                      WaitCase{"FetchSigterm", Stage::Fetch, SIGTERM, 200},
                      WaitCase{"FetchSighup", Stage::Fetch, SIGHUP, 200},
                      WaitCase{"FetchServerBack", Stage::Fetch, 0, 200},
                      WaitCase{"DrawingSigterm", Stage::Drawing, SIGTERM, 3000},
                      WaitCase{"DrawingSighup", Stage::Drawing, SIGHUP, 3000},
                      WaitCase{"DrawingServerBack", Stage::Drawing, 0, 3000},
                      WaitCase{"DeadPathSigterm", Stage::DeadPath, SIGTERM, 20},
                      WaitCase{"DeadPathSighup", Stage::DeadPath, SIGHUP, 20}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing

namespace radevore::testing {
namespace {

// A one-shot run whose server accepts the connection and never answers: it gives up once the
// time limit is up, says that it could not connect, and runs nothing it could not choose (no
// "Debe seleccionar el prefijo.").
TEST(UnansweredWaitsOnce, ServerThatNeverAnswersEndsTheRunWithinTheLimitAndSaysSo) {
  TempDir installation;
  SilentPort silent;
  ASSERT_GT(silent.port(), 0);
  ProgramProcess program(installation.path(), ProgramProcess::Display::None);
  QElapsedTimer waited;
  waited.start();
  program.start({"--once", "--db-timeout", QString::number(kDbTimeoutSeconds),
                 QStringLiteral("127.0.0.1/%1:%2").arg(silent.port()).arg(installation.path()),
                 "SYSDBA", "masterkey", "001", "RT01"});
  ASSERT_TRUE(program.waitForExit(kDbTimeoutSeconds * 1000 + kReportSlackMs))
      << "still waiting " << waited.elapsed() << " ms after the start";
  const qint64 endMs = waited.elapsed();
  const QString errors = program.standardError();
  EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
  EXPECT_FALSE(errors.contains(QStringLiteral("Debe seleccionar el prefijo.")))
      << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("127.0.0.1"))) << errors.toStdString();
  std::cout << "[ figures ] never-answering server, --once: ended after " << endMs
            << " ms with: " << errors.trimmed().section(u'\n', -1).toStdString() << "\n";
}

}  // namespace
}  // namespace radevore::testing
