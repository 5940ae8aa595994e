#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace radevore::db {

// The Firebird client's rule for a connection: one thread at a time. A connection is free for
// any thread (one at a time, by the caller's own order) until a thread claims it; while the
// claim lasts, only that thread may use it. Every request on the connection, its transactions,
// statements and results checks the rule, in every build: a request from another thread is
// counted and refused with an error that names the connection, before it reaches the client.
class ThreadRule {
 public:
  // `connection`: the database the errors name.
  explicit ThreadRule(QString connection = {}) : connection_(std::move(connection)) {}

  // Throws DbError for a request from another thread than the claiming one.
  void check();
  // The same where nothing may be thrown (a destructor's rollback): false for such a request,
  // counted all the same.
  bool allows() noexcept;
  void claim(std::thread::id owner) noexcept { owner_.store(owner, std::memory_order_release); }
  void release() noexcept { owner_.store(std::thread::id(), std::memory_order_release); }
  // Requests made so far by another thread than the claiming one.
  int strayUses() const noexcept { return stray_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::thread::id> owner_{};
  std::atomic<int> stray_ = 0;
  const QString connection_;
};

// A claim of a connection for one thread, for as long as this object lives.
class ThreadClaim {
 public:
  ThreadClaim(std::shared_ptr<ThreadRule> rule, std::thread::id owner);
  ~ThreadClaim();
  ThreadClaim(const ThreadClaim&) = delete;
  ThreadClaim& operator=(const ThreadClaim&) = delete;

 private:
  std::shared_ptr<ThreadRule> rule_;
};

}  // namespace radevore::db
