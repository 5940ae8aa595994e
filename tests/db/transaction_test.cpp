/*
 * Tests Transaction against scratch databases, mostly with two attachments to one file, one
 * writing and one reading or watching the monitoring tables. They cover what other attachments see
 * after a commit, a rollback or the destruction of an open transaction, and a read committed
 * transaction seeing commits made while it runs. They also cover refusal of writes in read-only
 * mode, move assignment ending the old transaction, and how a delete of a row deleted meanwhile
 * ends in each mode. The last group checks the isolation, read-only flag and lock timeout the
 * server records for each mode.
 */
#include "db/transaction.h"

#include <gtest/gtest.h>

#include "db/db_error.h"
#include "db/statement.h"
#include "db_test_support.h"

namespace radevore::db {
namespace {

// Runs on the given attachment outside any transaction the test holds, so it reflects only rows
// other transactions have committed.
std::int64_t countRows(Attachment& att) {
  return att.query("SELECT COUNT(*) FROM T").rows.at(0).at(0).asInteger();
}

TEST(Transactions, CommitIsSeenByAnotherAttachmentRollbackIsNot) {
  testing::ScratchDb scratch("CREATE TABLE T (I INTEGER);");
  Attachment writer = scratch.open();
  Attachment reader = scratch.open();

  Transaction tr = writer.startTransaction();
  // The prepared statement is a temporary used once; execute takes the transaction again as its
  // argument.
  writer.prepare(tr, "INSERT INTO T VALUES (1)").execute(tr);
  EXPECT_EQ(countRows(reader), 0) << "uncommitted rows are not visible";
  tr.rollback();
  EXPECT_EQ(countRows(reader), 0);

  Transaction tr2 = writer.startTransaction();
  writer.prepare(tr2, "INSERT INTO T VALUES (2)").execute(tr2);
  tr2.commit();
  EXPECT_FALSE(tr2.isActive()) << "commit ends the transaction";
  EXPECT_EQ(countRows(reader), 1);
}

TEST(Transactions, DestructionRollsBack) {
  testing::ScratchDb scratch("CREATE TABLE T (I INTEGER);");
  Attachment writer = scratch.open();
  Attachment reader = scratch.open();
  {
    Transaction tr = writer.startTransaction();
    writer.prepare(tr, "INSERT INTO T VALUES (1)").execute(tr);
  }
  // The transaction left scope with neither commit nor rollback, and its row is absent, so
  // destruction rolled it back.
  EXPECT_EQ(countRows(reader), 0);
}

TEST(Transactions, ReadCommittedSeesOthersCommitsInsideOneTransaction) {
  testing::ScratchDb scratch("CREATE TABLE T (I INTEGER);");
  Attachment reader = scratch.open();
  Attachment writer = scratch.open();
  Transaction tr = reader.startTransaction(TransactionMode::ReadOnly);
  Statement count = reader.prepare(tr, "SELECT COUNT(*) FROM T");
  EXPECT_EQ(count.execute(tr).rows.at(0).at(0).asInteger(), 0);
  // No commit is called here, yet the count in tr rises from 0 to 1, so execute on the attachment
  // commits its own work.
  writer.execute("INSERT INTO T VALUES (1)");
  // The same statement runs twice inside one read-only transaction; read committed lets the second
  // run see the new row.
  EXPECT_EQ(count.execute(tr).rows.at(0).at(0).asInteger(), 1);
}

TEST(Transactions, ReadOnlyTransactionRefusesWrites) {
  testing::ScratchDb scratch("CREATE TABLE T (I INTEGER);");
  Attachment att = scratch.open();
  Transaction tr = att.startTransaction(TransactionMode::ReadOnly);
  // Preparing the insert in a read-only transaction succeeds; only the execute below is expected
  // to throw.
  Statement insert = att.prepare(tr, "INSERT INTO T VALUES (1)");
  try {
    insert.execute(tr);
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.text().contains("read-only transaction")) << e.text().toStdString();
  }
}

// Assigning another transaction over an active one ends the old one with a rollback at once:
// its row never appears, and the attachment holds one transaction afterwards, not two.
TEST(Transactions, MoveAssignmentRollsTheOldOneBack) {
  testing::ScratchDb scratch("CREATE TABLE T (I INTEGER);");
  Attachment writer = scratch.open();
  Attachment monitor = scratch.open();
  // The writer's connection id lets the monitor count the writer's transactions and no others.
  const Value writerId =
      writer.query("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").rows.at(0).at(0);
  // Counting from a separate attachment keeps the monitor's own transaction out of the count.
  auto openTransactions = [&] {
    return monitor
        .query("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = ?", {writerId})
        .rows.at(0)
        .at(0)
        .asInteger();
  };

  Transaction tr = writer.startTransaction();
  writer.prepare(tr, "INSERT INTO T VALUES (1)").execute(tr);
  Transaction other = writer.startTransaction();
  writer.prepare(other, "INSERT INTO T VALUES (2)").execute(other);
  EXPECT_EQ(openTransactions(), 2);

  // Move-assigning over the active tr ends it with a rollback at once: the count drops from 2 to 1
  // before any commit.
  tr = std::move(other);
  EXPECT_EQ(openTransactions(), 1);
  ASSERT_TRUE(tr.isActive());
  tr.commit();
  EXPECT_EQ(monitor.query("SELECT LIST(I) FROM T").rows.at(0).at(0).toText(), "2");
}

// A row read in a transaction, then deleted by another one that commits, then deleted by the
// first: read committed finds nothing to delete and says nothing; a snapshot meets an update
// conflict, which counts as a lock conflict.
struct DeleteAfterOthersCommit {
  const char* name;
  TransactionMode mode;
  // Whether the first transaction's delete is expected to throw.
  bool conflict;
};

class DeletedMeanwhile : public ::testing::TestWithParam<DeleteAfterOthersCommit> {};

TEST_P(DeletedMeanwhile, IsAConflictOnlyInASnapshot) {
  testing::ScratchDb scratch("CREATE TABLE T (I INTEGER);");
  Attachment first = scratch.open();
  Attachment other = scratch.open();
  first.execute("INSERT INTO T VALUES (1)");

  // A lock timeout of 1 is passed; the ServerHolds cases show that a positive value is what the
  // server records as the limit.
  Transaction tr = first.startTransaction(GetParam().mode, 1);
  // The row is read first, so the transaction has seen it before the other attachment deletes it.
  EXPECT_EQ(first.prepare(tr, "SELECT COUNT(*) FROM T WHERE I = 1")
                .execute(tr)
                .rows.at(0)
                .at(0)
                .asInteger(),
            1);
  // Committed at once, as execute on an attachment does, before tr tries its own delete.
  other.execute("DELETE FROM T WHERE I = 1");
  Statement remove = first.prepare(tr, "DELETE FROM T WHERE I = 1");
  if (!GetParam().conflict) {
    // Read committed finds no row to delete, and the statement ends quietly.
    EXPECT_NO_THROW(remove.execute(tr));
    return;
  }
  try {
    remove.execute(tr);
    FAIL() << "the delete of a row deleted meanwhile went through";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isLockConflict()) << e.text().toStdString();
    EXPECT_TRUE(e.text().contains("update conflicts with concurrent update"))
        << e.text().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Transactions, DeletedMeanwhile,
    ::testing::Values(DeleteAfterOthersCommit{"ReadCommitted", TransactionMode::ReadWrite, false},
                      DeleteAfterOthersCommit{"Snapshot", TransactionMode::Snapshot, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What the server holds of each mode's transaction: isolation (MON$ISOLATION_MODE 1 is a
// snapshot, 2 read committed with record versions), read-only, the lock wait limit.
struct ModeSettings {
  const char* name;
  TransactionMode mode;
  // Passed to startTransaction; 0 is expected to show as -1 on the server.
  int lockTimeout;
  // Expected MON$ISOLATION_MODE: 1 for a snapshot, 2 for read committed.
  int isolation;
  // Expected MON$READ_ONLY, 1 for a read-only transaction, else 0.
  int readOnly;
};

class ServerHolds : public ::testing::TestWithParam<ModeSettings> {};

TEST_P(ServerHolds, TheModesSettings) {
  testing::ScratchDb scratch("CREATE TABLE T (I INTEGER);");
  Attachment att = scratch.open();
  const ModeSettings c = GetParam();
  Transaction tr = att.startTransaction(c.mode, c.lockTimeout);
  const RowSet rows =
      att.prepare(tr,
                  "SELECT MON$ISOLATION_MODE, MON$READ_ONLY, MON$LOCK_TIMEOUT "
                  "FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION")
          .execute(tr);
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows.at(0).at(0).asInteger(), c.isolation);
  EXPECT_EQ(rows.rows.at(0).at(1).asInteger(), c.readOnly);
  // For example, ReadWrite passes 0 and expects -1, and ReadWriteWithLimit passes 4 and expects 4.
  EXPECT_EQ(rows.rows.at(0).at(2).asInteger(), c.lockTimeout > 0 ? c.lockTimeout : -1);
}

// Both read-write and read-only modes give isolation 2; only Snapshot gives 1.
INSTANTIATE_TEST_SUITE_P(
    Transactions, ServerHolds,
    ::testing::Values(ModeSettings{"ReadWrite", TransactionMode::ReadWrite, 0, 2, 0},
                      ModeSettings{"ReadOnly", TransactionMode::ReadOnly, 0, 2, 1},
                      ModeSettings{"ReadWriteWithLimit", TransactionMode::ReadWrite, 4, 2, 0},
                      ModeSettings{"SnapshotWithLimit", TransactionMode::Snapshot, 5, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::db
