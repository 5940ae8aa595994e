/*
 * Reads CUPS raster files into Qt images and compares printed pages dot by dot for tests.
 * rasterPages decodes each 1-bit page through the CUPS raster library into a Grayscale8 image in
 * which a set bit becomes black. sameDots compares two such images after thresholding, so pages
 * from different sources can be checked against each other.
 */
#include "support/raster_pages.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>

namespace radevore::testing {

std::vector<RasterPage> rasterPages(const QString& path) {
  std::vector<RasterPage> pages;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return pages;
  cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
  cups_page_header2_t header;
  while (raster && cupsRasterReadHeader2(raster, &header)) {
    // Anything but 1 bit per pixel ends the reading; pages already read are still returned.
    if (header.cupsBitsPerPixel != 1) break;
    RasterPage page;
    page.dpi = static_cast<int>(header.HWResolution[0]);
    page.pageWidthPoints = static_cast<int>(header.PageSize[0]);
    page.pageLengthPoints = static_cast<int>(header.PageSize[1]);
    page.dots = QImage(static_cast<int>(header.cupsWidth), static_cast<int>(header.cupsHeight),
                       QImage::Format_Grayscale8);
    page.dots.fill(255);
    std::vector<unsigned char> row(header.cupsBytesPerLine);
    for (int y = 0; y < page.dots.height(); ++y) {
      // A short stream stops the page early, leaving its remaining rows white.
      if (cupsRasterReadPixels(raster, row.data(), header.cupsBytesPerLine) == 0) break;
      for (int x = 0; x < page.dots.width(); ++x) {
        // Bits are packed most significant first: x = 10 reads byte 1 with mask 0x20.
        if (row[static_cast<size_t>(x / 8)] & (0x80 >> (x % 8))) page.dots.setPixel(x, y, 0);
      }
    }
    pages.push_back(page);
  }
  if (raster) cupsRasterClose(raster);
  ::close(fd);
  return pages;
}

bool isRaster(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray start = file.read(4);
  // The sync word of the v2 and v3 formats, in both byte orders.
  return start == "RaS2" || start == "RaS3" || start == "2SaR" || start == "3SaR";
}

QImage blankDots(QSize size) {
  QImage page(size, QImage::Format_Grayscale8);
  page.fill(255);
  return page;
}

::testing::AssertionResult sameDots(const QImage& expected, const QImage& actual) {
  const QImage a = expected.convertToFormat(QImage::Format_Grayscale8);
  const QImage b = actual.convertToFormat(QImage::Format_Grayscale8);
  if (a.size() != b.size()) {
    return ::testing::AssertionFailure() << "sizes " << a.width() << "x" << a.height() << " and "
                                         << b.width() << "x" << b.height();
  }
  int differ = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      // Each pixel counts as printed when its value is below 128, so grey levels on the same side
      // of that line compare equal.
      if ((a.pixelColor(x, y).value() < 128) != (b.pixelColor(x, y).value() < 128)) {
        if (differ++ == 0) first = QPoint(x, y);
      }
    }
  }
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differ << " dots differ, the first at " << first.x() << "," << first.y();
}

}  // namespace radevore::testing
