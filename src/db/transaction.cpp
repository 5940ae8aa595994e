/*
 * Wraps a Firebird transaction, which counts as active while its interface is held. commit and
 * rollback check the thread rule and run under the attachment's request watch when one exists. On
 * success they drop the interface, so isActive turns false. The destructor rolls back a still
 * active transaction without throwing.
 */
#include "db/transaction.h"

#include <optional>

#include "db/db_error.h"
#include "db/transaction_impl.h"

namespace radevore::db {

Transaction::Transaction() = default;
Transaction::Transaction(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Transaction::~Transaction() {
  if (!isActive()) return;
  // Counted but not refused: a destructor cannot report, and the rollback frees the locks.
  if (impl_->rule) impl_->rule->allows();
  // Rolled back silently: a destructor has nobody to report to.
  std::optional<RequestWatch::Request> request;
  if (impl_->watch) request.emplace(*impl_->watch);
  Firebird::IStatus* status = fb::master()->getStatus();
  Firebird::CheckStatusWrapper check(status);
  impl_->tra->rollback(&check);
  // Only a rollback without errors takes the interface out of the Ref; after a failure the Ref
  // still holds it.
  if (!(status->getState() & Firebird::IStatus::STATE_ERRORS)) impl_->tra.take();
  status->dispose();
}

Transaction::Transaction(Transaction&&) noexcept = default;

Transaction& Transaction::operator=(Transaction&& other) noexcept {
  if (this != &other) {
    // The current transaction moves into a temporary that rolls it back when the block ends, after
    // this object has taken the other's.
    Transaction old(std::move(*this));
    impl_ = std::move(other.impl_);
  }
  return *this;
}

bool Transaction::isActive() const {
  return impl_ && impl_->tra;
}

void Transaction::commit() {
  if (!isActive()) throw DbError(QStringLiteral("The transaction is not active"));
  if (impl_->rule) impl_->rule->check();
  watched(impl_->watch.get(), [&] {
    fb::Status st;
    impl_->tra->commit(&st);
    impl_->tra.take();  // a successful commit releases the interface
  });
}

void Transaction::rollback() {
  // Rolling back an inactive transaction does nothing, whereas commit throws.
  if (!isActive()) return;
  if (impl_->rule) impl_->rule->check();
  watched(impl_->watch.get(), [&] {
    fb::Status st;
    impl_->tra->rollback(&st);
    impl_->tra.take();
  });
}

Firebird::ITransaction* Transaction::handle() const {
  return isActive() ? impl_->tra.get() : nullptr;
}

}  // namespace radevore::db
