#include "report/qt_report_system.h"

#include "core/reentry_guard.h"
#include "report/job_drawing.h"

namespace radevore::report {

QtReportSystem::QtReportSystem(const PrintService& service) : service_(service) {
  auto scheduler = std::make_unique<SchedulerDestination>(service);
  scheduler_ = scheduler.get();
  destination_ = std::move(scheduler);
}

QtReportSystem::QtReportSystem(const PrintService& service, PdfDirectory directory)
    : service_(service) {
  auto folder = std::make_unique<PdfFolderDestination>(std::move(directory.path));
  folder_ = folder.get();
  destination_ = std::move(folder);
}

ReportOutcome QtReportSystem::RunReport(const Callback& beforePrint, const Callback& print) {
  // The status window handles window messages, which could ask for another job meanwhile.
  const ReentryGuard guard(running_);
  if (!guard.entered()) throw ReportError(QStringLiteral("A report is already running"));

  if (!choice_.printer) choice_.printer = service_.printer(service_.defaultPrinterName());

  // The pages are written as they are drawn; leaving this function any other way than by
  // handing the job over removes what was written.
  const std::unique_ptr<DestinationJob> output = destination_->newJob();
  QtReportCanvas canvas(service_, choice_, *output);
  canvas.useFaces(faces_);
  canvas.setPaperLimitsWithoutPrinter(destination_->paperLimitsWithoutPrinter());
  const bool drawn =
      drawJob(canvas, beforePrint, print, [&] { output->checkBeforePrint(choice_); });
  if (!drawn) return ReportOutcome::Cancelled;

  const HandedOverJob job = output->handOver(canvas.title(), canvas.pageCount(), choice_, watch_);
  if (destination_->writesFiles()) lastPdfPath_ = job.document;
  if (watch_) watch_->accepted(job);
  if (handedOver_) handedOver_(job);
  return ReportOutcome::Printed;
}

QString QtReportSystem::printerName() const {
  if (destination_->writesFiles() || !choice_.printer) return {};
  return choice_.printer->name;
}

}  // namespace radevore::report
