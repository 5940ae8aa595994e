// A preview (--preview --once --pdf) that ends badly: stopped by SIGTERM or SIGINT or killed
// while it draws, or refused its output folder. Whatever happens, every label queued before is
// still queued afterwards, and no finished preview file is left unless the preview finished.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <iostream>

#include "support/case_printing.h"
#include "support/label_ledger.h"
#include "support/output_ledger.h"

namespace radevore::testing {
namespace {

struct PreviewFault {
  const char* name;
  int labels;
  int signal;        // sent once the preview file has grown; 0: none
  bool unusableDir;  // the PDF folder cannot take files
  int exitCode;      // -1: ended by the signal itself
};

void PrintTo(const PreviewFault& c, std::ostream* os) {
  *os << c.name << " labels " << c.labels << " signal " << c.signal
      << (c.unusableDir ? " unusable folder" : "");
}

// Waits until the program has a file of more than 100 KiB open in `folder`: the job is drawing.
bool waitForGrowingFile(qint64 pid, const QString& folder) {
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 120000) {
    for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System)) {
      if (fd.symLinkTarget().startsWith(folder) && fd.size() > 100 * 1024) return true;
    }
    QThread::msleep(10);
  }
  return false;
}

class PreviewFaults : public ::testing::TestWithParam<PreviewFault> {};

TEST_P(PreviewFaults, EveryLabelStaysQueued) {
  const PreviewFault c = GetParam();
  LedgerInstallation shop;
  shop.queueLabels(c.labels, 'V');
  const QStringList before = shop.queued();
  ASSERT_EQ(before.size(), c.labels);

  QStringList args = QStringList{QStringLiteral("--preview")} + shop.arguments(true);
  if (c.unusableDir) args[args.indexOf(shop.pdfDir())] = QStringLiteral("/proc/version/pdf");
  bool sawGrowingFile = false;
  const ProgramEnd end = shop.run(args, {}, [&](qint64 pid) {
    if (c.signal == 0) return;
    sawGrowingFile = waitForGrowingFile(pid, shop.pdfDir());
    ::kill(static_cast<pid_t>(pid), c.signal);
  });
  ASSERT_TRUE(end.finished);
  if (c.signal != 0) {
    ASSERT_TRUE(sawGrowingFile) << end.standardError.toStdString();
  }
  EXPECT_EQ(end.exitCode, c.exitCode) << end.standardError.toStdString();

  const QStringList after = shop.queued();
  EXPECT_EQ(after, before);
  // A preview prints nothing: the ledger balances with no label printed.
  EXPECT_TRUE(labelBalance(before, {}, after).balanced());
  if (c.exitCode == 0) {
    ASSERT_EQ(shop.pdfs().size(), 1);
    QStringList drawn = codesInPdf(shop.pdfs()[0]);
    QStringList queued = before;
    drawn.sort();
    queued.sort();
    EXPECT_EQ(drawn, queued);
  } else {
    EXPECT_TRUE(shop.filesInPdfDir().isEmpty()) << shop.filesInPdfDir().join(' ').toStdString();
  }
  std::cout << "[ figures ] preview " << c.name << ": queued " << before.size() << ", still queued "
            << after.size() << ", preview files " << shop.pdfs().size() << ", exit " << end.exitCode
            << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewFaults,
    ::testing::Values(PreviewFault{"Finished", 40, 0, false, 0},
                      PreviewFault{"FolderRefused", 40, 0, true, 1},
                      PreviewFault{"Sigterm", 6000, SIGTERM, false, 128 + SIGTERM},
                      PreviewFault{"Sigint", 6000, SIGINT, false, 128 + SIGINT},
                      PreviewFault{"Killed", 6000, SIGKILL, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
