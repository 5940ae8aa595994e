#pragma once

#include <QString>
#include <chrono>

#include "report/cups_connection.h"

namespace radevore::report {

// What became of a job the scheduler once accepted.
enum class SchedulerJobState {
  Kept,      // pending, held, processing, stopped or completed, with its document
  Dropped,   // canceled or aborted, unknown to the scheduler, or without its document
  NoAnswer,  // the scheduler could not be asked
};

struct SchedulerJobAnswer {
  SchedulerJobState state = SchedulerJobState::NoAnswer;
  QString reason;  // the scheduler's own text when it could not be asked
};

// Asks the scheduler for the state of job `jobId`. A job whose document never arrived is
// canceled on the way: it would wait for it until the scheduler gave it up, and print nothing.
SchedulerJobAnswer schedulerJobState(int jobId, std::chrono::milliseconds timeout = kCupsTimeout);

}  // namespace radevore::report
