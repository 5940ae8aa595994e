#pragma once

#include <QPainter>
#include <QPicture>

namespace radevore::report {

// Draws a page of a print preview at the painter's origin, `scale` device pixels of the painter
// to a dot of the page. A picture played on a device scales itself by the device's resolution
// against its own; that is undone here, so the page's dots are the only measure.
void drawPage(QPainter& painter, const QPicture& page, double scale);

}  // namespace radevore::report
