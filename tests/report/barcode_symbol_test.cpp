// The bar-code layer under the canvas: which text a face's symbol carries, how the encoder's
// modules become whole device dots, and which texts cannot be drawn.
#include "report/barcode_symbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "report/barcode_bars.h"
#include "report/face_table.h"

namespace radevore::report {
namespace {

struct DataCase {
  const char* name;
  Symbology symbology;
  const char* text;
  const char* data;
};

class BarcodeDataOfText : public ::testing::TestWithParam<DataCase> {};

// barcodeData strips only the symbology's own delimiters. Code 39 and its extended set lose
// surrounding asterisks, even an unmatched leading one ("*0012" gives "0012"). Code 128 loses '#'
// but keeps asterisks inside. EAN-13 text passes through unchanged.
TEST_P(BarcodeDataOfText, DelimitersAreTheSymbolsOwn) {
  const DataCase c = GetParam();
  EXPECT_EQ(barcodeData(c.symbology, QString::fromUtf8(c.text)), QString::fromUtf8(c.data));
}

// The name field becomes each instance's test name through the lambda at the end, so each row
// shows up as its own test.
INSTANTIATE_TEST_SUITE_P(
    Texts, BarcodeDataOfText,
    ::testing::Values(
        DataCase{"Code39Wrapped", Symbology::Code39, "*00123*", "00123"},
        DataCase{"Code39CutBeforeTheStop", Symbology::Code39, "*0012", "0012"},
        DataCase{"Code39Unwrapped", Symbology::Code39, "00123", "00123"},
        DataCase{"Code39DelimitersAlone", Symbology::Code39, "**", ""},
        DataCase{"Code39ExtendedWrapped", Symbology::Code39Extended, "*ab-1*", "ab-1"},
        DataCase{"Code128Wrapped", Symbology::Code128, "#7701234567897#", "7701234567897"},
        DataCase{"Code128KeepsAsterisks", Symbology::Code128, "#*1*#", "*1*"},
        DataCase{"Ean13AsStored", Symbology::Ean13, "7701234567897", "7701234567897"},
        DataCase{"Ean13KeepsEverything", Symbology::Ean13, "*770*", "*770*"}),
    [](const auto& info) { return std::string(info.param.name); });

// Code 39: nine elements a character, three of them wide, a narrow gap between characters.
TEST(BarcodeEncoding, Code39HasThreeWideElementsInEveryCharacter) {
  // "10001" is used because every character is a plain Code 39 digit, so the run count depends
  // only on its length.
  const BarcodeModules modules = encodeBarcode(Symbology::Code39, QStringLiteral("10001"));
  const int characters = 5 + 2;  // with start and stop
  // For seven characters this is 7 × 9 element runs plus 6 gaps between them, 69 runs, with no gap
  // after the stop.
  ASSERT_EQ(modules.runs.size(), static_cast<size_t>(characters * 9 + characters - 1));
  for (int c = 0; c < characters; ++c) {
    // Each character takes ten runs: its nine elements, then the narrow gap. So character c starts
    // at c × 10, and the last character's tenth run does not exist (hence the c + 1 guard).
    const auto begin = modules.runs.begin() + c * 10;
    EXPECT_EQ(std::count_if(begin, begin + 9, [](int run) { return run > 1; }), 3) << c;
    if (c + 1 < characters) {
      EXPECT_EQ(*(begin + 9), 1) << "gap after character " << c;
    }
  }
  // The encoder gives wide elements as 2 modules. The layout test below expects them printed 3
  // modules wide, making each character 16 modules with its gap.
  for (const int run : modules.runs) EXPECT_TRUE(run == 1 || run == 2) << run;
}

// Code 128: 11 modules a symbol character (start, data, check), 13 for the stop; digit runs in
// code set C take two digits a character.
TEST(BarcodeEncoding, Code128PacksDigitPairs) {
  const BarcodeModules digits = encodeBarcode(Symbology::Code128, QStringLiteral("77012345"));
  // Eight digits pack into four code-set-C characters: 11 × (start + 4 + check) + 13 = 79 modules.
  EXPECT_EQ(digits.total(), 11 * (1 + 4 + 1) + 13);
  const BarcodeModules letters = encodeBarcode(Symbology::Code128, QStringLiteral("AB"));
  // Letters take one character each, so "AB" gives 11 × 4 + 13 = 57 modules.
  EXPECT_EQ(letters.total(), 11 * (1 + 2 + 1) + 13);
  for (const int run : digits.runs) EXPECT_TRUE(run >= 1 && run <= 4) << run;
}

TEST(BarcodeEncoding, Ean13HasItsGuardsAndTwelveDigits) {
  const BarcodeModules modules = encodeBarcode(Symbology::Ean13, QStringLiteral("7701234567897"));
  // 95 modules: guards of 3, 5 and 3 plus 12 digits of 7 modules each.
  EXPECT_EQ(modules.total(), 95);
  // 59 runs: both end guards, the 5-run centre guard, and 24 runs for each half of six digits.
  EXPECT_EQ(modules.runs.size(), 3u + 24u + 5u + 24u + 3u);
  // The guards: bar, space, bar of one module each at both ends.
  EXPECT_EQ(std::vector<int>(modules.runs.begin(), modules.runs.begin() + 3),
            (std::vector<int>{1, 1, 1}));
  // Only the first and last three runs are checked; the centre guard's position is covered by the
  // run count alone.
  EXPECT_EQ(std::vector<int>(modules.runs.end() - 3, modules.runs.end()),
            (std::vector<int>{1, 1, 1}));
}

// An EAN face prints the retail symbol its stored code is: 13 digits EAN-13, 12 UPC-A, 8 EAN-8,
// each checked by its check digit.
struct RetailCase {
  // The stored code as printed, without delimiters.
  const char* data;
  RetailSymbol retail;
  int modules;
  size_t runs;  // bars and spaces: guards and two per digit
};

// One Symbology::Ean13 face covers all three retail symbols. encodeBarcode picks the symbol from
// the digit count and reports it in retail.
TEST(BarcodeEncoding, EanFacesPrintEan13UpcAAndEan8) {
  const RetailCase cases[] = {
      {"7701234567897", RetailSymbol::Ean13, 95, 3u + 24u + 5u + 24u + 3u},
      {"036000291452", RetailSymbol::UpcA, 95, 3u + 24u + 5u + 24u + 3u},
      {"96385074", RetailSymbol::Ean8, 67, 3u + 16u + 5u + 16u + 3u},
  };
  for (const RetailCase& c : cases) {
    SCOPED_TRACE(c.data);
    // Each code passes its check digit. The wrong-digit variants of the same codes appear in the
    // refused cases.
    const BarcodeModules modules = encodeBarcode(Symbology::Ean13, QString::fromLatin1(c.data));
    EXPECT_EQ(modules.retail, c.retail);
    EXPECT_EQ(modules.total(), c.modules);
    EXPECT_EQ(modules.runs.size(), c.runs);
  }
  // Non-retail symbologies leave retail at None.
  EXPECT_EQ(encodeBarcode(Symbology::Code39, QStringLiteral("10001")).retail, RetailSymbol::None);
}

// One row per text encodeBarcode must refuse, with the error kind and part of the message
// expected.
struct RefusedCase {
  const char* name;
  Symbology symbology;
  const char* data;
  BarcodeDataError::Kind kind;
  // Rows that leave reason empty check only the kind and that the message quotes the data, since
  // every text contains an empty string.
  const char* reason = "";  // in Spanish, beside libzint's own text
};

class RefusedBarcode : public ::testing::TestWithParam<RefusedCase> {};

// A refused text must throw BarcodeDataError rather than return runs. The message must quote the
// data as given and contain the row's reason.
TEST_P(RefusedBarcode, SaysWhyAndDrawsNothing) {
  const RefusedCase c = GetParam();
  try {
    encodeBarcode(c.symbology, QString::fromUtf8(c.data));
    // Reached only if encodeBarcode returned, which counts as a failure for every row.
    FAIL() << "encoded";
  } catch (const BarcodeDataError& e) {
    EXPECT_EQ(e.kind(), c.kind);
    EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.data))) << e.text().toStdString();
    EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.reason))) << e.text().toStdString();
  }
}

