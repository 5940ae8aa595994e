#include "print/print_run.h"

#include <QLoggingCategory>
#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_set>

#include "db/attachment.h"
#include "db/db_error.h"
#include "db/transaction.h"
#include "label_source/label_format_load.h"
#include "label_source/label_record_source.h"
#include "print/cancellable_canvas.h"
#include "print/company_lookups.h"
#include "print/elements_off_page.h"
#include "print/face_warnings.h"
#include "print/held_hand_over.h"
#include "print/held_messages.h"
#include "print/in_doubt_fate.h"
#include "print/label_fingerprint.h"
#include "print/print_run_errors.h"
#include "print/process_identity.h"
#include "print/record_columns_check.h"
#include "print/remaining_records.h"
#include "print/report_setup.h"
#include "print/run_price_list.h"
#include "render/data_catalogue.h"
#include "render/label_renderer.h"
#include "render/regional_settings.h"
#include "report/forwarding_canvas.h"
#include "report/job_cancelled.h"
#include "report/missing_printer.h"
#include "report/print_service.h"
#include "report/printer_health.h"

Q_LOGGING_CATEGORY(lcPrintRun, "radevore.print")

namespace radevore::print {

namespace {

// Counts the records the renderer takes: the labels of the job.
class CountedRecords : public labels::LabelRecords {
 public:
  CountedRecords(labels::LabelRecords& records, int& count) : records_(records), count_(count) {}
  const labels::LabelRecord* next() override {
    const labels::LabelRecord* record = records_.next();
    if (record != nullptr) ++count_;
    return record;
  }

 private:
  labels::LabelRecords& records_;
  int& count_;
};

// Counts the pages of a job as they are drawn: the first when drawing starts, one more at every
// new page.
class CountedPages : public report::ForwardingCanvas {
 public:
  CountedPages(report::ReportCanvas& canvas, int& pages) : ForwardingCanvas(canvas), pages_(pages) {
    pages_ = 1;
  }

 protected:
  void afterDrawing(bool newPage) override {
    if (newPage) ++pages_;
  }

 private:
  int& pages_;
};

// The labels a job has fetched, told to the run's facts however the job ends, so that a
// cancelled or failed job says how many are waiting again. Those that an earlier job had
// handed over are not this job's.
class FetchedLabels {
 public:
  FetchedLabels(const labels::LabelRecordStream& stream, const RemainingRecords& remaining,
                int& labels)
      : stream_(stream), remaining_(remaining), labels_(labels) {}
  ~FetchedLabels() { labels_ = std::max(labels_, stream_.fetched() - remaining_.skipped()); }
  FetchedLabels(const FetchedLabels&) = delete;
  FetchedLabels& operator=(const FetchedLabels&) = delete;

 private:
  const labels::LabelRecordStream& stream_;
  const RemainingRecords& remaining_;
  int& labels_;
};

// Follows the run's job through its hand-over in the journal: the job's labels before the
// scheduler gets it, its job id once it has. A job that went no further than the first is
// settled as not handed over when the run leaves it behind (cancelled, refused); a job whose
// program dies in between stays in doubt for the next run.
class JournalledHandOver : public report::HandOverWatch {
 public:
  // `limit`: how long each request to the scheduler may wait.
  JournalledHandOver(JobRecorder* recorder, report::ReportSystem& reports, HandOverFacts facts,
                     const FingerprintedRecords& labels, qint64& row, QStringList& notices,
                     std::chrono::milliseconds limit)
      : recorder_(recorder),
        reports_(reports),
        facts_(std::move(facts)),
        labels_(labels),
        rowOfRun_(row),
        notices_(notices),
        limit_(limit) {
    if (recorder_ != nullptr) reports_.watchHandOver(this);
  }
  ~JournalledHandOver() override {
    if (recorder_ == nullptr) return;
    reports_.watchHandOver(nullptr);
    if (row_ && !accepted_) recorder_->settle(*row_, Settlement::NotHandedOver);
  }
  JournalledHandOver(const JournalledHandOver&) = delete;
  JournalledHandOver& operator=(const JournalledHandOver&) = delete;

