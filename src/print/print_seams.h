#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "print/hand_over.h"

namespace radevore::print {

// What the print run reads from and does to the main window, always at the moment of use.
class PrintRunWindow {
 public:
  virtual ~PrintRunWindow() = default;
  virtual QString prefix() const = 0;                      // shown text of Prefijo (PREF_PRE)
  virtual QString priceListText() const = 0;               // shown text of ListaPrecio (LIPR_NOM)
  virtual std::optional<qint64> priceListKey() const = 0;  // key of ListaPrecio (LIPR_COD)
  virtual QString userName() const = 0;                    // text of Tusua
  virtual QString fixedText() const = 0;                   // text of Texto
  virtual void showPanel(const QString& text) = 0;         // Panel5 with its text, painted
  virtual void hidePanel() = 0;
  virtual void processEvents() = 0;  // handle pending window messages
};

// The company's configuration table (configuracion): the value, or "" after the "not found"
// dialog.
class SettingsLookup {
 public:
  virtual ~SettingsLookup() = default;
  virtual QString configuracion(const QString& module, const QString& category,
                                const QString& property) = 0;
};

// The printer alias file (nombre_impresora): the printer name of an alias, "" when none.
class PrinterAliases {
 public:
  virtual ~PrinterAliases() = default;
  virtual QString nombre_impresora(const QString& alias) = 0;
};

// What a print run that reached its labels (or failed) tells the job journal when it ends.
struct FinishedRun {
  QString prefix;
  QString priceList;
  // Labels fetched from the queue: those of the job, also of one that was cancelled or failed
  // before it drew them all (they are waiting again).
  int labels = 0;
  int pages = 0;    // pages drawn so far
  QString title;    // the job's title, once its set-up has run
  QString outcome;  // "printed", "cancelled" or "failed"
  QString error;    // the error text of a failed run
  // One warning a line: the alias's printer is not installed (the job went to the default one),
  // faces that print in another family, the printer's queue is not ready (stopped, refusing
  // jobs, out of paper...).
  QString warning;
  qint64 journalRow = 0;  // the journal's row of its hand-over; 0 when none began
};

// Where finished runs are recorded. Recording never fails a run.
// A job's hand-over is followed there too, written before the run goes on, so that a job whose
// program dies between the hand-over and the commit is found by the next run.
class JobRecorder {
 public:
  virtual ~JobRecorder() = default;
  virtual void recordRun(const FinishedRun& run) = 0;

  // The job's row before it is handed over; nothing when none could be written.
  virtual std::optional<qint64> handingOver(const HandOverFacts& job) {
    (void)job;
    return std::nullopt;
  }
  // The scheduler's job id as soon as it created the job, before its document is sent.
  virtual void jobCreated(JournalRow row, PrintJobId job) { (void)row, (void)job; }
  // The scheduler's job id (0 for a PDF file) and where the job went.
  virtual void handedOver(JournalRow row, PrintJobId job, const QString& destination) {
    (void)row, (void)job, (void)destination;
  }
  // The labels' commit was sent once the job was handed over, and no answer came.
  virtual void commitUnanswered(qint64 row) { (void)row; }
  // False when the job was no longer in doubt.
  virtual bool settle(qint64 row, Settlement how) {
    (void)row, (void)how;
    return false;
  }
  // The jobs in doubt of this company and the prefix, oldest first.
  virtual std::vector<InDoubtJob> inDoubt(const QString& prefix) {
    (void)prefix;
    return {};
  }
};

}  // namespace radevore::print
