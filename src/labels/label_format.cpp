#include "labels/label_format.h"

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "labels/queries.h"

namespace radevore::labels {

namespace {

std::vector<db::Row> fetchRows(db::Attachment& company, db::Transaction& tr, const QString& sql,
                               const std::vector<db::Value>& params = {}) {
  db::Statement statement = company.prepare(tr, sql);
  return statement.execute(tr, params).rows;
}

}  // namespace

std::optional<LabelFormat> loadLabelFormat(db::Attachment& company, db::Transaction& tr,
                                           const QString& prefix) {
  // The prefix is matched here rather than in SQL: Firebird compares texts with blank padding
  // ('RT01' = 'RT01 ' holds) and through the column's collation, while a format is chosen by
  // exact equality. Reading the few label headers and comparing the texts keeps it exact, and a
  // prefix longer than the column cannot raise a truncation error.
  const std::vector<db::Row> headers = fetchRows(company, tr, queries::kFormatHeaders);

  for (const db::Row& header : headers) {
    if (header.text(u"PREF_PRE") != prefix) continue;

    // Elements belong to the header whose TIDO_COD and PREF_PRE equal their own; no sort order
    // is asked for, the delivery order is the drawing order.
    const std::vector<db::Value> link{header[u"PREF_PRE"]};
    LabelFormat format;
    format.header = header;
    format.dataElements = fetchRows(company, tr, queries::kFormatDataElements, link);
    format.staticElements = fetchRows(company, tr, queries::kFormatStaticElements, link);
    return format;
  }
  return std::nullopt;
}

}  // namespace radevore::labels
