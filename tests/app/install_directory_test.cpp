/*
 * Pins down how diraplicacion finds the installation directory: it reads the Directorio key of the
 * [General] group from Orvane/NexoraERP2021.ini afresh at each call, and records a message through
 * the given sink when no file is found. The fixture writes that file into the folder its
 * SettingsScope gives, so each test starts from its own settings. The parameterized value cases
 * fix the line parsing, which directorioSetting also reaches without any file. The folder cases
 * fix which settings folder wins. installationFile then joins the found directory with a file
 * name.
 */
#include "app/install_directory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app_fixture.h"
#include "support/case_printing.h"
#include "support/recording_messages.h"

namespace radevore::app {
namespace {

using testing::RecordingMessages;

// Points the settings folders at folders of the test for one test.
class InstallDirectoryTest : public ::testing::Test {
 protected:
  // Writes into the fixture's scope folder, the one diraplicacion reads in these tests.
  void writeSettings(const QByteArray& content) { writeSettingsIn(scope_.path(), content); }
  static void writeSettingsIn(const QString& folder, const QByteArray& content) {
    // mkpath also succeeds when the folder already exists, so a second write in the same test
    // reuses it.
    ASSERT_TRUE(QDir(folder).mkpath("Orvane"));
    QFile file(folder + "/Orvane/NexoraERP2021.ini");
    // Truncate makes a rewrite replace the whole file, so a shorter second value leaves no bytes
    // of the first behind.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  // scope_.path() is where writeSettings puts the file; absentMessage() is the text expected when
  // no file is found.
  testing::SettingsScope scope_;
  // Collects every message diraplicacion shows, so a test can count them; an empty list means the
  // call was silent.
  RecordingMessages messages_;
};

TEST_F(InstallDirectoryTest, ReadsDirectorio) {
  writeSettings("[General]\nDirectorio=/opt/nexora\n");
  EXPECT_EQ(diraplicacion(messages_), "/opt/nexora");
  EXPECT_TRUE(messages_.entries.empty());
}

// Nothing is cached: each call sees the file as it is now, and deleting it turns the next call
// into the absent-key case with its single message.
TEST_F(InstallDirectoryTest, ReadAnewAtEveryCall) {
  writeSettings("[General]\nDirectorio=/opt/a\n");
  EXPECT_EQ(diraplicacion(messages_), "/opt/a");
  writeSettings("[General]\nDirectorio=/opt/bb\n");
  EXPECT_EQ(diraplicacion(messages_), "/opt/bb");
  ASSERT_TRUE(QFile::remove(scope_.path() + "/Orvane/NexoraERP2021.ini"));
  EXPECT_EQ(diraplicacion(messages_), "");
  EXPECT_EQ(messages_.entries.size(), 1u);
}

// A readable file without Directorio yields an empty directory but, unlike a missing file, shows
// nothing.
TEST_F(InstallDirectoryTest, KeyWithoutTheValueIsEmptySilently) {
  writeSettings("[General]\nOtro=1\n");
  EXPECT_EQ(diraplicacion(messages_), "");
  EXPECT_TRUE(messages_.entries.empty());
}

// No settings file is written here, so the search finds nothing.
TEST_F(InstallDirectoryTest, AbsentKeyShowsTheMessageAndFilesGoToTheRoot) {
  EXPECT_EQ(diraplicacion(messages_), "");
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0],
            (RecordingMessages::Entry{RecordingMessages::Kind::Message, scope_.absentMessage()}));
  // An empty directory still makes a path: the name lands at the filesystem root. The second
  // diraplicacion call shows the message again, so the count goes from 1 to 2.
  EXPECT_EQ(installationFile(diraplicacion(messages_), "SERVIDORES.cfg"), "/SERVIDORES.cfg");
  EXPECT_EQ(messages_.entries.size(), 2u);
}

// The value is read as written: a Windows directory keeps its backslashes, a comma is part of
// the name, nothing is unescaped or unquoted.
struct DirectorioCase {
  // Becomes the test instance's name through the generator lambda of the instantiation.
  const char* name;
  // The whole settings file as raw bytes, line endings included.
  QByteArray file;
  // What diraplicacion and directorioSetting must both return.
  QString directory;
};

// gtest calls this to describe a failing parameter: its name, the file and the expected directory.
void PrintTo(const DirectorioCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " " << printable(c.file) << " -> " << printable(c.directory);
}

// Reuses the fixture's settings folder and message sink, with the case as the parameter.
class DirectorioValues : public InstallDirectoryTest,
                         public ::testing::WithParamInterface<DirectorioCase> {};

TEST_P(DirectorioValues, ReadAsWritten) {
  writeSettings(GetParam().file);
  EXPECT_EQ(diraplicacion(messages_), GetParam().directory);
  EXPECT_TRUE(messages_.entries.empty());
  // directorioSetting parses the bytes directly, so it must agree with the file-reading path case
  // for case.
  EXPECT_EQ(directorioSetting(GetParam().file), GetParam().directory);
}

// Taken together: only Directorio in [General] or before any group counts, the first matching line
// wins, the key is case-sensitive and must match whole, blanks around key and value are trimmed
// but inner ones kept, and an empty value equals no value.
INSTANTIATE_TEST_SUITE_P(
    Values, DirectorioValues,
    ::testing::Values(
        DirectorioCase{"Backslashes", "[General]\nDirectorio=c:\\nexora\n", "c:\\nexora"},
        DirectorioCase{"DoubledBackslashes", "[General]\nDirectorio=c:\\\\nexora\\\\erp\n",
                       "c:\\\\nexora\\\\erp"},
        DirectorioCase{"Comma", "[General]\nDirectorio=/opt/nexora,2021\n", "/opt/nexora,2021"},
        DirectorioCase{"Semicolon", "[General]\nDirectorio=/opt/a;b\n", "/opt/a;b"},
        DirectorioCase{"QuotesKept", "[General]\nDirectorio=\"/opt/x\"\n", "\"/opt/x\""},
        DirectorioCase{"EqualsInValue", "[General]\nDirectorio=/opt/a=b\n", "/opt/a=b"},
        DirectorioCase{"CrLf", "[General]\r\nDirectorio=c:\\nexora\r\n", "c:\\nexora"},
        DirectorioCase{"NoFinalLineEnd", "[General]\nDirectorio=/opt/last", "/opt/last"},
        DirectorioCase{"BlanksAroundTheEquals", "[General]\n  Directorio = /opt/x \t\n", "/opt/x"},
        DirectorioCase{"InnerBlanksKept", "[General]\nDirectorio=/opt/mi erp\n", "/opt/mi erp"},
        DirectorioCase{"Utf8",
                       "[General]\nDirectorio=/opt/compa\xc3\xb1\xc3\xad"
                       "a\n",
                       QStringLiteral("/opt/compañía")},
        DirectorioCase{"BeforeAnyGroup", "Directorio=/opt/top\n[Other]\nDirectorio=/x\n",
                       "/opt/top"},
        DirectorioCase{"OtherGroupPassedOver",
                       "[Other]\nDirectorio=/x\n[General]\nOtro=1\nDirectorio=/opt/g\n", "/opt/g"},
        DirectorioCase{"OnlyInAnotherGroup", "[Other]\nDirectorio=/x\n", ""},
        DirectorioCase{"FirstLineWins", "[General]\nDirectorio=/a\nDirectorio=/b\n", "/a"},
        DirectorioCase{"CaseMatters", "[General]\ndirectorio=/x\n", ""},
        DirectorioCase{"LongerKey", "[General]\nDirectorioX=/x\n", ""},
        DirectorioCase{"EmptyValue", "[General]\nDirectorio=\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstallationFile, AppendsTheNameWithTheSeparator) {
  EXPECT_EQ(installationFile("/opt/nexora", "impresoras.cfg"), "/opt/nexora/impresoras.cfg");
  // An empty directory gives a root path, the same result the absent-key test reaches through
  // diraplicacion.
  EXPECT_EQ(installationFile("", "impresoras.cfg"), "/impresoras.cfg");
}

// The folders are searched as the XDG base directories order them: the user's, then every
// system folder in turn; the first readable file wins, and one that cannot be read is passed by.
struct FolderCase {
  const char* name;
  bool user;         // a settings file in XDG_CONFIG_HOME saying /opt/user
  bool userIsDir;    // ... or a folder where that file should be
  bool firstSystem;  // in the first folder of XDG_CONFIG_DIRS, saying /opt/first
  bool lastSystem;   // in its last folder, saying /opt/last
  const char* directory;
};

// Builds its own scope and folders rather than using the fixture, since it also sets
// XDG_CONFIG_DIRS.
class SettingsFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SettingsFolders, FirstReadableFileWins) {
  testing::SettingsScope scope;
  testing::TempDir first;
  testing::TempDir last;
  // The list holds first, an empty entry, a relative entry and last; the expected message later
  // names only first and last, so the empty and relative entries are not searched.
  qputenv("XDG_CONFIG_DIRS", (first.path() + "::relative/xdg:" + last.path()).toLocal8Bit());
  const FolderCase& c = GetParam();
  auto write = [](const QString& folder, const QByteArray& directory) {
    ASSERT_TRUE(QDir(folder).mkpath("Orvane"));
    QFile file(folder + "/Orvane/NexoraERP2021.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nDirectorio=" + directory + "\n");
  };
  if (c.user) write(scope.userPath(), "/opt/user");
  // A folder at the file's path exists but cannot be read as a file, so the search passes it by.
  if (c.userIsDir) {
    ASSERT_TRUE(QDir().mkpath(scope.userPath() + "/Orvane/NexoraERP2021.ini"));
  }
  if (c.firstSystem) write(first.path(), "/opt/first");
  if (c.lastSystem) write(last.path(), "/opt/last");

  RecordingMessages messages;
  EXPECT_EQ(diraplicacion(messages), QString::fromLatin1(c.directory));
  // Finding a directory is silent; only the case where every flag is off reports, and just once.
  if (*c.directory != '\0') {
    EXPECT_TRUE(messages.entries.empty());
  } else {
    // Every folder searched is named, the relative one left out as the standard says.
    ASSERT_EQ(messages.entries.size(), 1u);
    // The message lists the user folder, then the system folders, comma-separated in search order.
    EXPECT_EQ(messages.entries[0].text,
              "No se encontró el archivo de configuración Orvane/NexoraERP2021.ini en: " +
                  scope.userPath() + ", " + first.path() + ", " + last.path());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFolders,
    ::testing::Values(FolderCase{"UserOnly", true, false, false, false, "/opt/user"},
                      FolderCase{"UserBeforeSystem", true, false, true, true, "/opt/user"},
                      FolderCase{"FirstSystemBeforeLast", false, false, true, true, "/opt/first"},
                      FolderCase{"LastSystemFolder", false, false, false, true, "/opt/last"},
                      FolderCase{"UnreadableUserFilePassedBy", false, true, false, true,
                                 "/opt/last"},
                      FolderCase{"NoneNamesEveryFolder", false, false, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::app
