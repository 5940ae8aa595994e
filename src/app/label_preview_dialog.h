#pragma once

#include <QDialog>
#include <functional>

#include "print/print_run.h"
#include "report/preview_pages.h"

class QLabel;

namespace radevore::app {

class PreviewPagesView;

// The window's print preview of the waiting labels: the pages of one preview run, kept in memory
// (nothing reaches a print queue or a file), with zoom and "Cerrar". Whatever the dialog does
// afterwards, the run has ended and given its labels back.
class LabelPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // Draws the pages on the preview pages it is given, and says how the run ended.
  using Draw = std::function<print::PrintRunResult(report::PreviewPages&)>;

  explicit LabelPreviewDialog(QWidget* parent = nullptr);

  // Runs `draw` once, now, for the dialog's pages.
  print::PrintRunResult draw(const Draw& draw);
  // The heading with the labels the run drew as well as its pages.
  void showLabelCount(int labels);
  int pageCount() const { return pages_.pageCount(); }
  const report::PreviewPages& pages() const { return pages_; }

 private:
  QString pagesText() const;

  report::PreviewPages pages_;
  PreviewPagesView* VistaPrevia = nullptr;
  QLabel* Resumen = nullptr;
};

}  // namespace radevore::app
