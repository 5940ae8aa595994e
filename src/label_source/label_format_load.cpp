/*
 * Loads one label format from the company database. Every format header is read, and the one whose
 * prefix text equals the given prefix exactly is chosen. Its data and static elements are then
 * fetched, with that header's prefix value as the parameter. Each reader resolves all its column
 * positions before reading any row, so a missing column fails the load with DbError. Rows become
 * FormatHeader, DataElement and StaticElement values through FormatColumns: numbers as optionals,
 * and texts with null read as empty.
 */
#include "label_source/label_format_load.h"

#include <vector>

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "label_source/format_columns.h"
#include "label_source/queries.h"

namespace radevore::labels {

namespace {

// Prepares a fresh statement for each call and returns all its rows; the statement is freed when
// this returns.
db::RowSet fetchRows(db::Attachment& company, db::Transaction& tr, const QString& sql,
                     const std::vector<db::Value>& params = {}) {
  db::Statement statement = company.prepare(tr, sql);
  return statement.execute(tr, params);
}

// Each reader finds its columns once for the result; a column the table lacks fails here,
// before any row is read.
class HeaderReader {
 public:
  // All nine positions are resolved in the initializer list, so a header result lacking any of
  // these columns throws before read() is ever called.
  explicit HeaderReader(const db::RowSet& result)
      : c_(result, "FORMATOS"),
        prefix_(c_.position(u"PREF_PRE")),
        alias_(c_.position(u"FORM_IMPRE")),
        perRow_(c_.position(u"FORM_NROITEMS")),
        pitchX_(c_.position(u"FORM_ENTRELINEA")),
        font_(c_.position(u"FORM_FONT")),
        size_(c_.position(u"FORM_FSIZE")),
        width_(c_.position(u"FORM_PAPELAN")),
        height_(c_.position(u"FORM_PAPELAL")),
        landscape_(c_.position(u"FORM_HORIZONTAL")) {}

  // The raw prefix value is returned as a Value, so that value itself, not its text form, links
  // the elements.
  const db::Value& prefix(const db::Row& row) const { return row.at(prefix_); }

  // Counts, pitch and font size are read as optional integers. Paper width and height are optional
  // numbers that throw on non-numeric text, and everything else is text.
  FormatHeader read(const db::Row& row) const {
    FormatHeader h;
    h.prefix = FormatColumns::text(row.at(prefix_));
    h.printerAlias = FormatColumns::text(row.at(alias_));
    h.labelsPerRow = FormatColumns::integer(row.at(perRow_));
    h.labelPitchX = FormatColumns::integer(row.at(pitchX_));
    h.font = FormatColumns::text(row.at(font_));
    h.fontSize = FormatColumns::integer(row.at(size_));
    h.paperWidth = FormatColumns::number(row.at(width_));
    h.paperHeight = FormatColumns::number(row.at(height_));
    h.landscape = FormatColumns::text(row.at(landscape_));
    return h;
  }

