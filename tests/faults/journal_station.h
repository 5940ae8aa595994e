#pragma once

#include <QCoreApplication>
#include <QStringList>

#include "app/job_history.h"
#include "app/job_history_list.h"
#include "app/journal_recorder.h"
#include "app/label_preview_dialog.h"
#include "print/job_journal.h"
#include "print/job_reprint.h"
#include "report/preview_report_system.h"
#include "support/fixture_db.h"
#include "window_station.h"

namespace radevore::testing {

// Lets the journal's queued writes happen, as the program's message loop does after a run.
inline void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// A window station wired as the program wires its window's job list and preview: every run
// recorded in a job journal of its own (listed in the window once written), "Reimprimir" sending
// a kept document into `reprintDirectory` as --reprint with --pdf does, and F3 drawing a preview
// run into the window's preview dialog.
struct JournalStation {
  JournalStation(const QString& pdfDirectory, const QString& reprintDirectory,
                 RecordingMessages* sink = nullptr)
      : station(pdfDirectory, sink) {
    station.run.recordRunsWith(recorder);
    station.reports.onHandedOver(
        [this](const report::HandedOverJob& job) { recorder.handedOver(job); });
    recorder.onWritten([this] { station.window.refreshHistory(); });
    station.commands.onJobs = [this] { return journal.latest(20); };
    station.commands.onReprint = [this, reprintDirectory](qint64 id) {
      ++reprints;
      return print::reprintJob(journal, id, reprintDirectory);
    };
    station.commands.onPreview = [this](report::PreviewPages& pages) {
      report::PreviewReportSystem previews(station.printers, pages);
      previewResults.push_back(
          station.run.preview(*station.commands.granted, &station.fdm.Nexora, previews));
      return previewResults.back();
    };
    station.window.refreshHistory();
  }

  // The preview dialog the window shows; null when none.
  app::LabelPreviewDialog* previewDialog() const {
    return station.window.findChild<app::LabelPreviewDialog*>();
  }
  // The texts of the history list, row by row.
  std::vector<QStringList> historyRows() const {
    std::vector<QStringList> rows;
    const app::JobHistoryList& list = station.window.history();
    for (int row = 0; row < list.rowCount(); ++row) rows.push_back(list.rowTexts(row));
    return rows;
  }

  TempDir state;
  print::JobJournal journal{state.path(), [this](const QString& w) { warnings.append(w); }};
  QStringList warnings;
  WindowStation station;
  app::JournalRecorder recorder{journal, [this] { return station.window.company(); }};
  std::vector<print::PrintRunResult> previewResults;
  int reprints = 0;  // reprints that reached the journal
};

}  // namespace radevore::testing
