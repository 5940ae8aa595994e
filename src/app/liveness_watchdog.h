#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace radevore::app {

// Feeds a watchdog from a thread of its own, for as long as the main loop is alive: the loop
// calls answered() as it turns, and every `pingEvery` the thread pings if the loop's last answer
// is no older than `bound`. The loop may wait on a database or print request for as long as
// that request's limit without the watchdog going hungry; a loop that stops answering for longer
// than `bound` is left to the watchdog.
class LivenessWatchdog {
 public:
  using Clock = std::chrono::steady_clock;
  using Ping = std::function<void()>;

  LivenessWatchdog(std::chrono::milliseconds pingEvery, std::chrono::milliseconds bound, Ping ping);
  ~LivenessWatchdog();  // stops the thread and waits for it
  LivenessWatchdog(const LivenessWatchdog&) = delete;
  LivenessWatchdog& operator=(const LivenessWatchdog&) = delete;

  // The main loop turned.
  void answered();

 private:
  void watch(std::stop_token stop);

  const std::chrono::milliseconds pingEvery_;
  const std::chrono::milliseconds bound_;
  const Ping ping_;
  std::atomic<Clock::rep> lastAnswer_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: it starts once everything it reads is there
};

}  // namespace radevore::app
