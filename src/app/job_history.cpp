/*
 * Formats journal entries as plain text for --history, one line per job, each optionally led by a
 * station name.
 */
#include "app/job_history.h"

#include <QDir>

namespace radevore::app {

QString historyLine(const print::JournalEntry& e) {
  // Fields are split by two blanks; an empty destination or title shows "-" so that each line
  // keeps the same count of fields.
  QString line = QStringLiteral("%1  %2  %3  %4 labels  %5 pages  %6  %7  %8")
                     .arg(e.id)
                     .arg(e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                     .arg(e.prefix)
                     .arg(e.labels)
                     .arg(e.pages)
                     .arg(e.destination.isEmpty() ? QStringLiteral("-") : e.destination)
                     .arg(e.outcome)
                     .arg(e.title.isEmpty() ? QStringLiteral("-") : e.title);
  if (!e.error.isEmpty()) {
    // simplified() folds a multi-line error onto this one line.
    line += QStringLiteral("  (") + e.error.simplified() + u')';
  }
  return line;
}

HistoryOutcome historyText(print::JobJournal& journal, int count, const QString& station) {
  QString reason;
  const std::optional<std::vector<print::JournalEntry>> entries = journal.read(count, reason);
  if (!entries) {
    return {false, QStringLiteral("No se pudo leer el historial de trabajos en %1: %2")
                       .arg(QDir::toNativeSeparators(journal.folder()), reason)};
  }
  QString text;
  // An empty station adds nothing; otherwise the name and two blanks lead every line.
  const QString stationColumn = station.isEmpty() ? QString() : station + QStringLiteral("  ");
  for (const print::JournalEntry& entry : *entries) {
    text += stationColumn + historyLine(entry) + u'\n';
  }
  return {true, text};
}

}  // namespace radevore::app
