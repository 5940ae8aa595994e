/*
 * Builds the Spanish phrases that messages use to name a format element, giving its position in
 * format units. A data element is named by its data name, and a static element by its type letter.
 */
#include "render/element_names.h"

namespace radevore::render {

namespace {

QString position(const std::optional<std::int64_t>& x, const std::optional<std::int64_t>& y) {
  // A missing coordinate shows as 0, so x 10 with no y gives "(10, 0)".
  return QStringLiteral("(%1, %2)").arg(x.value_or(0)).arg(y.value_or(0));
}

}  // namespace

QString describeElement(const labels::DataElement& element) {
  return QStringLiteral("elemento %1 %2").arg(element.name, position(element.posX, element.posY));
}

QString describeElement(const labels::StaticElement& element) {
  const QString where = position(element.posX, element.posY);
  if (element.type == u"T") return QStringLiteral("texto \"%1\" %2").arg(element.text, where);
  if (element.type == u"L") return QStringLiteral("línea %1").arg(where);
  if (element.type == u"C") return QStringLiteral("rectángulo %1").arg(where);
  if (element.type == u"G") return QStringLiteral("imagen %1").arg(where);
  // An unrecognised type letter is quoted as it stands.
  return QStringLiteral("elemento de tipo \"%1\" %2").arg(element.type, where);
}

}  // namespace radevore::render
