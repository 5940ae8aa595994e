#pragma once

// Label formats and records built in memory for the renderer's tests: the typed format model
// written with designated initializers, and records with their procedure columns.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/value.h"
#include "labels/label_format.h"
#include "labels/label_record.h"

namespace radevore::testing {

using Int = std::optional<std::int64_t>;

// A data element that prints: DAFO_IMPRIME "S" and DAFO_REPITE "N" over whatever it holds.
inline labels::DataElement printing(labels::DataElement element) {
  element.print = QStringLiteral("S");
  element.repeat = QStringLiteral("N");
  return element;
}

// A record of the named procedure columns with their values.
inline labels::LabelRecord record(const QStringList& columns, std::vector<Value> values) {
  labels::LabelRecord r;
  r.columns = std::make_shared<const labels::RecordColumns>(columns);
  r.values = std::move(values);
  return r;
}

// Records of one result that differ only by their article code.
inline std::vector<labels::LabelRecord> records(int count) {
  const auto columns = std::make_shared<const labels::RecordColumns>(QStringList{"ARTICULO"});
  std::vector<labels::LabelRecord> list;
  for (int i = 0; i < count; ++i) {
    labels::LabelRecord r;
    r.columns = columns;
    r.values = {Value::text(QStringLiteral("A%1").arg(i))};
    list.push_back(r);
  }
  return list;
}

}  // namespace radevore::testing
