#pragma once

#include "report/forwarding_canvas.h"
#include "report/job_cancelled.h"

namespace radevore::print {

// The canvas the print callbacks draw on: passes every operation on to the job's canvas, but
// once the run has been told to stop (the window closing under it) the next operation throws
// report::JobCancelled instead, which ends the job as its "Cancel" button does.
class CancellableCanvas : public report::ForwardingCanvas {
 public:
  CancellableCanvas(report::ReportCanvas& canvas, const bool& stop)
      : ForwardingCanvas(canvas), stop_(stop) {}

 protected:
  void beforeOperation() override {
    if (stop_) throw report::JobCancelled();
  }

 private:
  const bool& stop_;
};

}  // namespace radevore::print
