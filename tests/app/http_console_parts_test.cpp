// The web console's parts that need no station: where it listens and when it may not, how many
// requests it answers, which jobs a search finds, and the metrics' text.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <ctime>

#include "app/http_api_json.h"
#include "app/http_listen.h"
#include "app/metrics_text.h"
#include "app/request_rate.h"
#include "app/run_summary.h"
#include "app/waiting_labels.h"

namespace radevore::app {
namespace {

// One row: text is what parseHttpListen is given; address and loopback are only checked when valid
// is true.
struct ListenCase {
  const char* text;
  bool valid;
  const char* address;  // as HttpListen::text() gives it
  bool loopback;
};

TEST(HttpListenParse, TakesAddressAndPortOrAPortAlone) {
  const ListenCase cases[] = {
      {"8631", true, "127.0.0.1:8631", true},
      {"127.0.0.1:8631", true, "127.0.0.1:8631", true},
      {"localhost:80", true, "127.0.0.1:80", true},
      {"[::1]:8631", true, "[::1]:8631", true},
      {"0.0.0.0:8631", true, "0.0.0.0:8631", false},
      {"192.168.1.20:0", true, "192.168.1.20:0", false},
      {"127.0.0.1:65536", false, "", false},
      {"127.0.0.1:", false, "", false},
      {"tienda:8631", false, "", false},
      {"127.0.0.1:80x", false, "", false},
  };
  for (const ListenCase& c : cases) {
    QString error;
    const auto listen = parseHttpListen(QString::fromUtf8(c.text), error);
    ASSERT_EQ(listen.has_value(), c.valid) << c.text << " " << error.toStdString();
    if (!listen) {
      // A refusal must quote the text it was given.
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.text))) << error.toStdString();
      continue;
    }
    EXPECT_EQ(listen->text(), QString::fromUtf8(c.address)) << c.text;
    EXPECT_EQ(listen->loopback(), c.loopback) << c.text;
  }
}

// Listening on an address other than loopback is refused unless an access token is given, and the
// refusal names RADEVORE_HTTP_TOKEN; a loopback address needs no token.
TEST(HttpListenParse, AnotherMachinesAddressNeedsAnAccessKey) {
  QString error;
  const HttpListen open = *parseHttpListen(QStringLiteral("0.0.0.0:8631"), error);
  const HttpListen local = *parseHttpListen(QStringLiteral("127.0.0.1:8631"), error);
  EXPECT_TRUE(httpStartRefusal(open, {}).contains(QStringLiteral("RADEVORE_HTTP_TOKEN")));
  EXPECT_EQ(httpStartRefusal(open, QStringLiteral("clave")), QString());
  EXPECT_EQ(httpStartRefusal(local, {}), QString());
}

