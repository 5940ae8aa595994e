#pragma once

#include <QString>
#include <optional>

#include "labels/label_format.h"

namespace radevore::db {
class Attachment;
class Transaction;
}  // namespace radevore::db

namespace radevore::labels {

// Loads the label format of the prefix: the header of document type 36 whose PREF_PRE is
// exactly the prefix (case and trailing blanks count), and the elements of that header, read
// into the typed model once, here. nullopt when there is no such header.
//
// Every column the model reads must be in its table: a table that lacks one fails the load with
// db::DbError "Field 'DAFO_LONG' not found in FORMATO_DATOS", whether or not a row would have
// used it, so that one rule holds for every column and the run ends before any label is
// fetched. Other database errors propagate as db::DbError too.
std::optional<LabelFormat> loadLabelFormat(db::Attachment& company, db::Transaction& tr,
                                           const QString& prefix);

}  // namespace radevore::labels
