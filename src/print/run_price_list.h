#pragma once

#include <QString>
#include <QtGlobal>

#include "print/print_seams.h"

namespace radevore::db {
class Attachment;
class Transaction;
}  // namespace radevore::db

namespace radevore::print {

// The price list a run fetches its labels for: the window's choice, else the configured list
// ("CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS"), which must read as an integer
// (SettingError otherwise). It reaches the database only as a bound number.
qint64 runPriceList(PrintRunWindow& window, SettingsLookup& settings);

// "La lista de precios 99 no existe: los rótulos no llevan precios de esa lista" when the company
// has no such list (the labels' prices are then whatever the label procedure makes of it); "" when
// it exists.
QString missingPriceListWarning(db::Attachment& company, db::Transaction& transaction,
                                qint64 priceList);

}  // namespace radevore::print
