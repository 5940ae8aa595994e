/*
 * Maps each data name of a label format to what it prints, and prints that for one label record.
 * kCatalogue holds one Entry per name, and entriesByName indexes those entries by exact name. Both
 * printing and the static queries that plan a run go through that index. printValue picks the
 * Entry and reads its value from one of three places: the record column at a position cached by
 * positionOf, the window's texts, or the lookups. It sends the result to the text output, the
 * number output or printCode for bar-code texts. The position cache, resolvedFor_ and positions_,
 * is the state printing keeps between calls.
 */
#include "render/data_catalogue.h"

#include <QHash>
#include <iterator>
#include <optional>

#include "render/text_output.h"

namespace radevore::render {

namespace {

// What a data name prints.
enum class Source {
  Column,         // a column of the label record, text output
  Wrapped,        // a column between two delimiters, text output
  ShortDate,      // FECHA in the short date format
  DateInWords,    // FECHA as "dddd, mmmm d, yyyy"
  Amount,         // a numeric column, number output
  Total,          // TotPrecio1..4, number output
  PlainNumber,    // a numeric column in its plain text form, text output
  // Prints nothing unless the article's flag reads exactly "S".
  PoundPrice,     // half of PRECIO when arti_pesoauto is "S"
  UserName,       // Tusua
  FixedText,      // Texto
  ArticleLookup,  // arti_unidad / arti_invima, printed when not empty
  // Unidad and Barras read fields of the record itself rather than a named column, so
  // recordColumnsOf lists none for them.
  Unidad,         // the record's UNIDAD
  Barras,         // the record's BARRAS, possibly between delimiters
  AuditLookup,    // the three audit names
};

// One catalogue row. Fields left at their defaults are not used by that source; for example, a
// Column entry has no delimiter and index 0.
struct Entry {
  const char* name;
  Source source;
  const char* column = nullptr;  // record column, or the lookup's tag
  bool currency = false;         // number output: currency (true) or number format
  char delimiter = 0;            // Wrapped / Barras: '*' or '#', 0 for none
  // Lookup entries store one of the k* tags below here; articleLookup and auditLookup turn the tag
  // into the lookup enum.
  int index = 0;                 // Total: 0..3; lookups: which one
};

// Tags stored in Entry::index. auditLookup compares against the three audit tags, and
// articleLookup compares only against kUnidad.
constexpr int kPesoAuto = 0, kUnidad = 1, kInvima = 2, kAuditFecha = 3, kAuditHora = 4,
              kAuditUsuario = 5;

// Row order is the order names() returns and also each entry's slot in positions_. The header's
// count of 61 names must follow any row added or removed.
const Entry kCatalogue[] = {
    {"CODIGO", Source::Column, "ARTICULO"},
    {"CODIGO BARRAS", Source::Wrapped, "ARTICULO", false, '*'},
    {"CODIGO BARRAS 128", Source::Wrapped, "ARTICULO", false, '#'},
    {"DESCRIPCION", Source::Column, "DESCRIPCION"},
    {"DESCRIPCION CORTA", Source::Column, "DESCCORTA"},
    {"FECHA", Source::ShortDate, "FECHA"},
    {"FECHA LETRAS", Source::DateInWords, "FECHA"},
    {"FAMILIA", Source::Column, "NOMFAMI"},
    {"NOMBRE FAMILIA", Source::Column, "NOMFAMI"},
    {"GRUPO", Source::Column, "CODGRUPO"},
    {"NOMBRE GRUPO", Source::Column, "NOMGRUPO"},
    {"SUBGRUPO", Source::Column, "CODSUBG"},
    {"NOMBRE SUBGRUPO", Source::Column, "NOMSUBG"},
    {"FABRICANTE", Source::Column, "CODMARC"},
    {"NOMBRE FABRICANTE", Source::Column, "NOMMARC"},
    {"MARCA", Source::Column, "CODSUBM"},
    {"NOMBRE MARCA", Source::Column, "NOMSUBM"},
    {"LISTA", Source::Column, "LISTAP"},
    {"NOMBRE LISTA", Source::Column, "NOMLISTA"},
    {"PRECIO", Source::Amount, "PRECIO", true},
    {"PRECIO1", Source::Amount, "PRECIO1", true},
    {"AHORRO1", Source::Amount, "AHORRO1", true},
    {"PRECIO2", Source::Amount, "PRECIO2", true},
    {"AHORRO2", Source::Amount, "AHORRO2", true},
    {"PRECIO3", Source::Amount, "PRECIO3", true},
    {"AHORRO3", Source::Amount, "AHORRO3", true},
    {"PRECIO4", Source::Amount, "PRECIO4", true},
    {"AHORRO4", Source::Amount, "AHORRO4", true},
    {"NOMBRE1", Source::Column, "NOMBRE1"},
    {"NOMBRE2", Source::Column, "NOMBRE2"},
    {"NOMBRE3", Source::Column, "NOMBRE3"},
    {"NOMBRE4", Source::Column, "NOMBRE4"},
    {"TOTAL PRECIO1", Source::Total, nullptr, true, 0, 0},
    {"TOTAL PRECIO2", Source::Total, nullptr, true, 0, 1},
    {"TOTAL PRECIO3", Source::Total, nullptr, true, 0, 2},
    {"TOTAL PRECIO4", Source::Total, nullptr, true, 0, 3},
    {"CANTIDAD MINIMA 1", Source::Amount, "CANTMIN1", false},
    {"CANTIDAD MINIMA 2", Source::Amount, "CANTMIN2", false},
    {"CANTIDAD MINIMA 3", Source::Amount, "CANTMIN3", false},
    {"CANTIDAD MINIMA 4", Source::Amount, "CANTMIN4", false},
    {"PRECIO SIN FORMATO", Source::PlainNumber, "PRECIO"},
    {"PORCENTAJE IVA", Source::PlainNumber, "PORIVA"},
    {"COSTO PROMEDIO", Source::PlainNumber, "COSTOP"},
    {"ULTIMO COSTO", Source::PlainNumber, "UCOSTO"},
    {"COSTO PROMEDIO MAS IVA", Source::PlainNumber, "COSTOPMASIVA"},
    {"ULTIMO COSTO MAS IVA", Source::PlainNumber, "UCOSTOMASIVA"},
    {"PRECIO LIBRA", Source::PoundPrice, "PRECIO", true, 0, kPesoAuto},
    {"PESO", Source::Amount, "PESO", false},
    {"P.U.M.", Source::Amount, "PUM", true},
    {"NOMBRE USUARIO", Source::UserName},
    {"CODIGO USUARIO", Source::UserName},
    {"UNIDAD", Source::ArticleLookup, nullptr, false, 0, kUnidad},
    {"CODIGO INVIMA", Source::ArticleLookup, nullptr, false, 0, kInvima},
    {"UNIDAD BARRAS", Source::Unidad},
    {"BARRAS", Source::Barras, nullptr, false, '*'},
    {"BARRAS 128", Source::Barras, nullptr, false, '#'},
    {"BARRAS EAN", Source::Barras, nullptr, false, 0},
    {"TEXTO FIJO", Source::FixedText},
    {"FECHA REGISTRO", Source::AuditLookup, nullptr, false, 0, kAuditFecha},
    {"HORA REGISTRO", Source::AuditLookup, nullptr, false, 0, kAuditHora},
    {"USUARIO REGISTRO", Source::AuditLookup, nullptr, false, 0, kAuditUsuario},
};

// Built once on first use. Static initialisation makes concurrent first calls wait for a single
// build, and the pointers stay valid because kCatalogue has static storage. Matching is exact, so
// "precio" or "PRECIO " finds nothing.
const QHash<QString, const Entry*>& entriesByName() {
  static const QHash<QString, const Entry*> map = [] {
    QHash<QString, const Entry*> m;
    for (const Entry& e : kCatalogue) m.insert(QString::fromLatin1(e.name), &e);
    return m;
  }();
  return map;
}

// The article look-up an entry asks, if any.
std::optional<CatalogueLookups::Article> articleLookup(const Entry& e) {
  switch (e.source) {
    case Source::PoundPrice:
      return CatalogueLookups::Article::PesoAuto;
    case Source::ArticleLookup:
      // Any ArticleLookup index other than kUnidad means Invima, which is how CODIGO INVIMA,
      // tagged kInvima, lands here.
      return e.index == kUnidad ? CatalogueLookups::Article::Unidad
                                : CatalogueLookups::Article::Invima;
    default:
      return std::nullopt;
  }
}

// The audit look-up of an entry of the audit names.
CatalogueLookups::Audit auditLookup(const Entry& e) {
  // Any index other than the date and time tags falls to Usuario. Only AuditLookup entries should
  // reach here, which auditLookupOf checks before calling.
  return e.index == kAuditFecha  ? CatalogueLookups::Audit::Fecha
         : e.index == kAuditHora ? CatalogueLookups::Audit::Hora
                                 : CatalogueLookups::Audit::Usuario;
}

// Marks a slot not yet resolved, distinct from -1, which positionOf stores when the record has no
// columns.
constexpr int kUnresolved = -2;
constexpr auto kEntries = static_cast<int>(std::size(kCatalogue));

// With delimiter '*', "7701234" becomes "*7701234*"; delimiter 0, used by BARRAS EAN, leaves the
// text as it is.
QString wrapped(const QString& text, char delimiter) {
  if (delimiter == 0) return text;
  const QChar d = QLatin1Char(delimiter);
  return d + text + d;
}

// An unset window callback yields an empty text instead of throwing std::bad_function_call.
QString callOrEmpty(const std::function<QString()>& f) {
  return f ? f() : QString();
}

}  // namespace

DataCatalogue::DataCatalogue(CatalogueLookups& lookups, RegionalSettings regional,
                             WindowTexts window)
    : lookups_(lookups), regional_(std::move(regional)), window_(std::move(window)) {}

DataCatalogue::~DataCatalogue() = default;

const QStringList& DataCatalogue::names() {
  static const QStringList list = [] {
    QStringList l;
    for (const Entry& e : kCatalogue) l << QString::fromLatin1(e.name);
    return l;
  }();
  return list;
}

std::vector<RecordColumnUse> DataCatalogue::recordColumnsOf(const QString& dataName) {
  const auto found = entriesByName().constFind(dataName);
  if (found == entriesByName().constEnd()) return {};
  const Entry& e = **found;
  switch (e.source) {
    case Source::Column:
    case Source::Wrapped:
    case Source::ShortDate:
    case Source::DateInWords:
      return {{QString::fromLatin1(e.column), false}};
    case Source::Amount:
    case Source::PlainNumber:
    case Source::PoundPrice:
      return {{QString::fromLatin1(e.column), true}};
    // Totals read both the price and the minimum quantity of their level. For example, index 1
    // (TOTAL PRECIO2) gives PRECIO2 and CANTMIN2, both read as numbers.
    case Source::Total:
      return {{QStringLiteral("PRECIO%1").arg(e.index + 1), true},
              {QStringLiteral("CANTMIN%1").arg(e.index + 1), true}};
    default:
      return {};
  }
}

std::optional<CatalogueLookups::Article> DataCatalogue::articleLookupOf(const QString& dataName) {
  const auto found = entriesByName().constFind(dataName);
  if (found == entriesByName().constEnd()) return std::nullopt;
  return articleLookup(**found);
}

std::optional<CatalogueLookups::Audit> DataCatalogue::auditLookupOf(const QString& dataName) {
  const auto found = entriesByName().constFind(dataName);
  // A known name with another source, such as CODIGO, gives none rather than falling through to
  // Usuario.
  if (found == entriesByName().constEnd() || (*found)->source != Source::AuditLookup)
    return std::nullopt;
  return auditLookup(**found);
}

std::optional<std::int64_t> DataCatalogue::auditedDocumentNumber(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  // Digits only: a sign, a space or a separator gives none, so "-5" or " 12" prints nothing, while
  // "0042" becomes 42.
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
  }
  bool ok = false;
  const qlonglong n = text.toLongLong(&ok);
  // All-digit text beyond 64 bits, such as twenty nines, fails toLongLong and gives none.
  if (!ok) return std::nullopt;
  return n;
}

