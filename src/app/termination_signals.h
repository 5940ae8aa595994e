#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>

namespace radevore::app {

// How long the program may take to end after SIGTERM, SIGINT or SIGHUP before it is ended
// where it stands (a server or scheduler that does not answer, a login in progress): under the
// 5 s a service manager is promised, with room for the exit itself.
inline constexpr std::chrono::milliseconds kForcedEndAfter{4000};

// SIGTERM, SIGINT and SIGHUP, taken away from the Firebird client (which would otherwise shut
// the connections under a running job) and from their default action; SIGHUP ends the program
// like SIGTERM (there is nothing to reload). The signals are blocked in every thread of the
// process and picked up by a watcher thread, which marks the termination as requested at once
// (the job loop reads that), asks the database requests in progress to give up soon (ending())
// and then tells the message loop. When the program has not ended kForcedEndAfter later, the
// watcher ends the process itself with 128 + the signal, after `forcedEnd` has said so: nothing
// that was still waiting for an answer is committed.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Blocks the signals in the calling thread and so in every thread it starts afterwards. Call
  // it first thing in main, before Qt or the Firebird client start threads of their own.
  static void blockInThisProcess();

  // Starts watching. `forcedEnd` runs on the watcher's thread just before the forced end.
  explicit TerminationSignals(std::function<void(int signal)> forcedEnd = {},
                              QObject* parent = nullptr);
  ~TerminationSignals() override;  // stops the watcher thread

  int signalNumber() const { return signal_.load(); }  // 0 until a signal came
  // Requested as soon as a signal came.
  std::stop_token ending() const { return ending_.get_token(); }

 signals:
  // Delivered through the message loop of the thread that made this object.
  void requested(int signal);

 private:
  void watch(std::stop_token stop);
  void deliver(int signal);
  [[noreturn]] void endNow(int signal);

  std::function<void(int)> forcedEnd_;
  std::atomic<int> signal_{0};
  std::stop_source ending_;
  int wake_ = -1;  // eventfd that ends the watcher's wait; before the thread that reads it
  std::jthread watcher_;
};

}  // namespace radevore::app
