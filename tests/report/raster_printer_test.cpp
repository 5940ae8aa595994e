// Jobs on a label printer whose driver takes the printer's own dots: through a private CUPS
// scheduler on the Zebra ZPL driver, the program sends a CUPS raster, and what the printer gets
// (its ZPL decoded back into dots) is the program's page image dot for dot.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/preview_page_drawing.h"
#include "report/preview_pages.h"
#include "report/preview_report_system.h"
#include "report/print_service.h"
#include "report/qt_report_system.h"
#include "support/barcode_readers.h"
#include "support/cups_server.h"
#include "support/qt_application.h"
#include "support/raster_pages.h"
#include "support/zpl_pages.h"

namespace radevore::report {
namespace {

// A label with every kind of drawing: text, a Code 39 symbol, lines, a frame and a bitmap.
void drawLabel(ReportCanvas& canvas, const QString& name) {
  QImage logo(60, 30, QImage::Format_RGB32);
  logo.fill(Qt::white);
  for (int x = 0; x < logo.width(); x += 4) {
    for (int y = 0; y < logo.height(); ++y) logo.setPixel(x, y, qRgb(0, 0, 0));
  }
  canvas.SetPen(PenStyle::Solid, 2);
  canvas.Rectangle(0.05, 0.05, 3.95, 1.95);
  canvas.SetFont(QStringLiteral("Arial"), 12);
  canvas.PrintAt(0.2, 0.4, name);
  canvas.SetFont(QStringLiteral("Arial"), 20);
  canvas.PrintRightAt(3.8, 0.8, QStringLiteral("$ 12.990"));
  canvas.SetFont(QStringLiteral("Libre Barcode 39"), 24);
  canvas.PrintAt(0.3, 1.4, QStringLiteral("*10001*"));
  canvas.SetPen(PenStyle::Solid, 1);
  canvas.MoveTo(0.1, 1.7);
  canvas.LineTo(3.9, 1.7);
  canvas.DrawBitmap(3.0, 1.1, 1, 1, logo);
}

class RasterPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureQtApplication();
    ASSERT_EQ(cups().failure(), QString());
  }
  static testing::CupsServer& cups() { return testing::sharedCupsServer(); }

  // Prints one job on a new queue of its own (`asPdf`: the queue is set to take PDF) and returns
  // the job's id; the job has completed.
  int print(const QString& queue, bool asPdf, const ReportSystem::Callback& setUp,
            const ReportSystem::Callback& draw) {
    cups().addZebraQueue(queue);
    CupsPrintService service;
    QtReportSystem system(service);
    if (asPdf) system.sendPdfTo({queue});
    const int index = static_cast<int>(service.printerNames().indexOf(queue));
    EXPECT_GE(index, 0);
    int jobId = 0;
    system.onHandedOver([&](const HandedOverJob& job) { jobId = job.jobId; });
    EXPECT_EQ(system.RunReport(
                  [&](ReportCanvas& c) {
                    c.SelectPrinter(index);
                    setUp(c);
                  },
                  draw),
              ReportOutcome::Printed);
    EXPECT_EQ(cups().completedJobs(queue, 1, 60000).size(), 1u);
    return jobId;
  }
  QByteArray printerData(const QString& queue) {
    QFile file(QStringLiteral("%1/out/%2.zpl").arg(cups().directory(), queue));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
  }
};

