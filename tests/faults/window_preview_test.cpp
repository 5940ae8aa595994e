// The window's preview (F3): the labels waiting now drawn into the preview dialog and given back,
// so the queue is exactly as it was, whether the dialog is looked at and closed or the preview
// is cancelled; and the window's runs, previews and reprints never start inside one another.

#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app_scope.h"
#include "journal_station.h"
#include "support/label_ledger.h"
#include "support/pdf_probe.h"

namespace radevore::testing {
namespace {

using print::PrintRunResult;

// Closes the dialog with its "Cerrar" and lets Qt delete it.
void closeDialog(app::LabelPreviewDialog* dialog) {
  dialog->findChild<QPushButton*>("Cerrar")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WindowPreview, DrawsTheWaitingLabelsAndLeavesTheQueueAsItWas) {
  AppScope scope;
  JournalStation js(scope.file("pdf"), scope.file("again"));
  db::Attachment company = db::Attachment::open(companyParams(scope.installation));
  const QStringList queued = queueNumberedLabels(company, "RT01", 23);
  js.station.login(scope.installation, "RT01");
  js.station.window.show();
  js.station.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&js.station.window));

  // F3, as the user presses it in the field that has the focus.
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr ? focus : &js.station.window, Qt::Key_F3);
  ASSERT_EQ(js.previewResults, std::vector<PrintRunResult>{PrintRunResult::Previewed});
  app::LabelPreviewDialog* dialog = js.previewDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  const int previewPages = dialog->pageCount();
  EXPECT_GT(previewPages, 0);
  // A picture of the preview for whoever looks at it.
  const QByteArray shot = qgetenv("RADEVORE_PREVIEW_SCREENSHOT");
  if (!shot.isEmpty()) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_TRUE(dialog->grab().save(QString::fromLocal8Bit(shot)));
  }
  // Nothing printed, nothing taken off the queue, no job in the journal, while it is open.
  EXPECT_EQ(queuedArticles(company, "RT01"), queued);
  EXPECT_TRUE(QDir(scope.file("pdf")).entryList({"*.pdf"}, QDir::Files).isEmpty());
  settle();
  EXPECT_TRUE(js.journal.latest(5).empty());
  EXPECT_TRUE(js.historyRows().empty());
  EXPECT_TRUE(js.station.messages.entries.empty());

  closeDialog(dialog);
  EXPECT_EQ(js.previewDialog(), nullptr);
  EXPECT_EQ(queuedArticles(company, "RT01"), queued);

  // The next run prints the same labels on as many pages as the preview showed.
  ASSERT_EQ(js.station.window.SpeedButton3Click(), PrintRunResult::Printed);
  const QStringList pdfs = QDir(scope.file("pdf")).entryList({"*.pdf"}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1);
  EXPECT_EQ(pdfInfo(QDir(scope.file("pdf")).filePath(pdfs.first())).value("Pages").toInt(),
            previewPages);
  const LabelBalance balance =
      labelBalance(queued, printedArticlesIn(scope.file("pdf")), queuedArticles(company, "RT01"));
  EXPECT_TRUE(balance.balanced());
  EXPECT_EQ(balance.printed, 23);
}

TEST(WindowPreview, APreviewCancelledWhileDrawingShowsNothingAndKeepsEveryLabel) {
  AppScope scope;
  JournalStation js(scope.file("pdf"), scope.file("again"));
  db::Attachment company = db::Attachment::open(companyParams(scope.installation));
  const QStringList queued = queueNumberedLabels(company, "RT01", 3000);
  js.station.login(scope.installation, "RT01");

  bool cancelled = false;
  QTimer canceller;
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    QPushButton* cancel = statusCancelButton();
    if (!cancel) return;
    if (cancel->parentWidget()->findChild<QLabel*>()->text() == "Generating page 1") return;
    canceller.stop();
    cancel->click();
    cancelled = true;
  });
  canceller.start(0);
  EXPECT_EQ(js.station.window.previewLabels(), PrintRunResult::Cancelled);
  canceller.stop();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(js.previewDialog(), nullptr);
  EXPECT_TRUE(js.station.messages.entries.empty());
  EXPECT_EQ(queuedArticles(company, "RT01"), queued);
  settle();
  EXPECT_TRUE(js.journal.latest(5).empty());
  const LabelBalance balance =
      labelBalance(queued, printedArticlesIn(scope.file("pdf")), queuedArticles(company, "RT01"));
  EXPECT_TRUE(balance.balanced());
  EXPECT_EQ(balance.stillQueued, 3000);
}

