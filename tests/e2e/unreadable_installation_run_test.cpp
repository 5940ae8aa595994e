// The built program whose installation folder cannot be read (here a loop of links: the tests
// run as root, for whom no permission is missing): the unattended run does not print on some
// other printer than the format's alias names. It ends with the system's reason, exit status 1,
// and the labels stay queued.

#include <gtest/gtest.h>

#include <QFile>

#include "support/label_ledger.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

TEST(UnreadableInstallation, OnceEndsWithTheSystemsReasonAndKeepsTheLabels) {
  TempDir root;
  TempDir out;
  const Installation installation = makeInstallation(root.path(), "001", queueLabelsSql(1, 3));
  const QStringList before = queuedCodes(companyParams(installation));
  const QString folder = root.file("instalacion");
  ASSERT_TRUE(QFile::link(folder, folder));
  ProgramProcess program(folder, ProgramProcess::Display::None);
  const Finished f = runToEnd(program,
                              {"--once", "--pdf", out.path(), "--", installation.root, "SYSDBA",
                               "masterkey", "001", "RT01", "4"},
                              120000);
  EXPECT_EQ(f.exitCode, 1) << f.err.toStdString();
  EXPECT_TRUE(f.err.contains(folder + "/impresoras.cfg: Too many levels of symbolic links"))
      << f.err.toStdString();
  EXPECT_TRUE(printedCodes(out.path()).isEmpty());
  EXPECT_EQ(queuedCodes(companyParams(installation)), before);
}

}  // namespace
}  // namespace radevore::testing
