#pragma once

#include <QPageSize>
#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

#include "report/cups_connection.h"
#include "report/printer_health.h"

namespace radevore::report {

// The smallest and largest paper a printer takes, in tenths of a millimetre.
struct PaperLimits {
  QSize minimum;
  QSize maximum;

  bool accepts(QSize paper) const {
    return paper.width() >= minimum.width() && paper.width() <= maximum.width() &&
           paper.height() >= minimum.height() && paper.height() <= maximum.height();
  }
};

// A PDF page can have any size from a tenth of a millimetre to 200 inches: the paper range of a
// job that no printer limits (a PDF job, a preview).
inline const PaperLimits kPdfPaperLimits{QSize(1, 1), QSize(50800, 50800)};

// A paper the printer offers by name, in points.
struct NamedPaper {
  QString name;
  QSizeF points;
};

// One installed printer as the print service describes it.
struct PrinterDetails {
  QString name;
  QString queue;   // the queue jobs are sent to (the name without an instance)
  QString port;    // where the queue sends its jobs (device URI or location)
  QString driver;  // make and model
  QPageSize defaultPaper;
  // Custom paper sizes the printer takes; nullopt when it takes none.
  std::optional<PaperLimits> customPaper;
  // The papers the printer offers by name.
  std::vector<NamedPaper> papers;
  // Dots per inch of the printer's default resolution; 0 when the printer does not say.
  int resolution = 0;
  // The queue's driver takes the printer's own dots as a CUPS raster (a label printer's driver),
  // so a job can skip the scheduler's rasteriser.
  bool takesRaster = false;
};

// The workstation's printers.
class PrintService {
 public:
  virtual ~PrintService() = default;
  // Names in the order the system lists them.
  virtual QStringList printerNames() const = 0;
  // "" when there is no default printer.
  virtual QString defaultPrinterName() const = 0;
  // nullopt when no printer of that exact name is installed.
  virtual std::optional<PrinterDetails> printer(const QString& name) const = 0;
  // Whether a printer of that exact name is installed, as printer() would find it.
  virtual bool hasPrinter(const QString& name) const { return printer(name).has_value(); }
  // What keeps the print scheduler from being reached, in words naming it and the system's
  // reason; "" when it answers (or the service has none).
  virtual QString schedulerUnreachable() const { return {}; }
  // How long each request to the print scheduler (a job's hand-over too) may wait for its answer.
  virtual std::chrono::milliseconds requestTimeout() const { return kCupsTimeout; }
  // The state of the printer's queue now; a service that cannot tell says nothing is wrong.
  virtual PrinterHealth health(const QString& name) const {
    PrinterHealth ready;
    ready.printer = name;
    return ready;
  }
};

// The printers of the CUPS scheduler. Every request is bounded by the timeout; a scheduler that
// does not answer in time raises ReportError, one that is not running has no printers.
class CupsPrintService : public PrintService {
 public:
  explicit CupsPrintService(std::chrono::milliseconds timeout = kCupsTimeout);
  QStringList printerNames() const override;
  QString defaultPrinterName() const override;
  std::optional<PrinterDetails> printer(const QString& name) const override;
  // Without its PPD, which printer() fetches and reads.
  bool hasPrinter(const QString& name) const override;
  QString schedulerUnreachable() const override;
  PrinterHealth health(const QString& name) const override;
  std::chrono::milliseconds requestTimeout() const override { return timeout_; }

 private:
  std::chrono::milliseconds timeout_;
};

// The program's print service.
using QtPrintService = CupsPrintService;

}  // namespace radevore::report
