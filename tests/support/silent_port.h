#pragma once

namespace radevore::testing {

// A loopback port whose connections the system accepts (they wait in the listen queue) and that
// never answers: a database server behind a dead network path, as the client sees it.
class SilentPort {
 public:
  SilentPort();  // listening on 127.0.0.1 at a free port
  ~SilentPort();
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace radevore::testing
