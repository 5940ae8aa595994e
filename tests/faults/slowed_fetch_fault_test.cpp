// Two stations on one prefix, the race made certain: the procedure of the first one (the built
// program with --once) has read a label and waits at a gate before it deletes it, while another
// station (a transaction of the test's own) takes that label and commits. The program's fetch
// must not print that label: its delete meets the other's commit as an update conflict, the run
// gives way as to another station (exit 0, its labels left queued) and the next run prints the
// rest. When the other station gives its label back instead, the run prints every label.

#include <gtest/gtest.h>

#include <QThread>
#include <iostream>

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "fetch_gate.h"
#include "label_gate.h"
#include "support/firebird_server.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/program_process.h"
#include "support/served_installation.h"

namespace radevore::testing {
namespace {

constexpr int kLabels = 20;
constexpr int kWait = 60000;
constexpr int kRunMs = 120000;

struct RaceCase {
  const char* name;
  bool otherCommits;  // the other station keeps the label it took (else it rolls back)
};

void PrintTo(const RaceCase& c, std::ostream* os) {
  *os << c.name;
}

QString articleOf(db::Attachment& company, qint64 queueId) {
  return company
      .query(QStringLiteral("SELECT ARTI_COD FROM ROTULOS_PENDIENTES WHERE ROPE_ID = ?"),
             {db::Value::integer(queueId)})
      .rows.at(0)
      .text(u"ARTI_COD");
}

class SlowedFetch : public ::testing::TestWithParam<RaceCase> {};

TEST_P(SlowedFetch, NeverPrintsALabelAnotherStationTookBetweenItsReadAndItsDelete) {
  const RaceCase c = GetParam();
  FirebirdServer server{ServerUse::Shareable};
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ServedInstallation served(server, QStringLiteral("inst"),
                            queueLabelsSql(1, kLabels) + fetchGateSql());
  db::Attachment probe = db::Attachment::open(served.companyOnServer());
  const QStringList before = queuedCodes(served.companyOnServer());
  ASSERT_EQ(before.size(), kLabels);
  // The gate is at the queue's second label: once the first one is seen taken, the procedure
  // has gone on to the second, read it and waits at its gate.
  const QueueEnds ends = queueEnds(probe, "RT01");
  const qint64 raced = ends.first + 1;
  const QString racedCode = articleOf(probe, raced);
  FetchGate gate(served.companyOnServer(), raced);

  TempDir pdf;
  const QStringList arguments{"--once", "--pdf",           pdf.path(), served.serverText,
                              "SYSDBA", server.password(), "001",      "RT01"};
  ProgramProcess program(served.installation.root, ProgramProcess::Display::None);
  program.start(arguments);
  ASSERT_TRUE(waitUntil(
      [&] { return labelTakenByAnother(probe, ends.first) || !program.running(); }, kWait))
      << "the program never fetched";
  ASSERT_TRUE(program.running()) << program.standardError().toStdString();
  QThread::msleep(300);

  // The other station takes the label the program has read and not yet deleted.
  db::Attachment other = db::Attachment::open(served.companyOnServer());
  db::Transaction taken = other.startTransaction(db::TransactionMode::ReadWrite, 1);
  other.prepare(taken, QStringLiteral("DELETE FROM ROTULOS_PENDIENTES WHERE ROPE_ID = ?"))
      .execute(taken, {db::Value::integer(raced)});
  if (c.otherCommits) taken.commit();
  gate.release();
  if (!c.otherCommits) {
    // The program's delete now waits for the other station's; it gives the label back.
    QThread::msleep(500);
    taken.rollback();
  }
  ASSERT_TRUE(program.waitForExit(kRunMs));
  const QString firstSaid = program.standardError();
  EXPECT_EQ(program.exitCode(), 0) << firstSaid.toStdString();
  const QStringList printedFirst = printedCodes(pdf.path());
  if (c.otherCommits) {
    EXPECT_TRUE(printedFirst.isEmpty()) << printedFirst.join(u' ').toStdString();
    // The run left every label it had read queued for the next.
    QStringList left = before;
    left.removeAll(racedCode);
    EXPECT_EQ(queuedCodes(served.companyOnServer()), left);
    const Finished next = runToEnd(program, arguments, kRunMs);
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
  }

  // The other station's label is its own; what the program printed and what is still queued
  // make up every other label, each once.
  const QStringList printed = printedCodes(pdf.path());
  const QStringList after = queuedCodes(served.companyOnServer());
  QStringList ours = before;
  if (c.otherCommits) ours.removeAll(racedCode);
  EXPECT_TRUE(labelBalance(ours, printed, after).balanced());
  EXPECT_EQ(printed.contains(racedCode), !c.otherCommits);
  EXPECT_TRUE(after.isEmpty());
  std::cout << "[ figures ] " << c.name << ": queued " << before.size()
            << ", taken by the other station " << (c.otherCommits ? 1 : 0) << ", printed "
            << printed.size() << " (" << printedFirst.size() << " by the first run), still queued "
            << after.size() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Race, SlowedFetch,
                         ::testing::Values(RaceCase{"OtherStationCommits", true},
                                           RaceCase{"OtherStationGivesItBack", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
