#pragma once

#include "report/dot_pages.h"
#include "report/preview_pages.h"

namespace radevore::report {

// The pages of a print preview for a printer that prints the program's own dots: each page is
// drawn exactly as for that printer, and the preview shows those dots (upright as designed), so
// that what is seen is what prints.
class PreviewDotPages : public PageTarget {
 public:
  explicit PreviewDotPages(PreviewPages& pages);

  QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                      const QString& creator) override;
  void newPage() override { dots_.newPage(); }
  void end() override { dots_.end(); }
  bool smoothEdges() const override { return false; }

 private:
  void show(const QImage& dots, const QPageLayout& layout);

  PreviewPages& pages_;
  DotPages dots_;
};

}  // namespace radevore::report
