#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPointF>
#include <QSize>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "report/face_font.h"
#include "report/face_table.h"
#include "report/page_target.h"
#include "report/print_service.h"
#include "report/report_canvas.h"

namespace radevore::report {

// The printer the report system has between jobs, with the custom paper last applied to it.
struct PrinterChoice {
  std::optional<PrinterDetails> printer;  // nullopt: no printer installed
  std::optional<QSize> customPaper;       // tenths of a millimetre
};

// The resolution of a job whose printer does not state its own (or of a PDF job without any
// installed printer), in dots per inch.
inline constexpr int kDefaultResolution = 300;

// The canvas of one job on Qt. Set-up operations act on the report system's printer choice until
// the job starts; from then on every drawing operation is painted straight onto the job's target
// (its PDF file, or a preview's pages), page by page, at the resolution of the chosen printer,
// so that pen widths and bitmap pixels are dots of that printer. Nothing of the job is kept in
// memory.
class QtReportCanvas : public ReportCanvas {
 public:
  QtReportCanvas(const PrintService& service, PrinterChoice& choice, PageTarget& target);
  ~QtReportCanvas() override;

  double PageWidth() const override;
  double PageHeight() const override;
  void SetPen(PenStyle style, int width) override;
  void SetFont(const QString& face, int size) override;
  void PrintAt(double x, double y, const QString& text) override;
  void PrintRightAt(double x, double y, const QString& text) override;
  void PrintPlainAt(double x, double y, const QString& text) override;
  void PrintPlainRightAt(double x, double y, const QString& text) override;
  bool DrawsSymbols() const override;
  void SetSymbolRoom(double left, double right) override;
  std::optional<NarrowedSymbol> TakeNarrowedSymbol() override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void Rectangle(double x1, double y1, double x2, double y2) override;
  void DrawBitmap(double x, double y, double scaleX, double scaleY, const QImage& bitmap) override;
  void NewPage() override;
  void SelectPrinter(int index) override;
  void SetPaperSize(int paperNumber, double width, double height) override;
  void SetOrientation(Orientation orientation) override;
  void SetTitle(const QString& title) override;

  // Ends the set-up: opens the target; page 1 exists from here on and set-up operations change
  // nothing.
  void start();
  bool started() const { return started_; }
  // Ends the last page and the document. Throws ReportError when the output could not be written.
  void finish();
  // Pages generated so far (1 once started).
  int pageCount() const { return pageCount_; }
  // Dots per inch of the job: the chosen printer's resolution, or kDefaultResolution.
  int resolution() const;

  const PrinterChoice& printerChoice() const { return choice_; }
  // The paper limits of the output itself while no printer is chosen: a PDF file without any
  // installed printer still takes the format's paper. nullopt (the default): no custom paper
  // without a printer.
  void setPaperLimitsWithoutPrinter(std::optional<PaperLimits> limits) {
    limitsWithoutPrinter_ = limits;
  }
  // The bar-code faces and Windows faces of the installation; the built-in table by default.
  void useFaces(const FaceTable& faces) { faces_ = faces; }
  const QString& title() const { return title_; }
  Orientation orientation() const { return orientation_; }
  // The paper after paper size and orientation, margins 0.
  QPageLayout pageLayout() const;

 private:
  std::optional<PaperLimits> limitsWithoutPrinter_;
  QPageSize paper() const;
  void refreshPage();
  QPointF at(double x, double y) const { return QPointF(x * dpi_, y * dpi_); }
  // A point of a line or outline where a pen of the current width covers whole dots.
  QPointF onDots(double x, double y) const;
  // A line of the current pen between two points on dots.
  void drawLineOnDots(QPointF from, QPointF to);
  // Draws a bar-code text as its symbol; the text's left end at x (inches). Throws
  // BarcodeDataError, having drawn nothing, when the symbology cannot carry the text.
  void printBarcode(double x, double y, const QString& text, bool rightAligned);
  // A text in the job's font, right end at x when rightAligned.
  void printText(double x, double y, const QString& text, bool rightAligned);

  const PrintService& service_;
  PrinterChoice& choice_;
  PageTarget& target_;
  Orientation orientation_ = Orientation::Portrait;
  QString title_;
  // The paper in inches after orientation, resolved whenever the set-up changes it.
  QSizeF page_;
  bool started_ = false;
  int pageCount_ = 0;
  double dpi_ = kDefaultResolution;
  QPointF penPosition_;
  QPainter painter_;
  // The fonts the job has set, by face and size, with their metrics on the output (for
  // right-aligned text) once needed; font_ is the one set now, null before the first.
  struct JobFont {
    QString face;
    int size = 0;
    ResolvedFace resolved;
    std::optional<QFontMetricsF> metrics;
    // A bar-code face's readable stand-in, for its texts that must not print as bars.
    std::unique_ptr<JobFont> plain;
    // A "... Text" face's human-readable digits, with their metrics on the output, for symbols
    // of readableModule dots a module.
    std::optional<QFont> readableFont;
    std::optional<QFontMetricsF> readable;
    int readableModule = 0;
  };
  // The font texts print in: the one set, or a bar-code face's readable stand-in.
  JobFont* textFont();
  std::vector<std::unique_ptr<JobFont>> fonts_;
  JobFont* font_ = nullptr;
  FaceTable faces_;
  int penWidth_ = 1;
  PenStyle penStyle_ = PenStyle::Solid;
  // The room of the symbols, in inches; nullopt: the page.
  std::optional<std::pair<double, double>> symbolRoom_;
  std::optional<NarrowedSymbol> narrowed_;
};

}  // namespace radevore::report