// The text form of a value: decimals exactly in their plain form with the regional separator,
// dates in the short date format.
QString DataCatalogue::valueText(const Value& value) const {
  switch (value.kind()) {
    case Value::Kind::Decimal:
      // Scales up to 4 go through Amount for its plain text; a larger scale falls back to
      // Value::toText with the same separator.
      if (value.scale() <= 4) {
        return labels::Amount::fromDecimal(value.asInteger(), value.scale())
            .plainText(regional_.decimalSeparator());
      }
      return value.toText(regional_.decimalSeparator());
    case Value::Kind::Date:
      return regional_.formatShortDate(value.asDate());
    case Value::Kind::Timestamp:
      return regional_.formatTimestamp(value.asTimestamp());
    default:
      return value.toText(regional_.decimalSeparator());
  }
}

int DataCatalogue::positionOf(int entry, const char* column,
                              const std::shared_ptr<const labels::RecordColumns>& columns) {
  // The cache is rebuilt on first use and whenever the record's column set is a different object
  // from the one it was filled for. Each rebuild marks every slot unresolved.
  if (resolvedFor_ != columns || positions_.empty()) {
    resolvedFor_ = columns;
    positions_.assign(static_cast<size_t>(kEntries), kUnresolved);
  }
  int& position = positions_[static_cast<size_t>(entry)];
  // Each entry's column is looked up at most once per column set; with no columns the slot holds
  // -1.
  if (position == kUnresolved)
    position = columns ? columns->indexOf(QString::fromLatin1(column)) : -1;
  return position;
}

