// The wake-up on a real database: a label committed by another connection starts a run, a new
// login is registered again (the old registration went with its connection), and a name that
// cannot be registered is said once however often the program logs in, while the others work.

#include "app/event_wake.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "db/attachment.h"
#include "db/db_test_support.h"
#include "support/firebird_server.h"

namespace radevore::app {
namespace {

constexpr int kWaitMs = 10000;

QString queueScript() {
  return QStringLiteral(
      "CREATE TABLE ROTULOS_PENDIENTES (PREF_PRE VARCHAR(6), ARTI_COD VARCHAR(15));\n"
      "SET TERM ^ ;\n"
      "CREATE TRIGGER ROTULOS_AVISAN FOR ROTULOS_PENDIENTES AFTER INSERT AS\n"
      "BEGIN\n"
      "  POST_EVENT 'radevore_' || NEW.PREF_PRE;\n"
      "END^\n"
      "SET TERM ; ^\n");
}

void queueLabel(db::Attachment& writer, const QString& prefix) {
  writer.execute(QStringLiteral("INSERT INTO ROTULOS_PENDIENTES VALUES (?, '1')"),
                 {db::Value::text(prefix)});
}

struct Station {
  int runs = 0;
  bool connectionFree = true;
  QStringList reports;
  QStringList registrations;
  EventWake wake;

  explicit Station(const QStringList& names)
      : wake(names, EventWake::Hooks{
                        [this] {
                          ++runs;
                          return WakeSchedule::RunOutcome::Ran;
                        },
                        [this] { return connectionFree; },
                        [this](const QString& text) { reports.append(text); },
                        [this](const QString& text) { registrations.append(text); },
                    }) {}

  // Waits, at most kWaitMs, until `count` runs have started.
  bool runsReach(int count) {
    return QTest::qWaitFor([&] { return runs >= count; }, kWaitMs);
  }
};

TEST(EventWake, ACommittedLabelStartsARun) {
  testing::ScratchDb scratch(queueScript());
  db::Attachment company = scratch.open();
  db::Attachment writer = scratch.open();
  Station station({QStringLiteral("radevore_AC03")});
  station.wake.renew(company);
  ASSERT_TRUE(station.wake.listening());
  EXPECT_EQ(station.registrations, QStringList{QStringLiteral("radevore_AC03")});

  // The server's first answer starts one run: what was committed before it is looked for.
  ASSERT_TRUE(station.runsReach(1));
  queueLabel(writer, QStringLiteral("AC03"));
  EXPECT_TRUE(station.runsReach(2));
  EXPECT_TRUE(station.reports.isEmpty()) << station.reports.join(u'\n').toStdString();
}

TEST(EventWake, ANewLoginIsRegisteredAgainAndTheSameOneIsNot) {
  testing::ScratchDb scratch(queueScript());
  db::Attachment company = scratch.open();
  db::Attachment writer = scratch.open();
  Station station({QStringLiteral("radevore_AC03")});
  station.wake.renew(company);
  station.wake.renew(company);
  EXPECT_EQ(station.registrations.size(), 1) << "the same login is registered once";

  company.close();
  company = scratch.open();  // a new login, as after an outage
  station.wake.renew(company);
  EXPECT_EQ(station.registrations.size(), 2);
  ASSERT_TRUE(station.runsReach(1));
  const int runs = station.runs;
  queueLabel(writer, QStringLiteral("AC03"));
  EXPECT_TRUE(station.runsReach(runs + 1));
}

TEST(EventWake, ANameThatCannotBeRegisteredIsSaidOnceAndTheOthersWork) {
  testing::ScratchDb scratch(queueScript());
  db::Attachment company = scratch.open();
  db::Attachment writer = scratch.open();
  Station station({QString(), QStringLiteral("radevore_AC03"), QString()});
  station.wake.renew(company);
  company.close();
  company = scratch.open();
  station.wake.renew(company);

  ASSERT_EQ(station.reports.size(), 1) << station.reports.join(u'\n').toStdString();
  EXPECT_TRUE(station.reports.first().startsWith(QStringLiteral("No se puede registrar")));
  EXPECT_EQ(station.registrations.last(), QStringLiteral("radevore_AC03"));
  ASSERT_TRUE(station.runsReach(1));
  const int runs = station.runs;
  queueLabel(writer, QStringLiteral("AC03"));
  EXPECT_TRUE(station.runsReach(runs + 1));
}

TEST(EventWake, OtherPrefixesStartNoRun) {
  testing::ScratchDb scratch(queueScript());
  db::Attachment company = scratch.open();
  db::Attachment writer = scratch.open();
  Station station({QStringLiteral("radevore_AC03")});
  Station witness({QStringLiteral("radevore_RT01")});
  station.wake.renew(company);
  witness.wake.renew(company);
  ASSERT_TRUE(station.runsReach(1));
  ASSERT_TRUE(witness.runsReach(1));
  queueLabel(writer, QStringLiteral("RT01"));
  ASSERT_TRUE(witness.runsReach(2));
  EXPECT_EQ(station.runs, 1);
}

// A run holds the connection (its thread may read ahead on it): a delivery that comes meanwhile
// waits for the connection to be free before it registers again and starts a run.
TEST(EventWake, ADeliveryWhileTheConnectionIsInUseWaitsForItsEnd) {
  testing::ScratchDb scratch(queueScript());
  db::Attachment company = scratch.open();
  db::Attachment writer = scratch.open();
  Station station({QStringLiteral("radevore_AC03")});
  station.connectionFree = false;
  station.wake.renew(company);
  ASSERT_TRUE(QTest::qWaitFor([&] { return station.wake.deliveryWaiting(); }, kWaitMs));
  EXPECT_EQ(station.runs, 0);
  station.connectionFree = true;
  EXPECT_TRUE(station.runsReach(1));
  EXPECT_FALSE(station.wake.deliveryWaiting());
}

// A new login whose registration fails because the server went away (crashed right after the
// login) is an outage found at once: a run starts now, which finds and tells it, and the
// retries follow; the wake itself reports nothing, as it would for a name the server refused.
TEST(EventWakeServer, ARegistrationThatFailsWithItsConnectionStartsARunAtOnce) {
  testing::FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  const QString path = server.databasePath(QStringLiteral("wake.fdb"));
  db::Attachment::create(server.params(path));
  db::Attachment company = db::Attachment::open(server.params(path));
  Station station({QStringLiteral("radevore_AC03")});
  server.crash();

  QElapsedTimer clock;
  clock.start();
  station.wake.renew(company);
  EXPECT_FALSE(station.wake.listening());
  ASSERT_TRUE(station.runsReach(1));
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_TRUE(station.runsReach(2)) << "no retry after the first run";
  EXPECT_TRUE(station.reports.isEmpty()) << station.reports.join(u'\n').toStdString();
}

}  // namespace
}  // namespace radevore::app
