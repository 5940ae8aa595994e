// The built program started the way a scheduler starts it, with no locale at all, logs in to a
// server with an accented password given on its command line and prints.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/firebird_server.h"
#include "support/fixture_db.h"
#include "support/pdf_probe.h"

namespace radevore::testing {
namespace {

// Runs the built program against a server and reads its PDF.
TEST(ProgramOnServer, AccentedPasswordLogsInWhateverTheLocale) {
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  // Two pending labels under prefix RT01 are seeded, so the PDF must later hold both article
  // codes.
  const Installation installation = makeInstallation(
      server.databasePath(QStringLiteral("erp")), "001",
      QStringLiteral(
          "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', '00123');\n"
          "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', '00300');\n"));
  ASSERT_TRUE(server.handOver(installation.root));
  // The password holds non-ASCII characters, so the login only works if its bytes reach the server
  // in the encoding the password was set in.
  const QString password = QStringLiteral("Señor€1");
  {
    db::ConnectionParams admin = server.params(installation.generalDb);
    admin.charset = QStringLiteral("WIN1252");  // as the ERP changes its passwords
    db::Attachment::open(admin).execute(
        QStringLiteral("ALTER USER SYSDBA PASSWORD '%1'").arg(password));
  }

  TempDir config;
  TempDir out;
  QDir(config.path()).mkpath(QStringLiteral("Orvane"));
  QFile settings(config.file(QStringLiteral("Orvane/NexoraERP2021.ini")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[General]\nDirectorio=" + out.path().toUtf8() + "\n");
  settings.close();

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Every locale variable is removed and LC_ALL set to C, so the program gets no UTF-8 locale, as
  // when a scheduler starts it.
  for (const char* name : {"LANG", "LANGUAGE", "LC_CTYPE", "LC_ALL"})
    env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Both configuration folders point into the temporary folder, so the program reads the settings
  // written above and not the user's.
  env.insert(QStringLiteral("XDG_CONFIG_DIRS"), config.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path() + QStringLiteral("/user"));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(RADEVORE_BINARY_DIR "/radevore"),
                {"--once", "--pdf", out.path(), server.connectionString(installation.root),
                 "SYSDBA", password, "001", "RT01", "4"});
  // Waits up to two minutes; if the program has not ended by then, the test stops.
  ASSERT_TRUE(process.waitForFinished(120000));
  const QString errors = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
  const QStringList pdfs = QDir(out.path()).entryList({"*.pdf"}, QDir::Files);
  // Exactly one PDF is expected in the output folder; stderr is shown if not.
  ASSERT_EQ(pdfs.size(), 1) << errors.toStdString();
  QStringList words;
  // The words are taken from the PDF's text, so both seeded article codes must appear as whole
  // words.
  for (const PdfWord& word : pdfWords(QDir(out.path()).filePath(pdfs[0]))) words.append(word.text);
  EXPECT_TRUE(words.contains("00123")) << words.join(' ').toStdString();
  EXPECT_TRUE(words.contains("00300")) << words.join(' ').toStdString();
}

}  // namespace
}  // namespace radevore::testing
