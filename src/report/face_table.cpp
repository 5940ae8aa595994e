/*
 * Answers which face names print as bar codes, which symbology each uses, and which installed free
 * family stands in for a Windows text face. The constructor fills two lookups keyed by case-folded
 * name from the constant tables, and addInstallationLines adds bar-code faces from
 * "face,symbology" lines afterwards. Every lookup folds its argument the same way, so "ARIAL" and
 * "arial" find the same entry.
 */
#include "report/face_table.h"

#include <array>
#include <utility>

namespace radevore::report {

namespace {

// Keys are stored and searched only through this, which makes every face lookup case-insensitive.
QString folded(const QString& face) {
  return face.toCaseFolded();
}

struct NamedSymbology {
  const char* name;
  Symbology symbology;
};

// The symbology names that installation lines and symbologyName use; symbologyNamed compares
// against them after folding and dropping blanks and hyphens.
constexpr std::array<NamedSymbology, 4> kSymbologyNames{{
    {"code39", Symbology::Code39},
    {"code39extended", Symbology::Code39Extended},
    {"code128", Symbology::Code128},
    {"ean13", Symbology::Ean13},
}};

// The installed Libre Barcode families and the bar-code faces Windows installations use.
constexpr std::array<NamedSymbology, 14> kBarcodeFaces{{
    {"Libre Barcode 39", Symbology::Code39},
    {"Libre Barcode 39 Text", Symbology::Code39},
    {"Libre Barcode 39 Extended", Symbology::Code39Extended},
    {"Libre Barcode 39 Extended Text", Symbology::Code39Extended},
    {"Libre Barcode 128", Symbology::Code128},
    {"Libre Barcode 128 Text", Symbology::Code128},
    {"Libre Barcode EAN13 Text", Symbology::Ean13},
    {"Free 3 of 9", Symbology::Code39},
    {"Free 3 of 9 Extended", Symbology::Code39Extended},
    {"3 of 9 Barcode", Symbology::Code39},
    {"IDAutomationHC39M", Symbology::Code39},
    {"Code 128", Symbology::Code128},
    {"EAN-13", Symbology::Ean13},
    {"EAN13", Symbology::Ean13},
}};

// Windows text faces and the free families drawn with the same widths.
constexpr std::array<std::pair<const char*, const char*>, 7> kMetricFamilies{{
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
    {"Tahoma", "Tahoma"},
}};

}  // namespace

QString symbologyName(Symbology symbology) {
  for (const NamedSymbology& named : kSymbologyNames) {
    if (named.symbology == symbology) return QString::fromLatin1(named.name);
  }
  return {};
}

std::optional<Symbology> symbologyNamed(const QString& name) {
  // For example, "Code-39 Extended" folds to "code-39 extended" and becomes "code39extended",
  // which is Code39Extended.
  QString key = name.toCaseFolded();
  key.remove(u' ');
  key.remove(u'-');
  for (const NamedSymbology& named : kSymbologyNames) {
    if (key == QLatin1String(named.name)) return named.symbology;
  }
  return std::nullopt;
}

FaceTable::FaceTable() {
  for (const NamedSymbology& face : kBarcodeFaces)
    addBarcodeFace(QString::fromLatin1(face.name), face.symbology);
  for (const auto& [windows, free] : kMetricFamilies)
    metricFamilies_.insert(folded(QString::fromLatin1(windows)), QString::fromLatin1(free));
}

std::optional<Symbology> FaceTable::barcodeSymbology(const QString& face) const {
  const auto found = barcodes_.constFind(folded(face));
  if (found == barcodes_.constEnd()) return std::nullopt;
  return *found;
}

// Only a bar-code face whose name ends in " text" qualifies: "Libre Barcode 39 Text" does, "Libre
// Barcode 39" does not.
bool FaceTable::printsReadableText(const QString& face) const {
  return barcodeSymbology(face) && folded(face).endsWith(QLatin1String(" text"));
}

QString FaceTable::metricFamily(const QString& face) const {
  // Empty when the face has no entry, which installedFamily reads as no metric family.
  return metricFamilies_.value(folded(face));
}

void FaceTable::addBarcodeFace(const QString& face, Symbology symbology) {
  barcodes_.insert(folded(face), symbology);
}

QStringList FaceTable::addInstallationLines(const QStringList& lines) {
  QStringList problems;
  // Counts blank lines too, so each message names the line as it stands in the file.
  int number = 0;
  for (const QString& line : lines) {
    ++number;
    if (line.trimmed().isEmpty()) continue;
    // The last comma splits the line, so a face name may itself hold commas; "Mi Fuente, Code 128"
    // gives face "Mi Fuente" and Code128, while a line starting with a comma or without one is
    // reported.
    const qsizetype comma = line.lastIndexOf(u',');
    const std::optional<Symbology> symbology =
        comma > 0 ? symbologyNamed(line.mid(comma + 1).trimmed()) : std::nullopt;
    if (!symbology) {
      problems << QStringLiteral(
                      "fuentes.cfg, línea %1: \"%2\" no es \"fuente,simbología\" (code39, "
                      "code39extended, code128 o ean13)")
                      .arg(number)
                      .arg(line);
      continue;
    }
    addBarcodeFace(line.left(comma).trimmed(), *symbology);
  }
  return problems;
}

}  // namespace radevore::report
