#include "app/optional_installation_file.h"

#include <QFileInfo>

#include "app/install_directory.h"
#include "app/local_file.h"
#include "app/quiet_messages.h"
#include "core/code_page.h"

namespace radevore::app {

QStringList optionalInstallationLines(const QString& directory, const QString& name,
                                      QStringList& warnings) {
  const QString path = installationFile(directory, name);
  const LocalFile file = readLocalFile(path);
  switch (file.status) {
    case LocalFile::Status::Read:
      break;
    case LocalFile::Status::CannotOpen:
      // No file is the usual case; one that is there but no small regular file is worth a word.
      if (QFileInfo::exists(path)) warnings << QStringLiteral("Error abriendo el archivo") + path;
      return {};
    case LocalFile::Status::ReadFailed:
      warnings << file.error;
      return {};
  }
  QString text = decodeWindows1252(file.bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text.split(u'\n');
}

QStringList optionalInstallationLines(const QString& name, QStringList& warnings) {
  // The directory's own messages are the server list's to show.
  QuietMessages quiet;
  const QString directory = diraplicacion(quiet);
  if (directory.isEmpty()) return {};
  return optionalInstallationLines(directory, name, warnings);
}

}  // namespace radevore::app
