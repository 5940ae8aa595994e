#pragma once

#include <QtGlobal>
#include <vector>

#include "print/job_journal.h"
#include "print/job_reprint.h"
#include "print/print_run.h"
#include "print/run_controller.h"

namespace radevore::report {
class PreviewPages;
}

namespace radevore::app {

// What the station's core asks of the program behind it. Nothing here decides what may run:
// the core asks the run controller, and a command that changes anything is called only with the
// grant it was given (`granted`), held until it returns.
class StationCommands {
 public:
  using Grant = print::RunController::Ticket;
  virtual ~StationCommands() = default;

  // The print run of F2, the print button, the repeat timer and the wake-up.
  virtual print::PrintRunResult print(const Grant& granted) = 0;
  // F3: a run drawing the waiting labels on `pages`, then giving them back.
  virtual print::PrintRunResult preview(const Grant& granted, report::PreviewPages& pages) = 0;
  // F4: the format check of the chosen prefix; it shows its own findings.
  virtual print::PrintRunResult checkFormat(const Grant& granted) = 0;
  // The last jobs of the journal, newest first, for the history list.
  virtual std::vector<print::JournalEntry> latestJobs() = 0;
  // "Reimprimir": sends a kept document again.
  virtual print::ReprintOutcome reprint(const Grant& granted, qint64 id) = 0;
};

}  // namespace radevore::app
