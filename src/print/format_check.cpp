/*
 * Checks a label format against a paper before printing and returns its warnings as Spanish lines.
 * Findings holds the label's size, the page scale and the record of what was already said.
 * checkStatic() places each static line, box, picture and text; checkData() runs the data
 * catalogue for each record into a TextCapture and measures what it would print, as text or as
 * bars. Each box is tested against the label and, in its last-column copy, against the paper, and
 * each kind of warning is said at most once per element. Face-substitution warnings come first in
 * the result.
 */
#include "print/format_check.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRectF>
#include <algorithm>
#include <set>

#include "print/face_warnings.h"
#include "print/record_columns_check.h"
#include "render/bitmap_image.h"
#include "render/data_catalogue.h"
#include "render/element_names.h"
#include "render/font_choice.h"
#include "render/label_renderer.h"
#include "render/page_scale.h"
#include "report/barcode_bars.h"
#include "report/barcode_symbol.h"
#include "report/face_font.h"

namespace radevore::print {

namespace {

// Takes what the catalogue prints for one element instead of drawing it.
class TextCapture : public report::ReportCanvas {
 public:
  // The y of a print is not kept: checkData() measures every captured text with the element's own
  // y as its baseline.
  struct Printed {
    double x = 0;
    QString text;
    bool rightAligned = false;
    bool plain = false;  // asked as plain text: never as bars
  };
  // `symbols` is what DrawsSymbols() reports to the catalogue. checkData() passes whether the
  // element's face is a bar-code face.
  TextCapture(const CheckedPaper& paper, bool symbols) : paper_(paper), symbols_(symbols) {}
  std::vector<Printed> printed;

  double PageWidth() const override { return paper_.width; }
  double PageHeight() const override { return paper_.height; }
  // Only the four text prints are recorded; every other canvas operation does nothing.
  void SetPen(report::PenStyle, int) override {}
  void SetFont(const QString&, int) override {}
  void PrintAt(double x, double, const QString& text) override {
    printed.push_back({x, text, false});
  }
  void PrintRightAt(double x, double, const QString& text) override {
    printed.push_back({x, text, true});
  }
  void PrintPlainAt(double x, double, const QString& text) override {
    printed.push_back({x, text, false, true});
  }
  void PrintPlainRightAt(double x, double, const QString& text) override {
    printed.push_back({x, text, true, true});
  }
  bool DrawsSymbols() const override { return symbols_; }
  void MoveTo(double, double) override {}
  void LineTo(double, double) override {}
  void Rectangle(double, double, double, double) override {}
  void DrawBitmap(double, double, double, double, const QImage&) override {}
  void NewPage() override {}
  void SelectPrinter(int) override {}
  void SetPaperSize(int, double, double) override {}
  void SetOrientation(report::Orientation) override {}
  void SetTitle(const QString&) override {}

