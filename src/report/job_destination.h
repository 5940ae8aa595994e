#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "report/page_target.h"
#include "report/print_service.h"
#include "report/qt_report_canvas.h"
#include "report/report_system.h"

namespace radevore::report {

// One job on its way to its destination: the pages it is drawn on, then its hand-over. Whatever
// was written of a job that is never handed over goes with this object.
class DestinationJob : public PageTarget {
 public:
  // After the job's set-up, before its first page: throws when the job cannot go where it is
  // meant to (the chosen printer is gone), and settles what the pages are written as.
  virtual void checkBeforePrint(const PrinterChoice& choice) { (void)choice; }
  // Hands the finished job over, telling `watch` (null: nobody) on either side of it. The job's
  // document in the result stays readable until this object goes.
  virtual HandedOverJob handOver(const QString& title, int pages, const PrinterChoice& choice,
                                 HandOverWatch* watch) = 0;
};

// Where a report system's jobs go, chosen once with it: PDF files in a folder, or the print
// scheduler's queues.
class JobDestination {
 public:
  virtual ~JobDestination() = default;
  // A new job, before its set-up.
  virtual std::unique_ptr<DestinationJob> newJob() = 0;
  // The paper a job takes while no printer is chosen; nullopt: no custom paper without one.
  virtual std::optional<PaperLimits> paperLimitsWithoutPrinter() const { return std::nullopt; }
  // The jobs are files, not printers.
  virtual bool writesFiles() const { return false; }
};

}  // namespace radevore::report
