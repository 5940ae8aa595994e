// The service under systemd, on the built program: what it says on the notify socket of a
// Type=notify unit (READY=1 once logged in, STATUS= with the status line's facts, WATCHDOG=1 from
// its loop, STOPPING=1) and its log lines when standard error is the journal's stream.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/notify_socket.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

constexpr int kWait = 60000;

QStringList serviceLogin(const Installation& installation, const QString& prefix) {
  return {"--service", "--interval", "3600", "--pdf", installation.root, "--", installation.root,
          "SYSDBA",    "masterkey",  "001",  prefix};
}

TEST(ServiceUnderSystemd, NotifiesReadyStatusWatchdogAndStopping) {
  TempDir root;
  const Installation installation = makeInstallation(root.path(), "001", queueLabelsSql(1, 3));
  NotifySocket socket(root.file("notify"));
  ASSERT_TRUE(socket.bound());
  ProgramProcess program(installation.root, ProgramProcess::Display::None);
  program.setEnvironment("NOTIFY_SOCKET", root.file("notify"));
  program.setEnvironment("WATCHDOG_USEC", "400000");  // a tick every 200 ms
  program.start(serviceLogin(installation, "RT01"));

  EXPECT_TRUE(socket.waitFor([](const QString& m) { return m == "READY=1"; }, kWait));
  // The status follows the run: the connection, then the job handed over.
  EXPECT_TRUE(socket.waitFor(
      [](const QString& m) {
        return m.startsWith("STATUS=Conectado a la compañía 001") && m.contains("3 rótulos");
      },
      kWait))
      << socket.receive().join(" | ").toStdString();
  QElapsedTimer watched;
  watched.start();
  EXPECT_TRUE(socket.waitFor(
      [&](const QString&) { return socket.receive().count("WATCHDOG=1") >= 3; }, 5000));
  EXPECT_LT(watched.elapsed(), 3000);
  const QStringList beforeStop = socket.receive();
  // READY=1 comes once, after the first status.
  EXPECT_EQ(beforeStop.count("READY=1"), 1);
  EXPECT_LT(beforeStop.indexOf(QRegularExpression("^STATUS=")), beforeStop.indexOf("READY=1"));

  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(10000));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(socket.receive().contains("STOPPING=1"));
  EXPECT_TRUE(queuedCodes(companyParams(installation)).isEmpty());
}

// Under the journal (JOURNAL_STREAM names the service's standard error) a line is the journal's
// priority and the text: no time of its own, the level where journalctl -p filters.
TEST(ServiceUnderSystemd, JournalLinesCarryPrioritiesAndNoTimestamp) {
  TempDir root;
  const Installation installation = makeInstallation(root.path(), "001");
  const QString errors = root.file("stderr");
  QFile(errors).open(QIODevice::WriteOnly);
  struct stat info {};
  ASSERT_EQ(::stat(errors.toLocal8Bit().constData(), &info), 0);
  ProgramProcess program(installation.root, ProgramProcess::Display::None);
  program.sendStandardErrorTo(errors);
  program.setEnvironment("JOURNAL_STREAM", QStringLiteral("%1:%2")
                                               .arg(static_cast<qulonglong>(info.st_dev))
                                               .arg(static_cast<qulonglong>(info.st_ino)));
  program.setEnvironment("LC_ALL", "C");  // the missing currency is a warning
  // RT02 has no format: each run says so as a plain message (a warning).
  program.start(serviceLogin(installation, "RT02"));
  auto lines = [&] {
    QFile file(errors);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  };
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kWait && lines().filter("No se encontró el formato").isEmpty()) {
    QThread::msleep(20);
  }
  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(10000));

  const QStringList logged = lines();
  EXPECT_TRUE(logged.contains("<6>Servicio iniciado: cada 3600 s, prefijo RT02"))
      << logged.join('\n').toStdString();
  EXPECT_TRUE(logged.contains("<4>No se encontró el formato de impresión."))
      << logged.join('\n').toStdString();
  EXPECT_FALSE(logged.filter(QRegularExpression("^<4>La configuración regional")).isEmpty());
  EXPECT_TRUE(logged.contains("<6>Servicio detenido")) << logged.join('\n').toStdString();
  static const QRegularExpression ownTime("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d");
  for (const QString& line : logged) {
    if (line.contains("propagateSizeHints")) continue;
    EXPECT_TRUE(QRegularExpression("^<[346]>").match(line).hasMatch()) << line.toStdString();
    EXPECT_FALSE(ownTime.match(line).hasMatch()) << line.toStdString();
  }
}

// An unreachable database is an error at priority 3.
TEST(ServiceUnderSystemd, AFailedLoginIsAnErrorOfTheJournal) {
  TempDir root;
  const QString errors = root.file("stderr");
  QFile(errors).open(QIODevice::WriteOnly);
  struct stat info {};
  ASSERT_EQ(::stat(errors.toLocal8Bit().constData(), &info), 0);
  ProgramProcess program(root.path(), ProgramProcess::Display::None);
  program.sendStandardErrorTo(errors);
  program.setEnvironment("JOURNAL_STREAM", QStringLiteral("%1:%2")
                                               .arg(static_cast<qulonglong>(info.st_dev))
                                               .arg(static_cast<qulonglong>(info.st_ino)));
  program.start({"--service", "--", root.file("nowhere"), "SYSDBA", "x", "001", "RT01"});
  QElapsedTimer waited;
  waited.start();
  QStringList logged;
  while (waited.elapsed() < kWait) {
    QFile file(errors);
    file.open(QIODevice::ReadOnly);
    logged = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (!logged.filter(QRegularExpression("^<3>")).isEmpty()) break;
    QThread::msleep(20);
  }
  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(10000));
  EXPECT_FALSE(logged.filter(QRegularExpression("^<3>.*general\\.fdb")).isEmpty())
      << logged.join('\n').toStdString();
}

}  // namespace
}  // namespace radevore::testing