void DataCatalogue::print(report::ReportCanvas& canvas, const labels::DataElement& element,
                          const labels::LabelRecord& record, double x, double y) {
  printValue(canvas, element, record, x, y);
}

void DataCatalogue::printCode(report::ReportCanvas& canvas, const QString& value,
                              const labels::DataElement& element, const labels::LabelRecord& record,
                              double x, double y) {
  const QString kept = cutText(value, element.cutStart, element.cutLength);
  // An uncut code, or any code on a canvas that draws no symbols, prints normally. Only a cut code
  // on a symbol-drawing canvas goes out as plain text and is noted.
  if (kept == value || !canvas.DrawsSymbols()) return canvas.PrintAt(x, y, kept);
  canvas.PrintPlainAt(x, y, kept);
  // Without a sink from notePlainCodesIn, the plain print still happens but nothing is recorded.
  if (plainCodes_ == nullptr) return;
  plainCodes_->add(
      dataElementOf(element, record),
      QStringLiteral("su corte (DAFO_INI %1, DAFO_LONG %2) deja \"%3\" de \"%4\"")
          .arg(element.cutStart ? QString::number(*element.cutStart) : QStringLiteral("nulo"))
          .arg(*element.cutLength)
          .arg(kept, value));
}

void DataCatalogue::printValue(report::ReportCanvas& canvas, const labels::DataElement& element,
                               const labels::LabelRecord& record, double x, double y) {
  const auto found = entriesByName().constFind(element.name);
  // An unknown data name prints nothing.
  if (found == entriesByName().constEnd()) return;
  const Entry& e = **found;

  const QString& decimals = element.decimals;
  auto column = [&]() -> const Value& {
    // The entry's index in kCatalogue, for example 3 for DESCRIPCION, selects its slot in the
    // position cache.
    const auto entry = static_cast<int>(&e - kCatalogue);
    // Only reached for sources whose entry names a column; entries with a null column never call
    // column().
    return record.at(positionOf(entry, e.column, record.columns), QLatin1String(e.column));
  };
  auto text = [&](const QString& value) { imprima_cadena(canvas, value, x, y, element); };
  auto code = [&](const QString& value) { printCode(canvas, value, element, record, x, y); };
  auto number = [&](const QString& value) {
    imprima_numero(canvas, value, x, y, e.currency, decimals, regional_);
  };

  switch (e.source) {
    case Source::Column:
      text(valueText(column()));
      break;
    case Source::Wrapped:
      code(wrapped(valueText(column()), e.delimiter));
      break;
    case Source::ShortDate:
    case Source::DateInWords: {
      const Value& date = column();
      QString value;
      // A FECHA that is neither a date nor a timestamp prints its text form instead of being
      // formatted.
      if (date.kind() == Value::Kind::Date || date.kind() == Value::Kind::Timestamp) {
        value = e.source == Source::ShortDate ? regional_.formatShortDate(date.asDate())
                                              : regional_.formatDateInWords(date.asDate());
      } else {
        value = valueText(date);
      }
      text(value);
      break;
    }
    case Source::Amount:
      number(valueText(column()));
      break;
    case Source::Total: {
      const auto& total = record.totPrecio[static_cast<size_t>(e.index)];
      // A level without a total passes an empty text to the number output.
      number(total ? total->plainText(regional_.decimalSeparator()) : QString());
      break;
    }
    case Source::PlainNumber:
      text(valueText(column()));
      break;
    case Source::PoundPrice: {
      // The flag is asked first, so the price column is read only for articles flagged "S"; a null
      // or any other flag prints nothing.
      const Value flag = lookups_.article(*articleLookup(e), record.article());
      if (flag.toText() != u"S") break;
      const Value& price = column();
      if (price.isNull()) break;
      // Decimal prices convert without passing through text, while other kinds are parsed with the
      // regional separator; a failed parse prints nothing. For example, PRECIO 2500.00 on an
      // article flagged "S" prints the half() of that amount.
      const auto amount =
          price.kind() == Value::Kind::Decimal
              ? std::optional(labels::Amount::fromDecimal(price.asInteger(), price.scale()))
              : labels::Amount::parse(valueText(price), regional_.decimalSeparator());
      if (!amount) break;
      number(amount->half().plainText(regional_.decimalSeparator()));
      break;
    }
    case Source::UserName:
      text(callOrEmpty(window_.userName));
      break;
    case Source::FixedText:
      text(callOrEmpty(window_.fixedText));
      break;
    case Source::ArticleLookup: {
      const QString answer = valueText(lookups_.article(*articleLookup(e), record.article()));
      // An answer whose text is empty draws nothing at all.
      if (!answer.isEmpty()) text(answer);
      break;
    }
    case Source::Unidad:
      // UNIDAD BARRAS prints the record's own unit field, not the arti_unidad lookup that UNIDAD
      // asks.
      text(record.unidad.toText());
      break;
    case Source::Barras:
      code(wrapped(record.barras.toText(), e.delimiter));
      break;
    case Source::AuditLookup: {
      // The window text is read at each print; an empty or non-numeric document skips the lookup
      // and prints nothing.
      const auto document = auditedDocumentNumber(callOrEmpty(window_.auditedDocument));
      if (!document) break;
      const QString answer = valueText(lookups_.audit(auditLookup(e), *document));
      if (!answer.isEmpty()) text(answer);
      break;
    }
  }
}

}  // namespace radevore::render
