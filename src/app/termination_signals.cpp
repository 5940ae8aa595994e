#include "app/termination_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "report/termination.h"

namespace radevore::app {

namespace {

sigset_t terminationSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void TerminationSignals::blockInThisProcess() {
  const sigset_t set = terminationSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(std::function<void(int)> forcedEnd, QObject* parent)
    : QObject(parent),
      forcedEnd_(std::move(forcedEnd)),
      wake_(::eventfd(0, EFD_CLOEXEC)),
      watcher_([this](std::stop_token stop) { watch(stop); }) {}

TerminationSignals::~TerminationSignals() {
  watcher_.request_stop();
  if (wake_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
  }
  watcher_.join();
  if (wake_ >= 0) ::close(wake_);
}

void TerminationSignals::deliver(int signal) {
  // Only the first signal counts: a second SIGTERM while ending changes nothing.
  int none = 0;
  if (!signal_.compare_exchange_strong(none, signal)) return;
  // The number before the flag, so whoever sees the flag sees the signal.
  report::requestTermination();
  ending_.request_stop();
  QMetaObject::invokeMethod(
      this, [this, signal] { emit requested(signal); }, Qt::QueuedConnection);
}

void TerminationSignals::endNow(int signal) {
  if (forcedEnd_) forcedEnd_(signal);
  std::fflush(nullptr);
  ::_exit(128 + signal);
}

void TerminationSignals::watch(std::stop_token stop) {
  const sigset_t set = terminationSet();
  const auto forcedEndMs = static_cast<int>(kForcedEndAfter.count());
  // A signal and the stop request both wake the thread at once, so that ending the program
  // never waits for a timeout.
  const int incoming = wake_ >= 0 ? ::signalfd(-1, &set, SFD_CLOEXEC) : -1;
  if (incoming < 0) {
    // Without the descriptors: woken a few times a second to notice the stop request.
    const timespec wait{0, 200 * 1000 * 1000};
    int waitedMs = 0;
    while (!stop.stop_requested()) {
      const int signal = sigtimedwait(&set, nullptr, &wait);
      if (signal > 0) deliver(signal);
      if (signal_.load() != 0 && (waitedMs += 200) >= forcedEndMs) endNow(signal_.load());
    }
    return;
  }
  pollfd fds[2] = {{incoming, POLLIN, 0}, {wake_, POLLIN, 0}};
  std::optional<std::chrono::steady_clock::time_point> due;
  while (!stop.stop_requested()) {
    // Once a signal came, the wait is the time the program has left to end by itself.
    if (!due && signal_.load() != 0) due = std::chrono::steady_clock::now() + kForcedEndAfter;
    const int left = due ? static_cast<int>(std::max<std::int64_t>(
                               0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                      *due - std::chrono::steady_clock::now())
                                      .count()))
                         : -1;
    const int ready = ::poll(fds, 2, left);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) endNow(signal_.load());
    if (fds[1].revents != 0) break;
    signalfd_siginfo info{};
    if ((fds[0].revents & POLLIN) != 0 && ::read(incoming, &info, sizeof info) == sizeof info) {
      deliver(static_cast<int>(info.ssi_signo));
    }
  }
  ::close(incoming);
}

}  // namespace radevore::app
