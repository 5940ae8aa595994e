#pragma once

#include <QString>
#include <functional>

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
};

}  // namespace radevore::report
