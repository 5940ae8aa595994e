/*
 * Tracks the one running activity, and what a login or close asked for meanwhile must do once it
 * has ended. A Ticket from start() clears the activity when it is destroyed or assigned over.
 */
#include "print/run_controller.h"

namespace radevore::print {

RunController::Ticket& RunController::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    // The activity the ticket held before is ended first, so assigning over a live ticket frees
    // the controller.
    release();
    owner_ = other.owner_;
    other.owner_ = nullptr;
  }
  return *this;
}

void RunController::Ticket::release() {
  if (owner_ == nullptr) return;
  owner_->current_.reset();
  owner_ = nullptr;
}

RunController::Ticket RunController::start(Activity activity) {
  // A program that is ending starts nothing more.
  if (current_ || closeDeferred_) return Ticket();
  current_ = activity;
  stopRequested_ = false;
  return Ticket(this);
}

void RunController::requestStop() {
  if (current_) stopRequested_ = true;
}

bool RunController::loginNowOrLater() {
  if (closeDeferred_) return false;  // the program is ending
  if (idle()) return true;
  if (current_ != Activity::Login) loginDeferred_ = true;
  return false;
}

bool RunController::closeNowOrLater() {
  if (idle()) return true;
  closeDeferred_ = true;
  // A close overrides a pending login: the program ends instead of logging in again.
  loginDeferred_ = false;
  requestStop();
  return false;
}

RunController::AfterIdle RunController::takeAfterIdle() {
  if (!idle()) return AfterIdle::Nothing;
  if (closeDeferred_) {
    // Nothing starts any more; the close itself is done once.
    if (closeTaken_) return AfterIdle::Nothing;
    closeTaken_ = true;
    return AfterIdle::Close;
  }
  if (loginDeferred_) {
    loginDeferred_ = false;
    return AfterIdle::Login;
  }
  return AfterIdle::Nothing;
}

}  // namespace radevore::print
