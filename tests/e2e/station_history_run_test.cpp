// The history of a service instance, found by its name: `--history --station NAME` reads the
// journal in the station's state folder, each line begins with the station, and root reads it as
// the folder's owner, so that nothing in the folder comes to belong to root.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "support/label_ledger.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

constexpr int kWait = 120000;
constexpr uid_t kNobody = 65534;

bool chownAll(const QString& folder, uid_t uid) {
  bool ok = ::chown(QFile::encodeName(folder).constData(), uid, uid) == 0;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) ok = ::lchown(QFile::encodeName(it.next()).constData(), uid, uid) == 0 && ok;
  return ok;
}

QStringList ownedBy(const QString& folder, uid_t uid) {
  QStringList owned;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == uid) {
      owned << path;
    }
  }
  return owned;
}

TEST(StationHistory, FindsTheServicesJournalByItsName) {
  ASSERT_EQ(::geteuid(), 0u) << "the tests run as root";
  TempDir root;
  TempDir out;
  TempDir stations;
  const QString caja1 = stations.file("caja1");
  const Installation installation = makeInstallation(root.path(), "001", queueLabelsSql(1, 3));
  {
    // A job of the station, written where its unit's StateDirectory= puts it.
    ProgramProcess station(installation.root, ProgramProcess::Display::None);
    station.setEnvironment("STATE_DIRECTORY", caja1);
    const Finished f = runToEnd(
        station,
        {"--once", "--pdf", out.path(), "--", installation.root, "SYSDBA", "", "001", "RT01"},
        kWait);
    ASSERT_EQ(f.exitCode, 0) << f.err.toStdString();
  }
  ASSERT_TRUE(chownAll(caja1, kNobody));
  ::chmod(QFile::encodeName(stations.path()).constData(), 0755);

  for (const char* name : {"caja1", "radevore@caja1.service"}) {
    ProgramProcess reader(root.path(), ProgramProcess::Display::None);
    reader.setEnvironment("RADEVORE_STATIONS_DIR", stations.path());
    const Finished f = runToEnd(reader, {"--history", "--station", name}, kWait);
    EXPECT_EQ(f.exitCode, 0) << name << ": " << f.err.toStdString();
    const QStringList lines = f.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << f.out.toStdString();
    EXPECT_TRUE(lines.first().startsWith("caja1  ")) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains("RT01  3 labels")) << lines.first().toStdString();
  }
  EXPECT_TRUE(ownedBy(caja1, 0).isEmpty()) << ownedBy(caja1, 0).join(' ').toStdString();

  // A name without a folder is said so, and looking creates none.
  ProgramProcess reader(root.path(), ProgramProcess::Display::None);
  reader.setEnvironment("RADEVORE_STATIONS_DIR", stations.path());
  const Finished none = runToEnd(reader, {"--history", "--station", "caja9"}, kWait);
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(none.err.contains("No se pudo abrir el historial de la estación caja9 en " +
                                stations.file("caja9") + ": No such file or directory"))
      << none.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(stations.file("caja9")));
}

}  // namespace
}  // namespace radevore::testing
