#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

#include "fixture_db.h"

namespace radevore::testing {

class ProgramProcess;

// How a program run ended: its exit code (-1 when it did not end in time or crashed) and what
// it wrote.
struct Finished {
  int exitCode = -1;
  QString out;
  QString err;
};

// Starts the program with `arguments` and waits up to `ms` for it to end.
Finished runToEnd(ProgramProcess& program, const QStringList& arguments, int ms);

// The built program started as a process, with a system settings file that points it at an
// installation directory. Its standard error is collected as it comes.
class ProgramProcess {
 public:
  enum class Display {
    Offscreen,  // QT_QPA_PLATFORM=offscreen, as the window tests use
    None,       // no display and no platform chosen: what a service gets
  };

  explicit ProgramProcess(const QString& installationDir, Display display = Display::Offscreen);
  ~ProgramProcess();  // kills a program still running
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  void setEnvironment(const QString& name, const QString& value);
  // Standard error goes into this file instead of being collected (before start()).
  void sendStandardErrorTo(const QString& path);
  void start(const QStringList& arguments);
  qint64 pid() const;
  // The running program's arguments as the process list shows them (/proc/PID/cmdline), each
  // followed by a blank.
  QString processListEntry() const;
  bool running() const;
  void sendSignal(int signal);

  // Waits up to `ms` for the program to end; true when it did.
  bool waitForExit(int ms);
  int exitCode() const;  // -1 after a crash or while running
  QString standardError();
  QString standardOutput();
  // Waits up to `ms` until `condition` holds on the standard error collected so far.
  bool waitForStandardError(const std::function<bool(const QString&)>& condition, int ms);

 private:
  void collect();

  TempDir config_;
  QProcessEnvironment environment_;
  QProcess process_;
  QString standardError_;
  QString standardOutput_;
};

// Whether SIGTERM, SIGINT and SIGHUP are blocked in the process's main thread, i.e. the
// program's own handling of them is in place and a signal no longer ends it by the default
// action.
bool terminationSignalsBlocked(qint64 pid);

// The size of the file the process is writing in `folder` under a temporary name (an unnamed
// O_TMPFILE file or a hidden .radevore-*.part), -1 when it writes none.
qint64 jobFileSize(qint64 pid, const QString& folder);

// Whether the process's main thread waits in poll(2), as a message loop (the window's, or a
// message box's) does while nothing happens.
bool mainThreadWaitsForInput(qint64 pid);

// Whether the process holds a TCP connection (IPv4) to `port` on this machine.
bool connectedToPort(qint64 pid, int port);

// Waits up to `ms` for `condition`, looking every 50 ms while Qt's events are handled.
bool waitUntil(const std::function<bool()>& condition, int ms);

}  // namespace radevore::testing
