#pragma once

#include "app/command_line.h"

namespace radevore::app {

// --history and --reprint: the job journal only, no display and no login. The exit status.
int journalCommand(const CommandLine& line);

}  // namespace radevore::app
