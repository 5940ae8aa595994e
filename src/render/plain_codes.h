#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "labels/data_element.h"
#include "labels/label_record.h"
#include "labels/static_element.h"
#include "report/forwarding_canvas.h"

namespace radevore::render {

// The bar-code texts of one run that printed as plain text instead of bars: a text the
// symbology cannot carry, a code its cut shortened. The label still prints; holding it back would
// stop its prefix's queue at every run. Each element of each article is said once.
class PlainCodes {
 public:
  // `where`: the element, and the article for a data element; `reason`: why not as bars.
  void add(const QString& where, const QString& reason);
  // A symbol of `element` (for `article`, when a data element) printed with a module narrower
  // than the readable one so as to stay on the label: said once for the element in a run.
  void addNarrowed(const QString& element, const QString& article,
                   const report::NarrowedSymbol& symbol);
  // One line each, in the order they were met.
  const QStringList& lines() const { return lines_; }

 private:
  QSet<QString> said_;
  QSet<QString> narrowed_;
  QStringList lines_;
};

// How the lines name a data element drawn for a label.
QString dataElementOf(const labels::DataElement& element, const labels::LabelRecord& record);

// Hands every operation on to the job's canvas. A text that the canvas refuses to draw as a
// symbol (BarcodeDataError, before anything is drawn) is drawn as plain text instead and noted
// with the element being drawn; so is a symbol the canvas narrowed to keep it on the label.
class PlainCodeCanvas : public report::ForwardingCanvas {
 public:
  PlainCodeCanvas(report::ReportCanvas& target, PlainCodes& codes)
      : ForwardingCanvas(target), codes_(codes) {}

  // The element drawn from now on (a data element for the label of `record`); named only when
  // it is noted.
  void drawing(const labels::StaticElement& element) {
    staticElement_ = &element;
    dataElement_ = nullptr;
  }
  void drawing(const labels::DataElement& element, const labels::LabelRecord& record) {
    dataElement_ = &element;
    record_ = &record;
    staticElement_ = nullptr;
  }

  void PrintAt(double x, double y, const QString& text) override;
  void PrintRightAt(double x, double y, const QString& text) override;

 private:
  QString where() const;
  void noteNarrowed();

  PlainCodes& codes_;
  const labels::StaticElement* staticElement_ = nullptr;
  const labels::DataElement* dataElement_ = nullptr;
  const labels::LabelRecord* record_ = nullptr;
};

}  // namespace radevore::render
