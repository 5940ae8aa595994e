// The window left alone while its database server restarts: one box for the outage at most,
// and the labels queued meanwhile print at the next tick after the server is back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "app/connected_run.h"
#include "app/connection_keeper.h"
#include "app/data_module.h"
#include "app/main_window.h"
#include "app/window_outage_box.h"
#include "app_fixture.h"
#include "print/print_run.h"
#include "report/print_service.h"
#include "report/qt_report_system.h"
#include "support/firebird_server.h"
#include "support/function_commands.h"
#include "support/label_ledger.h"
#include "support/program_process.h"
#include "support/recording_messages.h"
#include "support/served_installation.h"

namespace radevore::app {
namespace {

using testing::RecordingMessages;

// Upper bound for each wait, in milliseconds: 120 s.
constexpr int kWait = 120000;

// Counts only visible message boxes among top-level widgets, so hidden boxes left behind are not
// counted.
int visibleBoxes() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) ++count;
  }
  return count;
}

TEST(OutageWindow, ServerRestartShowsOneBoxAndPrintingGoesOnByItself) {
  testing::FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  // Queues labels 1 to 5, matching the later queueLabels(..., 6, 5) call and its loop for codes 6
  // to 10.
  testing::ServedInstallation served(server, QStringLiteral("inst"), testing::queueLabelsSql(1, 5));
  // Keeps every code expected to print, for the balance check at the end.
  QStringList queued = testing::queuedCodes(served.companyOnServer());
  testing::SettingsScope settings;
  settings.setDirectory(served.installation.root);
  testing::TempDir out;

  RecordingMessages messages;
  Fdm fdm(messages);
  print::RunController activities;
  Tflabrions window(activities, fdm, messages);
  report::QtPrintService printers;
  report::QtReportSystem reports(printers, report::PdfDirectory{out.path()});
  ConnectionKeeper keeper(window, fdm, messages, windowOutageNotices(window));
  print::PrintRun run(activities, window, keeper, reports, fdm.configuration(),
                      fdm.printerAliases(), printers);
  testing::FunctionCommands commands;
  // Each print runs through runKeepingConnection with the grant the window hands over, so the
  // keeper is involved in every run.
  commands.onPrint = [&] { return runKeepingConnection(*commands.granted, keeper, run, fdm); };
  window.setCommands(commands);
  // A one-second repeat makes ticks come fast enough to see several of them during the outage.
  window.setRepeatInterval(1000);
  window.show();

  window.setServers({served.serverText});
  window.setUserName("SYSDBA");
  window.setPassword(server.password());
  window.setCompany("001");
  // Logs in directly, the same way leaving the company field does.
  window.CiaExit();
  window.choosePrefixByKey("RT01");
  window.choosePriceListByKey("4");
  ASSERT_TRUE(fdm.Nexora.isOpen());

  int mostBoxes = 0;
  // Samples the visible boxes on every poll while waiting for the PDF count, so mostBoxes keeps
  // the peak over the whole test.
  auto printedWatchingBoxes = [&](int count) {
    return testing::waitUntil(
        [&] {
          mostBoxes = std::max(mostBoxes, visibleBoxes());
          return testing::printedCodes(out.path()).size() == count;
        },
        kWait);
  };
  ASSERT_TRUE(printedWatchingBoxes(5));

  server.stopServer();
  // Several ticks while the server is down.
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        mostBoxes = std::max(mostBoxes, visibleBoxes());
        return keeper.inOutage() && visibleBoxes() == 1;
      },
      kWait));
  // The predicate always returns false, so this just polls for 3.5 s. That covers about three
  // one-second ticks with the server down and samples the boxes on each.
  testing::waitUntil(
      [&] {
        mostBoxes = std::max(mostBoxes, visibleBoxes());
        return false;
      },
      3500);
  // Five more labels, codes 6 to 10, are queued while the server is down.
  testing::queueLabels(served.companyEmbedded(), 6, 5);
  for (int i = 6; i <= 10; ++i) queued.append(testing::labelCode(i));
  ASSERT_TRUE(server.startServer()) << server.reason().toStdString();

  ASSERT_TRUE(printedWatchingBoxes(10));
  // At most one box was visible at any moment across the outage and the recovery.
  EXPECT_EQ(mostBoxes, 1);
  EXPECT_FALSE(keeper.inOutage());
  for (const RecordingMessages::Entry& entry : messages.entries) {
    EXPECT_NE(entry.kind, RecordingMessages::Kind::Error) << entry.text.toStdString();
  }
  // Compares the codes expected to print, the printed PDFs and the codes still queued on the
  // server.
  EXPECT_TRUE(testing::labelBalance(queued, testing::printedCodes(out.path()),
                                    testing::queuedCodes(served.companyOnServer()))
                  .balanced());
}

}  // namespace
}  // namespace radevore::app
