#pragma once

#include <QTcpServer>

class QTcpSocket;

namespace radevore::app {

// The web console's listening socket with bounds that no client can push past: how many
// connections are open, how much a client may send before it gets an answer (the headers and
// the body of a request together), and how long a connection may stay silent. A client over a
// bound is answered "413" or simply closed; the station's loop never waits on one.
class HttpGuard : public QTcpServer {
  Q_OBJECT

 public:
  struct Limits {
    int connections = 16;
    qint64 requestBytes = 64 * 1024;
    int idleMs = 15000;
  };

  explicit HttpGuard(Limits limits, QObject* parent = nullptr)
      : QTcpServer(parent), limits_(limits) {}

  int openConnections() const { return open_; }
  // A request of `socket` is being answered: its silence is the station's, not the client's,
  // until the answer is written (a run asked for may take a while).
  static void answering(QTcpSocket* socket);

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  Limits limits_;
  int open_ = 0;
};

}  // namespace radevore::app
