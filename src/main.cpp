// radevore: prints the shelf labels waiting in the ERP's company database.

#include <QApplication>
#include <QDateTime>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/command_line.h"
#include "app/connection_keeper.h"
#include "app/currency_locale.h"
#include "app/data_module.h"
#include "app/installation_faces.h"
#include "app/job_history.h"
#include "app/journal_recorder.h"
#include "app/log_messages.h"
#include "app/main_window.h"
#include "app/message_box_messages.h"
#include "app/outage_notices.h"
#include "app/run_summary.h"
#include "app/service_notifier.h"
#include "app/stderr_messages.h"
#include "app/termination_signals.h"
#include "app/unattended_start.h"
#include "core/heap_settings.h"
#include "db/attachment.h"
#include "print/format_check_run.h"
#include "print/held_messages.h"
#include "print/job_journal.h"
#include "print/job_reprint.h"
#include "print/print_run.h"
#include "render/regional_settings.h"
#include "report/preview_report_system.h"
#include "report/print_service.h"
#include "report/qt_report_system.h"
#include "report/termination.h"

namespace {

using radevore::app::CommandLine;
using radevore::app::UnattendedOutcome;
using radevore::print::PrintRunResult;

constexpr int kWindowHistoryJobs = 20;  // jobs in the window's history list

void write(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// The exit status of a one-shot run: 0 when it printed or found nothing to print.
int onceStatus(const UnattendedOutcome& outcome) {
  if (outcome.kind != UnattendedOutcome::Kind::Ran) return 1;
  // Labels another station was printing are that station's work, not a failure of this one.
  return outcome.result == PrintRunResult::Printed || outcome.result == PrintRunResult::Previewed ||
                 outcome.result == PrintRunResult::NothingToPrint ||
                 outcome.result == PrintRunResult::TakenByAnotherStation
             ? 0
             : 1;
}

// Without a window the platform's own notes (window hints, runtime folders) are no news for a
// log; the program's messages do not go through Qt's message handler.
void dropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg) write(stderr, text + u'\n');
}

QStringList rawArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

// --history and --reprint: the job journal only, no display and no login.
int journalCommand(const CommandLine& line) {
  radevore::print::JobJournal journal(
      radevore::print::defaultJournalFolder(),
      [](const QString& warning) { write(stderr, warning + u'\n'); });
  if (line.action == CommandLine::Action::History) {
    const radevore::app::HistoryOutcome history =
        radevore::app::historyText(journal, line.historyCount);
    if (!history.ok) {
      write(stderr, history.text + u'\n');
      return 1;
    }
    write(stdout, history.text);
    return 0;
  }
  const radevore::print::ReprintOutcome outcome =
      radevore::print::reprintJob(journal, line.reprintId, line.pdfDirectory);
  write(outcome.ok ? stdout : stderr, outcome.text + u'\n');
  return outcome.ok ? 0 : 1;
}

