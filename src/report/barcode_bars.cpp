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
  return {12.0 / 1024.0, 1, 831.0 / 1024.0, 0.0, 11};
}

double fontModuleDots(Symbology symbology, double pointSize, int dpi) {
  return barcodeFontGeometry(symbology).moduleEm * pointSize / 72.0 * dpi;
}

int moduleDots(Symbology symbology, double pointSize, int dpi) {
  return std::max(1, static_cast<int>(std::lround(fontModuleDots(symbology, pointSize, dpi))));
}

BarcodeBars layOutBarcode(Symbology symbology, const BarcodeModules& modules, double pointSize,
                          int dpi, double leftDots, double baselineDots) {
  const BarcodeFontGeometry geometry = barcodeFontGeometry(symbology);
  const double em = pointSize / 72.0 * dpi;
  BarcodeBars result;
  result.moduleDots = moduleDots(symbology, pointSize, dpi);
  result.left = static_cast<int>(std::lround(leftDots));
  const int top = static_cast<int>(std::lround(baselineDots - geometry.topEm * em));
  const int bottom = static_cast<int>(std::lround(baselineDots - geometry.bottomEm * em));
  const bool wideElements =
      symbology == Symbology::Code39 || symbology == Symbology::Code39Extended;
  int x = result.left + geometry.leadingModules * result.moduleDots;
  bool bar = true;
  for (const int run : modules.runs) {
    // Code 39's encoder counts a wide element as 2 modules; the faces draw it 3 narrow wide.
    const int dots = wideElements && run > 1 ? geometry.wideModules * result.moduleDots
                                             : run * result.moduleDots;
    if (bar && dots > 0) result.bars.emplace_back(x, top, dots, bottom - top);
    x += dots;
    bar = !bar;
  }
  if (!result.bars.empty()) result.width = result.bars.back().right() + 1 - result.left;
  return result;
}

}  // namespace radevore::report
