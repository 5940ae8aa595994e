/*
 * Counts repeats of one error text: error() starts a new cause and hands back the summary of the
 * one it replaces, and cleared() ends the cause.
 */
#include "app/repeated_errors.h"

namespace radevore::app {

RepeatedErrors::Lines RepeatedErrors::error(const QString& text, const QDateTime& when) {
  // The same text again only adds to the count and logs nothing.
  if (count_ > 0 && text == text_) {
    ++count_;
    return {};
  }
  Lines lines{summary(), true};
  text_ = text;
  since_ = when;
  count_ = 1;
  return lines;
}

std::optional<QString> RepeatedErrors::cleared() {
  const std::optional<QString> line = summary();
  count_ = 0;
  text_.clear();
  return line;
}

std::optional<QString> RepeatedErrors::summary() const {
  if (count_ < 2) return std::nullopt;
  return QStringLiteral("%1 (desde %2, %3 veces)")
      .arg(text_, since_.toUTC().toString(Qt::ISODate))
      .arg(count_);
}

}  // namespace radevore::app
