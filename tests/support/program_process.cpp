/*
 * Starts the built program as a child process in an isolated environment and watches it from
 * outside for tests. The constructor writes a settings file into a temporary configuration folder
 * and points the XDG variables there, so nothing is read from or written to the real home.
 * setEnvironment can add variables only until start(), which hands the environment to QProcess.
 * Output is gathered lazily: collect() appends whatever QProcess has buffered whenever output or
 * an exit is asked for. The free functions read /proc for a given pid to check signal masks, open
 * files, the current system call and TCP connections, and waitUntil polls any such check.
 */
#include "program_process.h"

#include <signal.h>
#include <sys/syscall.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace radevore::testing {

ProgramProcess::ProgramProcess(const QString& installationDir, Display display)
    : environment_(QProcessEnvironment::systemEnvironment()) {
  // The settings file goes into a subfolder of the temporary folder that is made the system
  // configuration search path below; if it cannot be opened it is simply not written.
  QDir(config_.path()).mkpath(QStringLiteral("Orvane"));
  QFile settings(config_.file(QStringLiteral("Orvane/NexoraERP2021.ini")));
  if (settings.open(QIODevice::WriteOnly)) {
    settings.write("[General]\nDirectorio=" + installationDir.toUtf8() + "\n");
  }
  environment_.insert(QStringLiteral("XDG_CONFIG_DIRS"), config_.path());
  // The user's own settings folder, empty: the real home's never counts.
  environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.file(QStringLiteral("user")));
  // The job journal of each program goes with its configuration, never into the real home.
  environment_.insert(QStringLiteral("XDG_STATE_HOME"), config_.file(QStringLiteral("state")));
  // Removed so the child does not inherit these values from the test's own environment.
  environment_.remove(QStringLiteral("ISC_USER"));
  environment_.remove(QStringLiteral("ISC_PASSWORD"));
  if (display == Display::Offscreen) {
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  } else {
    // Without these the child has no display and must choose its platform itself.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
      environment_.remove(QString::fromLatin1(name));
    }
  }
}

ProgramProcess::~ProgramProcess() {
  // Kills and reaps a child still running so it does not outlive the test.
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(10000);
  }
}

void ProgramProcess::setEnvironment(const QString& name, const QString& value) {
  environment_.insert(name, value);
}

void ProgramProcess::sendStandardErrorTo(const QString& path) {
  process_.setStandardErrorFile(path);
}

void ProgramProcess::start(const QStringList& arguments) {
  // The environment is copied in at this point, so setEnvironment calls made after start() do not
  // reach this run.
  process_.setProcessEnvironment(environment_);
  process_.start(QStringLiteral(RADEVORE_BINARY_DIR "/radevore"), arguments);
  process_.waitForStarted(30000);
}

qint64 ProgramProcess::pid() const {
  return process_.processId();
}

QString ProgramProcess::processListEntry() const {
  QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(file.readAll().replace('\0', ' '));
}

bool ProgramProcess::running() const {
  return process_.state() != QProcess::NotRunning;
}

void ProgramProcess::sendSignal(int signal) {
  // QProcess reports pid 0 once the child has ended, and kill(0, ...) would signal the test's
  // whole process group, hence the check.
  if (running()) ::kill(static_cast<pid_t>(process_.processId()), signal);
}

bool ProgramProcess::waitForExit(int ms) {
  // Collects even on timeout, so output written so far is kept in the accumulated strings.
  const bool ended = process_.state() == QProcess::NotRunning || process_.waitForFinished(ms);
  collect();
  return ended;
}

int ProgramProcess::exitCode() const {
  // A crash or a still-running child gives -1, so neither can be taken for a real exit code.
  if (process_.state() != QProcess::NotRunning || process_.exitStatus() != QProcess::NormalExit) {
    return -1;
  }
  return process_.exitCode();
}

void ProgramProcess::collect() {
  standardError_ += QString::fromUtf8(process_.readAllStandardError());
  standardOutput_ += QString::fromUtf8(process_.readAllStandardOutput());
}

QString ProgramProcess::standardError() {
  collect();
  return standardError_;
}