  void handingOver(const report::HandingOver& job) override {
    facts_.destination = job.destination;
    facts_.pdfFile = job.pdfFile;
    facts_.fingerprint = labels_.fingerprint();
    facts_.labelList = labels_.labelList();
    facts_.labels = static_cast<int>(facts_.fingerprint.size());
    row_ = recorder_->handingOver(facts_);
    if (row_) rowOfRun_ = *row_;
    if (facts_.pdfFile) return;
    // Held until its labels' commit is known; another station's held job with these labels
    // never got its commit, and must not print them as well.
    const TakenOver taken = takeOverHeldJobs(facts_.prefix, facts_.fingerprint, limit_);
    for (const QString& info : taken.infos) qCInfo(lcPrintRun).noquote() << info;
    notices_ << taken.notices;
    attributes_ = {{"job-hold-until", "indefinite"},
                   {report::kLabelsAttribute,
                    labelsMark(facts_.prefix, facts_.fingerprint, thisProcessIdentity())}};
  }
  QList<std::pair<QByteArray, QByteArray>> jobAttributes() const override { return attributes_; }
  void created(int jobId) override {
    if (row_) recorder_->jobCreated(JournalRow{*row_}, PrintJobId{jobId});
  }
  void accepted(const report::HandedOverJob& job) override {
    accepted_ = true;
    jobId_ = job.jobId;
    if (row_) recorder_->handedOver(JournalRow{*row_}, PrintJobId{job.jobId}, job.destination);
  }
  // The commit of the run's labels went out and its answer never came.
  void commitUnanswered() {
    if (recorder_ != nullptr && row_ && accepted_) recorder_->commitUnanswered(*row_);
  }
  // The run's labels are off the queue.
  void committed() {
    if (recorder_ == nullptr || !row_) return;
    if (accepted_ && !attributes_.isEmpty() && !report::releaseJob(jobId_, limit_)) {
      // Stays in doubt: the next run finds it held with its labels gone, and releases it.
      qCWarning(lcPrintRun).noquote()
          << "Job" << jobId_ << "stays held at the scheduler until the next run releases it";
      return;
    }
    recorder_->settle(*row_, Settlement::Committed);
  }

 private:
  JobRecorder* recorder_;
  report::ReportSystem& reports_;
  HandOverFacts facts_;
  const FingerprintedRecords& labels_;
  qint64& rowOfRun_;
  QStringList& notices_;
  std::optional<qint64> row_;
  bool accepted_ = false;
  int jobId_ = 0;
  QList<std::pair<QByteArray, QByteArray>> attributes_;
  std::chrono::milliseconds limit_;
};

// The run's warnings as they become known, told to the run's facts each time: the set-up's, the
// bar-code texts printed as plain text, then the printer's state.
class RunWarnings {
 public:
  RunWarnings(const render::PlainCodes& plainCodes, QString& told)
      : plainCodes_(plainCodes), told_(told) {}
  void setUp(const QStringList& warnings) {
    setUp_ = warnings;
    tell();
  }
  void dropSetUp(const QString& warning) {
    setUp_.removeAll(warning);
    tell();
  }
  void printerState(const QString& state) {
    printerState_ = state;
    tell();
  }
  void tell() {
    QStringList warnings = setUp_ + plainCodes_.lines();
    warnings << printerState_;
    warnings.removeAll(QString());
    told_ = warnings.join(u'\n');
  }

 private:
  const render::PlainCodes& plainCodes_;
  QString& told_;
  QStringList setUp_;
  QString printerState_;
};

// The drawing thread asks the database nothing: the article look-ups the drawn elements ask are
// answered on the reading thread with each batch the stream reads, the first one too, and the
// audit look-ups (one document for the whole run) before the fetch. Told to `answers` here.
void expectDrawnLookups(const labels::LabelFormat& format, const QString& auditedDocument,
                        CompanyLookups& answers) {
  for (const labels::DataElement& element : format.dataElements) {
    if (!render::LabelRenderer::draws(element)) continue;
    if (const auto which = render::DataCatalogue::articleLookupOf(element.name))
      answers.expectArticleLookup(*which);
    const auto audit = render::DataCatalogue::auditLookupOf(element.name);
    const auto document = render::DataCatalogue::auditedDocumentNumber(auditedDocument);
    if (audit && document) answers.expectAudit(*audit, *document);
  }
  answers.onlyKeptAnswers();
}

QString outcomeName(PrintRunResult result) {
  switch (result) {
    case PrintRunResult::Printed:
      return QStringLiteral("printed");
    case PrintRunResult::Cancelled:
      return QStringLiteral("cancelled");
    case PrintRunResult::Failed:
      return QStringLiteral("failed");
    default:
      return {};
  }
}

}  // namespace

// One run from its look-ups to its commit, as the steps it takes. Lives for one runOnce.
class PrintRun::Job {
 public:
  Job(PrintRun& run, db::Attachment& company, report::ReportSystem& reports, bool preview,
      const labels::LabelFormat& format)
      : run_(run), company_(company), reports_(reports), preview_(preview), format_(format) {}

