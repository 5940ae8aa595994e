#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace radevore::app {

// What the service tells systemd when it runs as a notify unit (NOTIFY_SOCKET set; otherwise
// nothing is sent): READY=1 once its first login has succeeded or failed, STATUS= with the facts
// of the status line (the connection, the last job), and WATCHDOG=1 from the event loop at half
// the unit's WatchdogSec, so that a process whose loop hangs is restarted.
class ServiceNotifier : public QObject {
  Q_OBJECT

 public:
  explicit ServiceNotifier(QObject* parent = nullptr);

  void ready();
  void status(const QString& text);
  void stopping();

  // The watchdog's period in milliseconds; 0 when the unit asks for none.
  int watchdogIntervalMs() const { return watchdog_.interval(); }

 private:
  QTimer watchdog_;
};

}  // namespace radevore::app
