#pragma once

#include <optional>

#include "report/preview_pages.h"
#include "report/print_service.h"
#include "report/qt_report_canvas.h"
#include "report/report_system.h"

namespace radevore::report {

// The report system of a print preview: every job is drawn on the preview's pages exactly as it
// would be drawn for its printer (the same set-up, paper and resolution), and nothing is handed
// over. A job that is "printed" here has only been drawn.
class PreviewReportSystem : public ReportSystem {
 public:
  // The pages are shown by whoever owns them; a job adds its pages to them.
  PreviewReportSystem(const PrintService& service, PreviewPages& pages);

  ReportOutcome RunReport(const Callback& beforePrint, const Callback& print) override;

  // Printers on these queues ("*": all) print PDF even where the driver takes their own dots; on
  // the others
  // a printer whose driver does is shown in its dots.
  void sendPdfTo(const QStringList& queues) { pdfQueues_ = queues; }
  // The installation's bar-code and Windows faces, for every job from now on.
  void useFaces(const FaceTable& faces) { faces_ = faces; }
  // The last job drawn (title and pages; no destination and no document): nullopt before any.
  const std::optional<HandedOverJob>& lastJob() const { return lastJob_; }

 private:
  const PrintService& service_;
  PreviewPages& pages_;
  PrinterChoice choice_;
  FaceTable faces_;
  QStringList pdfQueues_;
  bool running_ = false;
  std::optional<HandedOverJob> lastJob_;
};

}  // namespace radevore::report