QString ProgramProcess::standardOutput() {
  collect();
  return standardOutput_;
}

bool ProgramProcess::waitForStandardError(const std::function<bool(const QString&)>& condition,
                                          int ms) {
  return waitUntil(
      [&] {
        // A zero-timeout wait lets QProcess pull pending pipe data into its buffer without an
        // event loop, so each look sees fresh output.
        process_.waitForReadyRead(0);
        return condition(standardError());
      },
      ms);
}

bool terminationSignalsBlocked(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigBlk:")) continue;
    bool ok = false;
    // SigBlk is a hexadecimal mask with bit n-1 for signal n: SIGTERM 15, SIGINT 2 and SIGHUP 1
    // give wanted 0x4003, and all three bits must be set.
    const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
    const qulonglong wanted =
        (1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1)) | (1ULL << (SIGHUP - 1));
    return ok && (mask & wanted) == wanted;
  }
  return false;
}

qint64 jobFileSize(qint64 pid, const QString& folder) {
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  // The fd links point at canonical absolute paths, so the folder is canonicalised before the
  // prefixes are compared.
  const QString prefix = QDir(folder).canonicalPath() + u'/';
  for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
    const QString target = QFile::symLinkTarget(fds + u'/' + fd);
    if (!target.startsWith(prefix)) continue;
    const QString name = target.mid(prefix.size());
    // An O_TMPFILE file appears as "#<inode> (deleted)" in the link target; QFileInfo follows the
    // link, so size() is the open file's current size.
    if (name.startsWith(u'#') || name.startsWith(QStringLiteral(".radevore-"))) {
      return QFileInfo(fds + u'/' + fd).size();
    }
  }
  return -1;
}

bool mainThreadWaitsForInput(qint64 pid) {
  QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
  if (!syscall.open(QIODevice::ReadOnly)) return false;
  // The first field is the current system call number in decimal, or a word such as "running",
  // which matches neither number.
  const QByteArray number = syscall.readAll().split(' ').value(0).trimmed();
  return number == QByteArray::number(SYS_poll) || number == QByteArray::number(SYS_ppoll);
}

bool connectedToPort(qint64 pid, int port) {
  // The process's sockets by inode, then the connections of those inodes in /proc/net/tcp
  // ("sl local rem st ... inode"; rem is ADDR:PORT in hexadecimal).
  QStringList inodes;
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
    const QString target = QFile::symLinkTarget(fds + u'/' + fd);
    if (target.contains(QStringLiteral("socket:["))) {
      // A link target "socket:[12345]" gives the inode "12345".
      inodes.append(target.section(u'[', 1).chopped(1));
    }
  }
  // Read through the pid so the table is that of the process's network namespace; it lists IPv4
  // connections only.
  QFile table(QStringLiteral("/proc/%1/net/tcp").arg(pid));
  if (!table.open(QIODevice::ReadOnly)) return false;
  // Port 5432 becomes ":1538", which matches the end of the remote address field as the table
  // writes it, in uppercase hexadecimal.
  const QString remote = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QStringList fields = QString::fromLatin1(line).simplified().split(u' ');
    // After simplified() the fields are sl, local, rem, st, ... with the inode at index 9; the
    // heading line fails the port match.
    if (fields.size() > 9 && fields[2].endsWith(remote) && inodes.contains(fields[9])) return true;
  }
  return false;
}

bool waitUntil(const std::function<bool()>& condition, int ms) {
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    // The condition is tested once before the time limit is checked, so ms of 0 still gives one
    // look.
    if (waited.elapsed() > ms) return false;
    // Events are handled only when an application object exists, so the helper also works in tests
    // without one.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    QThread::msleep(50);
  }
  return true;
}

Finished runToEnd(ProgramProcess& program, const QStringList& arguments, int ms) {
  program.start(arguments);
  Finished f;
  // On timeout the result keeps exit code -1 and empty text, and the program is left running until
  // the destructor kills it.
  if (!program.waitForExit(ms)) return f;
  f.exitCode = program.exitCode();
  f.out = program.standardOutput();
  f.err = program.standardError();
  return f;
}

}  // namespace radevore::testing
