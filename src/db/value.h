#pragma once

#include "core/value.h"

namespace radevore::db {

// The column value of this layer's rows is the value type every area shares.
using Value = radevore::Value;

}  // namespace radevore::db
