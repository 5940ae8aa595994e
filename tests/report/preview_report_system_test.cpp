#include "report/preview_report_system.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdlib>

#include "report/preview_page_drawing.h"
#include "report/qt_report_system.h"
#include "support/fake_print_service.h"
#include "support/pdf_probe.h"
#include "support/qt_application.h"

namespace radevore::report {
namespace {

// A job of a 4 x 2.5 in label over two pages, with a title, text right and left, and lines.
void setUp(ReportCanvas& c) {
  c.SetPaperSize(0, 4.0, 2.5);
  c.SetTitle(QStringLiteral("Rótulo articulo 00123"));
}
void draw(ReportCanvas& c) {
  c.SetFont(QStringLiteral("DejaVu Sans"), 12);
  c.PrintAt(0.3, 0.5, QStringLiteral("ARROZ"));
  c.SetFont(QStringLiteral("DejaVu Sans Bold"), 30);
  c.PrintRightAt(3.8, 1.5, QStringLiteral("$2.350"));
  c.Rectangle(0.1, 0.1, 3.9, 2.4);
  c.NewPage();
  c.SetFont(QStringLiteral("DejaVu Sans"), 9);
  c.PrintAt(0.3, 2.0, QStringLiteral("*00123*"));
}

// The preview's pages written out as a PDF at their resolution, to be read like a printed job.
QString pagesAsPdf(const PreviewPages& pages, const QString& path) {
  QPdfWriter writer(path);
  writer.setResolution(pages.resolution());
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(pages.pageSize()) / pages.resolution(),
                                             QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                   QPageLayout::Portrait, QMarginsF()));
  QPainter painter(&writer);
  for (int i = 0; i < pages.pageCount(); ++i) {
    if (i > 0) writer.newPage();
    drawPage(painter, pages.page(i), 1.0);
  }
  painter.end();
  return path;
}

// The preview keeps the pages the printed job has: the same words at the same places on the same
// paper, at the printer's resolution.
TEST(PreviewReportSystem, DrawsThePagesThePrintedJobHas) {
  testing::ensureQtApplication();
  QTemporaryDir dir;
  testing::FakePrintService printers;
  printers.addLabelPrinter(QStringLiteral("Etiquetas")).resolution = 203;
  printers.defaultName = QStringLiteral("Etiquetas");

  QtReportSystem printed(printers, PdfDirectory{dir.path()});
  ASSERT_EQ(printed.RunReport(setUp, draw), ReportOutcome::Printed);

  PreviewPages pages;
  PreviewReportSystem preview(printers, pages);
  ASSERT_EQ(preview.RunReport(setUp, draw), ReportOutcome::Printed);
  ASSERT_TRUE(preview.lastJob());
  EXPECT_EQ(preview.lastJob()->pages, 2);
  EXPECT_EQ(preview.lastJob()->title, QStringLiteral("Rótulo articulo 00123"));
  EXPECT_TRUE(preview.lastJob()->destination.isEmpty());
  EXPECT_EQ(pages.pageCount(), 2);
  EXPECT_EQ(pages.resolution(), 203);
  EXPECT_EQ(pages.pageSize(), QSize(4 * 203, qRound(2.5 * 203)));

  const QString previewPath = pagesAsPdf(pages, dir.filePath(QStringLiteral("preview.pdf")));
  EXPECT_EQ(testing::pdfPageSizePoints(previewPath),
            testing::pdfPageSizePoints(printed.lastPdfPath()));
  EXPECT_EQ(testing::pdfInfo(previewPath).value("Pages"), QStringLiteral("2"));
  const std::vector<testing::PdfWord> want = testing::pdfWords(printed.lastPdfPath());
  const std::vector<testing::PdfWord> got = testing::pdfWords(previewPath);
  ASSERT_EQ(got.size(), want.size());
  ASSERT_EQ(want.size(), 3u);
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].text.toStdString());
    EXPECT_EQ(got[i].page, want[i].page);
    EXPECT_EQ(got[i].text, want[i].text);
    EXPECT_NEAR(got[i].box.left(), want[i].box.left(), 0.5);
    EXPECT_NEAR(got[i].box.top(), want[i].box.top(), 0.5);
    EXPECT_NEAR(got[i].box.right(), want[i].box.right(), 0.5);
  }
  // The frame's lines where the printed job has them: the rasters of page 1 agree.
  const testing::PdfRaster a = testing::pdfRaster(printed.lastPdfPath(), 1, 100);
  const testing::PdfRaster b = testing::pdfRaster(previewPath, 1, 100);
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  int differing = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (std::abs(a.at(x, y) - b.at(x, y)) > 96) ++differing;
    }
  }
  EXPECT_LT(differing, a.width * a.height / 200) << differing << " pixels differ";

  // A second job's pages follow the first job's, which stay as they were.
  ASSERT_EQ(preview.RunReport(setUp, [](ReportCanvas& c) { c.PrintAt(0.5, 0.5, "SEGUNDO"); }),
            ReportOutcome::Printed);
  EXPECT_EQ(pages.pageCount(), 3);
  QStringList words;
  for (const testing::PdfWord& word :
       testing::pdfWords(pagesAsPdf(pages, dir.filePath(QStringLiteral("both.pdf"))))) {
    words << QStringLiteral("%1:%2").arg(word.page).arg(word.text);
  }
  EXPECT_EQ(words, (QStringList{"1:ARROZ", "1:$2.350", "2:*00123*", "3:SEGUNDO"}));
}

// An error while drawing ends a preview as it ends a printed job: it propagates, and nothing
// counts as drawn.
TEST(PreviewReportSystem, AnErrorWhileDrawingPropagatesAndDrawsNothing) {
  testing::ensureQtApplication();
  testing::FakePrintService none;
  PreviewPages pages;
  PreviewReportSystem preview(none, pages);
  EXPECT_THROW(preview.RunReport(setUp,
                                 [](ReportCanvas& c) {
                                   c.PrintAt(0.5, 0.5, QStringLiteral("x"));
                                   throw ReportError(QStringLiteral("broken"));
                                 }),
               ReportError);
  EXPECT_FALSE(preview.lastJob());
}

}  // namespace
}  // namespace radevore::report
