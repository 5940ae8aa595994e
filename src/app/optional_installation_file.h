#pragma once

#include <QString>
#include <QStringList>

namespace radevore::app {

// The lines of an installation file that may be absent (fuentes.cfg, impresoras_pdf.cfg), read as
// the ERP writes them (Windows-1252, any line ends); none when it is absent. One that is there but
// cannot be read is said in `warnings`, and gives none.
QStringList optionalInstallationLines(const QString& directory, const QString& name,
                                      QStringList& warnings);
// The same in the installation directory, found as the server list finds it; none without one.
QStringList optionalInstallationLines(const QString& name, QStringList& warnings);

}  // namespace radevore::app
