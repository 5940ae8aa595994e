// What a label printer's job costs on each path, through a private CUPS scheduler with the Zebra
// ZPL driver at 203 dpi writing to a file: the PDF the scheduler rasterises (gstoraster, then
// rastertolabel) against the printer's own dots made by the program (rastertolabel only). Per
// path: the program's time to draw and hand the job over, the time until the scheduler has
// completed it, the bytes the printer got and each filter's share of the scheduler's time (the
// job's document run again through its filters by hand). The program's --pdf time for the same
// labels is the yardstick.
//
// With --ocr it measures legibility instead: the same labels of small text printed both ways,
// the printer's data decoded back into dots and read by tesseract; characters right per path.
//
// With --only pdf or --only raster it runs that path alone, against the same yardstick.
//
// With --runs N each figure is the median of N runs (the range beside it): this machine's
// neighbours make a single run's time wander.
//
// Then the whole program, as a store runs it (see printProgramFigures); --no-program leaves it
// out, and --only does.
//
//   raster_bench [--labels N ...] [--runs N] [--only pdf|raster] [--no-program]
//                [--log-level L] [--ocr]
#include <cups/cups.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "report/print_service.h"
#include "report/qt_report_system.h"
#include "support/cups_server.h"
#include "support/output_ledger.h"
#include "support/zpl_pages.h"

using namespace radevore;
using report::ReportCanvas;

namespace {

QString labelName(int i) {
  static const QStringList words{"ARROZ", "ACEITE", "PANELA",  "CAFE",   "LECHE", "AZUCAR",
                                 "SAL",   "FRIJOL", "LENTEJA", "HARINA", "AVENA", "ATUN"};
  return QStringLiteral("%1 %2 %3G")
      .arg(words[i % words.size()], words[(i / 7) % words.size()])
      .arg(100 + i % 900);
}

// One label a page: a description, a price, a Code 39 symbol and a frame, as a shelf label.
void drawLabels(ReportCanvas& c, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) c.NewPage();
    c.SetPen(report::PenStyle::Solid, 2);
    c.Rectangle(0.05, 0.05, 3.95, 1.95);
    c.SetFont(QStringLiteral("Arial"), 12);
    c.PrintAt(0.2, 0.4, labelName(i));
    c.SetFont(QStringLiteral("Arial"), 24);
    c.PrintRightAt(3.8, 0.9, QStringLiteral("$ %1").arg(1000 + i * 7));
    c.SetFont(QStringLiteral("Libre Barcode 39"), 24);
    c.PrintAt(0.3, 1.5, QStringLiteral("*Q%1*").arg(i, 5, 10, QLatin1Char('0')));
  }
}

struct Path {
  double programMs = 0;
  double completedMs = 0;
  qint64 bytes = 0;
  int job = 0;
  QString queue;
};

struct FilterTime {
  QString filter;
  double ms = 0;
};

// The job's paper as the scheduler has it.
QByteArray jobMedia(int job) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
  QByteArray media;
  if (ipp_attribute_t* found = ippFindAttribute(response, "media", IPP_TAG_ZERO))
    media = ippGetString(found, 0, nullptr);
  ippDelete(response);
  return media;
}

// Each filter's share: the job's document (kept by the scheduler) run again through the same
// filters by hand, one after the other, with the queue's PPD and the job's paper. Timed one by
// one, where the scheduler runs them side by side; the printer's bytes must come out the same.
std::vector<FilterTime> filterTimes(const QString& cupsDirectory, const QString& queue, int job,
                                    const QStringList& filters, qint64& bytes) {
  std::vector<FilterTime> times;
  QTemporaryDir dir;
  QString input =
      QStringLiteral("%1/spool/d%2-001").arg(cupsDirectory).arg(job, 5, 10, QLatin1Char('0'));
  const QByteArray options = "media=" + jobMedia(job);
  for (const QString& filter : filters) {
    const QString output = dir.filePath(filter);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PPD"),
               QStringLiteral("%1/etc/ppd/%2.ppd").arg(cupsDirectory, queue));
    env.insert(QStringLiteral("CONTENT_TYPE"), QStringLiteral("application/pdf"));
    env.insert(QStringLiteral("FINAL_CONTENT_TYPE"), QStringLiteral("application/vnd.cups-raster"));
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(output);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    process.start(QStringLiteral("/usr/lib/cups/filter/") + filter,
                  {QStringLiteral("1"), QStringLiteral("bench"), queue, QStringLiteral("1"),
                   QString::fromUtf8(options), input});
    process.waitForFinished(600000);
    times.push_back({filter, static_cast<double>(t.nsecsElapsed()) / 1e6});
    input = output;
  }
  bytes = QFileInfo(input).size();
  return times;
}

