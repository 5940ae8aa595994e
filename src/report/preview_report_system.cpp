#include "report/preview_report_system.h"

#include "core/reentry_guard.h"
#include "report/job_drawing.h"

namespace radevore::report {

PreviewReportSystem::PreviewReportSystem(const PrintService& service, PreviewPages& pages)
    : service_(service), pages_(pages) {}

ReportOutcome PreviewReportSystem::RunReport(const Callback& beforePrint, const Callback& print) {
  const ReentryGuard guard(running_);
  if (!guard.entered()) throw ReportError(QStringLiteral("A report is already running"));

  if (!choice_.printer) choice_.printer = service_.printer(service_.defaultPrinterName());
  QtReportCanvas canvas(service_, choice_, pages_);
  canvas.useFaces(faces_);
  // Without any installed printer a preview still shows the format's paper, as a PDF job takes
  // it; the printer itself is never asked to take the job.
  canvas.setPaperLimitsWithoutPrinter(kPdfPaperLimits);
  if (!drawJob(canvas, beforePrint, print)) return ReportOutcome::Cancelled;
  lastJob_ = HandedOverJob{canvas.title(), canvas.pageCount(), {}, {}};
  return ReportOutcome::Printed;
}

}  // namespace radevore::report
