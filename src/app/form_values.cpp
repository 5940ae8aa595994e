/*
 * Keeps the headless station's choices as plain values under the window's selection rules. A new
 * server or prefix list selects its first entry, and a price-list choice survives a reload only
 * while its code is still listed.
 */
#include "app/form_values.h"

#include <QCoreApplication>
#include <algorithm>

#include "app/install_directory.h"
#include "app/server_list.h"

namespace radevore::app {

FormValues::FormValues(print::RunController& activities, Fdm& fdm, print::UserMessages& messages)
    : core_(activities, fdm, messages, *this) {
  // The server list comes from SERVIDORES.cfg in the installation directory; an empty list leaves
  // no server chosen.
  const QString directory = diraplicacion(messages);
  setServers(readServerList(installationFile(directory, QStringLiteral("SERVIDORES.cfg"))));
}

void FormValues::setServers(const QStringList& servers) {
  servers_ = servers;
  server_ = servers.isEmpty() ? std::nullopt : std::optional<QString>(servers.front());
}

void FormValues::choosePrefixByKey(const QString& key) {
  // A key that is not among the loaded prefixes clears the choice instead of keeping the old one.
  prefix_ = prefixes_.contains(key) ? std::optional<QString>(key) : std::nullopt;
}

void FormValues::choosePriceListByKey(const QString& key) {
  bool ok = false;
  const qint64 code = key.toLongLong(&ok);
  const auto found = std::find_if(priceLists_.begin(), priceLists_.end(),
                                  [code](const PriceListEntry& e) { return e.code == code; });
  // A key that is not a number, or a code not in the lists, clears the choice; for example "12"
  // selects the entry with code 12.
  priceList_ = ok && found != priceLists_.end() ? std::optional(*found) : std::nullopt;
}

QString FormValues::priceListText() const {
  return priceList_ ? priceList_->name : QString();
}

std::optional<qint64> FormValues::priceListKey() const {
  if (!priceList_) return std::nullopt;
  return priceList_->code;
}

void FormValues::processEvents() {
  QCoreApplication::processEvents();
}

void FormValues::setPriceLists(const std::vector<PriceListEntry>& lists) {
  // The choice is kept when the new lists still hold it.
  const std::optional<qint64> chosen = priceListKey();
  priceLists_ = lists;
  priceList_.reset();
  if (chosen) choosePriceListByKey(QString::number(*chosen));
}

void FormValues::setPrefixes(const QStringList& prefixes) {
  prefixes_ = prefixes;
  prefix_ = prefixes.isEmpty() ? std::nullopt : std::optional<QString>(prefixes.front());
}

}  // namespace radevore::app
