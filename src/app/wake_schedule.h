#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace radevore::app {

// When the print runs that database events ask for take place. Posts that come during a run
// are owed one more run after it, however many they are; runs never overlap, and two runs it
// starts begin at least kMinimumGap apart, so a burst of commits costs one or two runs rather
// than one each. It starts no run on its own: the repeat timer goes on beside it.
class WakeSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  enum class RunOutcome {
    Ran,
    Busy,  // another run (the timer's, a key's) was in progress: tried again after the gap
  };

  struct Hooks {
    std::function<Clock::time_point()> now;
    // Asks for due() to be called after `delay`, replacing an earlier request.
    std::function<void(std::chrono::milliseconds delay)> callLater;
    // One print run; it may handle further posts (posted()) while it works.
    std::function<RunOutcome()> run;
  };

  static constexpr std::chrono::milliseconds kMinimumGap{200};

  explicit WakeSchedule(Hooks hooks);

  // An event was posted.
  void posted();
  // The time asked for with callLater has come.
  void due();

  bool runOwed() const { return owed_; }
  bool running() const { return running_; }
  int runsStarted() const { return runsStarted_; }

 private:
  void runWhenAllowed();

  Hooks hooks_;
  bool owed_ = false;
  bool running_ = false;
  int runsStarted_ = 0;
  std::optional<Clock::time_point> lastStart_;
};

}  // namespace radevore::app
