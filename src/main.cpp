// radevore: prints the shelf labels waiting in the ERP's company database.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/command_line.h"
#include "app/console_text.h"
#include "app/journal_commands.h"
#include "app/once_front_end.h"
#include "app/program_session.h"
#include "app/service_front_end.h"
#include "app/station.h"
#include "app/termination_signals.h"
#include "app/window_front_end.h"
#include "core/heap_settings.h"

namespace {

using radevore::app::CommandLine;

QStringList rawArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

std::unique_ptr<radevore::app::FrontEnd> frontEndFor(const CommandLine& line) {
  if (line.service) return std::make_unique<radevore::app::ServiceFrontEnd>(line);
  if (line.once) return std::make_unique<radevore::app::OnceFrontEnd>(line);
  return std::make_unique<radevore::app::WindowFrontEnd>();
}

// The front end of the command line's mode over the station, until the message loop ends.
// Every object of the run (connections, journal, report system, window) is destroyed before it
// returns.
int runFrontEnd(int argc, char** argv, const CommandLine& line, bool& endAtOnce) {
  using namespace radevore;
  const std::unique_ptr<app::FrontEnd> front = frontEndFor(line);
  app::ProgramSession session(argc, argv, line.parameter(3), *front);
  const int status = app::Station(session, line, *front).exec();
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
  const CommandLine line = app::parseCommandLine(rawArguments(argc, argv));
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
  bool endAtOnce = false;
  const int status = runFrontEnd(argc, argv, line, endAtOnce);
  if (endAtOnce) {
    // See OnceFrontEnd::endsWithoutClientTeardown.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
