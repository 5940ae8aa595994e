#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <vector>

#include "db/attachment.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/value.h"

namespace radevore::labels {

// A per-article look-up answered for many article codes at once. The codes a run is about to
// ask for are announced with expect(); the first find() of a code then runs one query for all
// announced codes that have no answer yet, and the answers are kept for the rest of the run. The
// cost of a batch is one query whatever the tables' indexes: the database joins the list of
// codes with the tables (a hash join where the article code has no index).
//
// Answers are those of the single-article query: the code is compared by the database itself
// (blank padding, the column's collation, any length), and a code without rows has no answer.
// A code with one row has that row. A code with more than one candidate row (two bar codes of
// its unit, the article code twice) is asked again with the single-article statement itself,
// and its first row wins: which row comes first is the database's choice for that statement.
class BatchedLookup {
 public:
  // `statement`: one of the batched look-ups of labels/queries.h (kArticleCodes followed by the
  // look-up), whose rows are the code's position in the batch and the look-up's columns,
  // ordered by position. `single`: the same look-up for one article, which the code follows as
  // an SQL string literal.
  BatchedLookup(db::Attachment& attachment, db::Transaction& transaction, QString statement,
                QString single);

  // Answers kept for a run by default: a run over a huge catalogue holds a bounded memory.
  static constexpr qsizetype kDefaultAnswerLimit = 20000;
  // Past `limit` answers, those of codes no longer announced are dropped; the announced ones
  // (the labels being drawn and read) are always kept.
  void limitAnswers(qsizetype limit) { limit_ = limit; }

  // The codes of the labels about to be read; replaces the previous announcement.
  void expect(const QStringList& codes);

  // The first row of the look-up for `code` (its columns only), or null when it has none.
  // Database errors propagate as db::DbError.
  const std::vector<db::Value>* find(const QString& code);

  // Drops the answers kept so far and the announcement: a later find() asks the database again.
  void forget();

  // Answering codes before anyone asks, in three steps, for a caller that lets other threads
  // read the answers while the database is asked: unanswered() gives the batches find() would
  // ask for the codes without an answer (one query for up to 1,000 codes), ask() runs the query
  // of one batch and touches nothing but the statement, keep() stores its answers. While ask()
  // runs, nobody else may ask (find() of a code without an answer, ask()), and nobody may change
  // the answers or the announcement. Database errors propagate as db::DbError.
  using Answers = QHash<QString, std::optional<std::vector<db::Value>>>;
  QList<QStringList> unanswered(const QStringList& codes) const;
  Answers ask(const QStringList& batch);
  void keep(Answers answers);

  // The answer kept for `code`, without asking: null when there is none yet (find() would ask),
  // else the first row, empty for a code without rows.
  const std::optional<std::vector<db::Value>>* kept(const QString& code) const;

  // Queries run so far (a figure for tests and benchmarks; may be read from another thread).
  int queries() const { return queries_.load(std::memory_order_relaxed); }

 private:
  // The first row of the single-article statement for `code`.
  std::optional<std::vector<db::Value>> askOne(const QString& code);
  // `code` and the announced codes neither answered nor in `planned`, as many as one query takes.
  QStringList batchFor(const QString& code, const QSet<QString>& planned) const;

  db::Attachment& attachment_;
  db::Transaction& transaction_;
  QString sql_;
  QString single_;
  std::optional<db::Statement> statement_;
  QStringList expected_;
  Answers answers_;
  qsizetype limit_ = kDefaultAnswerLimit;
  std::atomic<int> queries_ = 0;
};

}  // namespace radevore::labels
