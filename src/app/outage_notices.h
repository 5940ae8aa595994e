#pragma once

#include "app/connection_keeper.h"
#include "print/print_run.h"

namespace radevore::app {

class Fdm;
class LogMessages;
class StationForm;
class Tflabrions;

// How a database outage is told in the window: one error box that waits for nobody (the
// spooler goes on with its ticks underneath); a second outage while it is still open adds none.
// It closes by itself when the connection is back. The window's status line says the same.
ConnectionKeeper::Notices windowOutageNotices(Tflabrions& window);

// How it is told in the service: one error line per outage and one info line when it is back.
ConnectionKeeper::Notices serviceOutageNotices(LogMessages& log, const StationForm& form);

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