  // The price list's warning, and the answers and catalogue the labels are drawn with.
  void lookUpWith(db::Transaction& lookups, qint64 priceList);
  // Jobs of earlier runs of this prefix that were handed over, or were being handed over, when
  // their program died or the database went away before their labels' commit: whether the
  // scheduler (or the PDF folder) has each of them is asked before the fetch holds any label.
  void findJobsInDoubt();
  // Fetches the waiting labels, draws and hands over their job, and commits the fetch.
  PrintRunResult fetchAndPrint();

 private:
  PrintRunResult endWithoutLabels(db::Transaction& fetch, const Doubts& doubts);
  report::ReportOutcome draw(labels::LabelRecords& records, const QString& firstArticle,
                             render::PlainCodes& plainCodes, RunWarnings& warnings);
  void setUp(report::ReportCanvas& canvas, const QString& firstArticle, RunWarnings& warnings);
  PrintRunResult endJob(report::ReportOutcome outcome, db::Transaction& fetch,
                        JournalledHandOver& journalled, const FingerprintedRecords& printed,
                        const CheckedRecords& records, const Doubts& doubts, RunWarnings& warnings);
  void tellPrinterStateAfterJob(RunWarnings& warnings);
  PrintRunResult giveWay(db::Transaction& fetch, const db::DbError& conflict);

