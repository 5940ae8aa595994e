#pragma once

#include <QDateTime>

#include "app/run_summary.h"

namespace radevore::app {

// The labels the station knows to be waiting in its prefix's queue: those its last run that
// saw the queue left there, and when. The queue is the procedure's, and asking it would take
// them off, so labels queued since are not counted.
struct WaitingLabels {
  int labels = -1;  // -1: no run has seen the queue yet
  QDateTime since;  // when the run that saw them ended, UTC

  bool operator==(const WaitingLabels&) const = default;
};

// What `known` becomes after the run of `summary`: a printed or empty run left none of those it
// saw, a failed, cancelled, taken-over or previewed run left those it fetched; a run that
// fetched nothing (or whose count is not its own) tells nothing new.
WaitingLabels waitingAfter(const WaitingLabels& known, const RunSummary& summary);

}  // namespace radevore::app
