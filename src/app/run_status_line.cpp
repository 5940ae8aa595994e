#include "app/run_status_line.h"

#include <QDateTime>

#include "app/run_summary.h"

namespace radevore::app {

RunStatusLine::RunStatusLine(std::function<int()> remaining, QWidget* parent)
    : QLabel(parent),
      remaining_(std::move(remaining)),
      connection_(QStringLiteral("Sin conexión")),
      lastRun_(QStringLiteral("Ninguna impresión todavía")) {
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
  const QString facts = app::lastRunText(summary);
  if (facts.isEmpty()) return;  // a dropped trigger tells nothing new
  lastRun_ = QStringLiteral("Última ejecución ") +
             summary.time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ") + facts;
  if (!summary.warning.isEmpty()) lastRun_ += QStringLiteral("\nAviso: ") + summary.warning;
  refresh();
}

void RunStatusLine::setReprint(const QString& text) {
  lastRun_ = QStringLiteral("Reimpresión ") +
             QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")) +
             QStringLiteral(": ") + text;
  refresh();
}

void RunStatusLine::refresh() {
  setText(connection_ + u'\n' + lastRun_ + u'\n' + nextRunText(remaining_ ? remaining_() : -1));
}

}  // namespace radevore::app
