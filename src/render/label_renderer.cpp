/*
 * Walks the records and draws one label for each at the running column and row, in three passes
 * over the format: static shapes, static texts, then data elements. The sheet position is shared
 * by the passes, so a page break taken by any static element resets the row for the rest of that
 * label and for later labels. When notes are requested, every call goes through a PlainCodeCanvas.
 * Each element is registered with it before drawing, so refusals and narrowings name the right
 * element.
 */
#include "render/label_renderer.h"

#include <cstdint>
#include <optional>

#include "render/font_choice.h"
#include "render/label_layout.h"
#include "render/static_elements.h"

namespace radevore::render {

namespace {

enum class StaticPass { Shapes, Texts };

// The running position on the sheet.
struct SheetPosition {
  std::int64_t columna = 0;
  std::int64_t fila = 0;
};

// Where the bar-code texts drawn as plain text are noted, when the run notes them.
struct Noting {
  // Null when the run takes no notes; drawing() is then a no-op, so the passes need no branch.
  PlainCodeCanvas* canvas = nullptr;
  void drawing(const auto&... element) const {
    if (canvas != nullptr) canvas->drawing(element...);
  }
};

void runStaticPass(StaticPass pass, report::ReportCanvas& canvas, const labels::LabelFormat& format,
                   const LabelLayout& layout, SheetPosition& at, StaticPictures& pictures,
                   const Noting& noting) {
  for (const labels::StaticElement& element : format.staticElements) {
    const double x = layout.x(element.posX, at.columna);
    double y = layout.y(element.posY, at.fila);
    // The page break looks at every static element, before its filter and type.
    if (y > canvas.PageHeight()) {
      // After the break the row is reset but the column is kept, and y is recomputed for row 0 of
      // the new page.
      canvas.NewPage();
      at.fila = 0;
      y = layout.y(element.posY, at.fila);
    }
    if (element.settled == u"S") continue;
    if (pass == StaticPass::Shapes) {
      drawStaticShape(canvas, element, layout.scale(), x, y, &pictures);
    } else {
      // A text in a bar-code face stays on its label, as a data element's does.
      const auto [left, right] = layout.across(at.columna, canvas.PageWidth());
      // The room is set anew before each text, bounding any symbol to this label's column.
      canvas.SetSymbolRoom(left, right);
      noting.drawing(element);
      drawStaticText(canvas, element, format.header, x, y);
    }
  }
}

void runDataPass(report::ReportCanvas& canvas, const labels::LabelFormat& format,
                 const LabelLayout& layout, const SheetPosition& at,
                 const labels::LabelRecord& record, DataElementPrinter& printer,
                 const Noting& noting) {
  for (const labels::DataElement& element : format.dataElements) {
    if (!LabelRenderer::draws(element)) continue;
    const double x = layout.x(element.posX, at.columna);
    const double y = layout.y(element.posY, at.fila);
    const FontChoice font = chooseFont(element.font, element.fontSize, format.header);
    // The font is set per element, since an earlier element or label may have left another face on
    // the canvas.
    canvas.SetFont(font.face, font.size);
    const auto [left, right] = layout.across(at.columna, canvas.PageWidth());
    canvas.SetSymbolRoom(left, right);
    // Registered before printing so that a refusal or narrowing inside print is attributed to this
    // element and record.
    noting.drawing(element, record);
    printer.print(canvas, element, record, x, y);
  }
}

}  // namespace

LabelRenderer::LabelRenderer(const labels::LabelFormat& format, DataElementPrinter& dataPrinter,
                             PlainCodes* plainCodes)
    : format_(format), dataPrinter_(dataPrinter), plainCodes_(plainCodes) {}

bool LabelRenderer::draws(const labels::DataElement& element) {
  // Flags compare exactly: only "S" prints, only "N" repeats on every label.
  return element.print == u"S" && element.repeat == u"N" && element.settled != u"S";
}

void LabelRenderer::RvSystem1Print(report::ReportCanvas& canvas,
                                   labels::LabelRecords& records) const {
  // The scale comes from this canvas's page width and height.
  imprime_encabezado(canvas, pageScaleFor(canvas.PageWidth(), canvas.PageHeight()), records);
}

void LabelRenderer::RvSystem1Print(report::ReportCanvas& canvas,
                                   const std::vector<labels::LabelRecord>& records) const {
  // The vector is wrapped in a record list so that both overloads share the one drawing loop.
  labels::LabelRecordList list(records);
  RvSystem1Print(canvas, list);
}

void LabelRenderer::imprime_encabezado(report::ReportCanvas& canvas, const PageScale& scale,
                                       const std::vector<labels::LabelRecord>& records) const {
  labels::LabelRecordList list(records);
  imprime_encabezado(canvas, scale, list);
}

void LabelRenderer::imprime_encabezado(report::ReportCanvas& jobCanvas, const PageScale& scale,
                                       labels::LabelRecords& records) const {
  std::optional<PlainCodeCanvas> plain;
  if (plainCodes_ != nullptr) plain.emplace(jobCanvas, *plainCodes_);
  // From here on all drawing uses this reference, so with notes every operation goes through the
  // wrapper.
  report::ReportCanvas& canvas = plain ? static_cast<report::ReportCanvas&>(*plain) : jobCanvas;
  const Noting noting{plain ? &*plain : nullptr};
  canvas.SetPen(report::PenStyle::Solid, 2);
  const LabelLayout layout(format_.header, scale);
  SheetPosition at;
  StaticPictures pictures;
  // Records are pulled until next() returns null; an empty source draws no label.
  while (const labels::LabelRecord* next = records.next()) {
    const labels::LabelRecord& record = *next;
    // The column wraps when it reaches the labels-per-row count, moving to the next row before
    // this label is drawn.
    if (layout.labelsPerRow() == at.columna) {
      at.columna = 0;
      ++at.fila;
    }
    runStaticPass(StaticPass::Shapes, canvas, format_, layout, at, pictures, noting);
    runStaticPass(StaticPass::Texts, canvas, format_, layout, at, pictures, noting);
    runDataPass(canvas, format_, layout, at, record, dataPrinter_, noting);
    // Advanced after drawing, so the wrap test above sees the number of labels already placed in
    // the row.
    ++at.columna;
  }
}

}  // namespace radevore::render
