// A service under a watchdog keeps every request's limit within half its period, and says so
// when it lowers one.

#include "app/watchdog_limits.h"

#include <gtest/gtest.h>

namespace radevore::app {
namespace {

using namespace std::chrono_literals;

// One service command line's database and print limits in seconds, the watchdog period, the limits
// expected afterwards, and one text piece for each warning expected.
struct LimitCase {
  const char* name;
  std::chrono::microseconds period;
  int db;
  int print;
  int expectDb;
  int expectPrint;
  QStringList inWarnings;  // pieces of the warnings, in order; none: no warning
};

class WatchdogLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(WatchdogLimits, LowersOnlyLimitsThatCouldStarveTheWatchdog) {
  const LimitCase c = GetParam();
  CommandLine line;
  line.service = true;
  line.dbTimeoutSeconds = c.db;
  line.printTimeoutSeconds = c.print;
  // With a 60 s period half is 30 s, so a 3600 s database limit comes back as 30 while a 30 s one
  // stays; a period of zero leaves every limit as given.
  const QStringList warnings = fitLimitsToWatchdog(line, c.period);
  EXPECT_EQ(line.dbTimeoutSeconds, c.expectDb);
  EXPECT_EQ(line.printTimeoutSeconds, c.expectPrint);
  ASSERT_EQ(warnings.size(), c.inWarnings.size()) << warnings.join('\n').toStdString();
  for (qsizetype i = 0; i < warnings.size(); ++i) {
    EXPECT_TRUE(warnings[i].contains(c.inWarnings[i])) << warnings[i].toStdString();
    // Each warning also names the WatchdogSec= setting, whichever limit it is about.
    EXPECT_TRUE(warnings[i].contains("WatchdogSec=")) << warnings[i].toStdString();
  }
}

// With 1500 ms the half is 750 ms, yet the expected limits are 1 s, and only the database limit,
// lowered from 5, gets a warning.
INSTANTIATE_TEST_SUITE_P(
    Limits, WatchdogLimits,
    ::testing::Values(
        LimitCase{"UnitDefaultsFit", 60s, 30, 30, 30, 30, {}},
        LimitCase{"LongDatabaseLimit", 60s, 3600, 30, 30, 30, {"--db-timeout 3600 s"}},
        LimitCase{
            "BothTooLong", 60s, 31, 45, 30, 30, {"--db-timeout 31 s", "--print-timeout 45 s"}},
        LimitCase{"ShortPeriodKeepsOneSecond", 1500ms, 5, 1, 1, 1, {"se usa 1 s"}},
        LimitCase{"NoWatchdog", 0us, 3600, 3600, 3600, 3600, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::app
