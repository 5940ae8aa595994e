// Faults of the job's output: more pages than any page limit, a print queue that refuses the job
// or holds it, a PDF that cannot be written to the end or whose writer is killed. Each counts the
// labels queued before and after and those printed (read from the PDFs written or from the
// documents the CUPS queue received).

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>

#include "support/cups_server.h"
#include "support/label_ledger.h"
#include "support/output_ledger.h"
#include "support/pdf_probe.h"
#include "support/small_disk.h"

namespace radevore::testing {
namespace {

// The labels in the documents the queue has accepted.
QStringList printedOn(CupsServer& cups, const QString& queue) {
  QStringList codes;
  for (int job : cups.acceptedJobs(queue)) codes += codesInPdf(cups.jobDocument(job));
  return codes;
}

TEST(OutputFaults, MoreThan9999PagesAreAllPrinted) {
  LedgerInstallation shop;
  shop.queueLabels(10050);
  const QStringList before = shop.queued();
  ASSERT_EQ(before.size(), 10050);

  const ProgramEnd end = shop.run(shop.arguments(true));
  ASSERT_TRUE(end.finished);
  EXPECT_EQ(end.exitCode, 0) << end.standardError.toStdString();
  ASSERT_EQ(shop.pdfs().size(), 1);
  EXPECT_EQ(pdfInfo(shop.pdfs()[0]).value(QStringLiteral("Pages")), QStringLiteral("10050"));
  const QStringList printed = codesInPdf(shop.pdfs()[0]);
  const QStringList after = shop.queued();
  EXPECT_TRUE(labelBalance(before, printed, after).balanced());
  EXPECT_EQ(printed.size(), 10050);
  EXPECT_TRUE(after.isEmpty());
  // Nothing but the finished file is left in the folder.
  EXPECT_EQ(shop.filesInPdfDir(), QStringList{QFileInfo(shop.pdfs()[0]).fileName()});
}

class QueueFaults : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(cups().failure(), QString()); }
  static CupsServer& cups() { return sharedCupsServer(); }
};

// A queue that refuses jobs: the run fails with the printer's name and the scheduler's text and
// every label stays queued; once the queue accepts, the next run prints each label once.
TEST_F(QueueFaults, RefusedJobKeepsEveryLabelAndTheNextRunPrintsThemOnce) {
  const QString queue = QStringLiteral("FallaRechazo");
  cups().addZebraQueue(queue);
  cups().runTool(QStringLiteral("cupsreject"), {queue});
  LedgerInstallation shop;
  shop.setPrinter(queue);
  shop.queueLabels(30);
  const QStringList before = shop.queued();

  const ProgramEnd refused = shop.run(shop.arguments(false));
  ASSERT_TRUE(refused.finished);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.standardError.contains(queue)) << refused.standardError.toStdString();
  EXPECT_TRUE(refused.standardError.contains(QStringLiteral("not accepting jobs")))
      << refused.standardError.toStdString();
  EXPECT_TRUE(labelBalance(before, printedOn(cups(), queue), shop.queued()).balanced());
  EXPECT_EQ(shop.queued(), before);
  // The job's temporary PDF is gone.
  EXPECT_TRUE(QDir(shop.tempDir()).isEmpty(QDir::Files | QDir::Hidden));

  cups().runTool(QStringLiteral("cupsaccept"), {queue});
  const ProgramEnd accepted = shop.run(shop.arguments(false));
  EXPECT_EQ(accepted.exitCode, 0) << accepted.standardError.toStdString();
  const QStringList printed = printedOn(cups(), queue);
  EXPECT_TRUE(labelBalance(before, printed, shop.queued()).balanced());
  EXPECT_EQ(printed, before);
  EXPECT_EQ(cups().acceptedJobs(queue).size(), 1u);
  EXPECT_TRUE(QDir(shop.tempDir()).isEmpty(QDir::Files | QDir::Hidden));
}

// A paused queue accepts the job and holds it: the labels have been handed over.
TEST_F(QueueFaults, PausedQueueTakesTheJobAndTheLabelsLeaveTheQueue) {
  const QString queue = QStringLiteral("FallaPausa");
  cups().addZebraQueue(queue);
  cups().runTool(QStringLiteral("cupsdisable"), {queue});
  LedgerInstallation shop;
  shop.setPrinter(queue);
  shop.queueLabels(25, 'P');
  const QStringList before = shop.queued();

  const ProgramEnd end = shop.run(shop.arguments(false));
  EXPECT_EQ(end.exitCode, 0) << end.standardError.toStdString();
  const QStringList printed = printedOn(cups(), queue);
  EXPECT_TRUE(labelBalance(before, printed, shop.queued()).balanced());
  EXPECT_EQ(printed, before);
  EXPECT_TRUE(cups().completedJobs(queue, 0, 0).empty());  // held, not printed yet
  cups().runTool(QStringLiteral("cupsenable"), {queue});
}

