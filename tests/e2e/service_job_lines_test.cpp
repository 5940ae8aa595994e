// The service's log lines of a job name it twice: by its row in the job journal (what --history
// lists and --reprint takes) and by the print scheduler's own job id, as lpstat shows it.

#include <gtest/gtest.h>
#include <signal.h>

#include "support/cups_server.h"
#include "support/label_ledger.h"
#include "support/output_ledger.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

TEST(ServiceJobLines, NameTheJournalRowAndTheSchedulersJob) {
  CupsServer& cups = sharedCupsServer();
  ASSERT_EQ(cups.failure(), QString());
  const QString queue = QStringLiteral("LineasDelTrabajo");
  cups.addZebraQueue(queue);
  LedgerInstallation shop;
  shop.setPrinter(queue);
  shop.queueLabels(2, 'J');
  const QStringList before = shop.queued();

  QStringList arguments = shop.arguments(false);
  arguments.replace(arguments.indexOf(QStringLiteral("--once")), QStringLiteral("--service"));
  // Stopped once the scheduler has its first job: a run still under way commits the job it
  // handed over and then ends (128 + SIGTERM), one already ended leaves a clean stop.
  const ProgramEnd end = shop.run(
      arguments, {},
      [&](qint64 pid) {
        waitUntil([&] { return !cups.acceptedJobs(queue).empty(); }, 60000);
        ::kill(static_cast<pid_t>(pid), SIGTERM);
      },
      60000);
  ASSERT_TRUE(end.finished);
  EXPECT_TRUE(end.exitCode == 0 || end.exitCode == 128 + SIGTERM)
      << end.exitCode << end.standardError.toStdString();

  const std::vector<int> jobs = cups.acceptedJobs(queue);
  ASSERT_EQ(jobs.size(), 1u);
  QStringList printed = codesInPdf(cups.jobDocument(jobs[0]));
  EXPECT_TRUE(labelBalance(before, printed, shop.queued()).balanced());

  const QStringList lines = end.standardError.split(u'\n', Qt::SkipEmptyParts)
                                .filter(QStringLiteral("Trabajo de impresión entregado"));
  ASSERT_EQ(lines.size(), 1) << end.standardError.toStdString();
  // The journal of this installation's program is new: its first job is row 1.
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" [trabajo 1, CUPS %1-%2]").arg(queue).arg(jobs[0])))
      << lines[0].toStdString();
}

}  // namespace
}  // namespace radevore::testing
