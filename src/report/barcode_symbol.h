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
    NotEan13,     // no EAN-13, UPC-A or EAN-8: 13, 12 or 8 digits with their check digit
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

// What an EAN face prints for a stored code: EAN-13 for 13 digits, UPC-A for 12, EAN-8 for 8,
// each with its check digit (none for the other symbologies).
enum class RetailSymbol { None, Ean13, UpcA, Ean8 };

// One symbol, encoded: the widths of its bars and spaces in modules, alternating and starting
// with a bar, as the symbology's encoder gives them (start and stop characters, Code 128's code
// sets and check character, EAN-13's guards included). For Code 39 a width of 2 is a wide
// element.
struct BarcodeModules {
  std::vector<int> runs;
  RetailSymbol retail = RetailSymbol::None;
  int total() const;
};

// Encodes the data; throws BarcodeDataError when the symbology cannot carry it (an EAN face
// takes 13, 12 and 8 digits with their check digit). Empty data gives no runs.
BarcodeModules encodeBarcode(Symbology symbology, const QString& data);

}  // namespace radevore::report
