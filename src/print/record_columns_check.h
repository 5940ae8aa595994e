#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "labels/label_format.h"
#include "labels/label_record.h"
#include "render/data_catalogue.h"

namespace radevore::print {

// The label records of a run as the renderer takes them, each checked on its way against the
// columns the format's printed data elements read: a column the procedure did not return throws
// labels::MissingFieldError naming the element (missingColumnText), a value a number element
// cannot read as a number throws db::DbError; either ends the job before it is handed over. Totals
// left out of a record because they were beyond range are noted for the user. The columns are found
// once for each set of record columns, then read by position. "El elemento PUM (120, 40) necesita
// la columna \"PUM\", que el procedimiento de los rótulos no devuelve (Field 'PUM' not found)":
// what a run and the format check say of such a column.
QString missingColumnText(const labels::DataElement& element, const QString& column);

class CheckedRecords : public labels::LabelRecords {
 public:
  CheckedRecords(labels::LabelRecords& records, const labels::LabelFormat& format);

  const labels::LabelRecord* next() override;
  // Checks one record; the first one is checked when the records are opened, before drawing.
  void check(const labels::LabelRecord& record);

  // "TOTAL PRECIO1 del artículo 00123: 1000000000 x 1000000" for each total left out so far.
  const QStringList& overflows() const { return overflows_; }

 private:
  labels::LabelRecords& records_;
  std::vector<render::RecordColumnUse> used_;
  std::vector<QString> users_;  // the element reading each of used_'s columns, described
  // The positions of used_'s columns in checkedColumns_ (-1: absent), held with those columns.
  std::shared_ptr<const labels::RecordColumns> checkedColumns_;
  std::vector<int> positions_;
  QStringList overflows_;
  const labels::LabelRecord* lastChecked_ = nullptr;
};

}  // namespace radevore::print
