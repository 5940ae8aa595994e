// The service's watchdog is fed from a thread of its own while the main loop is alive: a loop
// that waits (a bounded request) for less than the bound keeps the pings coming, one that stops
// answering for longer lets them stop until it answers again.

#include "app/liveness_watchdog.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <mutex>
#include <vector>

namespace radevore::app {
namespace {

using namespace std::chrono_literals;

constexpr auto kPingEvery = 50ms;
constexpr auto kBound = 1000ms;
// What a thread of a loaded machine may be late by, before it pings or while it sleeps.
constexpr qint64 kLateMs = 300;

// The times (ms since the start) at which the watchdog pinged.
class PingLog {
 public:
  PingLog() { clock_.start(); }
  void ping() {
    std::lock_guard lock(mutex_);
    times_.push_back(clock_.elapsed());
  }
  std::vector<qint64> between(qint64 from, qint64 to) const {
    std::lock_guard lock(mutex_);
    std::vector<qint64> out;
    for (qint64 t : times_) {
      if (t >= from && t <= to) out.push_back(t);
    }
    return out;
  }
  qint64 now() const { return clock_.elapsed(); }

 private:
  mutable std::mutex mutex_;
  QElapsedTimer clock_;
  std::vector<qint64> times_;
};

// The main loop answers every 10 ms for `ms`.
void answerFor(LivenessWatchdog& watchdog, int ms) {
  QElapsedTimer turned;
  turned.start();
  while (turned.elapsed() < ms) {
    watchdog.answered();
    QThread::msleep(10);
  }
}

struct StallCase {
  const char* name;
  int stallMs;     // how long the loop does not answer
  bool pingsGoOn;  // whether the watchdog is still fed late in the stall
};

class LivenessWatchdogStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(LivenessWatchdogStall, FeedsTheWatchdogWhileTheLoopAnsweredWithinTheBound) {
  const StallCase c = GetParam();
  PingLog log;
  LivenessWatchdog watchdog(kPingEvery, kBound, [&log] { log.ping(); });
  answerFor(watchdog, 300);
  const qint64 stallStart = log.now();
  QThread::msleep(c.stallMs);  // the loop waits (a request) and answers nothing
  const qint64 stallEnd = log.now();
  answerFor(watchdog, 600);
  const qint64 end = log.now();

  // Fed while the loop answered, before the stall.
  EXPECT_GE(log.between(0, stallStart).size(), 3u);
  // Late in the stall: the last ping interval before it ends.
  const std::vector<qint64> late = log.between(stallEnd - kLateMs, stallEnd);
  if (c.pingsGoOn) {
    EXPECT_FALSE(late.empty()) << "the watchdog went hungry during a stall shorter than the bound";
  } else {
    // Past the bound (and a ping that was under way when it passed) nothing is sent.
    EXPECT_TRUE(log.between(stallStart + kBound.count() + 2 * kLateMs, stallEnd).empty());
  }
  // Fed again once the loop answers.
  EXPECT_FALSE(log.between(stallEnd + kLateMs, end).empty());
}

INSTANTIATE_TEST_SUITE_P(Stalls, LivenessWatchdogStall,
                         ::testing::Values(StallCase{"WaitShorterThanTheBound", 700, true},
                                           StallCase{"LoopThatHangs", 2500, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LivenessWatchdog, EndsItsThreadWhenDestroyed) {
  PingLog log;
  {
    LivenessWatchdog watchdog(kPingEvery, kBound, [&log] { log.ping(); });
    answerFor(watchdog, 120);
  }
  const qint64 gone = log.now();
  QThread::msleep(200);
  EXPECT_TRUE(log.between(gone + 1, log.now()).empty());
}

}  // namespace
}  // namespace radevore::app
