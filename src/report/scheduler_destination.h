#pragma once

#include "report/job_destination.h"
#include "report/print_service.h"

namespace radevore::report {

// Every job goes to the chosen printer's queue of the print scheduler.
class SchedulerDestination : public JobDestination {
 public:
  explicit SchedulerDestination(const PrintService& service) : service_(service) {}

  std::unique_ptr<DestinationJob> newJob() override;

 private:
  const PrintService& service_;
};

}  // namespace radevore::report
