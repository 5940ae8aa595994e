#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "app/login.h"
#include "app/run_summary.h"
#include "app/station_commands.h"
#include "app/station_status.h"
#include "print/job_reprint.h"
#include "print/print_run.h"
#include "print/run_controller.h"

namespace radevore::print {
class UserMessages;
}

namespace radevore::app {

class Fdm;
class StationForm;
struct RunSummary;

// What a station does whatever shows it: the repeat timer, the login of its form, the run, the
// preview, the check and the reprint of its triggers, each granted here by the run controller
// (the one place a station asks it: whatever runs next, a new trigger asks here too), and
// the status it publishes. No widget: the window, the service and the one-shot run all drive
// it the same way. What a login or a close asked for while something ran is done here once
// that has ended.
class StationCore : public QObject {
  Q_OBJECT

 public:
  // `timerParent`: the object the repeat timer ("Timer1") is a child of, the window's when there
  // is one.
  StationCore(print::RunController& activities, Fdm& fdm, print::UserMessages& messages,
              StationForm& form, QObject* timerParent = nullptr);

  // The program behind the triggers. Until it is set, a trigger does nothing.
  void setCommands(StationCommands& commands) { commands_ = &commands; }
  // The print triggers run the format check instead (--check).
  void triggersCheck(bool check) { triggersCheck_ = check; }
  StationCommands* commands() const { return commands_; }
  print::RunController& activities() { return activities_; }
  const print::RunController& activities() const { return activities_; }

  // The repeat timer: 90 s unless the command line says otherwise; the countdown starts again
  // from now.
  void setRepeatInterval(int milliseconds);
  QTimer& repeatTimer() { return repeat_; }
  // Milliseconds until the next tick, below 0 when the timer does not run.
  int remainingTime() const;

  // A print run, for F2, the print button, the timer, the wake-up and the unattended start. A
  // trigger while anything runs is dropped (Busy); the next tick comes soon.
  print::PrintRunResult print();
  // A preview drawn by `draw` (which asks the commands with the grant it is given), refused
  // while anything runs. What a login or a close asked for meanwhile is left to the caller's
  // afterActivity(), once it has shown what was drawn.
  using Grant = StationCommands::Grant;
  print::PrintRunResult preview(const std::function<print::PrintRunResult(const Grant&)>& draw);
  // The format check of the chosen prefix: like a preview it fetches the waiting labels and
  // gives them back, an activity of its own. Refused (Busy) while anything runs.
  print::PrintRunResult checkFormat();
  // Sends a kept document again. No run starts while it works or shows its error; refused (not
  // sent, empty text) while anything runs.
  print::ReprintOutcome reprint(qint64 id);
  // The login sequence; while something runs it waits until that has ended.
  void login();
  // See Login::acceptEmptyPassword.
  void acceptEmptyPassword(bool accept) { login_.acceptEmptyPassword(accept); }
  // The program is to end: now when nothing runs (true), else once the running activity has
  // stopped; the timer starts nothing more.
  bool close();
  // What a login or a close asked for while something ran, done once it has ended. True when
  // the program is ending.
  bool afterActivity();

  const StationStatus& status() const { return status_; }
  void showLastRun(const RunSummary& summary);
  void showConnectionLost(const QString& error);
  void showConnectionBack() { showConnection(); }

 signals:
  void statusChanged(const radevore::app::StationStatus& status);
  // A login sequence has ended, whether it connected or not.
  void loggedIn();
  // A run or a reprint has ended: the journal may list a new job.
  void jobsChanged();
  // A print trigger has ended in `result` after `milliseconds` (not for a dropped one).
  void ran(radevore::print::PrintRunResult result, qint64 milliseconds);
  // What the status now says of the last run.
  void lastRunShown(const radevore::app::RunSummary& summary);

 private:
  void showConnection();
  void publish(StationStatus status);

  print::RunController& activities_;
  Fdm& fdm_;
  print::UserMessages& messages_;
  StationForm& form_;
  Login login_;
  StationCommands* commands_ = nullptr;
  bool triggersCheck_ = false;
  QTimer repeat_;
  StationStatus status_;
};

}  // namespace radevore::app
