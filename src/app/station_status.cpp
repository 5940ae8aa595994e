/*
 * Builds the status-line texts. The two facts are joined, a run's line is stamped with that run's
 * time, and a reprint's line with the present time.
 */
#include "app/station_status.h"

#include <QDateTime>
#include <QStringList>

#include "app/run_summary.h"

namespace radevore::app {

QString StationStatus::text() const {
  QStringList facts{connection, lastRun};
  // Empty facts drop out, so a lone fact shows with no dangling "; " and two empty facts give an
  // empty text.
  facts.removeAll(QString());
  return facts.join(QStringLiteral("; "));
}

QString lastRunLine(const RunSummary& summary) {
  const QString facts = lastRunText(summary);
  if (facts.isEmpty()) return {};
  QString line = QStringLiteral("Última ejecución ") +
                 summary.time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ") + facts;
  if (!summary.warning.isEmpty()) line += QStringLiteral("\nAviso: ") + summary.warning;
  return line;
}

QString reprintLine(const QString& text) {
  return QStringLiteral("Reimpresión ") +
         QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ") +
         text;
}

}  // namespace radevore::app
