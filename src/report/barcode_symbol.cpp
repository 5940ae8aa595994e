#include "report/barcode_symbol.h"

#include <zint.h>

#include <memory>
#include <numeric>

namespace radevore::report {

namespace {

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

QChar delimiterOf(Symbology symbology) {
  switch (symbology) {
    case Symbology::Code39:
    case Symbology::Code39Extended:
      return u'*';
    case Symbology::Code128:
      return u'#';
    case Symbology::Ean13:
      break;
  }
  return {};
}

int zintSymbology(Symbology symbology) {
  switch (symbology) {
    case Symbology::Code39:
      return BARCODE_CODE39;
    case Symbology::Code39Extended:
      return BARCODE_EXCODE39;
    case Symbology::Code128:
      return BARCODE_CODE128;
    case Symbology::Ean13:
      break;
  }
  return BARCODE_EANX;
}

QString displayName(Symbology symbology) {
  switch (symbology) {
    case Symbology::Code39:
      return QStringLiteral("Code 39");
    case Symbology::Code39Extended:
      return QStringLiteral("Code 39 extendido");
    case Symbology::Code128:
      return QStringLiteral("Code 128");
    case Symbology::Ean13:
      break;
  }
  return QStringLiteral("EAN-13");
}

bool isEan13(const QString& data) {
  if (data.size() != 13) return false;
  int sum = 0;
  for (int i = 0; i < 13; ++i) {
    const QChar c = data.at(i);
    if (c < u'0' || c > u'9') return false;
    if (i < 12) sum += (c.unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
  }
  return (10 - sum % 10) % 10 == data.at(12).unicode() - u'0';
}

bool moduleIsSet(const zint_symbol& symbol, int column) {
  return ((symbol.encoded_data[0][column >> 3] >> (column & 7)) & 1) != 0;
}

}  // namespace

int BarcodeModules::total() const {
  return std::accumulate(runs.begin(), runs.end(), 0);
}

QString barcodeData(Symbology symbology, const QString& text) {
  const QChar delimiter = delimiterOf(symbology);
  if (delimiter.isNull()) return text;
  QString data = text.startsWith(delimiter) ? text.mid(1) : text;
  const qsizetype end = data.indexOf(delimiter);
  if (end >= 0) data.truncate(end);
  return data;
}

BarcodeModules encodeBarcode(Symbology symbology, const QString& data) {
  if (data.isEmpty()) return {};
  if (symbology == Symbology::Ean13 && !isEan13(data)) {
    throw BarcodeDataError(
        BarcodeDataError::Kind::NotEan13,
        QStringLiteral("\"%1\" no es un código EAN-13 (13 dígitos con su dígito de control)")
            .arg(data));
  }
  const Symbol symbol(ZBarcode_Create());
  if (!symbol) throw ReportError(QStringLiteral("No hay memoria para el código de barras"));
  symbol->symbology = zintSymbology(symbology);
  symbol->input_mode = UNICODE_MODE;
  const QByteArray utf8 = data.toUtf8();
  const int result =
      ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                      static_cast<int>(utf8.size()));
  if (result >= ZINT_ERROR) {
    throw BarcodeDataError(
        BarcodeDataError::Kind::Unencodable,
        QStringLiteral("\"%1\" no se puede imprimir en %2: %3")
            .arg(data, displayName(symbology), QString::fromUtf8(symbol->errtxt)));
  }
  // Row 0 holds the bars of every linear symbol; EAN-13's guard bars are in it too.
  BarcodeModules modules;
  bool bar = true;
  int run = 0;
  for (int column = 0; column < symbol->width; ++column) {
    if (moduleIsSet(*symbol, column) == bar) {
      ++run;
      continue;
    }
    modules.runs.push_back(run);
    bar = !bar;
    run = 1;
  }
  if (run > 0) modules.runs.push_back(run);
  return modules;
}

}  // namespace radevore::report
