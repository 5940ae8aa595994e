#pragma once

#include "core/error.h"

namespace radevore::print {

// A run asked for while the company database is not open: before any login, or after a later
// login failed at the company database (which leaves the old prefix chosen).
class NotConnectedError : public Error {
 public:
  NotConnectedError()
      : Error(QStringLiteral("La base de datos de la compañía no está conectada.")) {}
};

// A configured value the run needs does not read as what it must be.
class SettingError : public Error {
 public:
  using Error::Error;
};

}  // namespace radevore::print
