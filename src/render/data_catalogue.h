#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "render/catalogue_lookups.h"
#include "render/data_element_printer.h"
#include "render/plain_codes.h"
#include "render/regional_settings.h"

namespace radevore::render {

// Texts of the main window that the catalogue reads when an element is printed.
struct WindowTexts {
  std::function<QString()> userName;   // Tusua: "NOMBRE USUARIO", "CODIGO USUARIO"
  std::function<QString()> fixedText;  // Texto: "TEXTO FIJO"
  // The audited document of the three audit names; empty (the default) prints nothing for
  // them, and so does a text that is not all digits.
  std::function<QString()> auditedDocument;
};

// A column of the label record that a data name reads.
struct RecordColumnUse {
  QString column;
  bool number = false;  // read as an amount (number output, totals, plain numbers)
};

// The catalogue of data names: turns a data element's DAFO_DATO into the value of the current
// label record and prints it through the text or number output. Names are matched exactly.
//
// Lives for one print run. The article and audit values come from `lookups`, asked only when
// an element needs one; their errors propagate. The record column a data name reads is found
// once for the records' set of columns (once per run for the records of one result), then read
// by position.
class DataCatalogue : public DataElementPrinter {
 public:
  DataCatalogue(CatalogueLookups& lookups, RegionalSettings regional, WindowTexts window);
  ~DataCatalogue() override;

  void print(report::ReportCanvas& canvas, const labels::DataElement& element,
             const labels::LabelRecord& record, double x, double y) override;

  // The 61 data names in the catalogue's order.
  static const QStringList& names();
  // The record columns the data name reads; none for an unknown name and for names that print
  // the window's texts, lookups or UNIDAD and BARRAS.
  static std::vector<RecordColumnUse> recordColumnsOf(const QString& dataName);
  // The article look-up the data name asks when printed ("UNIDAD", "CODIGO INVIMA", "PRECIO
  // LIBRA"); none for the other names.
  static std::optional<CatalogueLookups::Article> articleLookupOf(const QString& dataName);
  // The audit look-up the data name asks when printed ("FECHA REGISTRO", "HORA REGISTRO",
  // "USUARIO REGISTRO"); none for the other names.
  static std::optional<CatalogueLookups::Audit> auditLookupOf(const QString& dataName);
  // The audited document as the audit look-ups take it: a text of digits only, within 64 bits;
  // none for any other text (the audit names then print nothing).
  static std::optional<std::int64_t> auditedDocumentNumber(const QString& text);

  // A bar-code text ("CODIGO BARRAS", "BARRAS", their 128 variants, "BARRAS EAN") that the
  // element's cut changed is no longer the article's code: in a face that draws symbols it
  // prints as plain text, never as bars that would scan as another article, and is noted in
  // `codes` when given.
  void notePlainCodesIn(PlainCodes* codes) { plainCodes_ = codes; }

 private:
  void printValue(report::ReportCanvas& canvas, const labels::DataElement& element,
                  const labels::LabelRecord& record, double x, double y);
  // A bar-code text through the text output, as notePlainCodesIn() says.
  void printCode(report::ReportCanvas& canvas, const QString& value,
                 const labels::DataElement& element, const labels::LabelRecord& record, double x,
                 double y);
  QString valueText(const Value& value) const;
  // The position of the entry's record column in the record's columns, found once for them.
  int positionOf(int entry, const char* column,
                 const std::shared_ptr<const labels::RecordColumns>& columns);

  CatalogueLookups& lookups_;
  RegionalSettings regional_;
  WindowTexts window_;
  // The columns the positions belong to, held so that no other set can take their address.
  std::shared_ptr<const labels::RecordColumns> resolvedFor_;
  std::vector<int> positions_;
  PlainCodes* plainCodes_ = nullptr;
};

}  // namespace radevore::render
