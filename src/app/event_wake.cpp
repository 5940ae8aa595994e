#include "app/event_wake.h"

#include <QMetaObject>
#include <QPointer>

#include "app/queries.h"
#include "db/attachment.h"
#include "db/db_error.h"

namespace radevore::app {

EventWake::EventWake(const QStringList& names, Hooks hooks, QObject* parent)
    : QObject(parent),
      hooks_(std::move(hooks)),
      schedule_(WakeSchedule::Hooks{
          [] { return WakeSchedule::Clock::now(); },
          [this](std::chrono::milliseconds delay) { later_.start(delay); },
          [this] { return hooks_.run(); },
      }) {
  for (const QString& name : names) {
    if (names_.contains(name)) continue;
    const QString problem = db::EventListener::nameProblem(name);
    if (problem.isEmpty()) {
      names_.append(name);
    } else {
      report(
          QStringLiteral("No se puede registrar el aviso de la base de datos: %1.").arg(problem));
    }
  }
  later_.setSingleShot(true);
  connect(&later_, &QTimer::timeout, this, [this] { schedule_.due(); });
  waitForConnection_.setSingleShot(true);
  connect(&waitForConnection_, &QTimer::timeout, this, &EventWake::delivered);
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, [this] {
    nextRetry_ = std::min(nextRetry_ * 2, kLastRetry);
    retry_.start(nextRetry_);
    schedule_.posted();
  });
}

EventWake::~EventWake() = default;

void EventWake::report(const QString& text) {
  if (reported_.contains(text)) return;
  reported_.append(text);
  if (hooks_.report) hooks_.report(text);
}

void EventWake::renew(db::Attachment& company) {
  if (names_.isEmpty() || !company.isOpen() || company.abandoned()) return;
  // The same login again: registered already, or refused (reported); after a lost event
  // connection it is tried again on whatever login there is.
  if (company.threadRule() == login_ && !lost_) {
    // Called at a run's end: that run started after the registration and looked at the queue.
    runSinceRegistration_ = true;
    return;
  }
  runSinceRegistration_ = false;
  listener_ = db::EventListener();
  deliveryWaiting_ = false;
  waitForConnection_.stop();
  login_ = company.threadRule();
  // The client's thread queues the delivery to this object's thread, and only that.
  QPointer<EventWake> self(this);
  try {
    listener_ = db::EventListener(company, names_, [self] {
      QMetaObject::invokeMethod(self, &EventWake::delivered, Qt::QueuedConnection);
    });
  } catch (const db::DbError& e) {
    // While the event connection is lost the server is likely gone: the outage is said by the
    // runs, and the retries go on.
    if (lost_) return;
    // A registration that fails because the connection itself is gone is an outage, not a
    // refusal: a run starts now to find it (and says it), and the retries follow, instead of
    // leaving it to the repeat timer.
    if (connectionBroken(company)) {
      lost();
      return;
    }
    report(QStringLiteral("No se pudo registrar el aviso %1 en la base de datos: %2")
               .arg(names_.join(QStringLiteral(", ")), e.text()));
    return;
  }
  lost_ = false;
  retry_.stop();
  nextRetry_ = kFirstRetry;
  if (hooks_.listening) hooks_.listening(names_.join(QStringLiteral(", ")));
}

bool EventWake::connectionBroken(db::Attachment& company) {
  if (!company.isOpen() || company.abandoned()) return true;
  try {
    company.query(queries::kConnectionProbe);
    return false;
  } catch (const db::DbError&) {
    return true;
  }
}

void EventWake::delivered() {
  if (!listener_.isListening()) return;
  // Taking the posts registers again: a request on the connection, which a run (or its thread
  // reading ahead) may hold while it handles events. The run's end is looked for instead.
  if (hooks_.connectionFree && !hooks_.connectionFree()) {
    deliveryWaiting_ = true;
    waitForConnection_.start(kConnectionLook);
    return;
  }
  deliveryWaiting_ = false;
  const db::EventPosts posts = listener_.takePosts();
  if (posts.lost) {
    lost();
    return;
  }
  // The first answer of a registration: a label committed after the last run and before it
  // was not counted, so one run looks, unless a run has started since the registration.
  if (posts.total() > 0 || (posts.first && !runSinceRegistration_)) schedule_.posted();
}

void EventWake::lost() {
  listener_ = db::EventListener();
  lost_ = true;
  // The login stays the one registered on until a run logs in again; that run starts now and
  // then at growing intervals.
  nextRetry_ = kFirstRetry;
  retry_.start(nextRetry_);
  schedule_.posted();
}

}  // namespace radevore::app
