#pragma once

#include <QStringList>

#include "labels/label_format.h"

namespace radevore::print {

// The elements a run leaves out because they start beyond the page's right or bottom edge (in
// the first label of the sheet, as the format places them), one line each: "El elemento PRECIO
// (5000, 190) empieza fuera del papel (4.00 x 2.50 in): no se imprime". The page in inches.
QStringList elementsOffThePage(const labels::LabelFormat& format, double pageWidth,
                               double pageHeight);

}  // namespace radevore::print
