/*
 * Checks that pageDots turns a one-byte-per-dot grey page from blankPage into a Format_Mono page
 * of the same size and resolution. On that page a dot prints exactly when its grey is below 128,
 * and a row's padding bits stay clear. Each case fills its page from a function, so the expected
 * dot of every place is recomputed from that same function.
 */
#include "report/page_dots.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <ostream>
#include <random>

namespace radevore::report {
namespace {

// Whether the dot at (x, y) of a 1-bit page prints, read from its bytes as a printer reads them:
// the leftmost dot in the high bit, 1 = black.
bool prints(const QImage& dots, int x, int y) {
  // x >> 3 picks the byte and 0x80 >> (x & 7) the bit within it: for x = 10 that is byte 1, mask
  // 0x20.
  return (dots.constScanLine(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

struct GreyPage {
  const char* name;
  int width;
  int height;
  // The grey of dot (x, y), 0 black to 255 white.
  int (*grey)(int x, int y);
};

void PrintTo(const GreyPage& c, std::ostream* os) {
  *os << c.name;
}

// Widths that are not a multiple of eight test the partly used last byte; greys 127 and 128 sit on
// either side of the threshold.
const GreyPage kGreyPages[] = {
    {"white, 812 x 406 (a 4 x 2 in label at 203 dpi)", 812, 406, [](int, int) { return 255; }},
    {"black, 813 wide: the last byte has five dots", 813, 3, [](int, int) { return 0; }},
    {"one dot wide", 1, 5, [](int, int y) { return y % 2 == 0 ? 0 : 255; }},
    {"seven wide: no whole eight", 7, 2, [](int x, int) { return x * 40; }},
    {"nine wide", 9, 2, [](int x, int y) { return (x + y) % 3 == 0 ? 127 : 128; }},
    {"the mid-grey edge on every dot of a block", 64, 4,
     [](int x, int y) { return ((x * 7 + y) % 2) == 0 ? 127 : 128; }},
    {"each of the 256 greys in each place of a block", 256, 8,
     [](int x, int y) { return (x + y * 37) % 256; }},
    {"one dark dot in each place of a white block", 64, 8,
     [](int x, int y) { return x % 8 == y ? 100 : 255; }},
    {"noise", 203, 61,
     [](int x, int y) { return static_cast<int>(std::minstd_rand(x * 1009 + y)() % 256); }},
};

class PageDotsOfGrey : public ::testing::TestWithParam<GreyPage> {};

TEST_P(PageDotsOfGrey, EveryDotPrintsExactlyWhereItIsDarkerThanMidGrey) {
  const GreyPage& c = GetParam();
  QImage grey = blankPage(QSize(c.width, c.height), 203);
  for (int y = 0; y < c.height; ++y) {
    // The fill writes one byte per dot, so it relies on blankPage giving an 8-bit grey page.
    for (int x = 0; x < c.width; ++x) grey.scanLine(y)[x] = static_cast<uchar>(c.grey(x, y));
  }
  const QImage dots = pageDots(grey);
  ASSERT_EQ(dots.format(), QImage::Format_Mono);
  ASSERT_EQ(dots.size(), grey.size());
  EXPECT_EQ(dots.dotsPerMeterX(), grey.dotsPerMeterX());
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      // The expected dot comes from the grey alone: on the seven-wide page, greys 0, 40, 80 and
      // 120 print and 160, 200 and 240 do not.
      if (prints(dots, x, y) != (c.grey(x, y) < 128)) ++wrong;
    }
    // The padding of a row's last byte never prints.
    for (int x = c.width; x < (c.width + 7) / 8 * 8; ++x) EXPECT_FALSE(prints(dots, x, y));
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageDotsOfGrey, ::testing::ValuesIn(kGreyPages));

TEST(PageDots, AColourPageAndTheSameGreyPageGiveTheSameDots) {
  QImage colour(97, 40, QImage::Format_RGB32);
  colour.fill(Qt::white);
  QImage grey = blankPage(colour.size(), 203);
  for (QImage* page : {&colour, &grey}) {
    QPainter painter(page);
    painter.fillRect(3, 2, 50, 9, Qt::black);
    painter.fillRect(60, 20, 30, 15, QColor(100, 100, 100));
    painter.fillRect(10, 25, 30, 10, QColor(200, 200, 200));
  }
  // Both pages get the same rectangles, so any difference can only come from how pageDots reads
  // each format.
  EXPECT_EQ(pageDots(colour), pageDots(grey));
}

TEST(PageDots, AWhitenedPageIsWhiteAgainWhileItsPainterGoesOn) {
  QImage page = blankPage(QSize(100, 30), 203);
  QPainter painter(&page);
  painter.fillRect(0, 0, 100, 30, Qt::black);
  // The painter stays open across whitenPage, so the page must be cleared in the buffer the
  // painter keeps drawing into.
  whitenPage(page);
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x)
      ASSERT_EQ(page.constScanLine(y)[x], 255) << x << "," << y;
  }
  painter.fillRect(10, 10, 8, 1, Qt::black);
  painter.end();
  const QImage dots = pageDots(page);
  int printed = 0;
  for (int y = 0; y < dots.height(); ++y) {
    for (int x = 0; x < dots.width(); ++x) printed += prints(dots, x, y) ? 1 : 0;
  }
  // Only the 8 x 1 rectangle drawn after whitening may print; any dot left from the earlier black
  // fill would raise the count.
  EXPECT_EQ(printed, 8);
}

}  // namespace
}  // namespace radevore::report
