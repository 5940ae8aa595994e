#include "report/dot_pages.h"

#include <QTransform>

#include "report/page_dots.h"

namespace radevore::report {

DotPages::DotPages(PageSink sink, Sinking sinking) : sink_(std::move(sink)), sinking_(sinking) {}

DotPages::~DotPages() = default;

QPaintDevice& DotPages::begin(const QPageLayout& layout, int dpi, const QString&, const QString&) {
  layout_ = layout;
  dpi_ = dpi;
  page_ = blankPage(layout.fullRectPixels(dpi).size(), dpi);
  if (sinking_ == Sinking::BesidePainting)
    worker_ = std::make_unique<PageWorker>([this](const QImage& painted) { sink(painted); });
  return page_;
}

void DotPages::newPage() {
  pageDone();
  // The painter stays on the same image: the next page is painted where this one was.
  whitenPage(page_);
}

void DotPages::end() {
  if (!page_.isNull()) pageDone();
  if (worker_) worker_->finish();
}

void DotPages::check() {
  if (worker_) worker_->rethrowFailure();
}

void DotPages::pageDone() {
  if (worker_) {
    // A copy: the painter goes on with the next page on this one.
    worker_->add(page_.copy());
  } else {
    sink(page_);
  }
}

void DotPages::sink(const QImage& painted) {
  // The printer feeds the paper as it is; a landscape page lies across it. Turned before it is
  // made 1 bit, so that the rows' padding stays unprinted.
  if (layout_.orientation() == QPageLayout::Landscape) {
    sink_(pageDots(painted.transformed(QTransform().rotate(90))), layout_, dpi_);
  } else {
    sink_(pageDots(painted), layout_, dpi_);
  }
}

}  // namespace radevore::report
