/*
 * A dialog that shows one preview run's pages, with zoom buttons wired straight to the page view
 * and "Cerrar" rejecting the dialog. draw() runs the caller's drawing on the dialog's own pages_,
 * then has the view re-read them and writes the summary line. showLabelCount() rewrites that line
 * with the label count in front. It reads the page count at the time of the call, so it belongs
 * after draw().
 */
#include "app/label_preview_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/preview_pages_view.h"

namespace radevore::app {

namespace {

const QString kStillQueued =
    QStringLiteral(". Los rótulos siguen en cola: se imprimen en la próxima impresión.");

}  // namespace

LabelPreviewDialog::LabelPreviewDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("VistaPreviaRotulos"));
  setWindowTitle(QStringLiteral("Vista previa de rótulos"));

  Resumen = new QLabel(this);
  Resumen->setObjectName(QStringLiteral("Resumen"));
  Resumen->setWordWrap(true);
  // The view gets the dialog's own pages_, which already exist here because that member is
  // declared before the view pointer.
  VistaPrevia = new PreviewPagesView(pages_, this);

  auto* fit = new QPushButton(QStringLiteral("Ajustar"), this);
  auto* zoomIn = new QPushButton(QStringLiteral("Acercar"), this);
  auto* zoomOut = new QPushButton(QStringLiteral("Alejar"), this);
  auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
  close->setObjectName(QStringLiteral("Cerrar"));
  close->setDefault(true);
  connect(fit, &QPushButton::clicked, VistaPrevia, &PreviewPagesView::fitWidth);
  connect(zoomIn, &QPushButton::clicked, VistaPrevia, &PreviewPagesView::zoomIn);
  connect(zoomOut, &QPushButton::clicked, VistaPrevia, &PreviewPagesView::zoomOut);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(fit);
  buttons->addWidget(zoomIn);
  buttons->addWidget(zoomOut);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Resumen);
  layout->addWidget(VistaPrevia, 1);
  layout->addLayout(buttons);
  resize(640, 560);
}

print::PrintRunResult LabelPreviewDialog::draw(const Draw& draw) {
  const print::PrintRunResult result = draw(pages_);
  // The view is told only after the drawing has returned, so it picks up every page the run added.
  VistaPrevia->pagesChanged();
  Resumen->setText(pagesText() + kStillQueued);
  return result;
}

// Example: labels 1 after a two-page run gives "1 rótulo, 2 páginas" followed by the still-queued
// sentence; any count other than 1, including 0, takes the plural.
void LabelPreviewDialog::showLabelCount(int labels) {
  Resumen->setText(QStringLiteral("%1 %2, ").arg(labels).arg(
                       labels == 1 ? QStringLiteral("rótulo") : QStringLiteral("rótulos")) +
                   pagesText() + kStillQueued);
}

// Only exactly one page is singular, so 0 reads "0 páginas".
QString LabelPreviewDialog::pagesText() const {
  const int pages = pageCount();
  return QStringLiteral("%1 %2").arg(pages).arg(pages == 1 ? QStringLiteral("página")
                                                           : QStringLiteral("páginas"));
}

}  // namespace radevore::app
