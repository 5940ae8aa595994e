#include "app/http_guard.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace radevore::app {

namespace {

// Written as they are: the server never saw a request it could answer.
constexpr char kTooLarge[] =
    "HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/plain; charset=utf-8\r\n"
    "Connection: close\r\nContent-Length: 27\r\n\r\nPetición demasiado grande\n";
constexpr char kMalformed[] =
    "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain; charset=utf-8\r\n"
    "Connection: close\r\nContent-Length: 22\r\n\r\nPetición mal formada\n";

// A client's connection that keeps what it has sent since its last answer within the bound and
// closes when it stays silent. The server closes a connection whose request it cannot parse
// without a word; such a client is told "400" first.
class GuardedSocket : public QTcpSocket {
 public:
  explicit GuardedSocket(const HttpGuard::Limits& limits) : limits_(limits) {
    idle_.setSingleShot(true);
    idle_.setInterval(limits.idleMs);
    connect(&idle_, &QTimer::timeout, this, &QTcpSocket::abort);
    idle_.start();
    // Connected before the server's own reader, so a request over the bound is drained here
    // and never reaches it.
    connect(this, &QTcpSocket::readyRead, this, [this] { received(); });
  }

  void answering() { idle_.stop(); }

  void disconnectFromHost() override {
    if (pending_ > 0 && !refused_) {
      refused_ = true;
      write(kMalformed, sizeof kMalformed - 1);
    }
    QTcpSocket::disconnectFromHost();
  }

 protected:
  qint64 writeData(const char* data, qint64 size) override {
    pending_ = 0;
    idle_.start();
    return QTcpSocket::writeData(data, size);
  }

 private:
  void received() {
    idle_.start();
    if (refused_) {
      readAll();
      return;
    }
    pending_ += bytesAvailable();
    if (pending_ <= limits_.requestBytes) return;
    refused_ = true;
    readAll();
    write(kTooLarge, sizeof kTooLarge - 1);
    QTcpSocket::disconnectFromHost();
  }

  const HttpGuard::Limits limits_;
  QTimer idle_;
  qint64 pending_ = 0;  // bytes received since the last answer
  bool refused_ = false;
};

}  // namespace

void HttpGuard::answering(QTcpSocket* socket) {
  if (auto* guarded = dynamic_cast<GuardedSocket*>(socket)) guarded->answering();
}

void HttpGuard::incomingConnection(qintptr descriptor) {
  auto socket = std::make_unique<GuardedSocket>(limits_);
  if (!socket->setSocketDescriptor(descriptor)) return;
  if (open_ >= limits_.connections) {
    socket->abort();
    return;
  }
  ++open_;
  QPointer<HttpGuard> guard(this);
  connect(socket.get(), &QObject::destroyed, this, [guard] {
    if (guard) --guard->open_;
  });
  connect(socket.get(), &QTcpSocket::disconnected, socket.get(), &QObject::deleteLater);
  socket->setParent(this);
  addPendingConnection(socket.release());
}

}  // namespace radevore::app
