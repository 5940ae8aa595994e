#include "print/label_fingerprint.h"

namespace radevore::print {

namespace {

// FNV-1a, 64 bits: fixed, so that another process computes the same value.
constexpr quint64 kOffset = 14695981039346656037ULL;
constexpr quint64 kPrime = 1099511628211ULL;

void mix(quint64& hash, const char16_t* data, qsizetype size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  for (qsizetype i = 0; i < size * 2; ++i) {
    hash ^= bytes[i];
    hash *= kPrime;
  }
}

}  // namespace

quint64 labelFingerprint(const labels::LabelRecord& record) {
  quint64 hash = kOffset;
  for (const Value& value : record.values) {
    // The kind keeps a null apart from an empty text; the separator keeps the columns apart.
    const char16_t kind = static_cast<char16_t>(value.kind());
    mix(hash, &kind, 1);
    const QString text = value.toText();
    mix(hash, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    const char16_t separator = u'\x1f';
    mix(hash, &separator, 1);
  }
  return hash;
}

const labels::LabelRecord* FingerprintedRecords::next() {
  const labels::LabelRecord* record = records_.next();
  if (record == nullptr) return record;
  fingerprint_.push_back(labelFingerprint(*record));
  // The columns are found once per result. A result without DESCRIPCION lists its articles
  // alone, and one without ARTICULO fails where the run reads it, not here.
  if (record->columns.get() != columns_) {
    columns_ = record->columns.get();
    article_ = columns_ ? columns_->articulo() : -1;
    description_ = columns_ ? columns_->indexOf(u"DESCRIPCION") : -1;
  }
  const auto text = [record](int position) {
    return position < 0 || static_cast<size_t>(position) >= record->values.size()
               ? QString()
               : record->values[static_cast<size_t>(position)].toText();
  };
  labelList_.push_back(JobLabel{text(article_), text(description_)});
  return record;
}

}  // namespace radevore::print