// The window or the unattended start, until the message loop ends. Every object of the run
// (connections, journal, report system, window) is destroyed before it returns.
int runProgram(int argc, char** argv, const CommandLine& line) {
  using namespace radevore;

  if (line.headless()) {
    // No window wanted: no display needed either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtNotes);
  }
  // A password given as position 3 leaves the process list as soon as it has been read.
  app::hideArgument(argc, argv, line.parameter(3));
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);

  // SIGTERM, SIGINT or SIGHUP, from here on (the window's first message boxes come next): a run
  // in progress stops its job (or commits one already handed over), its database requests give
  // up within a short grace, and it unwinds before the message loop returns; every message box
  // closes. A stop while idle (or in a run that found nothing to print) is a clean stop, exit 0;
  // a stop that came while a job existed exits with 128 + the signal. A program still not ended
  // a few seconds later (a login to a server that does not answer) is ended where it stands.
  app::TerminationSignals termination([&line](int) {
    const QString text =
        QStringLiteral("Detenido sin esperar más al servidor: lo que no se confirmó sigue en cola");
    const QString stopLine =
        line.service
            ? app::LogMessages::line(QDateTime::currentDateTimeUtc(), app::LogMessages::Level::Info,
                                     QStringLiteral("Servicio ") + text.toLower())
            : text;
    write(stderr, stopLine + u'\n');
  });
  int stopStatus = 0;
  QObject::connect(&termination, &app::TerminationSignals::requested, &application, [] {
    QCoreApplication::exit(0);
    // A box may be open before the message loop runs (the window's creation asks about a
    // missing settings file), where exit() does nothing: the boxes close themselves.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isModal() && widget->isVisible()) widget->close();
    }
  });
  // Taken when the password position is empty; it then never stands in the process list.
  const QString environmentPassword = qEnvironmentVariable("ISC_PASSWORD");

  app::MessageBoxMessages boxes;
  app::StderrMessages errors;
  app::LogMessages log;
  // Held back by the print run while its fetch transaction holds the queued labels.
  print::HeldMessages messages(line.service ? static_cast<print::UserMessages&>(log)
                               : line.once  ? static_cast<print::UserMessages&>(errors)
                                            : static_cast<print::UserMessages&>(boxes));

  report::QtPrintService printers;
  std::unique_ptr<report::QtReportSystem> reports =
      line.pdfDirectory.isEmpty() ? std::make_unique<report::QtReportSystem>(printers)
                                  : std::make_unique<report::QtReportSystem>(
                                        printers, report::PdfDirectory{line.pdfDirectory});

  app::Fdm fdm(messages);
  fdm.limitRequests(std::chrono::seconds(line.dbTimeoutSeconds), termination.ending());
  app::Tflabrions window(fdm, messages);
  window.setRepeatInterval(line.intervalSeconds * 1000);
  boxes.setParent(&window);

  // A database outage: one log line (service) or one box that waits for nobody (window), then
  // quiet new logins before each run until one succeeds.
  app::ConnectionKeeper::Notices notices;
  if (line.service) {
    notices = app::serviceOutageNotices(log, window);
  } else if (!line.once) {
    notices = app::windowOutageNotices(window);
  } else {
    notices.outage = [&](const QString& error) { errors.showError(error); };
  }
  // The service has nobody to change the choices: after a new login it takes its own again.
  std::optional<app::ConnectionKeeper::Choices> choices;
  if (line.service) {
    choices = app::ConnectionKeeper::Choices{line.parameter(5), line.parameter(6)};
  }
  app::ConnectionKeeper keeper(window, fdm, messages, notices, choices);

  // Under systemd (a notify unit) the service says when it is up, what it is doing, and that its
  // event loop still turns.
  std::optional<app::ServiceNotifier> notifier;
  if (line.service) notifier.emplace();
  print::PrintRun run(window, keeper, *reports, fdm.configuration(), fdm.printerAliases(),
                      printers);
  // The installation's bar-code faces (fuentes.cfg) beside the built-in ones, for the jobs and
  // for the run's warnings about faces that print in another family.
  QStringList faceWarnings;
  const report::FaceTable faces = app::installationFaces(faceWarnings);
  reports->useFaces(faces);
  run.useFaces(faces);
  run.writesPdfFiles(!line.pdfDirectory.isEmpty());
  run.holdWhileFetching(messages);
  // Every run that printed, was cancelled or failed goes into the job journal, with the document
  // it printed. A journal that can't be written is said once, in the log or on standard error
  // (never in a box that would wait for somebody), and the runs go on.
  print::JobJournal journal(print::defaultJournalFolder(), [&](const QString& warning) {
    if (line.service) {
      log.warning(warning);
    } else {
      write(stderr, warning + u'\n');
    }
  });
  app::JournalRecorder recorder(journal, [&window] { return window.company(); });
  // The facts of each run for the window's status line and the service's log.
  app::RunSummaryCollector summaries;
  reports->onHandedOver([&](const report::HandedOverJob& job) {
    summaries.handedOver(job);
    if (!line.preview) recorder.handedOver(job);
  });
  if (line.preview) {
    // A preview hands nothing to a printer and takes nothing off the queue: it is no job of the
    // journal (a reprint of it would print labels that are still waiting).
    run.previewOnly(true);
    reports->nameFilesWith(QStringLiteral("vista-previa-"));
  } else {
    run.recordRunsWith(recorder);
  }
  // The format check: its lines on standard output with --check, in one box in the window.
  print::FormatCheckRun checker(window, fdm.configuration(), fdm.printerAliases(), printers,
                                !line.pdfDirectory.isEmpty());
  checker.useFaces(faces);
  int checkStatus = 1;
  auto checkFormat = [&] {
    checkStatus = 1;
    try {
      const print::FormatCheckOutcome outcome = checker.check(&fdm.Nexora);
      if (!outcome.message.isEmpty()) {
        messages.showMessage(outcome.message);
        return PrintRunResult::NoFormat;
      }
      checkStatus = outcome.findings.isEmpty() ? 0 : 1;
      const QString text =
          outcome.findings.isEmpty()
              ? QStringLiteral("El formato del prefijo %1 no tiene problemas.").arg(window.prefix())
              : outcome.findings.join(u'\n');
      if (line.once) {
        write(stdout, text + u'\n');
      } else {
        boxes.showMessage(text);
      }
    } catch (const Error& e) {
      messages.showError(e.text());
      return PrintRunResult::Failed;
    }
    return PrintRunResult::Previewed;
  };
  if (!line.headless()) window.setCheckCommand(checkFormat);
  window.setPrintCommand([&] {
    // No new run once the program is ending; a tick may still be queued.
    if (report::terminationRequested()) return PrintRunResult::Busy;
    if (line.check) return checkFormat();
    const PrintRunResult result = app::runKeepingConnection(keeper, run, fdm);
    // A signal that came while a job existed (stopped, handed over and committed, or failed
    // because the server did not answer within the grace) ends the program with a status that
    // says so.
    if (report::terminationRequested() &&
        (result == PrintRunResult::Cancelled || result == PrintRunResult::Printed ||
         (result == PrintRunResult::Failed && run.lastRun().labels > 0))) {
      stopStatus = 128 + termination.signalNumber();
    }
    // A trigger dropped during a run has nothing to tell (and the run's job is not its own).
    if (result == PrintRunResult::Busy) return result;
    const app::RunSummary summary = summaries.finish(result, run.lastRun(), keeper.inOutage());
    if (!line.once) window.showLastRun(summary);
    if (notifier) notifier->status(window.statusText());
    // The job went to the default printer: a warning, never a box that waits for somebody.
    if (!summary.warning.isEmpty()) {
      if (line.service) {
        log.warning(summary.warning);
      } else if (line.once) {
        errors.showMessage(summary.warning);
      }
    }
    if (result == PrintRunResult::Previewed) write(stdout, app::lastRunText(summary) + u'\n');
    // The service's news is each job handed over; its errors and messages are logged already.
    if (line.service && result == PrintRunResult::Printed) log.info(app::lastRunText(summary));
    return result;
  });
  window.setCancelCommand([&] { run.cancel(); });
  if (!line.headless()) {
    // The window's preview: the --preview run, drawn into a print preview instead of a file.
    window.setPreviewCommand([&](report::PreviewPages& pages) {
      if (report::terminationRequested()) return PrintRunResult::Busy;
      report::PreviewReportSystem previews(printers, pages);
      previews.useFaces(faces);
      const PrintRunResult result = app::previewKeepingConnection(keeper, run, fdm, previews);
      if (result == PrintRunResult::Busy) return result;
      if (previews.lastJob()) summaries.handedOver(*previews.lastJob());
      window.showLastRun(summaries.finish(result, run.lastRun(), keeper.inOutage()));
      return result;
    });
    // The last jobs in the window, listed again once each run's job has been written; a
    // reprint goes where --reprint sends it.
    window.setJobHistory(
        [&journal] { return journal.latest(kWindowHistoryJobs); },
        [&journal, &line](qint64 id) { return print::reprintJob(journal, id, line.pdfDirectory); });
    recorder.onWritten([&window] { window.refreshHistory(); });
  }

  app::UnattendedStart start(
      window, fdm, app::loginParameters(line, environmentPassword),
      [&](const UnattendedOutcome& outcome) {
        if (line.service && outcome.kind == UnattendedOutcome::Kind::NotConnected) {
          // The error is in the log already; every tick tries a new login.
          keeper.startOutage(QString());
        }
        if (!line.once) return;
        const int status = !line.check                                    ? onceStatus(outcome)
                           : outcome.kind == UnattendedOutcome::Kind::Ran ? checkStatus
                                                                          : 1;
        QMetaObject::invokeMethod(
            &application, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
      });

  start.onLoggedIn([&] {
    if (!notifier) return;
    notifier->status(window.statusText());
    notifier->ready();
  });
  if (!line.headless()) {
    QObject::connect(&window, &app::Tflabrions::activated, &window, [&] { start.FormActivate(); });
    window.show();
  }
  if (line.service) {
    log.info(QStringLiteral("Servicio iniciado: cada %1 s, prefijo %2")
                 .arg(line.intervalSeconds)
                 .arg(line.parameter(5)));
  }
  // Prices follow the regional format; one without a currency symbol (the C locale of a bare
  // service or container) prints them as bare numbers, which somebody should know.
  const QString currencyWarning = app::missingCurrencyWarning(
      render::RegionalSettings().currencySymbol(), QProcessEnvironment::systemEnvironment());
  for (const QString& warning : faceWarnings) {
    if (line.service) {
      log.warning(warning);
    } else {
      write(stderr, warning + u'\n');
    }
  }
  if (!currencyWarning.isEmpty()) {
    if (line.service) {
      log.warning(currencyWarning);
    } else {
      write(stderr, currencyWarning + u'\n');
    }
  }
  // The first activation runs the unattended start; where the platform activates no window
  // (no window at all, offscreen, no window manager) it runs once the message loop has started.
  QTimer::singleShot(0, &window, [&] { start.FormActivate(); });
  // A signal that came before the message loop (under a box of the window's creation) ends the
  // program here.
  const int status = report::terminationRequested() ? 0 : application.exec();
  if (notifier) notifier->stopping();
  if (line.service) {
    log.info(stopStatus == 0 ? QStringLiteral("Servicio detenido")
                             : QStringLiteral("Servicio detenido durante una impresión"));
  }
  return termination.signalNumber() != 0 ? stopStatus : status;
}

