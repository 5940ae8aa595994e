/*
 * Checks how RvSystem1BeforePrint readies a report job against a private CUPS scheduler: which
 * queue it picks from the format's printer alias and the preview setting, what paper and
 * orientation it sets from the format's header, and the job's title. Each test drives a
 * QtReportSystem whose before-print callback runs the set-up with counting settings and alias
 * lookups, so the number of reads is checked as well as the result. Most cases write PDF files
 * into a temporary directory and read back the chosen printer, page size and title. The last test
 * prints real jobs and inspects what the queue completed.
 */
#include "print/report_setup.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "report/qt_report_system.h"
#include "support/case_printing.h"
#include "support/cups_server.h"
#include "support/pdf_probe.h"
#include "support/qt_application.h"

namespace radevore::print {
namespace {

using report::QtReportSystem;
using report::ReportCanvas;
using report::ReportOutcome;

// Answers every setting question with the one value given and records each as
// module/category/property, so a test can count the reads and see which setting was asked.
struct CountingSettings : SettingsLookup {
  QString value;
  QStringList asked;
  QString configuracion(const QString& module, const QString& category,
                        const QString& property) override {
    asked << module + "/" + category + "/" + property;
    return value;
  }
};

// Maps aliases to printer names; an alias with no entry yields an empty name. Every lookup is
// recorded, including those with no entry.
struct CountingAliases : PrinterAliases {
  QMap<QString, QString> names;
  QStringList asked;
  QString nombre_impresora(const QString& alias) override {
    asked << alias;
    return names.value(alias);
  }
};

// A null text reads as the empty text.
QString text(const char* v) {
  return v ? QString::fromUtf8(v) : QString();
}
// Inches with two decimals, as FORMATOS keeps them; not given when absent.
std::optional<double> inches(std::optional<int> hundredths) {
  // For example 400 becomes 4.0 and 250 becomes 2.5.
  if (!hundredths) return std::nullopt;
  return *hundredths / 100.0;
}

// Builds a format whose header holds only what the set-up reads: the printer alias, the paper
// width and height in hundredths of an inch, and the orientation text.
labels::LabelFormat format(const char* alias, std::optional<int> width, std::optional<int> height,
                           const char* landscape) {
  labels::LabelFormat f;
  f.header.printerAlias = text(alias);
  f.header.paperWidth = inches(width);
  f.header.paperHeight = inches(height);
  f.header.landscape = text(landscape);
  return f;
}

// Report set-up against the queues of a private CUPS scheduler: "Defecto" (the default),
// "Previa" (where the previous job went) and "Etiquetas_Caja" (the alias CAJA1's printer).
class ReportSetup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::ensureQtApplication();
    auto& cups = testing::sharedCupsServer();
    // A scheduler that failed to start is left as it is; SetUp then fails every test and shows
    // that failure message.
    if (!cups.failure().isEmpty()) return;
    for (const char* q : {"Defecto", "Previa", "Etiquetas_Caja", "Sucesiva"})
      cups.addZebraQueue(QString::fromLatin1(q));
    cups.setDefault(QStringLiteral("Defecto"));
  }
  void SetUp() override { ASSERT_EQ(testing::sharedCupsServer().failure(), QString()); }

  // One job of the format on the system, as the print run starts it.
  ReportOutcome run(
      QtReportSystem& system, const labels::LabelFormat& f, const QString& article,
      const report::ReportSystem::Callback& print = [](ReportCanvas&) {}) {
    // The set-up runs in the before-print callback, so it sees the canvas before anything is
    // drawn; print runs after it and reads the page as the set-up left it.
    return system.RunReport(
        [&](ReportCanvas& c) {
          RvSystem1BeforePrint(c, f, article, settings_, aliases_, printers_);
        },
        print);
  }
  // A first job that leaves the system on "Previa".
  void previousJobOnPrevia(QtReportSystem& system) {
    // SelectPrinter takes a position in printerNames, so the queue is looked up by name first; the
    // assert stops the test if the scheduler lacks it.
    const int index = static_cast<int>(printers_.printerNames().indexOf(QStringLiteral("Previa")));
    ASSERT_GE(index, 0);
    system.RunReport([&](ReportCanvas& c) { c.SelectPrinter(index); }, [](ReportCanvas&) {});
  }

  report::QtPrintService printers_;
  CountingSettings settings_;
  CountingAliases aliases_;
  QTemporaryDir pdfs_;
};

struct AliasCase {
  const char* name;
  const char* alias;            // FORM_IMPRE
  const char* preview;          // PREVISUALIZAR IMPRESION DE DOCUMENTOS
  const char* printerOfAlias;   // impresoras.cfg
  const char* expectedPrinter;  // after the job
  int settingReads;
  int aliasReads;
};

