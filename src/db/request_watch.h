#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "db/db_error.h"
#include "db/fb_api.h"

namespace radevore::db {

// How long one database request may wait for its answer, unless the connection asks otherwise.
inline constexpr std::chrono::milliseconds kDefaultRequestLimit{30000};
// Once the program is ending, its requests get this much more time at most, all of them
// together, unless the connection asks otherwise: enough for the commit of a job already handed
// over, short enough to end within seconds when the server is gone.
inline constexpr std::chrono::milliseconds kEndingGrace{2000};

// Watches the requests of one attachment from a thread of its own. A request that runs past its
// limit is abandoned with the client's cancelOperation(fb_cancel_abort), the one call the client
// allows from another thread: it closes the attachment's client side at once, so the waiting
// call returns with an error, and the server rolls the attachment's transactions back. The
// attachment is of no further use; the caller logs in again.
class RequestWatch {
 public:
  // `ending` is requested when the program ends: requests in progress and later ones then end
  // `grace` after it at the latest.
  RequestWatch(Firebird::IAttachment* attachment, QString database, std::chrono::milliseconds limit,
               std::stop_token ending, std::chrono::milliseconds grace = kEndingGrace);
  ~RequestWatch();
  RequestWatch(const RequestWatch&) = delete;
  RequestWatch& operator=(const RequestWatch&) = delete;

  // One request in progress, from its start to its answer.
  class Request {
   public:
    explicit Request(RequestWatch& watch) : watch_(watch) { watch_.begin(); }
    ~Request() { watch_.end(); }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

   private:
    RequestWatch& watch_;
  };

  // A request ran out of time and the attachment was closed.
  bool abandoned() const;
  // "La base de datos ... no respondió en N s.": N is the limit, or the time the request waited
  // when the program's end cut it short.
  DbError noAnswerError() const;

 private:
  using Clock = std::chrono::steady_clock;

  void begin();
  void end();
  void watch(std::stop_token stop);
  Clock::time_point deadline() const;  // of the request in progress; under mutex_

  fb::Ref<Firebird::IAttachment> attachment_;
  const QString database_;
  const std::chrono::milliseconds limit_;
  const std::chrono::milliseconds grace_;

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  int inProgress_ = 0;  // requests in progress (one thread at a time: 0 or 1)
  Clock::time_point started_;
  std::optional<Clock::time_point> ending_;
  bool abandoned_ = false;
  std::chrono::milliseconds waited_{0};  // how long the abandoned request waited
  bool byLimit_ = false;                 // it ran past limit_ (not the ending's grace)

  std::stop_callback<std::function<void()>> onEnding_;
  std::jthread thread_;  // last: started once everything above is there
};

// Runs one request of an attachment under its watch: Firebird's errors become DbError, and an
// error of an attachment the watch abandoned says that the server did not answer.
template <typename F>
auto watched(RequestWatch* watch, F&& f) -> decltype(f()) {
  if (watch == nullptr) return fb::guarded(f);
  const RequestWatch::Request request(*watch);
  try {
    return fb::guarded(f);
  } catch (const DbError&) {
    if (watch->abandoned()) throw watch->noAnswerError();
    throw;
  }
}

}  // namespace radevore::db
