// Bar codes as the store's label printer prints them: jobs through a private CUPS scheduler on
// the Zebra ZPL driver that ships with CUPS, its output decoded back into dots and read by two
// independent bar-code readers. A symbol that reads from a PDF can still fail here, where glyph
// outlines or lines that do not fall on whole dots print uneven.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>

#include "report/barcode_bars.h"
#include "report/print_service.h"
#include "report/qt_report_system.h"
#include "support/barcode_readers.h"
#include "support/cups_server.h"
#include "support/qt_application.h"
#include "support/zpl_pages.h"

namespace radevore::report {
namespace {

constexpr double kLeft = 0.3;      // inches: a quiet zone before the symbol
constexpr double kBaseline = 1.5;  // inches

struct SymbolCase {
  const char* name;
  const char* face;
  Symbology symbology;
  const char* text;  // as the catalogue hands it over
  const char* data;  // as a scanner reads it
  int dpi;
  std::vector<int> sizes;
};

void PrintTo(const SymbolCase& c, std::ostream* os) {
  *os << c.name;
}

// Jobs printed on queues of the private scheduler, each queue's output decoded into dots.
class ZebraJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureQtApplication();
    ASSERT_EQ(cups().failure(), QString());
  }
  static testing::CupsServer& cups() { return testing::sharedCupsServer(); }

  // A queue of its own for the job (its output file holds that job only), at `dpi`.
  QString queueAt(const QString& name, int dpi) {
    cups().addZebraQueue(name);
    if (dpi != 203) {
      cups().runTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-o"),
                                                 QStringLiteral("Resolution=%1dpi").arg(dpi)});
    }
    return name;
  }

  // Prints `draw` as one job on `queue` (4 x 2 in labels) and returns the printer's pages.
  std::vector<QImage> printed(const QString& queue, int pages,
                              const std::function<void(ReportCanvas&)>& draw) {
    CupsPrintService service;
    QtReportSystem system(service);
    const int index = static_cast<int>(service.printerNames().indexOf(queue));
    EXPECT_GE(index, 0);
    EXPECT_EQ(system.RunReport(
                  [&](ReportCanvas& c) {
                    c.SelectPrinter(index);
                    c.SetPaperSize(0, 4.0, 2.0);
                    c.SetTitle(queue);
                  },
                  draw),
              ReportOutcome::Printed);
    EXPECT_EQ(cups().completedJobs(queue, 1, 60000).size(), 1u);
    QFile file(QStringLiteral("%1/out/%2.zpl").arg(cups().directory(), queue));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    std::vector<QImage> images = testing::zplPages(file.readAll());
    EXPECT_EQ(static_cast<int>(images.size()), pages);
    return images;
  }
};

class BarcodePrinter : public ZebraJobs, public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(BarcodePrinter, EverySizeScansWithUniformModules) {
  const SymbolCase c = GetParam();
  const QString queue = queueAt(QStringLiteral("Barras%1").arg(QString::fromUtf8(c.name)), c.dpi);
  const std::vector<QImage> pages =
      printed(queue, static_cast<int>(c.sizes.size()), [&](ReportCanvas& canvas) {
        for (size_t i = 0; i < c.sizes.size(); ++i) {
          if (i > 0) canvas.NewPage();
          canvas.SetFont(QString::fromUtf8(c.face), c.sizes[i]);
          canvas.PrintAt(kLeft, kBaseline, QString::fromUtf8(c.text));
        }
      });
  ASSERT_EQ(pages.size(), c.sizes.size());

  QTemporaryDir dir;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int size = c.sizes[i];
    SCOPED_TRACE(::testing::Message() << size << " pt at " << c.dpi << " dpi");
    const QString png = dir.filePath(QStringLiteral("page%1.png").arg(i));
    ASSERT_TRUE(pages[i].save(png));
    EXPECT_EQ(testing::zbarSymbols(png, c.symbology), QStringList{QString::fromUtf8(c.data)});
    EXPECT_EQ(testing::zxingSymbols(png, c.symbology), QStringList{QString::fromUtf8(c.data)});

