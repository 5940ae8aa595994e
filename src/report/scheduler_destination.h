#pragma once

#include "report/job_destination.h"
#include "report/print_service.h"

namespace radevore::report {

// A job for the chosen printer is drawn in its own dots: its driver takes raster and its queue is
// not among those set to take PDF ("*": all of them).
bool printsInDots(const PrinterChoice& choice, const QStringList& pdfQueues);

// Every job goes to the chosen printer's queue of the print scheduler: in the printer's own dots
// (a CUPS raster) when its driver takes raster, otherwise as a PDF the scheduler rasterises.
class SchedulerDestination : public JobDestination {
 public:
  explicit SchedulerDestination(const PrintService& service) : service_(service) {}

  std::unique_ptr<DestinationJob> newJob() override;

  // The queues that take PDF jobs whatever their driver takes; "*" stands for every queue.
  void sendPdfTo(const QStringList& queues) { pdfQueues_ = queues; }

 private:
  const PrintService& service_;
  QStringList pdfQueues_;
};

}  // namespace radevore::report
