/*
 * Gates the spooler's print run and the window's preview on ConnectionKeeper::readyForRun, then
 * hands each the company connection Nexora.
 */
#include "app/connected_run.h"

#include "app/data_module.h"

namespace radevore::app {

print::PrintRunResult runKeepingConnection(const print::RunController::Ticket& granted,
                                           ConnectionKeeper& keeper, print::PrintRun& run,
                                           Fdm& fdm) {
  // A false answer means the outage goes on, so the run is skipped with Failed and no message of
  // its own.
  if (!keeper.readyForRun()) return print::PrintRunResult::Failed;
  return run.SpeedButton3Click(granted, &fdm.Nexora);
}

print::PrintRunResult previewKeepingConnection(const print::RunController::Ticket& granted,
                                               ConnectionKeeper& keeper, print::PrintRun& run,
                                               Fdm& fdm, report::ReportSystem& previews) {
  if (!keeper.readyForRun()) return print::PrintRunResult::Failed;
  return run.preview(granted, &fdm.Nexora, previews);
}

}  // namespace radevore::app
