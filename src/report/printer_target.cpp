#include "report/printer_target.h"

namespace radevore::report {

QPagedPaintDevice& PrinterTarget::begin(const QPageLayout& layout, int dpi, const QString& title,
                                        const QString& creator) {
  // Positions are measured from the paper's corner, as on the job's printer.
  printer_.setFullPage(true);
  printer_.setResolution(dpi);
  printer_.setDocName(title);
  printer_.setCreator(creator);
  printer_.setPageLayout(layout);
  return printer_;
}

}  // namespace radevore::report
