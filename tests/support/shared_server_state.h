#pragma once

#include <QString>
#include <optional>

namespace radevore::testing {

// What the server keeper of a test run (tests/server_keeper) tells the tests of its server.
struct SharedServerState {
  qint64 keeperPid = 0;
  int port = 0;
  QString password;  // SYSDBA's
  QString dataDir;   // writable by the firebird user
};

// Where the test programs of this build look for it.
QString sharedServerStatePath();

// Written whole or not at all (a new file renamed into place).
bool writeSharedServerState(const QString& path, const SharedServerState& state);
std::optional<SharedServerState> readSharedServerState(const QString& path);

// Whether the keeper named in the state still runs (and is a keeper, not a process that took
// its number since).
bool keeperRunning(const SharedServerState& state);

}  // namespace radevore::testing
