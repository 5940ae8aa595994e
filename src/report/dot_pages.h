#pragma once

#include <QImage>
#include <QPageLayout>
#include <functional>
#include <memory>

#include "report/page_target.h"
#include "report/page_worker.h"

namespace radevore::report {

// A job's pages drawn in the printer's own dots: each page is painted at the job's resolution
// without grey edges, then made 1 bit (see pageDots) and given to the sink, page by page. Only
// the page being drawn is kept.
class DotPages : public PageTarget {
 public:
  // Told of each finished page: its dots, upright as the paper is fed (a landscape page turned a
  // quarter clockwise), and the job's paper and resolution.
  using PageSink = std::function<void(const QImage& dots, const QPageLayout& layout, int dpi)>;
  // Where the dots are made and the sink is told: on the painter's thread, or on a worker while
  // the next page is painted (see PageWorker; the sink then runs on the worker and may throw).
  enum class Sinking { WhilePainting, BesidePainting };
  explicit DotPages(PageSink sink, Sinking sinking = Sinking::WhilePainting);
  ~DotPages() override;

  QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                      const QString& creator) override;
  void newPage() override;
  void end() override;
  // Throws what the sink threw on the worker.
  void check() override;
  bool smoothEdges() const override { return false; }

 private:
  void pageDone();
  void sink(const QImage& painted);

  PageSink sink_;
  Sinking sinking_;
  QPageLayout layout_;
  int dpi_ = 0;
  QImage page_;
  // Last: it stops, and its sink() with it, before the rest goes.
  std::unique_ptr<PageWorker> worker_;
};

}  // namespace radevore::report
