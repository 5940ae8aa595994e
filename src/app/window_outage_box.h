#pragma once

#include "app/connection_keeper.h"

namespace radevore::app {

class Tflabrions;

// How a database outage is told in the window: one error box that waits for nobody (the
// spooler goes on with its ticks underneath); a second outage while it is still open adds none.
// It closes by itself when the connection is back. The window's status line says the same.
ConnectionKeeper::Notices windowOutageNotices(Tflabrions& window);

}  // namespace radevore::app
