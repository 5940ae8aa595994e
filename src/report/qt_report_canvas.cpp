#include "report/qt_report_canvas.h"

#include <QFontMetricsF>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "report/barcode_bars.h"
#include "report/barcode_symbol.h"
#include "report/face_font.h"
#include "report/paper_units.h"
#include "report/report_system.h"

namespace radevore::report {

namespace {

QSizeF inches(const QPageSize& size) {
  const QSizeF defined = size.definitionSize();
  switch (size.definitionUnits()) {
    case QPageSize::Inch:
      return defined;
    case QPageSize::Millimeter:
      return defined / 25.4;
    case QPageSize::Point:
      return defined / 72.0;
    default:
      return size.size(QPageSize::Inch);
  }
}

Qt::PenStyle qtPenStyle(PenStyle style) {
  switch (style) {
    case PenStyle::Dash:
      return Qt::DashLine;
    case PenStyle::Dot:
      return Qt::DotLine;
    case PenStyle::Clear:
      return Qt::NoPen;
    case PenStyle::Solid:
      break;
  }
  return Qt::SolidLine;
}

QPen pen(PenStyle style, int width) {
  QPen result(Qt::black);
  result.setStyle(qtPenStyle(style));
  result.setWidth(std::max(width, 0));
  return result;
}

// A bar-code text that must not print as bars prints in this face instead, small enough to
// stay about where the symbol would have stood: half the bar-code face's size (a third for
// EAN and UPC faces, whose symbols are narrow for their size), at least 6 points.
const QString kPlainCodeFace = QStringLiteral("DejaVu Sans");

// The human-readable digits of a "... Text" face.
const QString kReadableFace = QStringLiteral("DejaVu Sans Mono");

int plainCodeSize(Symbology symbology, int size) {
  const double share = symbology == Symbology::Ean13 ? 1.0 / 3.0 : 0.5;
  return std::max(6, static_cast<int>(std::lround(size * share)));
}

}  // namespace

QtReportCanvas::QtReportCanvas(const PrintService& service, PrinterChoice& choice,
                               PageTarget& target)
    : service_(service), choice_(choice), target_(target) {
  refreshPage();
}

QtReportCanvas::~QtReportCanvas() {
  // A job that ends by an exception or a cancel leaves its target unfinished; a file is removed
  // by its owner.
  if (painter_.isActive()) painter_.end();
}

QPageSize QtReportCanvas::paper() const {
  if (choice_.customPaper) {
    return QPageSize(
        QSizeF(choice_.customPaper->width() / 254.0, choice_.customPaper->height() / 254.0),
        QPageSize::Inch, QString(), QPageSize::ExactMatch);
  }
  if (choice_.printer && choice_.printer->defaultPaper.isValid())
    return choice_.printer->defaultPaper;
  return QPageSize(QPageSize::A4);
}

QPageLayout QtReportCanvas::pageLayout() const {
  return QPageLayout(
      paper(),
      orientation_ == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0));
}

void QtReportCanvas::refreshPage() {
  const QSizeF size = inches(paper());
  page_ = orientation_ == Orientation::Landscape ? size.transposed() : size;
}

double QtReportCanvas::PageWidth() const {
  return page_.width();
}

double QtReportCanvas::PageHeight() const {
  return page_.height();
}

int QtReportCanvas::resolution() const {
  if (choice_.printer && choice_.printer->resolution > 0) return choice_.printer->resolution;
  return kDefaultResolution;
}

void QtReportCanvas::start() {
  if (started_) return;
  started_ = true;
  pageCount_ = 1;
  dpi_ = resolution();
  QPaintDevice& device =
      target_.begin(pageLayout(), resolution(), title_,
                    QStringLiteral("radevore; printer=%1")
                        .arg(choice_.printer ? choice_.printer->name : QString()));
  if (!painter_.begin(&device)) target_.check();
  if (!target_.smoothEdges())
    painter_.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform,
        false);
  QPen initial(Qt::black);
  initial.setWidth(1);
  painter_.setPen(initial);
  painter_.setBrush(Qt::NoBrush);
}

void QtReportCanvas::finish() {
  start();
  const bool ended = painter_.end();
  target_.end();
  target_.check();
  if (!ended) throw ReportError(QStringLiteral("The PDF writer could not finish the job"));
}

void QtReportCanvas::SetPen(PenStyle style, int width) {
  start();
  penWidth_ = std::max(width, 1);
  penStyle_ = style;
  painter_.setPen(pen(style, width));
}

void QtReportCanvas::SetFont(const QString& face, int size) {
  if (size <= 0) return;
  start();
  // A job names a few faces at a few sizes, for every label again: each is resolved once, and
  // setting the font that is already set changes nothing.
  if (font_ != nullptr && font_->face == face && font_->size == size) return;
  auto found = std::find_if(fonts_.begin(), fonts_.end(), [&](const std::unique_ptr<JobFont>& f) {
    return f->face == face && f->size == size;
  });
  if (found == fonts_.end()) {
    found = fonts_.insert(
        fonts_.end(), std::make_unique<JobFont>(
                          JobFont{face, size, resolveFace(faces_, face, size), {}, {}, {}, {}}));
  }
  font_ = found->get();
  // Text takes the pen's colour, which is always black.
  painter_.setFont(font_->resolved.font);
}