// A TMPDIR that a printer job's temporary file cannot go to (none, empty, a folder that is gone, a
// file): the file goes to /tmp instead, and the job prints on its paper and takes its labels off
// the queue.
struct TmpdirCase {
  const char* name;
  std::function<std::optional<QString>(const LedgerInstallation&)> value;
};

class UnusableTmpdir : public ::testing::TestWithParam<TmpdirCase> {
 protected:
  void SetUp() override { ASSERT_EQ(sharedCupsServer().failure(), QString()); }
};

TEST_P(UnusableTmpdir, PrinterJobsStillPrintEveryLabelOnce) {
  CupsServer& cups = sharedCupsServer();
  const QString queue = QStringLiteral("FallaTmp") + QString::fromLatin1(GetParam().name);
  cups.addZebraQueue(queue);
  LedgerInstallation shop;
  shop.setPrinter(queue);
  shop.queueLabels(12, 'T');
  const QStringList before = shop.queued();
  QFile file(QDir(shop.tempDir()).filePath(QStringLiteral("a-file")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  shop.setTmpdir(GetParam().value(shop));

  const ProgramEnd end = shop.run(shop.arguments(false));
  ASSERT_TRUE(end.finished);
  EXPECT_EQ(end.exitCode, 0) << end.standardError.toStdString();
  const QStringList printed = printedOn(cups, queue);
  EXPECT_TRUE(labelBalance(before, printed, shop.queued()).balanced());
  EXPECT_EQ(printed, before);
  EXPECT_TRUE(shop.queued().isEmpty());
  // The queue's own paper of the format's size: its description was read through a temporary
  // file too.
  const auto jobs = cups.completedJobs(queue, 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].media.toStdString(), "w288h180");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableTmpdir,
    ::testing::Values(
        TmpdirCase{"Unset", [](const LedgerInstallation&) { return std::optional<QString>(); }},
        TmpdirCase{"Empty", [](const LedgerInstallation&) { return std::optional<QString>(""); }},
        TmpdirCase{"Gone",
                   [](const LedgerInstallation& shop) {
                     return std::optional<QString>(shop.tempDir() + QStringLiteral("/gone"));
                   }},
        TmpdirCase{"AFile",
                   [](const LedgerInstallation& shop) {
                     return std::optional<QString>(shop.tempDir() + QStringLiteral("/a-file"));
                   }}),
    [](const ::testing::TestParamInfo<TmpdirCase>& info) { return std::string(info.param.name); });

// A scheduler that hangs: the run ends with an error naming the print server once its request
// has waited its limit (3 seconds here, by --print-timeout), instead of holding the program, and
// every label stays queued.
TEST_F(QueueFaults, FrozenSchedulerEndsTheRunWithAnErrorAndKeepsTheLabels) {
  const QString queue = QStringLiteral("FallaCongelada");
  cups().addZebraQueue(queue);
  LedgerInstallation shop;
  shop.setPrinter(queue);
  shop.queueLabels(10, 'C');
  const QStringList before = shop.queued();

  cups().freeze();
  QElapsedTimer waited;
  waited.start();
  const ProgramEnd end =
      shop.run(QStringList{"--print-timeout", "3"} + shop.arguments(false), {}, {}, 240000);
  const qint64 elapsed = waited.elapsed();
  cups().thaw();

  ASSERT_TRUE(end.finished) << "still waiting for the scheduler after 4 minutes";
  EXPECT_EQ(end.exitCode, 1);
  EXPECT_TRUE(end.standardError.contains(QStringLiteral("did not answer within 3 seconds")))
      << end.standardError.toStdString();
  EXPECT_TRUE(labelBalance(before, printedOn(cups(), queue), shop.queued()).balanced());
  EXPECT_EQ(shop.queued(), before);
  std::cout << "[ figures ] frozen scheduler: queued " << before.size() << ", still queued "
            << shop.queued().size() << ", run ended after " << elapsed / 1000.0 << " s\n";
}

// A disk that fills up while the PDF is written: the run fails with the system's text, nothing
// is left in the folder and every label is kept.
TEST(OutputFaults, FullDiskWhileWritingLeavesNoFileAndKeepsTheLabels) {
  LedgerInstallation shop;
  shop.queueLabels(400);
  const QStringList before = shop.queued();
  {
    // 64 KiB: a few dozen pages.
    const SmallDisk disk(shop.pdfDir(), QStringLiteral("64k"));
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    const ProgramEnd end = shop.run(shop.arguments(true));
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_TRUE(end.standardError.contains(QStringLiteral("Cannot write file")))
        << end.standardError.toStdString();
    EXPECT_TRUE(end.standardError.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << end.standardError.toStdString();
    EXPECT_TRUE(shop.filesInPdfDir().isEmpty()) << shop.filesInPdfDir().join(' ').toStdString();
    EXPECT_TRUE(labelBalance(before, {}, shop.queued()).balanced());
  }

  // The next run with room prints them all, and leaves only the finished file.
  const ProgramEnd again = shop.run(shop.arguments(true));
  EXPECT_EQ(again.exitCode, 0) << again.standardError.toStdString();
  ASSERT_EQ(shop.pdfs().size(), 1);
  EXPECT_EQ(shop.filesInPdfDir(), QStringList{QFileInfo(shop.pdfs()[0]).fileName()});
  EXPECT_TRUE(labelBalance(before, codesInPdf(shop.pdfs()[0]), shop.queued()).balanced());
  EXPECT_TRUE(shop.queued().isEmpty());
}

// A PDF folder that is not a folder: the error names the file, nothing is written, labels kept.
TEST(OutputFaults, PdfFolderThatCannotTakeFilesKeepsTheLabels) {
  LedgerInstallation shop;
  shop.queueLabels(5);
  const QStringList before = shop.queued();
  QStringList args = shop.arguments(true);
  args[args.indexOf(shop.pdfDir())] = QStringLiteral("/proc/version/pdf");
  const ProgramEnd end = shop.run(args);
  EXPECT_EQ(end.exitCode, 1);
  EXPECT_TRUE(end.standardError.contains(QStringLiteral("Cannot create file \"/proc/version/pdf/")))
      << end.standardError.toStdString();
  EXPECT_EQ(shop.queued(), before);
}

// A PDF folder on a file system mounted read only: the error names the folder and the system's
// reason, nothing is written and every label stays queued; once the folder takes files again the
// next run prints them once.
TEST(OutputFaults, ReadOnlyPdfFolderNamesTheFolderAndKeepsTheLabels) {
  LedgerInstallation shop;
  shop.queueLabels(7, 'R');
  const QStringList before = shop.queued();
  {
    const SmallDisk disk(shop.pdfDir(), QStringLiteral("1m"), QStringLiteral("ro"));
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    const ProgramEnd end = shop.run(shop.arguments(true));
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_TRUE(end.standardError.contains(QStringLiteral("\"") + shop.pdfDir() + u'/'))
        << end.standardError.toStdString();
    EXPECT_TRUE(end.standardError.contains(QString::fromLocal8Bit(std::strerror(EROFS))))
        << end.standardError.toStdString();
    EXPECT_TRUE(shop.filesInPdfDir().isEmpty());
    EXPECT_EQ(shop.queued(), before);
  }
  const ProgramEnd again = shop.run(shop.arguments(true));
  EXPECT_EQ(again.exitCode, 0) << again.standardError.toStdString();
  ASSERT_EQ(shop.pdfs().size(), 1);
  EXPECT_TRUE(labelBalance(before, codesInPdf(shop.pdfs()[0]), shop.queued()).balanced());
  EXPECT_TRUE(shop.queued().isEmpty());
}

// The program killed while it writes the PDF: the half-written file never has a final name, nothing
// is left in the folder, and the labels stay queued.
TEST(OutputFaults, KilledWhileWritingLeavesNoPdfAndKeepsTheLabels) {
  LedgerInstallation shop;
  shop.queueLabels(6000);
  const QStringList before = shop.queued();
  bool sawPartialFile = false;
  const ProgramEnd end = shop.run(shop.arguments(true), {}, [&](qint64 pid) {
    // The file being written, named or not, is one of the program's open files in the folder.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    QElapsedTimer waited;
    waited.start();
    while (!sawPartialFile && waited.elapsed() < 120000) {
      for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System)) {
        if (fd.symLinkTarget().startsWith(shop.pdfDir()) && fd.size() > 100 * 1024)
          sawPartialFile = true;
      }
      if (!sawPartialFile) QThread::msleep(10);
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
  });
  ASSERT_TRUE(sawPartialFile) << end.standardError.toStdString();
  EXPECT_EQ(end.exitCode, -1);
  EXPECT_TRUE(shop.filesInPdfDir().isEmpty()) << shop.filesInPdfDir().join(' ').toStdString();
  EXPECT_TRUE(labelBalance(before, {}, shop.queued()).balanced());
}

}  // namespace
}  // namespace radevore::testing
