#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <vector>

namespace radevore::testing {

// One page of a CUPS raster stream: its dots (white = 255, a printed dot = 0, Grayscale8, as
// zplPages gives them) and what its header says of the paper.
struct RasterPage {
  QImage dots;
  int dpi = 0;
  int pageWidthPoints = 0;
  int pageLengthPoints = 0;
};

// The pages of a 1-bit black CUPS raster file (a job document as the scheduler received it).
// Empty when the file is not one.
std::vector<RasterPage> rasterPages(const QString& path);

// True when the file starts as a CUPS raster stream does.
bool isRaster(const QString& path);

// A page of `size` without a printed dot.
QImage blankDots(QSize size);

// The two pages have the same size and the same dots; otherwise a failure naming the first dot
// that differs and how many do.
::testing::AssertionResult sameDots(const QImage& expected, const QImage& actual);

}  // namespace radevore::testing