    // Across the middle of the bars every bar and space is a whole number of modules: one or
    // three for Code 39 (the fonts' 3:1), one to four for the others.
    const BarcodeFontGeometry font = barcodeFontGeometry(c.symbology);
    const double em = size / 72.0 * c.dpi;
    const int row =
        static_cast<int>(std::lround(kBaseline * c.dpi - (font.topEm + font.bottomEm) / 2 * em));
    const std::vector<int> runs = testing::runsAlongRow(pages[i], row);
    ASSERT_FALSE(runs.empty());
    const int module = moduleDots(c.symbology, size, c.dpi);
    std::set<int> allowed{module, 2 * module, 3 * module, 4 * module};
    if (c.symbology == Symbology::Code39) allowed = {module, 3 * module};
    std::set<int> seen(runs.begin(), runs.end());
    for (const int run : seen) EXPECT_TRUE(allowed.count(run)) << "a run of " << run << " dots";
    EXPECT_TRUE(seen.count(module)) << "no run of one module (" << module << " dots)";
  }
}

const std::vector<int> kSizes203{6, 8, 10, 12, 16, 20, 24, 30, 36, 48};
const std::vector<int> kEanSizes203{16, 20, 24, 30, 36, 48};
const std::vector<int> kSizes300{4, 8, 12, 16, 24, 48};
const std::vector<int> kEanSizes300{11, 16, 24, 36, 48};

INSTANTIATE_TEST_SUITE_P(
    Symbols, BarcodePrinter,
    ::testing::Values(SymbolCase{"Libre39", "Libre Barcode 39", Symbology::Code39, "*10001*",
                                 "10001", 203, kSizes203},
                      SymbolCase{"Free3of9",
                                 "Free 3 of 9",
                                 Symbology::Code39,
                                 "*7701000100006*",
                                 "7701000100006",
                                 203,
                                 {6, 8, 10, 12, 16, 20, 24, 30, 36}},
                      SymbolCase{"Libre128", "Libre Barcode 128", Symbology::Code128,
                                 "#7701000100006#", "7701000100006", 203, kSizes203},
                      SymbolCase{"Code128", "Code 128", Symbology::Code128, "#10001#", "10001", 203,
                                 kSizes203},
                      SymbolCase{"LibreEan13", "Libre Barcode EAN13 Text", Symbology::Ean13,
                                 "7701000100006", "7701000100006", 203, kEanSizes203},
                      SymbolCase{"Ean13", "EAN13", Symbology::Ean13, "7701234567897",
                                 "7701234567897", 203, kEanSizes203},
                      SymbolCase{"Libre39At300", "Libre Barcode 39", Symbology::Code39, "*10001*",
                                 "10001", 300, kSizes300},
                      SymbolCase{"Libre128At300", "Libre Barcode 128", Symbology::Code128,
                                 "#7701000100006#", "7701000100006", 300, kSizes300},
                      SymbolCase{"Ean13At300", "EAN-13", Symbology::Ean13, "7701000100006",
                                 "7701000100006", 300, kEanSizes300}),
    [](const auto& info) { return std::string(info.param.name); });

// EAN faces print what a till expects of a stored code: EAN-13, UPC-A or EAN-8 by its digits,
// read with the digits stored by both readers; the "... Text" face prints the human-readable
// digits under the bars, between the guards, the other EAN face none.
struct RetailCase {
  const char* name;
  const char* face;
  const char* code;
  bool digitsUnder;
};

void PrintTo(const RetailCase& c, std::ostream* os) {
  *os << c.name;
}

class RetailBarcodePrinter : public ZebraJobs, public ::testing::WithParamInterface<RetailCase> {};

