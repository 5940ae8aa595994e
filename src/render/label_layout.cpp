/*
 * Turns label-relative positions and the sheet's column and row into page coordinates, scaling
 * every unit by the page scale. across() uses the same x origin to bound a column's labels
 * horizontally.
 */
#include "render/label_layout.h"

#include <algorithm>

namespace radevore::render {

LabelLayout::LabelLayout(const labels::FormatHeader& header, const PageScale& scale)
    : scale_(scale),
      pitchX_(header.labelPitchX.value_or(0)),
      pitchY_(header.fontSize.value_or(0)),
      labelsPerRow_(header.labelsPerRow.value_or(0)) {}

double LabelLayout::x(std::optional<std::int64_t> posX, std::int64_t columna) const {
  const double unit = scale_.x();
  return static_cast<double>(posX.value_or(0)) * unit +
         static_cast<double>(pitchX_) * static_cast<double>(columna) * unit;
}

double LabelLayout::y(std::optional<std::int64_t> posY, std::int64_t fila) const {
  const double unit = scale_.y();
  return static_cast<double>(posY.value_or(0)) * unit +
         static_cast<double>(pitchY_) * static_cast<double>(fila) * unit;
}

std::pair<double, double> LabelLayout::across(std::int64_t columna, double pageWidth) const {
  const double left = x(0, columna);
  const double pitch = static_cast<double>(pitchX_) * scale_.x();
  // Example: a pitch of 200 at scale 0.5 in column 2 gives left 200 and right 300. With one label
  // a row, the right edge is the page width.
  const double right = labelsPerRow_ > 1 && pitch > 0 ? left + pitch : pageWidth;
  return {left, std::min(right, pageWidth)};
}

}  // namespace radevore::render
