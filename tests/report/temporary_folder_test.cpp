/*
 * Checks temporaryFolder() against TMPDIR: a TMPDIR naming an existing folder is returned as it
 * is, while an unset or empty TMPDIR, a missing path, a plain file or a path under a file all give
 * "/tmp". Each case makes a fresh QTemporaryDir holding "folder/" and "file", sets TMPDIR through
 * TmpdirVariable for that test alone, and compares the result with the case's expected path.
 */
#include "report/temporary_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace radevore::report {
namespace {

// Sets TMPDIR (or removes it) for one test and puts the old value back.
class TmpdirVariable {
 public:
  // The old value is read before set() runs, so the destructor puts back either that value or an
  // unset variable; std::optional keeps "unset" apart from "set but empty".
  explicit TmpdirVariable(const std::optional<QString>& value)
      : saved_(qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qEnvironmentVariable("TMPDIR"))
                                                   : std::nullopt) {
    set(value);
  }
  ~TmpdirVariable() { set(saved_); }

 private:
  static void set(const std::optional<QString>& value) {
    if (value) {
      // QFile::encodeName turns the path into the local 8-bit file name encoding that the
      // environment holds.
      qputenv("TMPDIR", QFile::encodeName(*value));
    } else {
      qunsetenv("TMPDIR");
    }
  }
  std::optional<QString> saved_;
};

struct Case {
  const char* name;
  const char* tmpdir;    // relative to a fresh folder that holds "folder/" and "file"; null: unset
  bool absolute;         // tmpdir taken as it is
  const char* expected;  // relative to the fresh folder, or "/tmp"
};

class TemporaryFolder : public ::testing::TestWithParam<Case> {};

TEST_P(TemporaryFolder, IsTmpdirWhenItTakesFilesOtherwiseTmp) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("folder")));
  QFile file(root.filePath(QStringLiteral("file")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  const Case& c = GetParam();
  std::optional<QString> value;
  // A relative tmpdir is joined to the fresh root, so "file/sub" becomes "<root>/file/sub"; with
  // absolute set, the string is used unchanged.
  if (c.tmpdir) value = c.absolute ? QString::fromUtf8(c.tmpdir) : root.filePath(c.tmpdir);
  const TmpdirVariable tmpdir(value);
  // Only "/tmp" starts with a slash here, so it stays literal; any other expected value, such as
  // "folder", is joined to the root.
  const QString expected = QString::fromUtf8(c.expected).startsWith(u'/')
                               ? QString::fromUtf8(c.expected)
                               : root.filePath(QString::fromUtf8(c.expected));
  EXPECT_EQ(temporaryFolder(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tmpdir, TemporaryFolder,
    ::testing::Values(Case{"AFolder", "folder", false, "folder"},
                      Case{"Unset", nullptr, false, "/tmp"}, Case{"Empty", "", true, "/tmp"},
                      Case{"Gone", "gone", false, "/tmp"}, Case{"AFile", "file", false, "/tmp"},
                      Case{"UnderAFile", "file/sub", false, "/tmp"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::report