TEST(WindowPreview, APreviewThatFailsShowsItsErrorAndNoDialogAndKeepsEveryLabel) {
  // A look-up that the database refuses for the 700th label: in the second batch of records, once
  // the first has been drawn.
  AppScope scope(QStringLiteral(
      "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, "
      "DAFO_POSY, DAFO_FORMATO, DAFO_REPITE, DAFO_ITEM) VALUES (36, 'RT01', 'CODIGO INVIMA', 'S', "
      "10, 40, '2', 'N', 9);\nCOMMIT;\n"));
  JournalStation js(scope.file("pdf"), scope.file("again"));
  db::Attachment company = db::Attachment::open(companyParams(scope.installation));
  const QStringList queued = queueNumberedLabels(company, "RT01", 1300);
  const QString failing = queued[699];
  company.execute(QStringLiteral("insert into articulo (arti_cod) values ('%1')").arg(failing));
  company.execute(QStringLiteral("alter table articulo drop arti_invima"));
  company.execute(QStringLiteral("alter table articulo add arti_invima computed by (case when "
                                 "arti_cod = '%1' then cast('x' as integer) end)")
                      .arg(failing));
  js.station.login(scope.installation, "RT01");

  EXPECT_EQ(js.station.window.previewLabels(), PrintRunResult::Failed);
  EXPECT_EQ(js.previewDialog(), nullptr);
  ASSERT_EQ(js.station.messages.entries.size(), 1u);
  EXPECT_EQ(js.station.messages.entries[0].kind, RecordingMessages::Kind::Error);
  EXPECT_TRUE(js.station.messages.entries[0].text.contains("conversion error", Qt::CaseInsensitive))
      << js.station.messages.entries[0].text.toStdString();
  EXPECT_EQ(queuedArticles(company, "RT01"), queued);
  settle();
  EXPECT_TRUE(js.journal.latest(5).empty());

  // Mended, the next run prints every label once.
  company.execute(QStringLiteral("alter table articulo drop arti_invima"));
  company.execute(QStringLiteral("alter table articulo add arti_invima varchar(10)"));
  ASSERT_EQ(js.station.window.SpeedButton3Click(), PrintRunResult::Printed);
  const LabelBalance balance =
      labelBalance(queued, printedArticlesIn(scope.file("pdf")), queuedArticles(company, "RT01"));
  EXPECT_TRUE(balance.balanced());
  EXPECT_EQ(balance.printed, 1300);
}

TEST(WindowPreview, ClosingTheWindowDuringAPreviewEndsTheProgramAndKeepsEveryLabel) {
  AppScope scope;
  JournalStation js(scope.file("pdf"), scope.file("again"));
  db::Attachment company = db::Attachment::open(companyParams(scope.installation));
  const QStringList queued = queueNumberedLabels(company, "RT01", 3000);
  js.station.login(scope.installation, "RT01");
  js.station.window.show();

  // F3 once the message loop runs; the window's close box once a page past the first is drawn.
  bool closed = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QPushButton* cancel = statusCancelButton();
    if (!cancel) return;
    if (cancel->parentWidget()->findChild<QLabel*>()->text() == "Generating page 1") return;
    closer.stop();
    closed = js.station.window.close();
  });
  closer.start(0);
  QTimer::singleShot(0, &js.station.window, [&] { js.station.window.previewLabels(); });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  watchdog.start(240000);
  const int status = QApplication::exec();

  EXPECT_TRUE(closed);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(js.previewResults, std::vector<PrintRunResult>{PrintRunResult::Cancelled});
  EXPECT_EQ(js.previewDialog(), nullptr);
  EXPECT_FALSE(anyWindowVisible());
  EXPECT_TRUE(js.station.messages.entries.empty());
  const LabelBalance balance =
      labelBalance(queued, printedArticlesIn(scope.file("pdf")), queuedArticles(company, "RT01"));
  EXPECT_TRUE(balance.balanced());
  EXPECT_EQ(balance.stillQueued, 3000);
}

