/*
 * Creates a fresh PDF writer on the job file at begin(), setting resolution, title, creator and
 * paper before returning it as the paint device.
 */
#include "report/pdf_file_target.h"

namespace radevore::report {

QPaintDevice& PdfFileTarget::begin(const QPageLayout& layout, int dpi, const QString& title,
                                   const QString& creator) {
  writer_ = std::make_unique<QPdfWriter>(&file_);
  writer_->setResolution(dpi);
  writer_->setTitle(title);
  writer_->setCreator(creator);
  writer_->setPageLayout(layout);
  return *writer_;
}

}  // namespace radevore::report
