#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

#include "core/error.h"
#include "report/report_canvas.h"

namespace radevore::report {

enum class ReportOutcome { Printed, Cancelled };

// A job as it was handed over: its title, pages, where it went (the printer's name or the PDF
// file) and a PDF of its pages, valid only while the observer is being called.
struct HandedOverJob {
  QString title;
  int pages = 0;
  QString destination;
  QString document;
  int jobId = 0;  // the scheduler's job id; 0 for a PDF file
};

// Where a drawn job is about to go: the printer's queue, or for a PDF file the path its final
// name starts with ("<folder>/<stamp>-", followed by a sequence number and ".pdf").
struct HandingOver {
  QString destination;
  bool pdfFile = false;
};

// Told of one job on either side of its hand-over, so that a job whose program dies in between
// can be found again: before the scheduler (or the file's final name) gets it, and once it has.
class HandOverWatch {
 public:
  virtual ~HandOverWatch() = default;
  virtual void handingOver(const HandingOver& job) = 0;
  // The scheduler created the job (its document not yet sent): the id to ask about it by.
  virtual void created(int jobId) = 0;
  virtual void accepted(const HandedOverJob& job) = 0;
  // Job attributes the job is created with, asked after handingOver.
  virtual QList<std::pair<QByteArray, QByteArray>> jobAttributes() const { return {}; }
};

// An error raised by the report system (an invalid printer, an output file that cannot be
// written), carrying its own text for the general error display.
class ReportError : public Error {
 public:
  using Error::Error;
};

// The report system that runs print jobs (RvSystem1). It keeps the current printer and its paper
// from job to job.
class ReportSystem {
 public:
  using Callback = std::function<void(ReportCanvas&)>;
  virtual ~ReportSystem() = default;

  // Runs one print job: a fresh canvas on the current printer (inches, margins 0, portrait);
  // beforePrint before the first page exists; then print once on page 1; then, unless cancelled
  // from the status window, hands all pages over as one job named by the title. Returns only
  // when the job has been handed over or cancelled; anything the callbacks or the output throw
  // ends the job and propagates, with nothing handed over.
  virtual ReportOutcome RunReport(const Callback& beforePrint, const Callback& print) = 0;
  // The printer the current job goes to (once its set-up has chosen it), or the last job went to;
  // "" for jobs that go to no printer.
  virtual QString printerName() const { return {}; }

  // The jobs from now on are told to `watch` (null: to nobody). A report system that hands
  // nothing over (a preview) ignores it.
  virtual void watchHandOver(HandOverWatch* watch) { (void)watch; }
};

}  // namespace radevore::report
