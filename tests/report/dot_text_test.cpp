// Text drawn in a label printer's own dots, against the same text drawn smooth (as the PDF the
// scheduler would rasterise has it), at every size a shelf label uses: the printer's dots carry
// the same ink in the same place, give or take the edge of each stroke. Small text is drawn from
// the font's cached glyphs and large text from its outlines, by different code.
#include <gtest/gtest.h>

#include <QPainter>
#include <ostream>

#include "report/preview_page_drawing.h"
#include "report/preview_pages.h"
#include "report/preview_report_system.h"
#include "support/fake_print_service.h"
#include "support/qt_application.h"

namespace radevore::report {
namespace {

struct TextSize {
  const char* name;
  int points;
};

void PrintTo(const TextSize& c, std::ostream* os) {
  *os << c.name;
}

const TextSize kSizes[] = {{"6pt", 6},   {"8pt", 8},   {"10pt", 10}, {"12pt", 12},
                           {"16pt", 16}, {"20pt", 20}, {"24pt", 24}, {"30pt", 30},
                           {"36pt", 36}, {"48pt", 48}, {"72pt", 72}};

// One page of the text at `points` on a 4 x 2 in label of a 203 dpi printer whose driver takes
// its own dots; `smooth`: the printer made to take PDF instead. The page drawn dot for dot, 1 for
// every dot darker than mid-grey.
std::vector<std::vector<bool>> page(int points, bool smooth) {
  testing::FakePrintService service;
  PrinterDetails& printer = service.addLabelPrinter(QStringLiteral("Zebra"));
  printer.queue = printer.name;
  printer.resolution = 203;
  printer.takesRaster = true;
  service.defaultName = printer.name;
  PreviewPages pages;
  PreviewReportSystem system(service, pages);
  if (smooth) system.sendPdfTo({QStringLiteral("*")});
  EXPECT_EQ(system.RunReport([](ReportCanvas& c) { c.SetPaperSize(0, 4.0, 2.0); },
                             [&](ReportCanvas& c) {
                               c.SetFont(QStringLiteral("Arial"), points);
                               c.PrintAt(0.1, 1.5, QStringLiteral("$ 12.990 Ñ"));
                             }),
            ReportOutcome::Printed);
  EXPECT_EQ(pages.resolution(), 203);
  QImage image(pages.pageSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    drawPage(painter, pages.page(0), 1.0);
  }
  std::vector<std::vector<bool>> dots(static_cast<size_t>(image.height()),
                                      std::vector<bool>(static_cast<size_t>(image.width())));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      dots[static_cast<size_t>(y)][static_cast<size_t>(x)] = qGray(image.pixel(x, y)) < 128;
  }
  return dots;
}

class DotText : public ::testing::TestWithParam<TextSize> {
 protected:
  void SetUp() override { testing::ensureQtApplication(); }
};

using Dots = std::vector<std::vector<bool>>;

// Whether `dots` has ink at (x, y) or at a dot beside it.
bool inkNear(const Dots& dots, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int yy = y + dy, xx = x + dx;
      if (yy >= 0 && xx >= 0 && yy < static_cast<int>(dots.size()) &&
          xx < static_cast<int>(dots[0].size()) &&
          dots[static_cast<size_t>(yy)][static_cast<size_t>(xx)])
        return true;
    }
  }
  return false;
}

TEST_P(DotText, HasTheSmoothTextsInkInTheSamePlace) {
  const TextSize c = GetParam();
  const Dots dots = page(c.points, false);
  const Dots smooth = page(c.points, true);
  ASSERT_EQ(dots.size(), smooth.size());
  // Ink of one with no ink of the other on or beside it: more than a stroke's edge apart.
  int dotInk = 0, smoothInk = 0, astray = 0;
  for (int y = 0; y < static_cast<int>(dots.size()); ++y) {
    for (int x = 0; x < static_cast<int>(dots[0].size()); ++x) {
      const bool dot = dots[static_cast<size_t>(y)][static_cast<size_t>(x)];
      const bool paint = smooth[static_cast<size_t>(y)][static_cast<size_t>(x)];
      dotInk += dot ? 1 : 0;
      smoothInk += paint ? 1 : 0;
      if ((dot && !inkNear(smooth, x, y)) || (paint && !inkNear(dots, x, y))) ++astray;
    }
  }
  ASSERT_GT(smoothInk, 0);
  EXPECT_NEAR(static_cast<double>(dotInk) / smoothInk, 1.0, 0.2)
      << dotInk << " dots of ink against " << smoothInk;
  EXPECT_LT(astray, smoothInk / 50) << astray << " dots astray of " << smoothInk;
}

INSTANTIATE_TEST_SUITE_P(Sizes, DotText, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::report
