/*
 * Measures and lays out bar-code symbols on whole device dots from the encoder's alternating bar
 * and space runs, using each face's geometry in ems. moduleDots and symbolModules feed
 * fittingModuleDots, whose module layOutBarcode can take to keep a symbol within a room. Retail
 * symbols also get longer guard bars and grouped readable digits.
 */
#include "report/barcode_bars.h"

#include <algorithm>
#include <cmath>

namespace radevore::report {

BarcodeFontGeometry barcodeFontGeometry(Symbology symbology) {
  switch (symbology) {
    case Symbology::Code39:
    case Symbology::Code39Extended:
      return {0.030, 3, 0.590, 0.0, 0};
    case Symbology::Code128:
      return {0.030, 1, 0.590, 0.0, 0};
    case Symbology::Ean13:
      break;
  }
  // The Ean13 case falls out of the switch to this geometry.
  return {12.0 / 1024.0, 1, 831.0 / 1024.0, 0.0, 11};
}

double fontModuleDots(Symbology symbology, double pointSize, int dpi) {
  // Example: a module of 0.030 em at 24 points on 300 dpi is 0.030 * 24 / 72 * 300 = 3 dots.
  return barcodeFontGeometry(symbology).moduleEm * pointSize / 72.0 * dpi;
}

int moduleDots(Symbology symbology, double pointSize, int dpi) {
  // At 10 points on 203 dpi, Code 128's 0.85 dots round to 1 and are raised to 2.
  return std::max(kReadableModuleDots,
                  static_cast<int>(std::lround(fontModuleDots(symbology, pointSize, dpi))));
}

namespace {

bool wideElementsOf(Symbology symbology) {
  return symbology == Symbology::Code39 || symbology == Symbology::Code39Extended;
}

}  // namespace

int symbolModules(Symbology symbology, const BarcodeModules& modules) {
  const BarcodeFontGeometry geometry = barcodeFontGeometry(symbology);
  int total = geometry.leadingModules;
  int last = 0;  // the modules after the last bar's right edge
  bool bar = true;
  for (const int run : modules.runs) {
    // Code 39's encoder counts a wide element as 2 modules; the faces draw it 3 narrow wide.
    const int width = wideElementsOf(symbology) && run > 1 ? geometry.wideModules : run;
    total += width;
    // Trailing spaces accumulate in last and are subtracted, so the width ends at the last bar.
    // Example: Code 128 runs 1, 2, 1, 3 total 7 with 3 trailing, giving 4.
    last = bar ? 0 : last + width;
    bar = !bar;
  }
  return total - last;
}

int fittingModuleDots(Symbology symbology, const BarcodeModules& modules, double pointSize, int dpi,
                      double roomDots) {
  const int readable = moduleDots(symbology, pointSize, dpi);
  const int width = symbolModules(symbology, modules);
  if (width <= 0 || readable * width <= roomDots) return readable;
  // Example: readable 3 dots, 100 modules and a room of 250 dots give floor(2.5) = 2. A room of 80
  // gives 0, so the readable 3 is kept.
  const int fitting = static_cast<int>(std::floor(roomDots / width));
  return fitting >= 1 ? fitting : readable;
}

namespace {

// Whether the bar that starts at `column` reaches down among the digits.
bool longBar(RetailSymbol retail, int column) {
  switch (retail) {
    case RetailSymbol::Ean13:
      // Columns are counted in encoder modules from the first bar, the same count layOutBarcode
      // advances.
      return column < 3 || (column >= 45 && column < 50) || column >= 92;
    case RetailSymbol::UpcA:
      // UPC-A's first and last digit are printed outside: their bars are as long as the guards.
      return column < 10 || (column >= 45 && column < 50) || column >= 85;
    case RetailSymbol::Ean8:
      return column < 3 || (column >= 31 && column < 36) || column >= 64;
    case RetailSymbol::None:
      break;
  }
  return false;
}

}  // namespace

std::vector<ReadableGroup> retailReadableGroups(RetailSymbol retail, const QString& digits) {
  switch (retail) {
    case RetailSymbol::Ean13:
      // Offsets past the end of the digits give shorter or empty groups, as QString::left and mid
      // do.
      return {{digits.left(1), -6.0}, {digits.mid(1, 6), 24.0}, {digits.mid(7, 6), 71.0}};
    case RetailSymbol::UpcA:
      return {{digits.left(1), -6.0},
              {digits.mid(1, 5), 27.5},
              {digits.mid(6, 5), 67.5},
              {digits.mid(11, 1), 101.0}};
    case RetailSymbol::Ean8:
      return {{digits.left(4), 17.0}, {digits.mid(4, 4), 50.0}};
    case RetailSymbol::None:
      break;
  }
  return {};
}

BarcodeBars layOutBarcode(Symbology symbology, const BarcodeModules& modules, double pointSize,
                          int dpi, double leftDots, double baselineDots, int longBarDots,
                          int module) {
  const BarcodeFontGeometry geometry = barcodeFontGeometry(symbology);
  const double em = pointSize / 72.0 * dpi;
  BarcodeBars result;
  result.moduleDots = module > 0 ? module : moduleDots(symbology, pointSize, dpi);
  result.left = static_cast<int>(std::lround(leftDots));
  // Device y grows downward, so subtracting the ems above the baseline puts top above bottom.
  const int top = static_cast<int>(std::lround(baselineDots - geometry.topEm * em));
  const int bottom = static_cast<int>(std::lround(baselineDots - geometry.bottomEm * em));
  const bool wideElements = wideElementsOf(symbology);
  const int start = result.left + geometry.leadingModules * result.moduleDots;
  int x = start;
  int column = 0;
  bool bar = true;
  for (const int run : modules.runs) {
    // Code 39's encoder counts a wide element as 2 modules; the faces draw it 3 narrow wide.
    const int dots = wideElements && run > 1 ? geometry.wideModules * result.moduleDots
                                             : run * result.moduleDots;
    // The extra length depends on the column at the run's start and only affects bars, lengthening
    // them below the baseline.
    const int extra = longBar(modules.retail, column) ? longBarDots : 0;
    if (bar && dots > 0) result.bars.emplace_back(x, top, dots, bottom - top + extra);
    x += dots;
    // The column advances by the encoder run, not the drawn width, so Code 39's 3-module wide
    // elements do not shift it.
    column += run;
    bar = !bar;
  }
  // QRect::right() is the last pixel column, hence the +1; with no bars the width stays 0.
  if (!result.bars.empty()) result.width = result.bars.back().right() + 1 - result.left;
  return result;
}

}  // namespace radevore::report
