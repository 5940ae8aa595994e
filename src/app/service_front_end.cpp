#include "app/service_front_end.h"

#include <QDateTime>

#include "app/console_text.h"
#include "app/outage_notices.h"
#include "app/run_summary.h"
#include "app/station.h"
#include "app/station_core.h"
#include "app/station_form.h"

namespace radevore::app {

void ServiceFrontEnd::stoppedWithoutWaiting(const QString& text) const {
  writeText(stderr, LogMessages::line(QDateTime::currentDateTimeUtc(), LogMessages::Level::Info,
                                      QStringLiteral("Servicio ") + text.toLower()) +
                        u'\n');
}

ConnectionKeeper::Notices ServiceFrontEnd::outageNotices(StationForm& form) {
  // The status line (systemctl status) follows the connection as the log does: never
  // "Conectado" beside a run that had no connection.
  ConnectionKeeper::Notices logged = serviceOutageNotices(log_, form);
  ConnectionKeeper::Notices notices;
  StationCore& core = form.core();
  notices.outage = [&core, outage = std::move(logged.outage)](const QString& error) {
    core.showConnectionLost(error);
    if (outage) outage(error);
  };
  notices.back = [&core, back = std::move(logged.back)] {
    core.showConnectionBack();
    if (back) back();
  };
  return notices;
}

std::optional<ConnectionKeeper::Choices> ServiceFrontEnd::choicesAfterLogin() const {
  // Nobody changes the choices of a service: after a new login it takes its own again.
  return ConnectionKeeper::Choices{line_.parameter(5), line_.parameter(6)};
}

void ServiceFrontEnd::started(Station& station) {
  station_ = &station;
  notifier_.emplace();
  const QStringList events = line_.wakeEvents();
  log_.info(QStringLiteral("Servicio iniciado: cada %1 s, prefijo %2%3")
                .arg(line_.intervalSeconds)
                .arg(line_.parameter(5))
                .arg(events.isEmpty() ? QString()
                                      : QStringLiteral(", y con cada aviso ") +
                                            events.join(QStringLiteral(", "))));
  for (const QString& warning : startWarnings_) log_.warning(warning);
}

void ServiceFrontEnd::wakeRegistered(const QString& names) {
  log_.info(QStringLiteral("Esperando los avisos %1 de la base de datos").arg(names));
}

void ServiceFrontEnd::loggedIn(Station& station) {
  notifier_->status(station.core().status().text());
  notifier_->ready();
}

void ServiceFrontEnd::runEnded(Station& station, print::PrintRunResult result,
                               const RunSummary& summary) {
  station.core().showLastRun(summary);
  notifier_->status(station.core().status().text());
  // Each line of a job names it: its row in the job journal and the scheduler's job.
  const QString tag = jobTag(summary);
  if (!summary.warning.isEmpty()) log_.warning(summary.warning + tag);
  // The service's news is each job handed over; its errors and messages are logged already.
  if (result == print::PrintRunResult::Printed) log_.info(lastRunText(summary) + tag);
  // A run that did not fail ends the errors that repeated run after run.
  if (result != print::PrintRunResult::Failed && result != print::PrintRunResult::Busy)
    log_.cleared();
}

void ServiceFrontEnd::startFinished(const UnattendedOutcome& outcome, int) {
  // The error is in the log already; every tick tries a new login.
  if (outcome.kind == UnattendedOutcome::Kind::NotConnected) station_->keeper().startOutage({});
}

void ServiceFrontEnd::stopped(bool duringJob) {
  if (notifier_) notifier_->stopping();
  notifier_.reset();  // its timer goes with the message loop
  log_.info(duringJob ? QStringLiteral("Servicio detenido durante una impresión")
                      : QStringLiteral("Servicio detenido"));
}

}  // namespace radevore::app
