/*
 * Provides a Firebird server for a test, either one of its own or the run's shared one. The
 * constructor first tries attachShared, which checks the shared state, its keeper and its port,
 * then makes a private data folder under the shared data folder. Otherwise it checks the binary,
 * root and the firebird user, picks a free loopback port, and builds a private root with
 * prepareRoot. It then sets SYSDBA's password through the embedded engine and launches the server
 * under runuser with startServer. Because the server is a child of runuser, serverPid finds it in
 * /proc, and ownServer refuses the controls below on a shared server.
 */
#include "firebird_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <filesystem>

#include "shared_server_state.h"

namespace radevore::testing {

namespace {

constexpr const char* kServerBinary = "/usr/sbin/firebird";
// Read only: the files the private root starts from.
constexpr const char* kConfigDir = "/etc/firebird/3.0";
constexpr const char* kMessageFile = "/usr/lib/x86_64-linux-gnu/firebird/3.0/firebird.msg";
// The character sets (WIN1252 among them) come from $(root)/intl.
constexpr const char* kIntlLibrary = "/usr/lib/x86_64-linux-gnu/firebird/3.0/intl/libfbintl.so";
constexpr const char* kSecurityDb = "/var/lib/firebird/3.0/system/security3.fdb";

// A loopback port nobody listens on right now.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding to port 0 lets the kernel pick an unused port, which getsockname then reads back.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  // A result of 0 means failure, which the constructor reports.
  return port;
}

// Makes one connection attempt to 127.0.0.1. It is the readiness check for a starting server and
// the liveness check for a shared one.
bool portAccepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// A password nobody else knows: 16 letters and digits.
QString randomPassword() {
  static const char kChars[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString out;
  for (int i = 0; i < 16; ++i) {
    // The bound excludes the array's terminating null, so each of the 16 characters is one of the
    // listed letters and digits.
    out.append(QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]));
  }
  return out;
}

// A real copy (the Debian configuration files are reached through links into /etc; the copy
// must be a file of its own that may be changed).
bool copyFile(const QString& from, const QString& to) {
  std::error_code error;
  // overwrite_existing replaces any file already at the target. Errors land in error rather than
  // being thrown.
  std::filesystem::copy_file(from.toStdString(), to.toStdString(),
                             std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}

// lchown changes links themselves and never their targets. The walk stops at the first failure,
// and an iteration error also yields false.
bool chownTree(const QString& path, uid_t uid, gid_t gid) {
  const std::string top = path.toStdString();
  if (::lchown(top.c_str(), uid, gid) != 0) return false;
  std::error_code error;
  if (!std::filesystem::is_directory(top, error)) return true;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top, error)) {
    if (::lchown(entry.path().c_str(), uid, gid) != 0) return false;
  }
  return !error;
}

}  // namespace

// password_ starts as a fresh random value, and attachShared replaces it with the shared one. When
// attaching fails, a server of its own is started even for Shareable. Each early return leaves
// reason_ set, so available() is false.
FirebirdServer::FirebirdServer(ServerUse use) : password_(randomPassword()) {
  if (use == ServerUse::Shareable && attachShared()) return;
  if (!QFile::exists(QString::fromLatin1(kServerBinary))) {
    reason_ = QStringLiteral("%1 is not installed (package firebird3.0-server)")
                  .arg(QString::fromLatin1(kServerBinary));
    return;
  }
  if (::geteuid() != 0) {
    reason_ = QStringLiteral("starting the server as the firebird user needs root");
    return;
  }
  if (!::getpwnam("firebird")) {
    reason_ = QStringLiteral("there is no firebird user");
    return;
  }
  port_ = freePort();
  if (port_ == 0) {
    reason_ = QStringLiteral("no free loopback port");
    return;
  }
  // prepareRoot and setSysdbaPassword set reason_ themselves, and startServer's failure also lands
  // in reason_.
  if (!prepareRoot() || !setSysdbaPassword()) return;
  startServer();
}

