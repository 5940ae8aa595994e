#pragma once

#include <QString>
#include <cstddef>
#include <string_view>

namespace radevore {

// The text of one SQL statement, put together at compile time from string literals, integer
// constants and other statement texts, so that a value the text shares with the code (a
// document type, a parameter's length) is written once. The parts are ASCII.
class StatementText {
 public:
  template <typename... Parts>
  consteval explicit StatementText(const Parts&... parts) {
    (append(parts), ...);
  }

  std::string_view view() const { return {text_, length_}; }
  // NUL-terminated.
  const char* c_str() const { return text_; }
  QString toString() const { return QString::fromLatin1(text_, static_cast<qsizetype>(length_)); }
  operator QString() const { return toString(); }  // NOLINT(google-explicit-constructor)

 private:
  static constexpr std::size_t kCapacity = 1024;

  consteval void append(const char* text) {
    for (; *text != '\0'; ++text) push(*text);
  }
  consteval void append(const StatementText& other) {
    for (std::size_t i = 0; i < other.length_; ++i) push(other.text_[i]);
  }
  consteval void append(long long number) {
    if (number < 0) {
      push('-');
      number = -number;
    }
    char digits[20] = {};
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number > 0);
    while (count > 0) push(digits[--count]);
  }
  consteval void append(int number) { append(static_cast<long long>(number)); }
  consteval void push(char c) {
    // Reached only by a statement longer than the capacity: a compile error.
    if (length_ + 1 >= kCapacity) throw "statement text too long";
    text_[length_++] = c;
  }

  char text_[kCapacity] = {};
  std::size_t length_ = 0;
};

}  // namespace radevore
