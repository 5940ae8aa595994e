#pragma once

#include <QFont>
#include <QString>

namespace radevore::report {

// The font of a format's face name at a size in points, in its regular style. A name that is
// no installed family but an installed family followed by one of that family's style names
// ("DejaVu Sans Bold", "DejaVu Sans Condensed Bold") selects that style: the workstation's
// printers know such faces by names of that kind ("Arial Black", "Segoe UI Semibold"), and
// fontconfig lists them as styles of their family.
QFont faceFont(const QString& face, int pointSize);

}  // namespace radevore::report
