#pragma once

#include <QString>

#include "db/db_error.h"

namespace radevore::app {

// Which of the login's two databases refused it.
enum class LoginDatabase { General, Company };

// What a failed login says: in Spanish what the person at the window can mend (a user name or
// password the server does not know, a company or installation whose database file is not
// there), with the server's own text in parentheses; anything else as the server says it.
QString loginErrorText(const db::DbError& error, LoginDatabase database, const QString& company,
                       const QString& path);

}  // namespace radevore::app
