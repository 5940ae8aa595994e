/*
 * Rebuilds the dots a ZPL printer would print from each ~DG graphic in a captured job, so tests
 * can measure them. zplPages reads each header's byte counts and hands the data to decodeGraphic.
 * decodeGraphic expands the compressed hex into rows of a grayscale image, with 0 for black and
 * 255 for white. runsAlongRow and grownByHalfADot take those images and count any gray below 128
 * as a printed dot.
 */
#include "support/zpl_pages.h"

#include <QByteArrayView>
#include <cctype>

namespace radevore::testing {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes one graphic's data, starting at `at`, into rows of `bytesPerRow` bytes.
QImage decodeGraphic(const QByteArray& zpl, qsizetype at, int totalBytes, int bytesPerRow) {
  // A zero bytes-per-row gives an empty image with no rows, so the decode loop never runs.
  const int rows = bytesPerRow > 0 ? totalBytes / bytesPerRow : 0;
  QImage image(bytesPerRow * 8, rows, QImage::Format_Grayscale8);
  image.fill(255);
  QByteArray row(bytesPerRow * 2, '0');  // the row in hex digits
  QByteArray previous = row;
  int column = 0;  // hex digit in the row
  int y = 0;
  int count = 0;
  auto endRow = [&] {
    for (int x = 0; x < bytesPerRow * 8; ++x) {
      // Each hex digit covers four dots, high bit first: a C (1100) at the row's start blackens x
      // = 0 and 1.
      const int nibble = hexValue(row.at(x / 4));
      if ((nibble >> (3 - x % 4)) & 1) image.setPixel(x, y, 0);
    }
    previous = row;
    row.fill('0');
    column = 0;
    ++y;
  };
  for (qsizetype i = at; i < zpl.size() && y < rows; ++i) {
    const char c = zpl.at(i);
    // The next ZPL command ends this graphic's data, even if rows are still short.
    if (c == '^' || c == '~') break;
    if (c >= 'G' && c <= 'Y') {
      count += c - 'G' + 1;
    } else if (c >= 'g' && c <= 'y') {
      count += (c - 'g' + 1) * 20;
    } else if (c == 'z') {
      count += 400;
    } else if (hexValue(c) >= 0 && !(c >= 'a' && c <= 'f')) {
      // Counts add up before the digit they repeat: gH gives 20 + 2 = 22 copies, and a bare digit
      // gives one copy. Copies past the row's end are dropped.
      const int times = count > 0 ? count : 1;
      for (int t = 0; t < times && column < row.size(); ++t) row[column++] = c;
      count = 0;
      if (column == row.size()) endRow();
    } else if (c == ',') {
      endRow();
    } else if (c == '!') {
      while (column < row.size()) row[column++] = 'F';
      endRow();
    } else if (c == ':') {
      row = previous;
      endRow();
    }
  }
  return image;
}

}  // namespace

std::vector<QImage> zplPages(const QByteArray& zpl) {
  std::vector<QImage> pages;
  qsizetype at = 0;
  // Searching on from after the third comma finds the next ~DG. A header missing a comma stops the
  // search.
  while ((at = zpl.indexOf("~DG", at)) >= 0) {
    // ~DGname,total bytes,bytes per row,data
    const qsizetype first = zpl.indexOf(',', at);
    const qsizetype second = zpl.indexOf(',', first + 1);
    const qsizetype third = zpl.indexOf(',', second + 1);
    if (first < 0 || second < 0 || third < 0) break;
    const int total = zpl.mid(first + 1, second - first - 1).toInt();
    const int perRow = zpl.mid(second + 1, third - second - 1).toInt();
    pages.push_back(decodeGraphic(zpl, third + 1, total, perRow));
    at = third + 1;
  }
  return pages;
}

std::vector<int> runsAlongRow(const QImage& page, int row) {
  std::vector<int> runs;
  if (row < 0 || row >= page.height()) return runs;
  int first = -1;
  int last = -1;
  for (int x = 0; x < page.width(); ++x) {
    if (qGray(page.pixel(x, row)) < 128) {
      if (first < 0) first = x;
      last = x;
    }
  }
  if (first < 0) return runs;
  bool black = true;
  int run = 0;
  for (int x = first; x <= last; ++x) {
    const bool dot = qGray(page.pixel(x, row)) < 128;
    if (dot == black) {
      ++run;
    } else {
      runs.push_back(run);
      black = dot;
      run = 1;
    }
  }
  runs.push_back(run);
  return runs;
}

QImage grownByHalfADot(const QImage& page) {
  const QImage dots = page.convertToFormat(QImage::Format_Grayscale8);
  QImage grown(dots.width() * 2, dots.height() * 2, QImage::Format_Grayscale8);
  for (int y = 0; y < dots.height(); ++y) {
    const uchar* from = dots.constScanLine(y);
    for (int half = 0; half < 2; ++half) {
      uchar* to = grown.scanLine(2 * y + half);
      bool before = false;  // the half-dot to the left is black
      for (int x = 0; x < dots.width(); ++x) {
        const bool black = from[x] < 128;
        // A dot's left half also turns black when the dot before it was black, so a run of 3 dots
        // becomes 7 half-dots wide.
        to[2 * x] = black || before ? 0 : 255;
        to[2 * x + 1] = black ? 0 : 255;
        before = black;
      }
    }
  }
  return grown;
}

}  // namespace radevore::testing
