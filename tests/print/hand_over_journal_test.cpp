// A job followed through its hand-over in the journal, and the labels of a job in doubt taken
// off the start of a later fetch: which jobs stay in doubt, which are settled, by whom, and which
// labels come off.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProcess>
#include <algorithm>
#include <memory>

#include "print/job_journal.h"
#include "print/label_fingerprint.h"
#include "print/process_identity.h"
#include "print/remaining_records.h"
#include "support/fixture_db.h"

namespace radevore::print {
namespace {

using testing::TempDir;

// Runs `sql` on the journal file in `folder` as another program (or an earlier version) would.
bool writeJournalDirectly(const TempDir& folder, const QByteArray& sql) {
  // The handle is closed even when opening fails, because sqlite3_open can hand back a handle in
  // that case too.
  sqlite3* db = nullptr;
  if (sqlite3_open(qPrintable(folder.file("journal.sqlite")), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  // sqlite3_exec runs every statement in sql in turn, so one call can create the table and fill
  // it; success means only SQLITE_OK, and no error text is kept.
  const bool done = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

// Every record shares one column list, ARTICULO then PRECIO, and the same price of 1250 with scale
// 2, so the records of two lists differ only by their articles.
std::vector<labels::LabelRecord> records(const QStringList& articles) {
  const auto columns =
      std::make_shared<const labels::RecordColumns>(QStringList{"ARTICULO", "PRECIO"});
  std::vector<labels::LabelRecord> list;
  for (const QString& article : articles) {
    labels::LabelRecord r;
    r.columns = columns;
    r.values = {Value::text(article), Value::decimal(1250, 2)};
    list.push_back(std::move(r));
  }
  return list;
}

// One fingerprint per record, in the order of the articles; tests compare these with what the
// journal and RemainingRecords keep.
std::vector<quint64> fingerprintOf(const QStringList& articles) {
  std::vector<quint64> values;
  for (const labels::LabelRecord& r : records(articles)) values.push_back(labelFingerprint(r));
  return values;
}

// The fixed strings RT01, "4" and ETIQUETAS, a false flag and an empty label list; the count, the
// title suffix and the fingerprints all come from the articles.
HandOverFacts facts(const QStringList& articles) {
  return HandOverFacts{QStringLiteral("RT01"),
                       QStringLiteral("4"),
                       static_cast<int>(articles.size()),
                       QStringLiteral("Rótulo articulo ") + articles.value(0),
                       QStringLiteral("ETIQUETAS"),
                       false,
                       fingerprintOf(articles),
                       {}};
}

// The facts of a job with its labels listed: articles, each with its description when the
// description is not empty.
HandOverFacts listed(const std::vector<JobLabel>& labels) {
  // The articles feed facts(), so the count, title and fingerprints follow the labels; labelList
  // is then set to the labels themselves, descriptions included.
  QStringList articles;
  for (const JobLabel& label : labels) articles << label.article;
  HandOverFacts job = facts(articles);
  job.labelList = labels;
  return job;
}

TEST(HandOverJournal, AJobIsInDoubtFromItsHandOverUntilItIsSettled) {
  TempDir state;
  JobJournal journal(state.path(), {});
  // beginHandOver returns an optional row id; before handedOver is called, the job in doubt has
  // job id 0.
  const auto row = journal.beginHandOver(QStringLiteral("001"), facts({"A", "B", "C"}));
  ASSERT_TRUE(row);
  std::vector<InDoubtJob> doubts = journal.inDoubt(QStringLiteral("001"), QStringLiteral("RT01"));
  ASSERT_EQ(doubts.size(), 1u);
  EXPECT_EQ(doubts[0].jobId, 0);
  EXPECT_EQ(doubts[0].fingerprint, fingerprintOf({"A", "B", "C"}));

  // After handedOver the same row stays in doubt, now with job id 77; in-doubt jobs are looked for
  // by company and prefix, as the empty results for 002 and RT02 show.
  journal.handedOver(print::JournalRow{*row}, print::PrintJobId{77}, QStringLiteral("ETIQUETAS"));
  doubts = journal.inDoubt(QStringLiteral("001"), QStringLiteral("RT01"));
  ASSERT_EQ(doubts.size(), 1u);
  EXPECT_EQ(doubts[0].jobId, 77);
  EXPECT_TRUE(journal.inDoubt(QStringLiteral("002"), QStringLiteral("RT01")).empty());
  EXPECT_TRUE(journal.inDoubt(QStringLiteral("001"), QStringLiteral("RT02")).empty());

  // Only the first settle succeeds, even when the second names another settlement; the row's
  // handOver text then reads "committed late".
  EXPECT_TRUE(journal.settle(*row, Settlement::CommittedLate));
  EXPECT_FALSE(journal.settle(*row, Settlement::PrintedAgain)) << "settled once only";
  EXPECT_TRUE(journal.inDoubt(QStringLiteral("001"), QStringLiteral("RT01")).empty());
  EXPECT_EQ(journal.find(*row)->handOver, "committed late");
}

// A commit that got no answer after the hand-over keeps the job in doubt, marked so that the
// next run can tell a commit the server carried out late from labels gone back to the queue.
// Only a job the scheduler had can be marked.
TEST(HandOverJournal, ACommitWithoutAnswerKeepsTheJobInDoubtMarked) {
  TempDir state;
  JobJournal journal(state.path(), {});
  // handing never gets a scheduler job, so it keeps job id 0, and commitUnanswered is expected to
  // leave it unmarked.
  const auto handing = journal.beginHandOver(QStringLiteral("001"), facts({"A"}));
  const auto handed = journal.beginHandOver(QStringLiteral("001"), facts({"B", "C"}));
  ASSERT_TRUE(handing && handed);
  journal.handedOver(print::JournalRow{*handed}, print::PrintJobId{78},
                     QStringLiteral("ETIQUETAS"));
  journal.commitUnanswered(*handing);
  journal.commitUnanswered(*handed);

  const std::vector<InDoubtJob> doubts =
      journal.inDoubt(QStringLiteral("001"), QStringLiteral("RT01"));
  // Both stay in doubt, handing first: it is unmarked, while handed is marked and carries job id
  // 78.
  ASSERT_EQ(doubts.size(), 2u);
  EXPECT_FALSE(doubts[0].commitUnanswered);
  EXPECT_TRUE(doubts[1].commitUnanswered);
  EXPECT_EQ(doubts[1].jobId, 78);
  EXPECT_EQ(journal.find(*handed)->handOver, "commit unanswered");

  // Settling the marked job replaces "commit unanswered" with "committed late" and leaves only
  // handing in doubt.
  EXPECT_TRUE(journal.settle(*handed, Settlement::CommittedLate));
  EXPECT_EQ(journal.find(*handed)->handOver, "committed late");
  ASSERT_EQ(journal.inDoubt(QStringLiteral("001"), QStringLiteral("RT01")).size(), 1u);
}

TEST(HandOverJournal, AJobOfAnotherProgramStillRunningIsNotInDoubtForThisOne) {
  TempDir state;
  QProcess other;
  // sleep 60 gives a live process whose identity can be written as a row's owner.
  other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(other.waitForStarted());
  const QString otherIdentity = processIdentity(other.processId());
  EXPECT_TRUE(processIsRunning(otherIdentity));
  {
    JobJournal journal(state.path(), {});
    const auto row = journal.beginHandOver(QStringLiteral("001"), facts({"A"}));
    ASSERT_TRUE(row);
  }
  // The row made as if by the other program.
  ASSERT_TRUE(
      writeJournalDirectly(state, "update jobs set owner = '" + otherIdentity.toUtf8() + "'"));

  JobJournal journal(state.path(), {});
  // While the owner runs, its job is not in doubt here; once it has been killed and has finished,
  // the same row is returned.
  EXPECT_TRUE(journal.inDoubt(QStringLiteral("001"), QStringLiteral("RT01")).empty());
  other.kill();
  other.waitForFinished();
  EXPECT_FALSE(processIsRunning(otherIdentity));
  EXPECT_EQ(journal.inDoubt(QStringLiteral("001"), QStringLiteral("RT01")).size(), 1u);
}

TEST(HandOverJournal, AJournalOfAnEarlierVersionGetsTheNewColumnsAndKeepsItsRows) {
  TempDir state;
  // The table has only the older columns, with no hand_over, job_id, fingerprint or owner; the
  // journal opens it, reads the old row with an empty handOver, and can still add a hand-over.
  ASSERT_TRUE(writeJournalDirectly(
      state,
      "create table jobs (id integer primary key autoincrement, time text not "
      "null, company text, prefix text, price_list text, labels integer, pages "
      "integer, destination text, title text, outcome text, error text, "
      "document text);"
      "insert into jobs (time, prefix, outcome, document) values "
      "('2026-01-01T00:00:00.000Z', 'RT01', 'printed', '')"));

  JobJournal journal(state.path(), {});
  ASSERT_EQ(journal.latest(5).size(), 1u);
  EXPECT_EQ(journal.latest(5)[0].handOver, "");
  EXPECT_TRUE(journal.beginHandOver(QStringLiteral("001"), facts({"A"})));
  EXPECT_EQ(journal.latest(5).size(), 2u);
}

TEST(HandOverJournal, AJobKeepsItsLabelsInOrderAndIsFoundByAnyOfThem) {
  TempDir state;
  JobJournal journal(state.path(), {});
  // A repeated A1 with both entries, B2 with no description and a lower-case c3: read back, the
  // list must keep all four as given.
  const std::vector<JobLabel> labels{{QStringLiteral("A1"), QStringLiteral("Leche entera 1 l")},
                                     {QStringLiteral("B2"), QString()},
                                     {QStringLiteral("c3"), QStringLiteral("Café molido")},
                                     {QStringLiteral("A1"), QStringLiteral("Leche entera 1 l")}};
  const auto first = journal.beginHandOver(QStringLiteral("001"), listed(labels));
  const auto second = journal.beginHandOver(
      QStringLiteral("001"), listed({{QStringLiteral("B2"), QStringLiteral("Pan")}}));
  // A default entry makes a job with no labels listed.
  const auto unlisted = journal.record(JournalEntry{});
  ASSERT_TRUE(first && second && unlisted);

  const std::optional<JournalEntry> read = journal.find(*first);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->labelList, labels);
  EXPECT_EQ(read->labels, 4);
  ASSERT_TRUE(journal.find(*unlisted));
  EXPECT_TRUE(journal.find(*unlisted)->labelList.empty());

  struct Search {
    QString article;
    std::vector<qint64> jobs;
  };
  // Search ignores case (C3 finds c3), matches whole codes only (B finds nothing) and returns
  // every job that holds the code; results are sorted first, so their order is not checked.
  for (const Search& search : std::vector<Search>{{QStringLiteral("A1"), {*first}},
                                                  {QStringLiteral("C3"), {*first}},
                                                  {QStringLiteral("B2"), {*first, *second}},
                                                  {QStringLiteral("B"), {}},
                                                  {QStringLiteral("Z9"), {}}}) {
    QString reason;
    auto found = journal.jobsWithArticle(search.article, reason);
    ASSERT_TRUE(found) << reason.toStdString();
    std::sort(found->begin(), found->end());
    EXPECT_EQ(*found, search.jobs) << search.article.toStdString();
  }
}

// A run's records as the journal lists them: ARTICULO and DESCRIPCION found by name once per
// result, whatever their place; a result without DESCRIPCION lists its articles alone.
TEST(HandOverJournal, TheRecordsOfARunListTheirArticlesAndDescriptions) {
  struct Case {
    QStringList columns;
    std::vector<QStringList> rows;
    std::vector<JobLabel> listed;
  };
  // ARTICULO and DESCRIPCION sit in different places and letter cases; the third result has no
  // DESCRIPCION, so each label gets an empty description.
  const std::vector<Case> cases{
      {{"ARTICULO", "DESCRIPCION", "PRECIO"},
       {{"A1", "Leche", "1"}, {"B2", "", "2"}},
       {{"A1", "Leche"}, {"B2", ""}}},
      {{"PRECIO", "descripcion", "articulo"}, {{"3", "Pan", "C3"}}, {{"C3", "Pan"}}},
      {{"ARTICULO", "PRECIO"}, {{"D4", "4"}, {"E5", "5"}}, {{"D4", ""}, {"E5", ""}}},
  };
  for (const Case& c : cases) {
    const auto columns = std::make_shared<const labels::RecordColumns>(c.columns);
    std::vector<labels::LabelRecord> list;
    for (const QStringList& row : c.rows) {
      labels::LabelRecord r;
      r.columns = columns;
      for (const QString& value : row) r.values.push_back(Value::text(value));
      list.push_back(std::move(r));
    }
    labels::LabelRecordList source(list);
    FingerprintedRecords taken(source);
    // Every record is drawn before labelList and fingerprint are read, so both cover the whole
    // result.
    while (taken.next() != nullptr) {
    }
    EXPECT_EQ(taken.labelList(), c.listed) << c.columns.join(u',').toStdString();
    // One fingerprint per record drawn.
    EXPECT_EQ(taken.fingerprint().size(), c.rows.size());
  }
}

// The journal as the version before it kept each job's labels wrote it: its jobs read with
// their count only, and new jobs get their labels.
TEST(HandOverJournal, AJournalWithoutLabelsKeepsItsJobsAndListsTheLabelsOfNewOnes) {
  TempDir state;
  // This table already has the hand-over columns but nowhere to keep labels; its single row gets
  // id 1.
  ASSERT_TRUE(writeJournalDirectly(
      state,
      "create table jobs (id integer primary key autoincrement, time text not "
      "null, company text, prefix text, price_list text, labels integer, pages "
      "integer, destination text, title text, outcome text, error text, "
      "document text, hand_over text not null default '', job_id integer not "
      "null default 0, fingerprint blob, owner text not null default '', "
      "pdf_file integer not null default 0, warning text not null default '');"
      "insert into jobs (time, prefix, labels, title, outcome, document) values "
      "('2026-01-01T00:00:00.000Z', 'RT01', 3, 'Rótulo articulo A1', "
      "'printed', '')"));

  JobJournal journal(state.path(), {});
  const std::optional<JournalEntry> old = journal.find(1);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->labels, 3);
  EXPECT_TRUE(old->labelList.empty());
  QString reason;
  const auto none = journal.jobsWithArticle(QStringLiteral("A1"), reason);
  ASSERT_TRUE(none) << reason.toStdString();
  EXPECT_TRUE(none->empty());

  const std::vector<JobLabel> labels{{QStringLiteral("A1"), QStringLiteral("Leche")}};
  const auto added = journal.beginHandOver(QStringLiteral("001"), listed(labels));
  ASSERT_TRUE(added);
  EXPECT_EQ(journal.find(*added)->labelList, labels);
  // Lower-case a1 finds the new job only: the old one has a count but no listed labels.
  EXPECT_EQ(journal.jobsWithArticle(QStringLiteral("a1"), reason),
            std::optional<std::vector<qint64>>(std::vector<qint64>{*added}));
  EXPECT_EQ(journal.latest(5).size(), 2u);
}

struct SkipCase {
  const char* name;
  std::vector<QStringList> jobs;  // the jobs in doubt that were handed over, oldest first
  QStringList fetched;
  // One flag per job in doubt, in the order of jobs: whether its labels came off the fetch.
  std::vector<bool> skipped;
  // The articles left to print after skipping, in fetched order.
  QStringList printed;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const SkipCase& c, std::ostream* os) {
  *os << c.name;
}

class SkippedLabels : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkippedLabels, ComeOffTheStartOfTheFetchOnlyWhenTheyMatch) {
  const SkipCase& c = GetParam();
  std::vector<InDoubtJob> jobs;
  for (const QStringList& articles : c.jobs)
    jobs.push_back(InDoubtJob{1, 1, {}, false, fingerprintOf(articles), false, {}});
  // jobs is not changed after this, so the pointers taken into it stay valid for skipHandedOver.
  std::vector<const InDoubtJob*> pointers;
  for (const InDoubtJob& job : jobs) pointers.push_back(&job);

