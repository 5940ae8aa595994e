// What a label printer's job costs on each path, through a private CUPS scheduler with the Zebra
// ZPL driver at 203 dpi writing to a file: the PDF the scheduler rasterises (gstoraster, then
// rastertolabel) against the printer's own dots made by the program (rastertolabel only). Per
// path: the program's time to draw and hand the job over, the time until the scheduler has
// completed it, the bytes the printer got and each filter's share of the scheduler's time (from
// its debug log). The program's --pdf time for the same labels is the yardstick.
//
// With --ocr it measures legibility instead: the same labels of small text printed both ways,
// the printer's data decoded back into dots and read by tesseract; characters right per path.
//
//   raster_bench [--labels N ...] [--ocr]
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
  std::map<QString, double> filterSeconds;
};

QDateTime logTime(const QString& line) {
  // [14/Dec/2026:09:45:07 +0000]
  static const QRegularExpression stamp(QStringLiteral(R"(\[(\d+/\w+/\d+:\d+:\d+:\d+) )"));
  const auto m = stamp.match(line);
  if (!m.hasMatch()) return {};
  return QLocale::c().toDateTime(m.captured(1), QStringLiteral("dd/MMM/yyyy:HH:mm:ss"));
}

// Each filter's run time of the job, from "Started filter ... (PID n)" to "PID n (...) exited".
std::map<QString, double> filterSeconds(const QString& log, int job) {
  QFile file(log);
  std::map<QString, double> seconds;
  if (!file.open(QIODevice::ReadOnly)) return seconds;
  const QString tag = QStringLiteral("[Job %1] ").arg(job);
  static const QRegularExpression started(
      QStringLiteral(R"(Started (?:filter|backend) \S*/(\S+) \(PID (\d+)\))"));
  static const QRegularExpression exited(QStringLiteral(R"(PID (\d+) \(\S*/(\S+)\) exited)"));
  std::map<QString, QDateTime> begun;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine());
    if (!line.contains(tag)) continue;
    if (const auto m = started.match(line); m.hasMatch()) begun[m.captured(2)] = logTime(line);
    if (const auto m = exited.match(line); m.hasMatch() && begun.count(m.captured(1)))
      seconds[m.captured(2)] += begun[m.captured(1)].msecsTo(logTime(line)) / 1000.0;
  }
  return seconds;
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
  cups.completedJobs(queue, 1, 3600000);
  path.completedMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
  path.bytes = QFileInfo(QStringLiteral("%1/out/%2.zpl").arg(cups.directory(), queue)).size();
  // The scheduler logs a filter's end after the job's page log line: give it a moment.
  for (int wait = 0; wait < 50; ++wait) {
    path.filterSeconds = filterSeconds(cups.errorLogPath(), job);
    if (!path.filterSeconds.empty() && path.filterSeconds.count(QStringLiteral("rastertolabel")))
      break;
    QThread::msleep(100);
  }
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

void printFigures(const char* name, const Path& p, double pdfMs) {
  std::printf("  %-7s program %8.0f ms   completed %8.0f ms (%.1f x --pdf)   %10lld bytes\n", name,
              p.programMs, p.completedMs, p.completedMs / pdfMs, static_cast<long long>(p.bytes));
  double total = 0;
  for (const auto& [filter, s] : p.filterSeconds) total += s;
  for (const auto& [filter, s] : p.filterSeconds) {
    std::printf("          %-16s %7.0f s  %5.1f %%\n", qPrintable(filter), s,
                total > 0 ? 100.0 * s / total : 0.0);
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
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--labels" && i + 1 < args.size()) counts.push_back(args[++i].toInt());
    if (args[i] == "--ocr") ocr = true;
  }
  if (counts.empty()) counts = {1000, 10000};

  testing::CupsServer cups(QStringLiteral("debug"));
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
    const double pdfMs = pdfFileMs(labels);
    std::printf("%d labels, one a page, 4 x 2 in at 203 dpi; --pdf: %.0f ms\n", labels, pdfMs);
    printFigures("PDF", printOn(cups, QStringLiteral("BancoPdf%1").arg(labels), true, labels),
                 pdfMs);
    printFigures("raster",
                 printOn(cups, QStringLiteral("BancoPuntos%1").arg(labels), false, labels), pdfMs);
  }
  return 0;
}
