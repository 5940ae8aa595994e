/*
 * Tests the text and number output helpers and the RegionalSettings wrapper around QLocale.
 * imprima_cadena cuts a value by a data element's 1-based start and length, counted in characters,
 * and prints it with one PrintAt. imprima_numero parses a value in the locale's number form,
 * formats it with a decimal count read as decimalPlaces reads it and, for currency, with the
 * locale's currency pattern, then prints it right-aligned with PrintRightAt. RegionalSettings
 * supplies separators, currency patterns, standalone month and weekday names and date formats;
 * tests build it from named locales so results do not depend on the machine.
 */
#include "render/text_output.h"

#include <gtest/gtest.h>

#include "format_builders.h"
#include "support/recording_canvas.h"

namespace radevore::render {
namespace {

using namespace radevore::testing;

// Only the cut start and length vary between the cut cases.
labels::DataElement cutElement(Int ini, Int length) {
  return labels::DataElement{.name = "CODIGO", .cutStart = ini, .cutLength = length};
}

// Renders an absent Int as "null" in trace messages, so an absent start or length is told apart
// from 0.
std::string shown(Int value) {
  return value ? std::to_string(*value) : std::string("null");
}

struct CutCase {
  const char16_t* value;
  Int ini;
  Int length;
  const char16_t* printed;
};

TEST(TextOutput, CutsByStartAndLength) {
  // Start is 1-based, and a null, 0 or negative start all begin at the first character (-5 with
  // length 2 gives "AB"). A run past the end stops at the end (7, 4 gives "GH"); a start past it
  // gives "". A negative length gives "", while a null or 0 length leaves the text uncut. A length
  // of 2147483647 from start 1 returns the whole text.
  const CutCase cases[] = {
      {u"ABCDEFGH", 3, 4, u"CDEF"},
      {u"ABCDEFGH", std::nullopt, 4, u"ABCD"},
      {u"ABCDEFGH", 0, 4, u"ABCD"},
      {u"ABCDEFGH", -5, 2, u"AB"},
      {u"ABCDEFGH", 7, 4, u"GH"},
      {u"ABCDEFGH", 8, 1, u"H"},
      {u"ABCDEFGH", 9, 4, u""},
      {u"ABCDEFGH", std::nullopt, -1, u""},
      {u"ABCDEFGH", 3, -1, u""},
      {u"ABCDEFGH", 1, 2147483647, u"ABCDEFGH"},
      // no cut: length null or 0, whatever the start
      {u"ABCDEFGH", 3, std::nullopt, u"ABCDEFGH"},
      {u"ABCDEFGH", 3, 0, u"ABCDEFGH"},
      {u"ABCDEFGH", 9, 0, u"ABCDEFGH"},
      // characters, not bytes or UTF-16 units
      {u"MAÑANA", std::nullopt, 3, u"MAÑ"},
      {u"MAÑANA", 3, 2, u"ÑA"},
      {u"\U0001F600AB", 2, 1, u"A"},
      {u"\U0001F600AB", 1, 1, u"\U0001F600"},
      {u"", 1, 3, u""},
  };
  for (const CutCase& c : cases) {
    // Built from UTF-16, so the surrogate pair of U+1F600 counts as one character: start 2 with
    // length 1 yields "A", start 1 yields the emoji whole.
    const QString value = QString::fromUtf16(c.value);
    SCOPED_TRACE(value.toStdString() + " ini " + shown(c.ini) + " long " + shown(c.length));
    report::RecordingCanvas canvas;
    imprima_cadena(canvas, value, 1.25, 2.5, cutElement(c.ini, c.length));
    // Every case, including those that print "", makes exactly one PrintAt at the given position.
    ASSERT_EQ(canvas.calls().size(), 1u);
    const auto& call = canvas.calls()[0];
    EXPECT_EQ(call.op, "PrintAt");
    EXPECT_EQ(call.text, QString::fromUtf16(c.printed));
    EXPECT_DOUBLE_EQ(call.numbers[0], 1.25);
    EXPECT_DOUBLE_EQ(call.numbers[1], 2.5);
  }
}

TEST(TextOutput, PrintsAnEmptyTextToo) {
  report::RecordingCanvas canvas;
  // A null QString still yields one PrintAt, of an empty text.
  imprima_cadena(canvas, QString(), 1, 2, cutElement(std::nullopt, std::nullopt));
  ASSERT_EQ(canvas.ops(), std::vector<QString>{"PrintAt"});
  EXPECT_EQ(canvas.calls()[0].text, "");
}

TEST(TextOutput, AnElementWithoutCutPrintsTheWholeText) {
  report::RecordingCanvas canvas;
  // An element with no cut fields set behaves like one with a null length.
  imprima_cadena(canvas, "ABCDEFGH", 1, 2, labels::DataElement{.name = "CODIGO"});
  ASSERT_EQ(canvas.callsOf("PrintAt").size(), 1u);
  EXPECT_EQ(canvas.callsOf("PrintAt")[0].text, "ABCDEFGH");
}

TEST(DecimalPlaces, ReadsAWholeIntegerElseTwo) {
  // The whole string must be an integer: leading spaces and a plus sign are accepted, while
  // trailing characters ("3 ", "3a") or a fraction give the default 2. Parsed values are clamped
  // to 0..4 ("-1" gives 0, "7" gives 4), but a value beyond int range ("2147483648", twenty nines)
  // falls back to 2 instead of being clamped.
  const std::pair<const char*, int> cases[] = {
      {"", 2},
      {"2,5", 2},
      {"2.5", 2},
      {"dos", 2},
      {"3 ", 2},
      {"3a", 2},
      {"-", 2},
      {" ", 2},
      {"0", 0},
      {"1", 1},
      {"3", 3},
      {"  3", 3},
      {"+3", 3},
      {"4", 4},
      {"004", 4},
      {"-1", 0},
      {"-0", 0},
      {"7", 4},
      {"2147483647", 4},
      {"2147483648", 2},
      {"-2147483648", 0},
      {"99999999999999999999", 2},
  };
  for (const auto& [text, places] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(decimalPlaces(QString::fromLatin1(text)), places);
  }
}

// printed is the expected PrintRightAt text; nullptr means the value must produce no canvas call
// at all.
struct NumberCase {
  const char* locale;
  const char16_t* value;
  bool currency;
  const char* decimals;
  const char16_t* printed;  // nullptr: no canvas call
};

TEST(NumberOutput, FormatsWithTheRegionalSettingsAlignedRight) {
  // Decimals follow decimalPlaces: "9" prints 0.0002 with four places and "-1" prints 12.5 as 12.
  // Rounding carries through the groups (999.995 gives 1,000.00), -0.004 prints without a sign,
  // and 0.125 gives 0.12 while 0.135 gives 0.14. Currency follows each locale's pattern, with
  // parentheses for a negative en_US amount; the "C" locale adds no symbol.
  const NumberCase cases[] = {
      {"es_CO", u"12345,6", false, "2", u"12.345,60"},
      {"en_US", u"12345.6", false, "2", u"12,345.60"},
      {"de_DE", u"12345,6", false, "2", u"12.345,60"},
      {"es_CO", u"12345,6", false, "0", u"12.346"},
      {"en_US", u"12345.6", false, "3", u"12,345.600"},
      {"en_US", u"1234567.5", false, "0", u"1,234,568"},
      {"en_US", u"12345.6", false, "", u"12,345.60"},
      {"en_US", u"12345.6", false, "2,5", u"12,345.60"},
      {"en_US", u"12345.6", false, "dos", u"12,345.60"},
      {"en_US", u"0.0002", false, "4", u"0.0002"},
      {"en_US", u"0.0002", false, "9", u"0.0002"},
      {"en_US", u"12.5", false, "-1", u"12"},
      {"en_US", u"0", false, "2", u"0.00"},
      {"en_US", u"0.125", false, "2", u"0.12"},
      {"en_US", u"0.135", false, "2", u"0.14"},
      {"en_US", u"999.995", false, "2", u"1,000.00"},
      {"es_CO", u"-12345,6", false, "2", u"-12.345,60"},
      {"en_US", u"-12345.6", false, "2", u"-12,345.60"},
      {"en_US", u"-0.004", false, "2", u"0.00"},
      {"es_CO", u"12345,6", true, "2", u"$12.345,60"},
      {"en_US", u"12345.6", true, "2", u"$12,345.60"},
      {"de_DE", u"12345,6", true, "2", u"12.345,60\u00a0€"},
      {"nl_NL", u"12345,6", true, "0", u"€\u00a012.346"},
      {"es_CO", u"-12345,6", true, "2", u"$-12.345,60"},
      {"en_US", u"-12345.6", true, "2", u"($12,345.60)"},
      {"de_DE", u"-12345,6", true, "2", u"-12.345,60\u00a0€"},
      {"C", u"-12345.6", true, "2", u"-12,345.60"},
      // nothing to print: empty value, or not a number in this region's form
      {"en_US", u"", false, "2", nullptr},
      {"en_US", u"", true, "2", nullptr},
      {"en_US", u"12345,6", false, "2", nullptr},
      {"de_DE", u"12.345,6", false, "2", nullptr},
      {"en_US", u"abc", true, "2", nullptr},
  };
  for (const NumberCase& c : cases) {
    const QString value = QString::fromUtf16(c.value);
    SCOPED_TRACE(std::string(c.locale) + " " + value.toStdString() + " d=" + c.decimals +
                 (c.currency ? " currency" : " number"));
    // Each case gets its own settings from the named locale.
    const RegionalSettings regional{QLocale(QString::fromLatin1(c.locale))};
    report::RecordingCanvas canvas;
    imprima_numero(canvas, value, 3.5, 1.75, c.currency, QString::fromLatin1(c.decimals), regional);
    // An empty value, or one not in the locale's form such as en_US "12345,6" or de_DE "12.345,6"
    // with its group separator, skips printing entirely.
    if (c.printed == nullptr) {
      EXPECT_TRUE(canvas.calls().empty());
      continue;
    }
    ASSERT_EQ(canvas.calls().size(), 1u);
    const auto& call = canvas.calls()[0];
    EXPECT_EQ(call.op, "PrintRightAt");
    EXPECT_EQ(call.text, QString::fromUtf16(c.printed));
    EXPECT_DOUBLE_EQ(call.numbers[0], 3.5);
    EXPECT_DOUBLE_EQ(call.numbers[1], 1.75);
  }
}

// Right alignment: "$5,00" and "$1.234.567,89" are both placed by the same x, 4.0, as their right
// end, and no left-aligned PrintAt is used.
TEST(NumberOutput, NumbersOfDifferentLengthsEndAtTheSameX) {
  const RegionalSettings regional{QLocale(QStringLiteral("es_CO"))};
  report::RecordingCanvas canvas;
  imprima_numero(canvas, "5", 4.0, 1.0, true, "2", regional);
  imprima_numero(canvas, "1234567,89", 4.0, 1.5, true, "2", regional);
  const auto calls = canvas.callsOf("PrintRightAt");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, "$5,00");
  EXPECT_EQ(calls[1].text, "$1.234.567,89");
  EXPECT_DOUBLE_EQ(calls[0].numbers[0], calls[1].numbers[0]);
  EXPECT_TRUE(canvas.callsOf("PrintAt").empty());
}

TEST(RegionalSettings, LearnsTheCurrencyPatternsFromTheLocale) {
  // In the patterns ¤ stands for the currency symbol and n for the number; the placement says
  // where the symbol sits, the space being a no-break space U+00A0.
  struct Case {
    const char* locale;
    RegionalSettings::CurrencyPlacement placement;
    const char16_t* positive;
    const char16_t* negative;
  } cases[] = {
      {"en_US", RegionalSettings::CurrencyPlacement::Before, u"¤n", u"(¤n)"},
      {"es_CO", RegionalSettings::CurrencyPlacement::Before, u"¤n", u"¤-n"},
      {"de_DE", RegionalSettings::CurrencyPlacement::AfterWithSpace, u"n\u00a0¤", u"-n\u00a0¤"},
      {"nl_NL", RegionalSettings::CurrencyPlacement::BeforeWithSpace, u"¤\u00a0n", u"(¤\u00a0n)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const RegionalSettings r{QLocale(QString::fromLatin1(c.locale))};
    EXPECT_EQ(r.currencyPlacement(), c.placement);
    EXPECT_EQ(r.currencyPattern(), QString::fromUtf16(c.positive));
    EXPECT_EQ(r.negativeCurrencyPattern(), QString::fromUtf16(c.negative));
  }
}

// weekdayName(2) is Tuesday ("martes"), so weekdays count from Monday as 1, as in QLocale.
// formatDateInWords keeps the order weekday, month day, year for every locale shown.
TEST(RegionalSettings, AnswersSeparatorsDatesAndNames) {
  const RegionalSettings es{QLocale(QStringLiteral("es_CO"))};
  EXPECT_EQ(es.currencySymbol(), "$");
  EXPECT_EQ(es.thousandsSeparator(), u'.');
  EXPECT_EQ(es.decimalSeparator(), u',');
  EXPECT_EQ(es.weekdayName(2), "martes");
  EXPECT_EQ(es.monthName(3), "marzo");
  EXPECT_EQ(es.formatShortDate(QDate(2024, 3, 5)),
            QLocale(QStringLiteral("es_CO")).toString(QDate(2024, 3, 5), QLocale::ShortFormat));
  EXPECT_EQ(es.formatDateInWords(QDate(2024, 3, 5)), "martes, marzo 5, 2024");

  const RegionalSettings us{QLocale(QStringLiteral("en_US"))};
  EXPECT_EQ(us.formatShortDate(QDate(2024, 3, 5)), "3/5/24");
  EXPECT_EQ(us.formatDateInWords(QDate(2024, 12, 25)), "Wednesday, December 25, 2024");
  // A year below 1000 is padded to four digits.
  EXPECT_EQ(us.formatDateInWords(QDate(987, 1, 1)).right(4), "0987");
  // A midnight timestamp prints as the short date alone; any other time adds hours, minutes and
  // seconds.
  EXPECT_EQ(us.formatTimestamp(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "3/5/24");
  EXPECT_EQ(us.formatTimestamp(QDateTime(QDate(2024, 3, 5), QTime(17, 45, 10))),
            "3/5/24 5:45:10 PM");
}

// Month and weekday names as they stand alone (the nominative form the Windows long names
// give), not the in-sentence form some languages use after a day number ("marca", "tiistaina").
TEST(RegionalSettings, DateInWordsUsesTheStandaloneMonthName) {
  struct Case {
    const char* locale;
    const char16_t* month;       // March, standing alone
    const char16_t* inSentence;  // the form that must not appear
    const char16_t* words;       // Tuesday 5 March 2024
  };
  const Case cases[] = {
      {"ru_RU", u"март", u"марта", u"вторник, март 5, 2024"},
      {"ca_ES", u"març", u"de març", u"dimarts, març 5, 2024"},
      {"pl_PL", u"marzec", u"marca", u"wtorek, marzec 5, 2024"},
      {"uk_UA", u"березень", u"березня", u"вівторок, березень 5, 2024"},
      {"cs_CZ", u"březen", u"března", u"úterý, březen 5, 2024"},
      {"el_GR", u"Μάρτιος", u"Μαρτίου", u"Τρίτη, Μάρτιος 5, 2024"},
      {"fi_FI", u"maaliskuu", u"maaliskuuta", u"tiistai, maaliskuu 5, 2024"},
      {"es_CO", u"marzo", u"marzo", u"martes, marzo 5, 2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const QLocale locale(QString::fromLatin1(c.locale));
    // This pins QLocale's long name to the in-sentence form, so the next checks prove
    // RegionalSettings picks the standalone one; for es_CO both forms are the same.
    EXPECT_EQ(locale.monthName(3, QLocale::LongFormat), QString::fromUtf16(c.inSentence));
    const RegionalSettings r{locale};
    EXPECT_EQ(r.monthName(3), QString::fromUtf16(c.month));
    EXPECT_EQ(r.formatDateInWords(QDate(2024, 3, 5)), QString::fromUtf16(c.words));
  }
  // Finnish puts the weekday in the essive inside a sentence.
  const QLocale finnish(QStringLiteral("fi_FI"));
  EXPECT_EQ(finnish.dayName(2, QLocale::LongFormat), "tiistaina");
  EXPECT_EQ(RegionalSettings(finnish).weekdayName(2), "tiistai");
}

// A default-constructed instance wraps QLocale::system(); the other tests name their locales so
// they do not depend on the machine.
TEST(RegionalSettings, DefaultsToTheSystemLocale) {
  const RegionalSettings r;
  EXPECT_EQ(r.locale(), QLocale::system());
}

}  // namespace
}  // namespace radevore::render
