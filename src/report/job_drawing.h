#pragma once

#include <functional>

#include "report/qt_report_canvas.h"
#include "report/report_system.h"

namespace radevore::report {

// Draws one job on its canvas, with the status window and its "Cancel" while it runs: the set-up
// callback, then `afterSetUp` (a last check before the job's first page), page 1 and the print
// callback; then the canvas is finished. Returns false when the job was cancelled; anything the
// callbacks or the output throw propagates.
bool drawJob(QtReportCanvas& canvas, const ReportSystem::Callback& beforePrint,
             const ReportSystem::Callback& print, const std::function<void()>& afterSetUp = {});

}  // namespace radevore::report
