#pragma once

#include <QScrollArea>

#include "report/preview_pages.h"

namespace radevore::app {

// Shows the pages of a print preview one under the other, as white paper on grey, at a zoom that
// fits the page width to the view until it is changed.
class PreviewPagesView : public QScrollArea {
  Q_OBJECT

 public:
  // `pages` must outlive the view.
  explicit PreviewPagesView(const report::PreviewPages& pages, QWidget* parent = nullptr);

  // Screen pixels per dot of the pages.
  double zoom() const { return zoom_; }
  void zoomIn();
  void zoomOut();
  // Back to the zoom that fits the page width, kept while the view is resized.
  void fitWidth();
  // Lays the pages out again (after they were drawn).
  void pagesChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Sheets;
  void setZoom(double zoom);
  double fittingZoom() const;

  const report::PreviewPages& pages_;
  Sheets* sheets_ = nullptr;
  double zoom_ = 0.25;
  bool fitting_ = true;
};

}  // namespace radevore::app
