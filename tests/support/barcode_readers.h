#pragma once

#include <QString>
#include <QStringList>

#include "report/face_table.h"

namespace radevore::testing {

// The symbols of one symbology that two independent readers find in a PNG image: zbarimg
// (zbar-tools) and ZXingReader (zxing-cpp-tools, without downscaling). One entry per symbol,
// its data as the reader gives it. The EAN symbology reads EAN-13, UPC-A (12 digits) and EAN-8.
QStringList zbarSymbols(const QString& png, report::Symbology symbology);
QStringList zxingSymbols(const QString& png, report::Symbology symbology);
// Every symbol of any symbology the reader knows, each as "<symbology>:<data>" (zbarimg) or its
// data (ZXingReader).
QStringList zbarAnySymbols(const QString& png);
QStringList zxingAnySymbols(const QString& png);

}  // namespace radevore::testing
