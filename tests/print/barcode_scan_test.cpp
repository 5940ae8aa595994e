// Bar-code texts printed in the format's bar-code font must scan: the labels of a real print run
// are rendered from the PDF and read back with a bar-code reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QProcess>
#include <optional>

#include "db/attachment.h"
#include "print/print_run.h"
#include "print_run_fakes.h"
#include "report/qt_report_system.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/recording_messages.h"

namespace {

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

namespace radevore::print {
namespace {

TEST(BarcodeScan, Code39TextsOfAPrintRunScan) {
  // The fixture's format prints "CODIGO BARRAS" in Libre Barcode 39, installed with the
  // project's set-up like any workstation font.
  ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Libre Barcode 39")));

  testing::TempDir dir;
  const QStringList codes{"00123", "00300", "00500", "00700"};
  QString queue;
  for (const QString& code : codes) {
    queue += QStringLiteral(
                 "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', '%1');\n")
                 .arg(code);
  }
  const testing::Installation installation =
      testing::makeInstallation(dir.path(), QStringLiteral("001"), queue);
  db::Attachment company = db::Attachment::open(testing::companyParams(installation));

  testing::FakePrintWindow window;
  window.prefixText = QStringLiteral("RT01");
  testing::RecordingMessages messages;
  testing::FakeSettings settings;
  testing::FakeAliases aliases;
  testing::NoPrinters printers;
  const QString out = dir.file("pdf");
  QDir().mkpath(out);
  report::QtReportSystem reports(printers, report::PdfDirectory{out});
  PrintRun printRun(window, messages, reports, settings, aliases, printers);
  ASSERT_EQ(printRun.SpeedButton3Click(&company), PrintRunResult::Printed);
  ASSERT_TRUE(messages.entries.empty()) << messages.texts().front().toStdString();

  const QString page = dir.file("page");
  run("pdftoppm",
      {"-png", "-r", "300", "-f", "1", "-l", "1", "-singlefile", reports.lastPdfPath(), page});
  const QStringList scanned =
      run("zbarimg", {"-q", "--raw", "-Sdisable", "-Scode39.enable", page + ".png"})
          .split(u'\n', Qt::SkipEmptyParts);
  QStringList sorted = scanned;
  sorted.sort();
  EXPECT_EQ(sorted, codes);
}

// A print run of the fixture's format with `extraSql` applied and `codes` queued for RT01,
// written as PDF into the test's folder.
class BarcodeRun : public ::testing::Test {
 protected:
  PrintRunResult run(const QString& extraSql, const QStringList& codes, bool preview = false) {
    QString sql = extraSql;
    for (const QString& code : codes) {
      sql += QStringLiteral(
                 "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', '%1');\n")
                 .arg(code);
    }
    installation_ = testing::makeInstallation(dir_.path(), QStringLiteral("001"), sql);
    company_ = db::Attachment::open(testing::companyParams(installation_));
    window_.prefixText = QStringLiteral("RT01");
    QDir().mkpath(dir_.file("pdf"));
    reports_.emplace(printers_, report::PdfDirectory{dir_.file("pdf")});
    PrintRun printRun(window_, messages_, *reports_, settings_, aliases_, printers_);
    printRun.previewOnly(preview);
    const PrintRunResult result = printRun.SpeedButton3Click(&company_);
    lastRun_ = printRun.lastRun();
    return result;
  }
  QStringList scanned(const char* symbology) {
    const QString page = dir_.file("page");
    QStringList found;
    const QStringList pdfs = QDir(dir_.file("pdf")).entryList({"*.pdf"}, QDir::Files);
    for (const QString& pdf : pdfs) {
      ::run("pdftoppm", {"-png", "-r", "300", dir_.file("pdf") + u'/' + pdf, page});
      for (const QString& png : QDir(dir_.path()).entryList({"page*.png"}, QDir::Files)) {
        found += ::run("zbarimg",
                       {"-q", "--raw", "-Sdisable", QStringLiteral("-S%1.enable").arg(symbology),
                        dir_.path() + u'/' + png})
                     .split(u'\n', Qt::SkipEmptyParts);
        QFile::remove(dir_.path() + u'/' + png);
      }
    }
    found.sort();
    return found;
  }

