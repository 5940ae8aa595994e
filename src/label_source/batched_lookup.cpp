/*
 * Answers a per-code lookup for many codes with one query. The codes are joined into one text of
 * equal-width slots, and the rows come back tagged with each code's position in the batch. find()
 * builds a batch from the asked code plus announced codes still unanswered, runs it with ask(),
 * and stores the answers with keep(). unanswered() plans the same batches in advance. Codes that
 * get several rows are asked again one by one through the single-article statement.
 */
#include "label_source/batched_lookup.h"

#include <algorithm>

#include "label_source/queries.h"

namespace radevore::labels {

namespace {

// The list of codes travels as one text of fixed-width slots, cut back into rows by a
// recursive query: the database's recursion depth caps a batch at 1,024 codes, the text
// parameter at kListChars characters.
constexpr qsizetype kMaxBatch = 1000;
constexpr qsizetype kListChars = queries::kTextParameterChars;

// Length in Unicode code points, not UTF-16 units, so a character outside the BMP counts once;
// slot widths are measured this way.
qsizetype characters(const QString& code) {
  return code.toUcs4().size();
}

// The code as an SQL string literal: in single quotes, each quote inside doubled.
QString sqlStringLiteral(const QString& code) {
  QString quoted = code;
  quoted.replace(u'\'', QStringLiteral("''"));
  return u'\'' + quoted + u'\'';
}

}  // namespace

BatchedLookup::BatchedLookup(db::Attachment& attachment, db::Transaction& transaction,
                             QString statement, QString single)
    : attachment_(attachment),
      transaction_(transaction),
      sql_(std::move(statement)),
      single_(std::move(single)) {}

void BatchedLookup::expect(const QStringList& codes) {
  expected_ = codes;
}

const std::vector<db::Value>* BatchedLookup::find(const QString& code) {
  auto found = answers_.constFind(code);
  if (found == answers_.constEnd()) {
    // A miss asks for a batch led by this code. After keep() the code always has an entry,
    // possibly nullopt.
    keep(ask(batchFor(code, {})));
    found = answers_.constFind(code);
  }
  // An entry without a value is a code that had no rows, and it reads as null.
  return found->has_value() ? &**found : nullptr;
}

const std::optional<std::vector<db::Value>>* BatchedLookup::kept(const QString& code) const {
  const auto found = answers_.constFind(code);
  return found == answers_.constEnd() ? nullptr : &*found;
}

void BatchedLookup::forget() {
  answers_ = {};
  expected_ = {};
}

QStringList BatchedLookup::batchFor(const QString& code, const QSet<QString>& planned) const {
  QStringList batch{code};
  QSet<QString> inBatch{code};
  // The width starts at 1 so that an empty code still gets a slot.
  qsizetype width = std::max<qsizetype>(characters(code), 1);
  for (const QString& next : std::as_const(expected_)) {
    if (batch.size() >= kMaxBatch) break;
    if (answers_.contains(next) || inBatch.contains(next) || planned.contains(next)) continue;
    const qsizetype w = std::max(width, characters(next));
    // Every slot takes the widest code's length, so adding a code costs the new width times the
    // new count. E.g. with width 10 and 99 codes, a 12-character code needs 12 × 100 = 1,200
    // characters, and the batch ends here if that exceeds kListChars.
    if (w * (batch.size() + 1) > kListChars) break;
    width = w;
    batch << next;
    inBatch.insert(next);
  }
  return batch;
}

// Codes already answered, or placed in an earlier batch, start no batch of their own. planned
// keeps later batches free of codes that an earlier batch covers.
QList<QStringList> BatchedLookup::unanswered(const QStringList& codes) const {
  QList<QStringList> batches;
  QSet<QString> planned;
  for (const QString& code : codes) {
    if (answers_.contains(code) || planned.contains(code)) continue;
    QStringList batch = batchFor(code, planned);
    for (const QString& c : std::as_const(batch)) planned.insert(c);
    batches << std::move(batch);
  }
  return batches;
}

BatchedLookup::Answers BatchedLookup::ask(const QStringList& batch) {
  qsizetype width = 1;
  for (const QString& c : batch) width = std::max(width, characters(c));
  QString list;
  list.reserve(width * batch.size());
  // Each code is padded with blanks to the slot width, e.g. 'AB' and 'CDEF' give 'AB  CDEF' with
  // width 4.
  for (const QString& c : batch) {
    list += c;
    list += QString(width - characters(c), u' ');
  }
  // The batched statement is prepared on first use and reused for every later batch.
  if (!statement_) statement_ = attachment_.prepare(transaction_, sql_);
  // Parameters: the number of codes, the list, the slot width twice.
  const db::RowSet rows =
      statement_->execute(transaction_, {db::Value::integer(batch.size()), db::Value::text(list),
                                         db::Value::integer(width), db::Value::integer(width)});
  queries_.fetch_add(1, std::memory_order_relaxed);
  Answers answers;
  answers.reserve(batch.size());
  // Every code of the batch gets an entry, nullopt until a row names its position, so codes
  // without rows are still kept as answered.
  for (const QString& c : batch) answers.insert(c, std::nullopt);
  QSet<QString> several;  // codes with more than one candidate row
  for (const db::Row& row : rows.rows) {
    const auto pos = row.at(0).asInteger();
    // Rows whose position lies outside the batch are ignored.
    if (pos < 0 || pos >= batch.size()) continue;
    const QString& code = batch[static_cast<qsizetype>(pos)];
    auto& slot = answers[code];
    // A second row for a code marks it for a single-article query, whose answer replaces the first
    // batched row below.
    if (slot) {
      several.insert(code);
      continue;
    }
    std::vector<db::Value> values;
    values.reserve(static_cast<size_t>(row.size() - 1));
    for (int i = 1; i < row.size(); ++i) values.push_back(row.at(i));
    slot = std::move(values);
  }
  for (const QString& code : std::as_const(several)) answers[code] = askOne(code);
  return answers;
}

std::optional<std::vector<db::Value>> BatchedLookup::askOne(const QString& code) {
  // The code is appended to the single-article SQL as a quoted literal rather than bound as a
  // parameter. Its rows carry only the lookup's columns, with no position column, so every column
  // is copied.
  db::Statement statement = attachment_.prepare(transaction_, single_ + sqlStringLiteral(code));
  const db::RowSet rows = statement.executeFirst(transaction_);
  queries_.fetch_add(1, std::memory_order_relaxed);
  if (rows.rows.empty()) return std::nullopt;
  const db::Row& first = rows.rows.front();
  std::vector<db::Value> values;
  values.reserve(static_cast<size_t>(first.size()));
  for (int i = 0; i < first.size(); ++i) values.push_back(first.at(i));
  return values;
}

void BatchedLookup::keep(Answers answers) {
  // Over the limit, every kept answer for a code outside the current announcement is dropped
  // before the new answers are stored. Announced codes stay even if the total still exceeds the
  // limit.
  if (answers_.size() + answers.size() > limit_) {
    const QSet<QString> announced(expected_.cbegin(), expected_.cend());
    answers_.removeIf([&announced](Answers::iterator it) { return !announced.contains(it.key()); });
  }
  // insert() would copy each answer; emplace() takes it (and replaces an older one).
  for (auto it = answers.begin(); it != answers.end(); ++it)
    answers_.emplace(it.key(), std::move(it.value()));
}

}  // namespace radevore::labels
