#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace radevore::print {

// A job's row in the job journal, and the print scheduler's id of the job (0 for a PDF file):
// both are numbers that a call could swap; as two types it cannot.
struct JournalRow {
  qint64 value = 0;
};
struct PrintJobId {
  int value = 0;
};

// One label of a job as the journal lists it: its article and, when the record has one, its
// description.
struct JobLabel {
  QString article;
  QString description;
  bool operator==(const JobLabel&) const = default;
};

// A job about to be handed over, as the journal records it before the scheduler gets it.
struct HandOverFacts {
  QString prefix;
  QString priceList;
  int labels = 0;
  QString title;
  QString destination;  // the printer's queue, or the start of the PDF file's final path
  bool pdfFile = false;
  // One value per label taken off the queue, in fetch order (labelFingerprint).
  std::vector<quint64> fingerprint;
  // The same labels as the console lists them.
  std::vector<JobLabel> labelList;
};

// A job of an earlier run that was being handed over or was handed over, and whose labels were
// never known to be taken off the queue: its program died, or the database went away during
// the commit.
struct InDoubtJob {
  qint64 id = 0;  // the journal's
  int jobId = 0;  // the scheduler's; 0 when it never answered (or for a PDF file)
  QString destination;
  bool pdfFile = false;
  std::vector<quint64> fingerprint;
  // Its labels' commit was sent and never answered: the server may have carried it out later.
  bool commitUnanswered = false;
  QString title;  // the job's name at the scheduler
};

// How a job in doubt is settled.
enum class Settlement {
  Committed,      // its labels were committed with its own run
  CommittedLate,  // a later run took its labels off the queue without printing them again
  PrintedAgain,   // its labels went back to the queue and printed again (maybe twice)
  NotHandedOver,  // the job failed or was cancelled before the scheduler had it
};

}  // namespace radevore::print
