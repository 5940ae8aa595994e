/*
 * Turns the --http argument into an address and port, writes them back as text, and finds the
 * console's access key. httpStartRefusal takes the key httpAccessToken returns, so a place other
 * machines can reach is refused only when neither the environment nor the credential file gives
 * one.
 */
#include "app/http_listen.h"

#include <QFile>

namespace radevore::app {

namespace {

constexpr qint64 kMaxTokenBytes = 4096;  // a credential file is small; a mistaken one may not be

}  // namespace

QString HttpListen::text() const {
  // IPv6 goes in brackets so the port's colon stays apart: ::1 on port 8080 gives "[::1]:8080".
  const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                           ? u'[' + address.toString() + u']'
                           : address.toString();
  return host + u':' + QString::number(port);
}

std::optional<HttpListen> parseHttpListen(const QString& text, QString& error) {
  const auto bad = [&error, &text](const QString& why) -> std::optional<HttpListen> {
    error =
        QStringLiteral("--http necesita DIRECCIÓN:PUERTO o PUERTO (%1), no \"%2\"").arg(why, text);
    return std::nullopt;
  };
  // The last colon splits, so "[::1]:8080" gives host "[::1]" and port "8080". With no colon,
  // colon is -1 and mid(0) makes the whole text the port: "8080" listens on 127.0.0.1.
  const qsizetype colon = text.lastIndexOf(u':');
  QString host = colon < 0 ? QStringLiteral("127.0.0.1") : text.left(colon);
  const QString portText = text.mid(colon + 1);
  if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
  bool ok = false;
  const uint port = portText.toUInt(&ok);
  // toUInt fails on empty or non-numeric text, so "host:" and "host:abc" are refused here.
  if (!ok || port > 65535) return bad(QStringLiteral("el puerto va de 0 a 65535"));
  HttpListen listen;
  if (host == QStringLiteral("localhost")) host = QStringLiteral("127.0.0.1");
  if (!listen.address.setAddress(host)) {
    return bad(QStringLiteral("la dirección es una dirección IP"));
  }
  listen.port = static_cast<quint16>(port);
  return listen;
}

QString httpAccessToken(const QProcessEnvironment& environment) {
  const QString given = environment.value(QStringLiteral("RADEVORE_HTTP_TOKEN")).trimmed();
  if (!given.isEmpty()) return given;
  const QString credentials = environment.value(QStringLiteral("CREDENTIALS_DIRECTORY"));
  if (credentials.isEmpty()) return {};
  QFile file(credentials + QStringLiteral("/radevore-http-token"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Trimmed, so the newline a credential file usually ends with is not part of the key.
  return QString::fromUtf8(file.read(kMaxTokenBytes)).trimmed();
}

QString httpStartRefusal(const HttpListen& listen, const QString& accessToken) {
  if (listen.loopback() || !accessToken.isEmpty()) return {};
  return QStringLiteral(
             "La consola web en %1 sería accesible desde otras máquinas y no tiene clave de "
             "acceso: defina RADEVORE_HTTP_TOKEN en el archivo de la estación o la credencial "
             "radevore-http-token, o escuche en 127.0.0.1")
      .arg(listen.text());
}

}  // namespace radevore::app