FirebirdServer::~FirebirdServer() {
  // Nothing of it is kept: it is ended at once, as a crash would end it, rather than through its
  // own shutdown, which takes seconds.
  if (!shared_) crash();
  // For a shared server this removes only the data folder made by attachShared; for a server of
  // its own, it removes the whole tree.
  if (!folder_.isEmpty()) QDir(folder_).removeRecursively();
}

QString FirebirdServer::connectionString(const QString& dbPath) const {
  return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(dbPath);
}

db::ConnectionParams FirebirdServer::params(const QString& dbPath, const QString& password) const {
  db::ConnectionParams p;
  p.database = connectionString(dbPath);
  p.user = QStringLiteral("SYSDBA");
  p.password = password;
  return p;
}

bool FirebirdServer::handOver(const QString& path) const {
  // The user is looked up on each call. The result is false when the user is missing or any chown
  // fails.
  const passwd* fbUser = ::getpwnam("firebird");
  return fbUser && chownTree(path, fbUser->pw_uid, fbUser->pw_gid);
}

// Every check comes before anything is made, so a false result leaves nothing behind. mkdtemp
// replaces XXXXXX with a unique name, and handOver lets the shared server create databases in the
// new folder.
bool FirebirdServer::attachShared() {
  const std::optional<SharedServerState> state = readSharedServerState(sharedServerStatePath());
  if (!state || !keeperRunning(*state) || !portAccepts(state->port)) return false;
  const QByteArray pattern = QFile::encodeName(state->dataDir + QStringLiteral("/test-XXXXXX"));
  QByteArray folder = pattern;
  if (!::mkdtemp(folder.data())) return false;
  folder_ = QFile::decodeName(folder);
  dataDir_ = folder_;
  // On failure the folder is removed and folder_ cleared, so the destructor has nothing to remove.
  if (!handOver(folder_)) {
    QDir(folder_).removeRecursively();
    folder_.clear();
    return false;
  }
  port_ = state->port;
  password_ = state->password;
  shared_ = true;
  return true;
}

// ADD_FAILURE marks the test failed but lets it continue; callers then return without acting.
bool FirebirdServer::ownServer(const char* what) const {
  if (!shared_) return true;
  ADD_FAILURE() << what << " on the shared server: this test needs a server of its own";
  return false;
}

// All three folders sit under one mkdtemp folder, so handOver and the destructor each deal with a
// single tree.
bool FirebirdServer::prepareRoot() {
  char folder[] = "/tmp/radevore-fbserver-XXXXXX";
  if (!::mkdtemp(folder)) {
    reason_ = QStringLiteral("cannot make a folder for the server");
    return false;
  }
  folder_ = QString::fromLocal8Bit(folder);
  rootDir_ = folder_ + QStringLiteral("/root");
  lockDir_ = folder_ + QStringLiteral("/lock");
  dataDir_ = folder_ + QStringLiteral("/data");
  QDir().mkpath(rootDir_);
  QDir().mkpath(lockDir_);
  QDir().mkpath(dataDir_);

  const QString config = QString::fromLatin1(kConfigDir);
  const QString security = rootDir_ + QStringLiteral("/security3.fdb");
  QDir().mkpath(rootDir_ + QStringLiteral("/intl"));
  // These two files are copied only when the machine has them; the files copied below must exist.
  for (const char* name : {"plugins.conf", "fbtrace.conf"}) {
    if (QFile::exists(config + u'/' + QLatin1String(name)) &&
        !copyFile(config + u'/' + QLatin1String(name), rootDir_ + u'/' + QLatin1String(name))) {
      reason_ = QStringLiteral("cannot copy %1").arg(QLatin1String(name));
      return false;
    }
  }
  if (!copyFile(QString::fromLatin1(kMessageFile), rootDir_ + QStringLiteral("/firebird.msg")) ||
      !copyFile(config + QStringLiteral("/fbintl.conf"),
                rootDir_ + QStringLiteral("/intl/fbintl.conf")) ||
      !copyFile(QString::fromLatin1(kIntlLibrary),
                rootDir_ + QStringLiteral("/intl/libfbintl.so")) ||
      !copyFile(QString::fromLatin1(kSecurityDb), security)) {
    reason_ =
        QStringLiteral("cannot copy the message file, the character sets or the security database");
    return false;
  }

  // The machine's settings, then this server's own: its port, bound to loopback only, and its
  // security database (the last setting of a name wins).
  QFile machineConfig(config + QStringLiteral("/firebird.conf"));
  QFile ownConfig(rootDir_ + QStringLiteral("/firebird.conf"));
  if (!machineConfig.open(QIODevice::ReadOnly) || !ownConfig.open(QIODevice::WriteOnly)) {
    reason_ = QStringLiteral("cannot write the server's firebird.conf");
    return false;
  }
  ownConfig.write(machineConfig.readAll());
  // The leading newline keeps the first added setting off an unterminated last line of the
  // machine's file.
  ownConfig.write(QStringLiteral("\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                 "SecurityDatabase = %2\n")
                      .arg(port_)
                      .arg(security)
                      .toUtf8());
  ownConfig.close();
  QFile aliases(rootDir_ + QStringLiteral("/databases.conf"));
  if (!aliases.open(QIODevice::WriteOnly)) {
    reason_ = QStringLiteral("cannot write the server's databases.conf");
    return false;
  }
  // The alias maps the name security.db to the private copy.
  aliases.write(QStringLiteral("security.db = %1\n").arg(security).toUtf8());
  aliases.close();

  // handOver makes firebird the owner, and 0770 replaces mkdtemp's owner-only mode so the group
  // gets access too.
  if (!handOver(folder_) || ::chmod(folder, 0770) != 0) {
    reason_ = QStringLiteral("cannot give the server's folder to the firebird user");
    return false;
  }
  return true;
}

// FIREBIRD and FIREBIRD_LOCK point the server and the embedded engine at the private folders. The
// ISC_USER and ISC_PASSWORD of this process's environment are not passed on.
QProcessEnvironment FirebirdServer::serverEnvironment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD"), rootDir_);
  env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir_);
  env.remove(QStringLiteral("ISC_USER"));
  env.remove(QStringLiteral("ISC_PASSWORD"));
  return env;
}

