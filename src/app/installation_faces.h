#pragma once

#include <QString>
#include <QStringList>

#include "report/face_table.h"

namespace radevore::app {

// The faces of the installation: the built-in bar-code and Windows faces, and the bar-code
// faces of fuentes.cfg in the installation directory ("face name,symbology" lines, Windows-1252,
// read like impresoras.cfg). A missing file adds nothing and says nothing; a file that cannot be
// read, and each line that does not read, is one warning.
report::FaceTable installationFaces(const QString& directory, QStringList& warnings);

// The same for the installation directory the program finds at this moment; an installation
// that cannot be found adds nothing here (the server list says so).
report::FaceTable installationFaces(QStringList& warnings);

}  // namespace radevore::app
