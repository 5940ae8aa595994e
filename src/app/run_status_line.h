#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>
#include <functional>

namespace radevore::app {

struct RunSummary;

// The main window's status line, under the buttons: the connection, the last run (time and
// facts, or its error, and a warning of it on a line of its own) and the countdown to the next
// run, one line each, refreshed every second.
class RunStatusLine : public QLabel {
  Q_OBJECT

 public:
  // `remaining`: milliseconds until the repeat timer's next tick, below 0 when it does not run.
  RunStatusLine(std::function<int()> remaining, QWidget* parent = nullptr);

  void setConnection(const QString& text);
  void setLastRun(const RunSummary& summary);
  // The line of the last thing done, as the station's status says it.
  void setLastRunLine(const QString& text);
  // A reprint sent from the history list, as the last thing done: "Reimpresión HH:mm:ss: ...".
  void setReprint(const QString& text);
  // Shown until the next call; the countdown is read anew.
  void refresh();

  const QString& connectionText() const { return connection_; }
  const QString& lastRunText() const { return lastRun_; }

 private:
  std::function<int()> remaining_;
  QString connection_;
  QString lastRun_;
  QTimer ticker_;
};

}  // namespace radevore::app
