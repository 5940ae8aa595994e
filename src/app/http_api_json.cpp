/*
 * Turns journal entries and printer states into the web console's JSON, and parses and applies the
 * job search of a query string. A request's query is read by parseJobSearch into a JobSearch. The
 * caller then fills articleJobs (sorted), and jobPageJson walks the entries, keeping those that
 * JobSearch::matches accepts and cutting one page of them out as jobJson objects. jobDetailJson
 * extends jobJson with preview URLs and labels.
 */
#include "app/http_api_json.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QUrlQuery>
#include <algorithm>

namespace radevore::app {

namespace {

// Upper bound for a page's size: "size=500" yields pages of 100 jobs.
constexpr int kMaxPageSize = 100;

}  // namespace

// The "reprintable" flag is true only when the entry names a document and that file still exists
// on disk, so it can turn false after the file is removed.
QJsonObject jobJson(const print::JournalEntry& entry) {
  return QJsonObject{
      {QStringLiteral("id"), entry.id},
      {QStringLiteral("time"), entry.time.toUTC().toString(Qt::ISODate)},
      {QStringLiteral("company"), entry.company},
      {QStringLiteral("prefix"), entry.prefix},
      {QStringLiteral("priceList"), entry.priceList},
      {QStringLiteral("labels"), entry.labels},
      {QStringLiteral("pages"), entry.pages},
      {QStringLiteral("destination"), entry.destination},
      {QStringLiteral("title"), entry.title},
      {QStringLiteral("outcome"), entry.outcome},
      {QStringLiteral("error"), entry.error},
      {QStringLiteral("warning"), entry.warning},
      {QStringLiteral("handOver"), entry.handOver},
      {QStringLiteral("reprintable"),
       !entry.document.isEmpty() && QFileInfo::exists(entry.document)},
  };
}

QJsonObject jobDetailJson(const print::JournalEntry& entry) {
  QJsonObject job = jobJson(entry);
  QJsonArray pages;
  // Preview URLs are listed only for a reprintable job, one per page numbered from 1: a 3-page job
  // 42 gets /api/jobs/42/pages/1.png to 3.png. Otherwise "pageImages" is an empty array.
  if (job.value(QStringLiteral("reprintable")).toBool()) {
    for (int n = 1; n <= entry.pages; ++n) {
      pages.append(QStringLiteral("/api/jobs/%1/pages/%2.png").arg(entry.id).arg(n));
    }
  }
  job.insert(QStringLiteral("pageImages"), pages);
  QJsonArray labels;
  for (const print::JobLabel& label : entry.labelList) {
    labels.append(QJsonObject{{QStringLiteral("article"), label.article},
                              {QStringLiteral("description"), label.description}});
  }
  job.insert(QStringLiteral("labelList"), labels);
  return job;
}

// "readable" is derived: true exactly when the unreadable text is empty.
QJsonObject printerJson(const report::PrinterHealth& health) {
  return QJsonObject{
      {QStringLiteral("name"), health.printer},
      {QStringLiteral("readable"), health.unreadable.isEmpty()},
      {QStringLiteral("stopped"), health.stopped},
      {QStringLiteral("acceptingJobs"), health.acceptingJobs},
      {QStringLiteral("reasons"), QJsonArray::fromStringList(health.reasons)},
      {QStringLiteral("message"), health.message},
      {QStringLiteral("unreadable"), health.unreadable},
  };
}

bool JobSearch::matches(const print::JournalEntry& entry) const {
  // A non-empty article lets a job through when its id is in articleJobs or its title contains the
  // article, ignoring case. The binary search needs articleJobs sorted ascending.
  if (!article.isEmpty() && !std::binary_search(articleJobs.begin(), articleJobs.end(), entry.id) &&
      !entry.title.contains(article, Qt::CaseInsensitive)) {
    return false;
  }
  // Days are compared in local time and both bounds are inclusive, so from=to=2026-12-01 keeps
  // that single local day.
  const QDate day = entry.time.toLocalTime().date();
  if (from.isValid() && day < from) return false;
  if (to.isValid() && day > to) return false;
  return true;
}

// Fields are written as they are parsed, so on a false return `search` may already hold some of
// the new values.
bool parseJobSearch(const QString& query, JobSearch& search, QString& error) {
  const QUrlQuery items(query);
  search.article = items.queryItemValue(QStringLiteral("article"), QUrl::FullyDecoded).trimmed();
  const auto date = [&](const QString& name, QDate& into) {
    const QString text = items.queryItemValue(name);
    if (text.isEmpty()) return true;
    into = QDate::fromString(text, Qt::ISODate);
    if (into.isValid()) return true;
    error = QStringLiteral("%1 no es una fecha AAAA-MM-DD: %2").arg(name, text);
    return false;
  };
  const auto whole = [&](const QString& name, int& into) {
    const QString text = items.queryItemValue(name);
    if (text.isEmpty()) return true;
    bool ok = false;
    into = text.toInt(&ok);
    // Zero and negative numbers are refused as well as text that is not a number, so page and size
    // are always at least 1 after success.
    if (ok && into >= 1) return true;
    error = QStringLiteral("%1 no es un número desde 1: %2").arg(name, text);
    return false;
  };
  if (!date(QStringLiteral("from"), search.from) || !date(QStringLiteral("to"), search.to) ||
      !whole(QStringLiteral("page"), search.page) || !whole(QStringLiteral("size"), search.size)) {
    return false;
  }
  // Only the upper bound needs applying here; the lambda already refused values below 1.
  search.size = std::min(search.size, kMaxPageSize);
  return true;
}

QJsonObject jobPageJson(const std::vector<print::JournalEntry>& entries, const JobSearch& search) {
  QJsonArray jobs;
  qint64 total = 0;
  // Computed in 64 bits because page may be as large as INT_MAX. Example: page=2, size=20 gives
  // first=20, so matching entries number 20..39 (counting from 0) go into "jobs".
  const qint64 first = qint64(search.page - 1) * search.size;
  for (const print::JournalEntry& entry : entries) {
    if (!search.matches(entry)) continue;
    // Every match is counted, including those outside the page, so "total" is the full number of
    // matches among the entries given.
    if (total >= first && total < first + search.size) jobs.append(jobJson(entry));
    ++total;
  }
  return QJsonObject{{QStringLiteral("page"), search.page},
                     {QStringLiteral("size"), search.size},
                     {QStringLiteral("total"), total},
                     {QStringLiteral("jobs"), jobs}};
}

}  // namespace radevore::app
