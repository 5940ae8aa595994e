/*
 * Caps the database and print limits on the command line at half the systemd watchdog period, and
 * reports each capped limit as a warning.
 */
#include "app/watchdog_limits.h"

#include <algorithm>

namespace radevore::app {

int longestLimitUnder(std::chrono::microseconds period) {
  // duration_cast truncates, so a 5 s period gives 2 s and a 1.5 s period gives 0 s, which is
  // raised to 1 s.
  const auto half = std::chrono::duration_cast<std::chrono::seconds>(period / 2);
  return std::max(static_cast<int>(half.count()), 1);
}

QStringList fitLimitsToWatchdog(CommandLine& line, std::chrono::microseconds period) {
  if (period.count() <= 0) return {};
  const int most = longestLimitUnder(period);
  // Kept as a fraction so the warning quotes a period such as 2.5 s as it is.
  const double periodSeconds = std::chrono::duration<double>(period).count();
  QStringList warnings;
  auto fit = [&](const char* option, int& seconds) {
    if (seconds <= most) return;
    warnings.append(QStringLiteral("--%1 %2 s no cabe en el vigilante de systemd "
                                   "(WatchdogSec=%3 s), que admite hasta %4 s por petición: "
                                   "se usa %4 s.")
                        .arg(QLatin1String(option))
                        .arg(seconds)
                        .arg(periodSeconds)
                        .arg(most));
    // Writes through the reference, so the command line itself now carries the lowered limit.
    seconds = most;
  };
  fit("db-timeout", line.dbTimeoutSeconds);
  fit("print-timeout", line.printTimeoutSeconds);
  return warnings;
}

}  // namespace radevore::app
