#include "report/page_dots.h"

#include <algorithm>

namespace radevore::report {

namespace {

constexpr QRgb kWhite = 0xffffffffu;

// Qt keeps resolution as dots per metre.
int dotsPerMetre(int dpi) {
  return qRound(dpi / 0.0254);
}

}  // namespace

QImage blankPage(QSize dots, int dpi) {
  QImage page(dots, QImage::Format_RGB32);
  page.setDotsPerMeterX(dotsPerMetre(dpi));
  page.setDotsPerMeterY(dotsPerMetre(dpi));
  page.fill(Qt::white);
  return page;
}

QImage pageDots(const QImage& painted) {
  const QImage rgb = painted.format() == QImage::Format_RGB32
                         ? painted
                         : painted.convertToFormat(QImage::Format_RGB32);
  QImage dots(rgb.size(), QImage::Format_Mono);
  dots.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  dots.setDotsPerMeterX(rgb.dotsPerMeterX());
  dots.setDotsPerMeterY(rgb.dotsPerMeterY());
  dots.fill(0);
  const int width = rgb.width();
  const int height = rgb.height();
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* out = dots.scanLine(y);
    for (int x = 0; x < width; x += 8) {
      const int end = std::min(x + 8, width);
      // Most of a label is white paper: eight dots of it need no weighing.
      QRgb all = kWhite;
      for (int i = x; i < end; ++i) all &= in[i];
      if (all == kWhite) continue;
      for (int i = x; i < end; ++i) {
        if (qGray(in[i]) < 128) out[i >> 3] |= static_cast<uchar>(0x80 >> (i & 7));
      }
    }
  }
  return dots;
}

}  // namespace radevore::report
