#include "app/installation_faces.h"

#include <QFileInfo>

#include "app/install_directory.h"
#include "app/local_file.h"
#include "core/code_page.h"
#include "print/user_messages.h"

namespace radevore::app {

namespace {

// The directory's own messages are the server list's to show.
class UnsaidMessages : public print::UserMessages {
 public:
  void showMessage(const QString&) override {}
  void showErrorDialog(const QString&) override {}
  void showError(const QString&) override {}
};

}  // namespace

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
  UnsaidMessages unsaid;
  const QString directory = diraplicacion(unsaid);
  if (directory.isEmpty()) return {};
  return installationFaces(directory, warnings);
}

}  // namespace radevore::app