// A preview's page drawn dot for dot.
QImage shown(const PreviewPages& pages, int index) {
  QImage image(pages.pageSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  drawPage(painter, pages.page(index), 1.0);
  return image;
}

// What the printer prints, the raster the program sent and the preview of the same job are the
// same dots; the bar codes read.
TEST_F(RasterPrinter, PrinterPrintsTheProgramsOwnDots) {
  const QString queue = QStringLiteral("PuntosPropios");
  auto setUp = [](ReportCanvas& c) { c.SetPaperSize(0, 4.0, 2.0); };
  auto draw = [](ReportCanvas& c) {
    drawLabel(c, QStringLiteral("Arroz Diana 500 g"));
    c.NewPage();
    drawLabel(c, QStringLiteral("Aceite Premier 900 ml"));
    c.NewPage();  // blank: nothing of the pages before shows through
  };
  const int job = print(queue, false, setUp, draw);

  CupsPrintService service;
  PreviewPages preview;
  PreviewReportSystem previews(service, preview);
  const int index = static_cast<int>(service.printerNames().indexOf(queue));
  ASSERT_EQ(previews.RunReport(
                [&](ReportCanvas& c) {
                  c.SelectPrinter(index);
                  setUp(c);
                },
                draw),
            ReportOutcome::Printed);
  ASSERT_EQ(preview.pageCount(), 3);

  const QString document = cups().jobDocument(job);
  ASSERT_TRUE(testing::isRaster(document)) << "the scheduler got no raster";
  const std::vector<testing::RasterPage> sent = testing::rasterPages(document);
  const std::vector<QImage> printed = testing::zplPages(printerData(queue));
  ASSERT_EQ(sent.size(), 3u);
  ASSERT_EQ(printed.size(), 3u);
  QTemporaryDir dir;
  EXPECT_TRUE(testing::sameDots(sent[2].dots, testing::blankDots(sent[2].dots.size())));
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(::testing::Message() << "page " << i + 1);
    EXPECT_EQ(sent[i].dpi, 203);
    EXPECT_EQ(sent[i].dots.size(), QSize(812, 406));
    EXPECT_TRUE(testing::sameDots(sent[i].dots, shown(preview, static_cast<int>(i))));
    // ZPL rows are whole bytes: beyond the page's width they hold no dots.
    const QImage& zpl = printed[i];
    ASSERT_GE(zpl.width(), sent[i].dots.width());
    EXPECT_TRUE(
        testing::sameDots(sent[i].dots, zpl.copy(QRect(QPoint(0, 0), sent[i].dots.size()))));
    for (int y = 0; y < zpl.height(); ++y) {
      for (int x = sent[i].dots.width(); x < zpl.width(); ++x)
        ASSERT_EQ(qGray(zpl.pixel(x, y)), 255) << x << "," << y;
    }
    const QString png = dir.filePath(QStringLiteral("page%1.png").arg(i));
    ASSERT_TRUE(zpl.save(png));
    EXPECT_EQ(testing::zbarSymbols(png, Symbology::Code39), QStringList{QStringLiteral("10001")});
    EXPECT_EQ(testing::zxingSymbols(png, Symbology::Code39), QStringList{QStringLiteral("10001")});
  }
}

struct PaperCase {
  const char* name;
  double width;  // inches, as the format sets the paper
  double height;
  Orientation orientation;
  int printWidth;  // ^PW: the paper's width in dots
  int rows;        // the label's length in dots
  QRect mark;      // where the mark of the page's top left corner prints
};

void PrintTo(const PaperCase& c, std::ostream* os) {
  *os << c.name;
}

class RasterPaper : public RasterPrinter, public ::testing::WithParamInterface<PaperCase> {};

int zplField(const QByteArray& zpl, const char* command) {
  const QRegularExpression field(QStringLiteral(R"(\^%1(\d+))").arg(QLatin1String(command)));
  const QRegularExpressionMatch m = field.match(QString::fromLatin1(zpl));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The black box of the page's dots.
QRect inkBox(const QImage& page) {
  QRect box;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (qGray(page.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// The printer is told the paper as it is fed, whatever the orientation: a landscape page lies
// across it, turned a quarter clockwise as the scheduler turns a page that does not fit.
TEST_P(RasterPaper, ZplHeaderHasThePaperAsFedAndThePageTurnedOnIt) {
  const PaperCase c = GetParam();
  const QString queue = QStringLiteral("Papel%1").arg(QString::fromLatin1(c.name));
  print(
      queue, false,
      [&](ReportCanvas& canvas) {
        canvas.SetPaperSize(0, c.width, c.height);
        canvas.SetOrientation(c.orientation);
      },
      [](ReportCanvas& canvas) {
        // A block from (0.1, 0.1) to (0.8, 0.35) in: 20 to 162 by 20 to 71 dots.
        canvas.SetPen(PenStyle::Solid, 1);
        for (int y = 20; y <= 71; ++y) {
          canvas.MoveTo(0.1, y / 203.0);
          canvas.LineTo(0.8, y / 203.0);
        }
      });
  const QByteArray zpl = printerData(queue);
  EXPECT_EQ(zplField(zpl, "PW"), c.printWidth);
  EXPECT_TRUE(zpl.contains("^POI")) << "the label is not printed as drawn";
  const std::vector<QImage> pages = testing::zplPages(zpl);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].height(), c.rows);
  const QRect mark = inkBox(pages[0]);
  EXPECT_NEAR(mark.left(), c.mark.left(), 1);
  EXPECT_NEAR(mark.top(), c.mark.top(), 1);
  EXPECT_NEAR(mark.right(), c.mark.right(), 1);
  EXPECT_NEAR(mark.bottom(), c.mark.bottom(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Papers, RasterPaper,
    ::testing::Values(
        PaperCase{"Ancho", 4.0, 2.0, Orientation::Portrait, 812, 406,
                  QRect(QPoint(20, 20), QPoint(162, 71))},
        PaperCase{"Alto", 2.0, 3.0, Orientation::Portrait, 406, 609,
                  QRect(QPoint(20, 20), QPoint(162, 71))},
        // The page is 609 x 406 dots; its top left corner goes to the paper's top right.
        PaperCase{"Acostado", 2.0, 3.0, Orientation::Landscape, 406, 609,
                  QRect(QPoint(406 - 1 - 71, 20), QPoint(406 - 1 - 20, 162))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::report