Path printOn(testing::CupsServer& cups, const QString& queue, bool asPdf, int labels) {
  cups.addZebraQueue(queue);
  report::CupsPrintService service;
  report::QtReportSystem system(service);
  if (asPdf) system.sendPdfTo({queue});
  const int index = static_cast<int>(service.printerNames().indexOf(queue));
  int job = 0;
  system.onHandedOver([&](const report::HandedOverJob& handed) { job = handed.jobId; });
  QElapsedTimer t;
  t.start();
  system.RunReport(
      [&](ReportCanvas& c) {
        c.SelectPrinter(index);
        c.SetPaperSize(0, 4.0, 2.0);
        c.SetTitle(queue);
      },
      [&](ReportCanvas& c) { drawLabels(c, labels); });
  Path path;
  path.programMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
  // Read every 5 ms: the figure is the scheduler's, not the reading's.
  cups.completedJobs(queue, 1, 3600000, 5);
  path.completedMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
  path.bytes = QFileInfo(QStringLiteral("%1/out/%2.zpl").arg(cups.directory(), queue)).size();
  path.job = job;
  path.queue = queue;
  return path;
}

double pdfFileMs(int labels) {
  QTemporaryDir dir;
  report::CupsPrintService service;
  report::QtReportSystem system(service, report::PdfDirectory{dir.path()});
  QElapsedTimer t;
  t.start();
  system.RunReport([](ReportCanvas& c) { c.SetPaperSize(0, 4.0, 2.0); },
                   [&](ReportCanvas& c) { drawLabels(c, labels); });
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The middle of the figures, and their range.
struct Spread {
  double median = 0, least = 0, most = 0;
};
Spread spread(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  const size_t n = figures.size();
  const double median = n % 2 == 1 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
  return {median, figures.front(), figures.back()};
}

// Each run's figures; the ratio is of the medians. The filters' shares are the last run's.
void printFigures(const char* name, const std::vector<Path>& runs, double pdfMs,
                  const std::vector<FilterTime>& filters, qint64 filteredBytes) {
  std::vector<double> program, completed;
  for (const Path& p : runs) {
    program.push_back(p.programMs);
    completed.push_back(p.completedMs);
  }
  const Spread p = spread(program), c = spread(completed);
  std::printf(
      "  %-7s program %6.0f ms (%.0f-%.0f)   completed %6.0f ms (%.0f-%.0f)   %.1f x --pdf   "
      "%lld bytes\n",
      name, p.median, p.least, p.most, c.median, c.least, c.most, c.median / pdfMs,
      static_cast<long long>(runs.back().bytes));
  double total = 0;
  for (const FilterTime& f : filters) total += f.ms;
  for (const FilterTime& f : filters) {
    std::printf("          %-16s %7.0f ms  %5.1f %%\n", qPrintable(f.filter), f.ms,
                total > 0 ? 100.0 * f.ms / total : 0.0);
  }
  if (filteredBytes != runs.back().bytes)
    std::printf("          (by hand the filters made %lld bytes, not the printer's)\n",
                static_cast<long long>(filteredBytes));
}

// The whole program, as a store runs it: `radevore --once` on an installation with `labels`
// queued (prefix FL01: one 4 x 2.5 in label a page, a frame and the article's code), start-up,
// database, drawing, hand-over and commit included, its time from start to exit. The yardstick
// is the same run with --pdf; then the Zebra queue as PDF (impresoras_pdf.cfg names it) and in
// its own dots, each until the scheduler has completed the job.
Path runProgram(testing::CupsServer& cups, testing::LedgerInstallation& shop, int labels,
                const QString& queue, bool pdfFolder, bool queueAsPdf) {
  shop.queueLabels(labels);
  QFile pdfQueues(shop.root() + QStringLiteral("/impresoras_pdf.cfg"));
  if (queueAsPdf) {
    if (pdfQueues.open(QIODevice::WriteOnly | QIODevice::Truncate)) pdfQueues.write("*\n");
    pdfQueues.close();
  } else {
    pdfQueues.remove();
  }
  if (!queue.isEmpty()) {
    cups.addZebraQueue(queue);
    shop.setPrinter(queue);
  }
  Path run;
  QElapsedTimer t;
  t.start();
  const testing::ProgramEnd end = shop.run(shop.arguments(pdfFolder));
  run.programMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
  if (end.exitCode != 0)
    std::fprintf(stderr, "the program ended with %d: %s\n", end.exitCode,
                 qPrintable(end.standardError));
  if (!pdfFolder) {
    cups.completedJobs(queue, 1, 3600000, 5);
    run.completedMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    run.bytes = QFileInfo(QStringLiteral("%1/out/%2.zpl").arg(cups.directory(), queue)).size();
  }
  return run;
}

void printProgramFigures(testing::CupsServer& cups, int labels, int runs) {
  testing::LedgerInstallation shop;
  std::vector<double> pdf;
  std::map<int, std::vector<Path>> paths;  // 0: --pdf, 1: the queue as PDF, 2: own dots
  for (int run = 0; run < runs; ++run) {
    // In rounds, so that the machine's load falls on every path alike.
    paths[0].push_back(runProgram(cups, shop, labels, {}, true, true));
    paths[1].push_back(runProgram(
        cups, shop, labels, QStringLiteral("ProgramaPdf%1_%2").arg(labels).arg(run), false, true));
    paths[2].push_back(runProgram(cups, shop, labels,
                                  QStringLiteral("ProgramaPuntos%1_%2").arg(labels).arg(run), false,
                                  false));
  }
  for (const Path& r : paths[0]) pdf.push_back(r.programMs);
  const Spread yardstick = spread(pdf);
  std::printf("The whole program, %d labels (FL01); radevore --once --pdf: %.0f ms (%.0f-%.0f)\n",
              labels, yardstick.median, yardstick.least, yardstick.most);
  for (const int path : {1, 2}) {
    printFigures(path == 1 ? "PDF" : "raster", paths[path], yardstick.median, {},
                 paths[path].back().bytes);
  }
}

// Edit distance: characters right = expected length minus it.
int distance(const QString& a, const QString& b) {
  std::vector<int> row(static_cast<size_t>(b.size()) + 1);
  for (size_t j = 0; j < row.size(); ++j) row[j] = static_cast<int>(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const int up = row[static_cast<size_t>(j)];
      row[static_cast<size_t>(j)] = std::min(
          {up + 1, row[static_cast<size_t>(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row.back();
}

// Lines of small text, three sizes, eight lines a label.
QStringList ocrLines(int label) {
  QStringList lines;
  for (int n = 0; n < 8; ++n)
    lines << labelName(label * 8 + n) + QStringLiteral(" $%1").arg(990 + n * 13);
  return lines;
}
const int kOcrSizes[] = {6, 7, 8, 10};

int charactersRight(testing::CupsServer& cups, const QString& queue, bool asPdf, int labels,
                    int size, int& total) {
  cups.addZebraQueue(queue);
  report::CupsPrintService service;
  report::QtReportSystem system(service);
  if (asPdf) system.sendPdfTo({queue});
  const int index = static_cast<int>(service.printerNames().indexOf(queue));
  system.RunReport(
      [&](ReportCanvas& c) {
        c.SelectPrinter(index);
        c.SetPaperSize(0, 4.0, 2.0);
      },
      [&](ReportCanvas& c) {
        for (int i = 0; i < labels; ++i) {
          if (i > 0) c.NewPage();
          c.SetFont(QStringLiteral("Arial"), size);
          const QStringList lines = ocrLines(i);
          for (int n = 0; n < lines.size(); ++n) c.PrintAt(0.1, 0.2 + n * 0.22, lines[n]);
        }
      });
  cups.completedJobs(queue, 1, 600000);
  QFile out(QStringLiteral("%1/out/%2.zpl").arg(cups.directory(), queue));
  if (!out.open(QIODevice::ReadOnly)) return 0;
  const std::vector<QImage> pages = testing::zplPages(out.readAll());
  QTemporaryDir dir;
  int right = 0;
  for (int i = 0; i < static_cast<int>(pages.size()) && i < labels; ++i) {
    const QString png = dir.filePath(QStringLiteral("p%1.png").arg(i));
    pages[static_cast<size_t>(i)].save(png);
    QProcess tesseract;
    tesseract.start(QStringLiteral("tesseract"),
                    {png, QStringLiteral("-"), QStringLiteral("--dpi"), QStringLiteral("203"),
                     QStringLiteral("--psm"), QStringLiteral("6")});
    tesseract.waitForFinished(120000);
    const QStringList read =
        QString::fromUtf8(tesseract.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    const QString expected = ocrLines(i).join(u'\n');
    const QString got = read.join(u'\n').trimmed();
    total += static_cast<int>(expected.size());
    right += std::max(0, static_cast<int>(expected.size()) - distance(expected, got));
  }
  return right;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<int> counts;
  bool ocr = false;
  bool wholeProgram = true;
  QString only;
  int runs = 1;
  // Debian's scheduler logs at warn. At debug it writes every line the filters tell it, 74 a
  // page from rastertolabel, and its time is largely the log's.
  QString logLevel = QStringLiteral("warn");
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--labels" && i + 1 < args.size()) counts.push_back(args[++i].toInt());
    if (args[i] == "--ocr") ocr = true;
    if (args[i] == "--no-program") wholeProgram = false;
    if (args[i] == "--only" && i + 1 < args.size()) only = args[++i];
    if (args[i] == "--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
    if (args[i] == "--log-level" && i + 1 < args.size()) logLevel = args[++i];
  }
  if (counts.empty()) counts = {1000, 10000};

  testing::CupsServer cups(logLevel);
  if (!cups.failure().isEmpty()) {
    std::fprintf(stderr, "no scheduler: %s\n", qPrintable(cups.failure()));
    return 1;
  }
  if (ocr) {
    const int labels = counts.front() >= 1000 ? 10 : counts.front();
    std::printf("OCR legibility, %d labels of 8 lines a size, characters right (tesseract):\n",
                labels);
    for (const int size : kOcrSizes) {
      int pdfTotal = 0, rasterTotal = 0;
      const int pdf =
          charactersRight(cups, QStringLiteral("OcrPdf%1").arg(size), true, labels, size, pdfTotal);
      const int raster = charactersRight(cups, QStringLiteral("OcrPuntos%1").arg(size), false,
                                         labels, size, rasterTotal);
      std::printf(
          "  %2d pt   PDF + gstoraster %5d / %5d (%.1f %%)   own dots %5d / %5d (%.1f %%)\n", size,
          pdf, pdfTotal, 100.0 * pdf / std::max(1, pdfTotal), raster, rasterTotal,
          100.0 * raster / std::max(1, rasterTotal));
    }
    return 0;
  }
  for (const int labels : counts) {
    std::vector<double> pdf;
    for (int run = 0; run < runs; ++run) pdf.push_back(pdfFileMs(labels));
    const Spread pdfMs = spread(pdf);
    std::printf("%d labels, one a page, 4 x 2 in at 203 dpi; --pdf: %.0f ms (%.0f-%.0f)\n", labels,
                pdfMs.median, pdfMs.least, pdfMs.most);
    for (const bool asPdf : {true, false}) {
      if (only == (asPdf ? QStringLiteral("raster") : QStringLiteral("pdf"))) continue;
      std::vector<Path> paths;
      for (int run = 0; run < runs; ++run) {
        const QString queue =
            QStringLiteral("Banco%1%2_%3").arg(asPdf ? "Pdf" : "Puntos").arg(labels).arg(run);
        paths.push_back(printOn(cups, queue, asPdf, labels));
      }
      const QStringList filters = asPdf ? QStringList{"pdftopdf", "gstoraster", "rastertolabel"}
                                        : QStringList{"rastertolabel"};
      qint64 filteredBytes = 0;
      const auto times = filterTimes(cups.directory(), paths.back().queue, paths.back().job,
                                     filters, filteredBytes);
      printFigures(asPdf ? "PDF" : "raster", paths, pdfMs.median, times, filteredBytes);
    }
    if (wholeProgram && only.isEmpty()) printProgramFigures(cups, labels, runs);
  }
  return 0;
}
