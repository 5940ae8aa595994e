#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "print/print_seams.h"
#include "print/run_controller.h"
#include "print/user_messages.h"
#include "report/face_table.h"
#include "report/report_system.h"

namespace radevore::db {
class Attachment;
}
namespace radevore::report {
class PrintService;
}

namespace radevore::print {

enum class PrintRunResult {
  Busy,            // another run was in progress: this trigger was dropped
  NoPrefix,        // kNoPrefix shown
  NoFormat,        // kNoFormat shown
  NothingToPrint,  // no label waiting
  Printed,         // one job handed to the printer (or written as PDF)
  Cancelled,       // "Cancel" in the status window; labels stay queued
  Failed,          // an error was shown; labels stay queued
  // Another station holds the prefix's labels (its fetch came first); nothing was shown, the
  // next run tries again.
  TakenByAnotherStation,
  // The labels were drawn as a preview and given back: the queue is as it was before the run.
  Previewed,
};

class HeldMessages;
class RemainingRecords;

// The status panel's text while a run prepares and prints its job; also the panel's caption in
// the window.
inline const QString kPrintPanelText = QStringLiteral("Generando informe. espere un momento...");
// The messages of a run that stops before fetching: no prefix chosen, no format for it.
inline const QString kNoPrefix = QStringLiteral("Debe seleccionar el prefijo.");
// Another station fetching the same labels holds their rows until its job is handed over; a
// fetch that waits longer than this gives way and tries again at the next run.
inline constexpr int kFetchLockTimeoutSeconds = 5;
inline const QString kNoFormat = QStringLiteral("No se encontró el formato de impresión.");

// The print run (SpeedButton3Click): loads the label format of the chosen prefix, fetches the
// waiting labels and prints them as one job. F2, the button, the repeat timer and the unattended
// start all call it.
class PrintRun {
 public:
  // `activities` decides whether a run may start; the run holds it for its whole length.
  PrintRun(RunController& activities, PrintRunWindow& window, UserMessages& messages,
           report::ReportSystem& reports, SettingsLookup& settings, PrinterAliases& aliases,
           report::PrintService& printers);
  // A run that nothing else shares the program with decides alone whether it may start.
  PrintRun(PrintRunWindow& window, UserMessages& messages, report::ReportSystem& reports,
           SettingsLookup& settings, PrinterAliases& aliases, report::PrintService& printers);
  // The program's messages, which the settings and the printer aliases show theirs through
  // too: the run holds them back while its fetch transaction is open and shows them once it
  // has ended.
  void holdWhileFetching(HeldMessages& messages) { held_ = &messages; }

  // `company` is the open company connection, or null (or closed) before a login. `granted` is
  // the run's grant from the run controller, held by the caller for the run's whole length (a
  // station's core grants all of its runs); a grant of another controller, or none, is Busy.
  PrintRunResult SpeedButton3Click(const RunController::Ticket& granted, db::Attachment* company);
  // One run that draws the waiting labels as a preview on `previews` (the job is output there as
  // usual) and rolls the fetch back, so that the queue stays exactly as it was. It is no job of
  // the journal.
  PrintRunResult preview(const RunController::Ticket& granted, db::Attachment* company,
                         report::ReportSystem& previews);
  // A run, or a preview, asked for on its own (a bench, a test): the run controller grants it
  // here, and a trigger while anything else runs is dropped (Busy).
  PrintRunResult SpeedButton3Click(db::Attachment* company);
  PrintRunResult preview(db::Attachment* company, report::ReportSystem& previews);

  // Every run from now on draws its labels as a preview: the job is output as usual, and the
  // fetch transaction is rolled back, so that the queue stays exactly as it was.
  void previewOnly(bool preview) { preview_ = preview; }
  // What the last run did (prefix, price list, labels drawn, outcome, error).
  const FinishedRun& lastRun() const { return finished_; }
  // Stops the run in progress: its job ends at the next drawing operation as after "Cancel"
  // (the labels stay queued), and a run that has not fetched yet fetches nothing. Does nothing
  // between runs.
  void cancel();

  // The installation's faces: a run warns of the faces of its format that print in another
  // family (the report system draws with the same table).
  void useFaces(const report::FaceTable& faces) { faces_ = faces; }
  // Jobs are written as PDF files: the run says nothing of the alias's printer.
  void writesPdfFiles(bool pdf) { pdfFiles_ = pdf; }
  // Answers kept per article look-up during a run (tests set a small one); the labels being drawn
  // and read keep theirs beyond it.
  void keepLookupAnswers(qsizetype limit) { lookupAnswerLimit_ = limit; }
  // How long a fetch waits for labels another station holds before it gives way (tests set a
  // short one); kFetchLockTimeoutSeconds unless set.
  void waitForHeldLabels(int seconds) { fetchLockSeconds_ = seconds; }

  // Every run that printed, was cancelled or failed is told to `recorder` as it ends.
  void recordRunsWith(JobRecorder& recorder) { recorder_ = &recorder; }

 private:
  PrintRun(std::unique_ptr<RunController> own, RunController* shared, PrintRunWindow& window,
           UserMessages& messages, report::ReportSystem& reports, SettingsLookup& settings,
           PrinterAliases& aliases, report::PrintService& printers);
  PrintRunResult run(const RunController::Ticket& granted, db::Attachment* company,
                     report::ReportSystem& reports, bool preview);
  PrintRunResult runOnce(db::Attachment* company, report::ReportSystem& reports, bool preview);
  class Job;
  // The warning for the printer's state ("" when it is ready), for a job that goes to a printer.
  QString stateOfPrinter(const QString& printer) const;
  // The jobs in doubt of a run: those whose labels come off the queue with this run's commit,
  // unprinted, and the others, settled by what the run printed.
  struct Doubts {
    std::vector<InDoubtJob> skipped;
    std::vector<InDoubtJob> others;
  };
  // Skips, at the start of the fetch, the labels of the jobs in doubt that were handed over.
  static Doubts skipHandedOverDoubts(const std::vector<InDoubtJob>& doubts,
                                     const std::vector<bool>& handedOverFlags,
                                     RemainingRecords& remaining);
  // Settles them once the run's commit has taken its labels off the queue: `printed` holds the
  // fingerprints of the labels the run printed. A job whose labels this run printed again, or
  // whose labels went back to the queue (its program died before the commit) and are gone, may
  // have printed twice, and the user is told; one whose commit got no answer and whose labels
  // are gone was committed late, by the server, and is only journalled.
  void settleDoubts(const Doubts& doubts, const std::vector<quint64>& printed);
  // What the job left out: totals beyond range.
  void tellSkippedValues(const QStringList& overflows);

  std::unique_ptr<RunController> ownActivities_;  // only for a run on its own
  RunController& activities_;
  PrintRunWindow& window_;
  UserMessages& messages_;
  HeldMessages* held_ = nullptr;
  report::ReportSystem& reports_;
  SettingsLookup& settings_;
  PrinterAliases& aliases_;
  report::PrintService& printers_;
  bool preview_ = false;
  QStringList afterRun_;              // shown by the general error display once the run has ended
  QStringList notices_;               // shown as a plain message once the run has ended
  std::vector<qint64> printedAgain_;  // jobs in doubt settled once notices_ have been shown
  JobRecorder* recorder_ = nullptr;
  FinishedRun finished_;                        // what this run has done so far
  std::optional<qsizetype> lookupAnswerLimit_;  // the look-ups' own default when none
  report::FaceTable faces_;
  bool pdfFiles_ = false;
  int fetchLockSeconds_ = kFetchLockTimeoutSeconds;
};

}  // namespace radevore::print
