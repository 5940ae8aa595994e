/*
 * Binds a nonblocking Unix datagram socket at a path, keeps each received datagram as one UTF-8
 * message, and lets a test poll until some message passes a predicate; the destructor closes the
 * socket and unlinks the path.
 */
#include "support/notify_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace radevore::testing {

NotifySocket::NotifySocket(const QString& path) : path_(path) {
  fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = path.toLocal8Bit();
  // Copied with no terminator; the zeroed address supplies the terminating byte when the path is
  // shorter than sun_path.
  std::copy(name.begin(), name.end(), address.sun_path);
  bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

NotifySocket::~NotifySocket() {
  ::close(fd_);
  ::unlink(path_.toLocal8Bit().constData());
}

QStringList NotifySocket::receive() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // The socket is nonblocking, so recv returns -1 once the queue is empty, which ends the drain.
    if (n <= 0) break;
    messages_ << QString::fromUtf8(buffer, static_cast<int>(n));
  }
  // Returns every message since construction, not only the new ones.
  return messages_;
}

bool NotifySocket::waitFor(const std::function<bool(const QString&)>& condition, int ms) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < ms) {
    // All messages are checked again on each pass, so one that arrived earlier matches at once.
    for (const QString& message : receive()) {
      if (condition(message)) return true;
    }
    QThread::msleep(20);
  }
  return false;
}

}  // namespace radevore::testing
