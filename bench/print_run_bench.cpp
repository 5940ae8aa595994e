// Figures for one whole print run of 5,000 queued labels on the RT01 format (three labels a
// row, 24 a Letter page): the label fetch, the drawing, and the whole run, once onto a recording
// canvas and once written as a PDF file.
//
//   print_run_bench [--labels N] [--no-pdf]
//
// --no-pdf leaves out the PDF run, so that an instruction count (valgrind --tool=callgrind) sees
// the program's own work rather than Qt's PDF engine.
//
// For the PDF run it also tells how long the window would go without handling its messages,
// as the job is drawn on the thread of the window: the gaps between the turns of a 5 ms timer.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "db/attachment.h"
#include "db/transaction.h"
#include "label_source/label_record_source.h"
#include "print/print_run.h"
#include "print/print_run_fakes.h"
#include "report/qt_report_system.h"
#include "support/fake_print_service.h"
#include "support/fixture_db.h"
#include "support/pdf_probe.h"
#include "support/recording_messages.h"

using namespace radevore;

namespace {

// Queues the labels in one statement, cycling through the articles that have a price and a code
// that prints in the format's Code 39 bars (A'1's apostrophe does not: its job would fail).
void queueLabels(db::Attachment& company, int labelCount) {
  company.execute(
      QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                     "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', "
                     "CASE MOD(:I, 6) WHEN 0 THEN '00123' WHEN 1 THEN '00300' "
                     "WHEN 2 THEN '00400' WHEN 3 THEN '00500' WHEN 4 THEN '00600' "
                     "ELSE '00700' END); I = I + 1; END END")
          .arg(labelCount));
}

// Passes jobs on to another report system and times their print callback, which draws every
// label.
class TimedReportSystem : public report::ReportSystem {
 public:
  explicit TimedReportSystem(report::ReportSystem& inner) : inner_(inner) {}
  report::ReportOutcome RunReport(const Callback& beforePrint, const Callback& print) override {
    return inner_.RunReport(beforePrint, [&](report::ReportCanvas& canvas) {
      QElapsedTimer timer;
      timer.start();
      print(canvas);
      renderMs = timer.nsecsElapsed() / 1e6;
    });
  }
  double renderMs = 0;

 private:
  report::ReportSystem& inner_;
};

// The gaps between the turns of a 5 ms timer of the main thread while it lives.
class MessageGaps {
 public:
  MessageGaps() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (since_.isValid()) gaps_.push_back(static_cast<double>(since_.nsecsElapsed()) / 1e6);
      since_.start();
    });
    timer_.start();
  }
  void print() {
    timer_.stop();
    if (gaps_.empty()) {
      std::printf("  window messages    never handled during the run\n");
      return;
    }
    std::sort(gaps_.begin(), gaps_.end());
    const auto at = [this](double p) {
      return gaps_[std::min(gaps_.size() - 1, static_cast<size_t>(p * double(gaps_.size())))];
    };
    std::printf("  window messages    %zu turns; gap p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                gaps_.size(), at(0.50), at(0.99), gaps_.back());
  }

 private:
  QTimer timer_;
  QElapsedTimer since_;
  std::vector<double> gaps_;
};

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct RunFigures {
  double totalMs = 0;
  double renderMs = 0;
  print::PrintRunResult result = print::PrintRunResult::Failed;
};

RunFigures run(db::Attachment& company, report::ReportSystem& output,
               testing::FakePrintService& printers) {
  testing::FakePrintWindow window;
  window.prefixText = QStringLiteral("RT01");
  testing::RecordingMessages messages;
  testing::FakeSettings settings;
  testing::FakeAliases aliases;
  TimedReportSystem timed(output);
  print::PrintRun printRun(window, messages, timed, settings, aliases, printers);

  QElapsedTimer timer;
  timer.start();
  RunFigures figures;
  figures.result = printRun.SpeedButton3Click(&company);
  figures.totalMs = timer.nsecsElapsed() / 1e6;
  figures.renderMs = timed.renderMs;
  for (const auto& m : messages.entries) std::printf("  message: %s\n", qPrintable(m.text));
  return figures;
}

