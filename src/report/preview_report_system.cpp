#include "report/preview_report_system.h"

#include "core/reentry_guard.h"
#include "report/job_drawing.h"
#include "report/preview_dot_pages.h"
#include "report/scheduler_destination.h"

namespace radevore::report {

namespace {

// The preview's pages as they are drawn for the printer: vector pages as for a PDF, or the
// printer's own dots; settled after the job's set-up has chosen the printer.
class ChosenPages : public PageTarget {
 public:
  explicit ChosenPages(PreviewPages& pages) : pages_(pages), dots_(pages) {}

  void useDots(bool inDots) { inDots_ = inDots; }
  QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                      const QString& creator) override {
    return target().begin(layout, dpi, title, creator);
  }
  void newPage() override { target().newPage(); }
  void check() override { target().check(); }
  void end() override { target().end(); }
  bool smoothEdges() const override { return !inDots_; }

 private:
  PageTarget& target() { return inDots_ ? static_cast<PageTarget&>(dots_) : pages_; }

  PreviewPages& pages_;
  PreviewDotPages dots_;
  bool inDots_ = false;
};

}  // namespace

PreviewReportSystem::PreviewReportSystem(const PrintService& service, PreviewPages& pages)
    : service_(service), pages_(pages) {}

ReportOutcome PreviewReportSystem::RunReport(const Callback& beforePrint, const Callback& print) {
  const ReentryGuard guard(running_);
  if (!guard.entered()) throw ReportError(QStringLiteral("A report is already running"));

  if (!choice_.printer) choice_.printer = service_.printer(service_.defaultPrinterName());
  ChosenPages pages(pages_);
  QtReportCanvas canvas(service_, choice_, pages);
  canvas.useFaces(faces_);
  // Without any installed printer a preview still shows the format's paper, as a PDF job takes
  // it; the printer itself is never asked to take the job.
  canvas.setPaperLimitsWithoutPrinter(kPdfPaperLimits);
  if (!drawJob(canvas, beforePrint, print,
               [&] { pages.useDots(printsInDots(choice_, pdfQueues_)); }))
    return ReportOutcome::Cancelled;
  lastJob_ = HandedOverJob{canvas.title(), canvas.pageCount(), {}, {}};
  return ReportOutcome::Printed;
}

}  // namespace radevore::report
