#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/error.h"
#include "core/value.h"
#include "labels/amount.h"
#include "labels/record_columns.h"

namespace radevore::labels {

// A record read by a column its result does not have, in the database's words.
class MissingFieldError : public Error {
 public:
  using Error::Error;
};

// One label to print: a row returned by impr_articulo plus the fields the program computes.
struct LabelRecord {
  // The procedure's columns (ARTICULO, DESCRIPCION, PRECIO, ...): names shared by every record
  // of the result, values in their order.
  std::shared_ptr<const RecordColumns> columns;
  std::vector<Value> values;
  Value unidad;  // UNIDAD: the article's unit from the barcode lookup, null when no row
  Value barras;  // BARRAS: the article's barcode for that unit, null when no row
  // TotPrecio1..4: PRECIOn x CANTMINn, absent when either factor is null.
  std::array<std::optional<Amount>, 4> totPrecio;
  // TotPrecio n was left absent because PRECIOn x CANTMINn lies beyond the amount's range.
  std::array<bool, 4> totPrecioOverflow{};

  // The value at a position found with columns->indexOf(name); a position of -1 (the result
  // has no such column) throws MissingFieldError "Field 'NAME' not found", as reading it would.
  const Value& at(int position, QAnyStringView name) const;
  // The named column, found by its name on every call: for messages and tests, not for reading
  // every record. Throws as at() does.
  const Value& operator[](QStringView name) const;
  // The text form of the named column (null reads as "").
  QString text(QStringView name) const { return (*this)[name].toText(); }
  // ARTICULO's text; throws as at() does when the result has no ARTICULO.
  QString article() const;
};

// The label records of a run, handed out one at a time in print order.
class LabelRecords {
 public:
  virtual ~LabelRecords() = default;
  // The next record, valid until the following call; null after the last.
  virtual const LabelRecord* next() = 0;
};

// Records held in a list.
class LabelRecordList : public LabelRecords {
 public:
  explicit LabelRecordList(const std::vector<LabelRecord>& records) : records_(records) {}
  const LabelRecord* next() override {
    return position_ < records_.size() ? &records_[position_++] : nullptr;
  }

 private:
  const std::vector<LabelRecord>& records_;
  size_t position_ = 0;
};

}  // namespace radevore::labels
