/*
 * Runs QtReportSystem against a FakePrintService with two label printers and a temporary PDF
 * directory, then checks the results through the status window, the files left in the directory
 * and the PDF's metadata, words and page size. Each job goes through RunReport: an optional setup
 * callback, then a drawing callback that draws on a ReportCanvas. The tests cover cancelling,
 * errors thrown by callbacks, unwritable and full directories, and how a job names its output
 * file. They also cover very long jobs, whether the printer and paper carry over between jobs, the
 * custom paper limits, and the Spanish messages for a missing printer.
 */
#include "report/qt_report_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstring>

#include "report/missing_printer.h"
#include "support/case_printing.h"
#include "support/fake_print_service.h"
#include "support/pdf_probe.h"
#include "support/qt_application.h"

namespace radevore::report {
namespace {

using testing::FakePrintService;

// Scans the visible top-level widgets for a QDialog titled "Estado" and returns null when none is
// shown, so tests can also use it to check that the window has closed.
QDialog* statusWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog && dialog->isVisible() && dialog->windowTitle() == QLatin1String("Estado"))
      return dialog;
  }
  return nullptr;
}

// Fixture used by most tests: "Mostrador" is the default printer and "Bodega" has A4 as its
// default paper. Members are built in declaration order, so dir_ and service_ exist before system_
// is built from them.
class ReportJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureQtApplication();
    ASSERT_TRUE(dir_.isValid());
    service_.addLabelPrinter(QStringLiteral("Mostrador"));
    service_.addLabelPrinter(QStringLiteral("Bodega"));
    service_.printers[1].defaultPaper = QPageSize(QPageSize::A4);
    service_.defaultName = QStringLiteral("Mostrador");
  }

  // Temporary files of unfinished jobs are hidden; they count too.
  QStringList files() const {
    // Without Hidden and System, dot-prefixed temporary files of a job still being written would
    // not be listed.
    return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }
  // The Creator entry names the printer the job went to, for example "radevore; printer=Bodega".
  QString creator() const {
    return testing::pdfInfo(system_.lastPdfPath()).value(QStringLiteral("Creator"));
  }

  QTemporaryDir dir_;
  FakePrintService service_;
  QtReportSystem system_{service_, PdfDirectory{dir_.path()}};
};

// The setup callback runs while page 1 is being generated, and so does the start of the body; each
// NewPage raises the number by one, so the four looks see pages 1, 1, 2 and 3.
TEST_F(ReportJobs, StatusWindowShowsThePageBeingGenerated) {
  QStringList seen;
  auto look = [&] {
    QDialog* status = statusWindow();
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->findChild<QPushButton*>(), nullptr);
    EXPECT_EQ(status->findChild<QPushButton*>()->text(), QStringLiteral("Cancel"));
    seen << status->findChild<QLabel*>()->text();
  };
  system_.RunReport([&](ReportCanvas&) { look(); },
                    [&](ReportCanvas& c) {
                      look();
                      c.NewPage();
                      look();
                      c.NewPage();
                      look();
                    });
  EXPECT_EQ(seen, (QStringList{"Generating page 1", "Generating page 1", "Generating page 2",
                               "Generating page 3"}));
  EXPECT_EQ(statusWindow(), nullptr);  // closed once the job is handed over
}

// Cancel is clicked from inside the body. The next canvas call ("dos") must leave the callback, so
// the flag after it stays false. No file and no lastPdfPath may remain, and the same system must
// then print a new job normally.
TEST_F(ReportJobs, CancelStopsAtTheNextDrawingAndWritesNothing) {
  bool reachedAfterCancel = false;
  const ReportOutcome outcome =
      system_.RunReport([](ReportCanvas& c) { c.SetTitle(QStringLiteral("Rótulo articulo 1")); },
                        [&](ReportCanvas& c) {
                          c.PrintAt(1, 1, QStringLiteral("uno"));
                          QDialog* status = statusWindow();
                          ASSERT_NE(status, nullptr);
                          status->findChild<QPushButton*>()->click();
                          c.PrintAt(1, 2, QStringLiteral("dos"));
                          reachedAfterCancel = true;
                        });
  EXPECT_EQ(outcome, ReportOutcome::Cancelled);
  EXPECT_FALSE(reachedAfterCancel);
  EXPECT_TRUE(files().isEmpty());
  EXPECT_TRUE(system_.lastPdfPath().isEmpty());
  EXPECT_EQ(statusWindow(), nullptr);
  // The next job runs normally.
  EXPECT_EQ(system_.RunReport({}, [](ReportCanvas& c) { c.PrintAt(1, 1, "tres"); }),
            ReportOutcome::Printed);
  // Only one file means the cancelled job left nothing behind, not even a temporary file.
  EXPECT_EQ(files().size(), 1);
}

