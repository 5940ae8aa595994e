#pragma once

#include <vector>

#include "labels/data_element.h"
#include "labels/format_header.h"
#include "labels/static_element.h"

namespace radevore::labels {

// One label format: the FORMATOS header with its data elements (FORMATO_DATOS) and static
// elements (FORMATO_LINEAS), each list in the order the database delivered it. That order is the
// drawing order: a later element lies over an earlier one.
struct LabelFormat {
  FormatHeader header;
  std::vector<DataElement> dataElements;
  std::vector<StaticElement> staticElements;
};

}  // namespace radevore::labels
