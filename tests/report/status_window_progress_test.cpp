// The status window of a job as it generates pages: caption "Estado", "Generating page N", a
// busy progress bar (the total is not known while the labels stream in) and "Cancel".

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "report/qt_report_system.h"
#include "support/fake_print_service.h"
#include "support/qt_application.h"

namespace radevore::report {
namespace {

// Returns the visible QDialog titled "Estado", or null when none is shown.
QDialog* statusWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog && dialog->isVisible() && dialog->windowTitle() == QLatin1String("Estado"))
      return dialog;
  }
  return nullptr;
}

TEST(StatusWindowProgress, ShowsThePageABusyBarAndCancelWhileTheJobIsDrawn) {
  testing::ensureQtApplication();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  testing::FakePrintService service;
  service.addLabelPrinter(QStringLiteral("Mostrador"));
  service.defaultName = QStringLiteral("Mostrador");
  // A single default printer, with the PDF written into the temporary directory.
  QtReportSystem system(service, PdfDirectory{dir.path()});

  QStringList pages;
  int busyBars = 0;
  int cancelButtons = 0;
  const ReportOutcome outcome = system.RunReport({}, [&](ReportCanvas& canvas) {
    for (int page = 1; page <= 3; ++page) {
      // The first page exists when the body starts, so NewPage begins only from page 2.
      if (page > 1) canvas.NewPage();
      canvas.PrintAt(1, 1, QStringLiteral("x"));
      QDialog* dialog = statusWindow();
      ASSERT_NE(dialog, nullptr);
      pages << dialog->findChild<QLabel*>()->text();
      for (QProgressBar* bar : dialog->findChildren<QProgressBar*>()) {
        // In Qt, a progress bar whose minimum and maximum are both 0 shows a busy indicator with
        // no total.
        if (bar->isVisible() && bar->minimum() == 0 && bar->maximum() == 0) ++busyBars;
      }
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == QLatin1String("Cancel")) ++cancelButtons;
      }
    }
  });
  EXPECT_EQ(outcome, ReportOutcome::Printed);
  EXPECT_EQ(pages, QStringList({"Generating page 1", "Generating page 2", "Generating page 3"}));
  EXPECT_EQ(busyBars, 3);
  EXPECT_EQ(cancelButtons, 3);
  // Null here means the window closed once the job was done.
  EXPECT_EQ(statusWindow(), nullptr);
}

}  // namespace
}  // namespace radevore::report
