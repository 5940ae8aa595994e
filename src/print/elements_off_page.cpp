/*
 * Lists, as Spanish sentences, the format's elements whose starting point falls past the page's
 * right or bottom edge. Positions are placed by a LabelLayout built from the format header at the
 * page's scale, for the first label.
 */
#include "print/elements_off_page.h"

#include "render/element_names.h"
#include "render/label_layout.h"
#include "render/label_renderer.h"
#include "render/page_scale.h"

namespace radevore::print {

namespace {

// "línea" and "imagen" are feminine: "La línea …", "El texto …".
QString withArticle(const QString& element) {
  // The article is chosen from the start of the element's description: only descriptions beginning
  // with "línea" or "imagen" take "La".
  const bool feminine = element.startsWith(u"línea") || element.startsWith(u"imagen");
  return (feminine ? QStringLiteral("La ") : QStringLiteral("El ")) + element;
}

QString offThePage(const QString& element, double width, double height) {
  return QStringLiteral("%1 empieza fuera del papel (%2 x %3 in): no se imprime")
      .arg(withArticle(element), QString::number(width, 'f', 2), QString::number(height, 'f', 2));
}

}  // namespace

QStringList elementsOffThePage(const labels::LabelFormat& format, double pageWidth,
                               double pageHeight) {
  const render::LabelLayout layout(format.header, render::pageScaleFor(pageWidth, pageHeight));
  const auto beyond = [&](const std::optional<std::int64_t>& x,
                          const std::optional<std::int64_t>& y) {
    // Only the start point is tested. An element that starts inside the page but runs past its
    // edge is not listed here.
    return layout.x(x, 0) > pageWidth || layout.y(y, 0) > pageHeight;
  };
  QStringList lines;
  for (const labels::StaticElement& element : format.staticElements) {
    // Static elements marked settled "S" are skipped, as in the other checks. Data elements count
    // only when LabelRenderer::draws() accepts them.
    if (element.settled == u"S" || !beyond(element.posX, element.posY)) continue;
    lines << offThePage(render::describeElement(element), pageWidth, pageHeight);
  }
  for (const labels::DataElement& element : format.dataElements) {
    if (!render::LabelRenderer::draws(element) || !beyond(element.posX, element.posY)) continue;
    lines << offThePage(render::describeElement(element), pageWidth, pageHeight);
  }
  return lines;
}

}  // namespace radevore::print
