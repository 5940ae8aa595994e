/*
 * Collects one run's notes of bar codes printed as plain text or with a narrowed module, and
 * supplies the canvas wrapper that produces them. The wrapper tries each print as a symbol and
 * falls back to plain text on BarcodeDataError; after a successful print it asks whether the
 * symbol was narrowed. Notes name the element last registered through drawing().
 */
#include "render/plain_codes.h"

#include "render/element_names.h"
#include "report/barcode_symbol.h"

namespace radevore::render {

void PlainCodes::add(const QString& where, const QString& reason) {
  // Duplicates are keyed on the whole description, so the same element on another article is noted
  // again.
  if (said_.contains(where)) return;
  said_.insert(where);
  lines_ << QStringLiteral("Código de barras impreso como texto en el %1: %2").arg(where, reason);
}

namespace {

QString dots(int count) {
  // Example: 1 gives "1 punto", 3 gives "3 puntos".
  return count == 1 ? QStringLiteral("1 punto") : QStringLiteral("%1 puntos").arg(count);
}

}  // namespace

void PlainCodes::addNarrowed(const QString& element, const QString& article,
                             const report::NarrowedSymbol& symbol) {
  // Keyed on the element alone, so a narrowing is noted once per run whatever the article.
  if (narrowed_.contains(element)) return;
  narrowed_.insert(element);
  const QString of =
      article.isNull() ? QString() : QStringLiteral(" con el artículo %1").arg(article);
  lines_ << QStringLiteral(
                "El código de barras del %1%2 no cabe en el rótulo con módulos de %3: "
                "se imprime con módulos de %4 y puede no leerse en una impresora "
                "térmica")
                .arg(element, of, dots(symbol.readableDots), dots(symbol.moduleDots));
}

QString dataElementOf(const labels::DataElement& element, const labels::LabelRecord& record) {
  return QStringLiteral("%1 del artículo %2").arg(describeElement(element), record.article());
}

QString PlainCodeCanvas::where() const {
  if (dataElement_ != nullptr) return dataElementOf(*dataElement_, *record_);
  if (staticElement_ != nullptr) return describeElement(*staticElement_);
  // Empty when nothing has been registered yet.
  return {};
}

void PlainCodeCanvas::noteNarrowed() {
  const std::optional<report::NarrowedSymbol> narrowed = ForwardingCanvas::TakeNarrowedSymbol();
  if (!narrowed) return;
  if (dataElement_ != nullptr) {
    codes_.addNarrowed(describeElement(*dataElement_), record_->article(), *narrowed);
  } else if (staticElement_ != nullptr) {
    codes_.addNarrowed(describeElement(*staticElement_), QString(), *narrowed);
  }
}

void PlainCodeCanvas::PrintAt(double x, double y, const QString& text) {
  try {
    ForwardingCanvas::PrintAt(x, y, text);
    noteNarrowed();
  } catch (const report::BarcodeDataError& refused) {
    // The plain fallback draws at the same position, and the refusal's text becomes the note's
    // reason.
    ForwardingCanvas::PrintPlainAt(x, y, text);
    codes_.add(where(), refused.text());
  }
}

void PlainCodeCanvas::PrintRightAt(double x, double y, const QString& text) {
  try {
    ForwardingCanvas::PrintRightAt(x, y, text);
    noteNarrowed();
  } catch (const report::BarcodeDataError& refused) {
    ForwardingCanvas::PrintPlainRightAt(x, y, text);
    codes_.add(where(), refused.text());
  }
}

}  // namespace radevore::render