bool FirebirdServer::setSysdbaPassword() {
  // Through the embedded engine, as the firebird user and with the private root and lock
  // folder, before any server holds the copy.
  QProcess isql;
  isql.setProcessEnvironment(serverEnvironment());
  isql.setProcessChannelMode(QProcess::MergedChannels);
  isql.start(QStringLiteral("runuser"),
             {QStringLiteral("-u"), QStringLiteral("firebird"), QStringLiteral("--"),
              QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-user"),
              QStringLiteral("SYSDBA"), rootDir_ + QStringLiteral("/security3.fdb")});
  // The statements go in through stdin. Closing the write channel is what lets isql finish after
  // the commit.
  isql.write(QStringLiteral("create or alter user SYSDBA password '%1';\ncommit;\n")
                 .arg(password_)
                 .toUtf8());
  isql.closeWriteChannel();
  // Because the channels are merged, the failure reason includes isql's error messages.
  if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit ||
      isql.exitCode() != 0) {
    reason_ = QStringLiteral("cannot set SYSDBA's password in the server's security database: %1")
                  .arg(QString::fromLocal8Bit(isql.readAll()));
    return false;
  }
  return true;
}

// A shared server counts as running when its port answers; a server of its own when the runuser
// process is still alive.
bool FirebirdServer::running() const {
  if (shared_) return portAccepts(port_);
  return process_ && process_->state() != QProcess::NotRunning;
}

// Works again after stopServer or crash, which reset process_; the same port and root are reused.
bool FirebirdServer::startServer() {
  if (!ownServer("startServer")) return false;
  if (running()) return true;
  process_ = std::make_unique<QProcess>();
  process_->setProcessEnvironment(serverEnvironment());
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->start(QStringLiteral("runuser"),
                  {QStringLiteral("-u"), QStringLiteral("firebird"), QStringLiteral("--"),
                   QString::fromLatin1(kServerBinary)});
  if (!process_->waitForStarted(10000)) {
    reason_ = QStringLiteral("cannot start %1: %2")
                  .arg(QString::fromLatin1(kServerBinary), process_->errorString());
    process_.reset();
    return false;
  }
  QElapsedTimer waited;
  waited.start();
  // Polls every 20 ms for up to 30 s. A process that ends early also ends the wait, with its
  // merged output as the reason.
  while (!portAccepts(port_)) {
    if (process_->state() == QProcess::NotRunning || waited.elapsed() > 30000) {
      reason_ = QStringLiteral("the server did not come up on port %1: %2")
                    .arg(port_)
                    .arg(QString::fromLocal8Bit(process_->readAll()));
      stopServer();
      return false;
    }
    QThread::msleep(20);
  }
  // Clears an earlier failure, so available() turns true after a restart.
  reason_.clear();
  return true;
}

