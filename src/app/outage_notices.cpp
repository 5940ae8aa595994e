/*
 * Builds the service's outage notices, which log the error and the reconnection.
 */
#include "app/outage_notices.h"

#include "app/log_messages.h"
#include "app/station_form.h"

namespace radevore::app {

ConnectionKeeper::Notices serviceOutageNotices(LogMessages& log, const StationForm& form) {
  ConnectionKeeper::Notices notices;
  // Both lambdas capture log and form by reference, so both must outlive the returned notices.
  notices.outage = [&log](const QString& error) { log.error(error); };
  notices.back = [&log, &form] {
    log.info(QStringLiteral("Conectado de nuevo a la base de datos ") + form.company());
  };
  return notices;
}

}  // namespace radevore::app
