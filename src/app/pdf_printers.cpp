/*
 * Turns the lines of impresoras_pdf.cfg into printer names, from a given directory or from the one
 * found now; both overloads share one filter.
 */
#include "app/pdf_printers.h"

#include "app/optional_installation_file.h"

namespace radevore::app {

namespace {

// Each line is trimmed and kept only if something remains; duplicates and "*" pass through as
// written.
QStringList printerNames(const QStringList& lines) {
  QStringList printers;
  for (const QString& line : lines) {
    const QString name = line.trimmed();
    if (!name.isEmpty()) printers << name;
  }
  return printers;
}

}  // namespace

QStringList pdfPrinters(const QString& directory, QStringList& warnings) {
  return printerNames(
      optionalInstallationLines(directory, QStringLiteral("impresoras_pdf.cfg"), warnings));
}

QStringList pdfPrinters(QStringList& warnings) {
  return printerNames(optionalInstallationLines(QStringLiteral("impresoras_pdf.cfg"), warnings));
}

}  // namespace radevore::app
