/*
 * Decides whether an unattended run may log in without a password, and otherwise words the error
 * that stops it.
 */
#include "app/missing_password.h"

#include "db/attachment.h"

namespace radevore::app {

// Only a headless run whose first parameter is not a server database may go ahead with an empty
// password.
bool emptyPasswordLogsIn(const CommandLine& line) {
  return line.headless() && !db::isServerDatabase(line.parameter(1));
}

QString missingPasswordError(const CommandLine& line, const QProcessEnvironment& environment) {
  // The window and the embedded-engine case never get an error, and a password from position 3 or
  // ISC_PASSWORD also clears it.
  if (!line.headless() || emptyPasswordLogsIn(line)) return {};
  const QString variable = QStringLiteral("ISC_PASSWORD");
  if (!loginPassword(line, environment.value(variable)).isEmpty()) return {};
  const QString stationFile = environment.value(QStringLiteral("RADEVORE_ENV_FILE"));
  QString where;
  // The wording follows where the password was looked for: the station file when RADEVORE_ENV_FILE
  // names one, else whether ISC_PASSWORD is set but empty or not set at all.
  if (!stationFile.isEmpty()) {
    where = QStringLiteral("ISC_PASSWORD está vacía o falta en el archivo de la estación %1")
                .arg(stationFile);
  } else if (environment.contains(variable)) {
    where = QStringLiteral("la variable de entorno ISC_PASSWORD está vacía");
  } else {
    where = QStringLiteral("la variable de entorno ISC_PASSWORD no está definida");
  }
  return QStringLiteral(
             "Falta la contraseña del usuario %1 para el servidor %2: la posición 3 "
             "(PASSWORD) de la línea de órdenes está vacía y %3. Sin contraseña no se "
             "intenta la conexión.")
      .arg(line.parameter(2), line.parameter(1), where);
}

}  // namespace radevore::app
