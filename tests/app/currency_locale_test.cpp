/*
 * Checks which environment variable decides the monetary format: LC_ALL before LC_MONETARY before
 * LANG, with LC_NUMERIC set in every case and never chosen. It also checks that
 * missingCurrencyWarning stays silent when a currency symbol is given and otherwise names the
 * deciding variable and its value.
 */
#include "app/currency_locale.h"

#include <gtest/gtest.h>

#include "support/case_printing.h"

namespace radevore::app {
namespace {

struct LocaleCase {
  const char* name;
  const char* lcAll;
  const char* lcMonetary;
  const char* lang;
  const char* variable;  // the one that decides, "" for none
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " LC_ALL " << printable(c.lcAll) << " LC_MONETARY " << printable(c.lcMonetary)
      << " LANG " << printable(c.lang) << " -> " << printable(c.variable);
}

class MonetaryLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(MonetaryLocale, FirstSetVariableDecides) {
  const LocaleCase& c = GetParam();
  QProcessEnvironment environment;
  // Only non-empty fields are inserted, so "" leaves that variable unset.
  if (*c.lcAll) environment.insert("LC_ALL", c.lcAll);
  if (*c.lcMonetary) environment.insert("LC_MONETARY", c.lcMonetary);
  if (*c.lang) environment.insert("LANG", c.lang);
  environment.insert("LC_NUMERIC", "de_DE.UTF-8");  // numbers, not the currency
  const LocaleVariable variable = monetaryLocaleVariable(environment);
  EXPECT_EQ(variable.name, QString::fromLatin1(c.variable));
  // The chosen value must be the environment's own; with no variable set, both name and value are
  // empty.
  EXPECT_EQ(variable.value, variable.name.isEmpty() ? QString() : environment.value(variable.name));

  // Only a format without a currency symbol is warned about, naming what decided it.
  EXPECT_EQ(missingCurrencyWarning(QStringLiteral("$"), environment), QString());
  const QString warning = missingCurrencyWarning(QString(), environment);
  EXPECT_TRUE(warning.contains(QStringLiteral("sin símbolo de moneda"))) << warning.toStdString();
  if (!variable.name.isEmpty()) {
    EXPECT_TRUE(warning.contains(variable.name + u'=' + variable.value)) << warning.toStdString();
  }
}

// AllBeatsTheRest shows that a set LC_ALL wins even when its value is C. NoneSet expects an empty
// name, and then the warning is only checked for its phrase.
INSTANTIATE_TEST_SUITE_P(
    Variables, MonetaryLocale,
    ::testing::Values(LocaleCase{"AllBeatsTheRest", "C", "es_CO.UTF-8", "es_CO.UTF-8", "LC_ALL"},
                      LocaleCase{"MonetaryBeatsLang", "", "C.UTF-8", "es_CO.UTF-8", "LC_MONETARY"},
                      LocaleCase{"LangAlone", "", "", "POSIX", "LANG"},
                      LocaleCase{"NoneSet", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::app
