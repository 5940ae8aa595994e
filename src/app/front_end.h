#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "app/connection_keeper.h"
#include "app/unattended_start.h"
#include "print/print_run.h"

namespace radevore::print {
class RunController;
class UserMessages;
}  // namespace radevore::print

namespace radevore::app {

class Fdm;
class Station;
class StationForm;
struct RunSummary;

// What differs between the program's modes (the window, the one-shot run, the service): where
// its messages go, what it tells of each run and how it ends. The station does the rest in the
// same way for every mode.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // The program shows its window: it needs a display, and the platform's notes are no news.
  virtual bool showsWindow() const = 0;
  // Writes the line a termination signal leaves when the program ends without waiting more.
  // Called on the signal watcher's thread: it only writes to standard error.
  virtual void stoppedWithoutWaiting(const QString& text) const = 0;
  // Where the program's messages and errors go.
  virtual print::UserMessages& messages() = 0;
  // A warning of the installation or of the journal: never a box that waits for somebody.
  virtual void warn(const QString& text) = 0;
  // News of the program's own, such as where its web console listens: a line on standard
  // error unless the front end logs it otherwise.
  virtual void tell(const QString& text);
  // The --wake-on names have been registered on a new login of the company connection.
  virtual void wakeRegistered(const QString& /*names*/) {}
  // The form the station reads its login and choices from, with the station core behind it:
  // plain values (no widget) unless the front end shows a window.
  virtual std::unique_ptr<StationForm> makeForm(print::RunController& activities, Fdm& fdm,
                                                print::UserMessages& messages);
  // How a database outage and its end are told.
  virtual ConnectionKeeper::Notices outageNotices(StationForm& form) = 0;
  // The prefix and price list a new login chooses again; none: those chosen before it.
  virtual std::optional<ConnectionKeeper::Choices> choicesAfterLogin() const { return {}; }

  // The station is built: the front end wires what it shows and says that it has started.
  virtual void started(Station& station) = 0;
  // The unattended start's login has ended, before its run.
  virtual void loggedIn(Station& /*station*/) {}
  // A run (or a preview) has ended; `summary` is what it did. Not called for a dropped trigger.
  virtual void runEnded(Station& station, print::PrintRunResult result,
                        const RunSummary& summary) = 0;
  // The findings of a format check, or the line saying it found none.
  virtual void showCheck(const QString& text) = 0;
  // The unattended start has ended; `checkStatus` is the exit status of a --check run.
  virtual void startFinished(const UnattendedOutcome& outcome, int checkStatus) = 0;
  // The message loop has ended; `duringJob`: a signal stopped the program while a job existed.
  virtual void stopped(bool /*duringJob*/) {}
  // The process may end without the database client's teardown (see main).
  virtual bool endsWithoutClientTeardown() const { return false; }
};

}  // namespace radevore::app
