#include "report/dot_pages.h"

#include <QTransform>

#include "report/page_dots.h"

namespace radevore::report {

QPaintDevice& DotPages::begin(const QPageLayout& layout, int dpi, const QString&, const QString&) {
  layout_ = layout;
  dpi_ = dpi;
  page_ = blankPage(layout.fullRectPixels(dpi).size(), dpi);
  return page_;
}

void DotPages::newPage() {
  pageDone();
  // The painter stays on the same image: the next page is painted where this one was.
  whitenPage(page_);
}

void DotPages::end() {
  if (!page_.isNull()) pageDone();
}

void DotPages::pageDone() {
  // The printer feeds the paper as it is; a landscape page lies across it. Turned before it is
  // made 1 bit, so that the rows' padding stays unprinted.
  if (layout_.orientation() == QPageLayout::Landscape) {
    sink_(pageDots(page_.transformed(QTransform().rotate(90))), layout_, dpi_);
  } else {
    sink_(pageDots(page_), layout_, dpi_);
  }
}

}  // namespace radevore::report
