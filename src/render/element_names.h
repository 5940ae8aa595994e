#pragma once

#include <QString>

#include "labels/data_element.h"
#include "labels/static_element.h"

namespace radevore::render {

// How messages name a format's element: its data name or its type and text, with its position
// in format units, as the format's editor shows them.
QString describeElement(const labels::DataElement& element);
QString describeElement(const labels::StaticElement& element);

}  // namespace radevore::render
