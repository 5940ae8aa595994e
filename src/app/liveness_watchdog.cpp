/*
 * Pings a watchdog from a jthread while the main loop keeps calling answered(). lastAnswer_ starts
 * at construction, so pings begin before any answer.
 */
#include "app/liveness_watchdog.h"

namespace radevore::app {

LivenessWatchdog::LivenessWatchdog(std::chrono::milliseconds pingEvery,
                                   std::chrono::milliseconds bound, Ping ping)
    : pingEvery_(pingEvery),
      bound_(bound),
      ping_(std::move(ping)),
      lastAnswer_(Clock::now().time_since_epoch().count()),
      thread_([this](std::stop_token stop) { watch(std::move(stop)); }) {}

LivenessWatchdog::~LivenessWatchdog() {
  thread_.request_stop();
}

void LivenessWatchdog::answered() {
  lastAnswer_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

void LivenessWatchdog::watch(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    // The atomic holds only the clock's tick count, rebuilt here into a time point.
    const Clock::time_point last{Clock::duration(lastAnswer_.load(std::memory_order_relaxed))};
    // Example: bound 30 s and last answer 31 s ago gives no ping, but the loop keeps checking
    // every pingEvery.
    if (Clock::now() - last <= bound_) ping_();
    // Woken early by the stop request.
    wake_.wait_for(lock, stop, pingEvery_, [] { return false; });
  }
}

}  // namespace radevore::app
