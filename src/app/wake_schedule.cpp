#include "app/wake_schedule.h"

namespace radevore::app {

WakeSchedule::WakeSchedule(Hooks hooks) : hooks_(std::move(hooks)) {}

void WakeSchedule::posted() {
  owed_ = true;
  // A run in progress takes it up when it ends.
  if (!running_) runWhenAllowed();
}

void WakeSchedule::due() {
  if (owed_ && !running_) runWhenAllowed();
}

void WakeSchedule::runWhenAllowed() {
  while (owed_) {
    const Clock::time_point now = hooks_.now();
    if (lastStart_ && now < *lastStart_ + kMinimumGap) {
      hooks_.callLater(
          std::chrono::ceil<std::chrono::milliseconds>(*lastStart_ + kMinimumGap - now));
      return;
    }
    owed_ = false;
    running_ = true;
    lastStart_ = now;
    ++runsStarted_;
    const RunOutcome outcome = hooks_.run();
    running_ = false;
    if (outcome == RunOutcome::Busy) {
      // Somebody else's run holds the queue now; this one is still owed once it has ended.
      owed_ = true;
      hooks_.callLater(kMinimumGap);
      return;
    }
  }
}

}  // namespace radevore::app
