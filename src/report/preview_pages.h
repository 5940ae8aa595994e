#pragma once

#include <QPageLayout>
#include <QPaintDevice>
#include <QPicture>
#include <QSize>
#include <QString>
#include <deque>
#include <memory>

#include "report/page_target.h"

namespace radevore::report {

class RecordingEngine;

// The pages of a print preview, kept as pictures. A job's canvas paints on them as on its
// printer: the device measures in dots of the job's resolution, so fonts, pens and bitmap pixels
// come out as they would print, and a view draws the pictures at any size. Nothing reaches a
// print queue or a file.
class PreviewPages : public QPaintDevice, public PageTarget {
 public:
  PreviewPages();
  ~PreviewPages() override;
  PreviewPages(const PreviewPages&) = delete;
  PreviewPages& operator=(const PreviewPages&) = delete;

  // PageTarget: the job's paper and resolution; page 1 begins.
  QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                      const QString& creator) override;
  void newPage() override;

  int pageCount() const { return static_cast<int>(pages_.size()); }
  // Page `index` (from 0), in dots of resolution() from the paper's top-left corner.
  const QPicture& page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  // The paper in dots; empty before the job began.
  QSize pageSize() const { return size_; }
  int resolution() const { return dpi_; }
  const QString& title() const { return title_; }

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  std::unique_ptr<RecordingEngine> engine_;
  std::deque<QPicture> pages_;  // stable addresses: the engine paints on the last one
  QSize size_;
  int dpi_ = 300;
  QString title_;
};

}  // namespace radevore::report
