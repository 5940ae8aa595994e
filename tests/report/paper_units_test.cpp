#include "report/paper_units.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <ostream>

namespace radevore::report {
namespace {

struct RoundingCase {
  double inches;
  int tenths;
};

void PrintTo(const RoundingCase& c, std::ostream* os) {
  *os << c.inches << " in -> " << c.tenths << " tenths of a millimetre";
}

// The same conversion serves the format's custom paper and the printer's paper limits (from
// points), so both sides of the limits check round alike.
const RoundingCase kCases[] = {
    {4.0, 1016},        {2.5, 635}, {0.0, 0}, {0.001, 0}, {0.25, 64},  // 63.5: up to the even 64
    {0.75, 190},         // 190.5: down to the even 190
    {1.25, 318},         // 317.5: up
    {2.25, 572},         // 571.5: up
    {0.125, 32},         // 31.75
    {0.0019685, 0},      // 0.49999...: below the half
    {0.0059055, 1},      // 1.49999...: below the half
    {0.0059056, 2},      // 1.50002...: above the half
    {-0.25, -64},        // -63.5: the even one, not away from zero
    {-0.75, -190},       // -190.5
    {50.0, 12700},       // the longest PDF page
    {200.0, 50800},      // the largest PDF paper
    {36.0 / 72.0, 127},  // a PPD limit of 36 points
};

class PaperRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(PaperRounding, TenthsOfMillimetreRoundTiesToEven) {
  EXPECT_EQ(tenthsOfMillimetre(GetParam().inches), GetParam().tenths);
}

INSTANTIATE_TEST_SUITE_P(Values, PaperRounding, ::testing::ValuesIn(kCases));

// Another part of the process (a printer driver, a library) may have set its own rounding mode:
// the conversion gives the same results under every mode and leaves the mode as it found it.
TEST(PaperRoundingModes, ResultsAndModeStayUnderEveryRoundingMode) {
  const int original = std::fegetround();
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const RoundingCase& c : kCases) {
      EXPECT_EQ(tenthsOfMillimetre(c.inches), c.tenths) << "mode " << mode << ", " << c.inches;
      EXPECT_EQ(std::fegetround(), mode);
    }
  }
  std::fesetround(original);
}

}  // namespace
}  // namespace radevore::report
