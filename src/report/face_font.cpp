#include "report/face_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <algorithm>

namespace radevore::report {

namespace {

QFont regular(const QString& family, int pointSize) {
  QFont font(family);
  font.setPointSize(pointSize);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

// The installed family a name stands for: itself, or the metric-compatible family of a Windows
// face; empty when neither is installed.
QString installedFamily(const FaceTable& faces, const QString& name) {
  if (QFontDatabase::hasFamily(name)) return name;
  const QString metric = faces.metricFamily(name);
  if (!metric.isEmpty() && QFontDatabase::hasFamily(metric)) return metric;
  return {};
}

std::optional<QFont> styledFont(const FaceTable& faces, const QString& face, int pointSize) {
  // The longest family the name starts with, followed by a style of it: "DejaVu Sans Condensed
  // Bold" is family "DejaVu Sans", style "Condensed Bold".
  for (qsizetype blank = face.lastIndexOf(u' '); blank > 0;
       blank = face.lastIndexOf(u' ', blank - 1)) {
    const QString family = installedFamily(faces, face.left(blank));
    if (family.isEmpty()) continue;
    const QString wanted = face.mid(blank + 1);
    const QStringList styles = QFontDatabase::styles(family);
    const auto style = std::find_if(styles.begin(), styles.end(), [&](const QString& s) {
      return s.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    if (style == styles.end()) continue;
    QFont font = QFontDatabase::font(family, *style, pointSize);
    font.setPointSize(pointSize);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
  }
  return std::nullopt;
}

}  // namespace

ResolvedFace resolveFace(const FaceTable& faces, const QString& face, int pointSize) {
  ResolvedFace resolved;
  resolved.barcode = faces.barcodeSymbology(face);
  resolved.readableText = faces.printsReadableText(face);
  const QString family = installedFamily(faces, face);
  if (!family.isEmpty()) {
    resolved.font = regular(family, pointSize);
  } else if (std::optional<QFont> styled = styledFont(faces, face, pointSize)) {
    resolved.font = *styled;
  } else {
    resolved.font = regular(face, pointSize);
    // A bar-code face draws its symbols itself, installed or not.
    resolved.substituted = !resolved.barcode && !face.isEmpty();
  }
  resolved.family = QFontInfo(resolved.font).family();
  return resolved;
}

}  // namespace radevore::report
