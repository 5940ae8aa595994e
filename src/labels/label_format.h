#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "db/row_set.h"

namespace radevore::db {
class Attachment;
class Transaction;
}  // namespace radevore::db

namespace radevore::labels {

// One label format: the FORMATOS header with its data elements (FORMATO_DATOS) and static
// elements (FORMATO_LINEAS), each list in the order the database delivered it. That order is the
// drawing order: a later element lies over an earlier one.
struct LabelFormat {
  db::Row header;
  std::vector<db::Row> dataElements;
  std::vector<db::Row> staticElements;
};

// Loads the label format of the prefix: the header of document type 36 whose PREF_PRE is
// exactly the prefix (case and trailing blanks count), and the elements of that header.
// nullopt when there is no such header. Database errors propagate as db::DbError.
std::optional<LabelFormat> loadLabelFormat(db::Attachment& company, db::Transaction& tr,
                                           const QString& prefix);

}  // namespace radevore::labels
