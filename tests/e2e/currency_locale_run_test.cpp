// The regional format of the built program's runs: under the C locale prices print without a
// currency symbol and the run says so in one warning line; under a shop's locale there is a
// symbol on the labels and no warning.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "support/case_printing.h"
#include "support/label_ledger.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

struct CurrencyCase {
  const char* name;
  const char* lcAll;
  bool warned;
  const char* symbol;  // on the printed labels, "" for none
};

void PrintTo(const CurrencyCase& c, std::ostream* os) {
  *os << c.name << " LC_ALL " << printable(c.lcAll) << (c.warned ? " warned" : "");
}

QString pdfText(const QString& folder) {
  QString text;
  for (const QString& name : QDir(folder).entryList({"*.pdf"}, QDir::Files)) {
    QProcess process;
    process.start("pdftotext", {QDir(folder).filePath(name), "-"});
    process.waitForFinished(60000);
    text += QString::fromUtf8(process.readAllStandardOutput());
  }
  return text;
}

class CurrencyLocale : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyLocale, WarnsOnceWhenPricesHaveNoSymbol) {
  const CurrencyCase c = GetParam();
  TempDir root;
  TempDir out;
  // Three labels of no article and one of article 00123, which has a price.
  const Installation installation = makeInstallation(
      root.path(), "001",
      queueLabelsSql(1, 3) +
          "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', '00123');\n"
          "COMMIT;\n");
  ProgramProcess program(installation.root, ProgramProcess::Display::None);
  program.setEnvironment("LC_ALL", QString::fromLatin1(c.lcAll));
  program.start(
      {"--once", "--pdf", out.path(), installation.root, "SYSDBA", "masterkey", "001", "RT01"});
  ASSERT_TRUE(program.waitForExit(120000));
  const QString err = program.standardError();
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
  EXPECT_TRUE(labelBalance(QStringList{labelCode(1), labelCode(2), labelCode(3)},
                           printedCodes(out.path()), queuedCodes(companyParams(installation)))
                  .balanced());
  EXPECT_TRUE(queuedCodes(companyParams(installation)).isEmpty());

  const QStringList warnings =
      err.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("sin símbolo de moneda"));
  if (c.warned) {
    ASSERT_EQ(warnings.size(), 1) << err.toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("LC_ALL=") + QString::fromLatin1(c.lcAll)))
        << warnings[0].toStdString();
  } else {
    EXPECT_TRUE(warnings.isEmpty()) << err.toStdString();
  }
  const QString text = pdfText(out.path());
  if (*c.symbol) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.symbol))) << text.toStdString();
  } else {
    EXPECT_FALSE(text.contains(u'$')) << text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, CurrencyLocale,
                         ::testing::Values(CurrencyCase{"C", "C", true, ""},
                                           CurrencyCase{"Posix", "POSIX", true, ""},
                                           CurrencyCase{"CUtf8", "C.UTF-8", true, ""},
                                           CurrencyCase{"Colombia", "es_CO.UTF-8", false, "$"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
