/*
 * Converts between Firebird message buffers and the program's Value type. messageLayout reads each
 * output column's offsets, type, scale and character set once, and readRow uses that layout to
 * decode a fetched buffer into one row of Values, reading blobs whole through the attachment and
 * transaction it is given. writeParams works the other way in two passes. First it rebuilds the
 * statement's input metadata with each parameter's type taken from its value's kind. Then it lays
 * out a buffer from the rebuilt metadata and fills in null flags and values, writing long texts
 * and blobs as blobs in `tra` first so that only their ids go into the buffer.
 */
#include "db/message_codec.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>

#include "db/db_error.h"
#include "db/text_codec.h"

namespace radevore::db {

namespace {

// Days between Firebird's date origin (1858-11-17) and the Julian day number.
constexpr qint64 kJulianOfDateZero = 2400001;

// Copies through memcpy because a column's offset need not be aligned for T, so the bytes are
// never read through a cast pointer.
template <typename T>
T load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void store(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Worked example: the date origin 1858-11-17 is stored as 0, and 0 + 2400001 gives that day's
// Julian day number; fromDate subtracts the same number.
QDate toDate(ISC_DATE d) {
  return QDate::fromJulianDay(d + kJulianOfDateZero);
}
// ISC_TIME counts tenths of a millisecond, so dividing by 10 gives milliseconds and drops the last
// digit; for example, 12:00 is 432000000 and becomes 43200000 ms.
QTime toTime(ISC_TIME t) {
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}
ISC_DATE fromDate(QDate d) {
  return static_cast<ISC_DATE>(d.toJulianDay() - kJulianOfDateZero);
}
ISC_TIME fromTime(QTime t) {
  return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}

// A negative scale is the number of decimal places: unscaled 12345 with scale -2 becomes a decimal
// with 2 places, 123.45. A zero or positive scale gives the unscaled integer as it stands.
Value exact(std::int64_t unscaled, int scale) {
  return scale < 0 ? Value::decimal(unscaled, -scale) : Value::integer(unscaled);
}

// Appends segments until the client reports no more data, so a blob larger than one 65535-byte
// chunk arrives as several reads.
QByteArray readBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, ISC_QUAD id) {
  fb::Status st;
  fb::Ref<Firebird::IBlob> blob(att->openBlob(&st, tra, &id, 0, nullptr));
  QByteArray data;
  std::vector<char> chunk(65535);
  for (;;) {
    unsigned got = 0;
    const int rc = blob->getSegment(&st, static_cast<unsigned>(chunk.size()), chunk.data(), &got);
    if (rc == Firebird::IStatus::RESULT_NO_DATA) break;
    data.append(chunk.data(), got);
  }
  // In Firebird's API a successful close releases the blob interface, so the reference is taken
  // out of the Ref rather than released a second time.
  blob->close(&st);
  blob.take();
  return data;
}

ISC_QUAD writeBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra,
                   const QByteArray& data) {
  fb::Status st;
  ISC_QUAD id{};
  fb::Ref<Firebird::IBlob> blob(att->createBlob(&st, tra, &id, 0, nullptr));
  // Writes segments of at most 32768 bytes; for example, 70000 bytes go as 32768, 32768 and 4464.
  // Empty data writes no segment and still yields a blob id.
  for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
    const auto n = static_cast<unsigned>(std::min<qsizetype>(32768, data.size() - pos));
    blob->putSegment(&st, n, data.constData() + pos);
  }
  blob->close(&st);
  blob.take();
  return id;
}

}  // namespace

QStringList columnNames(Firebird::IMessageMetadata* meta) {
  fb::Status st;
  QStringList names;
  const unsigned n = meta->getCount(&st);
  for (unsigned i = 0; i < n; ++i) {
    QString name = QString::fromUtf8(meta->getAlias(&st, i));
    // A column without an alias, such as a plain field, falls back to the field name.
    if (name.isEmpty()) name = QString::fromUtf8(meta->getField(&st, i));
    names << name;
  }
  return names;
}

MessageLayout messageLayout(Firebird::IMessageMetadata* meta) {
  fb::Status st;
  const unsigned n = meta->getCount(&st);
  MessageLayout layout(n);
  for (unsigned i = 0; i < n; ++i) {
    ColumnLayout& c = layout[i];
    c.nullOffset = meta->getNullOffset(&st, i);
    c.offset = meta->getOffset(&st, i);
    // Clearing the low bit drops the nullable flag, so that, for example, 449 and 448 both read as
    // SQL_VARYING.
    c.type = meta->getType(&st, i) & ~1u;
    c.scale = meta->getScale(&st, i);
    // Only the low byte is the character set id; the bits above it carry the collation.
    c.charset = meta->getCharSet(&st, i) & 0xFF;
    c.length = meta->getLength(&st, i);
    c.subType = meta->getSubType(&st, i);
    c.alias = QString::fromUtf8(meta->getAlias(&st, i));
  }
  return layout;
}

