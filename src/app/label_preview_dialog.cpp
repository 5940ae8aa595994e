#include "app/label_preview_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace radevore::app {

LabelPreviewDialog::LabelPreviewDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("VistaPreviaRotulos"));
  setWindowTitle(QStringLiteral("Vista previa de rótulos"));
  // The pages are drawn into memory only: no print queue is asked anything.
  printer_.setOutputFormat(QPrinter::PdfFormat);

  Resumen = new QLabel(this);
  Resumen->setObjectName(QStringLiteral("Resumen"));
  Resumen->setWordWrap(true);
  VistaPrevia = new QPrintPreviewWidget(&printer_, this);
  VistaPrevia->setObjectName(QStringLiteral("VistaPrevia"));
  connect(VistaPrevia, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
    // Only the first request draws: the labels are fetched once, and given back at once.
    if (drawn_ || !draw_) return;
    drawn_ = true;
    result_ = draw_(*printer);
  });

  auto* fit = new QPushButton(QStringLiteral("Ajustar"), this);
  auto* zoomIn = new QPushButton(QStringLiteral("Acercar"), this);
  auto* zoomOut = new QPushButton(QStringLiteral("Alejar"), this);
  auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
  close->setObjectName(QStringLiteral("Cerrar"));
  close->setDefault(true);
  connect(fit, &QPushButton::clicked, VistaPrevia, &QPrintPreviewWidget::fitInView);
  connect(zoomIn, &QPushButton::clicked, VistaPrevia, [this] { VistaPrevia->zoomIn(); });
  connect(zoomOut, &QPushButton::clicked, VistaPrevia, [this] { VistaPrevia->zoomOut(); });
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
  draw_ = draw;
  VistaPrevia->updatePreview();
  draw_ = nullptr;
  const int pages = pageCount();
  Resumen->setText(
      QStringLiteral("%1 %2. Los rótulos siguen en cola: se imprimen en la próxima impresión.")
          .arg(pages)
          .arg(pages == 1 ? QStringLiteral("página") : QStringLiteral("páginas")));
  return result_;
}

int LabelPreviewDialog::pageCount() const {
  return VistaPrevia->pageCount();
}

}  // namespace radevore::app
