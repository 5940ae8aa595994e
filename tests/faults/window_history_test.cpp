// The window's list of the last jobs and its "Reimprimir": a printed and a failed run listed
// newest first, the printed job sent again with the same pages as a job of its own, and a
// reprint that fails told through the general error display while no run starts under it.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "app_scope.h"
#include "journal_station.h"
#include "support/label_ledger.h"
#include "support/pdf_probe.h"

namespace radevore::testing {
namespace {

using print::PrintRunResult;

enum Column { Id, Time, Prefix, Labels, Pages, Destination, Outcome, Title };

TEST(WindowHistory, ListsPrintedAndFailedRunsNewestFirstAndReprintsThePrintedPages) {
  AppScope scope(queueLabelsSql(1, 5));
  const QString again = scope.file("again");
  ASSERT_TRUE(QDir().mkpath(again));
  JournalStation js(scope.file("pdf"), again);
  js.station.login(scope.installation, "RT01");
  const db::ConnectionParams company = companyParams(scope.installation);
  const QStringList queuedFirst = queuedCodes(company);
  ASSERT_EQ(queuedFirst.size(), 5);
  EXPECT_TRUE(js.historyRows().empty());

  ASSERT_EQ(js.station.window.SpeedButton3Click(), PrintRunResult::Printed);
  settle();
  const QStringList printed = pdfFiles(scope.file("pdf"));
  ASSERT_EQ(printed.size(), 1);
  const QString original = printed.first();
  const QStringList originalPages = pageTexts(original);
  const QString title = pdfInfo(original).value("Title");
  ASSERT_FALSE(title.isEmpty());
  ASSERT_FALSE(originalPages.isEmpty());
  // The printed labels, counted before the folder goes.
  const QStringList printedLabels = printedCodes(scope.file("pdf"));

  // Three more labels, and the job's folder is gone: the run fails and keeps them.
  queueLabels(company, 6, 3);
  ASSERT_TRUE(QDir(scope.file("pdf")).removeRecursively());
  ASSERT_EQ(js.station.window.SpeedButton3Click(), PrintRunResult::Failed);
  settle();
  ASSERT_EQ(js.station.messages.entries.size(), 1u);
  const QString error = js.station.messages.entries[0].text;

  std::vector<QStringList> rows = js.historyRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][Id], "2");
  EXPECT_EQ(rows[0][Prefix], "RT01");
  // Its output could not be opened: no page drawn; its 3 labels were fetched and wait again.
  EXPECT_EQ(rows[0][Labels], "3");
  EXPECT_EQ(rows[0][Pages], "0");
  EXPECT_EQ(rows[0][Outcome], "error");
  EXPECT_EQ(rows[0][Title], QStringLiteral("Rótulo articulo ") + labelCode(6));
  EXPECT_EQ(rows[1][Id], "1");
  EXPECT_EQ(rows[1][Prefix], "RT01");
  EXPECT_EQ(rows[1][Labels], "5");
  EXPECT_EQ(rows[1][Pages], QString::number(originalPages.size()));
  EXPECT_EQ(rows[1][Destination], QFileInfo(original).fileName());
  EXPECT_EQ(rows[1][Outcome], "impreso");
  EXPECT_EQ(rows[1][Title], title);
  // The tips: the failed job's error, the printed job's whole path.
  auto* tree = js.station.window.findChild<QTreeWidget*>("Lista");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->topLevelItem(0)->toolTip(Outcome), error);
  EXPECT_EQ(tree->topLevelItem(1)->toolTip(Destination), original);

  // The failed job has no document: its reprint is refused with its reason, in the general
  // error display, and lists nothing new.
  app::JobHistoryList& list = js.station.window.history();
  EXPECT_FALSE(list.reprintButton().isEnabled());  // nothing selected yet
  list.selectJob(2);
  ASSERT_TRUE(list.reprintButton().isEnabled());
  list.reprintButton().click();
  ASSERT_EQ(js.station.messages.entries.size(), 2u);
  EXPECT_EQ(js.station.messages.entries[1].kind, RecordingMessages::Kind::Error);
  EXPECT_TRUE(js.station.messages.entries[1].text.contains("trabajo 2"))
      << js.station.messages.entries[1].text.toStdString();
  EXPECT_EQ(js.historyRows().size(), 2u);

  // "Reimprimir" on the printed job: the same pages again, as a job of its own, newest.
  list.selectJob(1);
  list.reprintButton().click();
  EXPECT_EQ(js.station.messages.entries.size(), 2u) << error.toStdString();
  const QStringList copies = pdfFiles(again);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(pageTexts(copies.first()), originalPages);
  rows = js.historyRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][Id], "3");
  EXPECT_EQ(rows[0][Outcome], "reimpresión");
  EXPECT_EQ(rows[0][Destination], QFileInfo(copies.first()).fileName());
  EXPECT_EQ(rows[0][Title], title);
  EXPECT_EQ(rows[0][Labels], "5");
  // The selection stays on the job that was reprinted.
  EXPECT_EQ(list.selectedJob(), std::optional<qint64>(1));

  // A reprint takes nothing off the queue: 5 printed once, the 3 of the failed run still queued.
  EXPECT_TRUE(labelBalance(queuedFirst + QStringList{labelCode(6), labelCode(7), labelCode(8)},
                           printedLabels, queuedCodes(company))
                  .balanced());
}

