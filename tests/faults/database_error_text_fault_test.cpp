// A database error whose text is in the database's own code page (WIN1252, not UTF-8) ends the
// run: the user reads the text as it was written, and every fetched label stays queued.

#include <gtest/gtest.h>

#include <QDir>

#include "support/case_printing.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

struct ErrorTextCase {
  const char* name;
  const char* text;  // UTF-8 here; stored by the database in WIN1252
};

void PrintTo(const ErrorTextCase& c, std::ostream* os) {
  *os << c.name << " " << printable(c.text);
}

class DatabaseErrorText : public ::testing::TestWithParam<ErrorTextCase> {};

// The labels' own procedure fails as it takes the first label off the queue: a user exception in
// a delete trigger, as an ERP's rule would raise it. The program's connection names no
// character set, so the text arrives in the database's bytes.
TEST_P(DatabaseErrorText, ReachesTheGeneralErrorDisplayAsWrittenAndKeepsTheLabels) {
  const QString text = QString::fromUtf8(GetParam().text);
  TempDir root;
  const Installation installation =
      makeInstallation(root.path(), QStringLiteral("001"),
                       QStringLiteral("CREATE EXCEPTION E_ROTULO '%1';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER ROTULO_RETENIDO FOR ROTULOS_PENDIENTES "
                                      "BEFORE DELETE AS BEGIN EXCEPTION E_ROTULO; END^\n"
                                      "SET TERM ; ^\n")
                           .arg(text));
  const db::ConnectionParams company = companyParams(installation);
  {
    db::Attachment attachment = db::Attachment::open(company);
    queueNumberedLabels(attachment, QStringLiteral("RT01"), 3);
  }
  const QStringList queued = queuedArticles(company, QStringLiteral("RT01"));
  ASSERT_FALSE(queued.isEmpty());
  TempDir out;
  ProgramProcess program(root.path(), ProgramProcess::Display::None);
  program.start({"--once", "--pdf", out.path(), root.path(), "SYSDBA", "masterkey", "001", "RT01"});
  ASSERT_TRUE(program.waitForExit(120000));
  const QString error = program.standardError();

  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_TRUE(error.contains(text)) << error.toStdString();
  EXPECT_FALSE(error.contains(QChar::ReplacementCharacter)) << error.toStdString();
  EXPECT_TRUE(QDir(out.path()).entryList({"*.pdf"}, QDir::Files).isEmpty());
  const LabelBalance balance =
      labelBalance(queued, printedArticlesIn(out.path()), queuedArticles(company, "RT01"));
  EXPECT_TRUE(balance.balanced());
  EXPECT_EQ(balance.stillQueued, queued.size());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DatabaseErrorText,
    ::testing::Values(ErrorTextCase{"Accents", "Artículo sin precio: Ñandú €™"},
                      // Characters that WIN1252 keeps where Latin-1 has control codes.
                      ErrorTextCase{"Windows1252Range", "Precio “especial” – ½ … Œ Ž š ‰ †"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
