#pragma once

#include <QString>
#include <stdexcept>

namespace radevore {

// The one base of the program's errors: the text the user sees in the general error display,
// in the words of the part that failed (the database's, the printing system's, the program's).
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

}  // namespace radevore
