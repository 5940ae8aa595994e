#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <stop_token>
#include <vector>

#include "db/row_set.h"
#include "db/thread_rule.h"
#include "db/value.h"

namespace Firebird {
class IAttachment;
}

namespace radevore::db {

class Transaction;
class Statement;
class RequestWatch;

// Fixed connection settings: SQL dialect 3, role parameter "RoleName", user and password from
// the caller. A plain file path opens through the embedded engine; "host:/path" or
// "host/port:/path" goes to a server.
struct ConnectionParams {
  QString database;
  QString user;
  QString password;
  QString role = QStringLiteral("RoleName");
  QString charset;  // empty: no connection character set is named (text comes as the column's)
  // How long each request may wait for the server's answer (the login's connection as well);
  // past it the attachment is closed and the request fails with DbError::isNoAnswer().
  std::chrono::milliseconds requestLimit{30000};
  // Requested when the program ends: requests then get `endingGrace` more at most.
  std::stop_token ending;
  std::chrono::milliseconds endingGrace{2000};
};

// Whether `database` names a database on a server ("host:/path", "host/port:/path") rather
// than a file opened through the embedded engine.
bool isServerDatabase(const QString& database);

enum class TransactionMode {
  ReadWrite,  // read committed, record version, wait on locks
  ReadOnly,   // the same, read only
  // Concurrency (snapshot), read-write, wait on locks: rows are read as they stood when the
  // transaction started, so a row another transaction changed or deleted since, and committed,
  // is an update conflict rather than a row silently gone from under a delete.
  Snapshot,
};

// One attachment to a database. Movable, closes itself on destruction.
class Attachment {
 public:
  Attachment();
  ~Attachment();
  Attachment(Attachment&&) noexcept;
  Attachment& operator=(Attachment&&) noexcept;
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  // Throws DbError with Firebird's text when the database cannot be opened; a server that did
  // not answer within the request limit gives an error that says so (isNoAnswer()).
  static Attachment open(const ConnectionParams& params);
  // Creates a new database file (tests, fixtures, demo) and returns it open.
  static Attachment create(const ConnectionParams& params, int pageSize = 8192,
                           const QString& defaultCharset = QStringLiteral("WIN1252"));

  bool isOpen() const;
  void close();
  // A request ran past its time limit and the attachment was closed under it.
  bool abandoned() const;
  const ConnectionParams& params() const;

  // A lock wait ends after `lockTimeoutSeconds` with a lock conflict when it is above 0;
  // otherwise it lasts until the other transaction ends.
  Transaction startTransaction(TransactionMode mode = TransactionMode::ReadWrite,
                               int lockTimeoutSeconds = 0);
  Statement prepare(Transaction& tr, const QString& sql);

  // Runs one statement in a read-committed transaction of its own, committed when it ends
  // (the way every statement of the program runs unless it asks for a transaction), and returns
  // all its rows in delivery order.
  RowSet query(const QString& sql, const std::vector<Value>& params = {});
  // The same for a statement without result (DDL, DML); used by fixtures and tests.
  void execute(const QString& sql, const std::vector<Value>& params = {});

  Firebird::IAttachment* handle() const;
  // The time limit of this attachment's requests; none when it has no limit.
  std::shared_ptr<RequestWatch> requestWatch() const;

  // One thread at a time: the rule every request on this connection checks. A thread claims the
  // connection with ThreadClaim(attachment.threadRule(), its id).
  std::shared_ptr<ThreadRule> threadRule() const;

 private:
  static Attachment attach(const ConnectionParams& params);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace radevore::db
