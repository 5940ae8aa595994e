#include "app/installation_faces.h"

#include <QFileInfo>

#include "app/install_directory.h"
#include "app/local_file.h"
#include "app/quiet_messages.h"
#include "core/code_page.h"

namespace radevore::app {

report::FaceTable installationFaces(const QString& directory, QStringList& warnings) {
  report::FaceTable faces;
  const QString path = installationFile(directory, QStringLiteral("fuentes.cfg"));
  const LocalFile file = readLocalFile(path);
  switch (file.status) {
    case LocalFile::Status::Read:
      break;
    case LocalFile::Status::CannotOpen:
      // No file is the usual case; one that is there but no small regular file is worth a word.
      if (QFileInfo::exists(path)) warnings << QStringLiteral("Error abriendo el archivo") + path;
      return faces;
    case LocalFile::Status::ReadFailed:
      warnings << file.error;
      return faces;
  }
  QString text = decodeWindows1252(file.bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  warnings << faces.addInstallationLines(text.split(u'\n'));
  return faces;
}

report::FaceTable installationFaces(QStringList& warnings) {
  // The directory's own messages are the server list's to show.
  QuietMessages quiet;
  const QString directory = diraplicacion(quiet);
  if (directory.isEmpty()) return {};
  return installationFaces(directory, warnings);
}

}  // namespace radevore::app