bool QtReportCanvas::DrawsSymbols() const {
  return font_ != nullptr && font_->resolved.barcode.has_value();
}

void QtReportCanvas::SetSymbolRoom(double left, double right) {
  symbolRoom_.emplace(left, right);
}

std::optional<NarrowedSymbol> QtReportCanvas::TakeNarrowedSymbol() {
  return std::exchange(narrowed_, std::nullopt);
}

void QtReportCanvas::PrintAt(double x, double y, const QString& text) {
  start();
  if (DrawsSymbols()) return printBarcode(x, y, text, false);
  printText(x, y, text, false);
}

void QtReportCanvas::PrintRightAt(double x, double y, const QString& text) {
  start();
  if (DrawsSymbols()) return printBarcode(x, y, text, true);
  printText(x, y, text, true);
}

void QtReportCanvas::PrintPlainAt(double x, double y, const QString& text) {
  start();
  printText(x, y, text, false);
}

void QtReportCanvas::PrintPlainRightAt(double x, double y, const QString& text) {
  start();
  printText(x, y, text, true);
}

QtReportCanvas::JobFont* QtReportCanvas::textFont() {
  if (!DrawsSymbols()) return font_;
  if (!font_->plain) {
    const int size = plainCodeSize(*font_->resolved.barcode, font_->size);
    font_->plain = std::make_unique<JobFont>(
        JobFont{kPlainCodeFace, size, resolveFace(faces_, kPlainCodeFace, size), {}, {}, {}, {}});
  }
  return font_->plain.get();
}

void QtReportCanvas::printText(double x, double y, const QString& text, bool rightAligned) {
  JobFont* font = textFont();
  const bool standIn = font != font_;
  if (standIn) {
    painter_.save();
    painter_.setFont(font->resolved.font);
  }
  QPointF where = at(x, y);
  if (rightAligned) {
    // The font as the painter has it on this output; the same for every use of the job's font.
    std::optional<QFontMetricsF> fallback;
    std::optional<QFontMetricsF>& metrics = font != nullptr ? font->metrics : fallback;
    if (!metrics) metrics.emplace(painter_.font(), painter_.device());
    where -= QPointF(metrics->horizontalAdvance(text), 0);
  }
  painter_.drawText(where, text);
  if (standIn) painter_.restore();
}

void QtReportCanvas::printBarcode(double x, double y, const QString& text, bool rightAligned) {
  narrowed_.reset();
  const Symbology symbology = *font_->resolved.barcode;
  const QString data = barcodeData(symbology, text);
  const BarcodeModules modules = encodeBarcode(symbology, data);
  if (modules.runs.empty()) return;
  // The symbol stays in its room: rightwards from its left end, leftwards from its right end.
  const auto [roomLeft, roomRight] = symbolRoom_.value_or(std::pair(0.0, page_.width()));
  const double roomDots = (rightAligned ? x - roomLeft : roomRight - x) * dpi_;
  const int dpi = static_cast<int>(dpi_);
  const int readableModule = moduleDots(symbology, font_->size, dpi);
  const int module = fittingModuleDots(symbology, modules, font_->size, dpi, roomDots);
  if (module < readableModule) narrowed_ = NarrowedSymbol{module, readableModule};
  // A "... Text" face's digits: a monospaced digit about seven modules wide, as OCR-B stands
  // under retail symbols; the guards reach half-way down them. Resolved once for the job's font
  // and module.
  if (font_->resolved.readableText && font_->readableModule != module) {
    QFont digits = resolveFace(faces_, kReadableFace, 10).font;
    digits.setPixelSize(std::max(6, static_cast<int>(std::lround(module * 10.5))));
    font_->readable.emplace(digits, painter_.device());
    font_->readableFont = digits;
    font_->readableModule = module;
  }
  const std::optional<QFont>& readable = font_->readableFont;
  const int capDots =
      font_->readable ? static_cast<int>(std::lround(font_->readable->capHeight())) : 0;
  const int gap = module;
  const int longBarDots = modules.retail != RetailSymbol::None ? gap + capDots / 2 : 0;
  const auto layOut = [&](double left) {
    return layOutBarcode(symbology, modules, font_->size, dpi, left, y * dpi_,
                         readable ? longBarDots : 0, module);
  };
  BarcodeBars bars = layOut(x * dpi_);
  if (rightAligned) bars = layOut(x * dpi_ - bars.width);
  // Whole dots, so that every bar and space of a class prints the same number of dots.
  for (const QRect& bar : bars.bars) painter_.fillRect(bar, Qt::black);
  if (readable) {
    const double first = bars.left + barcodeFontGeometry(symbology).leadingModules * module;
    std::vector<ReadableGroup> groups = retailReadableGroups(modules.retail, data);
    if (groups.empty()) groups.push_back({data, (bars.left + bars.width - first) / 2.0 / module});
    painter_.save();
    painter_.setFont(*readable);
    const QFontMetricsF& metrics = *font_->readable;
    const double baseline = std::round(y * dpi_) + gap + capDots;
    for (const ReadableGroup& group : groups) {
      const double centre = first + group.centreModules * module;
      painter_.drawText(QPointF(centre - metrics.horizontalAdvance(group.text) / 2, baseline),
                        group.text);
    }
    painter_.restore();
  }
  // The text stays in the document, unseen, where the face would have drawn it: a job's PDF
  // (kept in the journal, reprinted, looked for) can still be searched for its codes.
  painter_.save();
  painter_.setPen(QColor(0, 0, 0, 0));
  painter_.drawText(QPointF(bars.left, y * dpi_), text);
  painter_.restore();
}

