/*
 * Tells an outage from an ordinary error by probing the company connection. It ends the outage at
 * the next run by logging in again quietly and choosing the prefix and price list again.
 */
#include "app/connection_keeper.h"

#include "app/data_module.h"
#include "app/login.h"
#include "app/queries.h"
#include "app/quiet_messages.h"
#include "app/station_form.h"
#include "db/db_error.h"

namespace radevore::app {

ConnectionKeeper::ConnectionKeeper(StationForm& window, Fdm& fdm, print::UserMessages& messages,
                                   Notices notices, std::optional<Choices> choices)
    : window_(window),
      fdm_(fdm),
      messages_(messages),
      notices_(std::move(notices)),
      choices_(std::move(choices)) {}

bool ConnectionKeeper::companyConnectionBroken() {
  if (!fdm_.Nexora.isOpen()) return false;   // never connected or logged out: not an outage
  if (fdm_.Nexora.abandoned()) return true;  // a request ran out of time and closed it
  try {
    fdm_.Nexora.query(queries::kConnectionProbe);
    return false;
  } catch (const db::DbError&) {
    return true;
  }
}

void ConnectionKeeper::showError(const QString& text) {
  if (outage_) return;  // a later failure of the same outage
  // The probe decides. If the connection still answers, the error is an ordinary one and is shown
  // as usual; if it is broken, the outage starts and is announced with this text.
  if (!companyConnectionBroken()) {
    messages_.showError(text);
    return;
  }
  startOutage(text);
}

void ConnectionKeeper::startOutage(const QString& error) {
  if (outage_) return;
  outage_ = true;
  if (notices_.outage && !error.isEmpty()) notices_.outage(error);
}

bool ConnectionKeeper::readyForRun() {
  if (!outage_) return true;
  // Without fixed choices, the prefix and price list are read from the window before the login, so
  // they can be chosen again after it. The price list counts only when it has both a key and a
  // shown name.
  Choices wanted;
  if (choices_) {
    wanted = *choices_;
  } else {
    wanted.prefix = window_.prefix();
    const std::optional<qint64> key = window_.priceListKey();
    if (key && !window_.priceListText().isEmpty()) wanted.priceList = QString::number(*key);
  }
  QuietMessages quiet;
  Login login(window_, fdm_, quiet);
  login.CiaExit();
  if (fdm_.nexoraState() != ConnectionState::Open || companyConnectionBroken()) return false;
  window_.choosePrefixByKey(wanted.prefix);
  window_.choosePriceListByKey(wanted.priceList);
  outage_ = false;
  if (notices_.back) notices_.back();
  return true;
}

}  // namespace radevore::app
