// Keeps one private Firebird server up for a whole test run, so that the tests that only use a
// server (never stop, freeze or crash it) do not each start one of their own.
//
//   test_server_keeper start STATE   starts the server in a process of its own, which writes
//                                     STATE (see shared_server_state.h) once the server
//                                     answers and keeps it up until it is stopped, or 3 hours
//   test_server_keeper stop STATE    stops that process and its server
//
// CTest runs the two as the setup and cleanup of the fixture the server tests require. A server
// that cannot be started is said, and start still ends with 0: each test then starts a server
// of its own and says itself why it cannot.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <thread>

#include "support/firebird_server.h"
#include "support/shared_server_state.h"

using namespace radevore::testing;

namespace {

constexpr int kLifetimeSeconds = 3 * 3600;

// The kept server's process: the server lives as long as this function.
int keep(const QString& statePath) {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, s);
  // Blocked before any thread exists, so every thread leaves them to sigtimedwait below.
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  int argc = 1;
  char name[] = "test_server_keeper";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  FirebirdServer server;
  if (!server.available()) {
    QFile failed(statePath + QStringLiteral(".failed"));
    if (failed.open(QIODevice::WriteOnly)) failed.write(server.reason().toUtf8());
    return 1;
  }
  SharedServerState state;
  state.keeperPid = ::getpid();
  state.port = server.port();
  state.password = server.password();
  state.dataDir = server.dataDir();
  if (!writeSharedServerState(statePath, state)) return 1;
  // Until told to stop or the lifetime is over; a signal handled meanwhile (Qt's SIGCHLD) only
  // interrupts the wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kLifetimeSeconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::seconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const timespec wait{static_cast<time_t>(left.count()), 0};
    if (sigtimedwait(&ending, nullptr, &wait) > 0 || errno != EINTR) break;
  }
  QFile::remove(statePath);
  return 0;  // the server stops with `server`
}

bool alive(pid_t pid) {
  return ::kill(pid, 0) == 0;
}

// Ends a keeper named in `statePath`, waiting up to 30 s for it to go.
void stopKeeper(const QString& statePath) {
  const std::optional<SharedServerState> state = readSharedServerState(statePath);
  QFile::remove(statePath);
  if (!state || !keeperRunning(*state)) return;
  const auto pid = static_cast<pid_t>(state->keeperPid);
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 3000 && alive(pid); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (alive(pid)) {
    std::fprintf(stderr, "the server keeper %d did not end in 30 s; killed\n", pid);
    ::kill(pid, SIGKILL);
  }
}

int start(const QString& statePath) {
  stopKeeper(statePath);  // one left behind by a run that was cut short
  QFile::remove(statePath + QStringLiteral(".failed"));
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("fork");
    return 0;
  }
  if (child == 0) {
    // Out of the test's session and off its output: CTest waits for the output to close.
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) ::dup2(null, fd);
    if (::fork() != 0) ::_exit(0);  // the grandchild keeps the server; init reaps it
    ::_exit(keep(statePath));
  }
  ::waitpid(child, nullptr, 0);
  for (int i = 0; i < 12000; ++i) {  // up to 120 s
    if (const auto state = readSharedServerState(statePath); state && keeperRunning(*state)) {
      std::printf("shared server on port %d (keeper %lld)\n", state->port,
                  static_cast<long long>(state->keeperPid));
      return 0;
    }
    QFile failed(statePath + QStringLiteral(".failed"));
    if (failed.open(QIODevice::ReadOnly)) {
      std::printf("no shared server, each test starts its own: %s\n", failed.readAll().constData());
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::printf("no shared server after 120 s; each test starts its own\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: test_server_keeper start|stop STATE\n");
    return 2;
  }
  const QString command = QString::fromLocal8Bit(argv[1]);
  const QString statePath = QString::fromLocal8Bit(argv[2]);
  if (command == u"start") return start(statePath);
  if (command == u"stop") {
    stopKeeper(statePath);
    return 0;
  }
  std::fprintf(stderr, "usage: test_server_keeper start|stop STATE\n");
  return 2;
}
