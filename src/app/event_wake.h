#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "app/wake_schedule.h"
#include "db/event_listener.h"

namespace radevore::db {
class Attachment;
class ThreadRule;
}  // namespace radevore::db

namespace radevore::app {

// Starts a print run as soon as the company database posts one of the event names given with
// --wake-on (a trigger on the queue table does it for each new label), through WakeSchedule. The
// registration belongs to one login of the company connection: renew() registers again after
// every new login or reconnect, and the server's first answer to it starts one run (what was
// committed before it is not counted). A name or registration that the server refuses is reported
// once and left to the repeat timer, which goes on regardless; one that fails because the
// connection is gone counts as a lost event connection. When the client says the event connection
// is gone (server stopped, network lost), runs are started at growing intervals until one of them
// has logged in again and the names are registered on the new connection.
//
// Everything here runs on the thread of the window's message loop: the listener's client
// thread only queues a call to it.
class EventWake : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<WakeSchedule::RunOutcome()> run;  // one print run, as the timer starts it
    // Nothing uses the company connection now (no login, run, preview or check in progress):
    // a registration may be renewed on it.
    std::function<bool()> connectionFree;
    std::function<void(const QString& text)> report;     // a problem, once per text
    std::function<void(const QString& text)> listening;  // names registered on a new login
  };

  // How often a delivery that came while the connection was in use looks again.
  static constexpr std::chrono::milliseconds kConnectionLook{100};
  // Retries after a lost event connection: the first after this, then doubling up to the cap.
  static constexpr std::chrono::milliseconds kFirstRetry{1000};
  static constexpr std::chrono::milliseconds kLastRetry{30000};

  EventWake(const QStringList& names, Hooks hooks, QObject* parent = nullptr);
  ~EventWake() override;

  // Registers on `company` when it is open and not the login registered on; otherwise notes
  // that a run has looked at the queue since (it is called at every run's end).
  void renew(db::Attachment& company);

  bool listening() const { return listener_.isListening(); }
  // A delivery came while the connection was in use; it is taken once the connection is free.
  bool deliveryWaiting() const { return deliveryWaiting_; }
  const WakeSchedule& schedule() const { return schedule_; }

 private:
  void delivered();
  void lost();
  void report(const QString& text);
  static bool connectionBroken(db::Attachment& company);

  QStringList names_;  // those that can be registered
  Hooks hooks_;
  QStringList reported_;
  WakeSchedule schedule_;
  QTimer later_;              // the schedule's callLater
  QTimer retry_;              // after a lost event connection
  QTimer waitForConnection_;  // a delivery that came while the connection was in use
  bool deliveryWaiting_ = false;
  bool runSinceRegistration_ = false;  // a run has looked at the queue since the registration
  std::chrono::milliseconds nextRetry_ = kFirstRetry;
  bool lost_ = false;                      // the event connection went: register again on any login
  std::shared_ptr<db::ThreadRule> login_;  // identifies the login registered on
  db::EventListener listener_;             // last: cancelled before the timers go
};

}  // namespace radevore::app
