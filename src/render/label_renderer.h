#pragma once

#include <vector>

#include "labels/label_format.h"
#include "labels/label_record.h"
#include "render/data_element_printer.h"
#include "render/page_scale.h"
#include "render/plain_codes.h"
#include "report/report_canvas.h"

namespace radevore::render {

// Draws one label per record on the canvas of a running report: labels in rows of FORM_NROITEMS,
// rows under rows, a new page when a static element would fall below the page. For every label:
// the static shapes, then the static texts, then the data elements (printed through the
// DataElementPrinter), so texts lie over shapes and data over both.
//
// A static text or a data element whose text its bar-code face cannot carry is drawn as plain
// text and noted in `plainCodes` (when given; otherwise the canvas's BarcodeDataError ends the
// drawing). Other errors from the canvas, the data printer or a picture (InvalidBitmapError)
// end the drawing and propagate.
class LabelRenderer {
 public:
  // The format, the printer and the notes must outlive the renderer.
  LabelRenderer(const labels::LabelFormat& format, DataElementPrinter& dataPrinter,
                PlainCodes* plainCodes = nullptr);

  // Whether the data element is drawn on the labels: DAFO_IMPRIME "S", DAFO_REPITE "N" and
  // DAFO_LIQUIDA not "S" (flags compare exactly).
  static bool draws(const labels::DataElement& element);

  // The report's print callback: computes escala_y and escala_x from the canvas's page, then
  // draws all labels with imprime_encabezado.
  void RvSystem1Print(report::ReportCanvas& canvas, labels::LabelRecords& records) const;
  void RvSystem1Print(report::ReportCanvas& canvas,
                      const std::vector<labels::LabelRecord>& records) const;

  // Draws all labels on a canvas already on its first page, with the given scale, taking the
  // records one at a time.
  void imprime_encabezado(report::ReportCanvas& canvas, const PageScale& scale,
                          labels::LabelRecords& records) const;
  void imprime_encabezado(report::ReportCanvas& canvas, const PageScale& scale,
                          const std::vector<labels::LabelRecord>& records) const;

 private:
  const labels::LabelFormat& format_;
  DataElementPrinter& dataPrinter_;
  PlainCodes* plainCodes_;
};

}  // namespace radevore::render