TEST(WindowPreview, NothingWaitingShowsNoDialog) {
  AppScope scope;
  JournalStation js(scope.file("pdf"), scope.file("again"));
  js.station.login(scope.installation, "RT01");
  EXPECT_EQ(js.station.window.previewLabels(), PrintRunResult::NothingToPrint);
  EXPECT_EQ(js.previewDialog(), nullptr);
  EXPECT_TRUE(js.station.messages.entries.empty());
}

// One of the window's works started from inside another, while the other's status window is
// open: the inner one is dropped and the outer one ends as it would alone.
enum class Work { Run, Preview, Reprint };

struct Overlap {
  const char* name;
  Work outer;
  Work inner;
};

void PrintTo(const Overlap& c, std::ostream* os) {
  *os << c.name;
}

class WindowOverlap : public ::testing::TestWithParam<Overlap> {};

TEST_P(WindowOverlap, TheInnerWorkIsDroppedAndTheQueueBalances) {
  const Overlap c = GetParam();
  AppScope scope;
  const QString again = scope.file("again");
  ASSERT_TRUE(QDir().mkpath(again));
  JournalStation js(scope.file("pdf"), again);
  db::Attachment company = db::Attachment::open(companyParams(scope.installation));
  js.station.login(scope.installation, "RT01");
  // A printed job 1 to reprint, selected in the list.
  const QStringList first = queueNumberedLabels(company, "RT01", 3, "A");
  ASSERT_EQ(js.station.window.SpeedButton3Click(), PrintRunResult::Printed);
  settle();
  js.station.window.history().selectJob(1);
  ASSERT_TRUE(js.station.window.history().selectedJob());
  const QStringList queued = queueNumberedLabels(company, "RT01", 400, "B");
  js.station.results.clear();

  std::optional<PrintRunResult> inner;
  bool innerTried = false;
  QTimer trigger;
  QObject::connect(&trigger, &QTimer::timeout, [&] {
    if (!statusCancelButton()) return;
    trigger.stop();
    innerTried = true;
    switch (c.inner) {
      case Work::Run:
        inner = js.station.window.SpeedButton3Click();
        break;
      case Work::Preview:
        inner = js.station.window.previewLabels();
        break;
      case Work::Reprint:
        js.station.window.history().reprintButton().click();
        break;
    }
  });
  trigger.start(0);
  PrintRunResult outer = PrintRunResult::Busy;
  if (c.outer == Work::Run) {
    outer = js.station.window.SpeedButton3Click();
  } else {
    outer = js.station.window.previewLabels();
  }
  trigger.stop();
  settle();

  ASSERT_TRUE(innerTried);
  if (c.inner != Work::Reprint) {
    EXPECT_EQ(inner, std::optional<PrintRunResult>(PrintRunResult::Busy));
  }
  EXPECT_EQ(js.reprints, 0);
  EXPECT_TRUE(QDir(again).entryList({"*.pdf"}, QDir::Files).isEmpty());
  EXPECT_TRUE(js.station.messages.entries.empty());
  const QStringList stillQueued = queuedArticles(company, "RT01");
  const QStringList printed = printedArticlesIn(scope.file("pdf"));
  if (c.outer == Work::Run) {
    EXPECT_EQ(outer, PrintRunResult::Printed);
    EXPECT_TRUE(stillQueued.isEmpty());
    // The first job and this run's: nothing else in the journal.
    EXPECT_EQ(js.journal.latest(10).size(), 2u);
  } else {
    EXPECT_EQ(outer, PrintRunResult::Previewed);
    EXPECT_EQ(stillQueued, queued);
    EXPECT_EQ(js.journal.latest(10).size(), 1u);
    ASSERT_NE(js.previewDialog(), nullptr);
    closeDialog(js.previewDialog());
  }
  EXPECT_TRUE(labelBalance(first + queued, printed, stillQueued).balanced());
}

INSTANTIATE_TEST_SUITE_P(
    Window, WindowOverlap,
    ::testing::Values(Overlap{"ReprintDuringRun", Work::Run, Work::Reprint},
                      Overlap{"PreviewDuringRun", Work::Run, Work::Preview},
                      Overlap{"RunDuringPreview", Work::Preview, Work::Run},
                      Overlap{"ReprintDuringPreview", Work::Preview, Work::Reprint},
                      Overlap{"PreviewDuringPreview", Work::Preview, Work::Preview}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