 private:
  FormatColumns c_;
  int prefix_, alias_, perRow_, pitchX_, font_, size_, width_, height_, landscape_;
};

// Positions are looked up before the loop, so even a result with no rows fails on a missing
// column.
std::vector<DataElement> readDataElements(const db::RowSet& result) {
  const FormatColumns c(result, "FORMATO_DATOS");
  const int item = c.position(u"DAFO_ITEM");
  const int name = c.position(u"DAFO_DATO");
  const int print = c.position(u"DAFO_IMPRIME");
  const int repeat = c.position(u"DAFO_REPITE");
  const int settled = c.position(u"DAFO_LIQUIDA");
  const int posX = c.position(u"DAFO_POSX");
  const int posY = c.position(u"DAFO_POSY");
  const int decimals = c.position(u"DAFO_FORMATO");
  const int cutStart = c.position(u"DAFO_INI");
  const int cutLength = c.position(u"DAFO_LONG");
  const int font = c.position(u"DAFO_FONT");
  const int fontSize = c.position(u"DAFO_FSIZE");

  std::vector<DataElement> elements;
  elements.reserve(result.rows.size());
  for (const db::Row& row : result.rows) {
    DataElement e;
    e.item = FormatColumns::integer(row.at(item));
    e.name = FormatColumns::text(row.at(name));
    e.print = FormatColumns::text(row.at(print));
    e.repeat = FormatColumns::text(row.at(repeat));
    e.settled = FormatColumns::text(row.at(settled));
    e.posX = FormatColumns::integer(row.at(posX));
    e.posY = FormatColumns::integer(row.at(posY));
    e.decimals = FormatColumns::text(row.at(decimals));
    e.cutStart = FormatColumns::integer(row.at(cutStart));
    e.cutLength = FormatColumns::integer(row.at(cutLength));
    e.font = FormatColumns::text(row.at(font));
    e.fontSize = FormatColumns::integer(row.at(fontSize));
    elements.push_back(std::move(e));
  }
  return elements;
}

// Same pattern as readDataElements; the picture column is read as raw bytes.
std::vector<StaticElement> readStaticElements(const db::RowSet& result) {
  const FormatColumns c(result, "FORMATO_LINEAS");
  const int item = c.position(u"FOLI_ITEM");
  const int type = c.position(u"FOLI_TIPO");
  const int extentX = c.position(u"FOLI_X");
  const int extentY = c.position(u"FOLI_Y");
  const int posX = c.position(u"FOLI_POSX");
  const int posY = c.position(u"FOLI_POSY");
  const int text = c.position(u"FOLI_CADENA");
  const int font = c.position(u"FOLI_FONT");
  const int fontSize = c.position(u"FOLI_FSIZE");
  const int settled = c.position(u"FOLI_LIQUIDA");
  const int picture = c.position(u"FOLI_IMAGEN");

  std::vector<StaticElement> elements;
  elements.reserve(result.rows.size());
  for (const db::Row& row : result.rows) {
    StaticElement e;
    e.item = FormatColumns::integer(row.at(item));
    e.type = FormatColumns::text(row.at(type));
    e.extentX = FormatColumns::integer(row.at(extentX));
    e.extentY = FormatColumns::integer(row.at(extentY));
    e.posX = FormatColumns::integer(row.at(posX));
    e.posY = FormatColumns::integer(row.at(posY));
    e.text = FormatColumns::text(row.at(text));
    e.font = FormatColumns::text(row.at(font));
    e.fontSize = FormatColumns::integer(row.at(fontSize));
    e.settled = FormatColumns::text(row.at(settled));
    // A blob picture is kept as stored, a text one becomes Windows-1252 bytes, and null gives an
    // empty array.
    e.picture = FormatColumns::bytes(row.at(picture));
    elements.push_back(std::move(e));
  }
  return elements;
}

}  // namespace

std::optional<LabelFormat> loadLabelFormat(db::Attachment& company, db::Transaction& tr,
                                           const QString& prefix) {
  // The prefix is matched here rather than in SQL: Firebird compares texts with blank padding
  // ('RT01' = 'RT01 ' holds) and through the column's collation, while a format is chosen by
  // exact equality. Reading the few label headers and comparing the texts keeps it exact, and a
  // prefix longer than the column cannot raise a truncation error.
  const db::RowSet headers = fetchRows(company, tr, queries::kFormatHeaders);
  // Built before the loop, so a headers result lacking a column fails even when no header matches.
  const HeaderReader header(headers);

  for (const db::Row& row : headers.rows) {
    // Exact QString comparison: 'RT01 ' does not match 'RT01', and case counts.
    if (header.prefix(row).toText() != prefix) continue;

    // Elements belong to the header whose TIDO_COD and PREF_PRE equal their own; no sort order
    // is asked for, the delivery order is the drawing order.
    const std::vector<db::Value> link{header.prefix(row)};
    LabelFormat format;
    format.header = header.read(row);
    format.dataElements =
        readDataElements(fetchRows(company, tr, queries::kFormatDataElements, link));
    format.staticElements =
        readStaticElements(fetchRows(company, tr, queries::kFormatStaticElements, link));
    // The first matching header wins; later headers with the same prefix are never looked at.
    return format;
  }
  return std::nullopt;
}

}  // namespace radevore::labels
