#include "app/unattended_start.h"

#include "app/connection_state.h"
#include "app/data_module.h"
#include "app/station_core.h"
#include "app/station_form.h"

namespace radevore::app {

UnattendedStart::UnattendedStart(StationForm& window, Fdm& fdm, QStringList parameters,
                                 Finished finished)
    : window_(window),
      fdm_(fdm),
      parameters_(std::move(parameters)),
      finished_(std::move(finished)) {}

void UnattendedStart::FormActivate() {
  if (done_) return;
  // Marked before anything runs: the message boxes of the sequence re-activate the window.
  done_ = true;
  UnattendedOutcome outcome;
  const QString prefix = parameters_.value(5);
  if (!prefix.isEmpty()) {
    window_.setServers({parameters_.value(1)});
    window_.setUserName(parameters_.value(2));
    window_.setPassword(parameters_.value(3));
    window_.setCompany(parameters_.value(4));
    window_.core().login();
    window_.choosePrefixByKey(prefix);
    const QString priceList = parameters_.value(6);
    window_.choosePriceListByKey(priceList);
    if (loggedIn_) loggedIn_();
    if (fdm_.nexoraState() == ConnectionState::Open) {
      // No list is chosen then, and the run takes the configured one: not what was asked for.
      if (!priceList.isEmpty() && !window_.priceListKey() && warn_) {
        warn_(QStringLiteral("La empresa %1 no tiene la lista de precios %2 de la línea de "
                             "órdenes: se imprime con la lista configurada")
                  .arg(parameters_.value(4), priceList));
      }
      outcome.kind = UnattendedOutcome::Kind::Ran;
      outcome.result = window_.core().print();
    } else {
      outcome.kind = UnattendedOutcome::Kind::NotConnected;
    }
  }
  if (finished_) finished_(outcome);
}

}  // namespace radevore::app
