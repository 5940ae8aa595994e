/*
 * Sets up a complete installation in three temporary folders for runs of the built program: a
 * company database with the FL01 label format, a settings file that points at the root, and a
 * printer map, then starts the program as a child process whose environment sends its settings,
 * state and temporary files into those folders. The constructor prepares everything; a test then
 * queues labels, calls run() with arguments() and reads back queued() and the PDF files.
 */
#include "support/output_ledger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "db/attachment.h"
#include "db/row_set.h"

namespace radevore::testing {

namespace {

// Extra SQL that makeInstallation runs on the company copy after the fixture scripts: prefix FL01
// of document type 36 with printer alias FALLAS, a page of 4.00 by 2.50, one frame and one CODIGO
// field.
const QString kFormat = QStringLiteral(
    "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_NOM, PREF_ACTIVO, PREF_CONSECUTIVO)\n"
    "  VALUES (36, 'FL01', 'ROTULOS DE PRUEBA', 'S', 1);\n"
    "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS,\n"
    "  FORM_ENTRELINEA, FORM_FONT, FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL, FORM_HORIZONTAL)\n"
    "  VALUES (36, 'FL01', 'FALLAS', 1, 'N', 1500, 'DejaVu Sans', 2100, 4.00, 2.50, 'N');\n"
    "INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, FOLI_Y,\n"
    "  FOLI_POSX, FOLI_POSY, FOLI_LIQUIDA, FOLI_REPITE)\n"
    "  VALUES (36, 'FL01', 1, 'C', 1440, 1900, 30, 50, 'N', 'S');\n"
    "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX,\n"
    "  DAFO_POSY, DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE, DAFO_LIQUIDA,\n"
    "  DAFO_ITEM, DAFO_INI)\n"
    "  VALUES (36, 'FL01', 'CODIGO', 'S', 90, 760, NULL, NULL, 'N', 'DejaVu Sans', 12, 'N', 1,\n"
    "  NULL);\n"
    "COMMIT;\n");

// ASSERT_TRUE leaves only this function on failure; the caller carries on.
void writeFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(text);
}

}  // namespace

// root_, config_ and out_ are declared before installation_ and tmpdir_, so their folders exist
// when these initialisers call root_.path() and tempDir().
LedgerInstallation::LedgerInstallation()
    : installation_(makeInstallation(root_.path(), QStringLiteral("001"), kFormat)) {
  // The ini file goes into the folder that environment() sets as XDG_CONFIG_DIRS, with Directorio
  // set to the root.
  QDir(config_.path()).mkpath(QStringLiteral("Orvane"));
  writeFile(config_.file(QStringLiteral("Orvane/NexoraERP2021.ini")),
            "[General]\nDirectorio=" + root_.path().toUtf8() + "\n");
  QDir().mkpath(pdfDir());
  QDir().mkpath(tempDir());
  // Until a test calls setPrinter, alias FALLAS maps to queue NoInstalada.
  setPrinter(QStringLiteral("NoInstalada"));
}

// Count 3 with letter 'F' queues F00001, F00002, F00003 in one statement.
void LedgerInstallation::queueLabels(int count, char letter) {
  db::Attachment company = db::Attachment::open(companyParams(installation_));
  company.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                                 "WHILE (I <= %1) DO BEGIN "
                                 "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) "
                                 "VALUES ('FL01', '%2' || LPAD(:I, 5, '0')); I = I + 1; "
                                 "END END")
                      .arg(count)
                      .arg(QLatin1Char(letter)));
}

void LedgerInstallation::queueCodes(const QStringList& codes) {
  db::Attachment company = db::Attachment::open(companyParams(installation_));
  // One insert per code, in list order, so duplicates queue twice.
  for (const QString& code : codes) {
    company.execute(
        QStringLiteral("INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('FL01', ?)"),
        {Value::text(code)});
  }
}

void LedgerInstallation::execute(const QString& sql) const {
  db::Attachment company = db::Attachment::open(companyParams(installation_));
  company.execute(sql);
}