// The callback's own exception type reaches the caller unchanged, and the partly written output is
// removed.
TEST_F(ReportJobs, ErrorInTheCallbackPropagatesAndWritesNothing) {
  EXPECT_THROW(system_.RunReport({},
                                 [](ReportCanvas& c) {
                                   c.PrintAt(1, 1, QStringLiteral("uno"));
                                   throw std::runtime_error("lookup failed");
                                 }),
               std::runtime_error);
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(statusWindow(), nullptr);
}

TEST_F(ReportJobs, UnwritableDirectoryRaisesTheSystemsText) {
  // Root may write anywhere, so the directory is a path through a regular file.
  QFile plain(dir_.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // Creating a file below a regular file fails with ENOTDIR even for root, which a
  // permissions-based test could not guarantee.
  QtReportSystem system(service_, PdfDirectory{plain.fileName() + QStringLiteral("/out")});
  try {
    system.RunReport({}, [](ReportCanvas& c) { c.PrintAt(1, 1, QStringLiteral("x")); });
    FAIL() << "no error";
  } catch (const ReportError& e) {
    // The message has the form Cannot create file "<path>..." and ends with the system's text for
    // the errno.
    EXPECT_TRUE(e.text().startsWith(QStringLiteral("Cannot create file \"") + plain.fileName()))
        << e.text().toStdString();
    EXPECT_TRUE(e.text().endsWith(QString::fromLocal8Bit(std::strerror(ENOTDIR))))
        << e.text().toStdString();
  }
  EXPECT_TRUE(system.lastPdfPath().isEmpty());
  // Only the regular file created by the test remains.
  EXPECT_EQ(files(), QStringList{QStringLiteral("plain")});
}

// While the pages are written the file has a temporary name; only the finished file gets its
// final name, and a job that fails while writing leaves nothing behind.
TEST_F(ReportJobs, OutputHasItsFinalNameOnlyWhenFinished) {
  QStringList during;
  system_.RunReport({}, [&](ReportCanvas& c) {
    c.PrintAt(1, 1, QStringLiteral("uno"));
    c.NewPage();
    // Taken after the second page has started, while the output is still being written.
    during = files();
  });
  // Unnamed, or a hidden temporary name where the file system has no unnamed files.
  for (const QString& name : during)
    EXPECT_TRUE(name.startsWith('.') && !name.endsWith(QStringLiteral(".pdf")))
        << name.toStdString();
  // After the job, exactly one file remains; its name is that of lastPdfPath, and others may read
  // it.
  EXPECT_EQ(files(), QStringList{QFileInfo(system_.lastPdfPath()).fileName()});
  EXPECT_TRUE(system_.lastPdfPath().endsWith(QStringLiteral(".pdf")));
  EXPECT_EQ(QFileInfo(system_.lastPdfPath()).permissions() & QFile::ReadOther, QFile::ReadOther);
}

// A disk that fills up while the pages are written (here a file size limit of 64 KiB).
TEST_F(ReportJobs, FullDiskWhileWritingRaisesTheSystemsTextAndLeavesNothing) {
  // The previous limit and the previous SIGXFSZ handler are saved so both can be restored after
  // the job. While SIGXFSZ is ignored, a write past the limit fails with EFBIG instead of killing
  // the test process.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // A soft limit of 64 * 1024 = 65536 bytes; the hard limit stays as saved, so it can be raised
  // back.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  QString error;
  int pagesDrawn = 0;
  try {
    system_.RunReport({}, [&](ReportCanvas& c) {
      // 5000 pages with text pass 64 KiB long before the end, so pagesDrawn below 5000 shows the
      // failure stopped the drawing early.
      for (int i = 0; i < 5000; ++i) {
        c.NewPage();
        c.PrintAt(1, 1, QStringLiteral("página %1").arg(i));
        ++pagesDrawn;
      }
    });
  } catch (const ReportError& e) {
    error = e.text();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  // The write error names a file in the PDF directory and ends with the system's text for EFBIG.
  EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write file \"") + dir_.path()))
      << error.toStdString();
  EXPECT_TRUE(error.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
  // The job stopped soon after the write failed, not at its end.
  EXPECT_LT(pagesDrawn, 5000);
  EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
  EXPECT_TRUE(system_.lastPdfPath().isEmpty());
}

