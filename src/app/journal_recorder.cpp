/*
 * Turns what a print run reports, its handed-over job and its finished run, into journal entries.
 * handedOver keeps a private copy of the job's document, and recordRun pairs that copy with the
 * run's facts and queues the entry. flush then writes the queued entries, from the event loop or
 * at once when there is none. The other methods pass straight to the journal, taking the company
 * from the callback.
 */
#include "app/journal_recorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "report/temporary_folder.h"

namespace radevore::app {

JournalRecorder::JournalRecorder(print::JobJournal& journal, std::function<QString()> company)
    : journal_(journal), company_(std::move(company)) {}

JournalRecorder::~JournalRecorder() {
  flush();
}

void JournalRecorder::flush() {
  std::vector<Pending> pending;
  // Swapped out first, so anything queued while this flush writes is left for the next flush.
  pending.swap(pending_);
  for (Pending& p : pending) {
    // A row that already exists (non-zero id) is finished; an id of 0 records a new row.
    if (p.entry.id != 0) {
      journal_.finish(p.entry, p.document);
    } else {
      journal_.record(p.entry, p.document);
    }
  }
  if (!pending.empty() && written_) written_();
}

void JournalRecorder::handedOver(const report::HandedOverJob& job) {
  job_ = job;
  // A copy from an earlier job that was never recorded is dropped here.
  copy_.reset();
  // A PDF job's document is its published file, which stays; any other is removed with the job.
  if (job.document.isEmpty() || job.document == job.destination) return;
  auto copy = std::make_unique<QTemporaryFile>(report::temporaryFolder() +
                                               QStringLiteral("/radevore-journal-XXXXXX.pdf"));
  QFile source(job.document);
  if (!copy->open() || !source.open(QIODevice::ReadOnly)) {
    job_->document.clear();
    return;
  }
  while (!source.atEnd()) {
    // Copied 1 MiB (1 << 20 bytes) at a time. An empty read before the end, or a short write,
    // leaves the entry without a document.
    const QByteArray chunk = source.read(1 << 20);
    if (chunk.isEmpty() || copy->write(chunk) != chunk.size()) {
      job_->document.clear();
      return;
    }
  }
  copy->flush();
  job_->document = copy->fileName();
  // The copy is held in copy_ and then in the pending entry. It is removed once that entry has
  // been written, as a QTemporaryFile deletes its file when destroyed.
  copy_ = std::move(copy);
}

void JournalRecorder::recordRun(const print::FinishedRun& run) {
  print::JournalEntry entry;
  entry.company = company_ ? company_() : QString();
  entry.prefix = run.prefix;
  entry.priceList = run.priceList;
  entry.labels = run.labels;
  entry.pages = run.pages;
  entry.title = run.title;
  entry.outcome = run.outcome;
  entry.error = run.error;
  entry.warning = run.warning;
  entry.id = run.journalRow;
  QString document;
  if (job_) {
    // The handed-over job's pages, destination and title replace the run's.
    entry.pages = job_->pages;
    entry.destination = job_->destination;
    entry.title = job_->title;
    document = job_->document;
  }
  pending_.push_back(Pending{entry, document, std::move(copy_)});
  job_.reset();
  copy_.reset();
  if (QCoreApplication::instance() != nullptr) {
    // Queued on context_, so the journal is written after control returns to the event loop.
    // Without an application there is no loop, so the entry is written at once.
    QMetaObject::invokeMethod(
        &context_, [this] { flush(); }, Qt::QueuedConnection);
  } else {
    flush();
  }
}

std::optional<qint64> JournalRecorder::handingOver(const print::HandOverFacts& job) {
  return journal_.beginHandOver(company_ ? company_() : QString(), job);
}

void JournalRecorder::jobCreated(print::JournalRow row, print::PrintJobId job) {
  journal_.jobCreated(row, job);
}

void JournalRecorder::handedOver(print::JournalRow row, print::PrintJobId job,
                                 const QString& destination) {
  journal_.handedOver(row, job, destination);
}

void JournalRecorder::commitUnanswered(qint64 row) {
  journal_.commitUnanswered(row);
}

bool JournalRecorder::settle(qint64 row, print::Settlement how) {
  return journal_.settle(row, how);
}

std::vector<print::InDoubtJob> JournalRecorder::inDoubt(const QString& prefix) {
  return journal_.inDoubt(company_ ? company_() : QString(), prefix);
}

}  // namespace radevore::app
