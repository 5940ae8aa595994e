#pragma once

#include <QStringList>
#include <chrono>

#include "app/command_line.h"

namespace radevore::app {

// The longest time limit a database or print request may have under a watchdog of `period`:
// half of it (at least 1 s), so that a request waiting out its whole limit never starves it.
int longestLimitUnder(std::chrono::microseconds period);

// Lowers --db-timeout and --print-timeout of a service under a watchdog to what fits under it;
// one warning for each limit lowered. Nothing without a watchdog (a zero period).
QStringList fitLimitsToWatchdog(CommandLine& line, std::chrono::microseconds period);

}  // namespace radevore::app
