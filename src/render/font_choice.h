#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "labels/format_header.h"

namespace radevore::render {

// The face and size an element prints in: its own face when given (non-empty text), else the
// header's FORM_FONT; its own size when given (not null, so 0 counts), else the header's
// FORM_FSIZE (null reads as 0).
struct FontChoice {
  QString face;
  int size = 0;
};

FontChoice chooseFont(const QString& face, std::optional<std::int64_t> size,
                      const labels::FormatHeader& header);

// An integer as an int for canvas calls: values beyond int are clamped.
int intValueOf(std::int64_t value);

}  // namespace radevore::render
