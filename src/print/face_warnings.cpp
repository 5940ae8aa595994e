/*
 * Collects the font-substitution warnings of a format. FaceWarnings judges each drawn text's
 * chosen font through report::resolveFace once per face and keeps one line for each face that
 * resolves to a substitute family.
 */
#include "print/face_warnings.h"

#include <QSet>

#include "render/element_names.h"
#include "render/font_choice.h"
#include "render/label_renderer.h"
#include "report/face_font.h"

namespace radevore::print {

namespace {

class FaceWarnings {
 public:
  explicit FaceWarnings(const report::FaceTable& faces) : faces_(faces) {}

  void check(const render::FontChoice& font, const QString& element) {
    // seen_ is keyed by face alone, so a face is judged at the size of its first element and only
    // that element is named. Fonts sized 0 or below are never marked as seen.
    if (font.size <= 0 || seen_.contains(font.face)) return;
    seen_.insert(font.face);
    const report::ResolvedFace resolved = report::resolveFace(faces_, font.face, font.size);
    if (!resolved.substituted) return;
    warnings_ << QStringLiteral("La fuente \"%1\" del %2 no está instalada; se imprime con \"%3\".")
                     .arg(font.face, element, resolved.family);
  }
  const QStringList& warnings() const { return warnings_; }

 private:
  const report::FaceTable& faces_;
  QSet<QString> seen_;
  QStringList warnings_;
};

}  // namespace

QStringList substitutedFaceWarnings(const labels::LabelFormat& format,
                                    const report::FaceTable& faces) {
  FaceWarnings warnings(faces);
  for (const labels::StaticElement& element : format.staticElements) {
    // Only static texts (type "T") not marked settled "S" carry a font here. Data elements go by
    // LabelRenderer::draws().
    if (element.type != u"T" || element.settled == u"S") continue;
    warnings.check(render::chooseFont(element.font, element.fontSize, format.header),
                   render::describeElement(element));
  }
  for (const labels::DataElement& element : format.dataElements) {
    if (!render::LabelRenderer::draws(element)) continue;
    warnings.check(render::chooseFont(element.font, element.fontSize, format.header),
                   render::describeElement(element));
  }
  return warnings.warnings();
}

}  // namespace radevore::print
