#include "app/termination_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "report/termination.h"

namespace radevore::app {

namespace {

sigset_t terminationSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

void TerminationSignals::blockInThisProcess() {
  const sigset_t set = terminationSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent),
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
  signal_.store(signal);  // before the flag, so whoever sees the flag sees the signal
  report::requestTermination();
  QMetaObject::invokeMethod(
      this, [this, signal] { emit requested(signal); }, Qt::QueuedConnection);
}

void TerminationSignals::watch(std::stop_token stop) {
  const sigset_t set = terminationSet();
  // A signal and the stop request both wake the thread at once, so that ending the program
  // never waits for a timeout.
  const int incoming = wake_ >= 0 ? ::signalfd(-1, &set, SFD_CLOEXEC) : -1;
  if (incoming < 0) {
    // Without the descriptors: woken a few times a second to notice the stop request.
    const timespec wait{0, 200 * 1000 * 1000};
    while (!stop.stop_requested()) {
      const int signal = sigtimedwait(&set, nullptr, &wait);
      if (signal > 0) deliver(signal);
    }
    return;
  }
  pollfd fds[2] = {{incoming, POLLIN, 0}, {wake_, POLLIN, 0}};
  while (!stop.stop_requested()) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0) break;
    signalfd_siginfo info{};
    if ((fds[0].revents & POLLIN) != 0 && ::read(incoming, &info, sizeof info) == sizeof info) {
      deliver(static_cast<int>(info.ssi_signo));
    }
  }
  ::close(incoming);
}

}  // namespace radevore::app
