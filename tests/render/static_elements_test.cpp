/*
 * Checks how static label elements reach a canvas. drawStaticShape turns lines ("L"), rectangles
 * ("C") and pictures ("G") into canvas calls, placed from an origin and scaled by a PageScale.
 * drawStaticText prints text ("T") elements, taking the font face and size from the element or,
 * where absent, from the format header. Each test draws onto a RecordingCanvas and compares the
 * recorded operation names, their numbers within kTol, and the text and font each call carried.
 */
#include "render/static_elements.h"

#include <gtest/gtest.h>

#include "bmp_samples.h"
#include "format_builders.h"
#include "render/bitmap_image.h"
#include "support/case_printing.h"
#include "support/recording_canvas.h"

namespace radevore::render {
namespace {

using namespace radevore::testing;
using report::CanvasCall;

// Per the expectations below, one extent unit is 57/10000 in across and 55/10000 in down: an
// extentX of 300 becomes 300 × 0.0057 = 1.71 in, an extentY of -100 becomes -0.55 in.
const PageScale kLetter{57, 55};  // 8.5 x 11 in
// Absolute tolerance for coordinates, which come from products such as 300 × 0.0057 that are not
// exact in binary floating point.
constexpr double kTol = 1e-9;

// Asserts the count first, so a call with too few numbers fails here instead of indexing past the
// vector; each mismatch names the op and the index.
void expectNumbers(const CanvasCall& call, const std::vector<double>& expected) {
  ASSERT_EQ(call.numbers.size(), expected.size()) << call.op.toStdString();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(call.numbers[i], expected[i], kTol) << call.op.toStdString() << " #" << i;
  }
}

TEST(StaticShapes, HorizontalLineRunsRightOfItsStart) {
  report::RecordingCanvas canvas;
  // A zero extentY keeps the end on the start's y: the line starts at the origin (1, 2) and ends
  // 1.71 in to its right.
  drawStaticShape(canvas, labels::StaticElement{.type = "L", .extentX = 300, .extentY = 0}, kLetter,
                  1.0, 2.0);
  ASSERT_EQ(canvas.ops(), (std::vector<QString>{"MoveTo", "LineTo"}));
  expectNumbers(canvas.calls()[0], {1.0, 2.0});
  expectNumbers(canvas.calls()[1], {1.0 + 300 * 0.0057, 2.0});
}

TEST(StaticShapes, VerticalLineWithNullWidth) {
  report::RecordingCanvas canvas;
  // extentX is left unset and the line is still drawn, straight up: a negative extentY puts the
  // end above the start, at 2.0 - 0.55 = 1.45.
  drawStaticShape(canvas, labels::StaticElement{.type = "L", .extentY = -100}, kLetter, 1.0, 2.0);
  ASSERT_EQ(canvas.ops(), (std::vector<QString>{"MoveTo", "LineTo"}));
  expectNumbers(canvas.calls()[1], {1.0, 2.0 - 0.55});
}

TEST(StaticShapes, RectangleWithNegativeWidthExtendsLeft) {
  report::RecordingCanvas canvas;
  // Rectangle records the origin and the opposite corner, origin plus scaled extents, without
  // reordering them: x goes to 1.0 - 0.57 = 0.43 and y to 2.0 + 0.275 = 2.275.
  drawStaticShape(canvas, labels::StaticElement{.type = "C", .extentX = -100, .extentY = 50},
                  kLetter, 1.0, 2.0);
  ASSERT_EQ(canvas.ops(), std::vector<QString>{"Rectangle"});
  expectNumbers(canvas.calls()[0], {1.0, 2.0, 1.0 - 0.57, 2.0 + 0.275});
}

// Each drawing function skips the other's element type without any canvas call, not even a font
// change.
TEST(StaticShapes, TextsAreLeftToTheTextPassAndShapesToTheShapePass) {
  report::RecordingCanvas canvas;
  const labels::StaticElement text = labels::StaticElement{.type = "T", .text = "x"};
  const labels::StaticElement line = labels::StaticElement{.type = "L", .extentX = 5};
  const labels::FormatHeader head = labels::FormatHeader{.font = "Arial", .fontSize = 10};
  drawStaticShape(canvas, text, kLetter, 0, 0);
  drawStaticText(canvas, line, head, 0, 0);
  EXPECT_TRUE(canvas.calls().empty());
}

// One font-choice case: the element's face and size, the header's face and size, then the expected
// SetFont arguments and the font the recording canvas reports at PrintAt.
struct TextFontCase {
  const char* name;
  QString face;
  Int size;
  QString headerFace;
  Int headerSize;
  QString setFace;
  int setSize;
  QString printFace;
  int printSize;
};

void PrintTo(const TextFontCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " face " << printable(c.face) << " size " << printable(c.size) << " header "
      << printable(c.headerFace) << "/" << printable(c.headerSize) << " -> set "
      << printable(c.setFace) << " " << c.setSize << ", print " << printable(c.printFace) << " "
      << c.printSize;
}

class StaticTextFontTest : public ::testing::TestWithParam<TextFontCase> {};

TEST_P(StaticTextFontTest, PrintsTheStoredTextInTheChosenFont) {
  const TextFontCase& c = GetParam();
  report::RecordingCanvas canvas;
  // The font the canvas reports until a SetFont takes effect; the zero-size cases expect the print
  // to still carry it.
  canvas.setInitialFont("Initial", 7);
  drawStaticText(canvas,
                 labels::StaticElement{
                     .type = "T", .text = " Precio  'x' ", .font = c.face, .fontSize = c.size},
                 labels::FormatHeader{.font = c.headerFace, .fontSize = c.headerSize}, 1.5, 2.5);
  ASSERT_EQ(canvas.ops(), (std::vector<QString>{"SetFont", "PrintAt"}));
  EXPECT_EQ(canvas.calls()[0].text, c.setFace);
  EXPECT_EQ(canvas.calls()[0].ints, std::vector<int>{c.setSize});
  const CanvasCall& print = canvas.calls()[1];
  // The stored text is printed as is, leading, trailing and doubled spaces and quotes included.
  EXPECT_EQ(print.text, " Precio  'x' ");
  expectNumbers(print, {1.5, 2.5});
  EXPECT_EQ(print.fontFace, c.printFace);
  EXPECT_EQ(print.fontSize, c.printSize);
}

// An empty face or absent size falls back to the header's value. A size of 0 is still passed to
// SetFont, but the print keeps the initial font; with no size anywhere, 0 is sent. An empty face
// in both places gives an empty face.
INSTANTIATE_TEST_SUITE_P(
    Fonts, StaticTextFontTest,
    ::testing::Values(
        TextFontCase{"OwnFace", "Courier", std::nullopt, "Arial", 10, "Courier", 10, "Courier", 10},
        TextFontCase{"EmptyFace", "", std::nullopt, "Arial", 10, "Arial", 10, "Arial", 10},
        TextFontCase{"NullFace", "", 14, "Arial", 10, "Arial", 14, "Arial", 14},
        TextFontCase{"OwnSize", "Courier", 14, "Arial", 10, "Courier", 14, "Courier", 14},
        TextFontCase{"ZeroSizeKeepsLastFont", "Courier", 0, "Arial", 10, "Courier", 0, "Initial",
                     7},
        TextFontCase{"NoSizeAnywhere", "Courier", std::nullopt, "Arial", std::nullopt, "Courier", 0,
                     "Initial", 7},
        TextFontCase{"NoFaceAnywhere", "", 12, "", 10, "", 12, "", 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StaticImages, DrawsTheBitmapAtItsNaturalSize) {
  // Raw BMP bytes and the same bytes behind withGraphicHeader must draw the same picture.
  for (const QByteArray& value : {sampleBmp(), withGraphicHeader(sampleBmp())}) {
    report::RecordingCanvas canvas;
    drawStaticShape(
        canvas,
        labels::StaticElement{.type = "G", .extentX = 900, .extentY = 900, .picture = value},
        kLetter, 1.25, 0.5);
    ASSERT_EQ(canvas.ops(), std::vector<QString>{"DrawBitmap"});
    // The 900 × 900 extents would scale to 5.13 × 4.95 in, yet the expected size is 1.0 × 1.0, so
    // the extents do not size pictures.
    expectNumbers(canvas.calls()[0], {1.25, 0.5, 1.0, 1.0});
    // Converted to RGB32 before comparing, so a difference in pixel format alone does not fail the
    // test.
    EXPECT_EQ(canvas.calls()[0].image.convertToFormat(QImage::Format_RGB32), samplePicture());
  }
}

// A null picture loads as no bytes (the loader's table test).
TEST(StaticImages, EmptyPictureDrawsNothing) {
  // No bytes, bare or behind the graphic header, yields no canvas call and no error.
  for (const QByteArray& value : {QByteArray(), withGraphicHeader(QByteArray())}) {
    report::RecordingCanvas canvas;
    drawStaticShape(canvas, labels::StaticElement{.type = "G", .picture = value}, kLetter, 1, 1);
    EXPECT_TRUE(canvas.calls().empty());
  }
}

TEST(StaticImages, PictureInAnotherFormatRaisesTheBitmapError) {
  report::RecordingCanvas canvas;
  const labels::StaticElement element =
      labels::StaticElement{.type = "G", .picture = encoded(samplePicture(), "PNG")};
  // The error is raised before anything is recorded, as the next line checks.
  EXPECT_THROW(drawStaticShape(canvas, element, kLetter, 1, 1), InvalidBitmapError);
  EXPECT_TRUE(canvas.calls().empty());
}

}  // namespace
}  // namespace radevore::render
