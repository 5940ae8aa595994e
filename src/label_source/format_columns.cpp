/*
 * Reads column values of a format table's result by shared conventions. Columns are looked up by
 * name, and a missing one fails with a DbError naming the table.
 */
#include "label_source/format_columns.h"

#include "core/code_page.h"
#include "db/db_error.h"

namespace radevore::labels {

FormatColumns::FormatColumns(const db::RowSet& result, const char* table)
    : columns_(result.columns.get()), table_(table) {}

int FormatColumns::position(QStringView column) const {
  // A result without column metadata treats every column as missing.
  const int at = columns_ != nullptr ? columns_->indexOf(column) : -1;
  if (at < 0) {
    throw db::DbError(
        QStringLiteral("Field '%1' not found in %2").arg(column, QLatin1String(table_)));
  }
  return at;
}

QString FormatColumns::text(const db::Value& value) {
  return value.toText();
}

std::optional<std::int64_t> FormatColumns::integer(const db::Value& value) {
  if (!value.isGiven()) return std::nullopt;
  return value.toIntegerOr0();
}

std::optional<double> FormatColumns::number(const db::Value& value) {
  if (!value.isGiven()) return std::nullopt;
  return value.asDouble();
}

QByteArray FormatColumns::bytes(const db::Value& value) {
  if (value.isNull()) return {};
  if (value.kind() == db::Value::Kind::Blob) return value.asBlob();
  // A value that is not a blob is stored as the Windows-1252 bytes of its text form.
  return encodeWindows1252(value.toText());
}

}  // namespace radevore::labels
