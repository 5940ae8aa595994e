#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <vector>

#include "print/job_journal.h"
#include "report/printer_health.h"

namespace radevore::app {

// The web console's JSON: each value as the README's API table documents it.

// One job of the journal: id, time (UTC, ISO 8601), prefix, priceList, labels, pages,
// destination, title, outcome, error, warning, handOver, reprintable. Never its company's
// password (the journal keeps none) nor the document's path.
QJsonObject jobJson(const print::JournalEntry& entry);
// jobJson, the URLs of its page previews ("pageImages") and its labels in print order
// ("labelList": [{"article","description"}], empty for a job that recorded none).
QJsonObject jobDetailJson(const print::JournalEntry& entry);

// The printer's state as the scheduler gives it.
QJsonObject printerJson(const report::PrinterHealth& health);

// Which jobs a search asks for: an article among the job's labels (or in the title of a job
// that recorded none), a day range (local days, inclusive).
struct JobSearch {
  QString article;
  std::vector<qint64> articleJobs;  // the jobs with a label of `article`, sorted
  QDate from;                       // null: no lower bound
  QDate to;                         // null: no upper bound
  int page = 1;
  int size = 20;

  bool matches(const print::JournalEntry& entry) const;
};

// The search of a query such as "article=123&from=2026-12-01&page=2&size=50"; the page size is
// bounded to 1..100. False, with the reason in `error`, for a value that is no number or date.
bool parseJobSearch(const QString& query, JobSearch& search, QString& error);

// {"page","size","total","jobs":[...]} of the entries (newest first) that match.
QJsonObject jobPageJson(const std::vector<print::JournalEntry>& entries, const JobSearch& search);

}  // namespace radevore::app
