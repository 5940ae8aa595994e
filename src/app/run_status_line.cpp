/*
 * Keeps the connection and last-run texts and joins them with the countdown into three lines. Each
 * setter and a one-second timer call refresh(), which reads the countdown anew each time.
 */
#include "app/run_status_line.h"

#include "app/run_summary.h"
#include "app/station_status.h"

namespace radevore::app {

RunStatusLine::RunStatusLine(std::function<int()> remaining, QWidget* parent)
    : QLabel(parent),
      remaining_(std::move(remaining)),
      connection_(StationStatus().connection),
      lastRun_(StationStatus().lastRun) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Three lines, each of which may wrap once, without pushing the fields together.
  setMinimumHeight(6 * fontMetrics().lineSpacing() + 2 * frameWidth());
  setFocusPolicy(Qt::NoFocus);
  ticker_.setInterval(1000);
  connect(&ticker_, &QTimer::timeout, this, &RunStatusLine::refresh);
  ticker_.start();
  refresh();
}

void RunStatusLine::setConnection(const QString& text) {
  connection_ = text;
  refresh();
}

void RunStatusLine::setLastRun(const RunSummary& summary) {
  const QString line = lastRunLine(summary);
  if (!line.isEmpty()) setLastRunLine(line);  // a dropped trigger tells nothing new
}

void RunStatusLine::setLastRunLine(const QString& text) {
  lastRun_ = text;
  refresh();
}

void RunStatusLine::setReprint(const QString& text) {
  setLastRunLine(reprintLine(text));
}

void RunStatusLine::refresh() {
  // Without a remaining function, -1 is passed on, and nextRunText shows it as no run scheduled.
  setText(connection_ + u'\n' + lastRun_ + u'\n' + nextRunText(remaining_ ? remaining_() : -1));
}

}  // namespace radevore::app
