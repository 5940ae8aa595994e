// The README's service set-up as written: the environment file of its example and the command
// line of the systemd unit template, expanded the way systemd expands them, start a service that
// prints (into a PDF folder instead of a printer) and stops cleanly on SIGTERM.

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <vector>

#include "support/firebird_server.h"
#include "support/label_ledger.h"
#include "support/notify_socket.h"
#include "support/program_process.h"
#include "support/served_installation.h"

namespace radevore::testing {
namespace {

QString readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// KEY=VALUE lines of the README's example environment file (between "...env >/dev/null <<'ENV'"
// and "ENV").
QMap<QString, QString> readmeEnvironmentFile() {
  QMap<QString, QString> values;
  bool inside = false;
  for (const QString& raw : readText(RADEVORE_SOURCE_DIR "/README.md").split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.contains("<<'ENV'")) {
      inside = true;
    } else if (inside && line == "ENV") {
      break;
    } else if (inside && line.contains(u'=')) {
      values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
  }
  return values;
}

// The unit's ExecStart, split into words as systemd does for this line: "${NAME}", alone or
// within a word, is the variable's value, and the word stays one word (empty allowed); "" is an
// empty word.
QStringList execStart(const QString& unit, const QMap<QString, QString>& environment) {
  static const QRegularExpression variable(QStringLiteral("\\$\\{(\\w+)\\}"));
  for (const QString& line : unit.split(u'\n')) {
    if (!line.startsWith("ExecStart=")) continue;
    QStringList words;
    for (const QString& word : line.mid(10).split(u' ', Qt::SkipEmptyParts)) {
      if (word == "\"\"") {
        words.append(QString());
        continue;
      }
      QString expanded;
      qsizetype from = 0;
      for (QRegularExpressionMatchIterator it = variable.globalMatch(word); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        expanded +=
            word.mid(from, match.capturedStart() - from) + environment.value(match.captured(1));
        from = match.capturedEnd();
      }
      words.append(expanded + word.mid(from));
    }
    return words;
  }
  return {};
}

// The Environment= defaults of the unit.
QMap<QString, QString> unitDefaults(const QString& unit) {
  QMap<QString, QString> values;
  for (const QString& line : unit.split(u'\n')) {
    if (!line.startsWith("Environment=")) continue;
    for (const QString& pair : line.mid(12).split(u' ', Qt::SkipEmptyParts)) {
      values.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
  }
  return values;
}

TEST(ServiceUnit, ReadmeExampleStartsAServiceThatPrintsAndStops) {
  FirebirdServer server{ServerUse::Shareable};
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ServedInstallation served(server, QStringLiteral("inst"), queueLabelsSql(1, 5));

  const QString unit = readText(RADEVORE_SOURCE_DIR "/packaging/radevore@.service.in")
                           .replace("@BINDIR@", RADEVORE_BINARY_DIR);
  QMap<QString, QString> environment = unitDefaults(unit);
  const QMap<QString, QString> file = readmeEnvironmentFile();
  for (const char* key : {"RADEVORE_SERVER", "RADEVORE_USER", "RADEVORE_COMPANY", "RADEVORE_PREFIX",
                          "RADEVORE_PRICE_LIST", "RADEVORE_INTERVAL", "ISC_PASSWORD"}) {
    ASSERT_TRUE(file.contains(key)) << "the README's environment file lacks " << key;
  }
  environment.insert(file);
  // This machine's server and password instead of the example's.
  environment.insert("RADEVORE_SERVER", served.serverText);
  environment.insert("ISC_PASSWORD", server.password());
  environment.insert("RADEVORE_INTERVAL", "2");

  QStringList words = execStart(unit, environment);
  ASSERT_GE(words.size(), 2) << unit.toStdString();
  EXPECT_EQ(words.takeFirst(), RADEVORE_BINARY_DIR "/radevore");
  TempDir out;
  words.prepend(out.path());
  words.prepend("--pdf");

  ProgramProcess program(served.installation.root, ProgramProcess::Display::None);
  program.setEnvironment("ISC_PASSWORD", server.password());
  program.start(words);
  ASSERT_TRUE(waitUntil([&] { return printedCodes(out.path()).size() == 5; }, 120000))
      << words.join(' ').toStdString() << "\n"
      << program.standardError().toStdString();
  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(5000));
  EXPECT_EQ(program.exitCode(), 0) << program.standardError().toStdString();
  EXPECT_TRUE(program.standardError().contains(" info Servicio iniciado: cada 2 s, prefijo " +
                                               file.value("RADEVORE_PREFIX")))
      << program.standardError().toStdString();
}

// The unit's command line under its watchdog (a 4 s WatchdogSec here, pings every second) while
// its database server is frozen for longer than half the watchdog's period: the main loop waits
// out requests of the whole 2-s limit, one after the other, and the watchdog is fed all the
// while; the labels queued meanwhile print once the server answers again.
TEST(ServiceUnit, WatchdogIsFedWhileTheServerIsFrozen) {
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ServedInstallation served(server, QStringLiteral("inst"), queueLabelsSql(1, 3));

  const QString unit = readText(RADEVORE_SOURCE_DIR "/packaging/radevore@.service.in")
                           .replace("@BINDIR@", RADEVORE_BINARY_DIR);
  QMap<QString, QString> environment = unitDefaults(unit);
  environment.insert(readmeEnvironmentFile());
  environment.insert("RADEVORE_SERVER", served.serverText);
  environment.insert("RADEVORE_INTERVAL", "1");
  environment.insert("RADEVORE_DB_TIMEOUT", "2");
  environment.insert("RADEVORE_WAKE_ON", "");  // the timer's runs alone meet the frozen server
  QStringList words = execStart(unit, environment);
  ASSERT_GE(words.size(), 2) << unit.toStdString();
  words.removeFirst();
  TempDir out;
  words.prepend(out.path());
  words.prepend("--pdf");

  TempDir sockets;
  NotifySocket socket(sockets.file("notify"));
  ASSERT_TRUE(socket.bound());
  ProgramProcess program(served.installation.root, ProgramProcess::Display::None);
  program.setEnvironment("ISC_PASSWORD", server.password());
  program.setEnvironment("NOTIFY_SOCKET", sockets.file("notify"));
  constexpr int kWatchdogMs = 4000;
  program.setEnvironment("WATCHDOG_USEC", QString::number(kWatchdogMs * 1000));
  program.start(words);
  ASSERT_TRUE(waitUntil([&] { return printedCodes(out.path()).size() == 3; }, 120000))
      << program.standardError().toStdString();

  // The arrival of every WATCHDOG=1, looked at every 10 ms.
  std::vector<qint64> pings;
  QElapsedTimer clock;
  clock.start();
  auto watchFor = [&](int ms) {
    const qint64 until = clock.elapsed() + ms;
    qsizetype seen = socket.receive().count("WATCHDOG=1");
    while (clock.elapsed() < until) {
      const qsizetype now = socket.receive().count("WATCHDOG=1");
      for (; seen < now; ++seen) pings.push_back(clock.elapsed());
      QThread::msleep(10);
    }
  };
  const qsizetype beforeFreeze = socket.receive().size();
  server.freeze();
  const qint64 frozenAt = clock.elapsed();
  watchFor(3 * kWatchdogMs / 2);
  server.thaw();
  const qint64 thawedAt = clock.elapsed();
  // What systemctl status showed meanwhile: the lost connection, never "Conectado" beside a run
  // that had none.
  const QStringList frozenStatus =
      socket.receive().mid(beforeFreeze).filter(QRegularExpression("^STATUS="));
  EXPECT_FALSE(frozenStatus
                   .filter(QRegularExpression("^STATUS=Conexión perdida con la compañía "
                                              "001: .*no respondió en 2 s"))
                   .isEmpty())
      << frozenStatus.join('\n').toStdString();
  for (const QString& status : frozenStatus) {
    EXPECT_FALSE(status.startsWith("STATUS=Conectado") && status.contains("Sin conexión"))
        << status.toStdString();
  }

  // Pings every quarter period; a gap of half the period would be a loop that fed it.
  pings.insert(pings.begin(), frozenAt);
  pings.push_back(thawedAt);
  qint64 widest = 0;
  for (size_t i = 1; i < pings.size(); ++i) widest = std::max(widest, pings[i] - pings[i - 1]);
  EXPECT_LT(widest, kWatchdogMs / 2) << pings.size() << " pings while frozen";
  RecordProperty("widest_ping_gap_ms", static_cast<int>(widest));
  RecordProperty("pings_while_frozen", static_cast<int>(pings.size()) - 2);

  queueLabels(served.companyOnServer(), 4, 2);
  ASSERT_TRUE(waitUntil([&] { return printedCodes(out.path()).size() == 5; }, 120000))
      << program.standardError().toStdString();
  EXPECT_TRUE(queuedCodes(served.companyOnServer()).isEmpty());
  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(5000));
  EXPECT_EQ(program.exitCode(), 0) << program.standardError().toStdString();
  // The main loop did wait out the limit while frozen, and said so.
  EXPECT_TRUE(program.standardError().contains("no respondió en 2 s"))
      << program.standardError().toStdString();
}

// A limit longer than the watchdog allows is lowered to half its period, and the log says so.
TEST(ServiceUnit, LimitsThatWouldStarveTheWatchdogAreLowered) {
  TempDir root;
  const Installation installation = makeInstallation(root.path(), "001");
  ProgramProcess program(installation.root, ProgramProcess::Display::None);
  program.setEnvironment("WATCHDOG_USEC", "60000000");
  program.start({"--service", "--interval", "3600", "--db-timeout", "3600", "--print-timeout", "45",
                 "--pdf", root.path(), "--", installation.root, "SYSDBA", "", "001", "RT01"});
  EXPECT_TRUE(program.waitForStandardError(
      [](const QString& log) { return log.contains("--print-timeout 45 s"); }, 60000))
      << program.standardError().toStdString();
  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(10000));
  const QString log = program.standardError();
  EXPECT_TRUE(
      log.contains(" warning --db-timeout 3600 s no cabe en el vigilante de systemd "
                   "(WatchdogSec=60 s), que admite hasta 30 s por petición: se usa 30 s."))
      << log.toStdString();
  EXPECT_TRUE(log.contains(" warning --print-timeout 45 s")) << log.toStdString();
}