 private:
  const CheckedPaper& paper_;
  bool symbols_;
};

QString inches(double value) {
  return QString::number(value, 'f', 2);
}

// Edges are given in inches with two decimals, e.g. "ocupa x 0.10 a 1.25 in, y 0.05 a 0.30 in".
QString extent(const QRectF& box) {
  return QStringLiteral("ocupa x %1 a %2 in, y %3 a %4 in")
      .arg(inches(box.left()), inches(box.right()), inches(box.top()), inches(box.bottom()));
}

// Lines have no width: a box lies inside when its edges do.
bool inside(const QRectF& box, const QSizeF& area) {
  // Tolerance so that a box lying exactly on an edge after floating-point scaling still counts as
  // inside.
  constexpr double kEpsilon = 1e-9;
  return box.left() >= -kEpsilon && box.top() >= -kEpsilon &&
         box.right() <= area.width() + kEpsilon && box.bottom() <= area.height() + kEpsilon;
}

class Findings {
 public:
  Findings(const labels::LabelFormat& format, const CheckedPaper& paper,
           const report::FaceTable& faces)
      : format_(format), paper_(paper), faces_(faces) {
    scale_ = render::pageScaleFor(paper.width, paper.height);
    const auto& header = format.header;
    // A label is one pitch wide and high; one label a row (or none given) has the page.
    const double pitchX = static_cast<double>(header.labelPitchX.value_or(0)) * scale_.x();
    const double pitchY = static_cast<double>(header.fontSize.value_or(0)) * scale_.y();
    const std::int64_t columns = header.labelsPerRow.value_or(0);
    label_ = QSizeF(columns > 1 && pitchX > 0 ? std::min(pitchX, paper.width) : paper.width,
                    pitchY > 0 ? std::min(pitchY, paper.height) : paper.height);
    // The offset of the last column's label: 3 columns 1.5 in apart give 3.0 in. place() uses it
    // to test the rightmost copy of each box against the paper.
    lastColumnX_ = columns > 1 ? static_cast<double>(columns - 1) * pitchX : 0.0;
    // A 1x1 image at the paper's dpi serves only as the paint device for QFontMetricsF, so texts
    // are measured in printer dots. At 300 dpi that is qRound(300 / 0.0254), 11811 dots per metre.
    image_ = QImage(1, 1, QImage::Format_Mono);
    image_.setDotsPerMeterX(qRound(paper.dpi / 0.0254));
    image_.setDotsPerMeterY(qRound(paper.dpi / 0.0254));
  }

  // A box in inches from the label's origin, for the element and the label that drew it.
  void place(const QString& element, const QString& article, const QRectF& box) {
    const QString who = element + ofArticle(article);
    // Off the paper says more than off the label: one line for the element either way.
    const QRectF furthest = box.united(box.translated(lastColumnX_, 0));
    if (!inside(furthest, QSizeF(paper_.width, paper_.height))) {
      // Both messages share kind 1, so an element gets only the first of them found, even across
      // records and articles.
      if (once(element, 1)) {
        lines_ << QStringLiteral("%1 sale del papel (%2 x %3 in): %4")
                      .arg(who, inches(paper_.width), inches(paper_.height), extent(furthest));
      }
    } else if (!inside(box, label_) && once(element, 1)) {
      lines_ << QStringLiteral("%1 sale del rótulo (%2 x %3 in): %4")
                    .arg(who, inches(label_.width()), inches(label_.height()), extent(box));
    }
  }

  void say(const QString& element, int kind, const QString& line) {
    if (once(element, kind)) lines_ << line;
  }

  // The box of a text printed at (x, baseline) in the element's font; null for an empty text.
  QRectF textBox(const render::FontChoice& font, const TextCapture::Printed& printed,
                 double baseline) {
    const report::ResolvedFace face = report::resolveFace(faces_, font.face, font.size);
    const QFontMetricsF metrics(face.font, &image_);
    // The tight box is in dots relative to the start of the baseline; dividing by dpi gives
    // inches. A right-aligned text ends at x, so its advance width is subtracted to find where it
    // starts.
    QRectF box = metrics.tightBoundingRect(printed.text);
    if (box.isEmpty()) return {};
    box = QRectF(box.topLeft() / paper_.dpi, box.size() / paper_.dpi);
    const double advance = metrics.horizontalAdvance(printed.text) / paper_.dpi;
    return box.translated(printed.rightAligned ? printed.x - advance : printed.x, baseline);
  }

  const render::PageScale& scale() const { return scale_; }
  const QSizeF& label() const { return label_; }
  const CheckedPaper& paper() const { return paper_; }
  const report::FaceTable& faces() const { return faces_; }
  QStringList lines() const { return lines_; }
  static QString ofArticle(const QString& article) {
    return article.isNull() ? QString() : QStringLiteral(" con el artículo %1").arg(article);
  }

 private:
  bool once(const QString& element, int kind) {
    // The key joins kind and element, e.g. "1|El texto X", so one element can report each
    // different kind once.
    return said_.insert(QStringLiteral("%1|%2").arg(kind).arg(element)).second;
  }

