#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace radevore::app {

// The environment variable that decides the currency format, as Qt reads it on Unix: LC_ALL,
// else LC_MONETARY, else LANG (the first that is set and not empty); name and value, both ""
// when none is set (the C locale).
struct LocaleVariable {
  QString name;
  QString value;
};
LocaleVariable monetaryLocaleVariable(const QProcessEnvironment& environment);

// The warning for a regional format without a currency symbol (the C or POSIX locale): prices
// print as bare numbers. "" when `currencySymbol` is not empty.
QString missingCurrencyWarning(const QString& currencySymbol,
                               const QProcessEnvironment& environment);

}  // namespace radevore::app
