// Reaching the print scheduler over its local socket: a scheduler that is not there ends the
// attempt at once, one that has stopped taking connections (its queue of waiting connections is
// full, as when it is frozen) is given the whole time limit and then reported as not answering,
// and one that is busy only for a moment is connected to once it takes connections again.

#include "report/cups_connection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace radevore::report {
namespace {

enum class Socket { Missing, Refusing, Full, FullForAMoment };

struct ConnectCase {
  const char* name;
  Socket socket;
  bool connected;
  bool timedOut;
  bool waitsTheWholeLimit;
};

constexpr std::chrono::milliseconds kLimit{600};

// A stand-in for the scheduler's socket, in the state the case asks for.
class LocalSocket {
 public:
  LocalSocket(const QByteArray& path, Socket state) {
    address_.sun_family = AF_UNIX;
    std::memcpy(address_.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (state == Socket::Missing) return;
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::bind(listener_, reinterpret_cast<const sockaddr*>(&address_), sizeof(address_));
    if (state == Socket::Refusing) return;  // bound, never listening: connections are refused
    ::listen(listener_, 0);
    // Connections nobody accepts, until the queue turns the next one away.
    for (int i = 0; i < 16; ++i) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      waiting_.push_back(fd);
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address_), sizeof(address_)) != 0) {
        EXPECT_EQ(errno, EAGAIN);
        break;
      }
    }
  }
  ~LocalSocket() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (int fd : waiting_) ::close(fd);
    for (int fd : accepted_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }

  // Takes every connection, until the socket goes, once the thread `client` has been turned
  // away: it then waits (in clock_nanosleep) before it tries again.
  void acceptOnceTurnedAway(pid_t client) {
    acceptor_ = std::thread([this, client] {
      const QString syscall = QStringLiteral("/proc/self/task/%1/syscall").arg(client);
      while (!stop_) {
        QFile state(syscall);
        if (state.open(QIODevice::ReadOnly) &&
            state.readAll().split(' ').value(0).toInt() == SYS_clock_nanosleep) {
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      while (!stop_) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          accepted_.push_back(fd);
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }
    });
  }

 private:
  sockaddr_un address_{};
  int listener_ = -1;
  std::vector<int> waiting_;   // connections made to fill the queue
  std::vector<int> accepted_;  // taken by the acceptor
  std::atomic<bool> stop_ = false;
  std::thread acceptor_;
};

class CupsConnectionTest : public ::testing::TestWithParam<ConnectCase> {
 protected:
  void TearDown() override { cupsSetServer(nullptr); }
  QTemporaryDir dir_;
};

TEST_P(CupsConnectionTest, ALocalSchedulerIsWaitedForOnlyWhileItIsThere) {
  const ConnectCase& c = GetParam();
  const QByteArray path = QFile::encodeName(dir_.filePath(QStringLiteral("cups.sock")));
  LocalSocket socket(path, c.socket);
  if (c.socket == Socket::FullForAMoment) socket.acceptOnceTurnedAway(::gettid());
  cupsSetServer(path.constData());

  QElapsedTimer waited;
  waited.start();
  const CupsConnection connection(kLimit);
  const qint64 elapsed = waited.elapsed();

  EXPECT_EQ(connection.server(), QString::fromLocal8Bit(path));
  EXPECT_EQ(connection.connected(), c.connected);
  EXPECT_EQ(connection.timedOut(), c.timedOut);
  if (c.waitsTheWholeLimit) {
    EXPECT_GE(elapsed, kLimit.count());
  } else {
    EXPECT_LT(elapsed, kLimit.count());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sockets, CupsConnectionTest,
    ::testing::Values(ConnectCase{"NoSocket", Socket::Missing, false, false, false},
                      ConnectCase{"Refused", Socket::Refusing, false, false, false},
                      ConnectCase{"QueueFull", Socket::Full, false, true, true},
                      ConnectCase{"QueueFullForAMoment", Socket::FullForAMoment, true, false,
                                  false}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::report
