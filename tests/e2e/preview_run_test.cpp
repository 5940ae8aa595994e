// --preview --once --pdf DIR on the built program: the labels waiting now are drawn into DIR and
// stay waiting; the journal records no job; a normal run afterwards prints each of them once.

#include <gtest/gtest.h>

#include <QDir>

#include "support/label_ledger.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

constexpr int kWait = 120000;

class PreviewRun : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = makeInstallation(root_.path(), "001", queueLabelsSql(1, 7));
    for (const char* folder : {"preview", "printed"}) ASSERT_TRUE(QDir().mkpath(out_.file(folder)));
  }

  Finished run(const QStringList& arguments) {
    ProgramProcess program(installation_.root, ProgramProcess::Display::None);
    program.setEnvironment("XDG_STATE_HOME", state_.path());
    return runToEnd(program, arguments, kWait);
  }

  QStringList login() const { return {installation_.root, "SYSDBA", "masterkey", "001", "RT01"}; }

  TempDir root_;
  TempDir out_;
  TempDir state_;
  Installation installation_;
};

TEST_F(PreviewRun, DrawsTheWaitingLabelsAndLeavesTheQueueAsItWas) {
  const db::ConnectionParams company = companyParams(installation_);
  const QStringList queuedBefore = queuedCodes(company);
  ASSERT_EQ(queuedBefore.size(), 7);

  // Twice: a preview changes nothing, so the second draws the same labels again.
  for (int round = 1; round <= 2; ++round) {
    const Finished preview =
        run(QStringList{"--preview", "--once", "--pdf", out_.file("preview")} + login());
    ASSERT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    EXPECT_EQ(queuedCodes(company), queuedBefore) << "round " << round;
    const QStringList files = QDir(out_.file("preview")).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(files.size(), round);
    for (const QString& name : files)
      EXPECT_TRUE(name.startsWith("vista-previa-")) << name.toStdString();
    QStringList drawn = printedCodes(out_.file("preview"));
    drawn.sort();
    QStringList expected;
    for (int i = 0; i < round; ++i) expected += queuedBefore;
    expected.sort();
    EXPECT_EQ(drawn, expected) << "round " << round;
    EXPECT_TRUE(preview.out.startsWith(QStringLiteral("Vista previa (prefijo RT01): 7 rótulos, ")))
        << preview.out.toStdString();
    EXPECT_TRUE(preview.out.contains(QStringLiteral("archivo ") + out_.file("preview") + u'/'))
        << preview.out.toStdString();
  }

  // No job in the journal: nothing was handed to a printer.
  const Finished history = run({"--history"});
  EXPECT_EQ(history.exitCode, 0);
  EXPECT_TRUE(history.out.trimmed().isEmpty()) << history.out.toStdString();

  // The real run prints every previewed label once and empties the queue.
  const Finished printed = run(QStringList{"--once", "--pdf", out_.file("printed")} + login());
  ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
  EXPECT_TRUE(labelBalance(queuedBefore, printedCodes(out_.file("printed")), queuedCodes(company))
                  .balanced());
  EXPECT_TRUE(queuedCodes(company).isEmpty());
}

TEST_F(PreviewRun, NothingWaitingWritesNoFileAndEndsWithZero) {
  // Printed first: the queue is empty afterwards.
  ASSERT_EQ(run(QStringList{"--once", "--pdf", out_.file("printed")} + login()).exitCode, 0);
  const Finished preview =
      run(QStringList{"--preview", "--once", "--pdf", out_.file("preview")} + login());
  EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
  EXPECT_TRUE(QDir(out_.file("preview")).isEmpty());
}

}  // namespace
}  // namespace radevore::testing
