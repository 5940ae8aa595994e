#pragma once

#include <QtGlobal>
#include <vector>

#include "print/job_journal.h"
#include "print/job_reprint.h"
#include "print/print_run.h"

namespace radevore::report {
class PreviewPages;
}

namespace radevore::app {

// What the window asks of the program behind it. The window decides nothing about what may run:
// every command asks the program's run controller, and a refused one comes back Busy.
class StationCommands {
 public:
  virtual ~StationCommands() = default;

  // The print run of F2, the print button and the repeat timer.
  virtual print::PrintRunResult print() = 0;
  // F3: a run drawing the waiting labels on `pages`, then giving them back.
  virtual print::PrintRunResult preview(report::PreviewPages& pages) = 0;
  // F4: the format check of the chosen prefix; it shows its own findings.
  virtual print::PrintRunResult checkFormat() = 0;
  // The last jobs of the journal, newest first, for the history list.
  virtual std::vector<print::JournalEntry> latestJobs() = 0;
  // "Reimprimir": sends a kept document again.
  virtual print::ReprintOutcome reprint(qint64 id) = 0;
};

}  // namespace radevore::app
