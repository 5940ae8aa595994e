/*
 * Holds the two database connections, applies the program-wide request limit to every login and
 * tracks whether Nexora is opening.
 */
#include "app/data_module.h"

#include "app/install_directory.h"

namespace radevore::app {

Fdm::Fdm(print::UserMessages& messages)
    : configuration_(messages),
      aliases_(messages, [&messages] { return diraplicacion(messages); }) {}

void Fdm::limitRequests(std::chrono::milliseconds limit, std::stop_token ending) {
  limits_.requestLimit = limit;
  limits_.ending = std::move(ending);
}

namespace {

// Takes only the time limit and the stop token from the stored limits; the server and login in
// params stay as given.
db::ConnectionParams limited(db::ConnectionParams params, const db::ConnectionParams& limits) {
  params.requestLimit = limits.requestLimit;
  params.ending = limits.ending;
  return params;
}

}  // namespace

ConnectionState Fdm::nexoraState() const {
  if (connecting_) return ConnectionState::Connecting;
  return Nexora.isOpen() ? ConnectionState::Open : ConnectionState::Closed;
}

void Fdm::openGeneral(const db::ConnectionParams& params) {
  ConGeneral.close();
  ConGeneral = db::Attachment::open(limited(params, limits_));
}

void Fdm::openNexora(const db::ConnectionParams& params) {
  Nexora.close();
  // Connecting is set only while opening and cleared on both paths, so a throwing open never
  // leaves the state at Connecting.
  connecting_ = true;
  try {
    Nexora = db::Attachment::open(limited(params, limits_));
  } catch (...) {
    connecting_ = false;
    throw;
  }
  connecting_ = false;
}

}  // namespace radevore::app
