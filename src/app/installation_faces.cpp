/*
 * Builds the face table from the built-in faces plus the lines of fuentes.cfg. The two overloads
 * differ only in how the installation directory is found, and both put reading and line warnings
 * into one list.
 */
#include "app/installation_faces.h"

#include "app/optional_installation_file.h"

namespace radevore::app {

report::FaceTable installationFaces(const QString& directory, QStringList& warnings) {
  report::FaceTable faces;
  warnings << faces.addInstallationLines(
      optionalInstallationLines(directory, QStringLiteral("fuentes.cfg"), warnings));
  return faces;
}

report::FaceTable installationFaces(QStringList& warnings) {
  report::FaceTable faces;
  warnings << faces.addInstallationLines(
      optionalInstallationLines(QStringLiteral("fuentes.cfg"), warnings));
  return faces;
}

}  // namespace radevore::app