void PrintTo(const AliasCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " alias " << printable(c.alias) << " preview " << printable(c.preview)
      << " printer of alias " << printable(c.printerOfAlias) << " -> "
      << printable(c.expectedPrinter) << ", reads " << c.settingReads << "/" << c.aliasReads;
}

class AliasChoice : public ReportSetup, public ::testing::WithParamInterface<AliasCase> {};

TEST_P(AliasChoice, PrinterOfTheJob) {
  const AliasCase& c = GetParam();
  settings_.value = QString::fromUtf8(c.preview);
  aliases_.names.insert(QStringLiteral("CAJA1"), QString::fromUtf8(c.printerOfAlias));
  // PDF output: the printer is chosen from the CUPS queues as for printing, without the wait.
  QtReportSystem system(printers_, report::PdfDirectory{pdfs_.path()});
  // Leaving the system on Previa tells apart the cases that choose no printer from those that fall
  // back to Defecto.
  previousJobOnPrevia(system);
  ASSERT_EQ(run(system, format(c.alias, std::nullopt, std::nullopt, nullptr), "00123"),
            ReportOutcome::Printed);
  EXPECT_EQ(system.printerChoice().printer->name.toStdString(), c.expectedPrinter);
  // The PDF's Creator carries the printer name, showing that the choice reached the written file
  // and not only the system's state.
  EXPECT_EQ(testing::pdfInfo(system.lastPdfPath()).value("Creator").toStdString(),
            std::string("radevore; printer=") + c.expectedPrinter);
  // The preview setting is read once per job with a nonblank alias, and not at all without one.
  EXPECT_EQ(settings_.asked.size(), c.settingReads);
  if (c.settingReads > 0) {
    EXPECT_EQ(settings_.asked.front(),
              QStringLiteral("INVENTARIO/GENERAL/PREVISUALIZAR IMPRESION DE DOCUMENTOS"));
  }
  // The alias is looked up at most once, with the format's own text; a preview of exactly "SI"
  // skips the lookup.
  EXPECT_EQ(aliases_.asked, c.aliasReads ? QStringList{QString::fromUtf8(c.alias)} : QStringList{});
}