std::vector<Value> readRow(const MessageLayout& layout, const unsigned char* buffer,
                           Firebird::IAttachment* att, Firebird::ITransaction* tra) {
  std::vector<Value> row;
  row.reserve(layout.size());
  for (const ColumnLayout& c : layout) {
    // A nonzero null flag means the column is null, and whatever lies at its offset is ignored.
    if (load<ISC_SHORT>(buffer + c.nullOffset) != 0) {
      row.emplace_back();
      continue;
    }
    const unsigned char* p = buffer + c.offset;
    const unsigned type = c.type;
    const int scale = c.scale;
    const unsigned charset = c.charset;
    const unsigned length = c.length;
    switch (type) {
      case SQL_TEXT: {
        // Fixed-length values keep their padding; for multi-byte sets the buffer holds the
        // widest form, so cut back to the declared number of characters.
        QString text = decodeText(QByteArrayView(p, length), charset);
        // `length` is in bytes. For example, CHAR(10) in a 4-byte-per-character set has length 40,
        // and 40 / 4 keeps 10 characters.
        const auto chars = static_cast<qsizetype>(length / maxBytesPerChar(charset));
        if (text.size() > chars) text.truncate(chars);
        row.push_back(Value::text(std::move(text)));
        break;
      }
      case SQL_VARYING: {
        // A VARYING value starts with a 2-byte byte count, and its text follows.
        const auto len = load<ISC_USHORT>(p);
        row.push_back(Value::text(decodeText(QByteArrayView(p + 2, len), charset)));
        break;
      }
      case SQL_SHORT:
        row.push_back(exact(load<ISC_SHORT>(p), scale));
        break;
      case SQL_LONG:
        row.push_back(exact(load<ISC_LONG>(p), scale));
        break;
      case SQL_INT64:
        row.push_back(exact(load<ISC_INT64>(p), scale));
        break;
      case SQL_FLOAT:
        row.push_back(Value::floating(load<float>(p)));
        break;
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        row.push_back(Value::floating(load<double>(p)));
        break;
      case SQL_TYPE_DATE:
        row.push_back(Value::date(toDate(load<ISC_DATE>(p))));
        break;
      case SQL_TYPE_TIME:
        row.push_back(Value::time(toTime(load<ISC_TIME>(p))));
        break;
      case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(p);
        row.push_back(
            Value::timestamp(QDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time))));
        break;
      }
      case SQL_BOOLEAN:
        row.push_back(Value::integer(*p ? 1 : 0));
        break;
      case SQL_BLOB: {
        QByteArray data = readBlob(att, tra, load<ISC_QUAD>(p));
        // Text blobs are decoded with the column's character set, while every other subtype stays
        // raw bytes.
        if (c.subType == isc_blob_text)
          row.push_back(Value::text(decodeText(data, charset)));
        else
          row.push_back(Value::blob(std::move(data)));
        break;
      }
      case SQL_NULL:
        row.emplace_back();
        break;
      default:
        throw DbError(QStringLiteral("Column %1: unsupported data type %2").arg(c.alias).arg(type));
    }
  }
  return row;
}

