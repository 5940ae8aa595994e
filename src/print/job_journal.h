#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "print/hand_over.h"

struct sqlite3;

namespace radevore::print {

// One print job as the journal keeps it.
struct JournalEntry {
  qint64 id = 0;   // given by the journal
  QDateTime time;  // when the job ended, UTC
  QString company;
  QString prefix;
  QString priceList;
  int labels = 0;
  int pages = 0;
  QString destination;  // printer name, or the PDF file written
  QString title;        // the job title ("Rótulo articulo ...")
  QString outcome;      // "printed", "failed", "cancelled" or "reprint"
  QString error;        // the error text of a failed job
  QString warning;      // the run's warnings, one a line (FinishedRun::warning)
  QString document;     // the kept copy of the printed document; "" when none is kept
  // How far its hand-over got: "" (none began), "handing over", "handed over", "commit
  // unanswered" (the three: in doubt), "committed", "committed late", "printed again", "not
  // handed over".
  QString handOver;
  // Its labels in print order, read by find(); empty for a job that recorded none (written
  // before the journal kept them, or ended before its hand-over).
  std::vector<JobLabel> labelList;
};

// How much of the printed documents the journal keeps; the oldest go first. The rows stay.
struct JournalLimits {
  qint64 maxAgeDays = 30;
  qint64 maxBytes = 500LL * 1024 * 1024;
};

// The job journal: a small SQLite database (journal.sqlite) and a folder of kept documents
// (jobs/<id>.pdf) under one state folder. It never blocks or fails a print run: when it can't
// be written it says so once through `warn` and goes on without it.
class JobJournal {
 public:
  using Warning = std::function<void(const QString&)>;

  JobJournal(QString folder, Warning warn, JournalLimits limits = {});
  ~JobJournal();
  JobJournal(const JobJournal&) = delete;
  JobJournal& operator=(const JobJournal&) = delete;

  // Records a job and keeps a copy of `document` (a finished PDF of the job) when given.
  // Returns the new id, or nothing when the journal could not be written.
  std::optional<qint64> record(JournalEntry entry, const QString& document = {});

  // A run's end told to the row that its hand-over began (`entry.id`); keeps `document` as
  // record() does.
  void finish(const JournalEntry& entry, const QString& document = {});

  // A job about to be handed over, flushed to the disk before this returns: its row, or nothing
  // when the journal could not be written.
  std::optional<qint64> beginHandOver(const QString& company, const HandOverFacts& job);
  // The scheduler created the job (its document not yet sent), flushed.
  void jobCreated(JournalRow row, PrintJobId job);
  // The scheduler accepted the job (or its PDF file got its final name).
  void handedOver(JournalRow row, PrintJobId job, const QString& destination);
  // The labels' commit after the hand-over got no answer (flushed): the server may still carry
  // it out.
  void commitUnanswered(qint64 id);
  // Settles a job in doubt (not flushed: lost to a power cut, the job is found again in doubt);
  // false when it is no longer in doubt (another process settled it).
  bool settle(qint64 id, Settlement how);
  // The jobs in doubt of a company and prefix, oldest first, but for those of another program
  // still running (its run is not over).
  std::vector<InDoubtJob> inDoubt(const QString& company, const QString& prefix);

  // The last `count` jobs, newest first.
  std::vector<JournalEntry> latest(int count);
  // The same for a reader that must tell an empty journal from one it cannot read: nullopt, with
  // the reason (the system's or SQLite's text) in `reason`, when it cannot be read. Says nothing
  // through the warning.
  std::optional<std::vector<JournalEntry>> read(int count, QString& reason);
  // A job with its labels.
  std::optional<JournalEntry> find(qint64 id);
  // The jobs that printed a label of `article` (ignoring case); nullopt, with the reason in
  // `reason`, when the journal cannot be read.
  std::optional<std::vector<qint64>> jobsWithArticle(const QString& article, QString& reason);

  const QString& folder() const { return folder_; }

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };

  bool open();
  // Whether the next writes wait until they are on the disk.
  void flushWrites(bool flush);
  // Opens the journal, creating it when there is none; the reason when it cannot.
  QString tryOpen();
  void fail(const QString& what);
  QString keepDocument(qint64 id, const QString& document);
  void prune(const QDateTime& now);

  QString folder_;
  QString owner_;  // this process, as the rows it begins name it
  Warning warn_;
  JournalLimits limits_;
  std::unique_ptr<sqlite3, Closer> db_;
  bool warned_ = false;
};

// $STATE_DIRECTORY (a systemd unit's StateDirectory=) when set, else $XDG_STATE_HOME/radevore, by
// default ~/.local/state/radevore.
QString defaultJournalFolder();

}  // namespace radevore::print
