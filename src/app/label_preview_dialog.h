#pragma once

#include <QDialog>
#include <QPrinter>
#include <functional>

#include "print/print_run.h"

class QLabel;
class QPrintPreviewWidget;

namespace radevore::app {

// The window's print preview of the waiting labels: the pages of one preview run, drawn on the
// dialog's own printer (a PDF printer: nothing reaches a print queue), with zoom and "Cerrar".
// Whatever the dialog does afterwards, the run has ended and given its labels back.
class LabelPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // Draws the pages on the printer it is given, and says how the run ended.
  using Draw = std::function<print::PrintRunResult(QPrinter&)>;

  explicit LabelPreviewDialog(QWidget* parent = nullptr);

  // Runs `draw` once, now, for the dialog's pages; the pages stay as drawn (a later repaint of
  // the preview asks for nothing again).
  print::PrintRunResult draw(const Draw& draw);
  int pageCount() const;

 private:
  QPrinter printer_{QPrinter::HighResolution};
  QPrintPreviewWidget* VistaPrevia = nullptr;
  QLabel* Resumen = nullptr;
  Draw draw_;
  bool drawn_ = false;
  print::PrintRunResult result_ = print::PrintRunResult::NothingToPrint;
};

}  // namespace radevore::app
