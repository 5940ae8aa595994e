// The built program without a window (--once, --service) started with no display and no Qt
// platform in its environment. Without a window it runs on an application that cannot make a
// widget at all (making one ends the process), so a run that prints and ends cleanly shows that
// nothing on its way made one.

#include <gtest/gtest.h>
#include <signal.h>

#include "support/label_ledger.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

constexpr int kLabels = 12;
constexpr int kWait = 120000;  // ms; generous, the machine is shared

struct HeadlessCase {
  const char* name;
  QStringList modeArguments;  // before the positional parameters
};

class HeadlessStation : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(HeadlessStation, PrintsEveryQueuedLabelOnceAndEndsCleanly) {
  TempDir root;
  TempDir out;
  const Installation installation =
      makeInstallation(root.path(), "001", queueLabelsSql(1, kLabels));
  const QStringList before = queuedCodes(companyParams(installation));
  ASSERT_EQ(before.size(), kLabels);

  ProgramProcess program(installation.root, ProgramProcess::Display::None);
  const bool service = GetParam().modeArguments.contains(QStringLiteral("--service"));
  program.start(GetParam().modeArguments + QStringList{"--pdf", out.path(), "--", installation.root,
                                                       "SYSDBA", "masterkey", "001", "RT01", "4"});
  if (service) {
    ASSERT_TRUE(waitUntil([&] { return printedCodes(out.path()).size() == kLabels; }, kWait))
        << program.standardError().toStdString();
    program.sendSignal(SIGTERM);
  }
  ASSERT_TRUE(program.waitForExit(kWait)) << program.standardError().toStdString();
  EXPECT_EQ(program.exitCode(), 0) << program.standardError().toStdString();

  const LabelBalance balance =
      labelBalance(before, printedCodes(out.path()), queuedCodes(companyParams(installation)));
  EXPECT_TRUE(balance.balanced()) << program.standardError().toStdString();
  EXPECT_TRUE(queuedCodes(companyParams(installation)).isEmpty());
  EXPECT_FALSE(program.standardError().contains(QStringLiteral("QWidget")))
      << program.standardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, HeadlessStation,
                         ::testing::Values(HeadlessCase{"Once", {"--once"}},
                                           HeadlessCase{"Service",
                                                        {"--service", "--interval", "1"}}),
                         [](const ::testing::TestParamInfo<HeadlessCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace radevore::testing
