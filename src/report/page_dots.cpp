#include "report/page_dots.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace radevore::report {

namespace {

constexpr QRgb kWhite = 0xffffffffu;

// Qt keeps resolution as dots per metre.
int dotsPerMetre(int dpi) {
  return qRound(dpi / 0.0254);
}

}  // namespace

QImage blankPage(QSize dots, int dpi) {
  // One byte a dot: a quarter of the memory of a colour page to clear and to weigh; the edges
  // are drawn without grey anyway.
  QImage page(dots, QImage::Format_Grayscale8);
  page.setDotsPerMeterX(dotsPerMetre(dpi));
  page.setDotsPerMeterY(dotsPerMetre(dpi));
  whitenPage(page);
  return page;
}

void whitenPage(QImage& page) {
  // As plain memory: fill() with a colour paints a grey page with a painter of its own, which
  // fails while the page's painter is active, and fill() with a byte sets one byte at a time.
  if (page.format() == QImage::Format_Grayscale8) {
    std::memset(page.bits(), 0xff, static_cast<size_t>(page.sizeInBytes()));
  } else {
    page.fill(Qt::white);
  }
}

namespace {

// Eight grey dots, the first in the lowest byte, into one byte of bits with the first dot in the
// high bit: a dot is darker than mid-grey when its own high bit is clear. The multiplication
// gathers byte i's bit into bit 7 - i; every partial product lands on a bit of its own, so
// nothing carries.
uchar eightGreyDots(quint64 block) {
  const quint64 dark = (~block & 0x8080808080808080u) >> 7;
  return static_cast<uchar>((dark * 0x8040201008040201u) >> 56);
}

// The bits of a byte in the other order: a mask of dots has the first dot in bit 0, the printer
// wants it in bit 7.
constexpr std::array<uchar, 256> kReversed = [] {
  std::array<uchar, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      if (byte & (1 << bit)) table[static_cast<size_t>(byte)] |= static_cast<uchar>(0x80 >> bit);
    }
  }
  return table;
}();

// A row of grey dots into bits: 1 where darker than mid-grey.
void greyRowDots(const uchar* in, int width, uchar* out) {
  int x = 0;
#if defined(__SSE2__)
  // Sixteen dots at once: the processor gathers each byte's high bit, set where the dot is
  // mid-grey or lighter.
  for (; x + 16 <= width; x += 16) {
    const int light = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)));
    if (light == 0xffff) continue;
    out[x >> 3] = kReversed[static_cast<size_t>(~light & 0xff)];
    out[(x >> 3) + 1] = kReversed[static_cast<size_t>((~light >> 8) & 0xff)];
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 8 <= width; x += 8) {
      quint64 block = 0;
      std::memcpy(&block, in + x, sizeof block);
      // Eight dots of white paper, most of a label, leave the byte as it is.
      if (block != ~quint64{0}) out[x >> 3] = eightGreyDots(block);
    }
  }
  for (; x < width; x += 8) {
    const int count = std::min(8, width - x);
    uchar bits = 0;
    for (int i = 0; i < count; ++i) {
      if (in[x + i] < 128) bits |= static_cast<uchar>(0x80 >> i);
    }
    out[x >> 3] = bits;
  }
}

void colourRowDots(const QRgb* in, int width, uchar* out) {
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

}  // namespace

QImage pageDots(const QImage& painted) {
  const bool grey = painted.format() == QImage::Format_Grayscale8;
  const QImage from = grey || painted.format() == QImage::Format_RGB32
                          ? painted
                          : painted.convertToFormat(QImage::Format_RGB32);
  QImage dots(from.size(), QImage::Format_Mono);
  dots.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  dots.setDotsPerMeterX(from.dotsPerMeterX());
  dots.setDotsPerMeterY(from.dotsPerMeterY());
  dots.fill(0);
  const int width = from.width();
  for (int y = 0; y < from.height(); ++y) {
    uchar* out = dots.scanLine(y);
    if (grey) {
      greyRowDots(from.constScanLine(y), width, out);
    } else {
      colourRowDots(reinterpret_cast<const QRgb*>(from.constScanLine(y)), width, out);
    }
  }
  return dots;
}

}  // namespace radevore::report
