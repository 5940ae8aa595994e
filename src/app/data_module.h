#pragma once

#include <QString>
#include <chrono>
#include <stop_token>

#include "app/configuration.h"
#include "app/connection_state.h"
#include "app/printer_aliases.h"
#include "db/attachment.h"

namespace radevore::print {
class UserMessages;
}

namespace radevore::app {

// The data module (fdm): the general connection ConGeneral, the company connection Nexora, the
// configuration table and the printer alias lookup. Both connections start closed.
class Fdm {
 public:
  explicit Fdm(print::UserMessages& messages);

  db::Attachment ConGeneral;
  db::Attachment Nexora;

  // Every login from now on gives each database request this time limit, and shortens it when
  // `ending` is requested (the program ends).
  void limitRequests(std::chrono::milliseconds limit, std::stop_token ending);

  ConnectionState nexoraState() const;
  // Closes Nexora and opens it with `params`; the state reads Connecting while it opens.
  // Throws DbError, leaving Nexora closed.
  void openNexora(const db::ConnectionParams& params);
  // Closes ConGeneral and opens it with `params`; throws DbError, leaving it closed.
  void openGeneral(const db::ConnectionParams& params);

  Configuration& configuration() { return configuration_; }
  // cargue_configuracion on the company connection.
  void cargue_configuracion() { configuration_.cargue_configuracion(Nexora); }
  QString configuracion(const QString& module, const QString& category, const QString& property) {
    return configuration_.configuracion(module, category, property);
  }

  PrinterAliasFile& printerAliases() { return aliases_; }
  QString nombre_impresora(const QString& alias) { return aliases_.nombre_impresora(alias); }

 private:
  Configuration configuration_;
  PrinterAliasFile aliases_;
  bool connecting_ = false;
  db::ConnectionParams limits_;  // the time limit and the program's end of every login
};

}  // namespace radevore::app
