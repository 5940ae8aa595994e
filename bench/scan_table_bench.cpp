// The scan table: every bar-code face at sizes from 8 to 28 pt on 203- and 300-dpi label
// printers, printed through a private CUPS scheduler on the Zebra ZPL driver, its dots decoded
// and read by zbarimg and by ZXingReader, as printed and after +0.5 dot of simulated print
// growth. Each cell counts the symbols read as exactly their code out of those printed.
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

#include "report/barcode_bars.h"
#include "report/barcode_symbol.h"
#include "report/print_service.h"
#include "report/qt_report_system.h"
#include "support/barcode_readers.h"
#include "support/cups_server.h"
#include "support/qt_application.h"
#include "support/zpl_pages.h"

using namespace radevore;

namespace {

// The name is the table's first column, and the face is the font family handed to SetFont. The
// symbology goes to both readers and to the one-dot encoding. Each pair holds the text printed and
// the code a reader must return.
struct Face {
  const char* name;
  const char* face;
  report::Symbology symbology;
  std::vector<std::pair<const char*, const char*>> codes;  // text as handed over, code read
};

// Code 39 text is framed by '*' and Code 128 text by '#', and the code read is the text without
// the frame. UPC-A and EAN-8 share the Ean13 symbology, which is passed to the readers and to the
// encoder.
const std::vector<Face> kFaces{
    {"Code 39",
     "Libre Barcode 39",
     report::Symbology::Code39,
     {{"*10001*", "10001"}, {"*7701000100006*", "7701000100006"}}},
    {"Code 128",
     "Libre Barcode 128",
     report::Symbology::Code128,
     {{"#10001#", "10001"}, {"#7701000100006#", "7701000100006"}}},
    {"EAN-13",
     "EAN13",
     report::Symbology::Ean13,
     {{"7701234567897", "7701234567897"}, {"5901234123457", "5901234123457"}}},
    {"UPC-A",
     "EAN-13",
     report::Symbology::Ean13,
     {{"036000291452", "036000291452"}, {"042100005264", "042100005264"}}},
    {"EAN-8",
     "EAN13",
     report::Symbology::Ean13,
     {{"96385074", "96385074"}, {"55123457", "55123457"}}},
    {"EAN-13 Text",
     "Libre Barcode EAN13 Text",
     report::Symbology::Ean13,
     {{"7701000100006", "7701000100006"}, {"5901234123457", "5901234123457"}}},
    {"UPC-A Text",
     "Libre Barcode EAN13 Text",
     report::Symbology::Ean13,
     {{"036000291452", "036000291452"}, {"012345678905", "012345678905"}}},
    {"EAN-8 Text",
     "Libre Barcode EAN13 Text",
     report::Symbology::Ean13,
     {{"96385074", "96385074"}, {"40170725", "40170725"}}},
};
// Six sizes and two codes a face make twelve pages a job in the main table.
const std::vector<int> kSizes{8, 12, 16, 20, 24, 28};
// Queues start at 203 dpi; any other resolution is set on the queue with lpadmin.
const std::vector<int> kResolutions{203, 300};

// One job of one page a code and size on a queue of its own; the printer's pages. With
// `oneDot` each symbol's room is cut to its width at 1 dot a module, which it then prints with:
// the module that rounding the face's module to the nearest dot gave small sizes.
std::vector<QImage> printedPages(testing::CupsServer& cups, const QString& queue, int dpi,
                                 const Face& face, const std::vector<int>& sizes, bool oneDot) {
  cups.addZebraQueue(queue);
  if (dpi != 203) {
    cups.runTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-o"),
                                             QStringLiteral("Resolution=%1dpi").arg(dpi)});
  }
  report::CupsPrintService service;
  report::QtReportSystem system(service);
  const int index = static_cast<int>(service.printerNames().indexOf(queue));
  system.RunReport(
      [&](report::ReportCanvas& c) {
        c.SelectPrinter(index);
        c.SetPaperSize(0, 4.0, 2.0);
        c.SetTitle(queue);
      },
      [&](report::ReportCanvas& canvas) {
        // A new page comes before each page but the first, so pages run size by size and code by
        // code within a size. The reading loop in main walks them with the same nesting.
        bool first = true;
        for (const int size : sizes) {
          for (const auto& code : face.codes) {
            if (!first) canvas.NewPage();
            first = false;
            canvas.SetFont(QString::fromUtf8(face.face), size);
            if (oneDot) {
              const report::BarcodeModules modules = report::encodeBarcode(
                  face.symbology,
                  report::barcodeData(face.symbology, QString::fromUtf8(code.first)));
              // The room ends half a dot past the symbol's width at one dot a module. For example,
              // 95 modules at 203 dpi give 0.3 + 95.5 / 203 ≈ 0.770 in, measured from the 0.3 in
              // where the text starts.
              const int width = report::symbolModules(face.symbology, modules);
              canvas.SetSymbolRoom(0.0, 0.3 + (width + 0.5) / dpi);
            }
            canvas.PrintAt(0.3, 1.5, QString::fromUtf8(code.first));
          }
        }
      });
  // Fewer or more decoded pages than sizes × codes returns nothing, and main reports that job as
  // not printed.
  const size_t pages = sizes.size() * face.codes.size();
  cups.completedJobs(queue, 1, 120000);
  QFile file(QStringLiteral("%1/out/%2.zpl").arg(cups.directory(), queue));
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::vector<QImage> images = testing::zplPages(file.readAll());
  if (images.size() != pages) return {};
  return images;
}

}  // namespace

