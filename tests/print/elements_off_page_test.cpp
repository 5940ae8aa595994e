// The elements a run leaves out because the format places them beyond the page: each said once,
// static and data elements alike; those on the page, unprinted or settled are not.
#include "print/elements_off_page.h"

#include <gtest/gtest.h>

namespace radevore::print {
namespace {

// Builds a PRECIO data element at (x, y) that is neither repeated nor settled, so that only its
// position and its print flag ("S" unless given, "N" in the NotPrinted case) decide whether it is
// reported.
labels::DataElement price(std::int64_t x, std::int64_t y, const char* print = "S") {
  labels::DataElement element;
  element.name = QStringLiteral("PRECIO");
  element.print = QString::fromLatin1(print);
  element.repeat = QStringLiteral("N");
  element.settled = QStringLiteral("N");
  element.posX = x;
  element.posY = y;
  return element;
}

// Builds an unsettled static element with the text OFERTA; the cases pass the type codes "T", "L",
// "G" and "C", and their expected messages name a text, a line, an image and a rectangle.
labels::StaticElement staticElement(const char* type, std::int64_t x, std::int64_t y) {
  labels::StaticElement element;
  element.type = QString::fromLatin1(type);
  element.text = QStringLiteral("OFERTA");
  element.settled = QStringLiteral("N");
  element.posX = x;
  element.posY = y;
  return element;
}

labels::StaticElement text(std::int64_t x, std::int64_t y) {
  return staticElement("T", x, y);
}

TEST(ElementsOffThePage, EachElementBeyondThePageIsSaidOnce) {
  // said holds the messages expected for the case, in order; an empty list means nothing is
  // reported.
  struct Case {
    const char* name;
    std::vector<labels::DataElement> data;
    std::vector<labels::StaticElement> statics;
    QStringList said;
  };
  // A 4 x 2.5 in page is some 1,500 units across and 2,000 down.
  const Case cases[] = {
      {"OnThePage", {price(440, 190)}, {text(100, 300)}, {}},
      {"PriceBeyondTheRightEdge",
       {price(5000, 190)},
       {},
       {"El elemento PRECIO (5000, 190) empieza fuera del papel (4.00 x 2.50 in): no se "
        "imprime"}},
      {"TextBelowTheBottom",
       {},
       {text(100, 2600)},
       {"El texto \"OFERTA\" (100, 2600) empieza fuera del papel (4.00 x 2.50 in): no se "
        "imprime"}},
      {"LineAndPictureBeyondTheRightEdge",
       {},
       {staticElement("L", 40, 8265), staticElement("G", 9000, 10), staticElement("C", 9000, 10)},
       {"La línea (40, 8265) empieza fuera del papel (4.00 x 2.50 in): no se imprime",
        "La imagen (9000, 10) empieza fuera del papel (4.00 x 2.50 in): no se imprime",
        "El rectángulo (9000, 10) empieza fuera del papel (4.00 x 2.50 in): no se imprime"}},
      {"NotPrinted", {price(5000, 190, "N")}, {}, {}},
  };
  // One format is reused for every case; both element lists are replaced each time, so nothing
  // carries over from the case before.
  labels::LabelFormat format;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    format.dataElements = c.data;
    format.staticElements = c.statics;
    // The page is passed in inches, 4.0 across and 2.5 down, and the messages print it back with
    // two decimals.
    EXPECT_EQ(elementsOffThePage(format, 4.0, 2.5), c.said);
  }
}

}  // namespace
}  // namespace radevore::print
