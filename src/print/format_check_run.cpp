#include "print/format_check_run.h"

#include "db/attachment.h"
#include "db/transaction.h"
#include "label_source/label_format_load.h"
#include "label_source/label_record_source.h"
#include "print/company_lookups.h"
#include "print/format_check.h"
#include "print/print_run.h"
#include "print/print_run_errors.h"
#include "print/report_setup.h"
#include "print/run_price_list.h"
#include "render/data_catalogue.h"
#include "render/label_renderer.h"
#include "render/regional_settings.h"
#include "report/missing_printer.h"
#include "report/qt_report_canvas.h"

namespace radevore::print {

namespace {

// A set-up that never starts a job has no pages to paint.
class NoPages : public report::PageTarget {
 public:
  QPaintDevice& begin(const QPageLayout&, int, const QString&, const QString&) override {
    throw report::ReportError(QStringLiteral("Una verificación de formato no imprime"));
  }
  void newPage() override {}
};

}  // namespace

FormatCheckRun::FormatCheckRun(PrintRunWindow& window, SettingsLookup& settings,
                               PrinterAliases& aliases, const report::PrintService& printers,
                               bool pdfJobs)
    : window_(window),
      settings_(settings),
      aliases_(aliases),
      printers_(printers),
      pdfJobs_(pdfJobs) {}

FormatCheckOutcome FormatCheckRun::check(db::Attachment* company) {
  const QString prefix = window_.prefix();
  if (prefix.isEmpty()) return {kNoPrefix, {}};
  if (company == nullptr || !company->isOpen()) throw NotConnectedError();

  db::Transaction lookups = company->startTransaction(db::TransactionMode::ReadOnly);
  const std::optional<labels::LabelFormat> format =
      labels::loadLabelFormat(*company, lookups, prefix);
  if (!format) return {kNoFormat, {}};
  const qint64 priceList = runPriceList(window_, settings_);

  // The job's paper and resolution, set up as a run sets its job up, from the default printer.
  report::PrinterChoice choice;
  choice.printer = printers_.printer(printers_.defaultPrinterName());
  NoPages noPages;
  report::QtReportCanvas canvas(printers_, choice, noPages);
  if (pdfJobs_) canvas.setPaperLimitsWithoutPrinter(report::kPdfPaperLimits);
  const std::optional<MissingAliasPrinter> missingAlias =
      RvSystem1BeforePrint(canvas, *format, QString(), settings_, aliases_, printers_);
  const CheckedPaper paper{canvas.PageWidth(), canvas.PageHeight(), canvas.resolution()};

  // The waiting labels are only measured: the procedure's changes go back with the fetch.
  db::Transaction fetch =
      company->startTransaction(db::TransactionMode::ReadWrite, kFetchLockTimeoutSeconds);
  std::vector<labels::LabelRecord> records =
      labels::fetchLabelRecords(*company, fetch, prefix, priceList);
  fetch.rollback();

  CompanyLookups answers(*company, lookups);
  render::DataCatalogue catalogue(
      answers, render::RegionalSettings(),
      render::WindowTexts{[this] { return window_.userName(); },
                          [this] { return window_.fixedText(); }, [] { return QString(); }});
  QStringList findings = checkFormat(*format, paper, faces_, records, catalogue);
  if (const QString missing = missingPriceListWarning(*company, lookups, priceList);
      !missing.isEmpty())
    findings.prepend(missing);
  // An alias whose printer is not installed sends the job to the default printer; without one
  // the run would fail.
  if (missingAlias && !pdfJobs_ && printers_.defaultPrinterName().isEmpty())
    findings.prepend(missingPrinterError(*missingAlias, report::missingPrinter(printers_).text()));
  return {QString(), findings};
}

}  // namespace radevore::print
