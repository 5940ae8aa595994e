#include "render/plain_codes.h"

#include "render/element_names.h"
#include "report/barcode_symbol.h"

namespace radevore::render {

void PlainCodes::add(const QString& where, const QString& reason) {
  if (said_.contains(where)) return;
  said_.insert(where);
  lines_ << QStringLiteral("Código de barras impreso como texto en el %1: %2").arg(where, reason);
}

QString dataElementOf(const labels::DataElement& element, const labels::LabelRecord& record) {
  return QStringLiteral("%1 del artículo %2").arg(describeElement(element), record.article());
}

QString PlainCodeCanvas::where() const {
  if (dataElement_ != nullptr) return dataElementOf(*dataElement_, *record_);
  if (staticElement_ != nullptr) return describeElement(*staticElement_);
  return {};
}

void PlainCodeCanvas::PrintAt(double x, double y, const QString& text) {
  try {
    ForwardingCanvas::PrintAt(x, y, text);
  } catch (const report::BarcodeDataError& refused) {
    ForwardingCanvas::PrintPlainAt(x, y, text);
    codes_.add(where(), refused.text());
  }
}

void PlainCodeCanvas::PrintRightAt(double x, double y, const QString& text) {
  try {
    ForwardingCanvas::PrintRightAt(x, y, text);
  } catch (const report::BarcodeDataError& refused) {
    ForwardingCanvas::PrintPlainRightAt(x, y, text);
    codes_.add(where(), refused.text());
  }
}

}  // namespace radevore::render
