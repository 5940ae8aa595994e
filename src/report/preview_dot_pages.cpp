#include "report/preview_dot_pages.h"

#include <QPainter>
#include <QTransform>

namespace radevore::report {

PreviewDotPages::PreviewDotPages(PreviewPages& pages)
    : pages_(pages),
      dots_([this](const QImage& dots, const QPageLayout& layout, int) { show(dots, layout); }) {}

QPaintDevice& PreviewDotPages::begin(const QPageLayout& layout, int dpi, const QString& title,
                                     const QString& creator) {
  pages_.begin(layout, dpi, title, creator);
  return dots_.begin(layout, dpi, title, creator);
}

void PreviewDotPages::show(const QImage& dots, const QPageLayout& layout) {
  // The dots lie as the paper is fed; the preview turns a landscape page back.
  QImage upright = dots.convertToFormat(QImage::Format_RGB32);
  if (layout.orientation() == QPageLayout::Landscape)
    upright = upright.transformed(QTransform().rotate(-90));
  // Each painter on the preview's pages paints a page of its own.
  QPainter painter(&pages_);
  painter.drawImage(QPoint(0, 0), upright);
}

}  // namespace radevore::report
