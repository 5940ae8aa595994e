/*
 * Runs a private CUPS scheduler for tests. The constructor lays out a temporary directory, writes
 * the two configuration files with every folder pointing into it, sets CUPS_SERVER to its socket
 * and forks cupsd in the foreground. It then polls until the socket takes a connection, or leaves
 * a reason in failure_. The queue and job helpers drive the lp tools through runTool with -h on
 * that socket, and read what the scheduler leaves in its spool and page log. The destructor,
 * freeze and thaw signal the forked process, and sharedCupsServer keeps one instance for the whole
 * process.
 */
#include "support/cups_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <memory>

namespace radevore::testing {

namespace {

// Replaces the file's content with the text as UTF-8; when the file cannot be opened, nothing is
// written and nothing is reported.
void writeFile(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(text.toUtf8());
}

// Makes one connect attempt on the Unix socket and closes it at once. Returns false when no socket
// can be made, the path does not fit or nobody accepts the connection.
bool acceptsConnections(const QString& socketPath) {
  const QByteArray path = QFile::encodeName(socketPath);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path of exactly sizeof sun_path bytes is refused as well, so the zeroed address always keeps
  // a terminating null after the copy.
  if (static_cast<size_t>(path.size()) >= sizeof address.sun_path) return false;
  std::copy(path.begin(), path.end(), address.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// Returns an empty string when the file cannot be opened, for example before the scheduler has
// written that log.
QString readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

CupsServer::CupsServer(const QString& logLevel) {
  if (!dir_.isValid()) {
    failure_ = QStringLiteral("no temporary directory");
    return;
  }
  const QString d = dir_.path();
  QDir root(d);
  for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log", "out"}) root.mkpath(sub);
  // The scheduler runs filters and backends as lp: they need the spool, temp and output folders.
  QProcess::execute(QStringLiteral("chown"), {QStringLiteral("root:lp"), d + "/spool", d + "/tmp"});
  // QTemporaryDir creates the directory for its owner only; other users, lp among them, get read
  // and search on it so that they can reach the subfolders.
  QFile::setPermissions(d, QFile::permissions(d) | QFile::ExeOther | QFile::ReadOther);
  ::chmod(QFile::encodeName(d + "/spool").constData(), 0710);
  ::chmod(QFile::encodeName(d + "/tmp").constData(), 01770);
  ::chmod(QFile::encodeName(d + "/out").constData(), 0777);

  // FileDevice Yes allows the file: device URIs that addZebraQueue uses. With %1 as the temporary
  // directory, every path the scheduler writes stays inside it.
  writeFile(d + "/etc/cups-files.conf", QStringLiteral("SystemGroup root lpadmin\n"
                                                       "FileDevice Yes\n"
                                                       "ServerRoot %1/etc\n"
                                                       "RequestRoot %1/spool\n"
                                                       "CacheDir %1/cache\n"
                                                       "StateDir %1/state\n"
                                                       "TempDir %1/tmp\n"
                                                       "AccessLog %1/log/access_log\n"
                                                       "ErrorLog %1/log/error_log\n"
                                                       "PageLog %1/log/page_log\n")
                                            .arg(d));
  // The scheduler listens only on the socket in the directory and keeps completed jobs and their
  // files, which acceptedJobs and jobDocument read. Its page log has the format that completedJobs
  // parses. %2 adds LogLevel and MaxLogSize 0 only when a level is given.
  writeFile(d + "/etc/cupsd.conf",
            QStringLiteral("Listen %1/cups.sock\n"
                           "Browsing No\n"
                           "WebInterface No\n"
                           "PreserveJobHistory Yes\n"
                           "PreserveJobFiles Yes\n"
                           "%2"
                           "PageLogFormat %p %j %u %T %P %C \"%{job-name}\" %{media}\n"
                           "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                           "<Location /admin>\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                           "<Policy default>\n  JobPrivateValues none\n"
                           "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                .arg(d, logLevel.isEmpty()
                            ? QString()
                            : QStringLiteral("LogLevel %1\nMaxLogSize 0\n").arg(logLevel)));

  // The variable is set before any client code in this process talks to CUPS; the tools started by
  // runTool are also given -h explicitly.
  qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
  const QByteArray conf = QFile::encodeName(d + "/etc/cupsd.conf");
  const QByteArray files = QFile::encodeName(d + "/etc/cups-files.conf");
  // The -f flag keeps cupsd in the foreground, so this pid is the scheduler itself, which the
  // destructor, freeze and thaw signal.
  const pid_t pid = ::fork();
  // In the child, execl replaces the process with cupsd. _exit(127) runs only when the exec fails,
  // and it leaves without running this process's destructors.
  if (pid == 0) {
    ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.constData(), "-s", files.constData(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) {
    failure_ = QStringLiteral("fork failed");
    return;
  }
  pid_ = pid;
  QElapsedTimer waited;
  waited.start();
  // The socket's file exists once it is bound, a moment before the scheduler listens on it: a
  // client connecting in between is refused. Ready once a connection is taken.
  while (!acceptsConnections(socketPath())) {
    int status = 0;
    // A cupsd that has already exited is reaped here, and its error log becomes the failure
    // reason. pid_ is cleared so that the destructor sends no signal.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid_ = 0;
      failure_ = QStringLiteral("cupsd exited: ") + readFile(d + "/log/error_log");
      return;
    }
    // The wait lasts up to 10 s, polling every 20 ms. On a timeout pid_ stays set, so the
    // destructor still terminates the process.
    if (waited.elapsed() > 10000) {
      failure_ = QStringLiteral("cupsd did not open its socket");
      return;
    }
    QThread::msleep(20);
  }
}

// SIGTERM is followed by a blocking waitpid, so the scheduler has exited and been reaped before
// dir_, destroyed after this body, removes the directory.
CupsServer::~CupsServer() {
  if (pid_ > 0) {
    ::kill(static_cast<pid_t>(pid_), SIGTERM);
    int status = 0;
    ::waitpid(static_cast<pid_t>(pid_), &status, 0);
  }
}

// Waits up to 30 s. A non-zero exit marks the test failed without stopping it, and the output is
// still returned. The message adds the tool's stderr and the last 2000 characters of the
// scheduler's error log.
QString CupsServer::runTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, QStringList{QStringLiteral("-h"), socketPath()} + arguments);
  process.waitForFinished(30000);
  const QString output = QString::fromUtf8(process.readAllStandardOutput());
  EXPECT_EQ(process.exitCode(), 0)
      << tool.toStdString() << ' ' << arguments.join(' ').toStdString() << ": "
      << process.readAllStandardError().toStdString() << "\nscheduler's log:\n"
      << readFile(directory() + "/log/error_log").right(2000).toStdString();
  return output;
}

void CupsServer::addZebraQueue(const QString& name) {
  // The scheduler makes the model's PPD from the driver file, which takes it a second or two;
  // the first one made is kept in the build tree, and later queues, in this process or another,
  // are given that file.
  const QString kept = QStringLiteral(RADEVORE_BINARY_DIR "/tests/zebra.ppd");
  // -E enables the queue and lets it accept jobs. Each job is written to
  // <directory>/out/<name>.zpl, which lp can write because out has mode 0777.
  const QStringList queue{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("file://%1/out/%2.zpl").arg(directory(), name)};
  // With a kept PPD, -P installs that file directly instead of having one generated from the
  // driver.
  if (QFile::exists(kept)) {
    runTool(QStringLiteral("lpadmin"), queue + QStringList{QStringLiteral("-P"), kept});
    return;
  }
  runTool(QStringLiteral("lpadmin"),
          queue + QStringList{QStringLiteral("-m"), QStringLiteral("drv:///sample.drv/zebra.ppd")});
  // Copied under a name of its own and renamed: another process never reads half a file.
  const QString made = directory() + QStringLiteral("/etc/ppd/%1.ppd").arg(name);
  // The pid suffix stops two processes that build the file at once from using the same temporary
  // name. rename then replaces the kept file in one step.
  const QString part = kept + QStringLiteral(".%1").arg(::getpid());
  if (QFile::copy(made, part) &&
      ::rename(QFile::encodeName(part).constData(), QFile::encodeName(kept).constData()) != 0) {
    QFile::remove(part);
  }
}

void CupsServer::removeQueue(const QString& name) {
  runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

void CupsServer::setDefault(const QString& name) {
  runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

// -W all lists completed jobs as well as pending ones. The printer name is escaped so that
// characters such as '.' match literally. For example, "zebra-17 root 1024 ..." yields 17; the ids
// come back in ascending order.
std::vector<int> CupsServer::acceptedJobs(const QString& printer) {
  // "<printer>-<id> user size date" per job
  const QRegularExpression line(
      QStringLiteral(R"(^%1-(\d+)\s)").arg(QRegularExpression::escape(printer)));
  std::vector<int> ids;
  const QStringList lines =
      runTool(QStringLiteral("lpstat"),
              {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), printer})
          .split('\n');
  for (const QString& text : lines) {
    const QRegularExpressionMatch m = line.match(text);
    if (m.hasMatch()) ids.push_back(m.captured(1).toInt());
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The job id is padded to five digits, and -001 names the first document: job 42 gives
// <dir>/spool/d00042-001.
QString CupsServer::jobDocument(int jobId) const {
  return QStringLiteral("%1/spool/d%2-001").arg(directory()).arg(jobId, 5, 10, QLatin1Char('0'));
}

// A signal is sent only when a scheduler was started, because kill with pid 0 would signal the
// whole process group.
void CupsServer::freeze() {
  if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGSTOP);
}

void CupsServer::thaw() {
  if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGCONT);
}

// The flags select Unix sockets that are listening, without a header line, filtered to this socket
// path. For example, "u_str LISTEN 3 4096 <path> ..." yields 3. Without a number in field 2 or
// this path in field 4, the result is -1.
int CupsServer::waitingConnections() const {
  QProcess ss;
  ss.start(QStringLiteral("ss"), {QStringLiteral("-xlH"), QStringLiteral("src"), socketPath()});
  if (!ss.waitForFinished(10000) || ss.exitCode() != 0) return -1;
  // u_str LISTEN <Recv-Q: connections waiting> <Send-Q: backlog> <path> ...
  const QStringList fields =
      QString::fromLocal8Bit(ss.readAllStandardOutput()).simplified().split(u' ');
  bool ok = false;
  const int waiting = fields.value(2).toInt(&ok);
  return ok && fields.value(4) == socketPath() ? waiting : -1;
}

// Rereads the whole page log on each poll. It returns the printer's jobs once at least count of
// them are there or the timeout has passed, so a timed-out call can return fewer. For example,
// 'zebra 5 root [..] total 1 "label" Custom.4x2.5in' gives job 5 named label.
std::vector<LoggedJob> CupsServer::completedJobs(const QString& printer, int count, int timeoutMs,
                                                 int pollMs) {
  // printer job user [time] total copies "name" media
  static const QRegularExpression line(
      QStringLiteral(R"re(^(\S+) (\d+) \S+ \[[^\]]*\] total \d+ "(.*)" (\S*)$)re"));
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    std::vector<LoggedJob> jobs;
    const QStringList lines = readFile(directory() + "/log/page_log").split('\n');
    for (const QString& text : lines) {
      const QRegularExpressionMatch m = line.match(text);
      if (m.hasMatch() && m.captured(1) == printer)
        jobs.push_back(
            LoggedJob{m.captured(1), m.captured(2).toInt(), m.captured(3), m.captured(4)});
    }
    if (static_cast<int>(jobs.size()) >= count || waited.elapsed() > timeoutMs) return jobs;
    QThread::msleep(static_cast<unsigned long>(pollMs));
  }
}

// The function-local static is built on the first call, with the default log level, and destroyed
// at exit, which stops the scheduler.
CupsServer& sharedCupsServer() {
  static const std::unique_ptr<CupsServer> server = std::make_unique<CupsServer>();
  return *server;
}

}  // namespace radevore::testing
