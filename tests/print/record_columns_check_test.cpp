// The records' check on their way to the renderer: totals left out because they were beyond
// range are said once an article, the first label's too (it is checked before drawing, from the
// stream's look-ahead, and again when it is drawn).
#include "print/record_columns_check.h"

#include <gtest/gtest.h>

namespace radevore::print {
namespace {

labels::LabelRecord overflowing(const QString& article, bool overflow) {
  labels::LabelRecord record;
  record.columns =
      std::make_shared<const labels::RecordColumns>(QStringList{"ARTICULO", "PRECIO1", "CANTMIN1"});
  record.values = {Value::text(article), Value::text("1000000000"), Value::text("1000000")};
  record.totPrecioOverflow[0] = overflow;
  return record;
}

TEST(CheckedRecords, EachOverflowIsSaidOnceTheFirstLabelsToo) {
  struct Case {
    const char* name;
    std::vector<bool> overflows;  // of the labels A, B, C in queue order
    QStringList said;
  };
  const Case cases[] = {
      {"First", {true, false, false}, {"TOTAL PRECIO1 del artículo A: 1000000000 x 1000000"}},
      {"Second", {false, true, false}, {"TOTAL PRECIO1 del artículo B: 1000000000 x 1000000"}},
      {"FirstAndLast",
       {true, false, true},
       {"TOTAL PRECIO1 del artículo A: 1000000000 x 1000000",
        "TOTAL PRECIO1 del artículo C: 1000000000 x 1000000"}},
      {"None", {false, false, false}, {}},
  };
  labels::LabelFormat format;
  labels::DataElement total;
  total.name = QStringLiteral("TOTAL PRECIO1");
  total.print = QStringLiteral("S");
  format.dataElements = {total};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<labels::LabelRecord> records;
    for (int i = 0; i < 3; ++i)
      records.push_back(overflowing(QString(QChar(u'A' + i)), c.overflows[static_cast<size_t>(i)]));
    labels::LabelRecordList list(records);
    CheckedRecords checked(list, format);
    // The run checks the stream's look-ahead copy of the first record before drawing.
    const labels::LabelRecord lookAhead = records.front();
    checked.check(lookAhead);
    int drawn = 0;
    while (checked.next() != nullptr) ++drawn;
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(checked.overflows(), c.said);
  }
}

// A column the procedure does not return ends the run naming the element that reads it, its
// position and the column, in the words the format check uses.
TEST(CheckedRecords, AMissingColumnNamesTheElementThatReadsIt) {
  struct Case {
    const char* dataName;
    QStringList columns;  // what the procedure returned
    const char* error;    // "" when the record is whole
  };
  const Case cases[] = {
      {"P.U.M.",
       {"ARTICULO", "PRECIO"},
       "El elemento P.U.M. (120, 40) necesita la columna \"PUM\", que el procedimiento de los "
       "rótulos no devuelve (Field 'PUM' not found)"},
      {"TOTAL PRECIO2",
       {"ARTICULO", "PRECIO2"},
       "El elemento TOTAL PRECIO2 (120, 40) necesita la columna \"CANTMIN2\", que el "
       "procedimiento de los rótulos no devuelve (Field 'CANTMIN2' not found)"},
      {"P.U.M.", {"ARTICULO", "PUM"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataName);
    labels::LabelFormat format;
    labels::DataElement element;
    element.name = QString::fromUtf8(c.dataName);
    element.print = QStringLiteral("S");
    element.posX = 120;
    element.posY = 40;
    format.dataElements = {element};
    labels::LabelRecord record;
    record.columns = std::make_shared<const labels::RecordColumns>(c.columns);
    for (qsizetype i = 0; i < c.columns.size(); ++i) record.values.push_back(Value::text("1"));
    const std::vector<labels::LabelRecord> records{record};
    labels::LabelRecordList list(records);
    CheckedRecords checked(list, format);
    const QString expected = QString::fromUtf8(c.error);
    try {
      checked.check(record);
      EXPECT_TRUE(expected.isEmpty());
    } catch (const labels::MissingFieldError& e) {
      EXPECT_EQ(e.text(), expected);
    }
  }
}

}  // namespace
}  // namespace radevore::print