// The alias's printer name matches a queue regardless of case but not of blanks, and a name with
// no queue falls back to the default queue. "SI" in the preview setting, an alias without a name,
// or a blank alias leaves the printer of the previous job.
INSTANTIATE_TEST_SUITE_P(
    Cases, AliasChoice,
    ::testing::Values(
        AliasCase{"CaseIgnored", "CAJA1", "NO", "ETIQUETAS_caja", "Etiquetas_Caja", 1, 1},
        AliasCase{"TrailingBlankGoesToDefault", "CAJA1", "NO", "Etiquetas_Caja ", "Defecto", 1, 1},
        AliasCase{"NotInstalledGoesToDefault", "CAJA1", "", "HP LaserJet 400", "Defecto", 1, 1},
        AliasCase{"PreviewSIKeepsThePrinter", "CAJA1", "SI", "Etiquetas_Caja", "Previa", 1, 0},
        AliasCase{"LowerCaseSiDoesNotCount", "CAJA1", "si", "Etiquetas_Caja", "Etiquetas_Caja", 1,
                  1},
        AliasCase{"SIWithBlankDoesNotCount", "CAJA1", "SI ", "Etiquetas_Caja", "Etiquetas_Caja", 1,
                  1},
        // CAJA2 has no line in impresoras.cfg: asked, no name, no printer chosen.
        AliasCase{"AliasWithoutNameKeepsThePrinter", "CAJA2", "NO", "Etiquetas_Caja", "Previa", 1,
                  1},
        AliasCase{"EmptyAliasReadsNothing", "", "NO", "Etiquetas_Caja", "Previa", 0, 0},
        AliasCase{"NullAliasReadsNothing", nullptr, "NO", "Etiquetas_Caja", "Previa", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The custom field is the custom paper the system should record, and page is the page size the
// print callback should see.
struct PaperCase {
  const char* name;
  std::optional<int> width, height;  // hundredths of an inch; nullopt: null
  const char* landscape;
  std::optional<QSize> custom;  // tenths of a millimetre
  std::optional<QSizeF> page;   // inches; nullopt: the queue's own paper
};

void PrintTo(const PaperCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " " << printable(c.width) << "x" << printable(c.height) << " landscape "
      << printable(c.landscape) << " -> custom " << printable(c.custom) << " page "
      << printable(c.page);
}

class PaperOfFormat : public ReportSetup, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PaperOfFormat, PaperAndOrientation) {
  const PaperCase& c = GetParam();
  QtReportSystem system(printers_, report::PdfDirectory{pdfs_.path()});
  QSizeF page;
  // The format has no alias, so the job stays on the default queue, whose own paper is the
  // fallback.
  run(system, format("", c.width, c.height, c.landscape), "1",
      [&](ReportCanvas& canvas) { page = QSizeF(canvas.PageWidth(), canvas.PageHeight()); });
  // For example 4.00 inches is 101.6 mm, or 1016 tenths, and 2.50 inches is 635 tenths.
  EXPECT_EQ(system.printerChoice().customPaper, c.custom);
  const QSizeF own = printers_.printer("Defecto")->defaultPaper.size(QPageSize::Inch);
  const QSizeF expected = c.page.value_or(own);
  EXPECT_NEAR(page.width(), expected.width(), 0.005) << c.name;
  EXPECT_NEAR(page.height(), expected.height(), 0.005) << c.name;
  // The PDF page size is in points, 72 per inch, so 4.0 by 2.5 inches reads as 288 by 180.
  EXPECT_EQ(testing::pdfPageSizePoints(system.lastPdfPath()), expected * 72);
}

// Only an exact "S" turns the page to landscape, which swaps the page's width and height but not
// the custom paper. A null or zero height, or a width beyond what the Zebra queue takes, sets no
// custom paper and leaves the queue's own paper.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaperOfFormat,
    ::testing::Values(
        PaperCase{"Label", 400, 250, "N", QSize(1016, 635), QSizeF(4.0, 2.5)},
        PaperCase{"LabelLandscape", 400, 250, "S", QSize(1016, 635), QSizeF(2.5, 4.0)},
        PaperCase{"LowerCaseS", 400, 250, "s", QSize(1016, 635), QSizeF(4.0, 2.5)},
        PaperCase{"NullOrientation", 400, 250, nullptr, QSize(1016, 635), QSizeF(4.0, 2.5)},
        PaperCase{"NullHeight", 400, std::nullopt, nullptr, std::nullopt, std::nullopt},
        PaperCase{"ZeroHeight", 400, 0, nullptr, std::nullopt, std::nullopt},
        PaperCase{"BeyondThePrinter", 900, 300, nullptr, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportSetup, TitleIsTheFirstArticle) {
  QtReportSystem system(printers_, report::PdfDirectory{pdfs_.path()});
  run(system, format("", std::nullopt, std::nullopt, nullptr), "");
  EXPECT_EQ(testing::pdfInfo(system.lastPdfPath()).value("Title").toStdString(),
            "Rótulo articulo");  // pdfinfo trims the trailing blank of "Rótulo articulo "
  // The title is "Rótulo articulo " followed by the article, so an empty article keeps the
  // trailing blank.
  EXPECT_EQ(jobTitle(QString()), QStringLiteral("Rótulo articulo "));
  EXPECT_EQ(jobTitle(QStringLiteral("00123")), QStringLiteral("Rótulo articulo 00123"));
}

// Real jobs: the alias's queue receives the job with its title and paper; the next job of a
// format without alias or paper goes to the same queue on the same paper.
TEST_F(ReportSetup, JobsReachTheQueueOfTheAliasAndCarryToTheNextJob) {
  auto& cups = testing::sharedCupsServer();
  // The queue's name differs in case from the alias's printer name "caja_dos", so the job can
  // reach it only through the case-blind match.
  cups.addZebraQueue(QStringLiteral("Caja_Dos"));
  aliases_.names.insert(QStringLiteral("CAJA2"), QStringLiteral("caja_dos"));
  settings_.value = QStringLiteral("NO");
  // Without a PDF directory, the system sends its jobs to the scheduler.
  QtReportSystem system(printers_);
  ASSERT_EQ(run(system, format("CAJA2", 400, 250, "S"), "00123"), ReportOutcome::Printed);
  double secondWidth = 0;
  ASSERT_EQ(run(system, format("", std::nullopt, std::nullopt, nullptr), "00124",
                [&](ReportCanvas& c) { secondWidth = c.PageWidth(); }),
            ReportOutcome::Printed);
  // The second format gives no paper, yet its page is 4.0 inches wide, because the first job's
  // paper carries over.
  EXPECT_DOUBLE_EQ(secondWidth, 4.0);
  const auto jobs = cups.completedJobs(QStringLiteral("Caja_Dos"), 2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].name.toStdString(), "Rótulo articulo 00123");
  EXPECT_EQ(jobs[1].name.toStdString(), "Rótulo articulo 00124");
  // 4.0 by 2.5 inches at 72 points per inch gives the 288 by 180 media that both jobs carried.
  EXPECT_EQ(jobs[0].media.toStdString(), "w288h180");
  EXPECT_EQ(jobs[1].media.toStdString(), "w288h180");
  // The default queue received nothing, so the second job, which has no alias, also stayed on
  // Caja_Dos.
  EXPECT_TRUE(cups.completedJobs(QStringLiteral("Defecto"), 0, 0).empty());
}

}  // namespace
}  // namespace radevore::print
