#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "db/attachment.h"
#include "db/cursor.h"
#include "db/transaction.h"
#include "label_source/batched_lookup.h"
#include "labels/label_record.h"

namespace radevore::labels {

// TotPrecio: price x minimum quantity in fixed point; absent when either factor is null, and
// when the product lies beyond the amount's range.
// Decimal and integer columns are taken exactly; a text column is read with '.' as separator.
std::optional<Amount> quantityBreakTotal(const db::Value& price, const db::Value& quantity);

// The label records waiting for a prefix, read from impr_articulo (queries::kImprArticulo with
// the prefix and the price list) a batch at a time, so that a run holds a few hundred records
// whatever its length. Each record comes with its UNIDAD and BARRAS (the first row of the unit
// and barcode lookup, cut to 8 and 20 characters, null when the lookup has no row) and
// TotPrecio1..4 (totPrecioOverflow set for a product beyond range). The lookups of a batch are
// answered by one query for its articles not met before in the run.
//
// The batches are read on a thread of the stream's own, one batch ahead of the one being handed
// out, so that the database works on the next labels while the current ones are drawn. The
// records and errors still come out in the procedure's order: an error met while reading a
// batch is raised by the next() that reaches that batch, after every record before it. From the
// first record asked for until close(), the connection belongs to the reading thread: it does
// all of the run's database work meanwhile (the procedure's rows, their look-ups and those of
// the batch listener), and a request from any other thread breaks the connection's thread rule.
//
// Everything runs in the given transaction, which must outlive the stream and may only be
// committed or rolled back once the stream is closed (close() or the destructor, which wait for
// the reading thread). The procedure's rows are all read once next() has returned null.
// Database errors propagate as db::DbError.
class LabelRecordStream : public LabelRecords {
 public:
  LabelRecordStream(db::Attachment& attachment, db::Transaction& tr, const QString& prefix,
                    qint64 priceList);
  ~LabelRecordStream() override;
  LabelRecordStream(const LabelRecordStream&) = delete;
  LabelRecordStream& operator=(const LabelRecordStream&) = delete;

  // Told the article codes of each batch before its first record is handed out. It is called on
  // the reading thread, while the records before that batch may still be drawn; an error it
  // throws ends the stream there like an error of the database.
  void onBatch(std::function<void(const QStringList& articles)> listener);

  const LabelRecord* next() override;
  // The record next() returns next, without moving on; null when there is none.
  const LabelRecord* peek();
  // Stops reading and waits for the reading thread; the rows not read stay with the procedure's
  // transaction.
  void close();

  // Records read from the procedure so far (may be read from another thread).
  int fetched() const { return fetched_.load(std::memory_order_relaxed); }

  // Unit and barcode queries run so far.
  int lookupQueries() const { return lookup_.queries(); }

 private:
  struct Batch;
  // Tells the reading thread to stop and waits for it.
  void stopReading() noexcept;
  // The reading thread's body: batches until the rows end, an error, or close().
  void readAhead();
  // Reads up to `size` rows and answers their lookups (on the reading thread).
  Batch readBatch(size_t size);
  // Waits for the batch read ahead and makes it the current one; false at the end.
  bool takeBatch();
  // ARTICULO (0), PRECIO1..4 (1..4), CANTMIN1..4 (5..8) of a record of this result.
  const db::Value& column(const LabelRecord& record, int which) const;

  db::Cursor cursor_;
  BatchedLookup lookup_;
  std::function<void(const QStringList&)> listener_;
  // The result's columns and the positions column() reads, found with its first row.
  std::shared_ptr<const RecordColumns> columns_;
  std::vector<int> positions_;

  // Handed from the reading thread to the caller's.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<Batch> ready_;
  // The records the caller has drawn, freed by the reading thread before it reads on, so that
  // the drawing thread does not spend its time on them.
  std::vector<LabelRecord> spent_;
  std::shared_ptr<db::ThreadRule> threadRule_;
  std::optional<db::ThreadClaim> claim_;  // the reading thread's, while it may read
  std::atomic<bool> stopReading_ = false;
  std::atomic<int> fetched_ = 0;
  std::thread reader_;

  // The caller's side.
  std::vector<LabelRecord> batch_;
  size_t position_ = 0;
  bool lastTaken_ = false;  // the batch taken last ended the rows (or raised an error)
};

// Calls impr_articulo for the prefix and price list in `tr` and returns all its records in
// delivery order, computed as LabelRecordStream computes them.
std::vector<LabelRecord> fetchLabelRecords(db::Attachment& attachment, db::Transaction& tr,
                                           const QString& prefix, qint64 priceList);

}  // namespace radevore::labels
