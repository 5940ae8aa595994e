#include "app/station.h"

#include <QProcessEnvironment>
#include <QTimer>
#include <chrono>

#include "app/connected_run.h"
#include "app/console_text.h"
#include "app/currency_locale.h"
#include "app/front_end.h"
#include "app/installation_faces.h"
#include "app/missing_password.h"
#include "app/pdf_printers.h"
#include "app/program_session.h"
#include "core/error.h"
#include "print/job_reprint.h"
#include "render/regional_settings.h"
#include "report/preview_report_system.h"
#include "report/termination.h"

namespace radevore::app {

namespace {

constexpr int kWindowHistoryJobs = 20;  // jobs in the window's history list

std::unique_ptr<report::QtReportSystem> reportSystem(const report::PrintService& printers,
                                                     const QString& pdfDirectory) {
  if (pdfDirectory.isEmpty()) return std::make_unique<report::QtReportSystem>(printers);
  return std::make_unique<report::QtReportSystem>(printers, report::PdfDirectory{pdfDirectory});
}

}  // namespace

Station::Station(ProgramSession& session, const CommandLine& line, FrontEnd& front)
    : session_(session),
      line_(line),
      front_(front),
      printers_(std::chrono::seconds(line.printTimeoutSeconds)),
      reports_(reportSystem(printers_, line.pdfDirectory)),
      messages_(front.messages()),
      fdm_(messages_),
      form_(front.makeForm(activities_, fdm_, messages_)),
      keeper_(*form_, fdm_, messages_, front.outageNotices(*form_), front.choicesAfterLogin()),
      run_(activities_, *form_, keeper_, *reports_, fdm_.configuration(), fdm_.printerAliases(),
           printers_),
      // The installation's bar-code faces (fuentes.cfg) beside the built-in ones, for the jobs
      // and for the run's warnings about faces that print in another family.
      faces_(installationFaces(faceWarnings_)),
      // The printers that take PDF even where their driver takes the program's own dots.
      pdfPrinters_(pdfPrinters(faceWarnings_)),
      // Every run that printed, was cancelled or failed goes into the job journal, with the
      // document it printed. A journal that can't be written is said once, never in a box, and
      // the runs go on.
      journal_(print::defaultJournalFolder(),
               [&front](const QString& warning) { front.warn(warning); }),
      recorder_(journal_, [this] { return form_->company(); }),
      checker_(*form_, fdm_.configuration(), fdm_.printerAliases(), printers_,
               !line.pdfDirectory.isEmpty()),
      // Taken from the environment when the password position is empty; it then never stands
      // in the process list.
      start_(*form_, fdm_, loginParameters(line, qEnvironmentVariable("ISC_PASSWORD")),
             [this](const UnattendedOutcome& outcome) {
               front_.startFinished(outcome, checkStatus_);
             }) {
  fdm_.limitRequests(std::chrono::seconds(line.dbTimeoutSeconds), session.termination().ending());
  core().setRepeatInterval(line.intervalSeconds * 1000);
  core().acceptEmptyPassword(emptyPasswordLogsIn(line));
  reports_->useFaces(faces_);
  reports_->sendPdfTo(pdfPrinters_);
  run_.useFaces(faces_);
  checker_.useFaces(faces_);
  run_.writesPdfFiles(!line.pdfDirectory.isEmpty());
  run_.holdWhileFetching(messages_);
  reports_->onHandedOver([this](const report::HandedOverJob& job) {
    summaries_.handedOver(job);
    if (!line_.preview) recorder_.handedOver(job);
  });
  if (line.preview) {
    // A preview hands nothing to a printer and takes nothing off the queue: it is no job of the
    // journal (a reprint of it would print labels that are still waiting).
    run_.previewOnly(true);
    reports_->nameFilesWith(QStringLiteral("vista-previa-"));
  } else {
    run_.recordRunsWith(recorder_);
  }
  start_.onLoggedIn([this] { front_.loggedIn(*this); });
  start_.onWarning([this](const QString& warning) { front_.warn(warning); });
  core().setCommands(*this);
  // --check: the print triggers (the unattended start's run) check the format instead.
  core().triggersCheck(line.check);
  wakeOnEvents();
}

void Station::wakeOnEvents() {
  const QStringList events = line_.wakeEvents();
  if (events.isEmpty()) return;
  EventWake::Hooks hooks;
  // A run as the timer starts it: refused while something else runs, then tried again.
  hooks.run = [this] {
    return core().print() == print::PrintRunResult::Busy ? WakeSchedule::RunOutcome::Busy
                                                         : WakeSchedule::RunOutcome::Ran;
  };
  hooks.connectionFree = [this] { return activities_.idle(); };
  hooks.report = [this](const QString& text) { front_.warn(text); };
  hooks.listening = [this](const QString& names) { front_.wakeRegistered(names); };
  wake_ = std::make_unique<EventWake>(events, std::move(hooks));
  // After every login of the window (its fields, the unattended start); a run's new login after
  // an outage is registered at the run's end.
  QObject::connect(&core(), &StationCore::loggedIn, wake_.get(),
                   [this] { wake_->renew(fdm_.Nexora); });
}

Station::~Station() = default;

int Station::exec() {
  front_.started(*this);
  for (const QString& warning : faceWarnings_) front_.warn(warning);
  // Prices follow the regional format; one without a currency symbol (the C locale of a bare
  // service or container) prints them as bare numbers, which somebody should know.
  const QString currencyWarning = missingCurrencyWarning(
      render::RegionalSettings().currencySymbol(), QProcessEnvironment::systemEnvironment());
  if (!currencyWarning.isEmpty()) front_.warn(currencyWarning);
  // The first activation runs the unattended start; where the platform activates no window
  // (no window at all, offscreen, no window manager) it runs once the message loop has started.
  QTimer::singleShot(0, &core(), [this] { start_.FormActivate(); });
  // A signal that came before the message loop (under a box of the window's creation) ends the
  // program here.
  const int status = report::terminationRequested() ? 0 : session_.application().exec();
  front_.stopped(stoppedDuringJob_);
  // A stop while idle (or in a run that found nothing to print) is a clean stop; one that came
  // while a job existed exits with 128 + the signal.
  const int signal = session_.termination().signalNumber();
  if (signal == 0) return status;
  return stoppedDuringJob_ ? 128 + signal : 0;
}

print::PrintRunResult Station::print(const Grant& granted) {
  // No new run once the program is ending; a tick may still be queued.
  if (report::terminationRequested()) return print::PrintRunResult::Busy;
  // A run that starts in an outage and ends in one may not have run at all.
  const bool connectedBefore = !keeper_.inOutage();
  const print::PrintRunResult result = runKeepingConnection(granted, keeper_, run_, fdm_);
  // The run may have logged in again after an outage: the events go with the new login. (A
  // refused trigger leaves the connection to what holds it.)
  if (wake_ && result != print::PrintRunResult::Busy) wake_->renew(fdm_.Nexora);
  // A signal that came while a job existed (stopped, handed over and committed, or failed
  // because the server did not answer within the grace) ends the program with a status that
  // says so.
  if (report::terminationRequested() &&
      (result == print::PrintRunResult::Cancelled || result == print::PrintRunResult::Printed ||
       (result == print::PrintRunResult::Failed && run_.lastRun().labels > 0))) {
    stoppedDuringJob_ = true;
  }
  // A trigger dropped during a run has nothing to tell (and the run's job is not its own).
  if (result == print::PrintRunResult::Busy) return result;
  const RunSummary summary = summaries_.finish(result, run_.lastRun(), keeper_.inOutage(),
                                               connectedBefore || !keeper_.inOutage());
  if (result == print::PrintRunResult::Previewed) {
    writeText(stdout, lastRunText(summary) + u'\n');
  }
  front_.runEnded(*this, result, summary);
  return result;
}

print::PrintRunResult Station::preview(const Grant& granted, report::PreviewPages& pages) {
  if (report::terminationRequested()) return print::PrintRunResult::Busy;
  report::PreviewReportSystem previews(printers_, pages);
  previews.useFaces(faces_);
  previews.sendPdfTo(pdfPrinters_);
  const bool connectedBefore = !keeper_.inOutage();
  const print::PrintRunResult result =
      previewKeepingConnection(granted, keeper_, run_, fdm_, previews);
  if (result == print::PrintRunResult::Busy) return result;
  if (previews.lastJob()) summaries_.handedOver(*previews.lastJob());
  front_.runEnded(*this, result,
                  summaries_.finish(result, run_.lastRun(), keeper_.inOutage(),
                                    connectedBefore || !keeper_.inOutage()));
  return result;
}

print::PrintRunResult Station::checkFormat(const Grant& /*granted*/) {
  // Under the core's grant of the check; none once the program is ending.
  if (report::terminationRequested()) return print::PrintRunResult::Busy;
  checkStatus_ = 1;
  try {
    const print::FormatCheckOutcome outcome = checker_.check(&fdm_.Nexora);
    if (!outcome.message.isEmpty()) {
      lastCheckText_ = outcome.message;
      messages_.showMessage(outcome.message);
      return print::PrintRunResult::NoFormat;
    }
    checkStatus_ = outcome.findings.isEmpty() ? 0 : 1;
    lastCheckText_ =
        outcome.findings.isEmpty()
            ? QStringLiteral("El formato del prefijo %1 no tiene problemas.").arg(form_->prefix())
            : outcome.findings.join(u'\n');
    front_.showCheck(lastCheckText_);
  } catch (const Error& e) {
    lastCheckText_ = e.text();
    messages_.showError(e.text());
    return print::PrintRunResult::Failed;
  }
  return print::PrintRunResult::Previewed;
}

std::vector<print::JournalEntry> Station::latestJobs() {
  if (!listJobs_) return {};
  return journal_.latest(kWindowHistoryJobs);
}

print::ReprintOutcome Station::reprint(const Grant& /*granted*/, qint64 id) {
  // A reprint goes where --reprint sends it.
  return print::reprintJob(journal_, id, line_.pdfDirectory, printers_.requestTimeout());
}

}  // namespace radevore::app
