/*
 * Implements Value, a tagged union of the database's column kinds. Each factory sets kind_ and the
 * matching variant alternative together, so the accessors can trust kind_ when they pick the
 * alternative. The strict accessors throw ValueError on the wrong kind, while toText and
 * toIntegerOr0 convert any kind. A decimal is held as an unscaled integer plus its scale.
 */
#include "core/value.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "core/code_page.h"

namespace radevore {

namespace {

// Scales up to 18 fit in int64 (10^18 < 9.22e18), and Value::decimal enforces that bound.
std::int64_t pow10(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Being [[noreturn]] lets the accessors end without a return statement after calling it.
[[noreturn]] void wrongKind(const char* wanted) {
  throw ValueError(QStringLiteral("Value is not %1").arg(QLatin1String(wanted)));
}

// Unscaled integer with `scale` decimals in plain form: no trailing fraction zeros.
QString plainDecimal(std::int64_t unscaled, int scale, QChar separator) {
  const bool negative = unscaled < 0;
  // Work on the magnitude as unsigned so INT64_MIN survives.
  std::uint64_t magnitude =
      negative ? std::uint64_t(0) - static_cast<std::uint64_t>(unscaled) : std::uint64_t(unscaled);
  // For example, unscaled -12500 at scale 3 gives a magnitude of 12500, a whole part of 12 and a
  // fraction of 500.
  const auto divisor = static_cast<std::uint64_t>(pow10(scale));
  const std::uint64_t whole = magnitude / divisor;
  std::uint64_t fraction = magnitude % divisor;
  QString out = negative ? QStringLiteral("-") : QString();
  out += QString::number(whole);
  if (fraction != 0) {
    // A fraction of 500 is padded to 3 digits and then stripped to "5", giving -12.5. A fraction
    // of 7 at scale 3 pads to "007".
    QString digits = QString::number(fraction).rightJustified(scale, u'0');
    while (digits.endsWith(u'0')) digits.chop(1);
    out += separator;
    out += digits;
  }
  return out;
}

QString plainDouble(double v, QChar separator) {
  char buffer[400];
  // Fixed notation never uses an exponent. If the buffer is too small, Qt's own formatting is used
  // instead.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  if (ec != std::errc()) return QString::number(v);
  QString out = QString::fromLatin1(buffer, end - buffer);
  // Zeros are stripped only when there is a point, so 100 keeps its zeros, and 2.5 with a ','
  // separator becomes 2,5.
  if (out.contains(u'.')) {
    while (out.endsWith(u'0')) out.chop(1);
    if (out.endsWith(u'.')) out.chop(1);
    out.replace(u'.', separator);
  }
  // Negative zero would print as -0.
  if (out == QLatin1String("-0")) out = QStringLiteral("0");
  return out;
}

}  // namespace

Value Value::text(QString v) {
  Value r;
  r.kind_ = Kind::Text;
  r.v_ = std::move(v);
  return r;
}

Value Value::integer(std::int64_t v) {
  Value r;
  r.kind_ = Kind::Integer;
  r.v_ = v;
  return r;
}

Value Value::decimal(std::int64_t unscaled, int scale) {
  // The 0..18 range keeps pow10(scale) within int64 for every later use.
  if (scale < 0 || scale > 18)
    throw ValueError(QStringLiteral("Decimal scale %1 out of range").arg(scale));
  Value r;
  r.kind_ = Kind::Decimal;
  r.v_ = unscaled;
  r.scale_ = scale;
  return r;
}

Value Value::floating(double v) {
  Value r;
  r.kind_ = Kind::Float;
  r.v_ = v;
  return r;
}

Value Value::date(QDate v) {
  Value r;
  r.kind_ = Kind::Date;
  r.v_ = v;
  return r;
}

Value Value::time(QTime v) {
  Value r;
  r.kind_ = Kind::Time;
  r.v_ = v;
  return r;
}

Value Value::timestamp(QDateTime v) {
  Value r;
  r.kind_ = Kind::Timestamp;
  r.v_ = std::move(v);
  return r;
}

Value Value::blob(QByteArray v) {
  Value r;
  r.kind_ = Kind::Blob;
  r.v_ = std::move(v);
  return r;
}

const QString& Value::asString() const {
  if (kind_ != Kind::Text) wrongKind("text");
  return std::get<QString>(v_);
}

std::int64_t Value::asInteger() const {
  // A decimal passes too and gives its unscaled integer, so 12.50 at scale 2 gives 1250; scale()
  // tells how to read it.
  if (kind_ != Kind::Integer && kind_ != Kind::Decimal) wrongKind("an integer");
  return std::get<std::int64_t>(v_);
}

int Value::scale() const {
  // Every kind other than decimal reports scale 0.
  return kind_ == Kind::Decimal ? scale_ : 0;
}

double Value::asDouble() const {
  switch (kind_) {
    case Kind::Integer:
      return static_cast<double>(std::get<std::int64_t>(v_));
    case Kind::Decimal:
      // The division is done in double and may round, so 1 at scale 18 is only close to 1e-18.
      return static_cast<double>(std::get<std::int64_t>(v_)) / static_cast<double>(pow10(scale_));
    case Kind::Float:
      return std::get<double>(v_);
    default:
      wrongKind("a number");
  }
}

QDate Value::asDate() const {
  if (kind_ == Kind::Date) return std::get<QDate>(v_);
  // A timestamp also answers as a date or as a time, giving its own part.
  if (kind_ == Kind::Timestamp) return std::get<QDateTime>(v_).date();
  wrongKind("a date");
}

QTime Value::asTime() const {
  if (kind_ == Kind::Time) return std::get<QTime>(v_);
  if (kind_ == Kind::Timestamp) return std::get<QDateTime>(v_).time();
  wrongKind("a time");
}

QDateTime Value::asTimestamp() const {
  if (kind_ != Kind::Timestamp) wrongKind("a timestamp");
  return std::get<QDateTime>(v_);
}

const QByteArray& Value::asBlob() const {
  if (kind_ != Kind::Blob) wrongKind("a blob");
  return std::get<QByteArray>(v_);
}

QString Value::toText(QChar decimalSeparator) const {
  switch (kind_) {
    case Kind::Null:
      return {};
    case Kind::Text:
      return std::get<QString>(v_);
    case Kind::Integer:
      return QString::number(std::get<std::int64_t>(v_));
    case Kind::Decimal:
      return plainDecimal(std::get<std::int64_t>(v_), scale_, decimalSeparator);
    case Kind::Float:
      return plainDouble(std::get<double>(v_), decimalSeparator);
    case Kind::Date:
      // Dates and times use fixed formats whatever the locale; only numbers take the separator.
      return std::get<QDate>(v_).toString(QStringLiteral("yyyy-MM-dd"));
    case Kind::Time:
      return std::get<QTime>(v_).toString(QStringLiteral("HH:mm:ss"));
    case Kind::Timestamp:
      return std::get<QDateTime>(v_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Kind::Blob:
      return decodeWindows1252(std::get<QByteArray>(v_));
  }
  return {};
}

std::int64_t Value::toIntegerOr0() const {
  switch (kind_) {
    case Kind::Integer:
      return std::get<std::int64_t>(v_);
    case Kind::Decimal:
      // For example, -1999 at scale 3 (-1.999) gives -1.
      return std::get<std::int64_t>(v_) / pow10(scale_);  // C++ division truncates towards zero
    case Kind::Float: {
      const double d = std::get<double>(v_);
      // NaN fails both comparisons, and infinities or values beyond about ±9.2e18 would overflow
      // the cast, so all of them give 0.
      if (!(d > -9.2e18 && d < 9.2e18)) return 0;
      return static_cast<std::int64_t>(d);
    }
    case Kind::Text: {
      bool ok = false;
      const qlonglong n = std::get<QString>(v_).toLongLong(&ok);
      // Text that is not a whole number, such as "12.5" or "abc", gives 0.
      return ok ? n : 0;
    }
    default:
      return 0;
  }
}

}  // namespace radevore
