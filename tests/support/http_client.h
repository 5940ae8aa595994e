#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace radevore::testing {

// One answer of a web server as a client gets it.
struct HttpAnswer {
  int status = 0;  // 0: no answer within the time
  QByteArray body;
  QByteArray contentType;
  QJsonObject json() const;  // the body as a JSON object, empty when it is none
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// A request through Qt's network client, waiting up to `ms` on a loop of its own.
HttpAnswer httpRequest(const QByteArray& method, const QString& url,
                       const HttpHeaders& headers = {}, int ms = 60000);

// Raw bytes to 127.0.0.1:`port`, and what comes back until the server closes or `ms` pass: for
// requests no client library would send.
QByteArray rawExchange(int port, const QByteArray& bytes, int ms = 10000);

}  // namespace radevore::testing
