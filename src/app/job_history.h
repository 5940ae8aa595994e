#pragma once

#include <QString>

#include "print/job_journal.h"

namespace radevore::app {

// One job of the journal as --history lists it: id, local time, prefix, labels, pages,
// destination, outcome and title, and the error of a failed job.
QString historyLine(const print::JournalEntry& entry);

struct HistoryOutcome {
  bool ok = false;
  QString text;  // the jobs, one line each, or why the journal could not be read
};

// The last `count` jobs, newest first, one line each; a journal that cannot be read is said so
// ("No se pudo leer el historial de trabajos en <folder>: <reason>"). The jobs of a service's
// journal each begin with its `station`, so that lines of several stations stay apart.
HistoryOutcome historyText(print::JobJournal& journal, int count, const QString& station = {});

}  // namespace radevore::app
