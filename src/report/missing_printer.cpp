/*
 * Builds the Spanish messages for a job with no printer to go to and picks the one that applies.
 * An unreachable scheduler is checked first, and its text becomes the error's text. Next comes an
 * empty printer list. Otherwise printers are installed but none is the default, and the message
 * lists them.
 */
#include "report/missing_printer.h"

namespace radevore::report {

QString noSchedulerText(const QString& server, const QString& why) {
  return QStringLiteral("No hay servidor de impresión (CUPS) disponible en %1: %2")
      .arg(server, why);
}

QString noPrinterText() {
  return QStringLiteral("No hay ninguna impresora instalada.");
}

QString noDefaultPrinterText(const QStringList& installed) {
  return QStringLiteral("No hay impresora predeterminada; instaladas: %1.")
      .arg(installed.join(QStringLiteral(", ")));
}

MissingPrinterError missingPrinter(const PrintService& service) {
  using Missing = MissingPrinterError::Missing;
  const QString unreachable = service.schedulerUnreachable();
  if (!unreachable.isEmpty()) return MissingPrinterError(Missing::Scheduler, unreachable);
  // Reached only when the scheduler answered, so an empty list really means nothing is installed.
  const QStringList names = service.printerNames();
  if (names.isEmpty()) return MissingPrinterError(Missing::AnyPrinter, noPrinterText());
  return MissingPrinterError(Missing::DefaultPrinter, noDefaultPrinterText(names));
}

}  // namespace radevore::report
