#include "app/service_notifier.h"

#include <systemd/sd-daemon.h>

#include <cstdint>

namespace radevore::app {

namespace {

void notify(const QString& state) {
  sd_notify(0, state.toUtf8().constData());
}

}  // namespace

ServiceNotifier::ServiceNotifier(QObject* parent) : QObject(parent), watchdog_(this) {
  std::uint64_t usec = 0;
  if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
    // Twice per period: a tick that comes late still arrives in time.
    watchdog_.setInterval(static_cast<int>(std::max<std::uint64_t>(usec / 2000, 1)));
    connect(&watchdog_, &QTimer::timeout, this, [] { notify(QStringLiteral("WATCHDOG=1")); });
    watchdog_.start();
  } else {
    watchdog_.setInterval(0);
  }
}

void ServiceNotifier::ready() {
  notify(QStringLiteral("READY=1"));
}

void ServiceNotifier::status(const QString& text) {
  // One line: systemctl status shows STATUS= as it is.
  QString line = text;
  line.replace(u'\n', QStringLiteral("; "));
  notify(QStringLiteral("STATUS=") + line);
}

void ServiceNotifier::stopping() {
  notify(QStringLiteral("STOPPING=1"));
}

}  // namespace radevore::app
