#include "print/process_identity.h"

#include <unistd.h>

#include <QFile>
#include <QStringList>

namespace radevore::print {

namespace {

QString readFirstLine(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(file.readLine()).trimmed();
}

// Field 22 of /proc/<pid>/stat: the start time in clock ticks after boot; "" when none.
QString startTime(qint64 pid) {
  const QString stat = readFirstLine(QStringLiteral("/proc/%1/stat").arg(pid));
  // The command name (field 2) may hold blanks and parentheses: count after its last ')'.
  const qsizetype end = stat.lastIndexOf(u')');
  if (end < 0) return {};
  const QStringList fields = stat.mid(end + 2).split(u' ');
  return fields.size() > 19 ? fields.at(19) : QString();
}

QString bootId() {
  return readFirstLine(QStringLiteral("/proc/sys/kernel/random/boot_id"));
}

}  // namespace

QString thisProcessIdentity() {
  return processIdentity(::getpid());
}

QString processIdentity(qint64 pid) {
  const QString started = startTime(pid);
  if (started.isEmpty()) return {};
  return QStringLiteral("%1/%2/%3").arg(bootId()).arg(pid).arg(started);
}

bool processIsRunning(const QString& identity) {
  const QStringList parts = identity.split(u'/');
  if (parts.size() != 3 || parts.at(0) != bootId()) return false;
  bool ok = false;
  const qint64 pid = parts.at(1).toLongLong(&ok);
  if (!ok) return false;
  const QString started = startTime(pid);
  return !started.isEmpty() && started == parts.at(2);
}

}  // namespace radevore::print
