#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace radevore::labels {

// A FORMATO_LINEAS row: a text, line, rectangle or picture drawn the same on every label.
// Integer columns are nullopt when null; text columns and flags read null as the empty text.
struct StaticElement {
  std::optional<std::int64_t> item{};      // FOLI_ITEM: carried, not interpreted
  QString type{};                          // FOLI_TIPO: "T", "L", "C", "G", compared exactly
  std::optional<std::int64_t> extentX{};   // FOLI_X: line end / rectangle corner offset
  std::optional<std::int64_t> extentY{};   // FOLI_Y
  std::optional<std::int64_t> posX{};      // FOLI_POSX
  std::optional<std::int64_t> posY{};      // FOLI_POSY
  QString text{};                          // FOLI_CADENA
  QString font{};                          // FOLI_FONT: given when not empty
  std::optional<std::int64_t> fontSize{};  // FOLI_FSIZE: given when not null, 0 included
  QString settled{};                       // FOLI_LIQUIDA flag
  // FOLI_IMAGEN as stored (a Windows bitmap, perhaps behind a graphic header); empty when null.
  // Decoding is the renderer's, once per run.
  QByteArray picture{};

  friend bool operator==(const StaticElement&, const StaticElement&) = default;
};

}  // namespace radevore::labels
