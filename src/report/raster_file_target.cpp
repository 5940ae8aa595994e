#include "report/raster_file_target.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "report/report_system.h"

namespace radevore::report {

namespace {

ssize_t writeToFile(void* file, unsigned char* data, size_t size) {
  return static_cast<ssize_t>(static_cast<JobFile*>(file)->write(
      reinterpret_cast<const char*>(data), static_cast<qint64>(size)));
}

// The page header of `dots` on the paper as it is fed: 1 bit of black a dot.
cups_page_header2_t pageHeader(const QImage& dots, const QPageLayout& layout, int dpi) {
  cups_page_header2_t header;
  std::memset(&header, 0, sizeof header);
  const QSizeF points = layout.pageSize().size(QPageSize::Point);
  const auto width = static_cast<unsigned>(std::lround(points.width()));
  const auto length = static_cast<unsigned>(std::lround(points.height()));
  header.HWResolution[0] = header.HWResolution[1] = static_cast<unsigned>(dpi);
  header.PageSize[0] = width;
  header.PageSize[1] = length;
  header.ImagingBoundingBox[2] = width;
  header.ImagingBoundingBox[3] = length;
  header.cupsPageSize[0] = static_cast<float>(points.width());
  header.cupsPageSize[1] = static_cast<float>(points.height());
  header.cupsImagingBBox[2] = header.cupsPageSize[0];
  header.cupsImagingBBox[3] = header.cupsPageSize[1];
  header.NumCopies = 1;
  header.cupsWidth = static_cast<unsigned>(dots.width());
  header.cupsHeight = static_cast<unsigned>(dots.height());
  header.cupsMediaType = 0;
  header.cupsBitsPerColor = 1;
  header.cupsBitsPerPixel = 1;
  header.cupsBytesPerLine = static_cast<unsigned>((dots.width() + 7) / 8);
  header.cupsColorOrder = CUPS_ORDER_CHUNKED;
  header.cupsColorSpace = CUPS_CSPACE_K;
  header.cupsNumColors = 1;
  return header;
}

// The library's words for the stream's last error.
QString rasterError() {
  const QString text = QString::fromUtf8(cupsRasterErrorString());
  return text.isEmpty() ? QStringLiteral("error %1").arg(errno) : text;
}

ReportError writeFailure(const QString& reason) {
  return ReportError(QStringLiteral("Cannot write the printer's raster: %1").arg(reason));
}

}  // namespace

RasterFileTarget::RasterFileTarget(JobFile& file)
    : file_(file),
      pages_([this](const QImage& dots, const QPageLayout& layout,
                    int dpi) { writePage(dots, layout, dpi); },
             DotPages::Sinking::BesidePainting) {}

QPaintDevice& RasterFileTarget::begin(const QPageLayout& layout, int dpi, const QString& title,
                                      const QString& creator) {
  // Compressed: a label's page is mostly white, and the journal keeps the stream as the job's
  // document.
  raster_.reset(cupsRasterOpenIO(writeToFile, &file_, CUPS_RASTER_WRITE_COMPRESSED));
  if (!raster_) failure_ = rasterError();
  return pages_.begin(layout, dpi, title, creator);
}

void RasterFileTarget::newPage() {
  pages_.newPage();
}

void RasterFileTarget::check() {
  if (!failure_.isEmpty()) throw writeFailure(failure_);
  pages_.check();
}

void RasterFileTarget::end() {
  // Every page written, then the stream's end; what failed is thrown by check().
  pages_.end();
  raster_.reset();
}

void RasterFileTarget::writePage(const QImage& dots, const QPageLayout& layout, int dpi) {
  if (!raster_) return;
  cups_page_header2_t header = pageHeader(dots, layout, dpi);
  if (!cupsRasterWriteHeader2(raster_.get(), &header)) throw writeFailure(rasterError());
  for (int y = 0; y < dots.height(); ++y) {
    // Format_Mono rows are what the raster wants: the leftmost dot in the high bit, 1 = black.
    auto* row = const_cast<unsigned char*>(dots.constScanLine(y));
    if (cupsRasterWritePixels(raster_.get(), row, header.cupsBytesPerLine) == 0)
      throw writeFailure(rasterError());
  }
  file_.checkWritten();
}

}  // namespace radevore::report
