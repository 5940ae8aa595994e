#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include "print/job_journal.h"
#include "support/label_ledger.h"

namespace radevore::testing {

// The codes of a job from its journal row: its title names its first label, and the queue hands
// out consecutive codes in order.
inline QStringList jobCodes(const print::JournalEntry& job) {
  static const QRegularExpression first(QStringLiteral("Q(\\d{5})$"));
  const QRegularExpressionMatch m = first.match(job.title);
  QStringList codes;
  if (!m.hasMatch()) return codes;
  const int from = m.captured(1).toInt();
  for (int n = from; n < from + job.labels; ++n) codes << labelCode(n);
  return codes;
}

// A count the soak is given in the environment (scripts/soak), or `fallback` when none is.
inline int soakSetting(const char* name, int fallback) {
  const int given = qEnvironmentVariableIntValue(name);
  return given > 0 ? given : fallback;
}

}  // namespace radevore::testing
