/*
 * Two client helpers for tests of a web server: httpRequest sends a request through Qt's network
 * stack and runs a local event loop until the reply finishes or a single-shot timer fires, and
 * rawExchange writes bytes on a plain TCP socket and collects what comes back. Neither throws: a
 * timeout shows as an answer with status 0, or as the bytes read so far.
 */
#include "http_client.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace radevore::testing {

// A body that is not JSON, or whose top level is an array, gives an empty object.
QJsonObject HttpAnswer::json() const {
  return QJsonDocument::fromJson(body).object();
}

HttpAnswer httpRequest(const QByteArray& method, const QString& url, const HttpHeaders& headers,
                       int ms) {
  QNetworkAccessManager manager;
  QNetworkRequest request{QUrl(url)};
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  // The reply is declared after the manager, so it is deleted first, also when the timer ends the
  // wait.
  const std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method));
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  limit.start(ms);
  // Skips the loop when the reply is already done, since its finished signal would not come again.
  if (!reply->isFinished()) loop.exec();
  HttpAnswer answer;
  // Still unfinished here means the limit fired; the answer keeps status 0 and an empty body.
  if (!reply->isFinished()) return answer;
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer.body = reply->readAll();
  answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  return answer;
}

QByteArray rawExchange(int port, const QByteArray& bytes, int ms) {
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
  if (!socket.waitForConnected(ms)) return {};
  socket.write(bytes);
  QByteArray answer;
  QElapsedTimer clock;
  clock.start();
  // Each pass can wait 100 ms for writing and 200 ms for data, so the exchange may run up to about
  // 300 ms past `ms`.
  while (clock.elapsed() < ms && socket.state() == QAbstractSocket::ConnectedState) {
    socket.waitForBytesWritten(100);
    if (socket.waitForReadyRead(200)) answer += socket.readAll();
  }
  // Picks up bytes that arrived together with the close.
  answer += socket.readAll();
  return answer;
}

}  // namespace radevore::testing
