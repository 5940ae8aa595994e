// The station core behind the front ends without a window: its form is plain values, and the
// unattended start, the run and the repeat timer go through it without making a widget.
#include "app/station_core.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "app/command_line.h"
#include "app/data_module.h"
#include "app/once_front_end.h"
#include "app/service_front_end.h"
#include "app/station_form.h"
#include "app/unattended_start.h"
#include "app_fixture.h"
#include "print/print_run.h"
#include "print/print_run_fakes.h"
#include "support/function_commands.h"
#include "support/recording_messages.h"

namespace radevore::app {
namespace {

// Each case pairs a front end's name with a factory that builds it from a command line, so the
// same headless body below runs once per front end.
struct FrontEndCase {
  const char* name;
  std::function<std::unique_ptr<FrontEnd>(const CommandLine&)> make;
};

class HeadlessCore : public ::testing::TestWithParam<FrontEndCase> {};

// Installs company 001 with two labels queued under RT01 and checks that the form is no widget and
// that the core's repeat timer is parentless and already running. An unattended start then logs in
// and prints one job. With the interval at 20 ms, the timer's ticks reach the same print command
// until at least three results are recorded. The last of them is NothingToPrint, and the job count
// stays at one.
TEST_P(HeadlessCore, StartsRunsAndRepeatsWithoutAWidget) {
  testing::SettingsScope settings;
  testing::TempDir install;
  const testing::Installation inst = testing::makeInstallation(
      install.path(), QStringLiteral("001"),
      QStringLiteral(
          "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', '00123');"
          "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', '00200');"));
  settings.setDirectory(install.path());
  testing::writeFile(install.file("SERVIDORES.cfg"), install.path().toUtf8() + "\r\n");
  testing::writeFile(install.file("impresoras.cfg"), "ROTULOS,Zebra_Gondola\r\n");

  // Counted before the front end, form, core and run are made, so the final comparison shows that
  // none of them created a widget.
  const qsizetype widgetsBefore = QApplication::allWidgets().size();
  const CommandLine line;
  const std::unique_ptr<FrontEnd> front = GetParam().make(line);
  testing::RecordingMessages messages;
  Fdm fdm(messages);
  print::RunController activities;
  const std::unique_ptr<StationForm> form = front->makeForm(activities, fdm, messages);
  // dynamic_cast yields null when the form is not a QWidget, which is what a headless form must
  // be.
  EXPECT_EQ(dynamic_cast<QWidget*>(form.get()), nullptr);
  EXPECT_EQ(form->servers(), QStringList{install.path()});

  StationCore& core = form->core();
  // No parent means the timer lives outside any widget tree, yet it must already be active before
  // the login.
  EXPECT_EQ(core.repeatTimer().parent(), nullptr);
  EXPECT_TRUE(core.repeatTimer().isActive());
  testing::RecordingReportSystem reports;
  testing::NoPrinters printers;
  print::PrintRun run(activities, *form, messages, reports, fdm.configuration(),
                      fdm.printerAliases(), printers);
  std::vector<print::PrintRunResult> results;
  testing::FunctionCommands commands;
  commands.onPrint = [&] {
    results.push_back(run.SpeedButton3Click(*commands.granted, &fdm.Nexora));
    return results.back();
  };
  core.setCommands(commands);
  // The spy records every statusChanged emitted from here on; the login is expected to emit at
  // least one.
  const QSignalSpy statusChanges(&core, &StationCore::statusChanged);

  UnattendedOutcome outcome;
  // Seven entries: the program name, then server folder, user, password, company, prefix and an
  // empty price list. The callback only stores the outcome for the checks below.
  UnattendedStart start(*form, fdm,
                        {"radevore", install.path(), "SYSDBA", "masterkey", "001", "RT01", ""},
                        [&](const UnattendedOutcome& o) { outcome = o; });
  // A single activation carries the whole sequence: login, choosing RT01, and one run that prints
  // the queued labels.
  start.FormActivate();
  ASSERT_EQ(outcome.kind, UnattendedOutcome::Kind::Ran);
  EXPECT_EQ(outcome.result, print::PrintRunResult::Printed);
  EXPECT_EQ(reports.jobs.size(), 1u);
  EXPECT_EQ(form->prefix(), "RT01");
  EXPECT_TRUE(core.status().connection.startsWith("Conectado a la compañía 001"))
      << core.status().connection.toStdString();
  EXPECT_GE(statusChanges.count(), 1);

  // The timer's ticks run the same command; the queue is empty now.
  core.setRepeatInterval(20);
  // qWaitFor keeps the event loop turning, so the 20 ms timer can tick, for up to 10 s until three
  // results are in.
  EXPECT_TRUE(QTest::qWaitFor([&] { return results.size() >= 3; }, 10000)) << results.size();
  // Stopped before the checks so that no further tick appends a result while they read the vector.
  core.repeatTimer().stop();
  EXPECT_EQ(results.back(), print::PrintRunResult::NothingToPrint);
  EXPECT_EQ(reports.jobs.size(), 1u);

  EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
  // Idle means every grant taken by the start, the run and the ticks has been released.
  EXPECT_TRUE(activities.idle());
}

INSTANTIATE_TEST_SUITE_P(
    FrontEnds, HeadlessCore,
    ::testing::Values(FrontEndCase{"Service",
                                   [](const CommandLine& line) -> std::unique_ptr<FrontEnd> {
                                     return std::make_unique<ServiceFrontEnd>(line);
                                   }},
                      FrontEndCase{"Once",
                                   [](const CommandLine& line) -> std::unique_ptr<FrontEnd> {
                                     return std::make_unique<OnceFrontEnd>(line);
                                   }}),
    [](const ::testing::TestParamInfo<FrontEndCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace radevore::app

namespace radevore::app {
namespace {

// The core grants the check, the reprint and the login: while anything else holds the program,
// each is refused (a login is kept for the end) and its command is never reached.
class CoreGrants : public ::testing::TestWithParam<print::Activity> {};

// For each activity: while a ticket holds it, the check and the reprint are refused without
// reaching their commands, and a login request is only noted. The ticket lives inside the braces,
// so leaving them ends the held activity.
TEST_P(CoreGrants, RefusesWhileAnotherActivityHoldsTheProgram) {
  testing::SettingsScope settings;
  testing::TempDir install;
  settings.setDirectory(install.path());
  testing::RecordingMessages messages;
  Fdm fdm(messages);
  print::RunController activities;
  const CommandLine line;
  OnceFrontEnd front(line);
  const std::unique_ptr<StationForm> form = front.makeForm(activities, fdm, messages);
  StationCore& core = form->core();
  // These counters show whether the core ever reached the commands; both must stay zero while the
  // activity is held.
  int checks = 0, reprints = 0;
  testing::FunctionCommands commands;
  // The command asserts that it runs under its own Check grant, not under the activity held
  // earlier.
  commands.onCheck = [&] {
    ++checks;
    EXPECT_EQ(activities.current(), print::Activity::Check);
    return print::PrintRunResult::Previewed;
  };
  commands.onReprint = [&](qint64) {
    ++reprints;
    EXPECT_EQ(activities.current(), print::Activity::Reprint);
    return print::ReprintOutcome{true, QStringLiteral("enviado")};
  };
  core.setCommands(commands);
  const QSignalSpy logins(&core, &StationCore::loggedIn);

  {
    // The start succeeds because nothing else holds the program, so a false ticket would void the
    // rest of the test.
    const print::RunController::Ticket held = activities.start(GetParam());
    ASSERT_TRUE(held);
    EXPECT_EQ(core.checkFormat(), print::PrintRunResult::Busy);
    EXPECT_FALSE(core.reprint(1).ok);
    // Refused for now but kept: the loggedIn spy stays at zero until the activity ends.
    core.login();
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(reprints, 0);
    EXPECT_EQ(logins.count(), 0);
  }
  // Once it has ended: the login asked for meanwhile (none asked during a login), then each
  // command under its own grant.
  EXPECT_FALSE(core.afterActivity());
  // The kept login is emitted once after any other activity. When the held activity was itself a
  // login, none was kept, so the count stays zero.
  EXPECT_EQ(logins.count(), GetParam() == print::Activity::Login ? 0 : 1);
  EXPECT_EQ(core.checkFormat(), print::PrintRunResult::Previewed);
  EXPECT_TRUE(core.reprint(1).ok);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(reprints, 1);
  // The successful reprint is reported on the status's last-run line, prefixed with "Reimpresión
  // ".
  EXPECT_TRUE(core.status().lastRun.startsWith("Reimpresión "))
      << core.status().lastRun.toStdString();
  EXPECT_TRUE(activities.idle());
}

// All five activities are tried, so a login, a run, a preview, a check and a reprint each block
// the core's grants in turn.
INSTANTIATE_TEST_SUITE_P(Held, CoreGrants,
                         ::testing::Values(print::Activity::Login, print::Activity::Run,
                                           print::Activity::Preview, print::Activity::Check,
                                           print::Activity::Reprint));

}  // namespace
}  // namespace radevore::app
