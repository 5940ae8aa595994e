#include "report/paper_units.h"

#include <cmath>

namespace radevore::report {

int tenthsOfMillimetre(double inches) {
  const double scaled = inches * 254.0;
  double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  // floor and the subtraction are exact, so a tie is seen as exactly one half.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<int>(whole);
}

}  // namespace radevore::report
