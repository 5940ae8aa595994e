#pragma once

#include <QImage>
#include <QSize>

namespace radevore::report {

// A white page of `dots` for a canvas to paint on at `dpi`: fonts and pens measure in its dots.
QImage blankPage(QSize dots, int dpi);
// Makes a page of blankPage() white again, also while a painter is active on it.
void whitenPage(QImage& page);

// The painted page as the printer's dots: 1 bit a dot, 1 = a printed (black) dot, rows padded
// to whole bytes with unprinted dots. A dot prints where the paint is darker than mid-grey.
QImage pageDots(const QImage& painted);

}  // namespace radevore::report
