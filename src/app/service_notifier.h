#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>

#include "app/liveness_watchdog.h"

namespace radevore::app {

// What the service tells systemd when it runs as a notify unit (NOTIFY_SOCKET set; otherwise
// nothing is sent): READY=1 once its first login has succeeded or failed, STATUS= with the facts
// of the status line (the connection, the last job), and WATCHDOG=1 every quarter of the unit's
// WatchdogSec from a thread of its own for as long as the event loop has answered within two
// periods (see LivenessWatchdog): a loop waiting on bounded requests is alive, one that hangs is
// restarted.
class ServiceNotifier : public QObject {
  Q_OBJECT

 public:
  explicit ServiceNotifier(QObject* parent = nullptr);
  ~ServiceNotifier() override;

  // The unit's WatchdogSec (WATCHDOG_USEC); zero when it asks for none.
  static std::chrono::microseconds watchdogPeriod();

  void ready();
  void status(const QString& text) { sendStatus(text); }
  // STATUS= without a notifier: a service that ends before its loop runs says why.
  static void sendStatus(const QString& text);
  void stopping();

  // How often WATCHDOG=1 is sent, in milliseconds; 0 when the unit asks for none.
  int watchdogIntervalMs() const { return pingEveryMs_; }

 private:
  int pingEveryMs_ = 0;
  QTimer answers_;  // the event loop's answers to the watchdog's thread
  std::unique_ptr<LivenessWatchdog> watchdog_;
};

}  // namespace radevore::app
