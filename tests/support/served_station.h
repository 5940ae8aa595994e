#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "cups_server.h"
#include "firebird_server.h"
#include "program_process.h"
#include "served_installation.h"

namespace radevore::testing {

// One station against a server of its own: a Zebra queue on the test process's scheduler (the
// default printer), a private Firebird server with an installation in it and labels queued for
// prefix RT01. For the tests that freeze, kill or crash one of them under a run.
class ServedStation {
 public:
  explicit ServedStation(const QString& queue);

  // Fails the test when the scheduler or the server is not up, or when the installation does not
  // hold `labels` queued labels (none: the test queues its own); call it through
  // ASSERT_NO_FATAL_FAILURE. The runs' --db-timeout is `dbTimeout` seconds.
  void setUp(int labels, const QString& dbTimeout);
  // Starts the program with the scheduler frozen, freezes the database server once the run
  // waits at the scheduler, then thaws the scheduler: the labels are read, and what comes after
  // the hand-over meets the frozen server. Fails the test when the run never reached the
  // scheduler; call it through ASSERT_NO_FATAL_FAILURE.
  void startHeldByTheServer(ProgramProcess& program, int waitMs);

  CupsServer& cups;
  const QString queue;
  FirebirdServer server;
  std::optional<ServedInstallation> served;  // once setUp() passed the server
  QStringList before;                        // the codes queued before the run
  QStringList arguments;                     // a run of company 001, prefix RT01, four labels a row
};

}  // namespace radevore::testing