void printFigures(const char* name, const RunFigures& f, int labelCount) {
  std::printf("%s\n", name);
  std::printf("  result             %s\n",
              f.result == print::PrintRunResult::Printed ? "printed" : "NOT PRINTED");
  std::printf("  render (draw)      %9.1f ms\n", f.renderMs);
  std::printf("  whole run          %9.1f ms  (of it outside drawing: %.1f ms)\n", f.totalMs,
              f.totalMs - f.renderMs);
  std::printf("  labels per second  %9.0f\n", labelCount / (f.totalMs / 1000.0));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int labelCount = 5000;
  bool pdfRun = true;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == u"--labels" && i + 1 < args.size()) {
      labelCount = std::max(1, args[++i].toInt());
    } else if (args[i] == u"--no-pdf") {
      pdfRun = false;
    } else {
      std::fprintf(stderr, "usage: print_run_bench [--labels N] [--no-pdf]\n");
      return 2;
    }
  }

  testing::TempDir dir;
  testing::TempDir pdfDir;
  const auto installation = testing::makeInstallation(dir.path());
  db::Attachment company = db::Attachment::open(testing::companyParams(installation));

  // A printer taking Letter as custom paper, so the format's 8.5 x 11 in page is used.
  testing::FakePrintService printers;
  report::PrinterDetails printer;
  printer.name = QStringLiteral("Etiquetas");
  printer.defaultPaper = QPageSize(QPageSize::Letter);
  printer.customPaper = report::PaperLimits{QSize(127, 127), QSize(12700, 12700)};
  printers.printers.push_back(printer);
  printers.defaultName = printer.name;

  std::printf("print run of %d labels, format RT01 (3 a row, 24 a page)\n", labelCount);
  std::printf("peak memory before         %8ld kB\n", peakKilobytes());

  // The fetch alone: the procedure with its barcode lookups, rolled back so the labels stay.
  queueLabels(company, labelCount);
  // Twice: the first fetch also warms the database's page cache.
  for (const char* pass : {"cold", "warm"}) {
    db::Transaction fetch = company.startTransaction(db::TransactionMode::ReadWrite);
    QElapsedTimer timer;
    timer.start();
    const auto records = labels::fetchLabelRecords(company, fetch, "RT01", 4);
    const double fetchMs = timer.nsecsElapsed() / 1e6;
    fetch.rollback();
    std::printf("fetch %zu label records (%s) %9.1f ms (%.1f us/label)\n", records.size(), pass,
                fetchMs, 1000.0 * fetchMs / double(records.size()));
  }
  std::printf("peak memory after fetch    %8ld kB\n", peakKilobytes());

  {
    testing::RecordingReportSystem recording;
    const RunFigures f = run(company, recording, printers);
    printFigures("(a) recording canvas", f, labelCount);
    if (!recording.jobs.empty()) {
      std::printf("  canvas calls       %9zu\n", recording.jobs[0]->calls().size());
      std::printf("  pages              %9zu\n", recording.jobs[0]->callsOf("NewPage").size() + 1);
    }
    std::printf("  peak memory        %9ld kB\n", peakKilobytes());
  }

  if (!pdfRun) return 0;
  queueLabels(company, labelCount);
  {
    report::QtReportSystem pdf(printers, report::PdfDirectory{pdfDir.path()});
    MessageGaps gaps;
    const RunFigures f = run(company, pdf, printers);
    printFigures("(b) PDF file", f, labelCount);
    gaps.print();
    const QString path = pdf.lastPdfPath();
    std::printf("  pages              %9s\n",
                qPrintable(testing::pdfInfo(path).value(QStringLiteral("Pages"))));
    std::printf("  PDF size           %9.1f kB\n", QFileInfo(path).size() / 1024.0);
    std::printf("  peak memory        %9ld kB\n", peakKilobytes());
  }
  return 0;
}
