#pragma once

#include <QRect>
#include <QString>
#include <vector>

#include "report/barcode_symbol.h"
#include "report/face_table.h"

namespace radevore::report {

// How a bar-code face draws a symbol at its size, in ems: the Libre Barcode fonts' own
// measures, which the Windows faces of the same symbology share in use.
struct BarcodeFontGeometry {
  double moduleEm = 0;     // the narrow module's width
  int wideModules = 1;     // a wide element of Code 39 in narrow modules (the fonts draw 3:1)
  double topEm = 0;        // the bars' top above the baseline
  double bottomEm = 0;     // the bars' bottom above the baseline
  int leadingModules = 0;  // blank before the first bar (EAN-13's first digit stands there)
};
BarcodeFontGeometry barcodeFontGeometry(Symbology symbology);

// The module as the face draws it at pointSize on a device of dpi dots an inch.
double fontModuleDots(Symbology symbology, double pointSize, int dpi);
// The module printed: the face's module rounded to whole dots, at least 1, so that every bar
// and space of a class is the same number of dots.
int moduleDots(Symbology symbology, double pointSize, int dpi);

// A symbol laid out on whole device dots.
struct BarcodeBars {
  int moduleDots = 0;
  int left = 0;   // where the text's left end falls, in dots
  int width = 0;  // from `left` to the last bar's right edge
  std::vector<QRect> bars;
};

// The bars of `modules` for a text whose left end is at leftDots and whose baseline is at
// baselineDots, both in device dots. With `longBarDots` the bars that reach down among the
// human-readable digits (EAN's and UPC's guards, UPC-A's first and last digit) are that much
// longer below the baseline.
BarcodeBars layOutBarcode(Symbology symbology, const BarcodeModules& modules, double pointSize,
                          int dpi, double leftDots, double baselineDots, int longBarDots = 0);

// The human-readable digits a "... Text" face prints under a retail symbol, in the groups GS1
// lays out: EAN-13 its first digit before the bars, then six and six between the guards; UPC-A
// its first and last digit outside, five and five inside; EAN-8 four and four. Each with the
// centre of its group in modules from the first bar's left edge.
struct ReadableGroup {
  QString text;
  double centreModules = 0;
};
std::vector<ReadableGroup> retailReadableGroups(RetailSymbol retail, const QString& digits);

}  // namespace radevore::report
