#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace radevore::testing {

// A datagram socket like systemd's notify socket (NOTIFY_SOCKET), bound at `path`.
class NotifySocket {
 public:
  explicit NotifySocket(const QString& path);
  ~NotifySocket();
  NotifySocket(const NotifySocket&) = delete;
  NotifySocket& operator=(const NotifySocket&) = delete;

  bool bound() const { return bound_; }

  // The messages received so far, one per datagram.
  QStringList receive();
  // Waits up to `ms` for a message that `condition` accepts.
  bool waitFor(const std::function<bool(const QString&)>& condition, int ms);

 private:
  QString path_;
  int fd_ = -1;
  bool bound_ = false;
  QStringList messages_;
};

}  // namespace radevore::testing
