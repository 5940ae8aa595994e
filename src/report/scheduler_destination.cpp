/*
 * Makes the per-job output for printer queues. Each job owns one temporary file that a PDF target
 * and a raster target are both bound to, and checkBeforePrint picks which of them draws the pages
 * from the chosen printer and the PDF queue list. handOver finishes the file, tells the watch on
 * both sides of the hand-over and submits the file to the scheduler.
 */
#include "report/scheduler_destination.h"

#include "report/cups_job.h"
#include "report/job_file.h"
#include "report/job_output.h"
#include "report/pdf_file_target.h"
#include "report/raster_file_target.h"
#include "report/temporary_folder.h"

namespace radevore::report {

namespace {

class SchedulerJob : public DestinationJob {
 public:
  SchedulerJob(const PrintService& service, const QStringList& pdfQueues)
      : service_(service),
        pdfQueues_(pdfQueues),
        file_(temporaryFolder()),
        pdf_(file_),
        raster_(file_) {}

  QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                      const QString& creator) override {
    return pages().begin(layout, dpi, title, creator);
  }
  void newPage() override { pages().newPage(); }
  void check() override { pages().check(); }
  void end() override { pages().end(); }
  bool smoothEdges() const override { return !inDots_; }

  void checkBeforePrint(const PrinterChoice& choice) override {
    checkPrinter(service_, choice);
    // pages() follows inDots_, so this must be settled before begin(); a change after it would
    // split the job's calls between two targets.
    inDots_ = printsInDots(choice, pdfQueues_);
  }

  HandedOverJob handOver(const QString& title, int pages, const PrinterChoice& choice,
                         HandOverWatch* watch) override {
    file_.finish();
    HandedOverJob job{title, pages, {}, {}};
    // A printer with an empty queue is submitted under its name.
    job.destination =
        choice.printer->queue.isEmpty() ? choice.printer->name : choice.printer->queue;
    if (watch) watch->handingOver({job.destination, false});
    auto options = jobOptions(choice);
    if (watch) options += watch->jobAttributes();
    job.jobId = submitJob(job.destination, title, file_.readablePath(), options,
                          service_.requestTimeout(), [watch](int id) {
                            if (watch) watch->created(id);
                          });
    // The temporary file goes with this job; the observer copies what it keeps.
    job.document = file_.readablePath();
    return job;
  }

 private:
  PageTarget& pages() { return inDots_ ? static_cast<PageTarget&>(raster_) : pdf_; }

  const PrintService& service_;
  const QStringList& pdfQueues_;
  // Declared before both targets, which are constructed from it.
  JobFile file_;
  PdfFileTarget pdf_;
  RasterFileTarget raster_;
  bool inDots_ = false;  // the pages go as the printer's raster
};

}  // namespace

bool printsInDots(const PrinterChoice& choice, const QStringList& pdfQueues) {
  if (!choice.printer || !choice.printer->takesRaster) return false;
  // Example: a raster printer on queue "lab" prints in dots with an empty list, but as PDF with
  // {"lab"} or {"*"}.
  return !pdfQueues.contains(QStringLiteral("*")) && !pdfQueues.contains(choice.printer->queue) &&
         !pdfQueues.contains(choice.printer->name);
}

std::unique_ptr<DestinationJob> SchedulerDestination::newJob() {
  return std::make_unique<SchedulerJob>(service_, pdfQueues_);
}

}  // namespace radevore::report
