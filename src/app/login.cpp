/*
 * Runs the login sequence. It builds the two database paths, opens the general and then the
 * company database through fdm_, and records which one was being opened so a failure can be worded
 * by loginErrorText. After a successful connection it reloads the configuration and fills the
 * form's price lists and prefixes from the company connection.
 */
#include "app/login.h"

#include "app/data_module.h"
#include "app/login_errors.h"
#include "app/queries.h"
#include "db/db_error.h"
#include "print/user_messages.h"

namespace radevore::app {

// Example: server "srv:/nx" and company "07" give "srv:/nx/datos/general.fdb" and
// "srv:/nx/datos/07/nexora.fdb".
DatabasePaths databasePaths(const QString& server, const QString& company) {
  return {server + QStringLiteral("/datos/general.fdb"),
          server + QStringLiteral("/datos/") + company + QStringLiteral("/nexora.fdb")};
}

namespace {

// The fixed connection settings with the login's path, user and password; no connection
// character set is named.
db::ConnectionParams loginParams(const QString& path, const QString& user,
                                 const QString& password) {
  db::ConnectionParams params;
  params.database = path;
  params.user = user;
  params.password = password;
  return params;
}

std::vector<PriceListEntry> readPriceLists(db::Attachment& company) {
  const db::RowSet rows = company.query(queries::kPriceLists);
  std::vector<PriceListEntry> lists;
  lists.reserve(rows.size());
  for (const db::Row& row : rows.rows) {
    lists.push_back({row[u"LIPR_COD"].toIntegerOr0(), row.text(u"LIPR_NOM")});
  }
  return lists;
}

QStringList readPrefixes(db::Attachment& company) {
  const db::RowSet rows = company.query(queries::kLabelPrefixes);
  QStringList prefixes;
  for (const db::Row& row : rows.rows) prefixes.append(row.text(u"PREF_PRE"));
  return prefixes;
}

}  // namespace

Login::Login(LoginForm& form, Fdm& fdm, print::UserMessages& messages)
    : form_(form), fdm_(fdm), messages_(messages) {}

void Login::CiaExit() {
  const QString company = form_.company();
  // An empty company, user or (unless allowed) password returns quietly: no panel is shown, and
  // lastError_ keeps the previous login's text.
  if (company.isEmpty()) return;
  const QString user = form_.userName();
  if (user.isEmpty()) return;
  const QString password = form_.password();
  if (password.isEmpty() && !acceptEmptyPassword_) return;

  form_.showPanel(QStringLiteral("Conectando a la base de datos ") + company +
                  QStringLiteral(" ..."));
  const DatabasePaths paths = databasePaths(form_.server(), company);
  // Cleared before connecting, so a login that connects leaves "".
  lastError_.clear();
  LoginDatabase opening = LoginDatabase::General;
  try {
    fdm_.openGeneral(loginParams(paths.general, user, password));
    // Only reached once openGeneral returned, so a throw from openNexora is worded as the company
    // database's failure.
    opening = LoginDatabase::Company;
    fdm_.openNexora(loginParams(paths.company, user, password));
  } catch (const db::DbError& error) {
    form_.hidePanel();
    lastError_ = loginErrorText(error, opening, company,
                                opening == LoginDatabase::General ? paths.general : paths.company);
    messages_.showError(lastError_);
    return;
  }
  form_.hidePanel();
  form_.enablePrintButton();
  // A failure from here on does not take back the enabled print button; only a server that stopped
  // answering closes the company connection.
  try {
    fdm_.cargue_configuracion();
    const std::vector<PriceListEntry> lists = readPriceLists(fdm_.Nexora);
    form_.setPriceLists(lists);
    const QStringList prefixes = readPrefixes(fdm_.Nexora);
    form_.setPrefixes(prefixes);
    // No prefixes does not fail the login; it only warns.
    if (prefixes.isEmpty()) {
      messages_.showMessage(
          QStringLiteral("Debe crear antes un prefijo válido para el documento."));
    }
  } catch (const db::DbError& error) {
    // A server that stopped answering has taken the connection with it: the login did not
    // succeed, and nothing may run on what it half read.
    if (error.isNoAnswer()) {
      fdm_.Nexora.close();
      lastError_ = error.text();
    }
    // The error is shown in both cases, but lastError_ is set only when the server stopped
    // answering.
    messages_.showError(error.text());
  }
}

}  // namespace radevore::app
