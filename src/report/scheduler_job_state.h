#pragma once

#include <QString>
#include <chrono>

#include "report/cups_connection.h"

namespace radevore::report {

// What became of a job the scheduler once accepted.
enum class SchedulerJobState {
  Kept,      // pending, held, processing, stopped or completed: it was handed over
  Dropped,   // canceled or aborted, or the scheduler no longer knows the job id
  NoAnswer,  // the scheduler could not be asked
};

struct SchedulerJobAnswer {
  SchedulerJobState state = SchedulerJobState::NoAnswer;
  QString reason;  // the scheduler's own text when it could not be asked
};

// Asks the scheduler for the state of job `jobId`.
SchedulerJobAnswer schedulerJobState(int jobId, std::chrono::milliseconds timeout = kCupsTimeout);

}  // namespace radevore::report
