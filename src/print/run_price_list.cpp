/*
 * Chooses the price list a print run fetches labels for, and builds the warning given when the
 * company has no such list. runPriceList prefers the window's key and falls back to the invoicing
 * setting. missingPriceListWarning counts the list with a prepared statement in the caller's
 * transaction.
 */
#include "print/run_price_list.h"

#include "db/attachment.h"
#include "db/statement.h"
#include "label_source/queries.h"
#include "print/print_run_errors.h"

namespace radevore::print {

namespace {

const QString kPriceListSetting =
    QStringLiteral("CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS");

qint64 configuredPriceList(const QString& value) {
  bool ok = false;
  // An empty or non-integer setting such as "2.5" fails toInt and throws SettingError instead of
  // becoming list 0.
  const int list = value.toInt(&ok);
  if (!ok) {
    throw SettingError(QStringLiteral("La configuración \"") + kPriceListSetting +
                       QStringLiteral("\" no es un número entero: \"") + value +
                       QStringLiteral("\""));
  }
  return list;
}

}  // namespace

qint64 runPriceList(PrintRunWindow& window, SettingsLookup& settings) {
  // The window's key is an integer already; the configured value must read as one.
  if (!window.priceListText().isEmpty()) return window.priceListKey().value_or(0);
  return configuredPriceList(settings.configuracion(QStringLiteral("FACTURACION"),
                                                    QStringLiteral("FACTURAS"), kPriceListSetting));
}

QString missingPriceListWarning(db::Attachment& company, db::Transaction& transaction,
                                qint64 priceList) {
  db::Statement count = company.prepare(transaction, labels::queries::kPriceListCount);
  const db::RowSet answer = count.executeFirst(transaction, {db::Value::integer(priceList)});
  // No row, or a count of "0", means the list is missing; any other count gives the empty string.
  if (!answer.rows.empty() && answer.rows.front().at(0).toText() != u"0") return QString();
  return QStringLiteral(
             "La lista de precios %1 no existe: los rótulos no llevan precios de esa "
             "lista")
      .arg(priceList);
}

}  // namespace radevore::print
