#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "print/print_run.h"
#include "print/print_seams.h"
#include "report/report_system.h"

namespace radevore::app {

// What one print run did, as the window's status line and the service's log tell it.
struct RunSummary {
  QDateTime time;  // when the run ended, local time
  print::PrintRunResult result = print::PrintRunResult::NothingToPrint;
  QString prefix;
  int labels = 0;       // labels drawn
  int pages = 0;        // pages of the job handed over (or previewed)
  QString destination;  // the printer's name, or the PDF file written
  QString error;        // why a failed run failed
  QString warning;      // the run's warnings (FinishedRun::warning), the printer's state among them
  qint64 journalId = 0;  // the job's row in the job journal (--history); 0 when it has none
  int printerJobId = 0;  // the scheduler's job id; 0 for a PDF file or no job
  // The labels it fetched and left on the queue (failed, cancelled, taken over, previewed); 0
  // for a printed or empty run; -1 when the run's account is not its own (it never ran).
  int givenBack = -1;
};

// Which job a log line speaks of: " [trabajo 12, CUPS Zebra-345]", " [trabajo 12]" for a PDF
// file; "" for a run without a job of the journal.
QString jobTag(const RunSummary& summary);

// The facts of the run in one Spanish line: "Trabajo de impresión entregado (prefijo RT01):
// 5 rótulos, 1 página, impresora Zebra", "Sin rótulos en cola (prefijo RT01)", the error...
// Empty for a trigger that was dropped because a run was in progress.
QString lastRunText(const RunSummary& summary);

// The countdown to the next run: "Próxima impresión en 1:05"; "Sin impresión programada" when
// the timer does not run (`milliseconds` below 0).
QString nextRunText(int milliseconds);

// Collects a run's facts while it runs: the job the report system handed over, then the run's
// own account when it ends.
class RunSummaryCollector {
 public:
  // The report system's observer.
  void handedOver(const report::HandedOverJob& job) { job_ = job; }

  // The summary of the run that has just ended with `result`; `run` is the print run's account
  // of it. `connectionLost`: the company connection was broken, so the run could not print
  // (whether it started or not). `ran`: `run` is this run's account, not an earlier one's (the
  // run did not start for want of a connection). Forgets the handed-over job.
  RunSummary finish(print::PrintRunResult result, const print::FinishedRun& run,
                    bool connectionLost = false, bool ran = true);

 private:
  std::optional<report::HandedOverJob> job_;
};

}  // namespace radevore::app
