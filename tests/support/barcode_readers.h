#pragma once

#include <QString>
#include <QStringList>

#include "report/face_table.h"

namespace radevore::testing {

// The symbols of one symbology that two independent readers find in a PNG image: zbarimg
// (zbar-tools) and ZXingReader (zxing-cpp-tools, without downscaling). One entry per symbol,
// its data as the reader gives it.
QStringList zbarSymbols(const QString& png, report::Symbology symbology);
QStringList zxingSymbols(const QString& png, report::Symbology symbology);

}  // namespace radevore::testing
