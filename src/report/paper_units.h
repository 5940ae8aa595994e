#pragma once

namespace radevore::report {

// A paper extent in inches as tenths of a millimetre, the unit of custom paper and printer paper
// limits: inches * 254, rounded to the nearest integer, ties to even (0.25 in gives 64, 0.75 in
// gives 190). Independent of the floating-point rounding mode, which it leaves alone.
int tenthsOfMillimetre(double inches);

}  // namespace radevore::report
