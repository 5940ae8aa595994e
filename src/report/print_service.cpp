#include "report/print_service.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "report/cups_connection.h"
#include "report/job_cancelled.h"
#include "report/missing_printer.h"
#include "report/paper_units.h"
#include "report/report_system.h"
#include "report/temporary_folder.h"

// The PPD interface is the one place CUPS gives a queue's paper limits and default resolution
// for driver-based queues; it is marked deprecated but still the queue's own description.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace radevore::report {

namespace {

// PPD sizes are in points, 72 to the inch.
double inchesOfPoints(float points) {
  return points / 72.0;
}

QString printerId(const cups_dest_t& dest) {
  QString id = QString::fromUtf8(dest.name);
  if (dest.instance) id += QLatin1Char('/') + QString::fromUtf8(dest.instance);
  return id;
}

QString option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? QString::fromUtf8(value) : QString();
}

// The scheduler's destinations, read through one bounded request.
class Destinations {
 public:
  explicit Destinations(std::chrono::milliseconds timeout) : connection_(timeout) {
    if (connection_.connected()) count_ = cupsGetDests2(connection_.http(), &dests_);
    // No scheduler means no printers; a scheduler that does not answer is an error, since it
    // may well have the printer the job is meant for.
    if (connection_.stopped()) throw JobCancelled();
    if (connection_.timedOut()) throw ReportError(connection_.timeoutText());
  }
  ~Destinations() { cupsFreeDests(count_, dests_); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;

  const cups_dest_t* begin() const { return dests_; }
  const cups_dest_t* end() const { return dests_ + count_; }
  // The destination of that printer name ("queue" or "queue/instance"); nullptr without one.
  const cups_dest_t* find(const QString& name) const {
    const cups_dest_t* found = std::find_if(
        begin(), end(), [&](const cups_dest_t& dest) { return printerId(dest) == name; });
    return found == end() ? nullptr : found;
  }
  CupsConnection& connection() { return connection_; }

 private:
  CupsConnection connection_;
  cups_dest_t* dests_ = nullptr;
  int count_ = 0;
};

struct PpdCloser {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

// Paper, custom paper limits and default resolution from the queue's PPD; a queue without one
// (a raw or driverless queue) leaves them unknown.
void readPpd(CupsConnection& connection, const QByteArray& queue, PrinterDetails& details) {
  // The description goes into a file of ours in the job's temporary folder: left to itself, the
  // client library takes $TMPDIR as it stands, and finds no place where it names nothing.
  char path[1024] = "";
  const QByteArray name =
      QFile::encodeName(QDir(temporaryFolder()).filePath(QStringLiteral("radevore-ppd-XXXXXX")));
  if (name.size() >= static_cast<qsizetype>(sizeof path)) return;
  std::copy(name.cbegin(), name.cend(), path);
  const int fd = ::mkstemp(path);
  if (fd < 0) return;
  ::close(fd);
  time_t modified = 0;  // fetched whatever its age
  const http_status_t status =
      cupsGetPPD3(connection.http(), queue.constData(), &modified, path, sizeof path);
  const std::unique_ptr<ppd_file_t, PpdCloser> ppd(status == HTTP_STATUS_OK ? ppdOpenFile(path)
                                                                            : nullptr);
  ::unlink(path);
  if (connection.stopped()) throw JobCancelled();
  if (connection.timedOut()) throw ReportError(connection.timeoutText());
  if (!ppd) return;
  ppdMarkDefaults(ppd.get());

  for (int i = 0; i < ppd->num_sizes; ++i) {
    const ppd_size_t& size = ppd->sizes[i];
    if (QByteArray(size.name) == "Custom") continue;
    details.papers.push_back(
        NamedPaper{QString::fromUtf8(size.name), QSizeF(size.width, size.length)});
  }
  if (const ppd_size_t* marked = ppdPageSize(ppd.get(), nullptr);
      marked && marked->width > 0 && marked->length > 0) {
    details.defaultPaper = QPageSize(QSizeF(marked->width, marked->length), QPageSize::Point,
                                     QString::fromUtf8(marked->name), QPageSize::ExactMatch);
  }
  if (ppd->variable_sizes) {
    details.customPaper =
        PaperLimits{QSize(tenthsOfMillimetre(inchesOfPoints(ppd->custom_min[0])),
                          tenthsOfMillimetre(inchesOfPoints(ppd->custom_min[1]))),
                    QSize(tenthsOfMillimetre(inchesOfPoints(ppd->custom_max[0])),
                          tenthsOfMillimetre(inchesOfPoints(ppd->custom_max[1])))};
  }
  // "*cupsFilter: application/vnd.cups-raster 50 rastertolabel", or its cupsFilter2 form
  // "application/vnd.cups-raster application/vnd.zebra-zpl 50 rastertolabel".
  for (int i = 0; i < ppd->num_filters; ++i) {
    if (QByteArray(ppd->filters[i]).trimmed().startsWith("application/vnd.cups-raster "))
      details.takesRaster = true;
  }
  if (const ppd_attr_t* resolution = ppdFindAttr(ppd.get(), "DefaultResolution", nullptr);
      resolution && resolution->value) {
    // "203dpi" or "300x600dpi": the horizontal figure.
    static const QRegularExpression dpi(QStringLiteral(R"(^\s*(\d+)(x\d+)?dpi)"));
    const QRegularExpressionMatch m = dpi.match(QString::fromUtf8(resolution->value));
    if (m.hasMatch()) details.resolution = m.captured(1).toInt();
  }
}

}  // namespace

CupsPrintService::CupsPrintService(std::chrono::milliseconds timeout) : timeout_(timeout) {}

QStringList CupsPrintService::printerNames() const {
  QStringList names;
  for (const cups_dest_t& dest : Destinations(timeout_)) names << printerId(dest);
  return names;
}

QString CupsPrintService::defaultPrinterName() const {
  for (const cups_dest_t& dest : Destinations(timeout_)) {
    if (dest.is_default) return printerId(dest);
  }
  return {};
}

std::optional<PrinterDetails> CupsPrintService::printer(const QString& name) const {
  if (name.isEmpty()) return std::nullopt;
  Destinations dests(timeout_);
  if (const cups_dest_t* found = dests.find(name)) {
    const cups_dest_t& dest = *found;
    PrinterDetails details;
    details.name = name;
    details.queue = QString::fromUtf8(dest.name);
    details.port = option(dest, "device-uri");
    if (details.port.isEmpty()) details.port = option(dest, "printer-location");
    details.driver = option(dest, "printer-make-and-model");
    readPpd(dests.connection(), QByteArray(dest.name), details);
    return details;
  }
  return std::nullopt;
}

bool CupsPrintService::hasPrinter(const QString& name) const {
  return !name.isEmpty() && Destinations(timeout_).find(name) != nullptr;
}

QString CupsPrintService::schedulerUnreachable() const {
  const CupsConnection connection(timeout_);
  if (connection.stopped()) throw JobCancelled();
  if (connection.timedOut()) throw ReportError(connection.timeoutText());
  if (connection.connected()) return {};
  return noSchedulerText(connection.server(), connection.failureText());
}

PrinterHealth CupsPrintService::health(const QString& name) const {
  return readPrinterHealth(name, timeout_);
}

}  // namespace radevore::report
