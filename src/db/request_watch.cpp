#include "db/request_watch.h"

#include <algorithm>

namespace radevore::db {

RequestWatch::RequestWatch(Firebird::IAttachment* attachment, QString database,
                           std::chrono::milliseconds limit, std::stop_token ending,
                           std::chrono::milliseconds grace)
    : database_(std::move(database)),
      limit_(limit),
      grace_(grace),
      onEnding_(ending,
                [this] {
                  const std::lock_guard lock(mutex_);
                  ending_ = Clock::now();
                  changed_.notify_all();
                }),
      thread_([this](std::stop_token stop) { watch(stop); }) {
  // A reference of its own: the attachment may be detached while the thread still looks at it.
  attachment->addRef();
  const std::lock_guard lock(mutex_);
  attachment_.reset(attachment);
}

RequestWatch::~RequestWatch() {
  thread_.request_stop();
  thread_.join();
}

bool RequestWatch::abandoned() const {
  const std::lock_guard lock(mutex_);
  return abandoned_;
}

DbError RequestWatch::noAnswerError() const {
  const std::lock_guard lock(mutex_);
  // The limit it ran past, as the user set it; once the program was ending, the time it waited.
  const auto said = byLimit_ ? limit_ : waited_;
  const auto seconds = (said.count() + 999) / 1000;
  return DbError(QStringLiteral("La base de datos %1 no respondió en %2 s; se cerró la conexión.")
                     .arg(database_)
                     .arg(seconds),
                 {}, DbError::Kind::NoAnswer);
}

void RequestWatch::begin() {
  const std::lock_guard lock(mutex_);
  if (inProgress_++ == 0) started_ = Clock::now();
  changed_.notify_all();
}

void RequestWatch::end() {
  const std::lock_guard lock(mutex_);
  --inProgress_;
  changed_.notify_all();
}

RequestWatch::Clock::time_point RequestWatch::deadline() const {
  Clock::time_point due = started_ + limit_;
  // One grace for everything after the end was asked: a server that has not answered by then
  // is not waited for again by the next request (the detach of the other connection).
  if (ending_) due = std::min(due, *ending_ + grace_);
  return due;
}

void RequestWatch::watch(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (inProgress_ == 0 || abandoned_ || !attachment_) {
      changed_.wait(lock, stop, [&] { return inProgress_ > 0 && !abandoned_ && attachment_; });
      continue;
    }
    const Clock::time_point started = started_;
    const Clock::time_point due = deadline();
    // Woken early by the end of the request, a new one, or the program's end moving the time.
    if (changed_.wait_until(lock, stop, due, [&] {
          return inProgress_ == 0 || started_ != started || deadline() != due;
        })) {
      continue;
    }
    if (stop.stop_requested()) break;
    abandoned_ = true;
    byLimit_ = due == started + limit_;
    waited_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
    fb::Status status;
    try {
      attachment_->cancelOperation(status.get(), fb_cancel_abort);
    } catch (const Firebird::FbException&) {
      // Closed already (the server went away meanwhile): the waiting call returns either way.
    }
  }
}

}  // namespace radevore::db
