/*
 * Hands pages from the painter's thread to one worker thread through a queue guarded by a single
 * mutex and condition variable: add() blocks while depth_ pages wait, run() works the front page
 * with the lock released, and finish() waits for an empty queue with nothing being worked.
 */
#include "report/page_worker.h"

#include <algorithm>

namespace radevore::report {

// A depth of 0 becomes 1, so a page can always be handed in.
PageWorker::PageWorker(Work work, size_t depth)
    : work_(std::move(work)), depth_(std::max<size_t>(depth, 1)), thread_([this] { run(); }) {}

PageWorker::~PageWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

void PageWorker::add(QImage page) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.size() < depth_; });
  waiting_.push_back(std::move(page));
  changed_.notify_all();
}

void PageWorker::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.empty() && !working_; });
}

void PageWorker::rethrowFailure() {
  std::exception_ptr failure;
  {
    std::lock_guard lock(mutex_);
    failure = failure_;
  }
  if (failure) std::rethrow_exception(failure);
}

void PageWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    QImage page = std::move(waiting_.front());
    waiting_.pop_front();
    // After the first failure, pages are still taken off the queue but dropped unworked, so add()
    // and finish() keep returning.
    const bool failed = failure_ != nullptr;
    working_ = true;
    changed_.notify_all();
    lock.unlock();
    std::exception_ptr thrown;
    if (!failed) {
      try {
        work_(page);
      } catch (...) {
        thrown = std::current_exception();
      }
    }
    page = QImage();
    lock.lock();
    if (thrown && !failure_) failure_ = thrown;
    working_ = false;
    changed_.notify_all();
  }
}

}  // namespace radevore::report
