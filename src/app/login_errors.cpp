/*
 * Turns a database error raised while logging in into the window's text. The checks look for known
 * status codes in the error. A login rejection is checked first, then a file that could not be
 * opened, worded by which database failed and whether the server said the file is missing.
 * Anything else is passed through as the server's text.
 */
#include "app/login_errors.h"

#include <ibase.h>

#include <algorithm>

namespace radevore::app {

namespace {

bool hasCode(const db::DbError& error, long code) {
  return std::find(error.codes().begin(), error.codes().end(), code) != error.codes().end();
}

// The server's text on one line, for the parentheses.
QString original(const db::DbError& error) {
  QString text = error.text();
  // Example: "a\n-b\nc" becomes "a: b c".
  text.replace(QStringLiteral("\n-"), QStringLiteral(": "));
  text.replace(u'\n', u' ');
  return text;
}

}  // namespace

QString loginErrorText(const db::DbError& error, LoginDatabase database, const QString& company,
                       const QString& path) {
  // Checked before the open error, so an error carrying both codes reads as wrong credentials.
  if (hasCode(error, isc_login)) {
    return QStringLiteral("Usuario o contraseña incorrectos (%1)").arg(original(error));
  }
  if (hasCode(error, isc_io_open_err)) {
    // The server's own words tell a missing file from one it may not read.
    const bool missing = error.text().contains(QLatin1String("No such file or directory"));
    if (database == LoginDatabase::Company) {
      // The multi-argument arg() fills %1, %2 and %3 in one pass, so a "%" inside the company or
      // path is not substituted again.
      return (missing ? QStringLiteral("La empresa %1 no existe: no está su base de datos %2 (%3)")
                      : QStringLiteral("No se puede abrir la base de datos %2 de la empresa %1 "
                                       "(%3)"))
          .arg(company, path, original(error));
    }
    return (missing ? QStringLiteral("No está la base de datos general %1: revise el servidor "
                                     "(%2)")
                    : QStringLiteral("No se puede abrir la base de datos general %1 (%2)"))
        .arg(path, original(error));
  }
  return error.text();
}

}  // namespace radevore::app
