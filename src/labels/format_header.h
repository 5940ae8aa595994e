#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace radevore::labels {

// The FORMATOS row of a label format, as its readers use it. Integer columns are nullopt when
// null (not given; 0 where they count or take part in arithmetic); text columns and flags read
// null as the empty text, which is what every reader makes of it.
struct FormatHeader {
  QString prefix{};                            // PREF_PRE, exactly as stored
  QString printerAlias{};                      // FORM_IMPRE
  std::optional<std::int64_t> labelsPerRow{};  // FORM_NROITEMS
  std::optional<std::int64_t> labelPitchX{};   // FORM_ENTRELINEA, horizontal format units
  QString font{};                              // FORM_FONT: default face
  std::optional<std::int64_t> fontSize{};      // FORM_FSIZE: default size and row pitch
  std::optional<double> paperWidth{};          // FORM_PAPELAN, inches
  std::optional<double> paperHeight{};         // FORM_PAPELAL, inches
  QString landscape{};                         // FORM_HORIZONTAL flag: "S" turns the page

  friend bool operator==(const FormatHeader&, const FormatHeader&) = default;
};

}  // namespace radevore::labels
