#include "report/preview_report_system.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>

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

// The preview's printer here writes its pages to a file, so that they can be compared with the
// printed job's: the same words at the same places on the same paper.
TEST(PreviewReportSystem, DrawsThePagesThePrintedJobHas) {
  testing::ensureQtApplication();
  QTemporaryDir dir;
  testing::FakePrintService printers;
  printers.addLabelPrinter(QStringLiteral("Etiquetas"));
  printers.defaultName = QStringLiteral("Etiquetas");

  QtReportSystem printed(printers, PdfDirectory{dir.path()});
  ASSERT_EQ(printed.RunReport(setUp, draw), ReportOutcome::Printed);

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString previewPath = dir.filePath(QStringLiteral("preview.pdf"));
  printer.setOutputFileName(previewPath);
  PreviewReportSystem preview(printers, printer);
  ASSERT_EQ(preview.RunReport(setUp, draw), ReportOutcome::Printed);
  ASSERT_TRUE(preview.lastJob());
  EXPECT_EQ(preview.lastJob()->pages, 2);
  EXPECT_EQ(preview.lastJob()->title, QStringLiteral("Rótulo articulo 00123"));
  EXPECT_TRUE(preview.lastJob()->destination.isEmpty());

  EXPECT_EQ(testing::pdfPageSizePoints(previewPath),
            testing::pdfPageSizePoints(printed.lastPdfPath()));
  EXPECT_EQ(testing::pdfInfo(previewPath).value("Pages"), QStringLiteral("2"));
  const std::vector<testing::PdfWord> want = testing::pdfWords(printed.lastPdfPath());
  const std::vector<testing::PdfWord> got = testing::pdfWords(previewPath);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].text.toStdString());
    EXPECT_EQ(got[i].page, want[i].page);
    EXPECT_EQ(got[i].text, want[i].text);
    EXPECT_NEAR(got[i].box.left(), want[i].box.left(), 0.5);
    EXPECT_NEAR(got[i].box.top(), want[i].box.top(), 0.5);
    EXPECT_NEAR(got[i].box.right(), want[i].box.right(), 0.5);
  }
}

// "Cancel" and errors end a preview as they end a printed job: nothing counts as drawn.
TEST(PreviewReportSystem, AnErrorWhileDrawingPropagatesAndDrawsNothing) {
  testing::ensureQtApplication();
  testing::FakePrintService none;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  QTemporaryDir dir;
  printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
  PreviewReportSystem preview(none, printer);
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
