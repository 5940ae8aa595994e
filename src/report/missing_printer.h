#pragma once

#include <QString>

#include "report/print_service.h"
#include "report/report_system.h"

namespace radevore::report {

// A job with no printer to go to, in words that name what is missing: the print scheduler, any
// installed printer, or the default one.
class MissingPrinterError : public ReportError {
 public:
  enum class Missing { Scheduler, AnyPrinter, DefaultPrinter };
  MissingPrinterError(Missing missing, const QString& text)
      : ReportError(text), missing_(missing) {}
  Missing missing() const { return missing_; }

 private:
  Missing missing_;
};

// "No hay servidor de impresión (CUPS) disponible en <server>: <the system's words>".
QString noSchedulerText(const QString& server, const QString& why);
// "No hay ninguna impresora instalada."
QString noPrinterText();
// "No hay impresora predeterminada; instaladas: A, B."
QString noDefaultPrinterText(const QStringList& installed);

// Why the service offers no printer for a job that has none chosen: its scheduler cannot be
// reached, no printer is installed, or none is the default.
MissingPrinterError missingPrinter(const PrintService& service);

}  // namespace radevore::report
