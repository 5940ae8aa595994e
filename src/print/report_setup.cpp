/*
 * Builds the texts a run shows about its job's title and printer, and sets up a job's canvas from
 * the format's header: the printer of its alias, the paper size, the orientation and the title.
 */
#include "print/report_setup.h"

namespace radevore::print {

namespace {

// Position of the first printer named `name`, letter case ignored, whole name; -1 when none.
int printerIndex(const QStringList& names, const QString& name) {
  // The whole name is compared. When installed names differ only in letter case, the first one
  // listed wins.
  for (int i = 0; i < names.size(); ++i) {
    if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

}  // namespace

QString jobTitle(const QString& article) {
  return QStringLiteral("Rótulo articulo ") + article;
}

QString missingPrinterWarning(const QString& alias, const QString& printer) {
  return QStringLiteral(
             "La impresora \"%1\" del alias %2 (impresoras.cfg) no está instalada; el "
             "trabajo va a la impresora predeterminada.")
      .arg(printer, alias);
}

QString missingPrinterError(const MissingAliasPrinter& alias, const QString& missing) {
  return QStringLiteral(
             "La impresora \"%1\" del alias %2 (impresoras.cfg) no está instalada, y el "
             "trabajo no tiene otra: %3")
      .arg(alias.printer, alias.alias, missing);
}

std::optional<MissingAliasPrinter> RvSystem1BeforePrint(
    report::ReportCanvas& canvas, const labels::LabelFormat& format, const QString& article,
    SettingsLookup& settings, PrinterAliases& aliases, const report::PrintService& printers) {
  const labels::FormatHeader& header = format.header;
  const QStringList names = printers.printerNames();

  std::optional<MissingAliasPrinter> missing;
  const QString& alias = header.printerAlias;
  if (!alias.isEmpty()) {
    const QString preview =
        settings.configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("GENERAL"),
                               QStringLiteral("PREVISUALIZAR IMPRESION DE DOCUMENTOS"));
    // Any value other than "SI", including "" after the not-found dialog, selects the alias's
    // printer; "SI" leaves the canvas's printer as it is.
    if (preview != QLatin1String("SI")) {
      const QString name = aliases.nombre_impresora(alias);
      if (!name.isEmpty()) {
        // An alias that impresoras.cfg does not name selects nothing and is not reported as
        // missing.
        const int index = printerIndex(names, name);
        // An installed printer is not found gives -1. That index is still handed to SelectPrinter,
        // and the alias is returned for the warning.
        if (index < 0) missing = MissingAliasPrinter{alias, name};
        canvas.SelectPrinter(index);
      }
    }
  }

  // The paper size is set only when both width and height are present; either one alone leaves the
  // canvas's own size.
  if (header.paperWidth && header.paperHeight)
    canvas.SetPaperSize(0, *header.paperWidth, *header.paperHeight);

  if (header.landscape == QLatin1String("S")) canvas.SetOrientation(report::Orientation::Landscape);

  canvas.SetTitle(jobTitle(article));
  return missing;
}

}  // namespace radevore::print
