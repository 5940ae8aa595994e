#pragma once

#include "app/connection_keeper.h"
#include "print/print_run.h"
#include "print/run_controller.h"

namespace radevore::report {
class ReportSystem;
}

namespace radevore::app {

class Fdm;

// The spooler's print command: a run when the keeper says the connection is usable, nothing
// (Failed, quietly) while an outage lasts. Under the run's grant, so that nothing else uses the
// connection while the keeper tries a login.
print::PrintRunResult runKeepingConnection(const print::RunController::Ticket& granted,
                                           ConnectionKeeper& keeper, print::PrintRun& run,
                                           Fdm& fdm);
// The window's preview the same way: a preview run on `previews` once the connection is usable.
print::PrintRunResult previewKeepingConnection(const print::RunController::Ticket& granted,
                                               ConnectionKeeper& keeper, print::PrintRun& run,
                                               Fdm& fdm, report::ReportSystem& previews);

}  // namespace radevore::app
