#pragma once

#include <QPrinter>

#include "report/page_target.h"

namespace radevore::report {

// A job's pages painted on a printer that the caller owns and set up, such as the printer of a
// print preview; the job gives it its paper, resolution and document name.
class PrinterTarget : public PageTarget {
 public:
  explicit PrinterTarget(QPrinter& printer) : printer_(printer) {}

  QPagedPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                           const QString& creator) override;

 private:
  QPrinter& printer_;
};

}  // namespace radevore::report
