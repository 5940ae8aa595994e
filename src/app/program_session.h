#pragma once

#include <QGuiApplication>
#include <QString>
#include <memory>

#include "app/termination_signals.h"

namespace radevore::app {

class FrontEnd;

// The Qt application and the termination signals of one run of the program, set up for its
// front end. From here on SIGTERM, SIGINT or SIGHUP end the message loop: a run in progress stops
// its job (or commits one already handed over), its database requests give up within a short
// grace, and it unwinds before the message loop returns; every message box closes. A program
// still not ended a few seconds later (a login to a server that does not answer) is ended where it
// stands. A front end without a window gets an application that cannot make a widget at all.
class ProgramSession {
 public:
  // `password`: the command line's password, which leaves the process list here.
  ProgramSession(int argc, char** argv, const QString& password, const FrontEnd& front);
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  QGuiApplication& application() { return *application_; }
  TerminationSignals& termination() { return termination_; }

 private:
  int qtArgc_ = 1;
  char* qtArgv_[2];
  std::unique_ptr<QGuiApplication> application_;
  TerminationSignals termination_;
};

}  // namespace radevore::app
