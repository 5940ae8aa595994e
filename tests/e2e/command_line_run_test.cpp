// The command line of the built program: help, version, usage errors, "--", and the password
// taken from ISC_PASSWORD.

#include <gtest/gtest.h>

#include <QDir>

#include "support/case_printing.h"
#include "support/firebird_server.h"
#include "support/label_ledger.h"
#include "support/pdf_probe.h"
#include "support/program_process.h"
#include "support/served_installation.h"

namespace radevore::testing {
namespace {

// Time limit handed to runToEnd and waitUntil for every run in this file, so a hung program fails
// its test instead of blocking the suite.
constexpr int kWait = 120000;

// Runs an already configured program to its end and returns what runToEnd collected; callers set
// the environment and installation on the ProgramProcess first.
Finished runProgram(ProgramProcess& program, const QStringList& arguments) {
  return runToEnd(program, arguments, kWait);
}

// For command lines that never reach a database (help, version, usage errors): the installation is
// an empty temporary folder, removed only after the finished run has been returned.
Finished runProgram(const QStringList& arguments) {
  TempDir installation;
  ProgramProcess program(installation.path(), ProgramProcess::Display::None);
  return runProgram(program, arguments);
}

// Both spellings must end with status 0 and name every option, every position, ISC_PASSWORD and
// the double dash in quotes, so help that drops any of them fails here.
TEST(CommandLineRun, HelpNamesEveryOptionAndThePositions) {
  for (const char* option : {"--help", "-h"}) {
    const Finished f = runProgram({option});
    EXPECT_EQ(f.exitCode, 0) << option;
    for (const char* word : {"--pdf", "--once", "--service", "--interval", "--history", "--reprint",
                             "--version", "SERVER", "USER", "PASSWORD", "COMPANY", "PREFIX",
                             "PRICE-LIST", "ISC_PASSWORD", "\"--\""}) {
      EXPECT_TRUE(f.out.contains(QLatin1String(word))) << option << " lacks " << word;
    }
    EXPECT_TRUE(f.err.isEmpty()) << f.err.toStdString();
  }
}

// Without positions the window opens: the usage line shows all of them as optional.
TEST(CommandLineRun, HelpShowsThePositionsAsOptional) {
  const Finished f = runProgram({"--help"});
  // section with start and end 0 keeps only the first line, so the bracket nesting is checked on
  // the usage line itself: PREFIX only after the four, PRICE-LIST only after PREFIX.
  const QString usage = f.out.section(u'\n', 0, 0);
  EXPECT_TRUE(usage.startsWith("Usage: radevore [options]")) << usage.toStdString();
  EXPECT_TRUE(usage.endsWith("[SERVER USER PASSWORD COMPANY [PREFIX [PRICE-LIST]]]"))
      << usage.toStdString();
}

TEST(CommandLineRun, VersionEndsAtOnce) {
  const Finished f = runProgram({"--version"});
  EXPECT_EQ(f.exitCode, 0);
  EXPECT_TRUE(f.out.startsWith("radevore ")) << f.out.toStdString();
}

// One command line that must be refused; name becomes the test's suffix through the
// instantiation's lambda, so each must be unique and a valid identifier.
struct UsageCase {
  const char* name;
  QStringList arguments;
  const char* inError;  // a piece of the usage error
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " " << printable(c.arguments) << " -> " << printable(c.inError);
}

class CommandLineUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CommandLineUsage, IsAUsageErrorWithExitTwo) {
  const UsageCase& c = GetParam();
  const Finished f = runProgram(c.arguments);
  // Every case must end with status 2, which these tests keep apart from the status 1 of a run
  // that started and failed.
  EXPECT_EQ(f.exitCode, 2) << f.err.toStdString();
  EXPECT_TRUE(f.err.contains(QLatin1String(c.inError))) << f.err.toStdString();
  EXPECT_TRUE(f.err.contains("--help"));
}

// Text, zero and negative intervals are all refused; -reverse, an option of Qt's own, is refused
// rather than passed on; --service and --once each need the fifth position, PREFIX, and cannot be
// combined.
INSTANTIATE_TEST_SUITE_P(
    Errors, CommandLineUsage,
    ::testing::Values(
        UsageCase{"UnknownOption", {"--bogus", "s", "u", "k", "001", "RT01"}, "bogus"},
        UsageCase{"QtOptionIsNoOption", {"s", "u", "-reverse", "001"}, "reverse"},
        UsageCase{"MissingPdfFolder", {"s", "u", "k", "001", "RT01", "--pdf"}, "pdf"},
        UsageCase{"MissingInterval", {"--interval"}, "interval"},
        UsageCase{"IntervalNotANumber", {"--interval", "soon"}, "interval"},
        UsageCase{"IntervalZero", {"--interval", "0"}, "interval"},
        UsageCase{"IntervalNegative", {"--interval=-5"}, "interval"},
        UsageCase{"ServiceWithoutPrefix", {"--service", "s", "u", "k", "001"}, "--service"},
        UsageCase{"OnceWithoutPrefix", {"--once", "s", "u", "k", "001"}, "--once"},
        UsageCase{"OnceAndService",
                  {"--service", "--once", "s", "u", "k", "001", "RT01"},
                  "--once y --service se excluyen"},
        UsageCase{"OnceWaitsForNoEvent",
                  {"--once", "--wake-on", "radevore_RT01", "s", "u", "k", "001", "RT01"},
                  "--wake-on no vale con --once"},
        UsageCase{"StationOfNoJournal", {"--station", "caja1"}, "--station"}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions after "--" are never options, not even a password that reads like one of the
// program's or of Qt's.
TEST(CommandLineRun, DoubleDashEndsTheOptions) {
  // One password copies an option of the program, the other an option of Qt; both must be read as
  // PASSWORD because they follow "--".
  for (const char* password : {"--once", "-reverse"}) {
    TempDir root;
    TempDir out;
    const Installation installation = makeInstallation(root.path(), "001", queueLabelsSql(1, 3));
    ProgramProcess program(installation.root, ProgramProcess::Display::None);
    // By the usage line the positions are SERVER (the installation root), USER, PASSWORD, COMPANY
    // 001, PREFIX RT01 and PRICE-LIST 4; --once and --pdf precede "--" and stay options.
    const Finished f = runProgram(program, {"--once", "--pdf", out.path(), "--", installation.root,
                                            "SYSDBA", password, "001", "RT01", "4"});
    EXPECT_EQ(f.exitCode, 0) << password << ": " << f.err.toStdString();
    // queueLabelsSql(1, 3) queued three labels, so three printed codes show the line ran as a run
    // and not as a usage error.
    EXPECT_EQ(printedCodes(out.path()).size(), 3) << password;
  }
}

TEST(CommandLineRun, EmptyPasswordPositionTakesIscPassword) {
  // When no server is available the test fails with the server's reason instead of being skipped.
  FirebirdServer server{ServerUse::Shareable};
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ServedInstallation served(server, QStringLiteral("inst"), queueLabelsSql(1, 3));
  struct Case {
    QString environment;
    int exitCode;
    int printed;
  };
  // No variable and a wrong one both end with status 1 and nothing printed; only the server's real
  // password gives status 0 and all three labels.
  for (const Case& c :
       {Case{QString(), 1, 0}, Case{"wrong", 1, 0}, Case{server.password(), 0, 3}}) {
    TempDir out;
    ProgramProcess program(served.installation.root, ProgramProcess::Display::None);
    // An empty QString means ISC_PASSWORD is left unset rather than set to an empty value.
    if (!c.environment.isEmpty()) program.setEnvironment("ISC_PASSWORD", c.environment);
    const Finished f = runProgram(program, {"--once", "--pdf", out.path(), served.serverText,
                                            "SYSDBA", "", "001", "RT01", "4"});
    EXPECT_EQ(f.exitCode, c.exitCode) << c.environment.toStdString() << f.err.toStdString();
    EXPECT_EQ(printedCodes(out.path()).size(), c.printed);
    // Checked in every case, failing ones included, so no error message may echo the password.
    EXPECT_FALSE(f.err.contains(server.password()));
    // Neither in the job's title and other document fields nor on its pages.
    for (const QString& name : QDir(out.path()).entryList({"*.pdf"}, QDir::Files)) {
      const QString pdf = QDir(out.path()).filePath(name);
      for (const QString& value : pdfInfo(pdf)) EXPECT_FALSE(value.contains(server.password()));
      for (const PdfWord& word : pdfWords(pdf)) EXPECT_FALSE(word.text.contains(server.password()));
    }
  }
}

// A password given on the command line is read, then overwritten in the process's arguments.
TEST(CommandLineRun, PositionalPasswordLeavesTheProcessList) {
  FirebirdServer server{ServerUse::Shareable};
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ServedInstallation served(server, QStringLiteral("inst"), queueLabelsSql(1, 3));
  TempDir out;
  ProgramProcess program(served.installation.root, ProgramProcess::Display::None);
  // --service keeps the process alive after printing, so its process list entry can still be read
  // once the labels are out.
  program.start({"--service", "--pdf", out.path(), served.serverText, "SYSDBA", server.password(),
                 "001", "RT01", "4"});
  // All three labels printed shows the arguments, password included, were already read before the
  // entry is examined.
  ASSERT_TRUE(waitUntil([&] { return printedCodes(out.path()).size() == 3; }, kWait))
      << program.standardError().toStdString();
  const QString entry = program.processListEntry();
  // The server text must remain, which shows the entry was read and only the password was
  // overwritten.
  EXPECT_TRUE(entry.contains(served.serverText)) << entry.toStdString();
  EXPECT_FALSE(entry.contains(server.password())) << entry.toStdString();
}

}  // namespace
}  // namespace radevore::testing
