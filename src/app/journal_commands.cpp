#include "app/journal_commands.h"

#include "app/console_text.h"
#include "app/job_history.h"
#include "print/job_journal.h"
#include "print/job_reprint.h"

namespace radevore::app {

int journalCommand(const CommandLine& line) {
  print::JobJournal journal(print::defaultJournalFolder(),
                            [](const QString& warning) { writeText(stderr, warning + u'\n'); });
  if (line.action == CommandLine::Action::History) {
    const HistoryOutcome history = historyText(journal, line.historyCount);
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
