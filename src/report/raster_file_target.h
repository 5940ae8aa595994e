#pragma once

#include <cups/raster.h>

#include <QString>
#include <memory>

#include "report/dot_pages.h"
#include "report/job_file.h"

namespace radevore::report {

// A job's pages written into its job file as a CUPS raster stream of the printer's own dots
// (1 bit, black), as they are drawn: a queue whose driver takes raster prints exactly these dots.
// A page's dots are made and written on a worker while the next page is painted; between
// begin() and end() only the worker touches the file and the stream.
class RasterFileTarget : public PageTarget {
 public:
  explicit RasterFileTarget(JobFile& file);

  QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                      const QString& creator) override;
  void newPage() override;
  void check() override;
  void end() override;
  bool smoothEdges() const override { return false; }

 private:
  void writePage(const QImage& dots, const QPageLayout& layout, int dpi);

  struct RasterCloser {
    void operator()(cups_raster_t* raster) const { cupsRasterClose(raster); }
  };
  JobFile& file_;
  std::unique_ptr<cups_raster_t, RasterCloser> raster_;
  QString failure_;  // of begin(), on the painter's thread
  // Last: its worker writes to the stream and the file, and stops before they go.
  DotPages pages_;
};

}  // namespace radevore::report