QPointF QtReportCanvas::onDots(double x, double y) const {
  // An even pen is centred on a dot edge, an odd one on a dot's middle.
  const double offset = penWidth_ % 2 == 0 ? 0.0 : 0.5;
  return QPointF(std::floor(x * dpi_ + 0.5 - offset) + offset,
                 std::floor(y * dpi_ + 0.5 - offset) + offset);
}

void QtReportCanvas::drawLineOnDots(QPointF from, QPointF to) {
  // A printer's rasteriser widens a stroke by up to a dot; a filled area with whole-dot edges
  // prints exactly, so solid horizontal and vertical lines are filled as the pen would cover them
  // (square ends, as Qt's pen draws them).
  // A line without extent prints nothing (a pen would leave a speck of its width).
  if (from == to) return;
  const bool straight = from.x() == to.x() || from.y() == to.y();
  if (penStyle_ != PenStyle::Solid || !straight) return painter_.drawLine(from, to);
  const double half = penWidth_ / 2.0;
  const QRectF covered = QRectF(from, to).normalized().adjusted(-half, -half, half, half);
  painter_.fillRect(covered, Qt::black);
}

void QtReportCanvas::MoveTo(double x, double y) {
  start();
  penPosition_ = QPointF(x, y);
}

void QtReportCanvas::LineTo(double x, double y) {
  start();
  drawLineOnDots(onDots(penPosition_.x(), penPosition_.y()), onDots(x, y));
  penPosition_ = QPointF(x, y);
}

void QtReportCanvas::Rectangle(double x1, double y1, double x2, double y2) {
  start();
  const QPointF a = onDots(x1, y1);
  const QPointF b = onDots(x2, y2);
  if (penStyle_ != PenStyle::Solid) return painter_.drawRect(QRectF(a, b).normalized());
  drawLineOnDots(a, QPointF(b.x(), a.y()));
  drawLineOnDots(QPointF(b.x(), a.y()), b);
  drawLineOnDots(b, QPointF(a.x(), b.y()));
  drawLineOnDots(QPointF(a.x(), b.y()), a);
}

void QtReportCanvas::DrawBitmap(double x, double y, double scaleX, double scaleY,
                                const QImage& bitmap) {
  start();
  // One picture pixel is `scale` dots of the output; the same image drawn again is written to
  // the PDF once.
  const QSizeF size(bitmap.width() * scaleX, bitmap.height() * scaleY);
  painter_.drawImage(QRectF(at(x, y), size), bitmap);
}

void QtReportCanvas::NewPage() {
  start();
  ++pageCount_;
  target_.newPage();
  target_.check();
}

void QtReportCanvas::SelectPrinter(int index) {
  if (started_ || index < -1) return;
  QString name;
  if (index == -1) {
    name = service_.defaultPrinterName();
  } else {
    const QStringList names = service_.printerNames();
    if (index >= names.size()) return;
    name = names.at(index);
  }
  if (name.isEmpty()) return;
  if (choice_.printer && choice_.printer->name == name) return;
  const std::optional<PrinterDetails> details = service_.printer(name);
  if (!details) return;
  choice_.printer = details;
  choice_.customPaper.reset();
  refreshPage();
}

void QtReportCanvas::SetPaperSize(int /*paperNumber*/, double width, double height) {
  if (started_) return;
  const QSize paper(tenthsOfMillimetre(width), tenthsOfMillimetre(height));
  // With a zero extent the paper number would name a standard paper; none is used by the labels,
  // so nothing changes.
  if (paper.width() == 0 || paper.height() == 0) return;
  if (choice_.customPaper == paper) return;
  const std::optional<PaperLimits> limits =
      choice_.printer ? choice_.printer->customPaper : limitsWithoutPrinter_;
  if (!limits || !limits->accepts(paper)) return;
  choice_.customPaper = paper;
  refreshPage();
}

void QtReportCanvas::SetOrientation(Orientation orientation) {
  if (started_) return;
  orientation_ = orientation;
  refreshPage();
}

void QtReportCanvas::SetTitle(const QString& title) {
  if (started_) return;
  title_ = title;
}

}  // namespace radevore::report