  const labels::LabelFormat& format_;
  const CheckedPaper& paper_;
  const report::FaceTable& faces_;
  render::PageScale scale_;
  QSizeF label_;
  double lastColumnX_ = 0;
  QImage image_;
  std::set<QString> said_;
  QStringList lines_;
};

double at(const std::optional<std::int64_t>& value, double scale) {
  // An absent position or extent counts as 0.
  return static_cast<double>(value.value_or(0)) * scale;
}

void checkModuleMinimum(Findings& findings, const QString& name, const render::FontChoice& font,
                        report::Symbology symbology);

void checkStatic(Findings& findings, const labels::LabelFormat& format) {
  const render::PageScale& scale = findings.scale();
  const int dpi = findings.paper().dpi;
  for (const labels::StaticElement& element : format.staticElements) {
    if (element.settled == u"S") continue;
    const QString name = render::describeElement(element);
    const QPointF origin(at(element.posX, scale.x()), at(element.posY, scale.y()));
    const QPointF corner =
        origin + QPointF(at(element.extentX, scale.x()), at(element.extentY, scale.y()));
    if (element.type == u"L" || element.type == u"C") {
      // Lines and boxes take the rectangle from origin to origin plus extent, normalized so that
      // negative extents still give a box with positive size.
      findings.place(name, QString(), QRectF(origin, corner).normalized());
    } else if (element.type == u"G") {
      try {
        const QImage picture = render::loadBitmapImage(element.picture);
        if (!picture.isNull()) {
          // The check takes the picture's pixels as printer dots, so its size in inches is pixels
          // divided by dpi.
          findings.place(name, QString(),
                         QRectF(origin, QSizeF(picture.width(), picture.height()) / dpi));
        }
      } catch (const Error& e) {
        findings.say(name, 3, QStringLiteral("La %1 no se puede leer: %2").arg(name, e.text()));
      }
    } else if (element.type == u"T") {
      const render::FontChoice font =
          render::chooseFont(element.font, element.fontSize, format.header);
      if (font.size <= 0) continue;
      // A static text in a bar-code face is first encoded. Data the symbology refuses is reported
      // once as kind 6, and the element is then neither checked for module width nor placed.
      if (const auto symbology = findings.faces().barcodeSymbology(font.face)) {
        try {
          report::encodeBarcode(*symbology, report::barcodeData(*symbology, element.text));
        } catch (const report::BarcodeDataError& e) {
          findings.say(name, 6,
                       QStringLiteral("El %1 se imprime como texto, no como código de barras: %2")
                           .arg(name, e.text()));
          continue;
        }
        checkModuleMinimum(findings, name, font, *symbology);
      }
      // The box placed is that of the text in the element's font, not of laid-out bars.
      const QRectF box = findings.textBox(font, {origin.x(), element.text, false}, origin.y());
      if (!box.isNull()) findings.place(name, QString(), box);
    }
  }
}

// The narrowest module a retail scanner is sure to read, in millimetres: GS1's X-dimension for
// EAN and UPC at the till, the common one for Code 39 and Code 128 on shelf labels.
double minimumModuleMm(report::Symbology symbology) {
  return symbology == report::Symbology::Ean13 ? 0.264 : 0.19;
}

QString retailName(report::Symbology symbology) {
  switch (symbology) {
    case report::Symbology::Code39:
    case report::Symbology::Code39Extended:
      return QStringLiteral("Code 39");
    case report::Symbology::Code128:
      return QStringLiteral("Code 128");
    case report::Symbology::Ean13:
      break;
  }
  return QStringLiteral("EAN/UPC");
}

double moduleMm(report::Symbology symbology, int points, int dpi) {
  // Module dots are converted to millimetres: 2 dots at 203 dpi give 2 * 25.4 / 203, about 0.250
  // mm.
  return report::moduleDots(symbology, points, dpi) * 25.4 / dpi;
}

// A module printed narrower than the symbology's minimum: the element and the size that reaches
// it.
void checkModuleMinimum(Findings& findings, const QString& name, const render::FontChoice& font,
                        report::Symbology symbology) {
  const int dpi = findings.paper().dpi;
  const double minimum = minimumModuleMm(symbology);
  const double printed = moduleMm(symbology, font.size, dpi);
  if (printed >= minimum) return;
  constexpr int kLargestSize = 1000;
  // Searches upward one point at a time for the smallest size whose module reaches the minimum.
  // Past 1000 pt it gives up, and the line then carries no size hint.
  int reaching = font.size + 1;
  while (reaching <= kLargestSize && moduleMm(symbology, reaching, dpi) < minimum) ++reaching;
  QString line = QStringLiteral(
                     "El código de barras del %1 en \"%2\" a %3 pt tiene módulos de "
                     "%4 mm (%5 puntos a %6 ppp), menos que el mínimo de %7 mm de %8")
                     .arg(name, font.face)
                     .arg(font.size)
                     .arg(printed, 0, 'f', 3)
                     .arg(report::moduleDots(symbology, font.size, dpi))
                     .arg(dpi)
                     .arg(minimum, 0, 'f', 3)
                     .arg(retailName(symbology));
  if (reaching <= kLargestSize) line += QStringLiteral(": lo alcanza a %1 pt").arg(reaching);
  findings.say(name, 4, line);
}

void checkBarcode(Findings& findings, const QString& name, const QString& article,
                  const render::FontChoice& font, report::Symbology symbology,
                  const TextCapture::Printed& printed, double baseline) {
  const CheckedPaper& paper = findings.paper();
  checkModuleMinimum(findings, name, font, symbology);
  try {
    const report::BarcodeModules modules =
        report::encodeBarcode(symbology, report::barcodeData(symbology, printed.text));
    // An encoding with no runs has no bars to check or place.
    if (modules.runs.empty()) return;
    // The run narrows the module of a symbol that would leave its label, as far as that helps.
    const double room = printed.rightAligned ? printed.x : findings.label().width() - printed.x;
    const int readable = report::moduleDots(symbology, font.size, paper.dpi);
    // fittingModuleDots() may return a module narrower than the readable one so the code fits the
    // room. That narrowing is reported first; otherwise a code still wider than the label is
    // reported.
    const int module =
        report::fittingModuleDots(symbology, modules, font.size, paper.dpi, room * paper.dpi);
    const report::BarcodeBars bars =
        report::layOutBarcode(symbology, modules, font.size, paper.dpi, printed.x * paper.dpi,
                              baseline * paper.dpi, 0, module);
    const double width = static_cast<double>(bars.width) / paper.dpi;
    if (module < readable) {
      findings.say(name, 5,
                   QStringLiteral("El código de barras del %1%2 no cabe en el rótulo con módulos "
                                  "de %3 puntos: se imprime con módulos de %4 y puede no leerse "
                                  "en una impresora térmica")
                       .arg(name, Findings::ofArticle(article))
                       .arg(readable)
                       .arg(module == 1 ? QStringLiteral("1 punto")
                                        : QStringLiteral("%1 puntos").arg(module)));
    } else if (width > findings.label().width()) {
      findings.say(name, 5,
                   QStringLiteral("El código de barras del %1%2 mide %3 in, más que el rótulo "
                                  "(%4 in)")
                       .arg(name, Findings::ofArticle(article), inches(width),
                            inches(findings.label().width())));
    }
    const double left = printed.rightAligned ? printed.x - width : printed.x;
    // The top of the bars is the face's topEm in ems above the baseline, with points turned into
    // inches by dividing by 72. A topEm of 0.8 at 18 pt puts the top 0.2 in above the baseline.
    const double top = baseline - report::barcodeFontGeometry(symbology).topEm * font.size / 72.0;
    findings.place(name, article, QRectF(left, top, width, baseline - top));
  } catch (const report::BarcodeDataError& e) {
    findings.say(name, 6,
                 QStringLiteral("El %1%2 se imprime como texto, no como código de barras: %3")
                     .arg(name, Findings::ofArticle(article), e.text()));
  }
}

void checkData(Findings& findings, const labels::LabelFormat& format,
               const report::FaceTable& faces, const std::vector<labels::LabelRecord>& records,
               render::DataElementPrinter& catalogue) {
  const render::PageScale& scale = findings.scale();
  for (const labels::DataElement& element : format.dataElements) {
    if (!render::LabelRenderer::draws(element)) continue;
    const QString name = render::describeElement(element);
    // A name missing from the catalogue is reported once as kind 7, and the element's records are
    // not checked.
    if (!render::DataCatalogue::names().contains(element.name)) {
      findings.say(name, 7,
                   QStringLiteral("El dato \"%1\" del %2 no está en el catálogo: no imprime nada")
                       .arg(element.name, name));
      continue;
    }
    const render::FontChoice font =
        render::chooseFont(element.font, element.fontSize, format.header);
    if (font.size <= 0) continue;
    // The symbology is found once per element and applies to every record's prints.
    const std::optional<report::Symbology> symbology = faces.barcodeSymbology(font.face);
    const double x = at(element.posX, scale.x());
    const double y = at(element.posY, scale.y());
    const std::vector<render::RecordColumnUse> columns =
        render::DataCatalogue::recordColumnsOf(element.name);
    for (const labels::LabelRecord& record : records) {
      // A column the procedure does not return ends the run before any label is drawn.
      bool missing = false;
      for (const render::RecordColumnUse& use : columns) {
        // A record without column metadata counts every column the element uses as missing.
        if (record.columns && record.columns->indexOf(use.column) >= 0) continue;
        findings.say(name, 9, missingColumnText(element, use.column));
        missing = true;
      }
      // A record lacking a column is not printed into the capture, so nothing of it is measured.
      if (missing) continue;
      TextCapture capture(findings.paper(), symbology.has_value());
      catalogue.print(capture, element, record, x, y);
      for (const TextCapture::Printed& printed : capture.printed) {
        if (symbology && printed.plain) {
          // A cut code: never bars.
          findings.say(name, 8,
                       QStringLiteral("El %1%2 se imprime como texto, no como código de barras: "
                                      "su corte (DAFO_INI %3, DAFO_LONG %4) deja \"%5\"")
                           .arg(name, Findings::ofArticle(record.article()),
                                element.cutStart ? QString::number(*element.cutStart)
                                                 : QStringLiteral("nulo"),
                                QString::number(element.cutLength.value_or(0)), printed.text));
        } else if (symbology) {
          // The element's y serves as the bars' baseline, as it does for plain text.
          checkBarcode(findings, name, record.article(), font, *symbology, printed, y);
        } else if (const QRectF box = findings.textBox(font, printed, y); !box.isNull()) {
          findings.place(name, record.article(), box);
        }
      }
    }
  }
}

}  // namespace

QStringList checkFormat(const labels::LabelFormat& format, const CheckedPaper& paper,
                        const report::FaceTable& faces,
                        const std::vector<labels::LabelRecord>& records,
                        render::DataElementPrinter& catalogue) {
  Findings findings(format, paper, faces);
  // draws() decides which data elements count, exactly as in checkData().
  const bool drawsData = std::any_of(format.dataElements.begin(), format.dataElements.end(),
                                     &render::LabelRenderer::draws);
  if (format.staticElements.empty() && !drawsData) {
    // An empty format yields only this line, without the face warnings.
    return {
        QStringLiteral("El formato no tiene elementos que imprimir: cada rótulo saldría de la "
                       "cola en una página en blanco")};
  }
  checkStatic(findings, format);
  checkData(findings, format, faces, records, catalogue);
  // Face-substitution warnings come first, then the placement, bar-code and data findings in the
  // order they were found.
  return substitutedFaceWarnings(format, faces) + findings.lines();
}

}  // namespace radevore::print
