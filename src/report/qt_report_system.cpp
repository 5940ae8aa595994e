#include "report/qt_report_system.h"

#include <QDateTime>
#include <QDir>

#include "core/reentry_guard.h"
#include "report/cups_job.h"
#include "report/job_drawing.h"
#include "report/job_file.h"
#include "report/job_output.h"
#include "report/pdf_file_target.h"
#include "report/temporary_folder.h"

namespace radevore::report {

QtReportSystem::QtReportSystem(const PrintService& service) : service_(service) {}

QtReportSystem::QtReportSystem(const PrintService& service, PdfDirectory directory)
    : service_(service), pdfDirectory_(std::move(directory)) {}

ReportOutcome QtReportSystem::RunReport(const Callback& beforePrint, const Callback& print) {
  // The status window handles window messages, which could ask for another job meanwhile.
  const ReentryGuard guard(running_);
  if (!guard.entered()) throw ReportError(QStringLiteral("A report is already running"));

  if (!choice_.printer) choice_.printer = service_.printer(service_.defaultPrinterName());

  // The pages go into a file with a temporary name as they are drawn: beside the final name for
  // a PDF job, so that publishing it is a rename; in the temporary folder for a printer. Leaving
  // this function any other way than by handing the job over removes it.
  JobFile file(pdfDirectory_ ? pdfDirectory_->path : temporaryFolder());
  PdfFileTarget pages(file);
  QtReportCanvas canvas(service_, choice_, pages);
  canvas.useFaces(faces_);
  if (pdfDirectory_) canvas.setPaperLimitsWithoutPrinter(kPdfPaperLimits);
  const bool drawn = drawJob(canvas, beforePrint, print, [this] {
    if (!pdfDirectory_) checkPrinter(service_, choice_);
  });
  if (!drawn) return ReportOutcome::Cancelled;
  file.finish();

  HandedOverJob job{canvas.title(), canvas.pageCount(), {}, {}};
  if (pdfDirectory_) {
    const QString stamp = fileNamePrefix_ + QDateTime::currentDateTime().toString(
                                                QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (watch_) watch_->handingOver({QDir(pdfDirectory_->path).filePath(stamp + u'-'), true});
    lastPdfPath_ = file.publish(stamp, pdfSequence_);
    job.destination = job.document = lastPdfPath_;
  } else {
    job.destination =
        choice_.printer->queue.isEmpty() ? choice_.printer->name : choice_.printer->queue;
    if (watch_) watch_->handingOver({job.destination, false});
    auto options = jobOptions(choice_);
    if (watch_) options += watch_->jobAttributes();
    job.jobId = submitPdfJob(job.destination, canvas.title(), file.readablePath(), options,
                             service_.requestTimeout(), [this](int id) {
                               if (watch_) watch_->created(id);
                             });
    // The temporary file goes with this function; the observer copies what it keeps.
    job.document = file.readablePath();
  }
  if (watch_) watch_->accepted(job);
  if (handedOver_) handedOver_(job);
  return ReportOutcome::Printed;
}

QString QtReportSystem::printerName() const {
  if (pdfDirectory_ || !choice_.printer) return {};
  return choice_.printer->name;
}

}  // namespace radevore::report
