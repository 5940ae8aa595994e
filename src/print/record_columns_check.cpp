/*
 * Wraps a run's label records so that each record the renderer pulls is checked against the
 * columns the format's printed data elements read. The constructor collects, for every element
 * marked "S", the columns it reads, and a description of that element is kept beside each of them.
 * next() checks each record it passes on, unless check() has just run on that same record. check()
 * finds the columns' positions again only when the record's column set changes. It throws on a
 * missing or non-numeric column, and it gathers price-total overflows without repeats.
 */
#include "print/record_columns_check.h"

#include "db/db_error.h"
#include "labels/amount.h"
#include "render/element_names.h"

namespace radevore::print {

namespace {

// A null value counts as a number, so an absent value never fails a number element; only text that
// does not parse and kinds not listed here fail.
bool readsAsNumber(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null:
    case Value::Kind::Integer:
    case Value::Kind::Decimal:
    case Value::Kind::Float:
      return true;
    case Value::Kind::Text:
      // The record source reads number texts with '.' as their separator; an empty one is no
      // value.
      return value.asString().isEmpty() || labels::Amount::parse(value.asString(), u'.');
    default:
      return false;
  }
}

QString missingColumnText(const QString& element, const QString& column) {
  return QStringLiteral(
             "El %1 necesita la columna \"%2\", que el procedimiento de los rótulos no "
             "devuelve (Field '%2' not found)")
      .arg(element, column);
}

}  // namespace

QString missingColumnText(const labels::DataElement& element, const QString& column) {
  return missingColumnText(render::describeElement(element), column);
}

CheckedRecords::CheckedRecords(labels::LabelRecords& records, const labels::LabelFormat& format)
    : records_(records) {
  for (const labels::DataElement& element : format.dataElements) {
    // Elements not printed add no columns, so a column read only by a hidden element may be
    // missing without failing the run.
    if (element.print != u"S") continue;
    for (render::RecordColumnUse& use : render::DataCatalogue::recordColumnsOf(element.name)) {
      used_.push_back(std::move(use));
      users_.push_back(render::describeElement(element));
    }
  }
}

const labels::LabelRecord* CheckedRecords::next() {
  const labels::LabelRecord* record = records_.next();
  // The record that check() has just looked at, the first one when the records are opened, is
  // passed on without being checked a second time.
  if (record != nullptr && record != lastChecked_) check(*record);
  // Cleared after each record, so a later record that happens to sit at the same address is still
  // checked.
  lastChecked_ = nullptr;
  return record;
}

void CheckedRecords::check(const labels::LabelRecord& record) {
  // Records that share one column set are read by the positions found for the first of them. A
  // null column set is looked up again each time and gives -1 for every column, so the first used
  // column throws.
  if (!checkedColumns_ || checkedColumns_ != record.columns) {
    checkedColumns_ = record.columns;
    positions_.clear();
    for (const render::RecordColumnUse& use : used_)
      positions_.push_back(record.columns ? record.columns->indexOf(use.column) : -1);
  }
  for (size_t i = 0; i < used_.size(); ++i) {
    const render::RecordColumnUse& use = used_[i];
    if (positions_[i] < 0)
      throw labels::MissingFieldError(missingColumnText(users_[i], use.column));
    const Value& value = record.at(positions_[i], use.column);
    if (use.number && !readsAsNumber(value)) {
      throw db::DbError(QStringLiteral("Field '%1' cannot be read as a number: '%2' (article %3)")
                            .arg(use.column, value.toText(), record.article()));
    }
  }
  // Four totals: for n = 0 the text names TOTAL PRECIO1 together with the record's PRECIO1 and
  // CANTMIN1.
  for (int n = 0; n < 4; ++n) {
    if (!record.totPrecioOverflow[static_cast<size_t>(n)]) continue;
    const QString number = QString::number(n + 1);
    const QString overflow =
        QStringLiteral("TOTAL PRECIO%1 del artículo %2: %3 x %4")
            .arg(number, record.article(), record.text(QStringLiteral("PRECIO") + number),
                 record.text(QStringLiteral("CANTMIN") + number));
    // The first label is checked before drawing and again when drawn; an article is said once.
    if (!overflows_.contains(overflow)) overflows_ << overflow;
  }
  // Remembered so that the next call to next() skips this record.
  lastChecked_ = &record;
}

}  // namespace radevore::print