TEST_P(RetailBarcodePrinter, ReadsAsItsDigitsWithTheDigitsUnderTheBarsOfTextFaces) {
  const RetailCase& c = GetParam();
  // Two-dot modules at 203 dpi: one-dot UPC-A symbols do not read with zbarimg.
  const std::vector<int> sizes{48, 72};
  const QString queue = queueAt(QStringLiteral("Retail%1").arg(QString::fromUtf8(c.name)), 203);
  const std::vector<QImage> pages =
      printed(queue, static_cast<int>(sizes.size()), [&](ReportCanvas& canvas) {
        for (size_t i = 0; i < sizes.size(); ++i) {
          if (i > 0) canvas.NewPage();
          canvas.SetFont(QString::fromUtf8(c.face), sizes[i]);
          canvas.PrintAt(kLeft, kBaseline, QString::fromUtf8(c.code));
        }
      });
  ASSERT_EQ(pages.size(), sizes.size());
  QTemporaryDir dir;
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << sizes[i] << " pt");
    const QString png = dir.filePath(QStringLiteral("page%1.png").arg(i));
    ASSERT_TRUE(pages[i].save(png));
    const QStringList code{QString::fromUtf8(c.code)};
    EXPECT_EQ(testing::zbarSymbols(png, Symbology::Ean13), code);
    EXPECT_EQ(testing::zxingSymbols(png, Symbology::Ean13), code);

    // Under the left half's data bars, where the digits stand.
    const int module = moduleDots(Symbology::Ean13, sizes[i], 203);
    const int first = static_cast<int>(std::lround(kLeft * 203)) + 11 * module;
    const int baseline = static_cast<int>(std::lround(kBaseline * 203));
    int dark = 0;
    for (int y = baseline + 1; y < baseline + 12 * module; ++y)
      for (int x = first + 12 * module; x < first + 30 * module; ++x)
        dark += qGray(pages[i].pixel(x, y)) < 128 ? 1 : 0;
    if (c.digitsUnder) {
      EXPECT_GT(dark, 10 * module);
    } else {
      EXPECT_EQ(dark, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RetailBarcodePrinter,
    ::testing::Values(RetailCase{"Ean13", "EAN13", "7701000100006", false},
                      RetailCase{"UpcA", "EAN-13", "036000291452", false},
                      RetailCase{"Ean8", "EAN13", "96385074", false},
                      RetailCase{"Ean13Text", "Libre Barcode EAN13 Text", "7701000100006", true},
                      RetailCase{"UpcAText", "Libre Barcode EAN13 Text", "036000291452", true},
                      RetailCase{"Ean8Text", "Libre Barcode EAN13 Text", "96385074", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A thermal printer widens every bar by about half a dot. The modules chosen keep every symbol
// readable through that: each size's symbol, as the printer receives it and then grown by +0.5
// dot, reads as exactly its code with both readers.
struct GrowthCase {
  const char* name;
  const char* face;
  Symbology symbology;
  const char* text;
  const char* data;
  int dpi;
};

void PrintTo(const GrowthCase& c, std::ostream* os) {
  *os << c.name;
}

class GrowthBarcodePrinter : public ZebraJobs, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(GrowthBarcodePrinter, EverySizeReadsAfterHalfADotOfGrowth) {
  const GrowthCase& c = GetParam();
  const std::vector<int> sizes{8, 12, 16, 20, 28};
  const QString queue = queueAt(QStringLiteral("Crece%1").arg(QString::fromUtf8(c.name)), c.dpi);
  const std::vector<QImage> pages =
      printed(queue, static_cast<int>(sizes.size()), [&](ReportCanvas& canvas) {
        for (size_t i = 0; i < sizes.size(); ++i) {
          if (i > 0) canvas.NewPage();
          canvas.SetFont(QString::fromUtf8(c.face), sizes[i]);
          canvas.PrintAt(kLeft, kBaseline, QString::fromUtf8(c.text));
          EXPECT_FALSE(canvas.TakeNarrowedSymbol().has_value());
        }
      });
  ASSERT_EQ(pages.size(), sizes.size());
  QTemporaryDir dir;
  const QStringList code{QString::fromUtf8(c.data)};
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << sizes[i] << " pt at " << c.dpi << " dpi");
    EXPECT_GE(moduleDots(c.symbology, sizes[i], c.dpi), kReadableModuleDots);
    const QString png = dir.filePath(QStringLiteral("grown%1.png").arg(i));
    ASSERT_TRUE(testing::grownByHalfADot(pages[i]).save(png));
    EXPECT_EQ(testing::zbarSymbols(png, c.symbology), code);
    EXPECT_EQ(testing::zxingSymbols(png, c.symbology), code);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, GrowthBarcodePrinter,
    ::testing::Values(
        GrowthCase{"Code39", "Libre Barcode 39", Symbology::Code39, "*10001*", "10001", 203},
        GrowthCase{"Code39At300", "Libre Barcode 39", Symbology::Code39, "*10001*", "10001", 300},
        GrowthCase{"Code128", "Libre Barcode 128", Symbology::Code128, "#7701000100006#",
                   "7701000100006", 203},
        GrowthCase{"Code128At300", "Libre Barcode 128", Symbology::Code128, "#7701000100006#",
                   "7701000100006", 300},
        GrowthCase{"Ean13", "EAN13", Symbology::Ean13, "7701234567897", "7701234567897", 203},
        GrowthCase{"Ean13At300", "EAN13", Symbology::Ean13, "7701234567897", "7701234567897", 300},
        GrowthCase{"UpcA", "EAN-13", Symbology::Ean13, "036000291452", "036000291452", 203},
        GrowthCase{"UpcAAt300", "EAN-13", Symbology::Ean13, "036000291452", "036000291452", 300},
        GrowthCase{"Ean8", "EAN13", Symbology::Ean13, "96385074", "96385074", 203},
        GrowthCase{"Ean8At300", "EAN13", Symbology::Ean13, "96385074", "96385074", 300},
        GrowthCase{"Ean13Text", "Libre Barcode EAN13 Text", Symbology::Ean13, "7701000100006",
                   "7701000100006", 203},
        GrowthCase{"Ean13TextAt300", "Libre Barcode EAN13 Text", Symbology::Ean13, "7701000100006",
                   "7701000100006", 300},
        GrowthCase{"UpcAText", "Libre Barcode EAN13 Text", Symbology::Ean13, "036000291452",
                   "036000291452", 203},
        GrowthCase{"Ean8TextAt300", "Libre Barcode EAN13 Text", Symbology::Ean13, "96385074",
                   "96385074", 300}),
    [](const auto& info) { return std::string(info.param.name); });

// A symbol that would leave its room at the readable module prints with the largest module that
// keeps it there, and the canvas says so; at 1 dot a module it still reads.
TEST_F(BarcodePrinter, ASymbolTooWideForItsRoomTakesTheLargestModuleThatFits) {
  const QString queue = queueAt(QStringLiteral("Estrecho"), 203);
  std::optional<NarrowedSymbol> narrowed;
  std::optional<NarrowedSymbol> roomy;
  // "*10001*": 111 modules, 222 dots at 2 dots a module; the room is 150 dots.
  const std::vector<QImage> pages = printed(queue, 1, [&](ReportCanvas& canvas) {
    canvas.SetFont(QStringLiteral("Libre Barcode 39"), 12);
    canvas.SetSymbolRoom(0.0, kLeft + 150.0 / 203);
    canvas.PrintAt(kLeft, kBaseline, QStringLiteral("*10001*"));
    narrowed = canvas.TakeNarrowedSymbol();
    roomy = canvas.TakeNarrowedSymbol();
  });
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_TRUE(narrowed.has_value());
  EXPECT_EQ(narrowed->moduleDots, 1);
  EXPECT_EQ(narrowed->readableDots, 2);
  EXPECT_FALSE(roomy.has_value());  // taken once
  const std::vector<int> runs =
      testing::runsAlongRow(pages[0], static_cast<int>(std::lround(kBaseline * 203)) - 10);
  EXPECT_EQ(std::accumulate(runs.begin(), runs.end(), 0), 111);
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("estrecho.png"));
  ASSERT_TRUE(pages[0].save(png));
  EXPECT_EQ(testing::zbarSymbols(png, Symbology::Code39), QStringList{"10001"});
}

// A pen of 2 dots prints 2 dots, on lines and rectangle outlines alike, wherever the format puts
// them between dots.
TEST_F(BarcodePrinter, PenWidthIsWholeDots) {
  const QString queue = queueAt(QStringLiteral("Lineas"), 203);
  const std::vector<QImage> pages = printed(queue, 1, [](ReportCanvas& canvas) {
    canvas.SetPen(PenStyle::Solid, 2);
    canvas.MoveTo(0.2031, 0.5017);
    canvas.LineTo(3.5013, 0.5017);  // horizontal
    canvas.MoveTo(0.5021, 0.7);
    canvas.LineTo(0.5021, 1.8);                        // vertical
    canvas.Rectangle(1.0027, 0.8043, 3.2058, 1.7071);  // outline
  });
  ASSERT_EQ(pages.size(), 1u);
  const QImage& page = pages[0];
  auto thickness = [&](bool vertical, int at, int from, int to) {
    std::set<int> widths;
    for (int i = from; i < to; ++i) {
      int count = 0;
      for (int j = 0; j < (vertical ? page.width() : page.height()); ++j) {
        const int x = vertical ? j : i;
        const int y = vertical ? i : j;
        if (std::abs((vertical ? x : y) - at) > 8) continue;
        if (qGray(page.pixel(x, y)) < 128) ++count;
      }
      widths.insert(count);
    }
    return widths;
  };
  // Along each line, away from the others, the stroke is 2 dots across.
  EXPECT_EQ(thickness(false, 102, 150, 190), std::set<int>{2});  // horizontal line at 0.5 in
  EXPECT_EQ(thickness(true, 102, 250, 300), std::set<int>{2});   // vertical line at 0.5 in
  EXPECT_EQ(thickness(true, 204, 200, 300), std::set<int>{2});   // rectangle's left side
  EXPECT_EQ(thickness(false, 163, 300, 500), std::set<int>{2});  // rectangle's top
}

// A line or rectangle without extent prints nothing, not a speck of its pen's width.
TEST_F(BarcodePrinter, ZeroExtentShapesPrintNothing) {
  const QString queue = queueAt(QStringLiteral("SinExtension"), 203);
  const std::vector<QImage> pages = printed(queue, 1, [](ReportCanvas& canvas) {
    canvas.SetPen(PenStyle::Solid, 2);
    canvas.MoveTo(0.2, 0.2);  // a line that prints, so that the page has dots at all
    canvas.LineTo(0.5, 0.2);
    canvas.MoveTo(1.0, 1.0);
    canvas.LineTo(1.0, 1.0);
    canvas.Rectangle(2.0, 1.0, 2.0, 1.0);
    canvas.SetPen(PenStyle::Dash, 3);
    canvas.MoveTo(3.0, 1.5);
    canvas.LineTo(3.0, 1.5);
  });
  ASSERT_EQ(pages.size(), 1u);
  // Around each shape without extent, and around the line for comparison.
  const auto darkAround = [&](double x, double y) {
    int dark = 0;
    const QPoint centre(static_cast<int>(x * 203), static_cast<int>(y * 203));
    for (int dy = -20; dy <= 20; ++dy)
      for (int dx = -20; dx <= 20; ++dx)
        dark += qGray(pages[0].pixel(centre + QPoint(dx, dy))) < 128 ? 1 : 0;
    return dark;
  };
  EXPECT_GT(darkAround(0.35, 0.2), 0);
  EXPECT_EQ(darkAround(1.0, 1.0), 0);
  EXPECT_EQ(darkAround(2.0, 1.0), 0);
  EXPECT_EQ(darkAround(3.0, 1.5), 0);
}

}  // namespace
}  // namespace radevore::report
