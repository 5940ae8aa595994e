#include "db/thread_rule.h"

#include <QtGlobal>

namespace radevore::db {

void ThreadRule::check() noexcept {
  const std::thread::id owner = owner_.load(std::memory_order_acquire);
  if (owner == std::thread::id() || owner == std::this_thread::get_id()) return;
  stray_.fetch_add(1, std::memory_order_relaxed);
  Q_ASSERT_X(false, "db::ThreadRule",
             "a connection claimed by one thread was used by another thread");
}

ThreadClaim::ThreadClaim(std::shared_ptr<ThreadRule> rule, std::thread::id owner)
    : rule_(std::move(rule)) {
  if (rule_) rule_->claim(owner);
}

ThreadClaim::~ThreadClaim() {
  if (rule_) rule_->release();
}

}  // namespace radevore::db
