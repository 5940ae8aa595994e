/*
 * Finds a station's journal folder and, when the process runs as root, takes on that folder's
 * owner. Failures come back as the system's error text, and success as an empty string.
 */
#include "app/station_journal.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace radevore::app {

namespace {

QString systemReason(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString stationJournalFolder(const QString& station) {
  QString parent = qEnvironmentVariable("RADEVORE_STATIONS_DIR");
  if (parent.isEmpty()) parent = QStringLiteral("/var/lib/radevore");
  return QDir(parent).filePath(station);
}

QString actAsOwnerOf(const QString& folder) {
  struct stat info {};
  if (::stat(QFile::encodeName(folder).constData(), &info) != 0) return systemReason(errno);
  if (!S_ISDIR(info.st_mode)) return systemReason(ENOTDIR);
  if (::geteuid() != 0 || info.st_uid == 0) return {};
  // Groups go first and the user last, because once the user id stops being root the process may
  // no longer change its groups.
  if (::setgroups(0, nullptr) != 0 || ::setresgid(info.st_gid, info.st_gid, info.st_gid) != 0 ||
      ::setresuid(info.st_uid, info.st_uid, info.st_uid) != 0) {
    return systemReason(errno);
  }
  return {};
}

}  // namespace radevore::app
