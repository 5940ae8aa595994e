/*
 * Checks what LabelRenderer::RvSystem1Print draws on a recording canvas for a label format and a
 * list of records: the unit scale taken from the page, placement by column and row, page breaks,
 * the flags that select elements, font fallbacks, draw order, errors, and barcode faces that fall
 * back to plain text. Each test fills a Sheet's format, renders generated records whose article
 * codes run A0, A1 and so on, and compares the canvas's recorded calls and the fake printer's
 * calls with worked positions. A horizontal unit is the page width over 1500 and a vertical unit
 * the page height over 2000, rounded to four decimals, so on 8.5 x 11 in one unit is 0.0057 in
 * across and 0.0055 in down. The header's fontSize serves as the row pitch and labelPitchX as the
 * column pitch.
 */
#include "render/label_renderer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <optional>
#include <utility>

#include "data_printer_fake.h"
#include "format_builders.h"
#include "render/bitmap_image.h"
#include "report/barcode_symbol.h"
#include "report/report_system.h"
#include "support/case_printing.h"
#include "support/recording_canvas.h"

namespace radevore::render {
namespace {

using namespace radevore::testing;
using report::CanvasCall;

// Tolerance for positions, which are products of the four-decimal unit scale and can carry
// floating-point error.
constexpr double kTol = 1e-4;

// A format, a letter-size recording canvas and a data printer, rendered on demand.
struct Sheet {
  labels::LabelFormat format;
  // Letter page, 8.5 x 11 in, giving 0.0057 in per horizontal unit (8.5 / 1500 rounded) and 0.0055
  // in per vertical unit (11 / 2000).
  report::RecordingCanvas canvas{8.5, 11.0};
  DataPrinterFake printer;

  // Builds a fresh renderer on each call and passes no PlainCodes list, so a text a barcode face
  // cannot carry throws instead of printing plain.
  void render(int recordCount) {
    LabelRenderer(format, printer).RvSystem1Print(canvas, records(recordCount));
  }
  // The first page is not opened with a NewPage call, so a run that fits on one page counts zero.
  int newPages() const { return static_cast<int>(canvas.callsOf("NewPage").size()); }
  // Only exact matches count, so a data element's "NAME:ARTICLE" output is kept apart from a
  // static text.
  std::vector<CanvasCall> printed(const QString& text) const {
    std::vector<CanvasCall> found;
    for (const CanvasCall& c : canvas.callsOf("PrintAt")) {
      if (c.text == text) found.push_back(c);
    }
    return found;
  }
};

// (page, x, y) of each call, for comparing whole sequences.
struct Place {
  // Pages are counted from 1.
  int page;
  double x;
  double y;
};

// The ASSERT stops the test on a size mismatch, so the loop never indexes past either vector;
// numbers[0] and numbers[1] are the call's x and y in inches.
void expectPlaces(const std::vector<CanvasCall>& calls, const std::vector<Place>& expected) {
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].page, expected[i].page) << "call " << i;
    EXPECT_NEAR(calls[i].numbers[0], expected[i].x, kTol) << "call " << i;
    EXPECT_NEAR(calls[i].numbers[1], expected[i].y, kTol) << "call " << i;
  }
}

TEST(LabelRenderer, PlacesElementsByColumnAndRowPitch) {
  Sheet s;
  // Column pitch 500 x 0.0057 = 2.85 in and row pitch 700 x 0.0055 = 3.85 in; element offsets are
  // 100 x 0.0057 = 0.57 in and 200 x 0.0055 = 1.10 in.
  s.format.header =
      labels::FormatHeader{.labelsPerRow = 3, .labelPitchX = 500, .font = "Arial", .fontSize = 700};
  s.format.staticElements = {
      labels::StaticElement{.type = "T", .posX = 100, .posY = 200, .text = "fixed"}};
  s.format.dataElements = {
      printing(labels::DataElement{.name = "CODIGO", .posX = 100, .posY = 200})};
  s.render(6);

  // Label 5 is column 2 of row 1: x = 0.57 + 5.70, y = 1.10 + 3.85.
  const std::vector<CanvasCall> fixed = s.printed("fixed");
  ASSERT_EQ(fixed.size(), 6u);
  EXPECT_NEAR(fixed[0].numbers[0], 0.57, kTol);
  EXPECT_NEAR(fixed[0].numbers[1], 1.10, kTol);
  EXPECT_NEAR(fixed[5].numbers[0], 6.27, kTol);
  EXPECT_NEAR(fixed[5].numbers[1], 4.95, kTol);
  // The data printer gets the same label offset as the static text, plus the sixth record's
  // article.
  ASSERT_EQ(s.printer.calls.size(), 6u);
  EXPECT_EQ(s.printer.calls[5].article, "A5");
  EXPECT_NEAR(s.printer.calls[5].x, 6.27, kTol);
  EXPECT_NEAR(s.printer.calls[5].y, 4.95, kTol);
  // Six labels in two rows of three fit on one page.
  EXPECT_EQ(s.newPages(), 0);
}

