#pragma once

#include <QHostAddress>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace radevore::app {

// Where the web console listens: --http ADDRESS:PORT, or a bare PORT on the loopback.
struct HttpListen {
  QHostAddress address;
  quint16 port = 0;

  // Only this machine can reach it.
  bool loopback() const { return address.isLoopback(); }
  // "127.0.0.1:8080", "[::1]:8080".
  QString text() const;
};

// The listening place of `text`; nullopt, with the usage error in `error`, when it is none.
// Port 0 lets the system pick one (the start line names it).
std::optional<HttpListen> parseHttpListen(const QString& text, QString& error);

// The console's access key: RADEVORE_HTTP_TOKEN, or the systemd credential radevore-http-token
// ($CREDENTIALS_DIRECTORY); "" when neither gives one.
QString httpAccessToken(const QProcessEnvironment& environment);

// Why the console may not start where `listen` says: another machine could reach it, and it
// has no access key. "" when it may start.
QString httpStartRefusal(const HttpListen& listen, const QString& accessToken);

}  // namespace radevore::app
