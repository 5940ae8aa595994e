#include "core/reentry_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace radevore {
namespace {

// A trigger handled inside the operation (a timer tick while a message box is open) finds it
// running and is dropped; the operation stays marked until the first guard ends, however it ends.
TEST(ReentryGuard, SecondEntryIsRefusedAndLeavesTheFlagToTheFirst) {
  bool running = false;
  {
    const ReentryGuard outer(running);
    EXPECT_TRUE(outer.entered());
    EXPECT_TRUE(running);
    {
      const ReentryGuard inner(running);
      EXPECT_FALSE(inner.entered());
    }
    EXPECT_TRUE(running);  // the refused entry did not end the running operation
  }
  EXPECT_FALSE(running);
  const ReentryGuard again(running);
  EXPECT_TRUE(again.entered());
}

TEST(ReentryGuard, AnErrorLeavingTheOperationEndsIt) {
  bool running = false;
  try {
    const ReentryGuard guard(running);
    throw std::runtime_error("fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(running);
}

}  // namespace
}  // namespace radevore
