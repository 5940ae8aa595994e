/*
 * Sets up one station, with a Zebra queue as the default of the test process's scheduler and a
 * private Firebird server holding queued labels, and starts runs against them. setUp fills in the
 * installation, codes and arguments that startHeldByTheServer uses, so it must pass first.
 */
#include "served_station.h"

#include <gtest/gtest.h>

#include "fixture_db.h"
#include "label_ledger.h"

namespace radevore::testing {

ServedStation::ServedStation(const QString& name) : cups(sharedCupsServer()), queue(name) {}

void ServedStation::setUp(int labels, const QString& dbTimeout) {
  ASSERT_EQ(cups.failure(), QString());
  cups.addZebraQueue(queue);
  cups.setDefault(queue);
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  served.emplace(server, QStringLiteral("inst"),
                 labels > 0 ? queueLabelsSql(1, labels) : QString());
  before = queuedCodes(served->companyOnServer());
  ASSERT_EQ(before.size(), labels);
  arguments = QStringList{"--once", "--db-timeout",    dbTimeout, served->serverText,
                          "SYSDBA", server.password(), "001",     "RT01",
                          "4"};
}

void ServedStation::startHeldByTheServer(ProgramProcess& program, int waitMs) {
  cups.freeze();
  program.start(arguments);
  const bool atScheduler = waitUntil([&] { return cups.waitingConnections() > 0; }, waitMs);
  server.freeze();
  cups.thaw();
  // Asserting only after the thaw keeps the scheduler from staying frozen for later tests when
  // this one fails.
  ASSERT_TRUE(atScheduler) << program.standardError().toStdString();
}

}  // namespace radevore::testing
