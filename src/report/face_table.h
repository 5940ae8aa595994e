#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace radevore::report {

// The bar-code symbologies a label's bar-code faces stand for.
enum class Symbology { Code39, Code39Extended, Code128, Ean13 };

// The symbology's name as fuentes.cfg writes it ("code39", "code39extended", "code128",
// "ean13"), and back; names are read ignoring case, blanks and hyphens.
QString symbologyName(Symbology symbology);
std::optional<Symbology> symbologyNamed(const QString& name);

// Which face names are bar-code fonts and which Windows text faces print in which free family.
// Formats made on Windows name their faces ("Free 3 of 9", "Code 128", "Tahoma"); the table
// holds the known names, and an installation adds its own bar-code faces with fuentes.cfg
// ("face name,symbology" lines). Face names match ignoring case.
class FaceTable {
 public:
  FaceTable();  // the built-in names

  std::optional<Symbology> barcodeSymbology(const QString& face) const;
  // A bar-code face whose name ends in " Text" ("Libre Barcode EAN13 Text"): it prints the
  // human-readable text under its bars.
  bool printsReadableText(const QString& face) const;
  // The installed free family metric-compatible with a Windows text face ("Arial" ->
  // "Liberation Sans"), or empty when the face has none.
  QString metricFamily(const QString& face) const;

  void addBarcodeFace(const QString& face, Symbology symbology);
  // Adds the bar-code faces of fuentes.cfg's lines. A line that is empty is skipped; one without
  // a comma or with an unknown symbology is returned as a problem, in Spanish.
  QStringList addInstallationLines(const QStringList& lines);

 private:
  QHash<QString, Symbology> barcodes_;  // by face folded to lower case
  QHash<QString, QString> metricFamilies_;
};

}  // namespace radevore::report