// Reads runuser's children from /proc and takes the first pid listed. An empty list converts to 0.
qint64 FirebirdServer::serverPid() const {
  if (!process_ || process_->state() == QProcess::NotRunning) return 0;
  const qint64 runuser = process_->processId();
  QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(runuser));
  if (!children.open(QIODevice::ReadOnly)) return 0;
  return children.readAll().trimmed().split(' ').value(0).toLongLong();
}

void FirebirdServer::freeze() {
  if (!ownServer("freeze")) return;
  if (const qint64 pid = serverPid(); pid > 0) ::kill(static_cast<pid_t>(pid), SIGSTOP);
}

void FirebirdServer::thaw() {
  if (!ownServer("thaw")) return;
  if (const qint64 pid = serverPid(); pid > 0) ::kill(static_cast<pid_t>(pid), SIGCONT);
  // runuser is continued as well, in case it was stopped along with its child.
  if (running()) ::kill(static_cast<pid_t>(process_->processId()), SIGCONT);
}

bool FirebirdServer::requestWaiting() const {
  // The server's end of each connection: local port ours, established (01), bytes not yet read
  // (the hexadecimal count after the colon of tx_queue:rx_queue).
  QFile table(QStringLiteral("/proc/net/tcp"));
  if (!table.open(QIODevice::ReadOnly)) return false;
  // /proc/net/tcp writes ports as four uppercase hex digits: port 3050 becomes :0BEA.
  const QString local = QStringLiteral(":%1").arg(port_, 4, 16, QLatin1Char('0')).toUpper();
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QStringList fields = QString::fromLatin1(line).simplified().split(u' ');
    // Field 1 is the local address, 3 the state and 4 the tx:rx queues; the header line fails
    // these checks.
    if (fields.size() > 4 && fields[1].endsWith(local) && fields[3] == u"01" &&
        fields[4].section(u':', 1).toLongLong(nullptr, 16) > 0) {
      return true;
    }
  }
  return false;
}

void FirebirdServer::crash() {
  if (!ownServer("crash")) return;
  if (!process_) return;
  if (const qint64 pid = serverPid(); pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
  // runuser, stopped with it, must go on to see its child end.
  if (running()) ::kill(static_cast<pid_t>(process_->processId()), SIGCONT);
  // Allows 30 s for runuser to exit before it is killed too.
  if (!process_->waitForFinished(30000)) {
    process_->kill();
    process_->waitForFinished(5000);
  }
  process_.reset();
}

void FirebirdServer::stopServer() {
  if (!ownServer("stopServer")) return;
  if (!process_) return;
  thaw();  // a frozen server would not see the signal
  if (process_->state() != QProcess::NotRunning) {
    // The server itself is told to stop, and runuser ends with it (told itself, runuser would
    // pass the signal on and then wait two seconds before it killed the server). A server that
    // still has clients of this process attached waits for them, which would never come: after
    // the same two seconds it is killed.
    const auto server = static_cast<pid_t>(serverPid());
    ::kill(server > 0 ? server : static_cast<pid_t>(process_->processId()), SIGTERM);
    // Allows two seconds for a clean exit, then SIGKILL to the server, and finally a kill of
    // runuser if it still remains.
    if (!process_->waitForFinished(2000)) {
      if (server > 0) ::kill(server, SIGKILL);
      if (!process_->waitForFinished(5000)) {
        process_->kill();
        process_->waitForFinished(5000);
      }
    }
  }
  // With process_ reset, running() is false and startServer launches a new process.
  process_.reset();
}

}  // namespace radevore::testing
