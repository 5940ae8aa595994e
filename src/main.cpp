// radevore: prints the shelf labels waiting in the ERP's company database.

#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/command_line.h"
#include "app/console_text.h"
#include "app/http_console.h"
#include "app/http_listen.h"
#include "app/journal_commands.h"
#include "app/log_messages.h"
#include "app/missing_password.h"
#include "app/once_front_end.h"
#include "app/program_session.h"
#include "app/service_front_end.h"
#include "app/service_notifier.h"
#include "app/station.h"
#include "app/termination_signals.h"
#include "app/watchdog_limits.h"
#include "app/window_front_end.h"
#include "core/heap_settings.h"

namespace {

using radevore::app::CommandLine;

QStringList rawArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

std::unique_ptr<radevore::app::FrontEnd> frontEndFor(const CommandLine& line,
                                                     const QStringList& serviceWarnings) {
  if (line.service) return std::make_unique<radevore::app::ServiceFrontEnd>(line, serviceWarnings);
  if (line.once) return std::make_unique<radevore::app::OnceFrontEnd>(line);
  return std::make_unique<radevore::app::WindowFrontEnd>();
}

// An unattended run that cannot log in says why where its mode says things (the service's log
// and status, standard error) instead of ending in silence.
int refuseStart(const CommandLine& line, const QString& error, int status = 1) {
  if (line.service) {
    radevore::app::LogMessages().error(error);
    radevore::app::ServiceNotifier::sendStatus(error);
  } else {
    radevore::app::writeText(stderr, error + u'\n');
  }
  return status;
}

// The front end of the command line's mode over the station, until the message loop ends.
// Every object of the run (connections, journal, report system, window) is destroyed before it
// returns.
int runFrontEnd(int argc, char** argv, const CommandLine& line, const QStringList& serviceWarnings,
                const QString& accessKey, bool& endAtOnce) {
  using namespace radevore;
  const std::unique_ptr<app::FrontEnd> front = frontEndFor(line, serviceWarnings);
  app::ProgramSession session(argc, argv, line.parameter(3), *front);
  app::Station station(session, line, *front);
  std::unique_ptr<app::HttpConsole> console;
  if (!line.http.isEmpty()) {
    QString error;
    console = std::make_unique<app::HttpConsole>(station, *app::parseHttpListen(line.http, error),
                                                 accessKey);
    error = console->start();
    if (!error.isEmpty()) {
      return refuseStart(
          line, QStringLiteral("La consola web no puede escuchar en %1: %2").arg(line.http, error));
    }
    front->tell(QStringLiteral("Consola web en http://%1/").arg(console->address()));
  }
  const int status = station.exec();
  endAtOnce = front->endsWithoutClientTeardown();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace radevore;

  // Before any thread exists: SIGTERM, SIGINT and SIGHUP are then seen only by the watcher.
  app::TerminationSignals::blockInThisProcess();

  keepPageBuffersInTheHeap();

  // The command line is read before Qt sees it, and Qt gets none of it: its own options
  // (-platform, -reverse...) must not take a position such as a password away.
  CommandLine line = app::parseCommandLine(rawArguments(argc, argv));
  switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
      app::writeText(stdout, line.text);
      return 0;
    case CommandLine::Action::UsageError:
      app::writeText(stderr, line.error + QStringLiteral("\nradevore --help shows the usage.\n"));
      return 2;
    case CommandLine::Action::History:
    case CommandLine::Action::Reprint:
      return app::journalCommand(line);
    case CommandLine::Action::Run:
      break;
  }
  const QString missingPassword =
      app::missingPasswordError(line, QProcessEnvironment::systemEnvironment());
  if (!missingPassword.isEmpty()) return refuseStart(line, missingPassword);
  // A console that another machine could reach needs its key before anything starts; without
  // one it is a mistake of the settings, not one that a restart mends.
  const QString accessKey = app::httpAccessToken(QProcessEnvironment::systemEnvironment());
  if (!line.http.isEmpty()) {
    QString error;
    const QString refused =
        app::httpStartRefusal(*app::parseHttpListen(line.http, error), accessKey);
    if (!refused.isEmpty()) return refuseStart(line, refused, 2);
  }
  // A request that waits out its limit must not starve the unit's watchdog.
  const QStringList serviceWarnings =
      line.service ? app::fitLimitsToWatchdog(line, app::ServiceNotifier::watchdogPeriod())
                   : QStringList();
  bool endAtOnce = false;
  const int status = runFrontEnd(argc, argv, line, serviceWarnings, accessKey, endAtOnce);
  if (endAtOnce) {
    // See OnceFrontEnd::endsWithoutClientTeardown.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