InputMessage writeParams(Firebird::IMessageMetadata* inMeta, const std::vector<Value>& params,
                         unsigned textCharset, Firebird::IAttachment* att,
                         Firebird::ITransaction* tra) {
  fb::Status st;
  const unsigned n = inMeta->getCount(&st);
  // A count mismatch is refused before anything is built or any blob is written.
  if (n != params.size()) {
    throw DbError(
        QStringLiteral("The statement has %1 parameters, %2 given").arg(n).arg(params.size()));
  }
  InputMessage msg;
  if (n == 0) {
    // The statement's own metadata is reused as it is; the added reference belongs to msg.meta.
    inMeta->addRef();
    msg.meta.reset(inMeta);
    msg.buffer = MessageBuffer(inMeta->getMessageLength(&st));
    return msg;
  }

  // Long texts go as text blobs: a VARCHAR parameter holds at most 32765 bytes.
  constexpr qsizetype kMaxVarying = 32765;
  // Each parameter's encoded text is kept from the first pass so that its byte length decides the
  // declared type and the second pass copies the same bytes.
  std::vector<QByteArray> bytes(n);
  fb::Ref<Firebird::IMetadataBuilder> builder(inMeta->getBuilder(&st));
  for (unsigned i = 0; i < n; ++i) {
    const Value& v = params[i];
    switch (v.kind()) {
      case Value::Kind::Null:
        break;  // keep the declared type, only the null flag is set
      case Value::Kind::Text:
        bytes[i] = encodeText(v.asString(), textCharset);
        if (bytes[i].size() > kMaxVarying) {
          // Adding 1 sets the nullable bit on each declared type, so the null flag written later
          // is honoured.
          builder->setType(&st, i, SQL_BLOB + 1);
          builder->setSubType(&st, i, isc_blob_text);
          builder->setLength(&st, i, sizeof(ISC_QUAD));
        } else {
          builder->setType(&st, i, SQL_VARYING + 1);
          // An empty text is declared with length 1, while its stored byte count is still 0.
          builder->setLength(&st, i,
                             static_cast<unsigned>(std::max<qsizetype>(1, bytes[i].size())));
        }
        builder->setCharSet(&st, i, textCharset);
        builder->setScale(&st, i, 0);
        break;
      case Value::Kind::Integer:
      case Value::Kind::Decimal:
        builder->setType(&st, i, SQL_INT64 + 1);
        builder->setLength(&st, i, sizeof(ISC_INT64));
        // Integer and decimal values both go as INT64, the decimal's places becoming a negative
        // scale. For example, 2 places become scale -2.
        builder->setScale(&st, i, -v.scale());
        break;
      case Value::Kind::Float:
        builder->setType(&st, i, SQL_DOUBLE + 1);
        builder->setLength(&st, i, sizeof(double));
        builder->setScale(&st, i, 0);
        break;
      case Value::Kind::Date:
        builder->setType(&st, i, SQL_TYPE_DATE + 1);
        builder->setLength(&st, i, sizeof(ISC_DATE));
        builder->setScale(&st, i, 0);
        break;
      case Value::Kind::Time:
        builder->setType(&st, i, SQL_TYPE_TIME + 1);
        builder->setLength(&st, i, sizeof(ISC_TIME));
        builder->setScale(&st, i, 0);
        break;
      case Value::Kind::Timestamp:
        builder->setType(&st, i, SQL_TIMESTAMP + 1);
        builder->setLength(&st, i, sizeof(ISC_TIMESTAMP));
        builder->setScale(&st, i, 0);
        break;
      case Value::Kind::Blob:
        builder->setType(&st, i, SQL_BLOB + 1);
        builder->setSubType(&st, i, isc_blob_untyped);
        builder->setLength(&st, i, sizeof(ISC_QUAD));
        builder->setScale(&st, i, 0);
        break;
    }
  }
  // The rebuilt metadata determines the offsets and the message length, so the buffer is sized
  // from it and not from `inMeta`.
  msg.meta.reset(builder->getMetadata(&st));
  Firebird::IMessageMetadata* meta = msg.meta.get();
  msg.buffer = MessageBuffer(meta->getMessageLength(&st));
  unsigned char* buf = msg.buffer.data();

  for (unsigned i = 0; i < n; ++i) {
    const Value& v = params[i];
    // -1 marks null; Null parameters write nothing further, so the bytes at their value's offset
    // stay zero.
    store<ISC_SHORT>(buf + meta->getNullOffset(&st, i), v.isNull() ? -1 : 0);
    unsigned char* p = buf + meta->getOffset(&st, i);
    switch (v.kind()) {
      case Value::Kind::Null:
        break;
      case Value::Kind::Text:
        if (bytes[i].size() > kMaxVarying) {
          // The text is written as a blob in `tra` right here, so the transaction that executes
          // the statement must be the one passed in.
          store<ISC_QUAD>(p, writeBlob(att, tra, bytes[i]));
        } else {
          store<ISC_USHORT>(p, static_cast<ISC_USHORT>(bytes[i].size()));
          std::memcpy(p + 2, bytes[i].constData(), static_cast<size_t>(bytes[i].size()));
        }
        break;
      case Value::Kind::Integer:
      case Value::Kind::Decimal:
        store<ISC_INT64>(p, v.asInteger());
        break;
      case Value::Kind::Float:
        store<double>(p, v.asDouble());
        break;
      case Value::Kind::Date:
        store<ISC_DATE>(p, fromDate(v.asDate()));
        break;
      case Value::Kind::Time:
        store<ISC_TIME>(p, fromTime(v.asTime()));
        break;
      case Value::Kind::Timestamp: {
        // A Timestamp value is split into its date and time parts, each converted as for a date or
        // time column.
        ISC_TIMESTAMP ts{fromDate(v.asDate()), fromTime(v.asTime())};
        store<ISC_TIMESTAMP>(p, ts);
        break;
      }
      case Value::Kind::Blob:
        store<ISC_QUAD>(p, writeBlob(att, tra, v.asBlob()));
        break;
    }
  }
  return msg;
}

}  // namespace radevore::db
