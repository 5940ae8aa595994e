#pragma once

#include <QString>
#include <vector>

#include "report/face_table.h"
#include "report/report_system.h"

namespace radevore::report {

// A text that a bar-code face cannot draw as a symbol a scanner reads.
class BarcodeDataError : public ReportError {
 public:
  enum class Kind {
    Unencodable,  // a character the symbology cannot carry
    NotEan13,     // not 13 digits with their check digit
  };
  BarcodeDataError(Kind kind, const QString& text) : ReportError(text), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The data of a bar-code text as the label hands it to its face: Code 39 between its "*"
// delimiters, Code 128 between "#", EAN-13 as it stands. A missing closing delimiter (a cut
// text) ends the data at the text's end.
QString barcodeData(Symbology symbology, const QString& text);

// One symbol, encoded: the widths of its bars and spaces in modules, alternating and starting
// with a bar, as the symbology's encoder gives them (start and stop characters, Code 128's code
// sets and check character, EAN-13's guards included). For Code 39 a width of 2 is a wide
// element.
struct BarcodeModules {
  std::vector<int> runs;
  int total() const;
};

// Encodes the data; throws BarcodeDataError when the symbology cannot carry it. Empty data
// gives no runs.
BarcodeModules encodeBarcode(Symbology symbology, const QString& data);

}  // namespace radevore::report