TEST(HttpAccessToken, ComesFromTheEnvironmentOrTheSystemdCredential) {
  QTemporaryDir credentials;
  ASSERT_TRUE(credentials.isValid());
  // The credential is the file radevore-http-token inside CREDENTIALS_DIRECTORY; its trailing
  // newline must not end up in the token.
  QFile file(credentials.filePath(QStringLiteral("radevore-http-token")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("de-la-credencial\n");
  file.close();

  QProcessEnvironment both;
  both.insert(QStringLiteral("RADEVORE_HTTP_TOKEN"), QStringLiteral("del-entorno"));
  both.insert(QStringLiteral("CREDENTIALS_DIRECTORY"), credentials.path());
  QProcessEnvironment credentialOnly;
  credentialOnly.insert(QStringLiteral("CREDENTIALS_DIRECTORY"), credentials.path());
  // RADEVORE_HTTP_TOKEN wins over the credential file when both are present; with neither, the
  // token is empty.
  EXPECT_EQ(httpAccessToken(both), QStringLiteral("del-entorno"));
  EXPECT_EQ(httpAccessToken(credentialOnly), QStringLiteral("de-la-credencial"));
  EXPECT_EQ(httpAccessToken(QProcessEnvironment()), QString());
}

TEST(RequestRateBucket, AnswersABurstThenRefillsAtItsRate) {
  RequestRate rate(5, 10);  // 5 at once, then one every 100 ms
  int answered = 0;
  // Twenty requests at the same instant, 1000 ms, get only the burst of five.
  for (int i = 0; i < 20; ++i) answered += rate.take(1000) ? 1 : 0;
  EXPECT_EQ(answered, 5);
  // At 10 per second a token takes 100 ms: 50 ms after the burst nothing has refilled, at 1100 ms
  // one has, and the first take there uses it up.
  EXPECT_FALSE(rate.take(1050));
  EXPECT_TRUE(rate.take(1100));
  EXPECT_FALSE(rate.take(1100));
  // A long pause refills no more than the burst.
  answered = 0;
  for (int i = 0; i < 20; ++i) answered += rate.take(60000) ? 1 : 0;
  EXPECT_EQ(answered, 5);
}

// Builds a journal entry whose title carries the article code and whose time is an ISO string in
// UTC; the outcome is always "printed".
print::JournalEntry entry(qint64 id, const char* time, const char* article) {
  print::JournalEntry e;
  e.id = id;
  e.time = QDateTime::fromString(QString::fromUtf8(time), Qt::ISODate);
  e.title = QStringLiteral("Rótulo articulo ") + QString::fromUtf8(article);
  e.outcome = QStringLiteral("printed");
  return e;
}

struct SearchCase {
  const char* query;
  QList<qint64> ids;  // of the page asked for
  qint64 total;
};

TEST(JobSearchPage, FindsByArticleAndLocalDayAndPages) {
  // TZ is set to UTC so that the local days the search compares against are the UTC days written
  // in the entries.
  qputenv("TZ", "UTC");
  tzset();
  const std::vector<print::JournalEntry> entries = {
      entry(5, "2026-12-14T10:00:00Z", "A100"), entry(4, "2026-12-13T23:30:00Z", "B200"),
      entry(3, "2026-12-13T08:00:00Z", "A101"), entry(2, "2026-12-01T08:00:00Z", "C300"),
      entry(1, "2026-11-30T08:00:00Z", "A100")};
  // Worked through: article matches within the title regardless of case, so a10 finds A100 and
  // A101 (ids 5, 3, 1). from and to are inclusive local days, so 2026-12-13 gives ids 4 and 3.
  // page counts from 1 in pages of size. A page past the end is empty, but total still counts
  // every match, and the entries' order is kept.
  const SearchCase cases[] = {
      {"", {5, 4, 3, 2, 1}, 5},
      {"article=a10", {5, 3, 1}, 3},
      {"article=A100&from=2026-12-01", {5}, 1},
      {"from=2026-12-13&to=2026-12-13", {4, 3}, 2},
      {"size=2&page=2", {3, 2}, 5},
      {"size=2&page=3", {1}, 5},
      {"size=2&page=9", {}, 5},
      {"article=%C3%B1", {}, 0},
  };
  for (const SearchCase& c : cases) {
    JobSearch search;
    QString error;
    ASSERT_TRUE(parseJobSearch(QString::fromUtf8(c.query), search, error)) << c.query;
    const QJsonObject page = jobPageJson(entries, search);
    QList<qint64> ids;
    for (const QJsonValue& job : page.value(QStringLiteral("jobs")).toArray()) {
      ids.append(job.toObject().value(QStringLiteral("id")).toInteger());
    }
    EXPECT_EQ(ids, c.ids) << c.query;
    EXPECT_EQ(page.value(QStringLiteral("total")).toInteger(), c.total) << c.query;
  }
}

// The jobs the journal found with a label of the article match whatever their title; a job
// without its labels recorded is still found by its title.
TEST(JobSearchPage, FindsTheJobsWithALabelOfTheArticleAndOlderOnesByTitle) {
  qputenv("TZ", "UTC");
  tzset();
  const std::vector<print::JournalEntry> entries = {
      entry(4, "2026-12-14T10:00:00Z", "A100"), entry(3, "2026-12-13T08:00:00Z", "B200"),
      entry(2, "2026-12-12T08:00:00Z", "C300"), entry(1, "2026-12-11T08:00:00Z", "D400")};
  JobSearch search;
  QString error;
  ASSERT_TRUE(parseJobSearch(QStringLiteral("article=B20"), search, error));
  // articleJobs lists ids of jobs known to hold a label of the article. Jobs 2 and 4 match by id
  // although their titles name other articles, and job 3 still matches by its title B200.
  search.articleJobs = {2, 4};
  QList<qint64> ids;
  for (const QJsonValue& job : jobPageJson(entries, search).value(QStringLiteral("jobs")).toArray())
    ids.append(job.toObject().value(QStringLiteral("id")).toInteger());
  EXPECT_EQ(ids, (QList<qint64>{4, 3, 2}));

  print::JournalEntry listed = entries[0];
  listed.labelList = {{QStringLiteral("A100"), QStringLiteral("Leche")},
                      {QStringLiteral("Z9"), QString()}};
  // jobDetailJson lists each recorded label with its article; the second label, with an empty
  // description, still appears.
  const QJsonArray labels = jobDetailJson(listed).value(QStringLiteral("labelList")).toArray();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels.at(0)[QStringLiteral("article")].toString(), QStringLiteral("A100"));
  EXPECT_EQ(labels.at(0)[QStringLiteral("description")].toString(), QStringLiteral("Leche"));
  EXPECT_EQ(labels.at(1)[QStringLiteral("article")].toString(), QStringLiteral("Z9"));
}

TEST(JobSearchPage, RefusesWhatIsNoDateOrNumberAndBoundsThePageSize) {
  // Dates must be ISO year-month-day and page and size positive integers; each refusal carries a
  // message.
  for (const char* bad : {"from=14/12/2026", "to=ayer", "page=0", "size=-3", "page=x"}) {
    JobSearch search;
    QString error;
    EXPECT_FALSE(parseJobSearch(QString::fromUtf8(bad), search, error)) << bad;
    EXPECT_FALSE(error.isEmpty()) << bad;
  }
  JobSearch search;
  QString error;
  // An oversized page size is not refused but lowered to 100.
  ASSERT_TRUE(parseJobSearch(QStringLiteral("size=100000"), search, error));
  EXPECT_EQ(search.size, 100);
}

// What a run's account says it left on the queue, and what the console then says is waiting.
TEST(WaitingLabels, AreWhatTheLastRunThatSawTheQueueLeftThere) {
  using print::PrintRunResult;
  struct Case {
    const char* name;
    PrintRunResult result;
    int fetched;  // FinishedRun::labels
    bool connectionLost;
    bool ran;       // the account is this run's
    int givenBack;  // RunSummary::givenBack
    int waiting;    // after a station that knew of 7
  };
  // A run that fetched labels and did not print them gives all of them back, and that count
  // becomes the waiting number. A printed run or an empty queue leaves 0. A run that failed before
  // fetching, one that never ran (givenBack -1), or one with no format keeps the earlier 7 and its
  // time.
  const Case cases[] = {
      {"printed", PrintRunResult::Printed, 6, false, true, 0, 0},
      {"nothing queued", PrintRunResult::NothingToPrint, 0, false, true, 0, 0},
      {"failed after its fetch", PrintRunResult::Failed, 5, false, true, 5, 5},
      {"connection lost during the run", PrintRunResult::Failed, 5, true, true, 5, 5},
      {"cancelled", PrintRunResult::Cancelled, 3, false, true, 3, 3},
      {"taken by another station", PrintRunResult::TakenByAnotherStation, 2, false, true, 2, 2},
      {"previewed", PrintRunResult::Previewed, 4, false, true, 4, 4},
      {"failed before fetching", PrintRunResult::Failed, 0, false, true, 0, 7},
      {"never ran for want of a connection", PrintRunResult::Failed, 5, true, false, -1, 7},
      {"no format", PrintRunResult::NoFormat, 0, false, true, 0, 7},
  };
  const WaitingLabels known{
      7, QDateTime::fromString(QStringLiteral("2026-12-14T10:00:00Z"), Qt::ISODate)};
  for (const Case& c : cases) {
    print::FinishedRun run;
    run.labels = c.fetched;
    RunSummaryCollector collector;
    const RunSummary summary = collector.finish(c.result, run, c.connectionLost, c.ran);
    EXPECT_EQ(summary.givenBack, c.givenBack) << c.name;
    const WaitingLabels after = waitingAfter(known, summary);
    EXPECT_EQ(after.labels, c.waiting) << c.name;
    // The waiting time becomes the summary's time in UTC when this run's count replaced the known
    // 7, and stays the known time otherwise.
    EXPECT_EQ(after.since, c.waiting == 7 ? known.since : summary.time.toUTC()) << c.name;
  }
}

// Parses every line of the exposition text. A "# TYPE" line records the family it declares, and "#
// HELP" lines are skipped. Every other line must be a name, an optional single label in braces,
// and a number.
TEST(MetricsText, EverySampleIsAValidExpositionLineWithItsHelpAndType) {
  StationCounters counters;
  counters.labelsPrinted = 36;
  counters.runsByResult = {{QStringLiteral("printed"), 3}, {QStringLiteral("failed"), 1}};
  counters.runSecondsSum = 2.5;
  counters.runSecondsCount = 4;
  counters.outageSeconds = 12.25;
  counters.printerState = 1;
  const QString text = QString::fromUtf8(metricsText(counters));
  static const QRegularExpression sample(
      QStringLiteral("^([a-z_]+)(\\{[a-z]+=\"[a-z-]+\"\\})? (-?[0-9.e+]+)$"));
  QMap<QString, QString> values;
  QSet<QString> typed;
  for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(QStringLiteral("# TYPE "))) {
      typed.insert(line.section(u' ', 2, 2));
      continue;
    }
    if (line.startsWith(QStringLiteral("# HELP "))) continue;
    const QRegularExpressionMatch match = sample.match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    QString family = match.captured(1);
    // A _sum or _count sample belongs to the family declared without that suffix, so the suffix is
    // cut before looking up its TYPE.
    family.remove(QRegularExpression(QStringLiteral("_(sum|count)$")));
    EXPECT_TRUE(typed.contains(family)) << line.toStdString();
    // Samples are keyed by name plus label text, so each result of runs_total is stored apart.
    values.insert(match.captured(1) + match.captured(2), match.captured(3));
  }
  // Values are compared as text, so 2.5 and 12.25 must be written without trailing zeros and the
  // integer values without a decimal point.
  EXPECT_EQ(values.value(QStringLiteral("radevore_labels_printed_total")), QStringLiteral("36"));
  EXPECT_EQ(values.value(QStringLiteral("radevore_runs_total{result=\"failed\"}")),
            QStringLiteral("1"));
  EXPECT_EQ(values.value(QStringLiteral("radevore_run_seconds_sum")), QStringLiteral("2.5"));
  EXPECT_EQ(values.value(QStringLiteral("radevore_outage_seconds_total")), QStringLiteral("12.25"));
  EXPECT_EQ(values.value(QStringLiteral("radevore_printer_state")), QStringLiteral("1"));
}

}  // namespace
}  // namespace radevore::app
