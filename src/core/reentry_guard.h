#pragma once

namespace radevore {

// Marks an operation as in progress for the guard's lifetime. The window's messages are handled
// in the middle of logins, print runs and jobs, so a second trigger can arrive while the first is
// still running: its guard finds the flag set, does not enter, and leaves the flag to the first.
//
//   const ReentryGuard guard(running_);
//   if (!guard.entered()) return;  // dropped: the operation is running already
class ReentryGuard {
 public:
  explicit ReentryGuard(bool& running) : running_(running), entered_(!running) { running_ = true; }
  ~ReentryGuard() {
    if (entered_) running_ = false;
  }
  ReentryGuard(const ReentryGuard&) = delete;
  ReentryGuard& operator=(const ReentryGuard&) = delete;

  bool entered() const { return entered_; }

 private:
  bool& running_;
  const bool entered_;
};

}  // namespace radevore
