#pragma once

#include <QFont>
#include <QString>
#include <optional>

#include "report/face_table.h"

namespace radevore::report {

// A format's face name as the job prints it.
struct ResolvedFace {
  QFont font;
  // Set for a bar-code face: its texts are drawn as symbols, not as glyphs.
  std::optional<Symbology> barcode;
  // A bar-code face that prints its text, human-readable, under the bars.
  bool readableText = false;
  // Neither an installed family (or one of its styles), nor a Windows face with an installed
  // metric-compatible family, nor a bar-code face: the system's font matching chose `family`.
  bool substituted = false;
  QString family;  // the family the text is drawn in
};

// The font of a format's face name at a size in points, in its regular style. A name that is
// no installed family but an installed family followed by one of that family's style names
// ("DejaVu Sans Bold", "DejaVu Sans Condensed Bold") selects that style: the workstation's
// printers know such faces by names of that kind ("Arial Black", "Segoe UI Semibold"), and
// fontconfig lists them as styles of their family. A Windows text face of the table ("Arial",
// "Tahoma Bold") prints in its metric-compatible family.
ResolvedFace resolveFace(const FaceTable& faces, const QString& face, int pointSize);

inline QFont faceFont(const QString& face, int pointSize) {
  return resolveFace(FaceTable(), face, pointSize).font;
}

}  // namespace radevore::report
