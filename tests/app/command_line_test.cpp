/*
 * Tests parseCommandLine against tables of argument lists, each given as the program receives it
 * with the program name first, together with the parameters, options and action the parse must
 * yield. Options are taken out wherever they stand before the remaining positions are counted,
 * except after "--", where every argument is a position. A refused line gives Action::UsageError
 * with a non-empty error. Further tests cover the station name, the journal commands' count and
 * id, the preview flag, the password taken from the environment, the two time limits, the wake-up
 * event names and the web console's address.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "support/case_printing.h"

namespace radevore::app {
namespace {

// One row of the first table: the expected parameters keep the program name as their first
// element, pdf is the --pdf folder (empty when not given), and error says whether
// CommandLine::error must be non-empty.
struct CommandLineCase {
  const char* name;
  QStringList arguments;
  QStringList parameters;
  QString pdf;
  bool once;
  bool error;
};

// Lets gtest print a failing row readably; printable turns the Qt strings and lists into text a
// standard stream accepts.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " " << printable(c.arguments) << " -> " << printable(c.parameters) << " pdf "
      << printable(c.pdf) << (c.once ? " once" : "") << (c.error ? " error" : "");
}

class CommandLineParse : public ::testing::TestWithParam<CommandLineCase> {};

// The parameters must equal the input with each option and its value removed, in their original
// order, so a position keeps its index whether an option came before or after it.
TEST_P(CommandLineParse, TakesOptionsOutBeforeCounting) {
  const CommandLineCase& c = GetParam();
  const CommandLine line = parseCommandLine(c.arguments);
  EXPECT_EQ(line.parameters, c.parameters);
  EXPECT_EQ(line.pdfDirectory, c.pdf);
  EXPECT_EQ(line.once, c.once);
  // Only whether an error was reported is checked, not its wording.
  EXPECT_EQ(!line.error.isEmpty(), c.error);
}

// Worked through OptionsBetween: of {p,s,u,--pdf,/out,k,001,--once,RT01}, --pdf takes /out with it
// and --once stands alone, leaving {p,s,u,k,001,RT01}. PdfWithoutDirectory shows that a trailing
// --pdf with nothing after it is an error. ProgramNameNotAnOption shows that the first element is
// never read as an option. EmptyPositionalKept shows that an empty argument still holds its place.
// Each row's name becomes its test name, so it must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineParse,
    ::testing::Values(
        CommandLineCase{"None", {"p", "s", "u"}, {"p", "s", "u"}, "", false, false},
        CommandLineCase{"OptionsFirst",
                        {"p", "--once", "--pdf", "/out", "s", "u", "k", "001", "RT01", "4"},
                        {"p", "s", "u", "k", "001", "RT01", "4"},
                        "/out",
                        true,
                        false},
        CommandLineCase{"OptionsBetween",
                        {"p", "s", "u", "--pdf", "/out", "k", "001", "--once", "RT01"},
                        {"p", "s", "u", "k", "001", "RT01"},
                        "/out",
                        true,
                        false},
        CommandLineCase{"PdfEquals", {"p", "--pdf=/o", "s"}, {"p", "s"}, "/o", false, false},
        CommandLineCase{"PdfWithoutDirectory", {"p", "s", "--pdf"}, {"p", "s"}, "", false, true},
        CommandLineCase{"EmptyPositionalKept", {"p", "", "u"}, {"p", "", "u"}, "", false, false},
        CommandLineCase{
            "ProgramNameNotAnOption", {"--once", "s"}, {"--once", "s"}, "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::app

namespace radevore::app {
namespace {

// A row of the mode table: interval is intervalSeconds as read, 90 when not given or when the line
// is refused; parameters is only compared when the action is Run.
struct ModeCase {
  const char* name;
  QStringList arguments;
  CommandLine::Action action;
  bool service;
  int interval;
  QStringList parameters;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " " << printable(c.arguments) << " action " << int(c.action)
      << (c.service ? " service" : "") << " interval " << c.interval << " -> "
      << printable(c.parameters);
}

class CommandLineModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CommandLineModes, ReadsServiceIntervalAndEndOfOptions) {
  const ModeCase& c = GetParam();
  const CommandLine line = parseCommandLine(c.arguments);
  // The parse's error text is printed with a wrong action so the failure shows what was refused.
  EXPECT_EQ(line.action, c.action) << line.error.toStdString();
  EXPECT_EQ(line.service, c.service);
  EXPECT_EQ(line.intervalSeconds, c.interval);
  // A refused or non-running line makes no promise about its parameters, so they are only compared
  // for Run.
  if (c.action == CommandLine::Action::Run) {
    EXPECT_EQ(line.parameters, c.parameters);
  }
}

using A = CommandLine::Action;
// The rows fix these rules. --interval takes whole seconds up to 86400 (86401 and 1.5 are
// refused). --history takes an optional count above zero, and --reprint needs a number; the two
// together are refused. --preview needs both --once and --pdf and is refused with --service.
// --once with --service is refused, yet service still reads true. --station is refused without a
// journal command or when it is a path. After "--" even --service is a position.
INSTANTIATE_TEST_SUITE_P(
    Modes, CommandLineModes,
    ::testing::Values(
        ModeCase{"Window", {"p"}, A::Run, false, 90, {"p"}},
        ModeCase{"Service",
                 {"p", "--service", "s", "u", "k", "001", "RT01"},
                 A::Run,
                 true,
                 90,
                 {"p", "s", "u", "k", "001", "RT01"}},
        ModeCase{"IntervalSpaced", {"p", "--interval", "2"}, A::Run, false, 2, {"p"}},
        ModeCase{"IntervalEquals", {"p", "--interval=300"}, A::Run, false, 300, {"p"}},
        ModeCase{"IntervalOneDay", {"p", "--interval", "86400"}, A::Run, false, 86400, {"p"}},
        ModeCase{"IntervalTooLong", {"p", "--interval", "86401"}, A::UsageError, false, 90, {}},
        ModeCase{"IntervalFraction", {"p", "--interval", "1.5"}, A::UsageError, false, 90, {}},
        ModeCase{"DoubleDash",
                 {"p", "--once", "--", "s", "u", "--service", "001", "RT01"},
                 A::Run,
                 false,
                 90,
                 {"p", "s", "u", "--service", "001", "RT01"}},
        ModeCase{"Help", {"p", "s", "--help"}, A::Help, false, 90, {}},
        ModeCase{"Version", {"p", "-v"}, A::Version, false, 90, {}},
        ModeCase{"Unknown", {"p", "--colour"}, A::UsageError, false, 90, {}},
        ModeCase{"History", {"p", "--history"}, A::History, false, 90, {}},
        ModeCase{"HistoryCount", {"p", "--history", "5"}, A::History, false, 90, {}},
        ModeCase{"HistoryZero", {"p", "--history", "0"}, A::UsageError, false, 90, {}},
        ModeCase{"HistoryWords", {"p", "--history", "all"}, A::UsageError, false, 90, {}},
        ModeCase{"Reprint", {"p", "--reprint", "7", "--pdf", "/o"}, A::Reprint, false, 90, {}},
        ModeCase{"ReprintNoNumber", {"p", "--reprint", "x"}, A::UsageError, false, 90, {}},
        ModeCase{
            "ReprintAndHistory", {"p", "--reprint=3", "--history"}, A::UsageError, false, 90, {}},
        ModeCase{"Preview",
                 {"p", "--preview", "--once", "--pdf", "/o", "s", "u", "k", "001", "RT01"},
                 A::Run,
                 false,
                 90,
                 {"p", "s", "u", "k", "001", "RT01"}},
        ModeCase{"PreviewWithoutPdf",
                 {"p", "--preview", "--once", "s", "u", "k", "001", "RT01"},
                 A::UsageError,
                 false,
                 90,
                 {}},
        ModeCase{"PreviewWithoutOnce",
                 {"p", "--preview", "--pdf", "/o", "s", "u", "k", "001", "RT01"},
                 A::UsageError,
                 false,
                 90,
                 {}},
        ModeCase{"OnceAndService",
                 {"p", "--service", "--once", "s", "u", "k", "001", "RT01"},
                 A::UsageError,
                 true,
                 90,
                 {}},
        ModeCase{"HistoryOfAStation",
                 {"p", "--history", "--station", "radevore@caja1"},
                 A::History,
                 false,
                 90,
                 {}},
        ModeCase{
            "StationWithoutJournal", {"p", "--station", "caja1"}, A::UsageError, false, 90, {}},
        ModeCase{"StationThatIsAPath",
                 {"p", "--history", "--station", "../caja1"},
                 A::UsageError,
                 false,
                 90,
                 {}},
        ModeCase{"PreviewAsService",
                 {"p", "--preview", "--service", "--pdf", "/o", "s", "u", "k", "001", "RT01"},
                 A::UsageError,
                 true,
                 90,
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A station is named as systemctl names its instance, or plainly.
TEST(JournalCommands, StationIsTheInstanceName) {
  // Each of the three spellings yields the bare instance name, the "radevore@" prefix and
  // ".service" suffix dropped, for both journal commands.
  for (const char* given : {"caja1", "radevore@caja1", "radevore@caja1.service"}) {
    EXPECT_EQ(parseCommandLine({"p", "--history", "--station", given}).station, "caja1") << given;
    EXPECT_EQ(parseCommandLine({"p", "--reprint", "4", "--station", given}).station, "caja1")
        << given;
  }
}

TEST(JournalCommands, ReadTheCountTheIdAndTheFolder) {
  // --history without a count falls back to kDefaultHistoryCount, while a given count is taken as
  // is.
  EXPECT_EQ(parseCommandLine({"p", "--history"}).historyCount, kDefaultHistoryCount);
  EXPECT_EQ(parseCommandLine({"p", "--history", "3"}).historyCount, 3);
  // --pdf keeps its folder for a reprint even when it comes before --reprint; a reprint without
  // --pdf leaves the folder empty.
  const CommandLine reprint = parseCommandLine({"p", "--pdf", "/o", "--reprint", "12"});
  EXPECT_EQ(reprint.reprintId, 12);
  EXPECT_EQ(reprint.pdfDirectory, "/o");
  EXPECT_EQ(parseCommandLine({"p", "--reprint", "12"}).pdfDirectory, "");
}

TEST(PreviewOption, IsReadOnlyWhereItIsGiven) {
  EXPECT_TRUE(
      parseCommandLine({"p", "--once", "--preview", "--pdf", "/o", "s", "u", "k", "001", "RT01"})
          .preview);
  EXPECT_FALSE(
      parseCommandLine({"p", "--once", "--pdf", "/o", "s", "u", "k", "001", "RT01"}).preview);
  // After "--" it is a position (a password, say), not the option.
  const CommandLine line =
      parseCommandLine({"p", "--once", "--pdf", "/o", "--", "s", "u", "--preview", "001", "RT01"});
  EXPECT_FALSE(line.preview);
  // parameter() counts from the program name at index 0, so index 3, after p, s and u, is the
  // literal --preview.
  EXPECT_EQ(line.parameter(3), "--preview");
}

// The password is the parameter at index 3. When that position is empty or the line is too short
// to reach it, loginPassword returns its second argument, the environment's value. loginParameters
// puts the same value into the full list and leaves every other position as given.
TEST(LoginPassword, EmptyOrAbsentPositionTakesTheEnvironment) {
  EXPECT_EQ(loginPassword(parseCommandLine({"p", "s", "u", "k", "001"}), "env"), "k");
  EXPECT_EQ(loginPassword(parseCommandLine({"p", "s", "u", "", "001"}), "env"), "env");
  EXPECT_EQ(loginPassword(parseCommandLine({"p", "s", "u"}), "env"), "env");
  EXPECT_EQ(loginParameters(parseCommandLine({"p", "s", "u", "", "001", "RT01"}), "env"),
            QStringList({"p", "s", "u", "env", "001", "RT01"}));
}

}  // namespace
}  // namespace radevore::app

namespace radevore::app {
namespace {

// A row of the time-limit table; limit points at a CommandLine member, so the same rows test
// --db-timeout and --print-timeout, the first being the default.
struct DbTimeoutCase {
  const char* name;
  QStringList arguments;
  CommandLine::Action action;
  int seconds;  // as read; the default when the line is refused
  int CommandLine::*limit = &CommandLine::dbTimeoutSeconds;  // which limit the option sets
};

void PrintTo(const DbTimeoutCase& c, std::ostream* os) {
  *os << c.name << " " << radevore::testing::printable(c.arguments);
}

class CommandLineDbTimeout : public ::testing::TestWithParam<DbTimeoutCase> {};

TEST_P(CommandLineDbTimeout, ReadsTheDatabaseTimeLimitOrRefusesIt) {
  const DbTimeoutCase& c = GetParam();
  const CommandLine line = parseCommandLine(c.arguments);
  EXPECT_EQ(line.action, c.action) << line.error.toStdString();
  // line.*c.limit reads whichever member the row points at.
  EXPECT_EQ(line.*c.limit, c.seconds);
  if (c.action == CommandLine::Action::UsageError) {
    // A refusal must name the option it refuses, chosen by comparing the member pointer.
    const char* option =
        c.limit == &CommandLine::dbTimeoutSeconds ? "--db-timeout" : "--print-timeout";
    EXPECT_TRUE(line.error.contains(QString::fromLatin1(option))) << line.error.toStdString();
  }
}

using A = CommandLine::Action;
// Both limits default to 30 seconds and stay at 30 when the line is refused. A limit must be a
// whole number from 1 to 3600, given spaced or with "=". A missing, zero, fractional or word value
// is refused.
INSTANTIATE_TEST_SUITE_P(
    DbTimeout, CommandLineDbTimeout,
    ::testing::Values(
        DbTimeoutCase{"Default", {"p"}, A::Run, 30},
        DbTimeoutCase{"Spaced", {"p", "--db-timeout", "5"}, A::Run, 5},
        DbTimeoutCase{"Equals", {"p", "--db-timeout=1"}, A::Run, 1},
        DbTimeoutCase{"Service",
                      {"p", "--service", "--db-timeout", "2", "s", "u", "k", "001", "RT01"},
                      A::Run,
                      2},
        DbTimeoutCase{"OneHour", {"p", "--db-timeout", "3600"}, A::Run, 3600},
        DbTimeoutCase{"Zero", {"p", "--db-timeout", "0"}, A::UsageError, 30},
        DbTimeoutCase{"TooLong", {"p", "--db-timeout", "3601"}, A::UsageError, 30},
        DbTimeoutCase{"Fraction", {"p", "--db-timeout", "1.5"}, A::UsageError, 30},
        DbTimeoutCase{"Words", {"p", "--db-timeout", "soon"}, A::UsageError, 30},
        DbTimeoutCase{"Missing", {"p", "--db-timeout"}, A::UsageError, 30},
        // The print scheduler's limit reads the same way.
        DbTimeoutCase{"PrintDefault", {"p"}, A::Run, 30, &CommandLine::printTimeoutSeconds},
        DbTimeoutCase{"PrintSpaced",
                      {"p", "--print-timeout", "3"},
                      A::Run,
                      3,
                      &CommandLine::printTimeoutSeconds},
        DbTimeoutCase{"PrintZero",
                      {"p", "--print-timeout", "0"},
                      A::UsageError,
                      30,
                      &CommandLine::printTimeoutSeconds},
        DbTimeoutCase{"PrintWords",
                      {"p", "--print-timeout=x"},
                      A::UsageError,
                      30,
                      &CommandLine::printTimeoutSeconds}),
    [](const auto& info) { return std::string(info.param.name); });

// given is CommandLine::wakeOn as parsed; registered is what wakeEvents() returns, which is empty
// for a refused line even though wakeOn still holds the names read.
struct WakeOnCase {
  const char* name;
  QStringList arguments;
  CommandLine::Action action;
  QStringList given;       // as read, in order
  QStringList registered;  // what the program registers
};

void PrintTo(const WakeOnCase& c, std::ostream* os) {
  *os << c.name << " " << radevore::testing::printable(c.arguments);
}

class CommandLineWakeOn : public ::testing::TestWithParam<WakeOnCase> {};

TEST_P(CommandLineWakeOn, ReadsEveryEventNameAndTheOneShotWaitsForNone) {
  const WakeOnCase& c = GetParam();
  const CommandLine line = parseCommandLine(c.arguments);
  EXPECT_EQ(line.action, c.action) << line.error.toStdString();
  EXPECT_EQ(line.wakeOn, c.given);
  EXPECT_EQ(line.wakeEvents(), c.registered);
}

// --wake-on may be repeated, also after the positions, and each value may be a comma list, the
// names kept in order. An empty value adds no name and is accepted even with --once. A non-empty
// one with --once or --check is refused, and --wake-on with no value at all is refused.
INSTANTIATE_TEST_SUITE_P(
    WakeOn, CommandLineWakeOn,
    ::testing::Values(WakeOnCase{"None", {"p"}, A::Run, {}, {}},
                      WakeOnCase{"Window",
                                 {"p", "--wake-on", "radevore_RT01"},
                                 A::Run,
                                 {"radevore_RT01"},
                                 {"radevore_RT01"}},
                      WakeOnCase{"Equals",
                                 {"p", "--wake-on=radevore_RT01"},
                                 A::Run,
                                 {"radevore_RT01"},
                                 {"radevore_RT01"}},
                      WakeOnCase{"Repeated",
                                 {"p", "--service", "--wake-on", "a", "s", "u", "k", "001", "RT01",
                                  "--wake-on", "b"},
                                 A::Run,
                                 {"a", "b"},
                                 {"a", "b"}},
                      // A one-shot run would wait for no event: refused rather than ignored.
                      WakeOnCase{"OnceRefused",
                                 {"p", "--once", "--wake-on", "a", "s", "u", "k", "001", "RT01"},
                                 A::UsageError,
                                 {"a"},
                                 {}},
                      WakeOnCase{"CheckRefused",
                                 {"p", "--check", "--wake-on", "a", "s", "u", "k", "001", "RT01"},
                                 A::UsageError,
                                 {"a"},
                                 {}},
                      // One variable of a station's environment file: several names, or none.
                      WakeOnCase{"CommaList",
                                 {"p", "--service", "--wake-on=a,b", "s", "u", "k", "001", "RT01"},
                                 A::Run,
                                 {"a", "b"},
                                 {"a", "b"}},
                      WakeOnCase{"EmptyNamesNone",
                                 {"p", "--once", "--wake-on=", "s", "u", "k", "001", "RT01"},
                                 A::Run,
                                 {},
                                 {}},
                      WakeOnCase{"Missing", {"p", "--wake-on"}, A::UsageError, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// http is CommandLine::http as read, kept even when the line is refused.
struct HttpCase {
  const char* name;
  QStringList arguments;
  CommandLine::Action action;
  QString http;  // as read
};

void PrintTo(const HttpCase& c, std::ostream* os) {
  *os << c.name << " " << radevore::testing::printable(c.arguments);
}

class CommandLineHttp : public ::testing::TestWithParam<HttpCase> {};

TEST_P(CommandLineHttp, ReadsTheConsolesAddressWhereAStationStaysUp) {
  const HttpCase& c = GetParam();
  const CommandLine line = parseCommandLine(c.arguments);
  EXPECT_EQ(line.action, c.action) << line.error.toStdString();
  EXPECT_EQ(line.http, c.http);
  // A refusal must name --http in its message.
  if (c.action == A::UsageError) {
    EXPECT_TRUE(line.error.contains("--http")) << line.error.toStdString();
  }
}

// Both a bare port and address:port are accepted, and an empty value means no console. A host name
// instead of an address, a port above 65535, or any non-empty value with --once or --check is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Http, CommandLineHttp,
    ::testing::Values(
        HttpCase{"None", {"p"}, A::Run, ""},
        HttpCase{"Window", {"p", "--http", "8631"}, A::Run, "8631"},
        HttpCase{"Service",
                 {"p", "--service", "--http=127.0.0.1:8631", "s", "u", "k", "001", "RT01"},
                 A::Run,
                 "127.0.0.1:8631"},
        // The station file's variable left empty: no console.
        HttpCase{"EmptyServesNone",
                 {"p", "--service", "--http=", "s", "u", "k", "001", "RT01"},
                 A::Run,
                 ""},
        HttpCase{"NoAddress", {"p", "--http", "tienda:80"}, A::UsageError, "tienda:80"},
        HttpCase{
            "PortTooLarge", {"p", "--http", "127.0.0.1:70000"}, A::UsageError, "127.0.0.1:70000"},
        HttpCase{"OnceRefused",
                 {"p", "--once", "--http", "8631", "s", "u", "k", "001", "RT01"},
                 A::UsageError,
                 "8631"},
        HttpCase{"CheckRefused",
                 {"p", "--check", "--http", "8631", "s", "u", "k", "001", "RT01"},
                 A::UsageError,
                 "8631"}),
    [](const ::testing::TestParamInfo<HttpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::app