  testing::TempDir dir_;
  testing::Installation installation_;
  db::Attachment company_;
  testing::FakePrintWindow window_;
  testing::RecordingMessages messages_;
  testing::FakeSettings settings_;
  testing::FakeAliases aliases_;
  testing::NoPrinters printers_;
  std::optional<report::QtReportSystem> reports_;
  FinishedRun lastRun_;
};

// What a label's bar-code face cannot carry never holds up the queue: the element prints as
// plain text, every label prints and is committed in the one run, and the run's warnings name
// each element (and article) once. The other symbols still scan.
struct PlainCodeRunCase {
  const char* name;
  const char* sql;
  QStringList codes;        // queued for RT01
  QStringList scanCode39;   // Code 39 symbols read from the PDF
  QStringList scanEan13;    // EAN-13 symbols read from it
  QStringList plainTexts;   // texts printed plain, visible in the PDF
  QStringList warnedWhere;  // the elements named, in order
};

void PrintTo(const PlainCodeRunCase& c, std::ostream* os) {
  *os << c.name;
}

class PlainCodeRun : public BarcodeRun, public ::testing::WithParamInterface<PlainCodeRunCase> {};

TEST_P(PlainCodeRun, EveryLabelPrintsInOneRunAndTheRunNamesWhatPrintedPlain) {
  const PlainCodeRunCase& c = GetParam();
  EXPECT_EQ(run(QString::fromUtf8(c.sql), c.codes), PrintRunResult::Printed);
  EXPECT_TRUE(testing::queuedCodes(testing::companyParams(installation_)).isEmpty());
  EXPECT_TRUE(messages_.entries.empty()) << messages_.texts().front().toStdString();
  EXPECT_EQ(lastRun_.labels, c.codes.size());
  EXPECT_EQ(scanned("code39"), c.scanCode39);
  EXPECT_EQ(scanned("ean13"), c.scanEan13);
  const QStringList pdfs = QDir(dir_.file("pdf")).entryList({"*.pdf"}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1);
  const QString text = ::run("pdftotext", {dir_.file("pdf") + u'/' + pdfs[0], "-"});
  for (const QString& plain : c.plainTexts)
    EXPECT_TRUE(text.contains(plain)) << plain.toStdString();

  const QStringList warnings = lastRun_.warning.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(warnings.size(), c.warnedWhere.size()) << lastRun_.warning.toStdString();
  for (qsizetype i = 0; i < warnings.size(); ++i) {
    EXPECT_TRUE(warnings[i].startsWith(
        QStringLiteral("Código de barras impreso como texto en el %1: ").arg(c.warnedWhere[i])))
        << warnings[i].toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, PlainCodeRun,
    ::testing::Values(
        PlainCodeRunCase{"Code39CannotCarryAnUnderscore",
                         "",
                         {"Q00001", "Q_0002", "Q00003"},
                         {"Q00001", "Q00003"},
                         {},
                         {"*Q_0002*"},
                         {"elemento CODIGO BARRAS (30, 225) del artículo Q_0002"}},
        PlainCodeRunCase{
            "AStaticTextInAnEan13Face",
            "UPDATE FORMATO_LINEAS SET FOLI_FONT = 'EAN13', FOLI_FSIZE = 20, "
            "FOLI_CADENA = '1234567890' WHERE PREF_PRE = 'RT01' AND FOLI_TIPO = 'T';\n",
            {"00123", "00300", "00500"},
            {"00123", "00300", "00500"},
            {},
            {"1234567890"},
            {"texto \"1234567890\" (30, 180)"}},
        PlainCodeRunCase{
            "AStoredCodeThatIsNoEan13",
            "UPDATE BARRAS_ARTICULO SET COBA_COD = '7709990000306', COBA_UNIDAD = 'KG' "
            "WHERE ARTI_COD = '00300';\n"
            "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, "
            "DAFO_POSY, DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE, DAFO_LIQUIDA, "
            "DAFO_ITEM, DAFO_INI) VALUES (36, 'RT01', 'BARRAS EAN', 'S', 250, 225, NULL, NULL, "
            "'N', 'EAN13', 24, 'N', 9, NULL);\n",
            {"00123", "00300"},
            {"00123", "00300"},
            {"7709990000306"},
            {"7701234567890"},
            {"elemento BARRAS EAN (250, 225) del artículo 00123"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A preview says the same as the run it stands for, and the labels stay queued.
TEST_F(BarcodeRun, APreviewSaysWhatWouldPrintAsPlainText) {
  const QStringList codes{"Q00001", "Q_0002"};
  EXPECT_EQ(run({}, codes, true), PrintRunResult::Previewed);
  EXPECT_EQ(testing::queuedCodes(testing::companyParams(installation_)), codes);
  EXPECT_EQ(lastRun_.warning.split(u'\n', Qt::SkipEmptyParts).size(), 1)
      << lastRun_.warning.toStdString();
  EXPECT_TRUE(lastRun_.warning.startsWith(
      QStringLiteral("Código de barras impreso como texto en el elemento CODIGO BARRAS (30, 225) "
                     "del artículo Q_0002: ")))
      << lastRun_.warning.toStdString();
}

// A bar code near its label's right edge: at the readable module (3 dots at 20 pt, 300 dpi) it
// would run into the next label, so it prints with the largest module that stays on its own
// (1 dot), still scans, and the run says so once for the element, not for every label.
TEST_F(BarcodeRun, ASymbolThatWouldLeaveItsLabelPrintsNarrowerAndTheRunSaysSo) {
  const QStringList codes{"00123", "00300", "00500"};
  const QString sql = QStringLiteral(
      "UPDATE FORMATO_DATOS SET DAFO_POSX = 400 WHERE PREF_PRE = 'RT01' AND "
      "DAFO_DATO = 'CODIGO BARRAS';\n");
  EXPECT_EQ(run(sql, codes), PrintRunResult::Printed);
  EXPECT_TRUE(testing::queuedCodes(testing::companyParams(installation_)).isEmpty());
  EXPECT_EQ(scanned("code39"), codes);
  const QStringList warnings = lastRun_.warning.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(warnings.size(), 1) << lastRun_.warning.toStdString();
  EXPECT_EQ(warnings[0],
            QStringLiteral("El código de barras del elemento CODIGO BARRAS (400, 225) con el "
                           "artículo 00123 no cabe en el rótulo con módulos de 3 puntos: se "
                           "imprime con módulos de 1 punto y puede no leerse en una impresora "
                           "térmica"));
}

// The same element where it has room prints its readable module and says nothing.
TEST_F(BarcodeRun, ASymbolWithRoomSaysNothing) {
  EXPECT_EQ(run({}, {"00123", "00300"}), PrintRunResult::Printed);
  EXPECT_EQ(scanned("code39"), (QStringList{"00123", "00300"}));
  EXPECT_EQ(lastRun_.warning, QString());
}

// Faces a format names from Windows: those with an installed metric-compatible family print in it
// silently; one that is neither installed nor mapped is said once per run, however many
// elements and labels use it.
TEST_F(BarcodeRun, AFaceThatIsNotInstalledIsSaidOncePerRun) {
  const QString sql = QStringLiteral(
      "UPDATE FORMATO_DATOS SET DAFO_FONT = 'Tahoma' WHERE PREF_PRE = 'RT01' AND "
      "DAFO_DATO = 'PRECIO';\n"
      "UPDATE FORMATO_DATOS SET DAFO_FONT = 'Fuente Ausente' WHERE PREF_PRE = 'RT01' AND "
      "DAFO_DATO = 'DESCRIPCION';\n"
      "UPDATE FORMATO_LINEAS SET FOLI_FONT = 'Fuente Ausente' WHERE PREF_PRE = 'RT01' AND "
      "FOLI_TIPO = 'T';\n");
  EXPECT_EQ(run(sql, {"00123", "00300", "00500"}), PrintRunResult::Printed);
  const QStringList warnings = lastRun_.warning.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(warnings.size(), 1) << lastRun_.warning.toStdString();
  EXPECT_TRUE(warnings[0].startsWith(
      QStringLiteral("La fuente \"Fuente Ausente\" del texto \"PRECIO\" (30, 180) no está "
                     "instalada; se imprime con \"")))
      << warnings[0].toStdString();
  EXPECT_FALSE(lastRun_.warning.contains(QStringLiteral("Tahoma")));
  EXPECT_FALSE(lastRun_.warning.contains(QStringLiteral("Arial")));
}

}  // namespace
}  // namespace radevore::print
