#pragma once

#include <QString>
#include <memory>

#include "report/job_destination.h"
#include "report/pdf_folder_destination.h"
#include "report/print_service.h"
#include "report/qt_report_canvas.h"
#include "report/report_system.h"
#include "report/scheduler_destination.h"

namespace radevore::report {

// A directory that receives each job as a new PDF file instead of a printer.
struct PdfDirectory {
  QString path;
};

// The report system on Qt. It keeps the current printer and its custom paper from job to job;
// the first job goes to the system's default printer. Needs a QApplication for its status
// window; without one the jobs run without it.
class QtReportSystem : public ReportSystem {
 public:
  // Jobs go to the workstation's printers.
  explicit QtReportSystem(const PrintService& service);
  // Jobs are written as PDF files into the directory; printers are chosen from the service as
  // for printing, and the PDF records the chosen printer's name as its creator.
  QtReportSystem(const PrintService& service, PdfDirectory directory);

  ReportOutcome RunReport(const Callback& beforePrint, const Callback& print) override;
  // "" while jobs are written as PDF files or no printer is chosen.
  QString printerName() const override;
  void watchHandOver(HandOverWatch* watch) override { watch_ = watch; }

  // Every PDF file's name starts with `prefix` (a preview's files tell themselves apart from
  // printed jobs).
  // Jobs on these queues go as PDF even where the driver takes the printer's raster.
  void sendPdfTo(const QStringList& queues) {
    if (scheduler_) scheduler_->sendPdfTo(queues);
  }
  void nameFilesWith(const QString& prefix) {
    if (folder_) folder_->nameFilesWith(prefix);
  }
  // The file the last job wrote to the PDF directory; "" before any.
  const QString& lastPdfPath() const { return lastPdfPath_; }
  // The installation's bar-code and Windows faces, for every job from now on.
  void useFaces(const FaceTable& faces) { faces_ = faces; }
  const PrinterChoice& printerChoice() const { return choice_; }
  // Told of every job once it has been handed over.
  void onHandedOver(std::function<void(const HandedOverJob&)> observer) {
    handedOver_ = std::move(observer);
  }

 private:
  const PrintService& service_;
  std::unique_ptr<JobDestination> destination_;
  PdfFolderDestination* folder_ = nullptr;     // the destination, when jobs are PDF files
  SchedulerDestination* scheduler_ = nullptr;  // the destination, when jobs go to printers
  PrinterChoice choice_;
  FaceTable faces_;
  QString lastPdfPath_;
  bool running_ = false;
  std::function<void(const HandedOverJob&)> handedOver_;
  HandOverWatch* watch_ = nullptr;
};

}  // namespace radevore::report