TEST(LabelRenderer, ScalesFromTheCanvasPage) {
  Sheet s;
  // An A4-sized page: 8.2677 / 1500 = 0.0055118 rounds to 0.0055 and 11.6929 / 2000 = 0.0058465
  // rounds to 0.0058, so positions use the rounded scale.
  s.canvas.setPageSize(8.2677, 11.6929);
  s.format.header = labels::FormatHeader{.labelsPerRow = 1};
  s.format.dataElements = {printing(labels::DataElement{.name = "X", .posX = 100, .posY = 100})};
  s.render(1);
  ASSERT_EQ(s.printer.calls.size(), 1u);
  EXPECT_NEAR(s.printer.calls[0].x, 0.55, 1e-9);  // 100 x 0.0055, not 100 x 0.00551
  EXPECT_NEAR(s.printer.calls[0].y, 0.58, 1e-9);  // 100 x 0.0058, not 100 x 0.00585
}

TEST(LabelRenderer, SetsTheSolidTwoDotPenOnceBeforeDrawing) {
  Sheet s;
  s.format.header = labels::FormatHeader{.labelsPerRow = 2};
  s.format.staticElements = {labels::StaticElement{.type = "L", .extentX = 100, .posY = 10}};
  s.render(3);
  ASSERT_FALSE(s.canvas.calls().empty());
  // The pen comes before any element, including the first label's line, with the solid style and
  // width 2 as its two integers.
  EXPECT_EQ(s.canvas.calls()[0].op, "SetPen");
  EXPECT_EQ(s.canvas.calls()[0].ints, (std::vector<int>{int(report::PenStyle::Solid), 2}));
  // Later labels do not set the pen again.
  EXPECT_EQ(s.canvas.callsOf("SetPen").size(), 1u);
}

TEST(LabelRenderer, EmptyFormatDrawsNothing) {
  Sheet s;
  // Even with a large row pitch and nine records, a format with no elements produces no page
  // breaks, fonts or prints.
  s.format.header = labels::FormatHeader{.labelsPerRow = 2, .fontSize = 5000};
  s.render(9);
  EXPECT_EQ(s.canvas.ops(), std::vector<QString>{"SetPen"});
}

struct RowWrapCase {
  const char* name;
  Int labelsPerRow;
  int records;
  // Expected (column, row) of each label's data element, in steps of 0.57 in across and 0.55 in
  // down, set by labelPitchX 100 and fontSize 100.
  std::vector<std::pair<int, int>> columnRow;
};

// Lets gtest describe the case readably in failure messages instead of dumping its bytes.
void PrintTo(const RowWrapCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " per row " << printable(c.labelsPerRow) << " records " << c.records
      << " positions " << c.columnRow.size();
}

class RowWrapTest : public ::testing::TestWithParam<RowWrapCase> {};

TEST_P(RowWrapTest, PlacesLabelsInColumnsAndRows) {
  const RowWrapCase& c = GetParam();
  Sheet s;
  s.format.header =
      labels::FormatHeader{.labelsPerRow = c.labelsPerRow, .labelPitchX = 100, .fontSize = 100};
  // The element sits at (0, 0) in its label, so the printer's x and y are the label's own offset.
  s.format.dataElements = {printing(labels::DataElement{.name = "X"})};
  s.render(c.records);

  ASSERT_EQ(s.printer.calls.size(), c.columnRow.size());
  for (size_t i = 0; i < c.columnRow.size(); ++i) {
    EXPECT_NEAR(s.printer.calls[i].x, c.columnRow[i].first * 0.57, kTol) << "label " << i;
    EXPECT_NEAR(s.printer.calls[i].y, c.columnRow[i].second * 0.55, kTol) << "label " << i;
  }
}

