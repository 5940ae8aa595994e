#include "report/scheduler_destination.h"

#include "report/cups_job.h"
#include "report/job_file.h"
#include "report/job_output.h"
#include "report/pdf_file_target.h"
#include "report/temporary_folder.h"

namespace radevore::report {

namespace {

class SchedulerJob : public DestinationJob {
 public:
  explicit SchedulerJob(const PrintService& service)
      : service_(service), file_(temporaryFolder()), pages_(file_) {}

  QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                      const QString& creator) override {
    return pages_.begin(layout, dpi, title, creator);
  }
  void newPage() override { pages_.newPage(); }
  void check() override { pages_.check(); }
  void end() override { pages_.end(); }

  void checkBeforePrint(const PrinterChoice& choice) override { checkPrinter(service_, choice); }

  HandedOverJob handOver(const QString& title, int pages, const PrinterChoice& choice,
                         HandOverWatch* watch) override {
    file_.finish();
    HandedOverJob job{title, pages, {}, {}};
    job.destination =
        choice.printer->queue.isEmpty() ? choice.printer->name : choice.printer->queue;
    if (watch) watch->handingOver({job.destination, false});
    auto options = jobOptions(choice);
    if (watch) options += watch->jobAttributes();
    job.jobId = submitPdfJob(job.destination, title, file_.readablePath(), options,
                             service_.requestTimeout(), [watch](int id) {
                               if (watch) watch->created(id);
                             });
    // The temporary file goes with this job; the observer copies what it keeps.
    job.document = file_.readablePath();
    return job;
  }

 private:
  const PrintService& service_;
  JobFile file_;
  PdfFileTarget pages_;
};

}  // namespace

std::unique_ptr<DestinationJob> SchedulerDestination::newJob() {
  return std::make_unique<SchedulerJob>(service_);
}

}  // namespace radevore::report