// Every option a service takes has its variable in the station's file: the unit passes each one,
// and the sample file (and its defaults in the unit) names every variable the unit uses.
TEST(ServiceUnit, EnvironmentFileCarriesEveryOptionOfTheService) {
  const QString unit = readText(RADEVORE_SOURCE_DIR "/packaging/radevore@.service.in");
  const QString sample = readText(RADEVORE_SOURCE_DIR "/packaging/example.env");
  QString execLine;
  for (const QString& line : unit.split(u'\n')) {
    if (line.startsWith("ExecStart=")) execLine = line;
  }
  for (const char* option :
       {"--interval", "--wake-on", "--db-timeout", "--print-timeout", "--http"}) {
    EXPECT_TRUE(execLine.contains(QLatin1String(option)))
        << option << ": " << execLine.toStdString();
  }
  static const QRegularExpression variable(QStringLiteral("\\$\\{(\\w+)\\}"));
  int used = 0;
  for (QRegularExpressionMatchIterator it = variable.globalMatch(execLine); it.hasNext(); ++used) {
    const QString name = it.next().captured(1);
    EXPECT_TRUE(sample.contains(QRegularExpression("(^|\\n)" + name + "=")))
        << "example.env lacks " << name.toStdString();
  }
  EXPECT_GE(used, 9);
}

}  // namespace
}  // namespace radevore::testing
