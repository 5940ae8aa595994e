#pragma once

#include <QFile>
#include <QString>
#include <stdexcept>

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/fixture_db.h"

namespace radevore::testing {

// An isql script that slows the fixture's impr_articulo down where two stations race: between
// its read of a queued label and its delete of it, the procedure updates that label's row of
// FETCH_GATE when it has one, and so waits there while a test holds the row (FetchGate). The
// procedure is the fixture's own otherwise.
inline QString fetchGateSql() {
  QFile file(fixturePath(QStringLiteral("company.sql")));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("company.sql cannot be read");
  const QString company = QString::fromUtf8(file.readAll());
  const qsizetype start = company.indexOf(QStringLiteral("CREATE PROCEDURE IMPR_ARTICULO"));
  const qsizetype end = company.indexOf(QStringLiteral("END^"), start);
  const QString remove = QStringLiteral("    DELETE FROM ROTULOS_PENDIENTES WHERE ROPE_ID = :ID;");
  QString procedure = company.mid(start, end + 4 - start);
  if (start < 0 || end < 0 || !procedure.contains(remove))
    throw std::runtime_error("company.sql has no impr_articulo to slow down");
  procedure.replace(QStringLiteral("CREATE PROCEDURE"),
                    QStringLiteral("CREATE OR ALTER PROCEDURE"));
  procedure.replace(remove, QStringLiteral("    IF (EXISTS (SELECT 1 FROM FETCH_GATE WHERE ROPE_ID "
                                           "= :ID)) THEN\n"
                                           "      UPDATE FETCH_GATE SET ROPE_ID = ROPE_ID WHERE "
                                           "ROPE_ID = :ID;\n") +
                                remove);
  return QStringLiteral(
             "CREATE TABLE FETCH_GATE (ROPE_ID INTEGER NOT NULL PRIMARY KEY);\n"
             "COMMIT;\nSET TERM ^ ;\n") +
         procedure + QStringLiteral("\nSET TERM ; ^\nCOMMIT;\n");
}

// Holds the gate of one queued label (its FETCH_GATE row updated in a transaction of the test's
// own): a fetch that has read that label waits before its delete until release(). Its wait ends
// with a lock conflict after its own lock timeout, so a test releases the gate well within that.
class FetchGate {
 public:
  FetchGate(const db::ConnectionParams& company, qint64 queueId)
      : attachment_(db::Attachment::open(company)) {
    attachment_.execute(QStringLiteral("INSERT INTO FETCH_GATE (ROPE_ID) VALUES (?)"),
                        {db::Value::integer(queueId)});
    tr_ = attachment_.startTransaction(db::TransactionMode::ReadWrite, 1);
    attachment_.prepare(tr_, QStringLiteral("UPDATE FETCH_GATE SET ROPE_ID = ROPE_ID"))
        .execute(tr_);
  }

  // Gives the row back untouched: the waiting fetch goes on.
  void release() {
    if (tr_.isActive()) tr_.rollback();
  }

 private:
  db::Attachment attachment_;
  db::Transaction tr_;
};

}  // namespace radevore::testing
