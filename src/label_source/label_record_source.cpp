#include "label_source/label_record_source.h"

#include "db/statement.h"
#include "label_source/queries.h"

namespace radevore::labels {

namespace {

constexpr int kUnidadLength = 8;
constexpr int kBarrasLength = 20;

// The first `length` characters (not UTF-16 units) of the value's text form.
db::Value cutToField(const db::Value& value, int length) {
  const QList<uint> chars = value.toText().toUcs4();
  return db::Value::text(QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()),
                                           std::min<qsizetype>(chars.size(), length)));
}

std::optional<Amount> amountOf(const db::Value& value) {
  switch (value.kind()) {
    case db::Value::Kind::Null:
      return std::nullopt;
    case db::Value::Kind::Integer:
      return Amount::fromDecimal(value.asInteger(), 0);
    case db::Value::Kind::Decimal:
      return Amount::fromDecimal(value.asInteger(), value.scale());
    default:
      // A text, or a double whose text form is its shortest exact decimal form.
      return Amount::parse(value.toText(), u'.');
  }
}

}  // namespace

std::optional<Amount> quantityBreakTotal(const db::Value& price, const db::Value& quantity) {
  if (price.toText().isEmpty() || quantity.toText().isEmpty()) return std::nullopt;
  auto p = amountOf(price);
  auto q = amountOf(quantity);
  if (!p || !q) return std::nullopt;
  return p->times(*q);
}

namespace {

// Both factors read as amounts and yet no total: their product is beyond range.
bool quantityBreakOverflows(const db::Value& price, const db::Value& quantity) {
  if (price.toText().isEmpty() || quantity.toText().isEmpty()) return false;
  const auto p = amountOf(price);
  const auto q = amountOf(quantity);
  return p && q && !p->times(*q);
}

// Records read from the procedure before their lookups run and the renderer takes them. The
// first batch is small, so that drawing starts soon; the reading thread then keeps one batch
// ahead of the renderer.
constexpr size_t kFirstBatchSize = 100;
constexpr size_t kBatchSize = 500;

const QString kPrices[] = {QStringLiteral("PRECIO1"), QStringLiteral("PRECIO2"),
                           QStringLiteral("PRECIO3"), QStringLiteral("PRECIO4")};
const QString kQuantities[] = {QStringLiteral("CANTMIN1"), QStringLiteral("CANTMIN2"),
                               QStringLiteral("CANTMIN3"), QStringLiteral("CANTMIN4")};

QStringView columnName(int which) {
  return which == 0   ? QStringView(u"ARTICULO")
         : which <= 4 ? QStringView(kPrices[which - 1])
                      : QStringView(kQuantities[which - 5]);
}

}  // namespace

struct LabelRecordStream::Batch {
  std::vector<LabelRecord> records;
  std::exception_ptr error;  // raised once the records before it have been handed out
  bool last = false;         // no rows follow
};

LabelRecordStream::LabelRecordStream(db::Attachment& attachment, db::Transaction& tr,
                                     const QString& prefix, qint64 priceList)
    : cursor_(attachment.prepare(tr, queries::kImprArticulo)
                  .open(tr, {db::Value::text(prefix), db::Value::integer(priceList)})),
      lookup_(attachment, tr, queries::kUnitAndBarcodeOfArticles,
              queries::kUnitAndBarcodeOfArticle),
      threadRule_(attachment.threadRule()) {}

LabelRecordStream::~LabelRecordStream() {
  stopReading();
}

void LabelRecordStream::onBatch(std::function<void(const QStringList&)> listener) {
  listener_ = std::move(listener);
}

const LabelRecord* LabelRecordStream::peek() {
  if (position_ >= batch_.size() && !takeBatch()) return nullptr;
  return &batch_[position_];
}

const LabelRecord* LabelRecordStream::next() {
  const LabelRecord* record = peek();
  if (record) ++position_;
  return record;
}

void LabelRecordStream::close() {
  stopReading();
  lastTaken_ = true;
  batch_.clear();
  position_ = 0;
  ready_.reset();
  spent_.clear();
  cursor_.close();
}

void LabelRecordStream::stopReading() noexcept {
  {
    const std::lock_guard lock(mutex_);
    stopReading_ = true;
  }
  changed_.notify_all();
  if (reader_.joinable()) reader_.join();
  claim_.reset();
}