TEST_F(ReportJobs, EveryPageIsPrintedHoweverManyThereAre) {
  int lastPage = 0;
  system_.RunReport({}, [&](ReportCanvas& c) {
    // One page exists at the start, so 10001 NewPage calls give 10002 pages; the last word of the
    // status label is parsed as the page number.
    for (int i = 0; i < 10001; ++i) c.NewPage();
    c.PrintAt(1, 1, QStringLiteral("late"));
    lastPage = statusWindow()->findChild<QLabel*>()->text().split(' ').last().toInt();
  });
  EXPECT_EQ(lastPage, 10002);
  EXPECT_EQ(testing::pdfInfo(system_.lastPdfPath()).value(QStringLiteral("Pages")),
            QStringLiteral("10002"));
  const auto words = testing::pdfWords(system_.lastPdfPath());
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].page, 10002);
  EXPECT_EQ(words[0].text, QStringLiteral("late"));
}

TEST_F(ReportJobs, DrawingLandsOnThePageItWasDrawnOn) {
  system_.RunReport({}, [](ReportCanvas& c) {
    c.PrintAt(1, 1, QStringLiteral("one"));
    c.NewPage();
    c.PrintAt(1, 1, QStringLiteral("two"));
    c.NewPage();
    c.PrintAt(1, 1, QStringLiteral("three"));
  });
  QStringList words;
  for (const auto& w : testing::pdfWords(system_.lastPdfPath()))
    words << QStringLiteral("%1:%2").arg(w.page).arg(w.text);
  // Each word is tagged with its page; "2:two" shows that text drawn after the first NewPage lands
  // on page 2.
  EXPECT_EQ(words, (QStringList{"1:one", "2:two", "3:three"}));
}

// The job's printer, page and orientation as the PDF shows them.
struct JobResult {
  QString creator;
  QSizeF points;
  // The loop compares sizeText strings rather than these values, so a failure prints the printer
  // and the size.
  bool operator==(const JobResult&) const = default;
};