// Zero or null labels per row put every label in row 1 and keep counting columns; a negative count
// keeps every label in row 0; the lambda turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    LabelsPerRow, RowWrapTest,
    ::testing::Values(
        RowWrapCase{"three", 3, 7, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}},
        RowWrapCase{"one", 1, 3, {{0, 0}, {0, 1}, {0, 2}}},
        RowWrapCase{"zero", 0, 3, {{0, 1}, {1, 1}, {2, 1}}},
        RowWrapCase{"null", std::nullopt, 3, {{0, 1}, {1, 1}, {2, 1}}},
        RowWrapCase{"negative", -2, 3, {{0, 0}, {1, 0}, {2, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageBreak, LabelStraddlingTheBottomContinuesOnTheNextPage) {
  Sheet s;
  // Row pitch 700 x 0.0055 = 3.85 in; the line is at 0, the text "b" at 650 x 0.0055 = 3.575 in
  // and the data element at 300 x 0.0055 = 1.65 in.
  s.format.header = labels::FormatHeader{.labelsPerRow = 1, .fontSize = 700};
  s.format.staticElements = {labels::StaticElement{.type = "L", .extentX = 100, .posY = 0},
                             labels::StaticElement{.type = "T", .posY = 650, .text = "b"}};
  s.format.dataElements = {printing(labels::DataElement{.name = "D", .posY = 300})};
  s.render(4);

  // Row 2 puts the text at 7.70 + 3.575 > 11: the line stays on page 1, the rest moves to row 0
  // of page 2, and the next label follows in row 1 there.
  EXPECT_EQ(s.newPages(), 1);
  // Label 2's line is drawn in the shape pass before the text pass finds the break, so it stays at
  // 7.70 on page 1; label 3 follows in row 1 of page 2.
  expectPlaces(s.canvas.callsOf("MoveTo"), {{1, 0, 0}, {1, 0, 3.85}, {1, 0, 7.70}, {2, 0, 3.85}});
  expectPlaces(s.printed("b"), {{1, 0, 3.575}, {1, 0, 7.425}, {2, 0, 3.575}, {2, 0, 7.425}});
  std::vector<CanvasCall> data;
  for (const CanvasCall& c : s.canvas.callsOf("PrintAt")) {
    if (c.text.startsWith("D:")) data.push_back(c);
  }
  // Data follows its label onto page 2, though data elements do not trigger a break themselves.
  expectPlaces(data, {{1, 0, 1.65}, {1, 0, 5.5}, {2, 0, 1.65}, {2, 0, 5.5}});
}

struct BottomCase {
  const char* name;
  // POSY of the line, in vertical units.
  int posY;
  // Expected number of NewPage calls over three labels.
  int newPages;
};

void PrintTo(const BottomCase& c, std::ostream* os) {
  *os << c.name << " POSY " << c.posY << " -> new pages " << c.newPages;
}

class PageBottomTest : public ::testing::TestWithParam<BottomCase> {};

TEST_P(PageBottomTest, BreaksOnlyBelowThePageHeight) {
  const BottomCase& c = GetParam();
  Sheet s;
  // The vertical scale stays 0.0055, so POSY 2000 lands on the bottom edge without a break and
  // 2001 lies just below it.
  s.canvas.setPageSize(8.5, 2000 * (55 / 10000.0));  // exactly 2000 vertical units
  // fontSize 0 gives a zero row pitch, so all three labels sit in row 0 and only the element's own
  // POSY decides.
  s.format.header = labels::FormatHeader{.labelsPerRow = 1, .fontSize = 0};
  s.format.staticElements = {labels::StaticElement{.type = "L", .extentX = 10, .posY = c.posY}};
  s.render(3);
  EXPECT_EQ(s.newPages(), c.newPages);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, PageBottomTest,
    ::testing::Values(BottomCase{"AtThePageHeight", 2000, 0},
                      // Below the page even in row 0: a new page in each static pass of each label.
                      BottomCase{"BelowThePageHeight", 2001, 6}),
    [](const auto& info) { return std::string(info.param.name); });

struct HiddenBreakerCase {
  const char* name;
  QString type;
  QString liquida;
};

void PrintTo(const HiddenBreakerCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " type " << printable(c.type) << " liquida " << printable(c.liquida);
}

class HiddenBreakerTest : public ::testing::TestWithParam<HiddenBreakerCase> {};

TEST_P(HiddenBreakerTest, ElementThatIsNotDrawnStillBreaksThePage) {
  const HiddenBreakerCase& c = GetParam();
  Sheet s;
  // Row pitch 1200 x 0.0055 = 6.6 in; the first element's POSY 1000 is 5.5 in.
  s.format.header = labels::FormatHeader{.labelsPerRow = 1, .fontSize = 1200};
  // The hidden element comes first in the list, so in label 2 the break happens before the line is
  // drawn and the line lands at the top of page 2.
  s.format.staticElements = {
      labels::StaticElement{.type = c.type, .posY = 1000, .text = "hidden", .settled = c.liquida},
      labels::StaticElement{.type = "L", .extentX = 10, .posY = 0}};
  s.render(2);

  // Row 1 puts the first element at 5.5 + 6.6 > 11: the second label starts page 2.
  EXPECT_EQ(s.newPages(), 1);
  expectPlaces(s.canvas.callsOf("MoveTo"), {{1, 0, 0}, {2, 0, 0}});
  // Settled, unknown, lower-case and empty types are not drawn, yet their position is still
  // checked for the break.
  EXPECT_TRUE(s.printed("hidden").empty());
}

INSTANTIATE_TEST_SUITE_P(Elements, HiddenBreakerTest,
                         ::testing::Values(HiddenBreakerCase{"Settled", "T", "S"},
                                           HiddenBreakerCase{"UnknownType", "X", ""},
                                           HiddenBreakerCase{"LowerCaseType", "t", ""},
                                           HiddenBreakerCase{"NullType", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageBreak, FormatWithoutStaticElementsNeverBreaks) {
  Sheet s;
  s.format.header = labels::FormatHeader{.labelsPerRow = 1, .fontSize = 1200};
  s.format.dataElements = {printing(labels::DataElement{.name = "D"})};
  s.render(5);
  EXPECT_EQ(s.newPages(), 0);
  // Data elements run down to 26.4 in, past the 11 in page, and no break is taken for them.
  expectPlaces(s.canvas.callsOf("PrintAt"),
               {{1, 0, 0}, {1, 0, 6.6}, {1, 0, 13.2}, {1, 0, 19.8}, {1, 0, 26.4}});
}

TEST(PageBreak, ExtentReachingBelowThePageDoesNotBreak) {
  Sheet s;
  // The rectangle's top is 1800 x 0.0055 = 9.9 in and its height 1000 x 0.0055 = 5.5 in; only the
  // top is compared with the page.
  s.format.header = labels::FormatHeader{.labelsPerRow = 1, .fontSize = 0};
  s.format.staticElements = {
      labels::StaticElement{.type = "C", .extentX = 100, .extentY = 1000, .posY = 1800}};
  s.render(2);
  EXPECT_EQ(s.newPages(), 0);
  const std::vector<CanvasCall> rects = s.canvas.callsOf("Rectangle");
  ASSERT_EQ(rects.size(), 2u);
  // numbers[1] is the top and numbers[3] the bottom, which here lies past the page.
  EXPECT_NEAR(rects[1].numbers[1], 9.9, kTol);
  EXPECT_NEAR(rects[1].numbers[3], 15.4, kTol);
}

TEST(PageBreak, ElementBelowThePageInRowZeroBreaksInBothPasses) {
  Sheet s;
  // The line at 2100 x 0.0055 = 11.55 in is below the page even in row 0, so moving to a new page
  // never clears it.
  s.format.header = labels::FormatHeader{.labelsPerRow = 3, .labelPitchX = 100, .fontSize = 700};
  s.format.staticElements = {labels::StaticElement{.type = "L", .extentX = 10, .posY = 2100},
                             labels::StaticElement{.type = "T", .posY = 100, .text = "t"}};
  s.format.dataElements = {printing(labels::DataElement{.name = "D", .posY = 200})};
  s.render(2);

  // Each label starts a page in each static pass and keeps its column.
  EXPECT_EQ(s.newPages(), 4);
  // Label 0 breaks to page 2 in the shape pass and draws its line there, then to page 3 in the
  // text pass; label 1 does the same on pages 4 and 5 at its column offset 0.57 in.
  expectPlaces(s.canvas.callsOf("MoveTo"), {{2, 0, 11.55}, {4, 0.57, 11.55}});
  expectPlaces(s.printed("t"), {{3, 0, 0.55}, {5, 0.57, 0.55}});
  // The data element prints on the page the text pass left, at 200 x 0.0055 = 1.1 in.
  expectPlaces(s.printed("D:A1"), {{5, 0.57, 1.1}});
}

TEST(PageBreak, KeepsTheColumnOfTheLabelThatBreaks) {
  Sheet s;
  s.format.header =
      labels::FormatHeader{.labelsPerRow = std::nullopt, .labelPitchX = 500, .fontSize = 1200};
  s.format.staticElements = {labels::StaticElement{.type = "T", .posY = 1000, .text = "b"}};
  s.render(3);
  // Without labels per row every label lies in row 1; the first falls below the page, so all are
  // drawn in row 0 of page 2, each one pitch further right.
  EXPECT_EQ(s.newPages(), 1);
  // After the break no row offset is added for the later labels, while columns keep advancing by
  // 500 x 0.0057 = 2.85 in.
  expectPlaces(s.printed("b"), {{2, 0, 5.5}, {2, 2.85, 5.5}, {2, 5.7, 5.5}});
}

// Null flags read as the empty text (the loader's table test shows it).
struct DataFlagCase {
  const char* name;
  QString imprime;
  QString repite;
  QString liquida;
  // Whether the element reaches the printer in each label.
  bool printed;
};

void PrintTo(const DataFlagCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " imprime " << printable(c.imprime) << " repite " << printable(c.repite)
      << " liquida " << printable(c.liquida) << (c.printed ? " printed" : " not printed");
}

class DataFlagTest : public ::testing::TestWithParam<DataFlagCase> {};

TEST_P(DataFlagTest, PrintsOnlyExactFlags) {
  const DataFlagCase& c = GetParam();
  Sheet s;
  s.format.header = labels::FormatHeader{.labelsPerRow = 1};
  // Built without printing() so each flag is exactly as the case gives it.
  s.format.dataElements = {labels::DataElement{
      .name = "D", .print = c.imprime, .repeat = c.repite, .settled = c.liquida}};
  s.render(2);
  EXPECT_EQ(s.printer.calls.size(), c.printed ? 2u : 0u);
  // SetFont is issued only for elements that print, once per label.
  EXPECT_EQ(s.canvas.callsOf("SetFont").size(), c.printed ? 2u : 0u);
}

// PRINT must be exactly "S" and REPEAT exactly "N", with no case folding or trimming; only an
// exact "S" in the settled flag suppresses, so "s" and "N" still print.
INSTANTIATE_TEST_SUITE_P(Flags, DataFlagTest,
                         ::testing::Values(DataFlagCase{"Printed", "S", "N", "", true},
                                           DataFlagCase{"LowerCasePrint", "s", "N", "", false},
                                           DataFlagCase{"NullPrint", "", "N", "", false},
                                           DataFlagCase{"NoPrint", "N", "N", "", false},
                                           DataFlagCase{"PrintWithBlank", "S ", "N", "", false},
                                           DataFlagCase{"LowerCaseRepeat", "S", "n", "", false},
                                           DataFlagCase{"RepeatS", "S", "S", "", false},
                                           DataFlagCase{"NullRepeat", "S", "", "", false},
                                           DataFlagCase{"Settled", "S", "N", "S", false},
                                           DataFlagCase{"LowerCaseSettled", "S", "N", "s", true},
                                           DataFlagCase{"NotSettled", "S", "N", "N", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StaticFlagCase {
  const char* name;
  QString type;
  QString liquida;
  const char* drawnBy;  // the canvas operation that draws it, "" for nothing
};

void PrintTo(const StaticFlagCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " type " << printable(c.type) << " liquida " << printable(c.liquida)
      << " drawn by " << printable(c.drawnBy);
}

// FOLI_REPITE is not part of the model: elements that differ only by it load alike (the
// loader's table test), so they are drawn alike.
class StaticFlagTest : public ::testing::TestWithParam<StaticFlagCase> {};

TEST_P(StaticFlagTest, DrawsOnlyExactTypesThatAreNotSettled) {
  const StaticFlagCase& c = GetParam();
  Sheet s;
  s.format.header = labels::FormatHeader{.labelsPerRow = 1, .fontSize = 10};
  s.format.staticElements = {labels::StaticElement{
      .type = c.type, .extentX = 50, .extentY = 50, .text = "text", .settled = c.liquida}};
  s.render(1);
  std::vector<QString> drawn = s.canvas.ops();
  // The run's first call is the SetPen, dropped so an undrawn element leaves an empty list.
  drawn.erase(drawn.begin());  // SetPen
  const QString op = QString::fromLatin1(c.drawnBy);
  if (op.isEmpty()) {
    EXPECT_TRUE(drawn.empty());
  } else {
    // For drawn types only the count of the drawing call is checked; a line also issues a MoveTo.
    EXPECT_EQ(s.canvas.callsOf(op).size(), 1u);
  }
}

// Only exact upper-case "L", "C" and "T" draw; a settled flag of exactly "S" hides any of them,
// while "s" and "N" do not.
INSTANTIATE_TEST_SUITE_P(Flags, StaticFlagTest,
                         ::testing::Values(StaticFlagCase{"Line", "L", "", "LineTo"},
                                           StaticFlagCase{"LowerLine", "l", "", ""},
                                           StaticFlagCase{"Rectangle", "C", "", "Rectangle"},
                                           StaticFlagCase{"LowerRectangle", "c", "", ""},
                                           StaticFlagCase{"Text", "T", "", "PrintAt"},
                                           StaticFlagCase{"LowerText", "t", "", ""},
                                           StaticFlagCase{"LowerImage", "g", "", ""},
                                           StaticFlagCase{"TypeWithBlank", "L ", "", ""},
                                           StaticFlagCase{"Settled", "L", "S", ""},
                                           StaticFlagCase{"SettledText", "T", "S", ""},
                                           StaticFlagCase{"LowerSettled", "L", "s", "LineTo"},
                                           StaticFlagCase{"NotSettled", "C", "N", "Rectangle"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DataFontCase {
  const char* name;
  QString face;
  Int size;
  Int headerSize;
  QString setFace;  // SetFont's arguments
  int setSize;
  QString printFace;  // the font in force when the value is printed
  int printSize;
};

void PrintTo(const DataFontCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " face " << printable(c.face) << " size " << printable(c.size) << " header size "
      << printable(c.headerSize) << " -> set " << printable(c.setFace) << " " << c.setSize
      << ", print " << printable(c.printFace) << " " << c.printSize;
}

class DataFontTest : public ::testing::TestWithParam<DataFontCase> {};

TEST_P(DataFontTest, ChoosesFaceAndSizeWithHeaderFallbacks) {
  const DataFontCase& c = GetParam();
  Sheet s;
  // The initial font shows what stays in force when SetFont gets a size of zero or below.
  s.canvas.setInitialFont("Initial", 7);
  s.format.header =
      labels::FormatHeader{.labelsPerRow = 1, .font = "Arial", .fontSize = c.headerSize};
  s.format.dataElements = {
      printing(labels::DataElement{.name = "D", .font = c.face, .fontSize = c.size})};
  s.render(1);
  const std::vector<CanvasCall> fonts = s.canvas.callsOf("SetFont");
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].text, c.setFace);
  EXPECT_EQ(fonts[0].ints, std::vector<int>{c.setSize});
  const std::vector<CanvasCall> prints = s.canvas.callsOf("PrintAt");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].fontFace, c.printFace);
  EXPECT_EQ(prints[0].fontSize, c.printSize);
}

// An empty face falls back to the header font, a null size to the header size and then to 0; a
// size of zero or below is still passed to SetFont, but the text prints in the font already in
// force.
INSTANTIATE_TEST_SUITE_P(
    Fonts, DataFontTest,
    ::testing::Values(DataFontCase{"Own", "Courier", 12, 9, "Courier", 12, "Courier", 12},
                      DataFontCase{"NullFace", "", 12, 9, "Arial", 12, "Arial", 12},
                      DataFontCase{"EmptyFace", "", std::nullopt, 9, "Arial", 9, "Arial", 9},
                      DataFontCase{"NullSize", "Courier", std::nullopt, 9, "Courier", 9, "Courier",
                                   9},
                      DataFontCase{"ZeroSize", "Courier", 0, 9, "Courier", 0, "Initial", 7},
                      DataFontCase{"NegativeSize", "Courier", -3, 9, "Courier", -3, "Initial", 7},
                      DataFontCase{"NoSizeAnywhere", "Courier", std::nullopt, std::nullopt,
                                   "Courier", 0, "Initial", 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabelRenderer, SizeZeroKeepsTheFontOfTheElementBefore) {
  Sheet s;
  s.format.header = labels::FormatHeader{.labelsPerRow = 1, .font = "Arial"};
  s.format.dataElements = {
      printing(labels::DataElement{.name = "first", .font = "Courier", .fontSize = 14}),
      printing(labels::DataElement{.name = "second", .font = "Times", .fontSize = 0})};
  // In both labels the second element prints in Courier 14 from the first, since its size 0 does
  // not replace the font.
  s.render(2);
  for (const CanvasCall& c : s.canvas.callsOf("PrintAt")) {
    EXPECT_EQ(c.fontFace, "Courier") << c.text.toStdString();
    EXPECT_EQ(c.fontSize, 14) << c.text.toStdString();
  }
}

TEST(LabelRenderer, DrawsShapesThenTextsThenDataKeepingListOrder) {
  Sheet s;
  // fontSize 10 with three labels a row keeps both labels in row 0 of one page.
  s.format.header = labels::FormatHeader{.labelsPerRow = 3, .fontSize = 10};
  s.format.staticElements = {labels::StaticElement{.type = "T", .text = "over"},
                             labels::StaticElement{.type = "L", .extentX = 10, .posY = 1},
                             labels::StaticElement{.type = "C", .extentX = 10, .extentY = 10},
                             labels::StaticElement{.type = "L", .extentX = 10, .posY = 2},
                             labels::StaticElement{.type = "T", .text = "top"}};
  s.format.dataElements = {printing(labels::DataElement{.name = "D"})};
  s.render(2);

  // Per label: shapes in list order, then static texts in list order, then data, each text
  // preceded by its own SetFont.
  const std::vector<QString> oneLabel{"MoveTo",  "LineTo",  "Rectangle", "MoveTo",
                                      "LineTo",  "SetFont", "PrintAt",   "SetFont",
                                      "PrintAt", "SetFont", "PrintAt"};
  std::vector<QString> expected{"SetPen"};
  expected.insert(expected.end(), oneLabel.begin(), oneLabel.end());
  expected.insert(expected.end(), oneLabel.begin(), oneLabel.end());
  EXPECT_EQ(s.canvas.ops(), expected);

  const std::vector<CanvasCall> moves = s.canvas.callsOf("MoveTo");
  // The lines' POSY 1 and 2 give 0.0055 and 0.011 in, so the two lines keep their list order
  // within the shape pass.
  EXPECT_NEAR(moves[0].numbers[1], 0.0055, 1e-9);
  EXPECT_NEAR(moves[1].numbers[1], 0.011, 1e-9);
  const std::vector<CanvasCall> texts = s.canvas.callsOf("PrintAt");
  // "over" is listed before the shapes but prints after them.
  EXPECT_EQ(texts[0].text, "over");
  EXPECT_EQ(texts[1].text, "top");
  EXPECT_EQ(texts[2].text, "D:A0");
}

TEST(LabelRenderer, InvalidPictureEndsTheDrawing) {
  Sheet s;
  s.format.header = labels::FormatHeader{.labelsPerRow = 1};
  // The picture bytes are not a bitmap the renderer can read, and the element sits between a line
  // and a rectangle.
  s.format.staticElements = {
      labels::StaticElement{.type = "L", .extentX = 10},
      labels::StaticElement{.type = "G", .picture = "\xFF\xD8\xFF\xE0 not a bitmap"},
      labels::StaticElement{.type = "C", .extentX = 10}};
  s.format.dataElements = {printing(labels::DataElement{.name = "D"})};
  try {
    s.render(3);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
  // The line before the picture was drawn; the rectangle after it, every data element and every
  // later label were not.
  EXPECT_EQ(s.canvas.ops(), (std::vector<QString>{"SetPen", "MoveTo", "LineTo"}));
  EXPECT_TRUE(s.printer.calls.empty());
}

TEST(LabelRenderer, CanvasErrorEndsTheDrawing) {
  Sheet s;
  s.format.header = labels::FormatHeader{.labelsPerRow = 1};
  s.format.staticElements = {labels::StaticElement{.type = "C", .extentX = 10}};
  s.format.dataElements = {printing(labels::DataElement{.name = "D"})};
  // Calls counted from 0: SetPen, then label 0's rectangle, SetFont and PrintAt, so call 4 is
  // label 1's rectangle.
  s.canvas.throwAtCall(4, "Printer gone");  // the second label's rectangle
  EXPECT_THROW(s.render(3), report::ReportError);
  // The failing call is not recorded, and nothing is drawn after it.
  EXPECT_EQ(s.canvas.calls().size(), 4u);
  // Only the first label's data reached the printer.
  EXPECT_EQ(s.printer.calls.size(), 1u);
}

// A static text and a data element in one face, three labels: what a face cannot carry prints as
// plain text and is said once per element and article; what it carries prints as bars.
struct PlainCodeCase {
  const char* name;
  const char* face;
  bool staticPlain;  // "1234567890" cannot be carried
  bool dataPlain;    // "D:A0" ... cannot be carried
};

void PrintTo(const PlainCodeCase& c, std::ostream* os) {
  *os << c.name;
}

class PlainCodeTest : public ::testing::TestWithParam<PlainCodeCase> {};

TEST_P(PlainCodeTest, WhatTheFaceCannotCarryPrintsAsPlainTextAndIsSaidOnce) {
  const PlainCodeCase c = GetParam();
  Sheet s;
  s.format.header = labels::FormatHeader{.labelsPerRow = 1, .labelPitchX = 500};
  s.format.staticElements = {labels::StaticElement{
      .type = "T", .posX = 20, .posY = 100, .text = "1234567890", .font = c.face, .fontSize = 20}};
  s.format.dataElements = {printing(
      labels::DataElement{.name = "D", .posX = 20, .posY = 300, .font = c.face, .fontSize = 20})};
  // With a PlainCodes list, a text the face refuses prints through PrintPlainAt and gets a note
  // instead of throwing.
  PlainCodes codes;
  LabelRenderer(s.format, s.printer, &codes).RvSystem1Print(s.canvas, records(3));

  QStringList plain, bars;
  for (const CanvasCall& call : s.canvas.callsOf("PrintPlainAt")) plain << call.text;
  for (const CanvasCall& call : s.canvas.callsOf("PrintAt")) bars << call.text;
  QStringList expectedPlain, expectedBars;
  for (const char* article : {"A0", "A1", "A2"}) {
    const QString staticText = QStringLiteral("1234567890");
    const QString dataText = QStringLiteral("D:%1").arg(article);
    if (c.staticPlain) {
      expectedPlain << staticText;
    } else {
      expectedBars << staticText;
    }
    if (c.dataPlain) {
      expectedPlain << dataText;
    } else {
      expectedBars << dataText;
    }
  }
  EXPECT_EQ(plain, expectedPlain) << plain.join(u',').toStdString();
  QStringList printedInOrder;
  for (const CanvasCall& call : s.canvas.calls()) {
    if (call.op == u"PrintAt" || call.op == u"PrintPlainAt") printedInOrder << call.text;
  }
  // Plain and bar prints keep the label's order: the static text, then the data, for each label.
  EXPECT_EQ(printedInOrder,
            (QStringList{"1234567890", "D:A0", "1234567890", "D:A1", "1234567890", "D:A2"}));
  EXPECT_EQ(bars, expectedBars);

  // The static text once for the run, the data element once per article.
  QStringList expectedWhere;
  // The static text's note appears once, though the text prints plain in all three labels.
  if (c.staticPlain) expectedWhere << QStringLiteral("texto \"1234567890\" (20, 100)");
  if (c.dataPlain) {
    for (const char* article : {"A0", "A1", "A2"})
      expectedWhere << QStringLiteral("elemento D (20, 300) del artículo %1").arg(article);
  }
  // Notes follow print order; only each line's prefix is compared, and the rest of the line is
  // left unchecked.
  ASSERT_EQ(codes.lines().size(), expectedWhere.size()) << codes.lines().join(u'\n').toStdString();
  for (qsizetype i = 0; i < expectedWhere.size(); ++i) {
    EXPECT_TRUE(codes.lines()[i].startsWith(
        QStringLiteral("Código de barras impreso como texto en el %1: ").arg(expectedWhere[i])))
        << codes.lines()[i].toStdString();
  }
}

// Code 39 carries the digits but not "D:A0"; Code 128 carries both; EAN13 carries neither; a text
// face prints both through PrintAt.
INSTANTIATE_TEST_SUITE_P(Faces, PlainCodeTest,
                         ::testing::Values(PlainCodeCase{"Code39", "Libre Barcode 39", false, true},
                                           PlainCodeCase{"Code128", "Libre Barcode 128", false,
                                                         false},
                                           PlainCodeCase{"Ean13", "EAN13", true, true},
                                           PlainCodeCase{"TextFace", "DejaVu Sans", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A canvas that records the room each symbol is given and narrows the texts of `narrowed`.
class RoomCanvas : public report::RecordingCanvas {
 public:
  using RecordingCanvas::RecordingCanvas;
  // Keeps the last room so that each PrintAt can log the room in force when it printed.
  void SetSymbolRoom(double left, double right) override { room_ = {left, right}; }
  void PrintAt(double x, double y, const QString& text) override {
    RecordingCanvas::PrintAt(x, y, text);
    rooms.push_back(room_);
    // Leaves a mark for the renderer to collect; the values 1 and 2 match the 1-dot and 2-dot
    // modules the expected note names.
    if (narrowed.contains(text)) last_ = report::NarrowedSymbol{1, 2};
  }
  std::optional<report::NarrowedSymbol> TakeNarrowedSymbol() override {
    // Hands the mark over once and clears it, so a narrowed text is not reported again at the next
    // print.
    return std::exchange(last_, std::nullopt);
  }
  QStringList narrowed;
  std::vector<std::pair<double, double>> rooms;

 private:
  // -1, -1 stands for no room set before a print.
  std::pair<double, double> room_{-1, -1};
  std::optional<report::NarrowedSymbol> last_;
};

// Every text is given its label's room: one pitch across with several labels a row, the rest of
// the page with one; a symbol the canvas narrowed is said once for its element, with its first
// article.
TEST(SymbolRoom, EachTextHasItsLabelsRoomAndANarrowedSymbolIsSaidOnce) {
  struct Case {
    std::int64_t labelsPerRow;
    std::vector<std::pair<double, double>> rooms;  // of the three labels' data element
  };
  // 8.5 in / 1500 = 0.0057 in a unit: a pitch of 500 is 2.85 in, the last label ends at the page.
  const Case cases[] = {{3, {{0.0, 2.85}, {2.85, 5.7}, {5.7, 8.5}}},
                        {1, {{0.0, 8.5}, {0.0, 8.5}, {0.0, 8.5}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labelsPerRow);
    RoomCanvas canvas(8.5, 11.0);
    // A1 and A2 are both narrowed, but the expected notes hold only A1's.
    canvas.narrowed = {"D:A1", "D:A2"};
    DataPrinterFake printer;
    labels::LabelFormat format;
    format.header = labels::FormatHeader{.labelsPerRow = c.labelsPerRow, .labelPitchX = 500};
    format.dataElements = {printing(labels::DataElement{
        .name = "D", .posX = 20, .posY = 300, .font = "Libre Barcode 128", .fontSize = 20})};
    PlainCodes codes;
    // Passing PlainCodes lets the renderer record the narrowed mark taken after each print.
    LabelRenderer(format, printer, &codes).RvSystem1Print(canvas, records(3));
    ASSERT_EQ(canvas.rooms.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(canvas.rooms[i].first, c.rooms[i].first, kTol) << i;
      EXPECT_NEAR(canvas.rooms[i].second, c.rooms[i].second, kTol) << i;
    }
    EXPECT_EQ(codes.lines(),
              QStringList{QStringLiteral(
                  "El código de barras del elemento D (20, 300) con el artículo A1 no cabe en el "
                  "rótulo con módulos de 2 puntos: se imprime con módulos de 1 punto y puede no "
                  "leerse en una impresora térmica")});
  }
}

// Without a list to say them in, a text the face cannot carry ends the drawing as before.
TEST(PlainCodeTest, WithoutNotesTheRefusalEndsTheDrawing) {
  Sheet s;
  s.format.header = labels::FormatHeader{.labelsPerRow = 1};
  s.format.dataElements = {
      printing(labels::DataElement{.name = "D", .font = "Libre Barcode 39", .fontSize = 20})};
  // Libre Barcode 39 cannot carry "D:A0", and without a notes list the renderer throws
  // BarcodeDataError instead of printing plain text.
  EXPECT_THROW(s.render(2), report::BarcodeDataError);
  // Nothing is printed as plain text before the error.
  EXPECT_TRUE(s.canvas.callsOf("PrintPlainAt").empty());
}

}  // namespace
}  // namespace radevore::render
