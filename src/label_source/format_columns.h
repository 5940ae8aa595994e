#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "db/row_set.h"

namespace radevore::labels {

// Reads the rows of one format table into the typed model: the positions of the columns are
// found once for the result, and every value is read through the shared conventions.
class FormatColumns {
 public:
  // `table` names the table in the error for a column it lacks.
  FormatColumns(const db::RowSet& result, const char* table);

  // The position of the column; throws db::DbError "Field 'NAME' not found in TABLE" when the
  // result has no such column.
  int position(QStringView column) const;

  // Null reads as the empty text.
  static QString text(const db::Value& value);
  // Not given (empty text form) reads as nullopt; otherwise the integer value, 0 for a text that
  // is not a number.
  static std::optional<std::int64_t> integer(const db::Value& value);
  // Not given reads as nullopt; a value that is not a number throws.
  static std::optional<double> number(const db::Value& value);
  // A blob as stored, any other value in the code page's bytes, null as no bytes.
  static QByteArray bytes(const db::Value& value);

 private:
  const db::Columns* columns_;
  const char* table_;
};

}  // namespace radevore::labels
