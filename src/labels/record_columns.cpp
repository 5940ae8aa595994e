/*
 * Finds columns by a case-insensitive linear search and keeps ARTICULO's position from
 * construction.
 */
#include "labels/record_columns.h"

namespace radevore::labels {

// articulo_ is declared after names_, so indexOf already sees the moved names.
RecordColumns::RecordColumns(QStringList names)
    : names_(std::move(names)), articulo_(indexOf(u"ARTICULO")) {}

int RecordColumns::indexOf(QStringView name) const {
  for (int i = 0; i < names_.size(); ++i) {
    if (QStringView(names_[i]).compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

}  // namespace radevore::labels
