#pragma once

#include <QStringList>
#include <vector>

#include "labels/label_format.h"
#include "labels/label_record.h"
#include "render/data_element_printer.h"
#include "report/face_table.h"

namespace radevore::print {

// The paper a format's job gets (after its printer, paper size and orientation) and the job's
// resolution.
struct CheckedPaper {
  double width = 0;   // inches
  double height = 0;  // inches
  int dpi = 0;
};

// Checks a label format against its paper, the installation's faces and the labels waiting now,
// whose texts `catalogue` gives as a job would print them. One line per finding, in Spanish:
// elements that reach outside the label or the paper, faces that print in another family, bar
// codes whose modules print narrower than their symbology's retail minimum (EAN/UPC 0.264 mm,
// Code 39 and Code 128 0.19 mm; with the size that reaches it), that must narrow to stay on the
// label, whose symbol is wider than the label or that cannot be drawn, pictures that cannot be
// read, data names that are not in the catalogue, columns an element reads that the labels do not
// have. Each element is said once per kind of finding, with the first label that shows it.
QStringList checkFormat(const labels::LabelFormat& format, const CheckedPaper& paper,
                        const report::FaceTable& faces,
                        const std::vector<labels::LabelRecord>& records,
                        render::DataElementPrinter& catalogue);

}  // namespace radevore::print
