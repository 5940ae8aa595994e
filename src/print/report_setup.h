#pragma once

#include <QString>
#include <optional>

#include "labels/label_format.h"
#include "print/print_seams.h"
#include "report/print_service.h"
#include "report/report_canvas.h"

namespace radevore::print {

// The job title of a run: "Rótulo articulo " followed by the first label's article code.
QString jobTitle(const QString& article);

// A format's alias whose printer (as impresoras.cfg names it) is not installed.
struct MissingAliasPrinter {
  QString alias;
  QString printer;
};

// "La impresora "<printer>" del alias <alias> (impresoras.cfg) no está instalada; ...".
QString missingPrinterWarning(const QString& alias, const QString& printer);
// The alias's printer is not installed and the job has no other to go to either: the same
// words, then why (`missing`: no printer installed, none the default).
QString missingPrinterError(const MissingAliasPrinter& alias, const QString& missing);

// The set-up callback of a print job (RvSystem1BeforePrint): the printer of the format's alias
// (FORM_IMPRE through impresoras.cfg, unless documents are previewed), the format's paper size
// (FORM_PAPELAN x FORM_PAPELAL inches) and orientation (FORM_HORIZONTAL "S": landscape), and the
// job title from the first record's ARTICULO. An alias whose printer is not installed sends the
// job to the default printer, as before; that alias and its printer are returned (for the
// warning of missingPrinterWarning), otherwise nullopt.
std::optional<MissingAliasPrinter> RvSystem1BeforePrint(
    report::ReportCanvas& canvas, const labels::LabelFormat& format, const QString& article,
    SettingsLookup& settings, PrinterAliases& aliases, const report::PrintService& printers);

}  // namespace radevore::print
