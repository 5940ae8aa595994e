// A label whose bar-code text cannot print as bars never holds up the others: the built program
// prints a queue of three labels through a private CUPS scheduler to a 203-dpi Zebra ZPL queue in
// one --once run, the printer's dots are decoded back and read with zbarimg and ZXingReader, the
// queue is empty afterwards and standard error names the element that printed as plain text.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "report/face_table.h"
#include "support/barcode_readers.h"
#include "support/cups_server.h"
#include "support/output_ledger.h"
#include "support/zpl_pages.h"

namespace radevore::testing {
namespace {

const QString kWarning = QStringLiteral("Código de barras impreso como texto en el ");

struct PlainRunCase {
  const char* name;
  const char* cutLength;  // DAFO_LONG of the Code 39 element
  const char* sql;        // a further change of the format, if any
  QStringList codes;      // queued for FL01
  QStringList scanned;    // what each page's Code 39 reads, "" for nothing
  QStringList warned;     // the elements named on standard error, in order
  bool nothingScans;      // no page holds a symbol of any kind
};

void PrintTo(const PlainRunCase& c, std::ostream* os) {
  *os << c.name;
}

// The data element "CODIGO BARRAS" in Libre Barcode 39 at 24 pt, with the cut given.
QString code39Element(const char* cutLength) {
  return QStringLiteral(
             "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, "
             "DAFO_POSY, DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE, "
             "DAFO_LIQUIDA, DAFO_ITEM, DAFO_INI) VALUES (36, 'FL01', 'CODIGO BARRAS', 'S', 90, "
             "1500, NULL, %1, 'N', 'Libre Barcode 39', 24, 'N', 2, NULL)")
      .arg(QString::fromLatin1(cutLength));
}

class PlainCodeOnPrinter : public ::testing::TestWithParam<PlainRunCase> {
 protected:
  void SetUp() override { ASSERT_EQ(sharedCupsServer().failure(), QString()); }
};

TEST_P(PlainCodeOnPrinter, EveryLabelPrintsInOneRunAndTheWarningNamesWhatPrintedPlain) {
  const PlainRunCase& c = GetParam();
  CupsServer& cups = sharedCupsServer();
  const QString queue = QStringLiteral("Texto%1").arg(QString::fromLatin1(c.name));
  cups.addZebraQueue(queue);

  LedgerInstallation shop;
  shop.setPrinter(queue);
  shop.execute(code39Element(c.cutLength));
  if (*c.sql != 0) shop.execute(QString::fromUtf8(c.sql));
  shop.queueCodes(c.codes);

  const ProgramEnd end = shop.run(shop.arguments(false));
  ASSERT_TRUE(end.finished);
  EXPECT_EQ(end.exitCode, 0) << end.standardError.toStdString();
  EXPECT_TRUE(shop.queued().isEmpty()) << shop.queued().join(u',').toStdString();

  // One job holds every label, one a page.
  ASSERT_EQ(cups.completedJobs(queue, 1, 60000).size(), 1u);
  QFile file(QStringLiteral("%1/out/%2.zpl").arg(cups.directory(), queue));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const std::vector<QImage> pages = zplPages(file.readAll());
  ASSERT_EQ(pages.size(), static_cast<size_t>(c.codes.size()));
  QTemporaryDir dir;
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "label " << i + 1);
    const QString png = dir.filePath(QStringLiteral("label%1.png").arg(i));
    ASSERT_TRUE(pages[i].save(png));
    const QString code = c.scanned[static_cast<qsizetype>(i)];
    const QStringList expected = code.isEmpty() ? QStringList() : QStringList{code};
    EXPECT_EQ(zbarSymbols(png, report::Symbology::Code39), expected);
    EXPECT_EQ(zxingSymbols(png, report::Symbology::Code39), expected);
    if (c.nothingScans) {
      EXPECT_EQ(zbarAnySymbols(png), QStringList());
      EXPECT_EQ(zxingAnySymbols(png), QStringList());
    }
    // Something prints where the bars stand: bars or the plain text.
    int dark = 0;
    for (int y = 345; y < 380; ++y)
      for (int x = 60; x < 400; ++x) dark += qGray(pages[i].pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 100);
  }

  const QStringList warnings = end.standardError.split(u'\n', Qt::SkipEmptyParts).filter(kWarning);
  ASSERT_EQ(warnings.size(), c.warned.size()) << end.standardError.toStdString();
  for (qsizetype i = 0; i < warnings.size(); ++i)
    EXPECT_TRUE(warnings[i].startsWith(kWarning + c.warned[i])) << warnings[i].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Labels, PlainCodeOnPrinter,
    ::testing::Values(
        PlainRunCase{"Uncarriable",
                     "NULL",
                     "",
                     {"P00001", "P_0002", "P00003"},
                     {"P00001", "", "P00003"},
                     {"elemento CODIGO BARRAS (90, 1500) del artículo P_0002: \"P_0002\" no se "
                      "puede imprimir en Code 39: el carácter \"_\" no existe en Code 39"},
                     false},
        PlainRunCase{
            "StaticTextInEanFace",
            "NULL",
            "INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, "
            "FOLI_Y, FOLI_POSX, FOLI_POSY, FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, "
            "FOLI_REPITE) VALUES (36, 'FL01', 2, 'T', NULL, NULL, 800, 400, '1234567890', "
            "'EAN13', 24, 'N', 'S')",
            {"P00001", "P00002", "P00003"},
            {"P00001", "P00002", "P00003"},
            {"texto \"1234567890\" (800, 400): \"1234567890\" no es un código EAN-13"},
            false},
        PlainRunCase{"CutCode",
                     "5",
                     "",
                     {"P00001", "P00002", "P00003"},
                     {"", "", ""},
                     {"elemento CODIGO BARRAS (90, 1500) del artículo P00001: su corte "
                      "(DAFO_INI nulo, DAFO_LONG 5) deja \"*P000\" de \"*P00001*\"",
                      "elemento CODIGO BARRAS (90, 1500) del artículo P00002",
                      "elemento CODIGO BARRAS (90, 1500) del artículo P00003"},
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
