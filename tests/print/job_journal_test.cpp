// The job journal on a real SQLite file: what it keeps, in which order, what it prunes, and
// that a journal it cannot write costs one warning and nothing else.

#include "print/job_journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "support/fixture_db.h"

namespace radevore::print {
namespace {

using testing::TempDir;

// Creates or truncates the file at path and fills it with exactly bytes copies of 'x'. It returns
// the same path, so a call can be passed straight to record(). If opening fails, this counts as a
// nonfatal test failure.
QString writeDocument(const QString& path, qsizetype bytes) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(bytes, 'x'));
  return path;
}

// Gives every entry company 001, prefix RT01, price list 1 and destination ETIQUETAS. Labels and
// pages take the same count. The id, time, error, warning and document are left at their defaults.
JournalEntry job(const QString& title, const QString& outcome, int labels) {
  JournalEntry e;
  e.company = QStringLiteral("001");
  e.prefix = QStringLiteral("RT01");
  e.priceList = QStringLiteral("1");
  e.labels = labels;
  e.pages = labels;
  e.destination = QStringLiteral("ETIQUETAS");
  e.title = title;
  e.outcome = outcome;
  return e;
}

TEST(JobJournal, ListsJobsNewestFirstWithEverythingRecorded) {
  TempDir state;
  QStringList warnings;
  JobJournal journal(state.file("radevore"), [&](const QString& w) { warnings << w; });
  JournalEntry failed = job(QStringLiteral("Rótulo articulo 00300"), "failed", 4);
  failed.error = QStringLiteral("Invalid Printer - X on Y (Z)");
  // The first job is recorded with a document and the failed one without. The second id must be
  // larger, because latest() lists the newest first.
  const auto first = journal.record(job(QStringLiteral("Rótulo articulo 00123"), "printed", 2),
                                    writeDocument(state.file("a.pdf"), 10));
  const auto second = journal.record(failed);
  ASSERT_TRUE(first && second);
  EXPECT_LT(*first, *second);

  const std::vector<JournalEntry> jobs = journal.latest(20);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].id, *second);
  EXPECT_EQ(jobs[0].outcome, "failed");
  EXPECT_EQ(jobs[0].error, failed.error);
  // A job recorded without a document reads back with an empty document path.
  EXPECT_TRUE(jobs[0].document.isEmpty());
  EXPECT_EQ(jobs[1].title, QStringLiteral("Rótulo articulo 00123"));
  EXPECT_EQ(jobs[1].labels, 2);
  EXPECT_EQ(jobs[1].prefix, "RT01");
  EXPECT_TRUE(jobs[1].time.isValid());
  // The path read back is a file that exists. The pruning test shows where it lives: jobs/<id>.pdf
  // under the journal folder, not at the path that was passed in.
  EXPECT_TRUE(QFile::exists(jobs[1].document));
  EXPECT_EQ(journal.latest(1).size(), 1u);
  EXPECT_TRUE(warnings.isEmpty());

  // A journal opened again reads the same file.
  JobJournal again(state.file("radevore"), {});
  // A second journal on the same folder, with an empty warning callback, finds the first row by
  // id. An id 100 past the newest finds nothing.
  ASSERT_TRUE(again.find(*first));
  EXPECT_EQ(again.find(*first)->destination, "ETIQUETAS");
  EXPECT_FALSE(again.find(*second + 100));
}

// A printed job's warnings (bar codes printed as text, a printer not ready) stay with its row,
// whether the row is written at the run's end or began with the job's hand-over.
TEST(JobJournal, KeepsARunsWarnings) {
  TempDir state;
  JobJournal journal(state.file("radevore"), {});
  const QString warning = QStringLiteral(
      "Código de barras impreso como texto en el elemento CODIGO BARRAS (30, 225) del artículo "
      "Q_0002: ...\nLa impresora \"Zebra\" no está lista: detenida.");
  JournalEntry printed = job(QStringLiteral("Rótulo articulo 00123"), "printed", 3);
  printed.warning = warning;
  const auto recorded = journal.record(printed);
  ASSERT_TRUE(recorded);

  // Opens a row for company 001 before the job is handed over. finish(), given the same id, then
  // writes the finished entry onto that row instead of adding a new one.
  const auto begun = journal.beginHandOver(QStringLiteral("001"),
                                           HandOverFacts{QStringLiteral("RT01"),
                                                         QStringLiteral("1"),
                                                         3,
                                                         QStringLiteral("Rótulo articulo 00300"),
                                                         {},
                                                         false,
                                                         {},
                                                         {}});
  ASSERT_TRUE(begun);
  JournalEntry finished = job(QStringLiteral("Rótulo articulo 00300"), "printed", 3);
  finished.id = *begun;
  finished.warning = warning;
  journal.finish(finished);

  // The warning survives on both paths, and the error stays empty on both.
  for (const qint64 id : {*recorded, *begun}) {
    const std::optional<JournalEntry> read = journal.find(id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->warning, warning);
    EXPECT_TRUE(read->error.isEmpty());
  }
}

