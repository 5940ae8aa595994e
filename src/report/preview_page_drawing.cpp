/*
 * Scales the painter by scale times the page's dpi over the painter device's dpi, so the picture's
 * own rescaling cancels; without a device both ratios are 1 and only scale applies.
 */
#include "report/preview_page_drawing.h"

namespace radevore::report {

void drawPage(QPainter& painter, const QPicture& page, double scale) {
  painter.save();
  const QPaintDevice* device = painter.device();
  const double dpiX = device != nullptr ? device->logicalDpiX() : page.logicalDpiX();
  const double dpiY = device != nullptr ? device->logicalDpiY() : page.logicalDpiY();
  painter.scale(scale * page.logicalDpiX() / dpiX, scale * page.logicalDpiY() / dpiY);
  painter.drawPicture(0, 0, page);
  painter.restore();
}

}  // namespace radevore::report
