#pragma once

#include <QPageLayout>
#include <QPaintDevice>
#include <QString>

namespace radevore::report {

// Where a job's canvas paints its pages: a PDF file that is printed or kept, or the pages of a
// print preview.
class PageTarget {
 public:
  virtual ~PageTarget() = default;

  // The device for the job's pages, set to the paper, the resolution in dots per inch, and the
  // document's title and creator. Called once, before page 1 is painted.
  virtual QPaintDevice& begin(const QPageLayout& layout, int dpi, const QString& title,
                              const QString& creator) = 0;
  // Ends the page; further painting goes to the next one.
  virtual void newPage() = 0;
  // After each new page and after end(): throws ReportError once the output has failed.
  virtual void check() {}
  // After the painter has finished the last page.
  virtual void end() {}
  // False for pages that print in the printer's own dots as drawn: edges and text are painted
  // without grey (which the printer could only round to a dot or none).
  virtual bool smoothEdges() const { return true; }
};

}  // namespace radevore::report
