// Hundreds of unattended runs, each killed with SIGKILL at a random moment (before its login,
// while it fetches, draws, hands its job over or commits) or left to end by itself, half of them
// printing through the scheduler and half writing PDF files, all on one journal. New labels are
// queued before each run. At the end the queue is printed out without kills, and the ledger of
// every label queued must show it printed once, or twice only when it belongs to a job the
// program itself said may have printed twice (once more for each job it said so of); none
// lost.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <iostream>
#include <numeric>
#include <random>

#include "print/job_journal.h"
#include "soak_support.h"
#include "support/cups_server.h"
#include "support/firebird_server.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/pdf_probe.h"
#include "support/program_process.h"
#include "support/served_station.h"

namespace radevore::testing {
namespace {

constexpr int kWait = 60000;
constexpr int kKills = 200;

TEST(RandomKillSoak, NoLabelTwiceUnlessSaidAndNoneLost) {
  ServedStation station(QStringLiteral("Soak"));
  ASSERT_NO_FATAL_FAILURE(station.setUp(0, QStringLiteral("30")));
  CupsServer& cups = station.cups;
  const ServedInstallation& served = *station.served;
  TempDir state;
  TempDir pdf;

  auto arguments = [&](bool toPdf) {
    QStringList a = station.arguments;
    if (toPdf) {
      a.insert(3, QStringLiteral("--pdf"));
      a.insert(4, pdf.path());
    }
    return a;
  };
  ProgramProcess program(served.installation.root, ProgramProcess::Display::None);
  program.setEnvironment(QStringLiteral("XDG_STATE_HOME"), state.path());

  std::mt19937 random(static_cast<unsigned>(qEnvironmentVariableIntValue("RADEVORE_SOAK_SEED")));
  int queued = 0;
  // A run left alone, to learn how long one takes.
  queueLabels(served.companyOnServer(), queued + 1, 10);
  queued += 10;
  QElapsedTimer timer;
  timer.start();
  runToEnd(program, arguments(false), kWait);
  const qint64 runMs = std::max<qint64>(timer.elapsed(), 200);

  int killed = 0;
  int ended = 0;
  // At least the runs asked for, and on until 200 of them were killed.
  const int asked = soakSetting("RADEVORE_SOAK_RUNS", 240);
  int runs = 0;
  for (; runs < asked || (killed < kKills && runs < 4 * asked); ++runs) {
    const int i = runs;
    const int labels = std::uniform_int_distribution<int>(1, 30)(random);
    queueLabels(served.companyOnServer(), queued + 1, labels);
    queued += labels;
    const qint64 killAfter =
        std::uniform_int_distribution<qint64>(runMs / 5, runMs * 11 / 10)(random);
    program.start(arguments(i % 2 == 1));
    if (program.waitForExit(static_cast<int>(killAfter))) {
      ++ended;
    } else {
      program.sendSignal(SIGKILL);
      ASSERT_TRUE(program.waitForExit(kWait));
      ++killed;
    }
  }

  // The rest without kills, until nothing is queued and no job is in doubt (a run that meets a
  // dead transaction's locks gives way and comes again).
  print::JobJournal journal(QDir(state.path()).filePath(QStringLiteral("radevore")), {});
  auto inDoubt = [&] {
    return !journal.inDoubt(QStringLiteral("001"), QStringLiteral("RT01")).empty();
  };
  for (int attempt = 0;
       attempt < 20 && (!queuedCodes(served.companyOnServer()).isEmpty() || inDoubt()); ++attempt) {
    runToEnd(program, arguments(attempt % 2 == 1), kWait);
  }
  ASSERT_TRUE(queuedCodes(served.companyOnServer()).isEmpty());
  ASSERT_FALSE(inDoubt());
  // Every job with a document prints; a job whose program died before sending its document
  // waits for one until the scheduler gives it up, and is withdrawn here (it prints nothing).
  static const QRegularExpression withDocument(QStringLiteral("^\\S+\\s+\\S+\\s+[1-9]"),
                                               QRegularExpression::MultilineOption);
  auto notDone = [&] {
    return cups.runTool(QStringLiteral("lpstat"), {QStringLiteral("-o"), station.queue});
  };
  ASSERT_TRUE(waitUntil([&] { return !withDocument.match(notDone()).hasMatch(); }, kWait))
      << notDone().toStdString();
  const int withoutDocument =
      static_cast<int>(notDone().trimmed().split(u'\n', Qt::SkipEmptyParts).size());
  if (withoutDocument > 0)
    cups.runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), station.queue});

  // What reached paper: every job the scheduler completed, and every published PDF file.
  TempDir documents;
  QSet<int> seen;
  for (const LoggedJob& job : cups.completedJobs(station.queue, 0, 0)) {
    if (seen.contains(job.id)) continue;
    seen.insert(job.id);
    QFile::copy(cups.jobDocument(job.id), documents.file(QStringLiteral("%1.pdf").arg(job.id)));
  }
  QHash<QString, int> times;
  QHash<QString, QStringList> printedIn;  // the documents each code printed in
  for (const QString& folder : {documents.path(), pdf.path()}) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
      const QString file = dir.filePath(name);
      static const QRegularExpression label(QStringLiteral("^Q\\d{5}$"));
      for (const PdfWord& word : pdfWords(file)) {
        if (!label.match(word.text).hasMatch()) continue;
        ++times[word.text];
        printedIn[word.text] << name;
      }
    }
  }

  // The jobs the program said may have printed twice, and their labels (its standard error
  // holds every run's).
  const QString said = program.standardError();
  static const QRegularExpression doubled(
      QStringLiteral("El trabajo (\\d+) pudo imprimirse dos veces"));
  QHash<QString, int> mayBeTwice;  // each job said adds one print a label may have had
  QSet<qint64> doubledJobs;
  for (auto it = doubled.globalMatch(said); it.hasNext();) {
    const qint64 id = it.next().captured(1).toLongLong();
    if (doubledJobs.contains(id)) continue;  // said again by a run killed before settling it
    doubledJobs.insert(id);
    if (const auto job = journal.find(id)) {
      for (const QString& code : jobCodes(*job)) ++mayBeTwice[code];
    }
  }
  int committedLate = 0;
  int printedAgain = 0;
  for (const print::JournalEntry& job : journal.latest(100000)) {
    committedLate += job.handOver == "committed late" ? 1 : 0;
    printedAgain += job.handOver == "printed again" ? 1 : 0;
  }

  int lost = 0;
  int twiceSaid = 0;
  QStringList twiceUnsaid;
  for (int n = 1; n <= queued; ++n) {
    const QString code = labelCode(n);
    const int t = times.value(code);
    if (t == 0) ++lost;
    if (t > 1 && t <= 1 + mayBeTwice.value(code)) ++twiceSaid;
    if (t > 1 + mayBeTwice.value(code)) twiceUnsaid << code;
  }
  std::cout << "[ figures ] runs " << runs + 1 << " (killed " << killed << ", ended by themselves "
            << ended + 1 << "), run time " << runMs << " ms; labels queued " << queued
            << ", printed " << std::accumulate(times.begin(), times.end(), 0) << ", lost " << lost
            << ", printed twice and said " << twiceSaid << " (" << doubledJobs.size()
            << " jobs said to be maybe twice, " << printedAgain
            << " settled so), printed twice unsaid " << twiceUnsaid.size()
            << "; jobs committed late " << committedLate
            << "; scheduler jobs left without document " << withoutDocument << "\n";
  EXPECT_EQ(lost, 0);
  QString story;
  for (const QString& code : twiceUnsaid) {
    story += code + QStringLiteral(" printed in ") + printedIn.value(code).join(u',') +
             QStringLiteral("; jobs:");
    for (const print::JournalEntry& job : journal.latest(100000)) {
      if (jobCodes(job).contains(code))
        story += QStringLiteral(" [%1 %2 %3 labels, %4, %5, %6]")
                     .arg(job.id)
                     .arg(job.title)
                     .arg(job.labels)
                     .arg(job.outcome, job.handOver, job.destination);
    }
    story += u'\n';
  }
  EXPECT_TRUE(twiceUnsaid.isEmpty()) << story.toStdString();
  EXPECT_GE(killed, kKills);
}

}  // namespace
}  // namespace radevore::testing
