#include "report/watched_canvas.h"

#include <QCoreApplication>

#include "report/termination.h"

namespace radevore::report {

namespace {

// Window messages are handled at most this often while a page is being drawn.
constexpr qint64 kUpdateIntervalMs = 50;

}  // namespace

void WatchedCanvas::update() {
  if (status_) status_->showPage(std::max(canvas_.pageCount(), 1));
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  sinceUpdate_.start();
  checkCancelled();
}

void WatchedCanvas::checkCancelled() const {
  if (status_ && status_->cancelled()) throw JobCancelled();
  // SIGTERM, SIGINT or SIGHUP: the job stops like a "Cancel", so its labels stay queued. The
  // window's messages are handled first, as at a status update, so that the program sees the
  // request while the job is still running.
  if (terminationRequested()) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    throw JobCancelled();
  }
}

void WatchedCanvas::afterDrawing(bool newPage) {
  if (newPage && status_) status_->showPage(canvas_.pageCount());
  if (!sinceUpdate_.isValid() || sinceUpdate_.elapsed() >= kUpdateIntervalMs) {
    update();
  } else {
    checkCancelled();
  }
}

}  // namespace radevore::report