  const std::vector<labels::LabelRecord> fetched = records(c.fetched);
  labels::LabelRecordList list(fetched);
  RemainingRecords remaining(list);
  EXPECT_EQ(remaining.skipHandedOver(pointers), c.skipped);
  QStringList printed;
  // peek is read before draining and must give the first record left, null when all were skipped
  // or nothing was fetched.
  const labels::LabelRecord* first = remaining.peek();
  while (const labels::LabelRecord* r = remaining.next()) printed << r->article();
  EXPECT_EQ(printed, c.printed);
  EXPECT_EQ(first == nullptr, c.printed.isEmpty());
  // Every fetched record is either skipped or printed, never both.
  EXPECT_EQ(remaining.skipped() + printed.size(), c.fetched.size());
}

// A job's labels come off only when they are exactly the next records, in the same order and all
// present; jobs are tried oldest first, and once one does not match, the later ones are not looked
// for.
INSTANTIATE_TEST_SUITE_P(
    Fetch, SkippedLabels,
    ::testing::Values(
        SkipCase{"SameLabelsOnly", {{"A", "B"}}, {"A", "B"}, {true}, {}},
        SkipCase{"SameLabelsThenNewOnes", {{"A", "B"}}, {"A", "B", "C"}, {true}, {"C"}},
        SkipCase{"FirstLabelTakenMeanwhile", {{"A", "B"}}, {"B", "C"}, {false}, {"B", "C"}},
        SkipCase{"SameLabelsOtherOrder", {{"A", "B"}}, {"B", "A"}, {false}, {"B", "A"}},
        SkipCase{"FewerLabelsLeft", {{"A", "B", "C"}}, {"A", "B"}, {false}, {"A", "B"}},
        SkipCase{"TwoJobsOneAfterTheOther",
                 {{"A"}, {"B", "C"}},
                 {"A", "B", "C", "D"},
                 {true, true},
                 {"D"}},
        SkipCase{"SecondJobNoLongerThere", {{"A"}, {"B"}}, {"A", "C"}, {true, false}, {"C"}},
        SkipCase{
            "FirstNoLongerThereSecondNotLookedFor", {{"A"}, {"B"}}, {"B"}, {false, false}, {"B"}},
        SkipCase{"NothingFetched", {{"A"}}, {}, {false}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::print
