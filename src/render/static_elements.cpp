/*
 * Draws a format's static elements in two passes, shapes then text. Each image element's decoded
 * picture is cached by element address for the run.
 */
#include "render/static_elements.h"

#include <QImage>

#include "render/bitmap_image.h"
#include "render/font_choice.h"

namespace radevore::render {

namespace {

QImage decodePicture(const labels::StaticElement& element) {
  return loadBitmapImage(element.picture);
}

}  // namespace

const QImage& StaticPictures::of(const labels::StaticElement& element) {
  const auto found = images_.find(&element);
  if (found != images_.end()) return found->second;
  // The returned reference stays valid as later pictures are added, since unordered_map does not
  // move its elements on rehash.
  return images_.emplace(&element, decodePicture(element)).first->second;
}

void drawStaticShape(report::ReportCanvas& canvas, const labels::StaticElement& element,
                     const PageScale& scale, double x, double y, StaticPictures* pictures) {
  const QString& type = element.type;
  if (type == u"L" || type == u"C") {
    // Extents are scaled like positions; null reads as 0, giving a degenerate line or rectangle at
    // (x, y).
    const double w = static_cast<double>(element.extentX.value_or(0)) * scale.x();
    const double h = static_cast<double>(element.extentY.value_or(0)) * scale.y();
    if (type == u"L") {
      canvas.MoveTo(x, y);
      canvas.LineTo(x + w, y + h);
    } else {
      canvas.Rectangle(x, y, x + w, y + h);
    }
  } else if (type == u"G") {
    // Without a cache, the picture is decoded on every call.
    const QImage image = pictures ? pictures->of(element) : decodePicture(element);
    // A null image, from an element without a picture, draws nothing.
    if (image.isNull()) return;
    canvas.DrawBitmap(x, y, 1.0, 1.0, image);
  }
}

void drawStaticText(report::ReportCanvas& canvas, const labels::StaticElement& element,
                    const labels::FormatHeader& header, double x, double y) {
  if (element.type != u"T") return;
  const FontChoice font = chooseFont(element.font, element.fontSize, header);
  canvas.SetFont(font.face, font.size);
  canvas.PrintAt(x, y, element.text);
}

}  // namespace radevore::render
