#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

namespace radevore::testing {

// The pages a ZPL label printer receives from CUPS's Zebra driver, turned back into the dots it
// prints: each ~DG graphic as a 1-bit image (black = a printed dot). ZPL compresses the hex rows:
// a hex digit may stand after count letters (G..Y 1..19, g..y 20..380 in steps of 20, z 400,
// added up), "," ends a row with zeros, "!" ends it with ones and ":" repeats the row before.
std::vector<QImage> zplPages(const QByteArray& zpl);

// The widths of the black and white runs along one row of a page, from its first black dot to
// its last, starting with black.
std::vector<int> runsAlongRow(const QImage& page, int row);

// The page as a thermal printer with +0.5 dot of growth prints it: at twice the resolution,
// every black run across widened by one half-dot (its right edge), white runs narrowed by as much.
QImage grownByHalfADot(const QImage& page);

}  // namespace radevore::testing
