#pragma once

#include <QImage>
#include <QPageLayout>
#include <functional>

#include "report/page_target.h"

namespace radevore::report {

// A job's pages drawn in the printer's own dots: each page is painted at the job's resolution
// without grey edges, then made 1 bit (see pageDots) and given to the sink, page by page. Only
// the page being drawn is kept.
class DotPages : public PageTarget {
 public:
  // Told of each finished page: its dots, upright as the paper is fed (a landscape page turned a
  // quarter clockwise), and the job's paper and resolution.
  using PageSink = std::function<void(const QImage& dots, const QPageLayout& layout, int dpi)>;
  explicit DotPages(PageSink sink) : sink_(std::move(sink)) {}

  QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                      const QString& creator) override;
  void newPage() override;
  void end() override;
  bool smoothEdges() const override { return false; }

 private:
  void pageDone();

  PageSink sink_;
  QPageLayout layout_;
  int dpi_ = 0;
  QImage page_;
};

}  // namespace radevore::report