bool LabelRecordStream::takeBatch() {
  position_ = 0;
  if (lastTaken_) {
    batch_.clear();
    return false;
  }
  if (!reader_.joinable()) {
    reader_ = std::thread([this] { readAhead(); });
    claim_.emplace(threadRule_, reader_.get_id());
  }
  std::unique_ptr<Batch> batch;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_ != nullptr; });
    batch = std::move(ready_);
    // The reader frees the records just drawn when it wakes up for the next batch (or, after
    // the last one, close() does).
    if (spent_.empty()) spent_ = std::move(batch_);
  }
  batch_.clear();
  changed_.notify_all();  // the reader may go on with the next batch
  lastTaken_ = batch->last;
  if (lastTaken_) {
    // The reader ends after the last batch: the connection is the caller's again (its commit).
    reader_.join();
    claim_.reset();
  }
  if (batch->error) std::rethrow_exception(batch->error);
  batch_ = std::move(batch->records);
  return !batch_.empty();
}

void LabelRecordStream::readAhead() {
  size_t size = kFirstBatchSize;
  for (;;) {
    // One batch waiting to be taken is enough: the next is read once the caller takes it.
    std::vector<LabelRecord> spent;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return ready_ == nullptr || stopReading_; });
      if (stopReading_) return;
      spent.swap(spent_);
    }
    spent = {};  // the records drawn last go before the next batch is read
    auto batch = std::make_unique<Batch>();
    try {
      *batch = readBatch(size);
    } catch (...) {
      batch->error = std::current_exception();
      batch->last = true;
    }
    size = kBatchSize;
    const bool last = batch->last;
    {
      const std::lock_guard lock(mutex_);
      if (stopReading_) return;
      ready_ = std::move(batch);
    }
    changed_.notify_all();
    if (last) {
      // Every record read has its unit and bar code: the run's answers go here, while the
      // caller draws the last batch, rather than on its thread when the stream is destroyed.
      lookup_.forget();
      return;
    }
  }
}

// A column the procedure does not return raises the record's "not found" error when read.
const db::Value& LabelRecordStream::column(const LabelRecord& record, int which) const {
  return record.at(positions_[static_cast<size_t>(which)], columnName(which));
}

LabelRecordStream::Batch LabelRecordStream::readBatch(size_t size) {
  Batch batch;
  QStringList articles;
  while (batch.records.size() < size) {
    if (stopReading_) return batch;
    std::optional<db::Row> row = cursor_.next();
    if (!row) {
      batch.last = true;
      break;
    }
    // Every row of a result has the same columns: their names and the positions the
    // computation reads are found once.
    if (!columns_) {
      columns_ = std::make_shared<const RecordColumns>(row->columns().names());
      for (int which = 0; which < 9; ++which)
        positions_.push_back(columns_->indexOf(columnName(which)));
    }
    fetched_.fetch_add(1, std::memory_order_relaxed);
    LabelRecord record;
    record.columns = columns_;
    record.values = std::move(*row).takeValues();
    articles << column(record, 0).toText();
    batch.records.push_back(std::move(record));
  }
  if (batch.records.empty()) return batch;

  lookup_.expect(articles);
  if (listener_) listener_(articles);
  for (size_t i = 0; i < batch.records.size(); ++i) {
    LabelRecord& record = batch.records[i];
    if (const std::vector<db::Value>* first = lookup_.find(articles[static_cast<qsizetype>(i)])) {
      record.unidad = cutToField(first->at(0), kUnidadLength);
      record.barras = cutToField(first->at(1), kBarrasLength);
    }
    for (int n = 0; n < 4; ++n) {
      const auto i = static_cast<size_t>(n);
      const db::Value& price = column(record, 1 + n);
      const db::Value& quantity = column(record, 5 + n);
      record.totPrecio[i] = quantityBreakTotal(price, quantity);
      if (!record.totPrecio[i])
        record.totPrecioOverflow[i] = quantityBreakOverflows(price, quantity);
    }
  }
  return batch;
}

std::vector<LabelRecord> fetchLabelRecords(db::Attachment& attachment, db::Transaction& tr,
                                           const QString& prefix, qint64 priceList) {
  LabelRecordStream stream(attachment, tr, prefix, priceList);
  std::vector<LabelRecord> records;
  while (const LabelRecord* record = stream.next()) records.push_back(*record);
  return records;
}

}  // namespace radevore::labels
