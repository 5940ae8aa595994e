#pragma once

#include "print/run_controller.h"
#include "report/forwarding_canvas.h"
#include "report/job_cancelled.h"

namespace radevore::print {

// The canvas the print callbacks draw on: passes every operation on to the job's canvas, but
// once the run has been told to stop (the window closing under it) the next operation throws
// report::JobCancelled instead, which ends the job as its "Cancel" button does.
class CancellableCanvas : public report::ForwardingCanvas {
 public:
  CancellableCanvas(report::ReportCanvas& canvas, const RunController& activities)
      : ForwardingCanvas(canvas), activities_(activities) {}

 protected:
  void beforeOperation() override {
    if (activities_.stopRequested()) throw report::JobCancelled();
  }

 private:
  const RunController& activities_;
};

}  // namespace radevore::print
