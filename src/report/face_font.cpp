#include "report/face_font.h"

#include <QFontDatabase>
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

}  // namespace

QFont faceFont(const QString& face, int pointSize) {
  if (QFontDatabase::hasFamily(face)) return regular(face, pointSize);
  // The longest installed family the name starts with, followed by a style of it: "DejaVu Sans
  // Condensed Bold" is family "DejaVu Sans", style "Condensed Bold".
  for (qsizetype blank = face.lastIndexOf(u' '); blank > 0;
       blank = face.lastIndexOf(u' ', blank - 1)) {
    const QString family = face.left(blank);
    if (!QFontDatabase::hasFamily(family)) continue;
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
  return regular(face, pointSize);
}

}  // namespace radevore::report
