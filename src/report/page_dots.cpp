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
  const uchar* from = rgb.constBits();
  const qsizetype fromLine = rgb.bytesPerLine();
  uchar* to = dots.bits();
  const qsizetype toLine = dots.bytesPerLine();
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(from + y * fromLine);
    uchar* out = to + y * toLine;
    for (int x = 0; x < width; x += 8) {
      const int count = std::min(8, width - x);
      const QRgb* block = in + x;
      // Most of a label is white paper: eight dots of it need no weighing.
      QRgb all = kWhite;
      if (count == 8) {
        all = block[0] & block[1] & block[2] & block[3] & block[4] & block[5] & block[6] & block[7];
      } else {
        for (int i = 0; i < count; ++i) all &= block[i];
      }
      if (all == kWhite) continue;
      uchar bits = 0;
      for (int i = 0; i < count; ++i) {
        if (qGray(block[i]) < 128) bits |= static_cast<uchar>(0x80 >> i);
      }
      out[x >> 3] = bits;
    }
  }
  return dots;
}

}  // namespace radevore::report
