#pragma once

#include <optional>

namespace radevore::print {

// What the program does that must never overlap with anything else of its own.
enum class Activity {
  Login,    // the login sequence opening the connections
  Run,      // a print run: fetch, job, commit
  Preview,  // a run drawn as a preview and rolled back
  Check,    // the format check: a fetch rolled back
  Reprint,  // a kept document sent again
};

// The one place that decides what may start and holds the only "busy" state of the program.
// Window messages are handled in the middle of logins, runs and jobs (the status panel, the
// job's status window, message boxes), so a trigger can arrive while something runs: a tick,
// F2, F3, F4, a reprint or a focus change. Whatever arrives while something runs is refused,
// and the caller drops it; a login and a close are kept for the end of the run instead.
//
// Everything here runs on the GUI thread.
class RunController {
 public:
  // Holds `activity` for its lifetime; an empty ticket was refused.
  class Ticket {
   public:
    Ticket() = default;
    Ticket(Ticket&& other) noexcept : owner_(other.owner_) { other.owner_ = nullptr; }
    Ticket& operator=(Ticket&& other) noexcept;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() { release(); }

    explicit operator bool() const { return owner_ != nullptr; }
    // Given by `controller`, and still held.
    bool of(const RunController& controller) const { return owner_ == &controller; }

   private:
    friend class RunController;
    explicit Ticket(RunController* owner) : owner_(owner) {}
    void release();
    RunController* owner_ = nullptr;
  };

  RunController() = default;
  RunController(const RunController&) = delete;
  RunController& operator=(const RunController&) = delete;

  // Starts `activity` when nothing runs.
  [[nodiscard]] Ticket start(Activity activity);
  bool idle() const { return !current_; }
  std::optional<Activity> current() const { return current_; }
  // A stop asked for while something runs: the run ends its job at its next drawing operation
  // (the labels stay queued). Cleared when the next activity starts.
  void requestStop();
  bool stopRequested() const { return stopRequested_; }

  // A login asked for while something else runs (a run reads the company connection the login
  // would close and reopen): done once that has ended. True when it may be done now; a login
  // asked for during a login is dropped.
  bool loginNowOrLater();
  // A close asked for while something runs: the running activity is asked to stop and the
  // program ends once it has. True when the program may end now.
  bool closeNowOrLater();
  // What the end of the last activity left to do, asked for once it has ended.
  enum class AfterIdle { Nothing, Login, Close };
  AfterIdle takeAfterIdle();

 private:
  std::optional<Activity> current_;
  bool stopRequested_ = false;
  bool loginDeferred_ = false;
  bool closeDeferred_ = false;
  bool closeTaken_ = false;
};

}  // namespace radevore::print