TEST(JobJournal, OldestDocumentsGoFirstPastTheSizeOrAgeLimit) {
  TempDir state;
  // The limits read as 30 days and 250 bytes of kept documents, going by the steps below.
  JobJournal journal(state.file("radevore"), {}, JournalLimits{30, 250});
  const QDateTime now = QDateTime::currentDateTimeUtc();
  std::vector<qint64> ids;
  for (int i = 0; i < 3; ++i) {
    JournalEntry e = job(QStringLiteral("Rótulo articulo %1").arg(i), "printed", 1);
    // The times are one second apart, so ids[0] is the oldest.
    e.time = now.addSecs(i);
    // Each document is 100 bytes. After the third, the total is 300, over 250, so only the oldest
    // is dropped; the remaining 200 fit.
    ids.push_back(*journal.record(e, writeDocument(state.file(QString::number(i)), 100)));
  }
  // 300 bytes against a limit of 250: the oldest document goes, its row stays.
  EXPECT_TRUE(journal.find(ids[0])->document.isEmpty());
  EXPECT_FALSE(QFile::exists(state.file("radevore/jobs/" + QString::number(ids[0]) + ".pdf")));
  EXPECT_FALSE(journal.find(ids[1])->document.isEmpty());
  EXPECT_FALSE(journal.find(ids[2])->document.isEmpty());

  // A job recorded 31 days later takes every older document with it.
  JournalEntry late = job(QStringLiteral("late"), "printed", 1);
  // This job is 31 days after the first, past the 30-day limit. ids[1] and ids[2] lose their
  // documents even though 200 + 10 bytes would fit the size limit.
  late.time = now.addDays(31);
  const qint64 lateId = *journal.record(late, writeDocument(state.file("late"), 10));
  EXPECT_TRUE(journal.find(ids[1])->document.isEmpty());
  EXPECT_TRUE(journal.find(ids[2])->document.isEmpty());
  EXPECT_FALSE(journal.find(lateId)->document.isEmpty());
  // Pruning removes documents only; all four rows remain.
  EXPECT_EQ(journal.latest(10).size(), 4u);
}

TEST(JobJournal, AnUnwritableFolderWarnsOnceAndRecordsNothing) {
  TempDir state;
  // A file where the folder should be: mkpath fails even for root.
  writeDocument(state.file("blocked"), 1);
  QStringList warnings;
  JobJournal journal(state.file("blocked/radevore"), [&](const QString& w) { warnings << w; });
  // Both records fail without an id, yet only one warning is raised. That warning names the path
  // that could not be made.
  EXPECT_FALSE(journal.record(job("a", "printed", 1)));
  EXPECT_FALSE(journal.record(job("b", "printed", 1)));
  EXPECT_TRUE(journal.latest(5).empty());
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains("blocked")) << warnings[0].toStdString();
}

TEST(JobJournal, AMissingDocumentKeepsTheRowAndWarns) {
  TempDir state;
  QStringList warnings;
  JobJournal journal(state.file("radevore"), [&](const QString& w) { warnings << w; });
  // The document path was never written. The row is still recorded, its document stays empty, and
  // one warning is raised.
  const auto id = journal.record(job("a", "printed", 1), state.file("gone.pdf"));
  ASSERT_TRUE(id);
  EXPECT_TRUE(journal.find(*id)->document.isEmpty());
  EXPECT_EQ(warnings.size(), 1);
}

TEST(JobJournal, StateFolderFollowsXdgStateHome) {
  // Saves the variable so it can be restored afterwards.
  const QByteArray saved = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", "/var/tmp/state");
  EXPECT_EQ(defaultJournalFolder(), "/var/tmp/state/radevore");
  qunsetenv("XDG_STATE_HOME");
  // With the variable unset, the folder falls back to .local/state under the home directory.
  EXPECT_EQ(defaultJournalFolder(), QDir::homePath() + "/.local/state/radevore");
  // The variable is restored only if it held a value; one that was set but empty stays unset.
  if (!saved.isEmpty()) qputenv("XDG_STATE_HOME", saved);
}

}  // namespace
}  // namespace radevore::print
