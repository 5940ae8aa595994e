#pragma once

#include <QString>
#include <QStringList>

namespace radevore::app {

// The printers that take their jobs as PDF even where their driver takes the program's own dots:
// impresoras_pdf.cfg in the installation directory, one printer name a line, "*" for every
// printer (Windows-1252, read like impresoras.cfg; blank lines count for nothing). A missing file
// names none and says nothing; a file that cannot be read names none and is one warning.
QStringList pdfPrinters(const QString& directory, QStringList& warnings);

// The same for the installation directory the program finds at this moment.
QStringList pdfPrinters(QStringList& warnings);

}  // namespace radevore::app