  PrintRun& run_;
  db::Attachment& company_;
  report::ReportSystem& reports_;
  const bool preview_;
  const labels::LabelFormat& format_;
  const QString prefix_ = run_.finished_.prefix;
  qint64 priceList_ = 0;
  QString priceListWarning_;
  std::optional<CompanyLookups> answers_;
  std::optional<render::DataCatalogue> catalogue_;
  std::vector<InDoubtJob> doubts_;
  std::vector<bool> doubtHandedOver_;
  std::optional<MissingAliasPrinter> missingAlias_;
};

void PrintRun::Job::lookUpWith(db::Transaction& lookups, qint64 priceList) {
  priceList_ = priceList;
  // Said with the run's warnings: the labels still print, with what the procedure makes of it.
  priceListWarning_ = missingPriceListWarning(company_, lookups, priceList);
  answers_.emplace(company_, lookups,
                   run_.lookupAnswerLimit_.value_or(labels::BatchedLookup::kDefaultAnswerLimit));
  // No audited document is chosen anywhere: the audit names print nothing.
  const QString auditedDocument;
  expectDrawnLookups(format_, auditedDocument, *answers_);
  PrintRunWindow& window = run_.window_;
  catalogue_.emplace(*answers_, render::RegionalSettings(),
                     render::WindowTexts{[&window] { return window.userName(); },
                                         [&window] { return window.fixedText(); },
                                         [auditedDocument] { return auditedDocument; }});
}

void PrintRun::Job::findJobsInDoubt() {
  if (preview_ || run_.recorder_ == nullptr) return;
  doubts_ = run_.recorder_->inDoubt(prefix_);
  for (const InDoubtJob& job : doubts_)
    doubtHandedOver_.push_back(wasHandedOver(job, run_.printers_.requestTimeout()));
}

PrintRunResult PrintRun::Job::fetchAndPrint() {
  // The procedure may take the labels it returns off its queue. They are fetched in a
  // transaction of their own that is committed only once the job has been handed over, so a
  // failed or cancelled job leaves them waiting for the next run. The renderer reads them from
  // the open result as it draws, so the job holds a few hundred of them at a time. No message
  // box may wait for the user while the transaction holds them.
  // A snapshot: a label another station's fetch took and committed after this one read it is an
  // update conflict at its delete (read committed, the delete would find nothing, raise nothing,
  // and both stations would print the label).
  if (run_.held_) run_.held_->hold();
  db::Transaction fetch =
      company_.startTransaction(db::TransactionMode::Snapshot, run_.fetchLockSeconds_);
  try {
    labels::LabelRecordStream stream(company_, fetch, prefix_, priceList_);
    RemainingRecords remaining(stream);
    const FetchedLabels fetched(stream, remaining, run_.finished_.labels);
    CompanyLookups& answers = *answers_;
    stream.onBatch([&answers](const QStringList& articles) { answers.expectArticles(articles); });

    const Doubts doubts = skipHandedOverDoubts(doubts_, doubtHandedOver_, remaining);
    const labels::LabelRecord* first = remaining.peek();
    if (first == nullptr) return endWithoutLabels(fetch, doubts);
    FingerprintedRecords fingerprinted(remaining);
    CheckedRecords records(fingerprinted, format_);
    records.check(*first);  // the result's columns, before anything is drawn

    // Bar-code texts that print as plain text: the labels print, the run's end names them.
    render::PlainCodes plainCodes;
    catalogue_->notePlainCodesIn(&plainCodes);
    RunWarnings warnings(plainCodes, run_.finished_.warning);
    const QString firstArticle = first->article();
    // The job's title, also for a job that fails before its set-up.
    run_.finished_.title = jobTitle(firstArticle);
    // A preview hands nothing over: no job of the journal.
    JournalledHandOver journalled(
        preview_ ? nullptr : run_.recorder_, reports_,
        HandOverFacts{
            prefix_, run_.finished_.priceList, 0, run_.finished_.title, {}, false, {}, {}},
        fingerprinted, run_.finished_.journalRow, run_.notices_, run_.printers_.requestTimeout());
    const report::ReportOutcome outcome = draw(records, firstArticle, plainCodes, warnings);
    stream.close();
    return endJob(outcome, fetch, journalled, fingerprinted, records, doubts, warnings);
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    return giveWay(fetch, e);
  }
}

PrintRunResult PrintRun::Job::endWithoutLabels(db::Transaction& fetch, const Doubts& doubts) {
  if (preview_) {
    fetch.rollback();
  } else {
    fetch.commit();
    run_.settleDoubts(doubts, {});
  }
  return PrintRunResult::NothingToPrint;
}

report::ReportOutcome PrintRun::Job::draw(labels::LabelRecords& records,
                                          const QString& firstArticle,
                                          render::PlainCodes& plainCodes, RunWarnings& warnings) {
  const render::LabelRenderer renderer(format_, *catalogue_, &plainCodes);
  try {
    return reports_.RunReport(
        [&](report::ReportCanvas& canvas) { setUp(canvas, firstArticle, warnings); },
        [&](report::ReportCanvas& canvas) {
          CancellableCanvas stoppable(canvas, run_.activities_);
          CountedPages pages(stoppable, run_.finished_.pages);
          CountedRecords counted(records, run_.finished_.labels);
          renderer.RvSystem1Print(pages, counted);
        });
  } catch (const report::JobCancelled&) {
    // A report system that lets the stop through ends the same way as one that reports it.
    return report::ReportOutcome::Cancelled;
  } catch (const report::MissingPrinterError& e) {
    if (!missingAlias_) throw;
    // The error says what became of the alias's printer; no warning repeats it.
    warnings.dropSetUp(missingPrinterWarning(missingAlias_->alias, missingAlias_->printer));
    // Without a scheduler no printer could be looked up: the alias's was not found missing.
    if (e.missing() == report::MissingPrinterError::Missing::Scheduler) throw;
    // The alias's printer is missing and so is the default printer it would have gone to.
    throw report::ReportError(missingPrinterError(*missingAlias_, e.text()));
  }
}

void PrintRun::Job::setUp(report::ReportCanvas& canvas, const QString& firstArticle,
                          RunWarnings& warnings) {
  CancellableCanvas stoppable(canvas, run_.activities_);
  missingAlias_ = RvSystem1BeforePrint(stoppable, format_, firstArticle, run_.settings_,
                                       run_.aliases_, run_.printers_);
  // A job written as a PDF file goes to no printer: which one stands for it is no news.
  if (run_.pdfFiles_) missingAlias_.reset();
  QStringList setUp;
  if (missingAlias_) setUp << missingPrinterWarning(missingAlias_->alias, missingAlias_->printer);
  setUp << priceListWarning_ << substitutedFaceWarnings(format_, run_.faces_)
        << elementsOffThePage(format_, stoppable.PageWidth(), stoppable.PageHeight());
  warnings.setUp(setUp);
  // A stopped queue or one out of paper takes the job and does not print it: said before the
  // job, whatever then becomes of it.
  warnings.printerState(run_.stateOfPrinter(reports_.printerName()));
}

PrintRunResult PrintRun::Job::endJob(report::ReportOutcome outcome, db::Transaction& fetch,
                                     JournalledHandOver& journalled,
                                     const FingerprintedRecords& printed,
                                     const CheckedRecords& records, const Doubts& doubts,
                                     RunWarnings& warnings) {
  if (outcome == report::ReportOutcome::Cancelled) {
    fetch.rollback();
    return PrintRunResult::Cancelled;
  }
  // The job is drawn: what printed as plain text is said, a preview's too.
  warnings.tell();
  if (preview_) {
    // The labels were only looked at: the procedure's changes go back with the transaction.
    fetch.rollback();
    return PrintRunResult::Previewed;
  }
  // A commit that fails (the server went away during it) leaves the job in doubt: whether its
  // labels are off the queue is for the next run to find out.
  try {
    fetch.commit();
  } catch (const db::DbError& e) {
    if (e.answerLost()) journalled.commitUnanswered();
    throw;
  }
  journalled.committed();
  run_.settleDoubts(doubts, printed.fingerprint());
  if (run_.recorder_ != nullptr && !run_.pdfFiles_) {
    for (const QString& info :
         releaseForsakenHeldJobs(prefix_, printed.fingerprint(), run_.printers_.requestTimeout()))
      qCInfo(lcPrintRun).noquote() << info;
  }
  tellPrinterStateAfterJob(warnings);
  run_.tellSkippedValues(records.overflows());
  return PrintRunResult::Printed;
}

void PrintRun::Job::tellPrinterStateAfterJob(RunWarnings& warnings) {
  // The scheduler took the job: it is handed over, whatever the queue's state now. That state
  // replaces the one read before the job.
  const QString printer = reports_.printerName();
  if (printer.isEmpty()) return;
  QString state = run_.stateOfPrinter(printer);
  if (!state.isEmpty()) state += QStringLiteral(" El trabajo quedó en la cola de la impresora.");
  warnings.printerState(state);
}

PrintRunResult PrintRun::Job::giveWay(db::Transaction& fetch, const db::DbError& conflict) {
  // Another station has fetched these labels and prints them; nothing to show, the next run
  // finds whatever it leaves.
  fetch.rollback();
  qCInfo(lcPrintRun).noquote() << "Prefix" << prefix_
                               << "is being printed by another station; retrying at the next "
                                  "run:"
                               << conflict.text().section(u'\n', 0, 0);
  return PrintRunResult::TakenByAnotherStation;
}

PrintRun::PrintRun(PrintRunWindow& window, UserMessages& messages, report::ReportSystem& reports,
                   SettingsLookup& settings, PrinterAliases& aliases,
                   report::PrintService& printers)
    : PrintRun(std::make_unique<RunController>(), nullptr, window, messages, reports, settings,
               aliases, printers) {}

PrintRun::PrintRun(RunController& activities, PrintRunWindow& window, UserMessages& messages,
                   report::ReportSystem& reports, SettingsLookup& settings, PrinterAliases& aliases,
                   report::PrintService& printers)
    : PrintRun(nullptr, &activities, window, messages, reports, settings, aliases, printers) {}

PrintRun::PrintRun(std::unique_ptr<RunController> own, RunController* shared,
                   PrintRunWindow& window, UserMessages& messages, report::ReportSystem& reports,
                   SettingsLookup& settings, PrinterAliases& aliases,
                   report::PrintService& printers)
    : ownActivities_(std::move(own)),
      activities_(shared != nullptr ? *shared : *ownActivities_),
      window_(window),
      messages_(messages),
      reports_(reports),
      settings_(settings),
      aliases_(aliases),
      printers_(printers) {}

PrintRunResult PrintRun::SpeedButton3Click(const RunController::Ticket& granted,
                                           db::Attachment* company) {
  return run(granted, company, reports_, preview_);
}

PrintRunResult PrintRun::preview(const RunController::Ticket& granted, db::Attachment* company,
                                 report::ReportSystem& previews) {
  return run(granted, company, previews, true);
}

PrintRunResult PrintRun::SpeedButton3Click(db::Attachment* company) {
  const RunController::Ticket granted =
      activities_.start(preview_ ? Activity::Preview : Activity::Run);
  return SpeedButton3Click(granted, company);
}

PrintRunResult PrintRun::preview(db::Attachment* company, report::ReportSystem& previews) {
  const RunController::Ticket granted = activities_.start(Activity::Preview);
  return preview(granted, company, previews);
}

PrintRunResult PrintRun::run(const RunController::Ticket& granted, db::Attachment* company,
                             report::ReportSystem& reports, bool preview) {
  // A timer tick or an F2 handled while this run processes window messages (or waits in one of
  // its message boxes) was refused its grant: it is dropped rather than started inside the run.
  if (!granted.of(activities_)) return PrintRunResult::Busy;
  afterRun_.clear();
  notices_.clear();
  printedAgain_.clear();

  finished_ = FinishedRun{};
  window_.showPanel(kPrintPanelText);
  window_.processEvents();
  PrintRunResult result;
  std::optional<QString> error;
  try {
    // Told to stop while the panel was painted: nothing fetched, nothing to undo.
    result = activities_.stopRequested() ? PrintRunResult::Cancelled
                                         : runOnce(company, reports, preview);
  } catch (const Error& e) {
    // Database, report, picture, file and setting errors all carry their own text.
    error = e.text();
    result = PrintRunResult::Failed;
  } catch (const std::exception& e) {
    // Anything else is a fault of the program; it ends the run like an error rather than the
    // spooler, and the labels stay queued.
    error = QString::fromUtf8(e.what());
    result = PrintRunResult::Failed;
  }
  if (error) finished_.error = *error;
  // The fetch transaction has ended here: messages held while it was open may be shown now.
  if (held_) held_->release();
  if (!notices_.isEmpty()) messages_.showMessage(notices_.join(u'\n'));
  for (const qint64 job : printedAgain_) recorder_->settle(job, Settlement::PrintedAgain);
  if (error) messages_.showError(*error);
  if (!afterRun_.isEmpty()) messages_.showError(afterRun_.join(u'\n'));
  // The panel is hidden after every run, an error or a "Cancel" included: the window is left
  // as it was before the run.
  window_.hidePanel();
  window_.processEvents();
  // Recorded once the window's messages are handled, so that nothing it queues runs inside the run.
  // A preview handed nothing to a printer: no job of the journal.
  finished_.outcome = outcomeName(result);
  if (recorder_ != nullptr && !preview && !finished_.outcome.isEmpty()) {
    recorder_->recordRun(finished_);
  }
  return result;
}

QString PrintRun::stateOfPrinter(const QString& printer) const {
  if (pdfFiles_ || printer.isEmpty()) return {};
  return report::healthWarning(printers_.health(printer));
}

PrintRun::Doubts PrintRun::skipHandedOverDoubts(const std::vector<InDoubtJob>& doubts,
                                                const std::vector<bool>& handedOverFlags,
                                                RemainingRecords& remaining) {
  // The labels a job in doubt handed over come off the start of the fetch when it starts with
  // them; what became of every other job in doubt is known once the run has printed.
  std::vector<const InDoubtJob*> handedOver;
  for (size_t i = 0; i < doubts.size(); ++i) {
    if (handedOverFlags[i]) handedOver.push_back(&doubts[i]);
  }
  const std::vector<bool> skipped = remaining.skipHandedOver(handedOver);
  Doubts sorted;
  for (const InDoubtJob& job : doubts) {
    const auto taken = std::find(handedOver.begin(), handedOver.end(), &job);
    const bool skip =
        taken != handedOver.end() && skipped[static_cast<size_t>(taken - handedOver.begin())];
    (skip ? sorted.skipped : sorted.others).push_back(job);
  }
  return sorted;
}

void PrintRun::settleDoubts(const Doubts& doubts, const std::vector<quint64>& printed) {
  for (const InDoubtJob& job : doubts.skipped) {
    // Its labels came back and were taken off without printing: a held job prints them now.
    if (settleHeldDoubt(job, false, true, printers_.requestTimeout()) == HeldDoubt::Unreleased)
      continue;
    if (recorder_->settle(job.id, Settlement::CommittedLate)) {
      notices_ << QStringLiteral(
                      "El trabajo %1 ya estaba en la impresora: sus %2 rótulos no se "
                      "imprimen de nuevo")
                      .arg(job.id)
                      .arg(job.fingerprint.size());
    }
  }
  const std::unordered_set<quint64> printedNow(printed.begin(), printed.end());
  for (const InDoubtJob& job : doubts.others) {
    const bool printedAgain =
        std::any_of(job.fingerprint.begin(), job.fingerprint.end(),
                    [&](quint64 label) { return printedNow.contains(label); });
    switch (settleHeldDoubt(job, printedAgain, false, printers_.requestTimeout())) {
      case HeldDoubt::Unreleased:
        continue;
      case HeldDoubt::NotPrinted:
        // Cancelled while held: its labels printed once, in this run or another station's.
        if (recorder_->settle(job.id, Settlement::NotHandedOver)) {
          qCInfo(lcPrintRun).noquote() << "Job" << job.id
                                       << "was cancelled while held; its labels were printed "
                                          "once by another job";
        }
        continue;
      case HeldDoubt::CommittedLate:
        if (recorder_->settle(job.id, Settlement::CommittedLate)) {
          qCInfo(lcPrintRun).noquote() << "Job" << job.id
                                       << "was released once its labels' commit was known; its "
                                          "labels were printed once";
        }
        continue;
      case HeldDoubt::Undecided:
        break;
    }
    if (!printedAgain && job.commitUnanswered &&
        !printedAgainElsewhere(job, printers_.requestTimeout())) {
      // The commit reached the server, which carried it out after the program gave up on it:
      // the labels left the queue once, with their job. (Rolled back instead, they would have
      // gone to another station's job, named after the same first label.)
      if (recorder_->settle(job.id, Settlement::CommittedLate)) {
        qCInfo(lcPrintRun).noquote() << "Job" << job.id
                                     << "was committed late by the database server; its labels "
                                        "were printed once";
      }
      continue;
    }
    // Settled once the user has been told: a program that dies first tells it again.
    notices_ << QStringLiteral(
                    "El trabajo %1 pudo imprimirse dos veces: sus rótulos volvieron "
                    "a la cola y se imprimen de nuevo")
                    .arg(job.id);
    printedAgain_.push_back(job.id);
  }
}

void PrintRun::tellSkippedValues(const QStringList& overflows) {
  // A total beyond range printed nothing rather than a wrong price; the labels are out, and
  // holding them back would block the prefix's queue at every run, so the user is told which.
  if (!overflows.isEmpty()) {
    afterRun_ =
        QStringList{QStringLiteral("Valores fuera de rango; no se imprimieron:")} + overflows;
  }
}

void PrintRun::cancel() {
  if (activities_.current() == Activity::Run || activities_.current() == Activity::Preview) {
    activities_.requestStop();
  }
}

PrintRunResult PrintRun::runOnce(db::Attachment* company, report::ReportSystem& reports,
                                 bool preview) {
  const QString prefix = window_.prefix();
  finished_.prefix = prefix;
  if (prefix.isEmpty()) {
    messages_.showMessage(kNoPrefix);
    return PrintRunResult::NoPrefix;
  }
  if (company == nullptr || !company->isOpen()) {
    // A later login that failed at the company database leaves the old prefix chosen.
    throw NotConnectedError();
  }

  // Format, unit and article lookups only read.
  db::Transaction lookups = company->startTransaction(db::TransactionMode::ReadOnly);
  const std::optional<labels::LabelFormat> format =
      labels::loadLabelFormat(*company, lookups, prefix);
  if (!format) {
    messages_.showMessage(kNoFormat);
    return PrintRunResult::NoFormat;
  }
  const qint64 priceList = runPriceList(window_, settings_);
  finished_.priceList = QString::number(priceList);

  Job job(*this, *company, reports, preview, *format);
  job.lookUpWith(lookups, priceList);
  job.findJobsInDoubt();
  return job.fetchAndPrint();
}

}  // namespace radevore::print
