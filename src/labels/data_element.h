#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace radevore::labels {

// A FORMATO_DATOS row: one value of the label record printed on every label. Integer columns
// are nullopt when null; text columns and flags read null as the empty text. Flags are compared
// exactly by their readers ("S", "N"; a blank or lower-case letter is neither).
struct DataElement {
  std::optional<std::int64_t> item{};  // DAFO_ITEM: carried, not interpreted
  QString name{};                      // DAFO_DATO: the catalogue name
  QString print{};                     // DAFO_IMPRIME flag
  QString repeat{};                    // DAFO_REPITE flag
  QString settled{};                   // DAFO_LIQUIDA flag
  std::optional<std::int64_t> posX{};  // DAFO_POSX
  std::optional<std::int64_t> posY{};  // DAFO_POSY: the text baseline
  QString decimals{};                  // DAFO_FORMATO: decimal places of number outputs, as text
  std::optional<std::int64_t> cutStart{};   // DAFO_INI: 1-based
  std::optional<std::int64_t> cutLength{};  // DAFO_LONG: no cut when not given or 0
  QString font{};                           // DAFO_FONT: given when not empty
  std::optional<std::int64_t> fontSize{};   // DAFO_FSIZE: given when not null, 0 included

  friend bool operator==(const DataElement&, const DataElement&) = default;
};

}  // namespace radevore::labels
