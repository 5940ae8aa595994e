#pragma once

#include <QPdfWriter>
#include <memory>

#include "report/job_file.h"
#include "report/page_target.h"

namespace radevore::report {

// A job's pages written as PDF into its job file, page by page, as they are painted.
class PdfFileTarget : public PageTarget {
 public:
  explicit PdfFileTarget(JobFile& file) : file_(file) {}

  QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                      const QString& creator) override;
  void newPage() override { writer_->newPage(); }
  // A full disk shows up after any page, not only when the job ends.
  void check() override { file_.checkWritten(); }
  void end() override { writer_.reset(); }

 private:
  JobFile& file_;
  std::unique_ptr<QPdfWriter> writer_;
};

}  // namespace radevore::report
