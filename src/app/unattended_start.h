#pragma once

#include <QStringList>
#include <functional>

#include "print/print_run.h"

namespace radevore::app {

class Fdm;
class StationForm;

// How an unattended start ended.
struct UnattendedOutcome {
  enum class Kind {
    Interactive,   // no prefix on the command line: nothing was done
    NotConnected,  // the login left the company connection closed: nothing was printed
    Ran,           // the print run ran; see `result`
  };
  Kind kind = Kind::Interactive;
  print::PrintRunResult result = print::PrintRunResult::NothingToPrint;
};

// The unattended start (FormActivate): with a prefix in position 5 it fills the login fields
// from the command line, logs in, chooses prefix and price list by key and, when the company
// connection is open, starts one print run. It runs once per program start: an activation while
// it runs, or any later one, does nothing (the repeat timer goes on printing).
class UnattendedStart {
 public:
  using Finished = std::function<void(const UnattendedOutcome&)>;
  using LoggedIn = std::function<void()>;
  using Warn = std::function<void(const QString&)>;

  // `parameters`: the positional parameters, position 0 the program.
  UnattendedStart(StationForm& window, Fdm& fdm, QStringList parameters, Finished finished = {});

  void FormActivate();
  // Called once the login of the start has succeeded or failed, before its print run.
  void onLoggedIn(LoggedIn loggedIn) { loggedIn_ = std::move(loggedIn); }
  // Told what of the command line the company could not take (a price list it does not have),
  // before the print run.
  void onWarning(Warn warn) { warn_ = std::move(warn); }
  bool done() const { return done_; }

 private:
  StationForm& window_;
  Fdm& fdm_;
  QStringList parameters_;
  Finished finished_;
  LoggedIn loggedIn_;
  Warn warn_;
  bool done_ = false;
};

}  // namespace radevore::app
