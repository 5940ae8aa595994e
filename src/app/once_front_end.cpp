#include "app/once_front_end.h"

#include <QCoreApplication>

#include "app/console_text.h"
#include "app/run_summary.h"
#include "db/attachment.h"

namespace radevore::app {

namespace {

// The exit status of a one-shot run: 0 when it printed or found nothing to print.
int onceStatus(const UnattendedOutcome& outcome) {
  using print::PrintRunResult;
  if (outcome.kind != UnattendedOutcome::Kind::Ran) return 1;
  // Labels another station was printing are that station's work, not a failure of this one.
  return outcome.result == PrintRunResult::Printed || outcome.result == PrintRunResult::Previewed ||
                 outcome.result == PrintRunResult::NothingToPrint ||
                 outcome.result == PrintRunResult::TakenByAnotherStation
             ? 0
             : 1;
}

}  // namespace

void OnceFrontEnd::stoppedWithoutWaiting(const QString& text) const {
  writeText(stderr, text + u'\n');
}

void OnceFrontEnd::warn(const QString& text) {
  writeText(stderr, text + u'\n');
}

ConnectionKeeper::Notices OnceFrontEnd::outageNotices(StationForm&) {
  ConnectionKeeper::Notices notices;
  notices.outage = [this](const QString& error) { errors_.showError(error); };
  return notices;
}

void OnceFrontEnd::runEnded(Station&, print::PrintRunResult result, const RunSummary& summary) {
  // The job went to the default printer: a warning, never a box that waits for somebody.
  if (!summary.warning.isEmpty()) errors_.showMessage(summary.warning);
  // One line of what the run did: labels, pages, the printer or file and the job (a preview has
  // said its own; errors are on standard error already).
  using print::PrintRunResult;
  if (result == PrintRunResult::Printed || result == PrintRunResult::NothingToPrint ||
      result == PrintRunResult::TakenByAnotherStation) {
    writeText(stdout, lastRunText(summary) + jobTag(summary) + u'\n');
  }
}

void OnceFrontEnd::showCheck(const QString& text) {
  writeText(stdout, text + u'\n');
}

void OnceFrontEnd::startFinished(const UnattendedOutcome& outcome, int checkStatus) {
  const int status = !line_.check                                   ? onceStatus(outcome)
                     : outcome.kind == UnattendedOutcome::Kind::Ran ? checkStatus
                                                                    : 1;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [status] { QCoreApplication::exit(status); },
      Qt::QueuedConnection);
}

// After a one-shot run through a server, the database client library's teardown at exit waits
// a fixed 50 ms for network threads that have already ended. By then every attachment is
// detached, the job handed over and committed and the journal closed, so the process ends
// without it. The embedded engine's own shutdown is kept, and so is the normal exit under the
// sanitizers, whose checks run at exit.
bool OnceFrontEnd::endsWithoutClientTeardown() const {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#else
  return db::isServerDatabase(line_.parameter(1));
#endif
}

}  // namespace radevore::app
