/*
 * Forwards each canvas operation to the target canvas, wrapped in the two hooks a subclass
 * overrides. Drawing operations and NewPage run beforeOperation, then the target's operation, then
 * afterDrawing. Set-up operations (printer, paper, orientation, title) run only beforeOperation. A
 * throw from beforeOperation means the target never sees the operation, while a throw from
 * afterDrawing comes after the target has already done it.
 */
#include "report/forwarding_canvas.h"

namespace radevore::report {

void ForwardingCanvas::SetPen(PenStyle style, int width) {
  beforeOperation();
  target_.SetPen(style, width);
  afterDrawing(false);
}

void ForwardingCanvas::SetFont(const QString& face, int size) {
  beforeOperation();
  target_.SetFont(face, size);
  afterDrawing(false);
}

void ForwardingCanvas::PrintAt(double x, double y, const QString& text) {
  beforeOperation();
  target_.PrintAt(x, y, text);
  afterDrawing(false);
}

void ForwardingCanvas::PrintRightAt(double x, double y, const QString& text) {
  beforeOperation();
  target_.PrintRightAt(x, y, text);
  afterDrawing(false);
}

void ForwardingCanvas::PrintPlainAt(double x, double y, const QString& text) {
  beforeOperation();
  target_.PrintPlainAt(x, y, text);
  afterDrawing(false);
}

void ForwardingCanvas::PrintPlainRightAt(double x, double y, const QString& text) {
  beforeOperation();
  target_.PrintPlainRightAt(x, y, text);
  afterDrawing(false);
}

void ForwardingCanvas::MoveTo(double x, double y) {
  beforeOperation();
  target_.MoveTo(x, y);
  afterDrawing(false);
}

void ForwardingCanvas::LineTo(double x, double y) {
  beforeOperation();
  target_.LineTo(x, y);
  afterDrawing(false);
}

void ForwardingCanvas::Rectangle(double x1, double y1, double x2, double y2) {
  beforeOperation();
  target_.Rectangle(x1, y1, x2, y2);
  afterDrawing(false);
}

void ForwardingCanvas::DrawBitmap(double x, double y, double scaleX, double scaleY,
                                  const QImage& bitmap) {
  beforeOperation();
  target_.DrawBitmap(x, y, scaleX, scaleY, bitmap);
  afterDrawing(false);
}

// The only call that passes true, so a watcher can tell a page break from other drawing.
void ForwardingCanvas::NewPage() {
  beforeOperation();
  target_.NewPage();
  afterDrawing(true);
}

// No afterDrawing here or in the other set-up calls below: choosing a printer, paper, orientation
// or title draws nothing.
void ForwardingCanvas::SelectPrinter(int index) {
  beforeOperation();
  target_.SelectPrinter(index);
}

void ForwardingCanvas::SetPaperSize(int paperNumber, double width, double height) {
  beforeOperation();
  target_.SetPaperSize(paperNumber, width, height);
}

void ForwardingCanvas::SetOrientation(Orientation orientation) {
  beforeOperation();
  target_.SetOrientation(orientation);
}

void ForwardingCanvas::SetTitle(const QString& title) {
  beforeOperation();
  target_.SetTitle(title);
}

}  // namespace radevore::report
