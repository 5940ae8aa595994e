#pragma once

#include "report/report_canvas.h"

namespace radevore::report {

// Passes every operation on to another canvas, with a hook before each operation and one after
// each drawing operation: the base of the canvases that watch a job while it is drawn (the
// status window and its "Cancel", a stop request of the print run).
class ForwardingCanvas : public ReportCanvas {
 public:
  explicit ForwardingCanvas(ReportCanvas& target) : target_(target) {}

  double PageWidth() const override { return target_.PageWidth(); }
  double PageHeight() const override { return target_.PageHeight(); }
  void SetPen(PenStyle style, int width) override;
  void SetFont(const QString& face, int size) override;
  void PrintAt(double x, double y, const QString& text) override;
  void PrintRightAt(double x, double y, const QString& text) override;
  void PrintPlainAt(double x, double y, const QString& text) override;
  void PrintPlainRightAt(double x, double y, const QString& text) override;
  bool DrawsSymbols() const override { return target_.DrawsSymbols(); }
  void SetSymbolRoom(double left, double right) override { target_.SetSymbolRoom(left, right); }
  std::optional<NarrowedSymbol> TakeNarrowedSymbol() override {
    return target_.TakeNarrowedSymbol();
  }
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void Rectangle(double x1, double y1, double x2, double y2) override;
  void DrawBitmap(double x, double y, double scaleX, double scaleY, const QImage& bitmap) override;
  void NewPage() override;
  void SelectPrinter(int index) override;
  void SetPaperSize(int paperNumber, double width, double height) override;
  void SetOrientation(Orientation orientation) override;
  void SetTitle(const QString& title) override;

 protected:
  // Before every operation, set-up included; throwing skips the operation.
  virtual void beforeOperation() {}
  // After every drawing operation (not after set-up); `newPage` after NewPage.
  virtual void afterDrawing(bool /*newPage*/) {}

 private:
  ReportCanvas& target_;
};

}  // namespace radevore::report
