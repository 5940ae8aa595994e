#include "report/cups_connection.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "report/termination.h"

namespace radevore::report {

namespace {

// The library calls the timeout callback after each interval without progress; short intervals
// let the total wait be counted against the timeout.
constexpr std::chrono::milliseconds kWaitInterval{1000};

// How often a request in progress looks whether the program is ending.
constexpr std::chrono::milliseconds kEndingCheck{100};

// How often a busy local scheduler is asked again for a connection.
constexpr std::chrono::milliseconds kBusyRetry{50};

// A local scheduler that is there but has stopped taking connections: its queue of waiting
// connections is full, so every attempt is turned away at once rather than left waiting. The
// client library reports that like a scheduler that is not running; a connection attempt of our
// own tells the two apart (EAGAIN: busy; refused or no socket: none). Returns that attempt's
// errno, 0 when it connected, -1 when the server is no socket path or nothing was tried.
int localConnectError(const QByteArray& path) {
  sockaddr_un address{};
  if (!path.startsWith('/') || static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
    return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int error =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

CupsConnection::CupsConnection(std::chrono::milliseconds timeout)
    : server_(QString::fromUtf8(cupsServer())), timeout_(timeout) {
  // The program is ending: no new request is started, since the scheduler may not answer it.
  if (terminationRequested()) {
    stopped_ = timedOut_ = true;
    return;
  }
  const QByteArray host = server_.toUtf8();
  QElapsedTimer waited;
  waited.start();
  while (!http_) {
    const qint64 left = std::max<qint64>(1, timeout_.count() - waited.elapsed());
    // Made without connecting (no time given), then connected here, so that the system's reason
    // for a failed connect can be read before the handle goes.
    http_ = httpConnect2(host.constData(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0,
                         nullptr);
    int failed = EHOSTUNREACH;  // the name does not resolve
    if (http_ && httpReconnect2(http_, static_cast<int>(left), nullptr) == 0) break;
    if (http_) {
      failed = httpError(http_);
      httpClose(http_);
      http_ = nullptr;
    }
    // A connect that ran out of time, or a local scheduler still busy when the time is up,
    // means a scheduler that accepts nothing; refused or absent means there is none.
    if (waited.elapsed() >= timeout_.count()) {
      timedOut_ = true;
      return;
    }
    const int local = localConnectError(host);
    if (local != 0 && local != EAGAIN) {
      // The library's reason for a socket is the same whatever happened; ours is the system's.
      if (local > 0) failed = local;
      failure_ = QString::fromLocal8Bit(std::generic_category().message(failed));
      return;
    }
    if (terminationRequested()) {
      stopped_ = timedOut_ = true;
      return;
    }
    std::this_thread::sleep_for(kBusyRetry);
  }
  const std::chrono::milliseconds interval = std::min(kWaitInterval, timeout_);
  httpSetTimeout(http_, static_cast<double>(interval.count()) / 1000.0,
                 &CupsConnection::keepWaiting, this);
  // Not every wait of the library asks the timeout callback: once the program is ending, the
  // socket is shut down under the request, which then returns at once.
  endWatch_ = std::jthread([this, fd = httpGetFd(http_)](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    while (!stop.stop_requested()) {
      if (terminationRequested()) {
        stopped_ = true;
        ::shutdown(fd, SHUT_RDWR);
        return;
      }
      never.wait_for(lock, stop, kEndingCheck, [] { return false; });
    }
  });
}

CupsConnection::~CupsConnection() {
  // The watch goes first: it may use the socket until then.
  if (endWatch_.joinable()) {
    endWatch_.request_stop();
    endWatch_.join();
  }
  if (http_) httpClose(http_);
}

int CupsConnection::keepWaiting(http_t* /*http*/, void* self) {
  auto* connection = static_cast<CupsConnection*>(self);
  connection->waitedMs_ += std::min(kWaitInterval, connection->timeout_).count();
  // The program is ending: a scheduler that has not answered by now is not waited for.
  if (terminationRequested()) connection->stopped_ = true;
  if (connection->waitedMs_ < connection->timeout_.count() && !connection->stopped_) return 1;
  connection->timedOut_ = true;
  return 0;
}

QString CupsConnection::timeoutText() const {
  if (stopped_) {
    return QStringLiteral("Print server %1 did not answer before the program ended").arg(server_);
  }
  return QStringLiteral("Print server %1 did not answer within %2 seconds")
      .arg(server_)
      .arg(static_cast<double>(timeout_.count()) / 1000.0);
}

}  // namespace radevore::report
