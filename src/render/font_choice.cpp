/*
 * Picks an element's face and size, falling back to the header's, and narrows 64-bit values to int
 * by clamping.
 */
#include "render/font_choice.h"

#include <algorithm>
#include <limits>

namespace radevore::render {

int intValueOf(std::int64_t value) {
  // For example, 3000000000 becomes 2147483647 rather than wrapping.
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

FontChoice chooseFont(const QString& face, std::optional<std::int64_t> size,
                      const labels::FormatHeader& header) {
  FontChoice font;
  font.face = face.isEmpty() ? header.font : face;
  font.size = intValueOf(size ? *size : header.fontSize.value_or(0));
  return font;
}

}  // namespace radevore::render