int main() {
  testing::ensureQtApplication();
  testing::CupsServer& cups = testing::sharedCupsServer();
  if (!cups.failure().isEmpty()) {
    std::fprintf(stderr, "no scheduler: %s\n", qPrintable(cups.failure()));
    return 1;
  }
  QTemporaryDir dir;
  std::printf(
      "read / printed by zbarimg (zbar) and ZXingReader (zxing), as printed and after "
      "+0.5 dot of growth (+0.5)\n");
  std::printf("%-12s %4s %4s %6s | %-6s %-6s %-6s %-6s\n", "face", "pt", "dpi", "module", "zbar",
              "zxing", "zbar+.5", "zxing+.5");
  // The count runs across both tables, so every job gets a queue name of its own.
  int queueNumber = 0;
  const auto table = [&](const std::vector<int>& sizes, bool oneDot) {
    // The slots hold zbar, zxing, zbar after growth and zxing after growth, in the columns' order.
    int total[4] = {0, 0, 0, 0};
    int printed = 0;
    for (const Face& face : kFaces) {
      for (const int dpi : kResolutions) {
        const QString queue = QStringLiteral("Tabla%1").arg(++queueNumber);
        const std::vector<QImage> pages = printedPages(cups, queue, dpi, face, sizes, oneDot);
        if (pages.empty()) {
          std::printf("%-12s %4s %4d: the job did not print\n", face.name, "-", dpi);
          continue;
        }
        size_t page = 0;
        for (const int size : sizes) {
          int read[4] = {0, 0, 0, 0};
          for (const auto& code : face.codes) {
            const QStringList expected{QString::fromUtf8(code.second)};
            const QImage& dots = pages[page++];
            // The same two files are overwritten for each page.
            const QString png = dir.filePath(QStringLiteral("page.png"));
            const QString grown = dir.filePath(QStringLiteral("grown.png"));
            dots.save(png);
            testing::grownByHalfADot(dots).save(grown);
            // A symbol counts only when the reader returns exactly one code equal to the expected
            // one. Any extra or different read is a miss.
            read[0] += testing::zbarSymbols(png, face.symbology) == expected ? 1 : 0;
            read[1] += testing::zxingSymbols(png, face.symbology) == expected ? 1 : 0;
            read[2] += testing::zbarSymbols(grown, face.symbology) == expected ? 1 : 0;
            read[3] += testing::zxingSymbols(grown, face.symbology) == expected ? 1 : 0;
          }
          const int n = static_cast<int>(face.codes.size());
          // Faces whose job did not print add nothing to the printed count.
          printed += n;
          for (int i = 0; i < 4; ++i) total[i] += read[i];
          // The module column shows the dots a module: 1 in the one-dot table, else what
          // moduleDots gives for the face's size and resolution.
          std::printf("%-12s %4d %4d %4d d | %d/%-4d %d/%-4d %d/%-5d %d/%d\n", face.name, size, dpi,
                      oneDot ? 1 : report::moduleDots(face.symbology, size, dpi), read[0], n,
                      read[1], n, read[2], n, read[3], n);
          std::fflush(stdout);
        }
        // The queue is removed once its pages are read.
        cups.removeQueue(queue);
      }
    }
    std::printf("all: zbar %d/%d, zxing %d/%d, zbar+.5 %d/%d, zxing+.5 %d/%d\n", total[0], printed,
                total[1], printed, total[2], printed, total[3], printed);
  };
  table(kSizes, false);
  std::printf("\nthe same symbols at 1 dot a module (for comparison)\n");
  // The one-dot table prints every face at 12 pt only.
  table({12}, true);
  return 0;
}
