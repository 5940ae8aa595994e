#pragma once

#include <cups/cups.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace radevore::report {

// How long one request to the print scheduler may go without an answer before it is given up.
inline constexpr std::chrono::milliseconds kCupsTimeout{30000};

// A message of the scheduler's (a request's answer), deleted with its owner; null for none.
struct IppDeleter {
  void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

// One connection to the CUPS scheduler the client library is configured for (CUPS_SERVER,
// client.conf, the local socket), with every request bounded by a timeout: a scheduler that
// stops answering ends the request with timedOut() instead of blocking the program. Once the
// program is ending (terminationRequested()), a request is given up at the next wait interval
// (a second) instead, and no new connection is made.
class CupsConnection {
 public:
  explicit CupsConnection(std::chrono::milliseconds timeout = kCupsTimeout);
  ~CupsConnection();
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  // Null when the scheduler could not be reached (none running, connection refused, timeout).
  http_t* http() const { return http_; }
  // Sends `request` (which the library deletes) to `resource` and returns the answer; null when
  // none came. cupsLastError() says how the request went.
  IppMessage send(ipp_t* request, const char* resource) const {
    return IppMessage(cupsDoRequest(http_, request, resource));
  }
  bool connected() const { return http_ != nullptr; }
  // A request or the connection itself ran out of time: the scheduler is there but frozen. A
  // local scheduler that turns connections away because its queue of waiting connections is
  // full counts as one that does not answer once the time is up.
  bool timedOut() const { return timedOut_ || stopped_; }
  // Given up because the program is ending (timedOut() holds as well): the job stops like
  // "Cancel" rather than failing.
  bool stopped() const { return stopped_; }
  // The scheduler's address as the library names it ("/run/cups/cups.sock", "localhost"...).
  QString server() const { return server_; }
  // "Print server <server> did not answer within N seconds".
  QString timeoutText() const;
  // The system's words for why no connection was made ("No such file or directory" for a
  // scheduler that is not running); "" when connected or timed out.
  QString failureText() const { return failure_; }

 private:
  static int keepWaiting(http_t* http, void* self);

  QString server_;
  QString failure_;
  std::chrono::milliseconds timeout_;
  http_t* http_ = nullptr;
  bool timedOut_ = false;
  std::atomic<bool> stopped_{false};  // given up because the program is ending
  qint64 waitedMs_ = 0;
  std::jthread endWatch_;  // shuts the socket down when the program ends during a request
};

}  // namespace radevore::report
