/*
 * Shows preview pages stacked in a scroll area. An inner Sheets widget sizes itself to hold all
 * pages at the current zoom and paints only the pages that meet the exposed rectangle. The view
 * owns the zoom and clamps it to 0.02–8. While fitting_ is set, it recomputes the width-fitting
 * zoom on resize and on new pages; zoomIn and zoomOut clear that flag.
 */
#include "app/preview_pages_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "report/preview_page_drawing.h"

namespace radevore::app {

namespace {

constexpr int kMargin = 12;  // pixels around and between the pages
constexpr double kZoomStep = 1.25;

}  // namespace

// The widget inside the scroll area: every page at the view's zoom.
class PreviewPagesView::Sheets : public QWidget {
 public:
  Sheets(const report::PreviewPages& pages, QWidget* parent) : QWidget(parent), pages_(pages) {}

  void layOut(double zoom) {
    zoom_ = zoom;
    const QSize page = pageSize();
    const int count = pages_.pageCount();
    // Each page takes its height plus one margin, with one more margin below the last: 3 pages 100
    // px high need 3*(100+12)+12 = 348 px.
    resize(page.width() + 2 * kMargin, count * (page.height() + kMargin) + kMargin);
    update();
  }

  QSize pageSize() const {
    return QSize(qRound(pages_.pageSize().width() * zoom_),
                 qRound(pages_.pageSize().height() * zoom_));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(160, 160, 164));
    const QSize page = pageSize();
    if (page.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int step = page.height() + kMargin;
    // Only the pages in the part to paint.
    const int first = std::max(0, (event->rect().top() - kMargin) / step);
    // With no pages, last is -1, so the loop does not run.
    const int last = std::min(pages_.pageCount() - 1, event->rect().bottom() / step);
    for (int i = first; i <= last; ++i) {
      const QRect sheet(kMargin, kMargin + i * step, page.width(), page.height());
      painter.fillRect(sheet.translated(3, 3), QColor(90, 90, 90));
      painter.fillRect(sheet, Qt::white);
      painter.save();
      painter.setClipRect(sheet);
      // The clip and the translation let drawPage draw from the sheet's own origin without
      // spilling over; restore() undoes both before the next page.
      painter.translate(sheet.topLeft());
      report::drawPage(painter, pages_.page(i), zoom_);
      painter.restore();
    }
  }

 private:
  const report::PreviewPages& pages_;
  double zoom_ = 0.25;
};

PreviewPagesView::PreviewPagesView(const report::PreviewPages& pages, QWidget* parent)
    : QScrollArea(parent), pages_(pages), sheets_(new Sheets(pages, this)) {
  setObjectName(QStringLiteral("VistaPrevia"));
  setWidget(sheets_);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setBackgroundRole(QPalette::Dark);
  verticalScrollBar()->setSingleStep(20);
}

double PreviewPagesView::fittingZoom() const {
  const int width = pages_.pageSize().width();
  if (width <= 0) return zoom_;
  // Both margins and 4 more pixels are left free. A viewport of 800 px and a page 2000 dots wide
  // give (800-28)/2000 = 0.386.
  const int room = viewport()->width() - 2 * kMargin - 4;
  return std::max(0.02, static_cast<double>(room) / width);
}

void PreviewPagesView::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.02, 8.0);
  sheets_->layOut(zoom_);
}

void PreviewPagesView::zoomIn() {
  fitting_ = false;
  setZoom(zoom_ * kZoomStep);
}

void PreviewPagesView::zoomOut() {
  fitting_ = false;
  setZoom(zoom_ / kZoomStep);
}

void PreviewPagesView::fitWidth() {
  fitting_ = true;
  setZoom(fittingZoom());
}

void PreviewPagesView::pagesChanged() {
  // A zoom chosen by hand is kept as it is; only the layout is redone for the new page count.
  setZoom(fitting_ ? fittingZoom() : zoom_);
}

void PreviewPagesView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (fitting_) setZoom(fittingZoom());
}

}  // namespace radevore::app
