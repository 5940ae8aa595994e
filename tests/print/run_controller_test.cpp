/*
 * Checks RunController, which lets one activity run at a time and hands out a move-only Ticket
 * whose destruction ends that activity. While something runs, every other start tried is refused
 * and a stop can be requested for it. A login or close asked for meanwhile is held until the
 * ticket ends, and takeAfterIdle then gives it out once. A held close is given out in place of a
 * held login, and after a close no run or login starts.
 */
#include "print/run_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace radevore::print {
namespace {

// One pair tried: the activity holding the ticket and the one asked for while it runs.
struct Overlap {
  std::string name;
  Activity running;
  Activity asked;
};

// Nothing overlaps with anything: whatever is asked for while something runs is refused, and
// the one running keeps its place.
class RunControllerOverlap : public ::testing::TestWithParam<Overlap> {};

TEST_P(RunControllerOverlap, IsRefusedAndLeavesTheRunningOneAlone) {
  RunController activities;
  // A ticket converts to true when the start was granted and to false when it was refused.
  const RunController::Ticket first = activities.start(GetParam().running);
  ASSERT_TRUE(first);
  EXPECT_FALSE(activities.start(GetParam().asked));
  EXPECT_EQ(activities.current(), GetParam().running);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, RunControllerOverlap,
    ::testing::Values(Overlap{"TickDuringRun", Activity::Run, Activity::Run},
                      Overlap{"PreviewDuringRun", Activity::Run, Activity::Preview},
                      Overlap{"CheckDuringRun", Activity::Run, Activity::Check},
                      Overlap{"ReprintDuringRun", Activity::Run, Activity::Reprint},
                      Overlap{"RunDuringPreview", Activity::Preview, Activity::Run},
                      Overlap{"RunDuringCheck", Activity::Check, Activity::Run},
                      Overlap{"RunDuringReprint", Activity::Reprint, Activity::Run},
                      Overlap{"RunDuringLogin", Activity::Login, Activity::Run},
                      Overlap{"LoginDuringLogin", Activity::Login, Activity::Login}),
    [](const auto& info) { return info.param.name; });

TEST(RunController, EndsWithItsTicketAndFreesTheWayForTheNext) {
  RunController activities;
  {
    RunController::Ticket run = activities.start(Activity::Run);
    // Moving the ticket hands the activity over, so only the destruction of moved at the end of
    // the block ends it.
    RunController::Ticket moved = std::move(run);
    EXPECT_FALSE(run);  // NOLINT(bugprone-use-after-move): a moved ticket holds nothing
    EXPECT_EQ(activities.current(), Activity::Run);
  }
  // Once both tickets are gone, the controller is idle and takes another activity.
  EXPECT_TRUE(activities.idle());
  EXPECT_TRUE(activities.start(Activity::Preview));
}

TEST(RunController, AStopIsForTheRunningActivityOnly) {
  RunController activities;
  activities.requestStop();  // between runs: nothing to stop
  EXPECT_FALSE(activities.stopRequested());
  {
    const RunController::Ticket run = activities.start(Activity::Run);
    activities.requestStop();
    EXPECT_TRUE(activities.stopRequested());
  }
  // The next start clears the stop flag, so a stop asked of an earlier run does not end a new one.
  const RunController::Ticket next = activities.start(Activity::Run);
  EXPECT_FALSE(activities.stopRequested());
}

struct Deferred {
  std::string name;
  std::optional<Activity> running;  // none: idle
  bool loginNow;
};

// A login waits for whatever runs (a run reads the connection the login would reopen); one
// during a login is dropped.
class RunControllerLogin : public ::testing::TestWithParam<Deferred> {};

TEST_P(RunControllerLogin, IsDoneNowOrOnceTheActivityHasEnded) {
  RunController activities;
  std::optional<RunController::Ticket> ticket;
  // The optional lets the idle case run with no ticket, and reset ends the activity at a chosen
  // point.
  if (GetParam().running) ticket.emplace(activities.start(*GetParam().running));
  EXPECT_EQ(activities.loginNowOrLater(), GetParam().loginNow);
  EXPECT_EQ(activities.takeAfterIdle(), RunController::AfterIdle::Nothing);  // still running
  ticket.reset();
  // A login asked for during a login is dropped, so only the other activities leave one held.
  const bool deferred = GetParam().running && GetParam().running != Activity::Login;
  EXPECT_EQ(activities.takeAfterIdle(),
            deferred ? RunController::AfterIdle::Login : RunController::AfterIdle::Nothing);
  EXPECT_EQ(activities.takeAfterIdle(), RunController::AfterIdle::Nothing);  // done once
}

INSTANTIATE_TEST_SUITE_P(Cases, RunControllerLogin,
                         ::testing::Values(Deferred{"Idle", std::nullopt, true},
                                           Deferred{"DuringRun", Activity::Run, false},
                                           Deferred{"DuringPreview", Activity::Preview, false},
                                           Deferred{"DuringCheck", Activity::Check, false},
                                           Deferred{"DuringReprint", Activity::Reprint, false},
                                           Deferred{"DuringLogin", Activity::Login, false}),
                         [](const auto& info) { return info.param.name; });

TEST(RunController, ACloseDuringARunStopsItEndsAfterItAndStartsNothingMore) {
  RunController activities;
  std::optional<RunController::Ticket> run(activities.start(Activity::Run));
  EXPECT_FALSE(activities.loginNowOrLater());
  // A close during a run returns false and asks the run to stop, as the next check shows.
  EXPECT_FALSE(activities.closeNowOrLater());
  EXPECT_TRUE(activities.stopRequested());
  run.reset();
  // The close wins over the login asked for before it, and is done once.
  EXPECT_EQ(activities.takeAfterIdle(), RunController::AfterIdle::Close);
  EXPECT_EQ(activities.takeAfterIdle(), RunController::AfterIdle::Nothing);
  EXPECT_FALSE(activities.start(Activity::Run));  // a tick still queued
  EXPECT_FALSE(activities.loginNowOrLater());
}

TEST(RunController, ACloseWhileIdleIsDoneAtOnce) {
  RunController activities;
  // When idle, the close is done at once, so nothing is held for later.
  EXPECT_TRUE(activities.closeNowOrLater());
  EXPECT_EQ(activities.takeAfterIdle(), RunController::AfterIdle::Nothing);
}

}  // namespace
}  // namespace radevore::print
