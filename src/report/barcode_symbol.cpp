#include "report/barcode_symbol.h"

#include <zint.h>

#include <memory>
#include <numeric>
#include <optional>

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

// Whether the text is all digits and its last one is the GS1 check digit of the others.
bool hasGs1CheckDigit(const QString& data) {
  int sum = 0;
  const qsizetype n = data.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = data.at(i);
    if (c < u'0' || c > u'9') return false;
    // Weights 3 and 1 alternate leftwards from the digit before the check digit.
    if (i < n - 1) sum += (c.unicode() - u'0') * ((n - 1 - i) % 2 == 1 ? 3 : 1);
  }
  return n > 1 && (10 - sum % 10) % 10 == data.at(n - 1).unicode() - u'0';
}

// The retail symbol an EAN face prints for a stored code: 13 digits EAN-13, 12 UPC-A, 8 EAN-8,
// each with its check digit.
RetailSymbol retailSymbolOf(const QString& data) {
  if (!hasGs1CheckDigit(data)) return RetailSymbol::None;
  switch (data.size()) {
    case 13:
      return RetailSymbol::Ean13;
    case 12:
      return RetailSymbol::UpcA;
    case 8:
      return RetailSymbol::Ean8;
    default:
      return RetailSymbol::None;
  }
}

// The first character of `data` the symbology has no code for, if any.
std::optional<QChar> uncarried(Symbology symbology, const QString& data) {
  static const QString code39 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
  for (const QChar c : data) {
    const bool carried = symbology == Symbology::Code39           ? code39.contains(c)
                         : symbology == Symbology::Code39Extended ? c.unicode() < 128
                                                                  : c.unicode() < 256;
    if (!carried) return c;
  }
  return std::nullopt;
}

// Why libzint refused the data, in Spanish, with its own text in parentheses.
QString refusal(Symbology symbology, const QString& data, const char* zintText) {
  const QString original = QString::fromUtf8(zintText);
  const std::optional<QChar> c = uncarried(symbology, data);
  const QString why =
      c ? QStringLiteral("el carácter \"%1\" no existe en %2").arg(*c, displayName(symbology))
        : QStringLiteral("%1 no lo puede codificar").arg(displayName(symbology));
  return QStringLiteral("\"%1\" no se puede imprimir en %2: %3 (%4)")
      .arg(data, displayName(symbology), why, original);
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
  const RetailSymbol retail =
      symbology == Symbology::Ean13 ? retailSymbolOf(data) : RetailSymbol::None;
  if (symbology == Symbology::Ean13 && retail == RetailSymbol::None) {
    throw BarcodeDataError(BarcodeDataError::Kind::NotEan13,
                           QStringLiteral("\"%1\" no es un código EAN-13, UPC-A ni EAN-8 (13, 12 "
                                          "u 8 dígitos con su dígito de control)")
                               .arg(data));
  }
  const Symbol symbol(ZBarcode_Create());
  if (!symbol) throw ReportError(QStringLiteral("No hay memoria para el código de barras"));
  symbol->symbology = retail == RetailSymbol::UpcA ? BARCODE_UPCA : zintSymbology(symbology);
  symbol->input_mode = UNICODE_MODE;
  // libzint takes an EAN-8 as its seven digits (eight read as a short EAN-13); the check digit
  // it adds is the one checked above.
  const QByteArray utf8 = (retail == RetailSymbol::Ean8 ? data.left(7) : data).toUtf8();
  const int result =
      ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                      static_cast<int>(utf8.size()));
  if (result >= ZINT_ERROR) {
    throw BarcodeDataError(BarcodeDataError::Kind::Unencodable,
                           refusal(symbology, data, symbol->errtxt));
  }
  // Row 0 holds the bars of every linear symbol; EAN-13's guard bars are in it too.
  BarcodeModules modules;
  modules.retail = retail;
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
