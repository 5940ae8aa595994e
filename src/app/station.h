#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/connection_keeper.h"
#include "app/data_module.h"
#include "app/event_wake.h"
#include "app/journal_recorder.h"
#include "app/run_summary.h"
#include "app/station_commands.h"
#include "app/station_core.h"
#include "app/station_form.h"
#include "app/unattended_start.h"
#include "print/format_check_run.h"
#include "print/held_messages.h"
#include "print/job_journal.h"
#include "print/print_run.h"
#include "print/run_controller.h"
#include "report/face_table.h"
#include "report/print_service.h"
#include "report/qt_report_system.h"

namespace radevore::app {

class FrontEnd;
class ProgramSession;

// The program behind every front end: the connections, the run controller, the print run, the
// report system, the format check, the job journal and the unattended start, wired once. What a
// mode tells and how it ends is its front end's.
class Station : public StationCommands {
 public:
  Station(ProgramSession& session, const CommandLine& line, FrontEnd& front);
  ~Station() override;
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  // Runs the message loop from the unattended start until the program ends; the exit status.
  int exec();

  // The login and choices it runs with, and the core behind the form's triggers.
  StationForm& form() { return *form_; }
  StationCore& core() { return form_->core(); }
  const CommandLine& commandLine() const { return line_; }
  print::JobJournal& journal() { return journal_; }
  JournalRecorder& recorder() { return recorder_; }
  ConnectionKeeper& keeper() { return keeper_; }
  UnattendedStart& unattendedStart() { return start_; }
  const report::QtPrintService& printers() const { return printers_; }
  // What the last format check said: its findings one a line, the line that it found none, or
  // why it could not check.
  const QString& lastCheckText() const { return lastCheckText_; }
  // The window lists the journal's last jobs (read after every run and reprint).
  void listJobs(bool list) { listJobs_ = list; }

  // StationCommands
  print::PrintRunResult print(const Grant& granted) override;
  print::PrintRunResult preview(const Grant& granted, report::PreviewPages& pages) override;
  print::PrintRunResult checkFormat(const Grant& granted) override;
  std::vector<print::JournalEntry> latestJobs() override;
  print::ReprintOutcome reprint(const Grant& granted, qint64 id) override;

 private:
  void runEnded(print::PrintRunResult result);
  void wakeOnEvents();

  ProgramSession& session_;
  const CommandLine& line_;
  FrontEnd& front_;
  print::RunController activities_;
  report::QtPrintService printers_;
  std::unique_ptr<report::QtReportSystem> reports_;
  // Held back by the print run while its fetch transaction holds the queued labels.
  print::HeldMessages messages_;
  Fdm fdm_;
  std::unique_ptr<StationForm> form_;
  ConnectionKeeper keeper_;
  print::PrintRun run_;
  QStringList faceWarnings_;
  report::FaceTable faces_;
  QStringList pdfPrinters_;  // impresoras_pdf.cfg
  print::JobJournal journal_;
  JournalRecorder recorder_;
  RunSummaryCollector summaries_;
  print::FormatCheckRun checker_;
  UnattendedStart start_;
  bool listJobs_ = false;
  QString lastCheckText_;
  int checkStatus_ = 1;
  bool stoppedDuringJob_ = false;
  // --wake-on; last, so that its registration is cancelled while the connection is still there.
  std::unique_ptr<EventWake> wake_;
};

}  // namespace radevore::app
