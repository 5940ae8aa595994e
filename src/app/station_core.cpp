#include "app/station_core.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

#include "app/data_module.h"
#include "app/run_summary.h"
#include "app/station_form.h"
#include "print/user_messages.h"

namespace radevore::app {

namespace {

constexpr int kRepeatInterval = 90000;  // ms between print runs of the timer

}  // namespace

StationCore::StationCore(print::RunController& activities, Fdm& fdm, print::UserMessages& messages,
                         StationForm& form, QObject* timerParent)
    : activities_(activities),
      fdm_(fdm),
      messages_(messages),
      form_(form),
      login_(form, fdm, messages) {
  // A child of the window when there is one, where the window's name for it applies.
  repeat_.setParent(timerParent);
  repeat_.setObjectName(QStringLiteral("Timer1"));
  repeat_.setInterval(kRepeatInterval);
  connect(&repeat_, &QTimer::timeout, this, [this] { print(); });
  repeat_.start();
}

void StationCore::setRepeatInterval(int milliseconds) {
  repeat_.start(milliseconds);
}

int StationCore::remainingTime() const {
  // A coarse timer may report a little more than its interval.
  return repeat_.isActive() ? std::min(repeat_.remainingTime(), repeat_.interval()) : -1;
}

print::PrintRunResult StationCore::print() {
  if (commands_ == nullptr) return print::PrintRunResult::NothingToPrint;
  if (triggersCheck_) return checkFormat();
  print::PrintRunResult result;
  QElapsedTimer clock;
  {
    // A trigger while anything else runs (a tick or F2 handled inside a run's message box) is
    // dropped; the next tick comes soon.
    const print::RunController::Ticket granted = activities_.start(print::Activity::Run);
    if (!granted) return print::PrintRunResult::Busy;
    clock.start();
    result = commands_->print(granted);
  }
  emit ran(result, clock.elapsed());
  afterActivity();
  // Other programs (a --reprint, another station of this user) write the journal too; this
  // run's own job is written once the run has returned, and listed then.
  if (result != print::PrintRunResult::Busy) emit jobsChanged();
  return result;
}

print::PrintRunResult StationCore::preview(
    const std::function<print::PrintRunResult(const Grant&)>& draw) {
  if (commands_ == nullptr) return print::PrintRunResult::Busy;
  // Not under a run or a reprint: the preview is a run of its own.
  const print::RunController::Ticket granted = activities_.start(print::Activity::Preview);
  if (!granted) return print::PrintRunResult::Busy;
  return draw(granted);
}

print::PrintRunResult StationCore::checkFormat() {
  if (commands_ == nullptr) return print::PrintRunResult::Busy;
  print::PrintRunResult result;
  {
    const print::RunController::Ticket granted = activities_.start(print::Activity::Check);
    if (!granted) return print::PrintRunResult::Busy;
    result = commands_->checkFormat(granted);
  }
  afterActivity();
  return result;
}

print::ReprintOutcome StationCore::reprint(qint64 id) {
  print::ReprintOutcome outcome;
  if (commands_ == nullptr) return outcome;
  {
    // A reprint in the middle of a run would hand a job to the printer while the run's own is
    // being drawn, and hold up the run's labels. No run starts while it works or shows its
    // error.
    const print::RunController::Ticket granted = activities_.start(print::Activity::Reprint);
    if (!granted) return outcome;
    outcome = commands_->reprint(granted, id);
    emit jobsChanged();
    // Said where the runs are said: a box would hold up the runs until somebody closed it.
    if (outcome.ok) {
      StationStatus next = status_;
      next.lastRun = reprintLine(outcome.text);
      publish(std::move(next));
    } else {
      messages_.showError(outcome.text);
    }
  }
  afterActivity();
  return outcome;
}

void StationCore::login() {
  // A login closes and reopens the company connection that a run is reading and holding its
  // labels on; it waits for the end of the run instead. One during a login is dropped.
  if (!activities_.loginNowOrLater()) return;
  {
    const print::RunController::Ticket ticket = activities_.start(print::Activity::Login);
    if (!ticket) return;
    login_.CiaExit();
    showConnection();
  }
  emit loggedIn();
  afterActivity();
}

bool StationCore::close() {
  // The run's job would otherwise keep the program alive, printing on every tick: stop the job
  // (its labels stay queued) and end once the run returns.
  if (activities_.closeNowOrLater()) return true;
  repeat_.stop();
  return false;
}

bool StationCore::afterActivity() {
  switch (activities_.takeAfterIdle()) {
    case print::RunController::AfterIdle::Close:
      // The close came while the run held the program; the run has rolled back or committed,
      // so the program may end now. Queued behind whatever the run's caller posts on its return.
      QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
      return true;
    case print::RunController::AfterIdle::Login:
      login();
      break;
    case print::RunController::AfterIdle::Nothing:
      break;
  }
  return false;
}

void StationCore::showLastRun(const RunSummary& summary) {
  const QString line = lastRunLine(summary);
  if (line.isEmpty()) return;  // a dropped trigger tells nothing new
  StationStatus next = status_;
  next.lastRun = line;
  publish(std::move(next));
  emit lastRunShown(summary);
}

void StationCore::showConnectionLost(const QString& error) {
  StationStatus next = status_;
  next.connection = QStringLiteral("Conexión perdida con la compañía ") + form_.company() +
                    QStringLiteral(": ") + error.section(u'\n', 0, 0).trimmed() +
                    QStringLiteral("; se reintenta antes de cada impresión");
  publish(std::move(next));
}

void StationCore::showConnection() {
  StationStatus next = status_;
  if (fdm_.Nexora.isOpen()) {
    next.connection = QStringLiteral("Conectado a la compañía ") + form_.company() +
                      QStringLiteral(" (") + form_.server() + u')';
  } else if (!login_.lastError().isEmpty()) {
    next.connection = QStringLiteral("Sin conexión con la compañía ") + form_.company() +
                      QStringLiteral(": ") + login_.lastError().section(u'\n', 0, 0).trimmed();
  }
  publish(std::move(next));
}

void StationCore::publish(StationStatus status) {
  if (status == status_) return;
  status_ = std::move(status);
  emit statusChanged(status_);
}

}  // namespace radevore::app
