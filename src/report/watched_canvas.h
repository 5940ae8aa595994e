#pragma once

#include <QElapsedTimer>

#include "report/forwarding_canvas.h"
#include "report/job_cancelled.h"
#include "report/qt_report_canvas.h"
#include "report/status_window.h"

namespace radevore::report {

// The canvas the callbacks see: every drawing operation is passed on and a cancel stops the job at
// the next one; the status window shows the page being drawn, and pending window messages are
// handled at most every 50 ms.
class WatchedCanvas : public ForwardingCanvas {
 public:
  // status may be null (no window system): messages are still handled.
  WatchedCanvas(QtReportCanvas& canvas, StatusWindow* status)
      : ForwardingCanvas(canvas), canvas_(canvas), status_(status) {}

  // Status update: shows the page, handles pending messages, throws JobCancelled after a cancel.
  void update();

 protected:
  // A status update when the last one is 50 ms old, otherwise only the cancel check; the number
  // of a new page is shown at once (setting a label's text costs next to nothing).
  void afterDrawing(bool newPage) override;

 private:
  void checkCancelled() const;

  QtReportCanvas& canvas_;
  StatusWindow* status_;
  QElapsedTimer sinceUpdate_;
};

}  // namespace radevore::report
