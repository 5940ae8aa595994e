/*
 * Reads a record's values by position; operator[] and article() resolve a name first, then share
 * at()'s bounds check and its MissingFieldError.
 */
#include "labels/label_record.h"

namespace radevore::labels {

const Value& LabelRecord::at(int position, QAnyStringView name) const {
  if (position < 0 || static_cast<size_t>(position) >= values.size())
    throw MissingFieldError(QStringLiteral("Field '%1' not found").arg(name.toString()));
  return values[static_cast<size_t>(position)];
}

const Value& LabelRecord::operator[](QStringView name) const {
  // A record without a column list reads as position -1, so it throws.
  return at(columns ? columns->indexOf(name) : -1, name);
}

QString LabelRecord::article() const {
  return at(columns ? columns->articulo() : -1, u"ARTICULO").toText();
}

}  // namespace radevore::labels
