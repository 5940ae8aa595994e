// The built program as a service whose runs fail the same way run after run (its PDF folder is a
// file): the error is logged once, and once the folder is there and a run prints, one line says
// since when and how often it came.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "support/firebird_server.h"
#include "support/label_ledger.h"
#include "support/program_process.h"
#include "support/served_installation.h"

namespace radevore::testing {
namespace {

constexpr int kLabels = 5;
constexpr int kWait = 120000;  // ms; generous, the machine is shared

QStringList linesWith(const QString& log, const QString& text) {
  QStringList lines;
  for (const QString& line : log.split(u'\n', Qt::SkipEmptyParts)) {
    if (line.contains(text)) lines << line;
  }
  return lines;
}

TEST(ServiceRepeatedErrors, AreLoggedOnceAndSummedUpWhenTheyClear) {
  FirebirdServer server{ServerUse::Shareable};
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ServedInstallation served(server, QStringLiteral("inst"), queueLabelsSql(1, kLabels));
  TempDir base;
  const QString pdf = base.file(QStringLiteral("pdf"));
  QFile blocker(pdf);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  ProgramProcess program(served.installation.root, ProgramProcess::Display::None);
  program.setEnvironment(QStringLiteral("ISC_PASSWORD"), server.password());
  program.start({"--service", "--interval", "1", "--pdf", pdf, served.serverText, "SYSDBA", "",
                 "001", "RT01", "4"});
  // Four runs at least fail alike.
  ASSERT_TRUE(program.waitForStandardError(
      [](const QString& log) { return !linesWith(log, QStringLiteral(" error ")).isEmpty(); },
      kWait))
      << program.standardError().toStdString();
  waitUntil([] { return false; }, 4000);
  const QStringList errors = linesWith(program.standardError(), QStringLiteral(" error "));
  ASSERT_EQ(errors.size(), 1) << program.standardError().toStdString();
  EXPECT_EQ(printedCodes(pdf).size(), 0);

  ASSERT_TRUE(QFile::remove(pdf));
  ASSERT_TRUE(QDir().mkpath(pdf));
  ASSERT_TRUE(program.waitForStandardError(
      [](const QString& log) { return !linesWith(log, QStringLiteral("Resuelto: ")).isEmpty(); },
      kWait))
      << program.standardError().toStdString();
  const QString log = program.standardError();
  const QStringList cleared = linesWith(log, QStringLiteral("Resuelto: "));
  ASSERT_EQ(cleared.size(), 1) << log.toStdString();
  EXPECT_TRUE(cleared.first().contains(" info ")) << cleared.first().toStdString();
  // The error's own text, since when (the first one's time) and how often.
  const QString text = errors.first().section(u' ', 2);
  const QString since = errors.first().section(u' ', 0, 0);
  const QRegularExpression summary(
      QStringLiteral("Resuelto: %1 \\(desde %2, (\\d+) veces\\)$")
          .arg(QRegularExpression::escape(text), QRegularExpression::escape(since)));
  const QRegularExpressionMatch match = summary.match(cleared.first());
  ASSERT_TRUE(match.hasMatch()) << cleared.first().toStdString();
  EXPECT_GE(match.captured(1).toInt(), 4);
  EXPECT_EQ(linesWith(log, QStringLiteral(" error ")).size(), 1) << log.toStdString();
  EXPECT_TRUE(waitUntil([&] { return printedCodes(pdf).size() == kLabels; }, kWait));

  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(5000));
  EXPECT_EQ(program.exitCode(), 0);
  std::cout << "[ figures ] one error line for " << match.captured(1).toStdString()
            << " failed runs\n";
}

}  // namespace
}  // namespace radevore::testing
