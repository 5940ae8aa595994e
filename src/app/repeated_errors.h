#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace radevore::app {

// Folds the errors of one cause that come again and again (a print scheduler that is down
// fails every run the same way) into two log lines: the first one as it comes, and, once the
// cause changes or clears, one that says since when and how often it came ("... (desde
// 2026-12-11T15:40:00Z, 12 veces)"). An error that came once is not said again.
class RepeatedErrors {
 public:
  struct Lines {
    std::optional<QString> ended;  // the cause this error replaces, with its count
    bool show = false;             // the error itself is a new cause
  };

  // An error at `when`: what to log for it.
  Lines error(const QString& text, const QDateTime& when);
  // The cause is gone (a run went well): the line of its repeats, if it came more than once.
  std::optional<QString> cleared();

 private:
  std::optional<QString> summary() const;

  QString text_;
  QDateTime since_;
  int count_ = 0;
};

}  // namespace radevore::app
