#include "app/service_notifier.h"

#include <systemd/sd-daemon.h>

#include <algorithm>
#include <cstdint>

namespace radevore::app {

namespace {

void notify(const QString& state) {
  sd_notify(0, state.toUtf8().constData());
}

}  // namespace

std::chrono::microseconds ServiceNotifier::watchdogPeriod() {
  std::uint64_t usec = 0;
  if (sd_watchdog_enabled(0, &usec) <= 0) return std::chrono::microseconds(0);
  return std::chrono::microseconds(usec);
}

ServiceNotifier::ServiceNotifier(QObject* parent) : QObject(parent), answers_(this) {
  const auto period = std::chrono::duration_cast<std::chrono::milliseconds>(watchdogPeriod());
  if (period.count() <= 0) return;
  // Four pings a period: one that comes late still arrives in time. The loop counts as alive
  // while its last answer is at most two periods old: it may wait on database and print requests
  // for their whole limits (each at most half a period; see fitLimitsToWatchdog), a new login on
  // two or three of them in a row. A loop that hangs goes hungry after two periods and is
  // restarted one period later.
  const auto pingEvery = std::max(period / 4, std::chrono::milliseconds(1));
  pingEveryMs_ = static_cast<int>(pingEvery.count());
  watchdog_ = std::make_unique<LivenessWatchdog>(pingEvery, period * 2,
                                                 [] { notify(QStringLiteral("WATCHDOG=1")); });
  answers_.setInterval(std::min(pingEvery, std::chrono::milliseconds(250)));
  connect(&answers_, &QTimer::timeout, this, [this] { watchdog_->answered(); });
  answers_.start();
}

ServiceNotifier::~ServiceNotifier() = default;

void ServiceNotifier::ready() {
  notify(QStringLiteral("READY=1"));
}

void ServiceNotifier::sendStatus(const QString& text) {
  // One line: systemctl status shows STATUS= as it is.
  QString line = text;
  line.replace(u'\n', QStringLiteral("; "));
  notify(QStringLiteral("STATUS=") + line);
}

void ServiceNotifier::stopping() {
  notify(QStringLiteral("STOPPING=1"));
}

}  // namespace radevore::app
