// The wake-up's rhythm on a fake clock: posts made during a run give exactly one more run after
// it, runs never overlap, two runs start at least the gap apart, and a run refused because
// another one was in progress is tried again after the gap.

#include "app/wake_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace radevore::app {
namespace {

using namespace std::chrono_literals;
using Clock = WakeSchedule::Clock;
using Outcome = WakeSchedule::RunOutcome;

struct ScheduleCase {
  const char* name;
  std::vector<int> postsMs;  // when events are posted, in order
  int runMs;                 // how long each run takes
  std::vector<bool> busy;    // per run started: refused as Busy (missing: ran)
  std::vector<int> expectedStartsMs;
};

void PrintTo(const ScheduleCase& c, std::ostream* os) {
  *os << c.name;
}

// Plays the posts on a fake clock. A run moves the clock on by its length and handles the posts
// that fall inside it, as the program's runs handle pending events while they work.
class Timeline {
 public:
  explicit Timeline(const ScheduleCase& c)
      : case_(c),
        schedule_(WakeSchedule::Hooks{
            [this] { return start_ + std::chrono::milliseconds(nowMs_); },
            [this](std::chrono::milliseconds delay) { dueAtMs_ = nowMs_ + int(delay.count()); },
            [this] { return run(); },
        }) {}

  void play() {
    while (nextPost_ < case_.postsMs.size() || dueAtMs_) {
      const bool postFirst =
          nextPost_ < case_.postsMs.size() && (!dueAtMs_ || case_.postsMs[nextPost_] <= *dueAtMs_);
      if (postFirst) {
        nowMs_ = std::max(nowMs_, case_.postsMs[nextPost_++]);
        schedule_.posted();
      } else {
        nowMs_ = std::max(nowMs_, *dueAtMs_);
        dueAtMs_.reset();
        schedule_.due();
      }
    }
  }

  std::vector<int> starts;
  bool overlapped = false;
  const WakeSchedule& schedule() const { return schedule_; }

 private:
  Outcome run() {
    if (running_) overlapped = true;
    running_ = true;
    const size_t index = starts.size();
    starts.push_back(nowMs_);
    const bool busy = index < case_.busy.size() && case_.busy[index];
    const int endMs = nowMs_ + (busy ? 0 : case_.runMs);
    while (nextPost_ < case_.postsMs.size() && case_.postsMs[nextPost_] < endMs) {
      nowMs_ = std::max(nowMs_, case_.postsMs[nextPost_++]);
      schedule_.posted();  // handled during the run: owed, never run inside it
    }
    if (dueAtMs_ && *dueAtMs_ < endMs) {
      dueAtMs_.reset();
      schedule_.due();
    }
    nowMs_ = endMs;
    running_ = false;
    return busy ? Outcome::Busy : Outcome::Ran;
  }

  const ScheduleCase& case_;
  WakeSchedule schedule_;
  Clock::time_point start_ = Clock::now();
  int nowMs_ = 0;
  size_t nextPost_ = 0;
  std::optional<int> dueAtMs_;
  bool running_ = false;
};

class WakeRhythm : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(WakeRhythm, RunsStartWhenExpected) {
  Timeline timeline(GetParam());
  timeline.play();
  EXPECT_EQ(timeline.starts, GetParam().expectedStartsMs);
  EXPECT_FALSE(timeline.overlapped);
  EXPECT_FALSE(timeline.schedule().runOwed());
  for (size_t i = 1; i < timeline.starts.size(); ++i) {
    EXPECT_GE(timeline.starts[i] - timeline.starts[i - 1], 200) << "runs " << i - 1 << ", " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WakeRhythm,
    ::testing::Values(
        ScheduleCase{"OnePostRunsAtOnce", {0}, 50, {}, {0}},
        ScheduleCase{"PostsDuringARunGiveOneMoreRun", {0, 10, 20, 30}, 500, {}, {0, 500}},
        ScheduleCase{"TwoBurstsDuringARunGiveExactlyOneMore",
                     {0, 100, 101, 102, 300, 301},
                     1000,
                     {},
                     {0, 1000}},
        ScheduleCase{"APostRightAfterAShortRunWaitsForTheGap", {0, 60}, 50, {}, {0, 200}},
        ScheduleCase{"SeveralPostsWithinTheGapCostOneRun", {0, 60, 80, 150}, 50, {}, {0, 200}},
        ScheduleCase{"APostAfterTheGapRunsAtOnce", {0, 500}, 50, {}, {0, 500}},
        ScheduleCase{"AStreamOfPostsRunsOncePerGap",
                     {0,   50,  100, 150, 200, 250, 300, 350, 400, 450,
                      500, 550, 600, 650, 700, 750, 800, 850, 900, 950},
                     10,
                     {},
                     {0, 200, 400, 600, 800, 1000}},
        ScheduleCase{"ARunRefusedAsBusyIsTriedAgainAfterTheGap", {0}, 10, {true}, {0, 200}},
        ScheduleCase{"RefusedTwiceStillRunsOnce", {0, 50}, 10, {true, true}, {0, 200, 400}},
        ScheduleCase{"NoPostNoRun", {}, 10, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::app
