// A format whose alias names a printer that is not installed: the built program sends the job to
// the default CUPS queue as before, and says so in one warning line that names the alias and the
// printer. An alias whose printer is installed (letter case aside) gives no warning.

#include <gtest/gtest.h>

#include "support/case_printing.h"
#include "support/cups_server.h"
#include "support/label_ledger.h"
#include "support/output_ledger.h"

namespace radevore::testing {
namespace {

const QString kDefaultQueue = QStringLiteral("AvisoDefecto");
const QString kAliasQueue = QStringLiteral("AvisoAlias");

struct AliasPrinterCase {
  const char* name;
  const char* printerOfAlias;  // impresoras.cfg's name for the format's alias FALLAS
  const char* queue;           // where the job must arrive
  bool warned;
};

void PrintTo(const AliasPrinterCase& c, std::ostream* os) {
  *os << c.name << " alias printer " << printable(c.printerOfAlias) << " -> " << c.queue
      << (c.warned ? " warned" : "");
}

class MissingPrinter : public ::testing::TestWithParam<AliasPrinterCase> {
 protected:
  static void SetUpTestSuite() {
    CupsServer& cups = sharedCupsServer();
    if (!cups.failure().isEmpty()) return;
    cups.addZebraQueue(kDefaultQueue);
    cups.addZebraQueue(kAliasQueue);
    cups.setDefault(kDefaultQueue);
  }
  void SetUp() override { ASSERT_EQ(sharedCupsServer().failure(), QString()); }
};

TEST_P(MissingPrinter, JobGoesToTheDefaultQueueWithOneWarning) {
  const AliasPrinterCase c = GetParam();
  CupsServer& cups = sharedCupsServer();
  const QString queue = QString::fromLatin1(c.queue);
  const size_t jobsBefore = cups.acceptedJobs(queue).size();

  LedgerInstallation shop;
  shop.setPrinter(QString::fromLatin1(c.printerOfAlias));
  shop.queueLabels(4, 'W');
  const QStringList before = shop.queued();

  const ProgramEnd end = shop.run(shop.arguments(false));
  ASSERT_TRUE(end.finished);
  EXPECT_EQ(end.exitCode, 0) << end.standardError.toStdString();

  const std::vector<int> jobs = cups.acceptedJobs(queue);
  ASSERT_EQ(jobs.size(), jobsBefore + 1) << end.standardError.toStdString();
  const QStringList printed = codesInPdf(cups.jobDocument(jobs.back()));
  EXPECT_TRUE(labelBalance(before, printed, shop.queued()).balanced());
  EXPECT_EQ(printed, before);

  const QStringList warnings = end.standardError.split(u'\n', Qt::SkipEmptyParts)
                                   .filter(QStringLiteral("no está instalada"));
  if (c.warned) {
    ASSERT_EQ(warnings.size(), 1) << end.standardError.toStdString();
    EXPECT_EQ(warnings[0],
              QStringLiteral("La impresora \"%1\" del alias FALLAS (impresoras.cfg) no "
                             "está instalada; el trabajo va a la impresora "
                             "predeterminada.")
                  .arg(QString::fromLatin1(c.printerOfAlias)));
  } else {
    EXPECT_TRUE(warnings.isEmpty()) << end.standardError.toStdString();
  }
}

// A job written as a PDF file goes to no printer: an alias whose printer is not installed is no
// news, and every label is in the file.
TEST_F(MissingPrinter, APdfRunSaysNothingOfTheAliasPrinter) {
  LedgerInstallation shop;
  shop.setPrinter(QStringLiteral("Zebra Bodega"));
  shop.queueLabels(4, 'P');
  const QStringList before = shop.queued();
  ASSERT_EQ(before.size(), 4);
  const ProgramEnd end = shop.run(shop.arguments(true));
  ASSERT_TRUE(end.finished);
  EXPECT_EQ(end.exitCode, 0) << end.standardError.toStdString();
  EXPECT_FALSE(end.standardError.contains(QStringLiteral("no está instalada")))
      << end.standardError.toStdString();
  EXPECT_FALSE(end.standardError.contains(QStringLiteral("predeterminada")))
      << end.standardError.toStdString();
  QStringList printed;
  for (const QString& pdf : shop.pdfs()) printed += codesInPdf(pdf);
  EXPECT_TRUE(labelBalance(before, printed, shop.queued()).balanced());
  EXPECT_EQ(printed, before);
}

INSTANTIATE_TEST_SUITE_P(
    Aliases, MissingPrinter,
    ::testing::Values(AliasPrinterCase{"NotInstalled", "Zebra Bodega", "AvisoDefecto", true},
                      AliasPrinterCase{"Installed", "AvisoAlias", "AvisoAlias", false},
                      AliasPrinterCase{"InstalledOtherCase", "avisoalias", "AvisoAlias", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
