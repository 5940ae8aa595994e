/*
 * Runs --history or --reprint on the default journal or on a service station's journal. Results go
 * to stdout and failures to stderr, and the return value is the exit status, 0 or 1.
 */
#include "app/journal_commands.h"

#include <QDir>

#include "app/console_text.h"
#include "app/job_history.h"
#include "app/station_journal.h"
#include "print/job_journal.h"
#include "print/job_reprint.h"

namespace radevore::app {

int journalCommand(const CommandLine& line) {
  QString folder = print::defaultJournalFolder();
  if (!line.station.isEmpty()) {
    // A service's journal, found by its instance name; never created by looking for it.
    folder = stationJournalFolder(line.station);
    // A non-empty reason from actAsOwnerOf stops the command with status 1 before any journal is
    // opened.
    const QString reason = actAsOwnerOf(folder);
    if (!reason.isEmpty()) {
      writeText(stderr,
                QStringLiteral("No se pudo abrir el historial de la estación %1 en %2: %3\n")
                    .arg(line.station, QDir::toNativeSeparators(folder), reason));
      return 1;
    }
  }
  print::JobJournal journal(folder,
                            [](const QString& warning) { writeText(stderr, warning + u'\n'); });
  // Any action other than History is taken to be a reprint.
  if (line.action == CommandLine::Action::History) {
    const HistoryOutcome history = historyText(journal, line.historyCount, line.station);
    if (!history.ok) {
      writeText(stderr, history.text + u'\n');
      return 1;
    }
    writeText(stdout, history.text);
    return 0;
  }
  const print::ReprintOutcome outcome = print::reprintJob(
      journal, line.reprintId, line.pdfDirectory, std::chrono::seconds(line.printTimeoutSeconds));
  writeText(outcome.ok ? stdout : stderr, outcome.text + u'\n');
  return outcome.ok ? 0 : 1;
}

}  // namespace radevore::app