// Another program of this user (a --reprint, a second station) writes the same journal: its job
// is listed after the window's next run, even one that found nothing to print.
TEST(WindowHistory, AJobWrittenByAnotherProgramIsListedAfterTheNextRun) {
  AppScope scope;
  JournalStation js(scope.file("pdf"), scope.file("again"));
  js.station.login(scope.installation, "RT01");
  {
    print::JobJournal other(js.state.path(), {});
    print::JournalEntry job;
    job.time = QDateTime::currentDateTimeUtc();
    job.prefix = QStringLiteral("RT02");
    job.labels = 4;
    job.pages = 1;
    job.destination = QStringLiteral("Zebra_Bodega");
    job.title = QStringLiteral("Rótulo articulo 20002");
    job.outcome = QStringLiteral("printed");
    ASSERT_TRUE(other.record(job));
  }
  EXPECT_TRUE(js.historyRows().empty());
  ASSERT_EQ(js.station.window.SpeedButton3Click(), PrintRunResult::NothingToPrint);
  const std::vector<QStringList> rows = js.historyRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][Prefix], "RT02");
  EXPECT_EQ(rows[0][Labels], "4");
  EXPECT_EQ(rows[0][Destination], "Zebra_Bodega");
  EXPECT_EQ(rows[0][Outcome], "impreso");
  EXPECT_EQ(rows[0][Title], QStringLiteral("Rótulo articulo 20002"));
}

// Messages that let the repeat timer tick while a box would be open, as a real box does.
class TickingMessages : public RecordingMessages {
 public:
  void showError(const QString& text) override {
    RecordingMessages::showError(text);
    if (whileShown) whileShown();
  }
  std::function<void()> whileShown;
};

TEST(WindowHistory, NoRunStartsWhileAFailedReprintShowsItsError) {
  AppScope scope(queueLabelsSql(1, 4));
  TickingMessages messages;
  JournalStation js(scope.file("pdf"), scope.file("missing-folder"), &messages);
  js.station.login(scope.installation, "RT01");
  const db::ConnectionParams company = companyParams(scope.installation);
  const QStringList queued = queuedCodes(company);
  // Job 1 exists, but the reprint's folder does not: the reprint fails.
  ASSERT_EQ(js.station.window.SpeedButton3Click(), PrintRunResult::Printed);
  settle();
  queueLabels(company, 5, 2);
  js.station.results.clear();

  int ticksSeen = 0;
  messages.whileShown = [&] {
    EXPECT_TRUE(js.station.window.reprintInProgress());
    // The timer and F2 come while the error is shown: both are dropped.
    auto* timer = js.station.window.findChild<QTimer*>("Timer1");
    const QSignalSpy ticks(timer, &QTimer::timeout);
    timer->setInterval(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 3; }, 10000));
    // A dropped trigger reaches the run, which refuses it (Busy) and starts nothing.
    ticksSeen =
        static_cast<int>(std::count_if(js.station.results.begin(), js.station.results.end(),
                                       [](PrintRunResult r) { return r != PrintRunResult::Busy; }));
    EXPECT_EQ(js.station.window.SpeedButton3Click(), PrintRunResult::Busy);
    timer->setInterval(90000);
  };
  js.station.window.history().selectJob(1);
  js.station.window.history().reprintButton().click();
  messages.whileShown = nullptr;

  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_TRUE(messages.entries[0].text.contains("missing-folder"))
      << messages.entries[0].text.toStdString();
  EXPECT_EQ(ticksSeen, 0);
  EXPECT_EQ(std::count(js.station.results.begin(), js.station.results.end(), PrintRunResult::Busy),
            static_cast<std::ptrdiff_t>(js.station.results.size()));
  EXPECT_FALSE(js.station.window.reprintInProgress());
  // The two labels queued since wait for the next run.
  EXPECT_TRUE(labelBalance(queued + QStringList{labelCode(5), labelCode(6)},
                           printedCodes(scope.file("pdf")), queuedCodes(company))
                  .balanced());
  EXPECT_EQ(queuedCodes(company).size(), 2);
}

}  // namespace
}  // namespace radevore::testing
