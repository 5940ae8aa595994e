/*
 * Stores and reloads the shared test Firebird server's state as four text lines: keeper pid, port,
 * SYSDBA password and data directory. It also checks through /proc that the keeper process still
 * runs. The writer commits through QSaveFile, and the reader rejects any file that is absent,
 * short or malformed.
 */
#include "shared_server_state.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace radevore::testing {

QString sharedServerStatePath() {
  return QStringLiteral(RADEVORE_BINARY_DIR "/tests/shared-firebird-server");
}

bool writeSharedServerState(const QString& path, const SharedServerState& state) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The two-string arg() fills %3 and %4 in one pass, so a % sequence inside the password is not
  // taken as a placeholder for the data directory.
  file.write(QStringLiteral("%1\n%2\n%3\n%4\n")
                 .arg(state.keeperPid)
                 .arg(state.port)
                 .arg(state.password, state.dataDir)
                 .toUtf8());
  return file.commit();
}

std::optional<SharedServerState> readSharedServerState(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  if (lines.size() < 4) return std::nullopt;
  SharedServerState state;
  bool pidOk = false;
  bool portOk = false;
  state.keeperPid = lines[0].toLongLong(&pidOk);
  state.port = lines[1].toInt(&portOk);
  state.password = lines[2];
  state.dataDir = lines[3];
  if (!pidOk || !portOk || state.keeperPid <= 0 || state.password.isEmpty()) return std::nullopt;
  return state;
}

bool keeperRunning(const SharedServerState& state) {
  QFile command(QStringLiteral("/proc/%1/cmdline").arg(state.keeperPid));
  return command.open(QIODevice::ReadOnly) && command.readAll().contains("test_server_keeper");
}

}  // namespace radevore::testing