QStringList LedgerInstallation::queued() const {
  db::Attachment company = db::Attachment::open(companyParams(installation_));
  const db::RowSet rows = company.query(QStringLiteral(
      "SELECT ARTI_COD FROM ROTULOS_PENDIENTES WHERE PREF_PRE = 'FL01' ORDER BY ROPE_ID"));
  QStringList codes;
  for (const db::Row& row : rows.rows) codes << row.text(u"ARTI_COD");
  return codes;
}

void LedgerInstallation::setPrinter(const QString& queue) {
  writeFile(root_.file(QStringLiteral("impresoras.cfg")), "FALLAS," + queue.toUtf8() + "\r\n");
}

QStringList LedgerInstallation::pdfs() const {
  QStringList paths;
  const QDir dir(pdfDir());
  for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
    paths << dir.filePath(name);
  return paths;
}

QStringList LedgerInstallation::filesInPdfDir() const {
  // Hidden and system files are listed too, so files other than the finished PDFs show up.
  return QDir(pdfDir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// arguments(true) gives --once --pdf <pdfDir> <root> SYSDBA masterkey 001 FL01 1; without pdf the
// two --pdf items are left out.
QStringList LedgerInstallation::arguments(bool pdf) const {
  QStringList args{QStringLiteral("--once")};
  if (pdf) args << QStringLiteral("--pdf") << pdfDir();
  return args << root_.path() << QStringLiteral("SYSDBA") << QStringLiteral("masterkey")
              << QStringLiteral("001") << QStringLiteral("FL01") << QStringLiteral("1");
}

QProcessEnvironment LedgerInstallation::environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_DIRS"), config_.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path() + QStringLiteral("/user"));
  // The job journal goes with the installation, never into the real home.
  env.insert(QStringLiteral("XDG_STATE_HOME"), out_.file(QStringLiteral("state")));
  if (tmpdir_) {
    env.insert(QStringLiteral("TMPDIR"), *tmpdir_);
  } else {
    // With no value set, TMPDIR inherited from the test's own environment is taken away as well.
    env.remove(QStringLiteral("TMPDIR"));
  }
  return env;
}

ProgramEnd LedgerInstallation::run(const QStringList& arguments, const QString& wrapper,
                                   const std::function<void(qint64)>& whileRunning,
                                   int limitMs) const {
  const QString program = QStringLiteral(RADEVORE_BINARY_DIR "/radevore");
  QProcess process;
  process.setProcessEnvironment(environment());
  if (wrapper.isEmpty()) {
    process.start(program, arguments);
  } else {
    // bash takes "radevore" as $0 and the program path as $1, so the wrapper's `exec "$@"` starts
    // the program with the arguments.
    process.start(QStringLiteral("/bin/bash"),
                  QStringList{QStringLiteral("-c"), wrapper, QStringLiteral("radevore"), program} +
                      arguments);
  }
  ProgramEnd end;
  // A program that does not start gives finished false and exit code -1.
  if (!process.waitForStarted(30000)) return end;
  if (whileRunning) whileRunning(process.processId());
  end.finished = process.waitForFinished(limitMs);
  // After a kill, the waitForFinished call below waits up to Qt's default of 30 seconds for the
  // process to go.
  if (!end.finished) process.kill();
  process.waitForFinished();
  // A crash or a kill gives -1 instead of a code.
  end.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  end.standardError = QString::fromUtf8(process.readAllStandardError());
  return end;
}

QStringList codesInPdf(const QString& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // pdftotext writes to standard output because of "-"; the wait is up to ten minutes.
  process.waitForFinished(600000);
  // Word boundaries on both sides: "F00001" matches, "F000012" and "AF00001" do not.
  static const QRegularExpression code(QStringLiteral(R"(\b[A-Z]\d{5}\b)"));
  QStringList codes;
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  for (auto it = code.globalMatch(text); it.hasNext();) codes << it.next().captured(0);
  return codes;
}

}  // namespace radevore::testing
