#pragma once

#include "core/error.h"

namespace radevore::report {

// Ends a job at the drawing operation after "Cancel" (the status window's button, its close box,
// a stop request or a termination signal). The report system turns it into
// ReportOutcome::Cancelled, and the job's labels stay queued; its text is shown only where a
// cancel is reported like an error.
class JobCancelled : public Error {
 public:
  JobCancelled() : Error(QStringLiteral("Trabajo de impresión cancelado")) {}
};

}  // namespace radevore::report
