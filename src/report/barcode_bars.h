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
// The fewest dots a module prints with: a thermal printer widens every bar by up to half a dot,
// which a 1-dot module does not survive (its spaces close by half) and a 2-dot one does.
inline constexpr int kReadableModuleDots = 2;
// The module printed: the face's module rounded to whole dots, at least kReadableModuleDots, so
// that every bar and space of a class is the same number of dots and the symbol survives the
// printer's growth.
int moduleDots(Symbology symbology, double pointSize, int dpi);
// The symbol's width in modules from the text's left end (EAN's leading blank included) to the
// last bar's right edge, Code 39's wide elements as the faces draw them.
int symbolModules(Symbology symbology, const BarcodeModules& modules);
// The module a symbol prints with in a room of roomDots across: moduleDots() when the symbol fits
// it, otherwise the largest module that fits (narrower than readable: the caller says so); when
// not even 1 dot fits, moduleDots() (narrowing would not keep it on the label).
int fittingModuleDots(Symbology symbology, const BarcodeModules& modules, double pointSize, int dpi,
                      double roomDots);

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
// longer below the baseline. `module`: the module in dots; 0 for moduleDots().
BarcodeBars layOutBarcode(Symbology symbology, const BarcodeModules& modules, double pointSize,
                          int dpi, double leftDots, double baselineDots, int longBarDots = 0,
                          int module = 0);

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