// Code 39 refuses characters outside its set, such as '~', 'Ñ' and '_'; the extended set and Code
// 128 refuse '€'. Every EAN refusal is NotEan13: a wrong check digit for 13, 12 or 8 digits, a
// length of 10 or 14, or a letter.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedBarcode,
    ::testing::Values(
        RefusedCase{"Code39Tilde", Symbology::Code39, "10~01", BarcodeDataError::Kind::Unencodable,
                    "el carácter \"~\" no existe en Code 39 (Error "},
        RefusedCase{"Code39Accent", Symbology::Code39, "AÑO", BarcodeDataError::Kind::Unencodable,
                    "el carácter \"Ñ\" no existe en Code 39 (Error "},
        RefusedCase{"Code39Underscore", Symbology::Code39, "Q_0002",
                    BarcodeDataError::Kind::Unencodable, "el carácter \"_\" no existe en Code 39"},
        RefusedCase{"Code39ExtendedEuro", Symbology::Code39Extended, "A€",
                    BarcodeDataError::Kind::Unencodable,
                    "el carácter \"€\" no existe en Code 39 extendido"},
        RefusedCase{"Code128Euro", Symbology::Code128, "1€", BarcodeDataError::Kind::Unencodable,
                    "el carácter \"€\" no existe en Code 128 (Error "},
        RefusedCase{"Ean13WrongCheckDigit", Symbology::Ean13, "7701234567891",
                    BarcodeDataError::Kind::NotEan13},
        RefusedCase{"Ean13TwelveDigits", Symbology::Ean13, "770123456789",
                    BarcodeDataError::Kind::NotEan13},
        RefusedCase{"UpcAWrongCheckDigit", Symbology::Ean13, "036000291453",
                    BarcodeDataError::Kind::NotEan13, "no es un código EAN-13, UPC-A ni EAN-8"},
        RefusedCase{"Ean8WrongCheckDigit", Symbology::Ean13, "96385075",
                    BarcodeDataError::Kind::NotEan13},
        RefusedCase{"TenDigits", Symbology::Ean13, "1234567890", BarcodeDataError::Kind::NotEan13},
        RefusedCase{"Ean13Letters", Symbology::Ean13, "77012345678A0",
                    BarcodeDataError::Kind::NotEan13},
        RefusedCase{"Ean13Fourteen", Symbology::Ean13, "17701234567897",
                    BarcodeDataError::Kind::NotEan13}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty data is not an error: both symbologies return no runs, so nothing is drawn.
TEST(BarcodeEncoding, EmptyDataDrawsNoSymbol) {
  EXPECT_TRUE(encodeBarcode(Symbology::Code39, QString()).runs.empty());
  EXPECT_TRUE(encodeBarcode(Symbology::Ean13, QString()).runs.empty());
}

// A font size in points and a device resolution, with the module width in dots the layout is
// expected to choose.
struct LayoutCase {
  const char* name;
  Symbology symbology;
  double points;
  int dpi;
  int module;  // dots
};

class BarcodeLayout : public ::testing::TestWithParam<LayoutCase> {};

// Every bar on whole dots, every element of a class the same width, the bars' top where the
// font's would be, the left end at x.
TEST_P(BarcodeLayout, ModulesAreWholeUniformDots) {
  const LayoutCase c = GetParam();
  const QString data =
      c.symbology == Symbology::Ean13 ? QStringLiteral("7701234567897") : QStringLiteral("10001");
  const BarcodeModules modules = encodeBarcode(c.symbology, data);
  // The fractional left and baseline check that positions are rounded to whole dots: 101.4 puts
  // the symbol's left end at 101 plus its leading modules.
  const double left = 101.4;
  const double baseline = 400.6;
  const BarcodeBars bars = layOutBarcode(c.symbology, modules, c.points, c.dpi, left, baseline);
  EXPECT_EQ(bars.moduleDots, c.module);
  ASSERT_FALSE(bars.bars.empty());

  const BarcodeFontGeometry font = barcodeFontGeometry(c.symbology);
  // One em in device dots, e.g. 12 pt at 203 dpi is 12 / 72 × 203 ≈ 33.8 dots. The font geometry
  // gives the bar top and bottom as fractions of it above the baseline.
  const double em = c.points / 72.0 * c.dpi;
  EXPECT_EQ(bars.bars.front().left(), std::lround(left) + font.leadingModules * c.module);
  std::set<int> widths;
  std::set<int> gaps;
  for (size_t i = 0; i < bars.bars.size(); ++i) {
    const QRect& bar = bars.bars[i];
    EXPECT_NEAR(bar.top(), baseline - font.topEm * em, 0.5);
    // QRect::bottom() is top + height − 1, so bottom() + 1 is the row just below the bar, compared
    // with the font's bottom edge.
    EXPECT_NEAR(bar.bottom() + 1, baseline - font.bottomEm * em, 0.5);
    widths.insert(bar.width());
    // right() is likewise left + width − 1, so the space between bars is left − previous right −
    // 1.
    if (i > 0) gaps.insert(bar.left() - bars.bars[i - 1].right() - 1);
  }
  // Code 39 prints narrow and wide (three modules); the other symbologies' runs are one to four
  // modules.
  std::set<int> allowed;
  if (c.symbology == Symbology::Code39) {
    allowed = {c.module, 3 * c.module};
  } else {
    allowed = {c.module, 2 * c.module, 3 * c.module, 4 * c.module};
  }
  for (const int w : widths) EXPECT_TRUE(allowed.count(w)) << "bar " << w;
  for (const int g : gaps) EXPECT_TRUE(allowed.count(g)) << "space " << g;
  // The printed symbol is as wide as its modules make it.
  const int modulesWide =
      c.symbology == Symbology::Code39 ? 7 * 16 - 1 : modules.total() + font.leadingModules;
  EXPECT_EQ(bars.width, modulesWide * c.module);
}

// The Ean13 rows keep a 2-dot module at every listed size and resolution.
INSTANTIATE_TEST_SUITE_P(Sizes, BarcodeLayout,
                         ::testing::Values(
                             // Below two dots the module prints two: one-dot modules do not
                             // survive a thermal printer's growth.
                             LayoutCase{"Code39At4pt203", Symbology::Code39, 4, 203, 2},
                             LayoutCase{"Code39At12pt203", Symbology::Code39, 12, 203, 2},
                             LayoutCase{"Code39At16pt203", Symbology::Code39, 16, 203, 2},
                             LayoutCase{"Code39At18pt203", Symbology::Code39, 18, 203, 2},
                             LayoutCase{"Code39At48pt203", Symbology::Code39, 48, 203, 4},
                             LayoutCase{"Code39At16pt300", Symbology::Code39, 16, 300, 2},
                             LayoutCase{"Code128At12pt203", Symbology::Code128, 12, 203, 2},
                             LayoutCase{"Code128At30pt203", Symbology::Code128, 30, 203, 3},
                             LayoutCase{"Code128At48pt300", Symbology::Code128, 48, 300, 6},
                             LayoutCase{"Ean13At16pt203", Symbology::Ean13, 16, 203, 2},
                             LayoutCase{"Ean13At8pt300", Symbology::Ean13, 8, 300, 2},
                             LayoutCase{"Ean13At48pt203", Symbology::Ean13, 48, 203, 2},
                             LayoutCase{"Ean13At48pt300", Symbology::Ean13, 48, 300, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The module a symbol takes in its room: the readable one where it fits, else the largest that
// fits, and the readable one again where not even 1 dot a module would stay in it. "*10001*" in
// Code 39 is 111 modules wide, EAN-13 106 with its leading digit.
struct FitCase {
  // The room is the width in dots the symbol may take. The expected module follows the rule above,
  // traced with the 111- and 106-module widths.
  const char* name;
  Symbology symbology;
  const char* data;
  double points;
  int dpi;
  double roomDots;
  int module;
};

class BarcodeFit : public ::testing::TestWithParam<FitCase> {};

// The last argument of layOutBarcode forces the module width, so the laid-out width must equal
// symbolModules × the chosen module.
TEST_P(BarcodeFit, TakesTheLargestModuleThatStaysInItsRoom) {
  const FitCase& c = GetParam();
  const BarcodeModules modules = encodeBarcode(c.symbology, QString::fromUtf8(c.data));
  EXPECT_EQ(fittingModuleDots(c.symbology, modules, c.points, c.dpi, c.roomDots), c.module);
  const BarcodeBars bars =
      layOutBarcode(c.symbology, modules, c.points, c.dpi, 0, 100, 0, c.module);
  EXPECT_EQ(bars.width, symbolModules(c.symbology, modules) * c.module);
}

// Code 39 at 12 pt: room 222 fits 111 × 2 exactly, 221 drops to 1, 111 still fits at 1, and 110
// returns the readable 2. At 48 pt, 400 / 111 allows 3. EAN-13: 212 fits 106 × 2, 211 gives 1, 350
// gives 3.
INSTANTIATE_TEST_SUITE_P(
    Rooms, BarcodeFit,
    ::testing::Values(FitCase{"Code39Roomy", Symbology::Code39, "10001", 12, 203, 1000, 2},
                      FitCase{"Code39Exactly", Symbology::Code39, "10001", 12, 203, 222, 2},
                      FitCase{"Code39OneDotShort", Symbology::Code39, "10001", 12, 203, 221, 1},
                      FitCase{"Code39AtOneDot", Symbology::Code39, "10001", 12, 203, 111, 1},
                      FitCase{"Code39NothingFits", Symbology::Code39, "10001", 12, 203, 110, 2},
                      FitCase{"Code39At48pt", Symbology::Code39, "10001", 48, 203, 400, 3},
                      FitCase{"Ean13Roomy", Symbology::Ean13, "7701234567897", 16, 203, 212, 2},
                      FitCase{"Ean13Narrow", Symbology::Ean13, "7701234567897", 16, 203, 211, 1},
                      FitCase{"Ean13At72pt300", Symbology::Ean13, "7701234567897", 72, 300, 350,
                              3}),
    [](const auto& info) { return std::string(info.param.name); });

// A font face name and the symbology FaceTable should map it to, or nullopt for a face that is not
// a bar-code font.
struct FaceCase {
  const char* face;
  std::optional<Symbology> symbology;
};

class BarcodeFaces : public ::testing::TestWithParam<FaceCase> {};

// A default-built FaceTable already knows these faces. Matching ignores letter case but not
// spacing or missing words: "Free 3 of 9 " with a trailing space and "Libre Barcode" alone are not
// matched.
TEST_P(BarcodeFaces, NamesMatchIgnoringCase) {
  const FaceTable faces;
  EXPECT_EQ(faces.barcodeSymbology(QString::fromUtf8(GetParam().face)), GetParam().symbology);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BarcodeFaces,
    ::testing::Values(FaceCase{"Libre Barcode 39", Symbology::Code39},
                      FaceCase{"libre barcode 39", Symbology::Code39},
                      FaceCase{"Libre Barcode 39 Extended Text", Symbology::Code39Extended},
                      FaceCase{"Libre Barcode 128", Symbology::Code128},
                      FaceCase{"Libre Barcode EAN13 Text", Symbology::Ean13},
                      FaceCase{"Free 3 of 9", Symbology::Code39},
                      FaceCase{"FREE 3 OF 9 EXTENDED", Symbology::Code39Extended},
                      FaceCase{"3 of 9 Barcode", Symbology::Code39},
                      FaceCase{"IDAutomationHC39M", Symbology::Code39},
                      FaceCase{"Code 128", Symbology::Code128},
                      FaceCase{"EAN-13", Symbology::Ean13}, FaceCase{"ean13", Symbology::Ean13},
                      FaceCase{"Arial", std::nullopt}, FaceCase{"Libre Barcode", std::nullopt},
                      FaceCase{"Free 3 of 9 ", std::nullopt}));

// Each installation line is "face,symbology". Whitespace around either part is trimmed, the
// symbology name ignores case and spacing ("code39", "Code 128"), and blank lines are skipped
// without a problem.
TEST(BarcodeFaceFile, LinesAddFacesAndBadLinesAreSaid) {
  FaceTable faces;
  const QStringList problems =
      faces.addInstallationLines({QStringLiteral("Barcode Tienda,code39"), QStringLiteral(""),
                                  QStringLiteral("  Otra Fuente 128 , Code 128"),
                                  QStringLiteral("Sin simbologia"), QStringLiteral("Rara,qr")});
  EXPECT_EQ(faces.barcodeSymbology(QStringLiteral("barcode tienda")), Symbology::Code39);
  EXPECT_EQ(faces.barcodeSymbology(QStringLiteral("Otra Fuente 128")), Symbology::Code128);
  // Two lines fail: "Sin simbologia" has no comma and "qr" names no known symbology. Each failure
  // gives one problem text, in line order.
  ASSERT_EQ(problems.size(), 2);
  EXPECT_TRUE(problems[0].contains(QStringLiteral("línea 4"))) << problems[0].toStdString();
  EXPECT_TRUE(problems[1].contains(QStringLiteral("Rara,qr"))) << problems[1].toStdString();
}

}  // namespace
}  // namespace radevore::report
