#pragma once

#include <QDateTime>
#include <QString>

#include "app/repeated_errors.h"
#include "print/user_messages.h"

namespace radevore::app {

// The user messages of the service as log lines on standard error, one line each, so that
// journald or a log file keeps them: "2026-12-11T15:40:00Z error <text>". Nothing waits. When
// standard error is the journal's own stream (JOURNAL_STREAM names it), a line is the level as
// the journal's priority prefix and the text ("<3><text>"): the journal stamps the time itself,
// and `journalctl -p err` finds the errors.
class LogMessages : public print::UserMessages {
 public:
  enum class Level { Info, Warning, Error };

  // One log line (without its line end): UTC time to the second, level, the text on one line.
  static QString line(const QDateTime& when, Level level, const QString& text);
  // The same for the journal: "<6>", "<4>" or "<3>" and the text on one line.
  static QString journalLine(Level level, const QString& text);

  LogMessages();

  void info(const QString& text) { write(Level::Info, text); }
  void warning(const QString& text) { write(Level::Warning, text); }
  // An error that came last time too is not written again: it is counted, and written with
  // its count and since when once another error comes or cleared() says its cause is gone.
  void error(const QString& text);
  // What failed before works again (a run went well).
  void cleared();

  // Plain messages are conditions somebody should look at; the other two are errors.
  void showMessage(const QString& text) override { warning(text); }
  void showErrorDialog(const QString& text) override { error(text); }
  void showError(const QString& text) override { error(text); }

 private:
  void write(Level level, const QString& text);

  bool toJournal_ = false;
  RepeatedErrors repeated_;
};

}  // namespace radevore::app
