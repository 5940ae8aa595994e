#pragma once

#include <QDir>
#include <QString>
#include <vector>

#include "print/job_journal.h"

namespace radevore::testing {

// The journal a station run with XDG_STATE_HOME=stateHome keeps.
inline print::JobJournal stationJournal(const QString& stateHome) {
  return print::JobJournal(QDir(stateHome).filePath(QStringLiteral("radevore")), {});
}

// The station's latest job; an empty entry when it has none.
inline print::JournalEntry lastJob(const QString& stateHome) {
  const std::vector<print::JournalEntry> jobs = stationJournal(stateHome).latest(1);
  return jobs.empty() ? print::JournalEntry{} : jobs.front();
}

// The station's job `id` as its journal has it now; an empty entry when it has none.
inline print::JournalEntry journalledJob(const QString& stateHome, qint64 id) {
  return stationJournal(stateHome).find(id).value_or(print::JournalEntry{});
}

}  // namespace radevore::testing
