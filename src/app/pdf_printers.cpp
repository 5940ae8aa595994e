#include "app/pdf_printers.h"

#include <QFileInfo>

#include "app/install_directory.h"
#include "app/local_file.h"
#include "app/quiet_messages.h"
#include "core/code_page.h"

namespace radevore::app {

QStringList pdfPrinters(const QString& directory, QStringList& warnings) {
  const QString path = installationFile(directory, QStringLiteral("impresoras_pdf.cfg"));
  const LocalFile file = readLocalFile(path);
  switch (file.status) {
    case LocalFile::Status::Read:
      break;
    case LocalFile::Status::CannotOpen:
      if (QFileInfo::exists(path)) warnings << QStringLiteral("Error abriendo el archivo") + path;
      return {};
    case LocalFile::Status::ReadFailed:
      warnings << file.error;
      return {};
  }
  QString text = decodeWindows1252(file.bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  QStringList printers;
  for (const QString& line : text.split(u'\n')) {
    const QString name = line.trimmed();
    if (!name.isEmpty()) printers << name;
  }
  return printers;
}

QStringList pdfPrinters(QStringList& warnings) {
  // The directory's own messages are the server list's to show.
  QuietMessages quiet;
  const QString directory = diraplicacion(quiet);
  if (directory.isEmpty()) return {};
  return pdfPrinters(directory, warnings);
}

}  // namespace radevore::app
