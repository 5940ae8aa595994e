// "Reimprimir" of a job that went to a printer: the kept document goes to that queue of the
// private CUPS scheduler as a job of its own; a queue that is gone refuses it, and the error
// goes to the general error display with the queue's name while the list gains nothing.

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>

#include "app_scope.h"
#include "journal_station.h"
#include "support/cups_server.h"
#include "support/label_ledger.h"

namespace radevore::testing {
namespace {

using print::PrintRunResult;

TEST(WindowReprintOnPrinter, SendsTheKeptDocumentToItsQueueAndReportsARefusal) {
  CupsServer& cups = sharedCupsServer();
  ASSERT_TRUE(cups.failure().isEmpty()) << cups.failure().toStdString();
  const QString queue = QStringLiteral("Zebra-Window-Reprint");
  cups.addZebraQueue(queue);

  AppScope scope(queueLabelsSql(1, 3));
  // Without --pdf: a reprint goes where its job went.
  JournalStation js(scope.file("pdf"), QString());
  js.station.login(scope.installation, "RT01");
  ASSERT_EQ(js.station.window.SpeedButton3Click(), PrintRunResult::Printed);
  QCoreApplication::processEvents();
  // The printed job as a printer job would be kept: the same document, its destination the
  // queue (the station itself has no printers installed).
  std::optional<print::JournalEntry> printed = js.journal.find(1);
  ASSERT_TRUE(printed);
  ASSERT_FALSE(printed->document.isEmpty());
  print::JournalEntry onPrinter = *printed;
  onPrinter.destination = queue;
  ASSERT_EQ(js.journal.record(onPrinter, printed->document), std::optional<qint64>(2));
  js.station.window.refreshHistory();

  app::JobHistoryList& list = js.station.window.history();
  list.selectJob(2);
  list.reprintButton().click();
  EXPECT_TRUE(js.station.messages.entries.empty());
  const std::vector<LoggedJob> jobs = cups.completedJobs(queue, 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].name, printed->title);
  std::vector<QStringList> rows = js.historyRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "3");
  EXPECT_EQ(rows[0][5], queue);
  EXPECT_EQ(rows[0][6], QStringLiteral("reimpresión"));

  // The queue is gone: refused, said with the queue's name, nothing listed.
  cups.removeQueue(queue);
  list.selectJob(2);
  list.reprintButton().click();
  ASSERT_EQ(js.station.messages.entries.size(), 1u);
  EXPECT_EQ(js.station.messages.entries[0].kind, RecordingMessages::Kind::Error);
  EXPECT_TRUE(js.station.messages.entries[0].text.contains(queue))
      << js.station.messages.entries[0].text.toStdString();
  EXPECT_EQ(js.historyRows().size(), 3u);
  // A reprint never touches the queue of labels.
  EXPECT_TRUE(queuedCodes(companyParams(scope.installation)).isEmpty());
}

}  // namespace
}  // namespace radevore::testing