// Each job runs only a setup callback and returns the Creator and the first page size in points
// (72 per inch). For example, 4.0 x 2.5 in is 288 x 180, and landscape swaps it to 180 x 288. The
// steps run in order on one system, so each expectation depends on the jobs before it.
TEST_F(ReportJobs, PrinterAndPaperCarryToLaterJobsOrientationDoesNot) {
  auto job = [&](const ReportSystem::Callback& setup) {
    system_.RunReport(setup, [](ReportCanvas&) {});
    return JobResult{creator(), testing::pdfPageSizePoints(system_.lastPdfPath())};
  };
  auto sizeText = [](const JobResult& r) {
    return QStringLiteral("%1 %2x%3").arg(r.creator).arg(r.points.width()).arg(r.points.height());
  };
  std::vector<std::pair<ReportSystem::Callback, JobResult>> steps = {
      // The first job goes to the default printer on its own paper.
      {{}, {"radevore; printer=Mostrador", QSizeF(612, 792)}},
      {[](ReportCanvas& c) {
         c.SelectPrinter(1);
         c.SetPaperSize(0, 4.0, 2.5);
         c.SetOrientation(Orientation::Landscape);
       },
       {"radevore; printer=Bodega", QSizeF(180, 288)}},
      // No printer chosen: the same printer and paper, back to portrait.
      {{}, {"radevore; printer=Bodega", QSizeF(288, 180)}},
      // Choosing the current printer keeps its paper; an index below -1 does nothing.
      {[](ReportCanvas& c) { c.SelectPrinter(1); }, {"radevore; printer=Bodega", QSizeF(288, 180)}},
      {[](ReportCanvas& c) { c.SelectPrinter(-2); },
       {"radevore; printer=Bodega", QSizeF(288, 180)}},
      // Another printer brings its own default paper.
      {[](ReportCanvas& c) { c.SelectPrinter(-1); },
       {"radevore; printer=Mostrador", QSizeF(612, 792)}},
      {[](ReportCanvas& c) { c.SelectPrinter(1); }, {"radevore; printer=Bodega", QSizeF(595, 842)}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    // The job number in the message is one-based.
    EXPECT_EQ(sizeText(job(steps[i].first)), sizeText(steps[i].second)) << "job " << i + 1;
  }
}

// The width and height are in inches; expected is in tenths of a millimetre, at 254 per inch, so
// 4.0 x 2.5 in gives 1016 x 635.
struct PaperCase {
  const char* name;
  double width, height;
  std::optional<QSize> expected;  // the custom paper afterwards; nullopt: none
};

// Lets gtest print a case readably in failure messages.
void PrintTo(const PaperCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " " << c.width << "x" << c.height << " in -> " << printable(c.expected);
}

class PaperSizes : public ReportJobs, public ::testing::WithParamInterface<PaperCase> {};

// Paper number 0 asks for a custom size. Cases past the limits must leave no custom paper: 0.49 in
// is 124.46 tenths, below 127, and 0.001 in is 0.254, which rounds to zero.
TEST_P(PaperSizes, CustomPaperOnlyWithinThePrintersLimits) {
  const PaperCase& c = GetParam();
  system_.RunReport([&](ReportCanvas& canvas) { canvas.SetPaperSize(0, c.width, c.height); },
                    [](ReportCanvas&) {});
  EXPECT_EQ(system_.printerChoice().customPaper, c.expected);
}

// Limits of the label printer: 127 x 127 to 2032 x 12700 tenths of a millimetre.
INSTANTIATE_TEST_SUITE_P(Limits, PaperSizes,
                         ::testing::Values(PaperCase{"Label", 4.0, 2.5, QSize(1016, 635)},
                                           PaperCase{"ZeroHeight", 4.0, 0.0, std::nullopt},
                                           PaperCase{"ZeroWidth", 0.0, 2.5, std::nullopt},
                                           PaperCase{"Smallest", 0.5, 0.5, QSize(127, 127)},
                                           PaperCase{"Largest", 8.0, 50.0, QSize(2032, 12700)},
                                           PaperCase{"TooNarrow", 0.49, 2.0, std::nullopt},
                                           PaperCase{"TooWide", 8.01, 2.0, std::nullopt},
                                           PaperCase{"TooLong", 4.0, 50.01, std::nullopt},
                                           PaperCase{"RoundsToZero", 0.001, 2.0, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportJobs, PrinterWithoutCustomPaperKeepsItsOwn) {
  // With no custom paper on the default printer, the requested 4.0 x 2.5 in is ignored and the
  // page stays 612 x 792 points.
  service_.printers[0].customPaper.reset();
  system_.RunReport([](ReportCanvas& c) { c.SetPaperSize(0, 4.0, 2.5); }, [](ReportCanvas&) {});
  EXPECT_EQ(testing::pdfPageSizePoints(system_.lastPdfPath()), QSizeF(612, 792));
}

// A job with no printer to go to names what is missing, in Spanish, and prints nothing.
struct MissingCase {
  const char* name;
  std::vector<const char*> installed;  // none the default
  const char* unreachable;             // the scheduler's absence; null while it answers
  // The category the error must report.
  MissingPrinterError::Missing missing;
  // The exact message, compared as UTF-8.
  const char* text;
};

// Only the case name is printed, since the message texts are long.
void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << c.name;
}

// No fixture here, because each case needs its own service with a different set of printers.
class MissingPrinters : public ::testing::TestWithParam<MissingCase> {};

// The installed printers are added but none is made the default, and an unreachable text stands
// for an absent scheduler. The system has no PDF directory, and the drawing callback must never
// run.
TEST_P(MissingPrinters, AJobWithoutPrinterSaysWhatIsMissing) {
  const MissingCase& c = GetParam();
  testing::ensureQtApplication();
  FakePrintService service;
  for (const char* name : c.installed) service.addLabelPrinter(QString::fromUtf8(name));
  if (c.unreachable) service.unreachable = QString::fromUtf8(c.unreachable);
  QtReportSystem system(service);
  bool printed = false;
  try {
    system.RunReport({}, [&](ReportCanvas&) { printed = true; });
    FAIL() << "no error";
  } catch (const MissingPrinterError& e) {
    EXPECT_EQ(e.missing(), c.missing);
    EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
  }
  EXPECT_FALSE(printed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingPrinters,
    ::testing::Values(
        MissingCase{"NoPrinterInstalled",
                    {},
                    nullptr,
                    MissingPrinterError::Missing::AnyPrinter,
                    "No hay ninguna impresora instalada."},
        MissingCase{"NoneIsTheDefault",
                    {"Zebra", "Oficina"},
                    nullptr,
                    MissingPrinterError::Missing::DefaultPrinter,
                    "No hay impresora predeterminada; instaladas: Zebra, Oficina."},
        MissingCase{"NoScheduler",
                    {},
                    "No hay servidor de impresión (CUPS) disponible en /run/cups/cups.sock: No "
                    "such file or directory",
                    MissingPrinterError::Missing::Scheduler,
                    "No hay servidor de impresión (CUPS) disponible en /run/cups/cups.sock: No "
                    "such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::report
