#pragma once

#include <QtGlobal>

#include "print/print_seams.h"

namespace radevore::print {

// The price list a run fetches its labels for: the window's choice, else the configured list
// ("CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS"), which must read as an integer
// (SettingError otherwise). It reaches the database only as a bound number.
qint64 runPriceList(PrintRunWindow& window, SettingsLookup& settings);

}  // namespace radevore::print
