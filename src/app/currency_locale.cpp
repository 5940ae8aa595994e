/*
 * Builds the warning shown when prices would print without a currency symbol, naming the locale
 * variable that set that regional format.
 */
#include "app/currency_locale.h"

namespace radevore::app {

LocaleVariable monetaryLocaleVariable(const QProcessEnvironment& environment) {
  // The order matters: LC_ALL overrides LC_MONETARY, which overrides LANG. A variable set to an
  // empty string is skipped like an unset one.
  for (const char* name : {"LC_ALL", "LC_MONETARY", "LANG"}) {
    const QString value = environment.value(QString::fromLatin1(name));
    if (!value.isEmpty()) return {QString::fromLatin1(name), value};
  }
  return {};
}

QString missingCurrencyWarning(const QString& currencySymbol,
                               const QProcessEnvironment& environment) {
  if (!currencySymbol.isEmpty()) return {};
  const LocaleVariable variable = monetaryLocaleVariable(environment);
  // For example, with only LANG=POSIX set, the source reads LANG=POSIX.
  const QString source = variable.name.isEmpty()
                             ? QStringLiteral("ninguna de LC_ALL, LC_MONETARY y LANG está definida")
                             : variable.name + QStringLiteral("=") + variable.value;
  return QStringLiteral(
             "La configuración regional no tiene símbolo de moneda (%1): los precios se imprimen "
             "sin símbolo de moneda. Defina LC_ALL, LC_MONETARY o LANG con la de la tienda, por "
             "ejemplo es_CO.UTF-8.")
      .arg(source);
}

}  // namespace radevore::app
