#pragma once

#include "app/connection_keeper.h"

namespace radevore::app {

class LogMessages;
class StationForm;

// How a database outage is told in the service: one error line per outage and one info line
// when it is back.
ConnectionKeeper::Notices serviceOutageNotices(LogMessages& log, const StationForm& form);

}  // namespace radevore::app