// After a one-shot run through a server, the database client library's teardown at exit waits
// a fixed 50 ms for network threads that have already ended. By then every attachment is
// detached, the job handed over and committed and the journal closed, so the process ends
// without it. The embedded engine's own shutdown is kept, and so is the normal exit under the
// sanitizers, whose checks run at exit.
bool endsWithoutClientTeardown([[maybe_unused]] const CommandLine& line) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#else
  return line.once && radevore::db::isServerDatabase(line.parameter(1));
#endif
}

}  // namespace

int main(int argc, char** argv) {
  using namespace radevore;

  // Before any thread exists: SIGTERM, SIGINT and SIGHUP are then seen only by the watcher.
  app::TerminationSignals::blockInThisProcess();

  keepPageBuffersInTheHeap();

  // The command line is read before Qt sees it, and Qt gets none of it: its own options
  // (-platform, -reverse...) must not take a position such as a password away.
  const CommandLine line = app::parseCommandLine(rawArguments(argc, argv));
  switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
      write(stdout, line.text);
      return 0;
    case CommandLine::Action::UsageError:
      write(stderr, line.error + QStringLiteral("\nradevore --help shows the usage.\n"));
      return 2;
    case CommandLine::Action::History:
    case CommandLine::Action::Reprint:
      return journalCommand(line);
    case CommandLine::Action::Run:
      break;
  }
  const int status = runProgram(argc, argv, line);
  if (endsWithoutClientTeardown(line)) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
