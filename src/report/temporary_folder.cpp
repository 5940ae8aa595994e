/*
 * Picks the folder for temporary job files: TMPDIR when it names an existing directory the process
 * may write and enter, otherwise /tmp.
 */
#include "report/temporary_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace radevore::report {

namespace {

bool usableFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QByteArray name = QFile::encodeName(path);
  // stat follows symbolic links, so a link to a directory passes.
  struct stat info {};
  return ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(name.constData(), W_OK | X_OK) == 0;
}

}  // namespace

QString temporaryFolder() {
  const QString fromEnvironment = qEnvironmentVariable("TMPDIR");
  return usableFolder(fromEnvironment) ? fromEnvironment : QStringLiteral("/tmp");
}

}  // namespace radevore::report
