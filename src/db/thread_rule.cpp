/*
 * Enforces a connection's one-thread rule. allows() passes any thread while no owner is claimed
 * and otherwise only the owner, counting each refusal. check() turns a refusal into a DbError, and
 * ThreadClaim holds a claim for its own lifetime.
 */
#include "db/thread_rule.h"

#include "db/db_error.h"

namespace radevore::db {

bool ThreadRule::allows() noexcept {
  const std::thread::id owner = owner_.load(std::memory_order_acquire);
  // A default-constructed thread id means no thread holds a claim.
  if (owner == std::thread::id() || owner == std::this_thread::get_id()) return true;
  stray_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

void ThreadRule::check() {
  if (allows()) return;
  throw DbError(QStringLiteral("La conexión con %1 fue usada por otro hilo que el que la tiene "
                               "tomada")
                    .arg(connection_));
}

ThreadClaim::ThreadClaim(std::shared_ptr<ThreadRule> rule, std::thread::id owner)
    : rule_(std::move(rule)) {
  if (rule_) rule_->claim(owner);
}

ThreadClaim::~ThreadClaim() {
  if (rule_) rule_->release();
}

}  // namespace radevore::db
