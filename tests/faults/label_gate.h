#pragma once

#include <QString>

#include "db/attachment.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace radevore::testing {

// The queue ids of the first and the last label queued for a prefix.
struct QueueEnds {
  qint64 first = 0;
  qint64 last = 0;
};

inline QueueEnds queueEnds(db::Attachment& company, const QString& prefix) {
  const db::RowSet ends =
      company.query(QStringLiteral("SELECT MIN(ROPE_ID) AS FIRST_ID, MAX(ROPE_ID) AS LAST_ID "
                                   "FROM ROTULOS_PENDIENTES WHERE PREF_PRE = ?"),
                    {db::Value::text(prefix)});
  return QueueEnds{ends.rows.at(0).text(u"FIRST_ID").toLongLong(),
                   ends.rows.at(0).text(u"LAST_ID").toLongLong()};
}

// Whether another transaction has taken the queued label right now: a delete of its row that
// waits at most a second for the lock, rolled back.
inline bool labelTakenByAnother(db::Attachment& company, qint64 queueId) {
  db::Transaction tr = company.startTransaction(db::TransactionMode::ReadWrite, 1);
  try {
    company.prepare(tr, QStringLiteral("DELETE FROM ROTULOS_PENDIENTES WHERE ROPE_ID = ?"))
        .execute(tr, {db::Value::integer(queueId)});
  } catch (const db::DbError& e) {
    if (e.isLockConflict()) return true;
    throw;
  }
  tr.rollback();
  return false;
}

// Holds one queued label's row (deleted in a transaction of the test's own, never committed).
// A program whose fetch takes the prefix's labels in queue order reaches that row last when it
// is the queue's last label, and waits there for the lock: until release() it cannot finish its
// fetch, so it cannot commit, and it holds every label it has taken so far. Its wait ends with a
// lock conflict after its own lock timeout, so a test releases the gate well within that.
class LabelGate {
 public:
  LabelGate(const db::ConnectionParams& company, qint64 queueId)
      : attachment_(db::Attachment::open(company)),
        tr_(attachment_.startTransaction(db::TransactionMode::ReadWrite, 1)) {
    attachment_.prepare(tr_, QStringLiteral("DELETE FROM ROTULOS_PENDIENTES WHERE ROPE_ID = ?"))
        .execute(tr_, {db::Value::integer(queueId)});
  }

  // Gives the row back untouched: the waiting fetch goes on.
  void release() { tr_.rollback(); }

 private:
  db::Attachment attachment_;
  db::Transaction tr_;
};

}  // namespace radevore::testing
