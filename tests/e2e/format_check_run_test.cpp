// --check on the built program: a prefix's format is measured against its paper, the installed
// faces and the labels waiting now, which stay waiting; one line a finding, exit status 1 with
// findings and 0 without.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/cups_server.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

// Time limit handed to runToEnd and waitForExit for every program run in this file.
constexpr int kWait = 120000;

// A 4 x 2.5 in label with one fault of each kind: a description that runs off the paper's right
// edge, a fixed text in a face nobody installed, a picture that is no bitmap. Its bars and its
// other texts fit.
const QString kFaultyFormat = QStringLiteral(R"sql(
INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_NOM, PREF_ACTIVO, PREF_CONSECUTIVO)
  VALUES (36, 'CK01', 'ROTULOS A REVISAR', 'S', 1);
INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA,
  FORM_FONT, FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL, FORM_HORIZONTAL, FORM_PREFFE)
  VALUES (36, 'CK01', NULL, 1, 'N', 1500, 'DejaVu Sans', 2100, 4.00, 2.50, 'N', NULL);
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, FOLI_Y, FOLI_POSX,
  FOLI_POSY, FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_REPITE, FOLI_IMAGEN)
  VALUES (36, 'CK01', 1, 'T', NULL, NULL, 100, 300, 'OFERTA', 'Fuente Que Nadie Tiene', 12, 'N', 'S',
          NULL);
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, FOLI_Y, FOLI_POSX,
  FOLI_POSY, FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_REPITE, FOLI_IMAGEN)
  VALUES (36, 'CK01', 2, 'G', NULL, NULL, 10, 10, NULL, NULL, NULL, 'N', 'S', x'4E4F424D50');
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, FOLI_Y, FOLI_POSX,
  FOLI_POSY, FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_REPITE, FOLI_IMAGEN)
  VALUES (36, 'CK01', 3, 'C', 1400, 1800, 20, 20, NULL, NULL, NULL, 'N', 'S', NULL);
INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY,
  DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE, DAFO_LIQUIDA, DAFO_ITEM, DAFO_INI)
  VALUES (36, 'CK01', 'DESCRIPCION', 'S', 1200, 800, NULL, NULL, 'N', 'Arial', 14, 'N', 1, NULL);
INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY,
  DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE, DAFO_LIQUIDA, DAFO_ITEM, DAFO_INI)
  VALUES (36, 'CK01', 'CODIGO BARRAS', 'S', 100, 1600, NULL, NULL, 'N', 'Libre Barcode 39', 20,
          'N', 2, NULL);
INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('CK01', '00123');
INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('CK01', '00300');
)sql");

// Runs --check on one prefix of company 001 as SYSDBA with masterkey, placing extra options
// between --check and the positions; a fresh XDG_STATE_HOME per call means whatever the program
// keeps there starts empty and is removed afterwards, so checks never see each other's state.
Finished check(const Installation& installation, const QString& prefix,
               const QStringList& options = {}) {
  ProgramProcess program(installation.root, ProgramProcess::Display::None);
  TempDir state;
  program.setEnvironment("XDG_STATE_HOME", state.path());
  return runToEnd(program,
                  QStringList{"--check"} + options +
                      QStringList{installation.root, "SYSDBA", "masterkey", "001", prefix},
                  kWait);
}

// kFaultyFormat holds three faults, so exactly three output lines and status 1 are expected; a
// fourth line would mean the fitting bars or texts were reported too.
TEST(FormatCheckRun, SaysEachFaultOnceAndLeavesTheLabelsWaiting) {
  TempDir root;
  const Installation installation = makeInstallation(root.path(), "001", kFaultyFormat);
  // The company's connection, reused to read the queue before and after the check.
  const db::ConnectionParams company = companyParams(installation);
  const QStringList before = queuedCodes(company);
  // Confirms the fixture queued 00123, so the final comparison would notice a check that removed
  // labels.
  ASSERT_EQ(before.count(QStringLiteral("00123")), 1);

  const Finished f = check(installation, QStringLiteral("CK01"));
  EXPECT_EQ(f.exitCode, 1) << f.err.toStdString();
  // SkipEmptyParts drops the empty piece after the final newline, so only findings are counted.
  const QStringList lines = f.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << f.out.toStdString();
  EXPECT_TRUE(
      lines.filter(QStringLiteral("\"Fuente Que Nadie Tiene\" del texto \"OFERTA\"")).size() == 1)
      << f.out.toStdString();
  EXPECT_TRUE(lines.filter(QStringLiteral("imagen (10, 10) no se puede leer")).size() == 1)
      << f.out.toStdString();
  // Chaining the two filters requires both pieces in one line: the overflow is measured with a
  // real queued article, which the message names after "con el artículo ".
  EXPECT_TRUE(lines.filter(QStringLiteral("elemento DESCRIPCION (1200, 800) con el artículo "))
                  .filter(QStringLiteral("sale del papel"))
                  .size() == 1)
      << f.out.toStdString();
  // Only measured: the labels are still waiting, in the same order.
  EXPECT_EQ(queuedCodes(company), before);
}

// One fault a format, each found and naming its element; the same label without the fault is
// clean.
struct CheckCase {
  const char* name;
  const char* elements;  // the elements of prefix CK02 (4 x 2.5 in, one label a page)
  const char* found;     // the one line, in part; "" for none
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// Builds prefix CK02 with a 4 x 2.5 in format, one item a page, the caller's element SQL in place
// of %1 and article 00123 queued once; an empty elements string leaves a format without elements,
// which NoElements relies on.
QString ck02(const char* elements) {
  return QStringLiteral(R"sql(
INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_NOM, PREF_ACTIVO, PREF_CONSECUTIVO)
  VALUES (36, 'CK02', 'ROTULOS A REVISAR', 'S', 1);
INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA,
  FORM_FONT, FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL, FORM_HORIZONTAL, FORM_PREFFE)
  VALUES (36, 'CK02', NULL, 1, 'N', 1500, 'DejaVu Sans', 2100, 4.00, 2.50, 'N', NULL);
%1
INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('CK02', '00123');
)sql")
      .arg(QString::fromUtf8(elements));
}

// A fixed text, FOLI_TIPO 'T', at (100, 300) in the given face at 24 pt; text and face are pasted
// into the SQL by literal concatenation, so both must be string literals without single quotes.
#define CK02_TEXT(text, face)                                                              \
  "INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, FOLI_Y, " \
  "FOLI_POSX, FOLI_POSY, FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_REPITE) "  \
  "VALUES (36, 'CK02', 1, 'T', NULL, NULL, 100, 300, '" text "', '" face "', 24, 'N', 'S');"
// A data element at (100, 1600) at 20 pt; cut goes in unquoted as DAFO_LONG, "NULL" for the whole
// value or a number, with DAFO_INI null. With "5", code 00123 between asterisks, "*00123*", is cut
// to "*0012", as CutCode expects.
#define CK02_DATA(name, face, cut)                                                         \
  "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, "    \
  "DAFO_POSY, DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE, DAFO_LIQUIDA, " \
  "DAFO_ITEM, DAFO_INI) VALUES (36, 'CK02', '" name "', 'S', 100, 1600, NULL, " cut        \
  ", 'N', '" face "', 20, 'N', 2, NULL);"
// Like CK02_DATA without a cut, but with the x position and the size in points given unquoted, for
// the module-width and edge cases.
#define CK02_DATA_AT(name, face, x, size)                                                  \
  "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, "    \
  "DAFO_POSY, DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE, DAFO_LIQUIDA, " \
  "DAFO_ITEM, DAFO_INI) VALUES (36, 'CK02', '" name "', 'S', " x                           \
  ", 1600, NULL, NULL, "                                                                   \
  "'N', '" face "', " size ", 'N', 2, NULL);"
// Gives article 00123 a 13-digit bar code; the EAN cases that expect a size finding or none start
// with it, while CutEan, without it, is reported as printing as text.
#define VALID_EAN "UPDATE BARRAS_ARTICULO SET COBA_COD = '7701234567897' WHERE ARTI_COD = '00123';"

// impr_articulo without the unit price's column PUM (the rest a label needs, from the queue).
#define PROCEDURE_WITHOUT_PUM                                                                   \
  "SET TERM ^ ;\n"                                                                              \
  "ALTER PROCEDURE IMPR_ARTICULO (PREFIJO VARCHAR(6), N INTEGER, LISTA INTEGER, FLAG CHAR(1), " \
  "M INTEGER) RETURNS (ARTICULO VARCHAR(15), DESCRIPCION VARCHAR(60), PRECIO NUMERIC(15,2), "   \
  "PRECIO1 NUMERIC(15,2), PRECIO2 NUMERIC(15,2), PRECIO3 NUMERIC(15,2), "                       \
  "PRECIO4 NUMERIC(15,2), CANTMIN1 NUMERIC(15,4), CANTMIN2 NUMERIC(15,4), "                     \
  "CANTMIN3 NUMERIC(15,4), CANTMIN4 NUMERIC(15,4))\n"                                           \
  "AS BEGIN\n"                                                                                  \
  "  FOR SELECT ARTI_COD FROM ROTULOS_PENDIENTES WHERE PREF_PRE = :PREFIJO INTO :ARTICULO DO\n" \
  "  BEGIN DESCRIPCION = 'ARROZ'; PRECIO = 1500; SUSPEND; END\n"                                \
  "END^\n"                                                                                      \
  "SET TERM ; ^\n"

class FormatCheckTable : public ::testing::TestWithParam<CheckCase> {};

// An empty found means the format must pass: status 0 and exactly the no-problems line. Otherwise
// status 1 and exactly one line containing found, so a case raising a second finding fails.
TEST_P(FormatCheckTable, FindsTheFaultNamingItsElement) {
  const CheckCase& c = GetParam();
  TempDir root;
  const Installation installation = makeInstallation(root.path(), "001", ck02(c.elements));
  const Finished f = check(installation, QStringLiteral("CK02"));
  const QString found = QString::fromUtf8(c.found);
  if (found.isEmpty()) {
    EXPECT_EQ(f.exitCode, 0) << f.out.toStdString() << f.err.toStdString();
    EXPECT_EQ(f.out.trimmed(), QStringLiteral("El formato del prefijo CK02 no tiene problemas."));
    return;
  }
  EXPECT_EQ(f.exitCode, 1) << f.err.toStdString();
  const QStringList lines = f.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1) << f.out.toStdString();
  EXPECT_TRUE(lines[0].contains(found)) << lines[0].toStdString();
}

// Most faults sit next to a case that must pass: a Code 39 static text beside the EAN one, the
// whole code beside the cut one, EAN at 72 pt beside 30 pt, an element not reading PUM beside one
// that does, list 12 beside list 99. At 300 dpi, 2 dots are 2 × 25.4 / 300 = 0.169 mm, 3 dots
// 0.254 mm, 4 dots 0.339 mm.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatCheckTable,
    ::testing::Values(
        CheckCase{"StaticTextInEanFace", CK02_TEXT("1234567890", "EAN13"),
                  "El texto \"1234567890\" (100, 300) se imprime como texto, no como código de "
                  "barras: \"1234567890\" no es un código EAN-13"},
        CheckCase{"StaticTextInCode39Face", CK02_TEXT("*10001*", "Libre Barcode 39"), ""},
        CheckCase{"CutCode", CK02_DATA("CODIGO BARRAS", "Libre Barcode 39", "5"),
                  "El elemento CODIGO BARRAS (100, 1600) con el artículo 00123 se imprime como "
                  "texto, no como código de barras: su corte (DAFO_INI nulo, DAFO_LONG 5) deja "
                  "\"*0012\""},
        CheckCase{"WholeCode", CK02_DATA("CODIGO BARRAS", "Libre Barcode 39", "NULL"), ""},
        CheckCase{"CutEan", CK02_DATA("BARRAS EAN", "EAN13", "12"),
                  "El elemento BARRAS EAN (100, 1600) con el artículo 00123 se imprime como texto"},
        CheckCase{"NoElements", "", "El formato no tiene elementos que imprimir"},
        // Retail minimums at the check's 300 dpi: Code 39 2 dots (0.169 mm) below 0.19 mm,
        // reached at 20 pt (3 dots); EAN 2 dots below 0.264 mm, reached at 72 pt (4 dots).
        CheckCase{"Code39BelowItsMinimum",
                  CK02_DATA_AT("CODIGO BARRAS", "Libre Barcode 39", "100", "12"),
                  "El código de barras del elemento CODIGO BARRAS (100, 1600) en \"Libre Barcode "
                  "39\" a 12 pt tiene módulos de 0.169 mm (2 puntos a 300 ppp), menos que el "
                  "mínimo de 0.190 mm de Code 39: lo alcanza a 20 pt"},
        CheckCase{"Code128BelowItsMinimum",
                  CK02_DATA_AT("CODIGO BARRAS", "Libre Barcode 128", "100", "16"),
                  "menos que el mínimo de 0.190 mm de Code 128: lo alcanza a 20 pt"},
        CheckCase{"EanBelowItsMinimum",
                  VALID_EAN CK02_DATA_AT("BARRAS EAN", "Libre Barcode EAN13 Text", "100", "30"),
                  "El código de barras del elemento BARRAS EAN (100, 1600) en \"Libre Barcode "
                  "EAN13 Text\" a 30 pt tiene módulos de 0.169 mm (2 puntos a 300 ppp), menos que "
                  "el mínimo de 0.264 mm de EAN/UPC: lo alcanza a 72 pt"},
        CheckCase{"EanAtItsMinimum",
                  VALID_EAN CK02_DATA_AT("BARRAS EAN", "Libre Barcode EAN13 Text", "100", "72"),
                  ""},

        CheckCase{"ProcedureWithoutColumn",
                  PROCEDURE_WITHOUT_PUM CK02_DATA("P.U.M.", "Arial", "NULL"),
                  "El elemento P.U.M. (100, 1600) necesita la columna \"PUM\", que el "
                  "procedimiento de los rótulos no devuelve (Field 'PUM' not found)"},
        CheckCase{"ProcedureWithoutAColumnNoElementReads",
                  PROCEDURE_WITHOUT_PUM CK02_DATA("DESCRIPCION", "Arial", "NULL"), ""},
        CheckCase{
            "MissingPriceList",
            "UPDATE CONFIGURACION SET CONF_VALOR = '99' WHERE CONF_PROPIEDAD = "
            "'CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS';" CK02_DATA("DESCRIPCION",
                                                                                "Arial", "NULL"),
            "La lista de precios 99 no existe: los rótulos no llevan precios de esa lista"},
        CheckCase{
            "PriceListThatExists",
            "UPDATE CONFIGURACION SET CONF_VALOR = '12' WHERE CONF_PROPIEDAD = "
            "'CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS';" CK02_DATA("DESCRIPCION",
                                                                                "Arial", "NULL"),
            ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A bar code near the label's edge, checked as a PDF job (the format's 4 x 2.5 in paper, 300
// dpi): at x 3.24 in, 0.76 in (228 dots) from the edge, "*00123*" is 111 modules, 333 dots at its
// readable 3 dots a module, 222 at 2. The run narrows it; the check says so.
TEST(FormatCheckRun, ASymbolThatMustNarrowToStayOnTheLabelIsFound) {
  // x 1200 lands at 1200 × 0.0027 = 3.24 in; since 222 ≤ 228 < 333, the 2-dot module is the widest
  // that stays on the label, and that narrowing is the one finding expected.
  TempDir root;
  const Installation installation = makeInstallation(
      root.path(), "001", ck02(CK02_DATA_AT("CODIGO BARRAS", "Libre Barcode 39", "1200", "20")));
  TempDir out;
  // Passing --pdf as an extra option makes check measure a PDF job; the exact expected text means
  // this is the only finding.
  const Finished f = check(installation, QStringLiteral("CK02"), {"--pdf", out.path()});
  EXPECT_EQ(f.exitCode, 1) << f.err.toStdString();
  EXPECT_EQ(f.out.trimmed(),
            QStringLiteral("El código de barras del elemento CODIGO BARRAS (1200, 1600) con el "
                           "artículo 00123 no cabe en el rótulo con módulos de 3 puntos: se "
                           "imprime con módulos de 2 puntos y puede no leerse en una impresora "
                           "térmica"));
}

// The format's alias names a printer that is not installed: the job would go to the default
// printer, and without one the run would fail; the check says so, and says nothing once there is
// a default printer.
TEST(FormatCheckRun, AnAliasWithoutPrinterIsFoundWhenThereIsNoDefaultPrinter) {
  CupsServer& cups = sharedCupsServer();  // this test's own scheduler, without printers
  // An empty failure text means the shared scheduler started.
  ASSERT_EQ(cups.failure(), QString());
  TempDir root;
  const Installation installation = makeInstallation(
      root.path(), "001",
      ck02(CK02_DATA("CODIGO", "DejaVu Sans", "NULL") "\nUPDATE FORMATOS SET FORM_IMPRE = "
                                                      "'CAJA1' WHERE PREF_PRE = 'CK02';"));
  // The alias file sits in the installation root and maps CAJA1, the alias the UPDATE gives CK02,
  // to a printer the scheduler is never given.
  QFile aliases(root.file("impresoras.cfg"));
  ASSERT_TRUE(aliases.open(QIODevice::WriteOnly));
  aliases.write("CAJA1,Zebra Bodega\r\n");
  aliases.close();

  // First check with no queue at all: status 1 and only the line about the missing printer.
  const Finished none = check(installation, QStringLiteral("CK02"));
  EXPECT_EQ(none.exitCode, 1) << none.err.toStdString();
  EXPECT_EQ(none.out.trimmed(),
            QStringLiteral("La impresora \"Zebra Bodega\" del alias CAJA1 (impresoras.cfg) no está "
                           "instalada, y el trabajo no tiene otra: No hay ninguna impresora "
                           "instalada."));

  // Nothing in the installation changes, yet the same check must now pass: the alias's printer is
  // still missing, but with a default queue the job has somewhere to go.
  cups.addZebraQueue(QStringLiteral("Predeterminada"));
  cups.setDefault(QStringLiteral("Predeterminada"));
  const Finished withDefault = check(installation, QStringLiteral("CK02"));
  EXPECT_EQ(withDefault.exitCode, 0) << withDefault.out.toStdString();
}

// What a run leaves out or cannot honour is said once on standard error, however many labels
// it prints; the labels print and leave the queue.
struct RunWarningCase {
  const char* name;
  const char* sql;      // besides CK02 with its description and two labels
  const char* warning;  // the one line
};

void PrintTo(const RunWarningCase& c, std::ostream* os) {
  *os << c.name;
}

class RunWarnsOnce : public ::testing::TestWithParam<RunWarningCase> {};

// Two labels are queued for CK02, 00123 by ck02 and 00300 here, so a warning given per label would
// appear twice; the run must still end with status 0 and write one PDF.
TEST_P(RunWarnsOnce, PrintsEveryLabelAndSaysItOnce) {
  const RunWarningCase& c = GetParam();
  TempDir root;
  const Installation installation = makeInstallation(
      root.path(), "001",
      ck02(CK02_DATA("DESCRIPCION", "Arial", "NULL")) +
          QStringLiteral("INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('CK02', "
                         "'00300');\n") +
          QString::fromUtf8(c.sql));
  // Taken after the fixture is built, so the final comparison counts only what this run removed.
  const QStringList before = queuedCodes(companyParams(installation));
  TempDir out;
  ProgramProcess program(installation.root, ProgramProcess::Display::None);
  TempDir state;
  program.setEnvironment("XDG_STATE_HOME", state.path());
  const Finished f = runToEnd(
      program,
      {"--once", "--pdf", out.path(), installation.root, "SYSDBA", "masterkey", "001", "CK02"},
      kWait);
  EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
  // Counting the full warning text over all of standard error catches both a missing warning and
  // one repeated for the second label.
  EXPECT_EQ(f.err.count(QString::fromUtf8(c.warning)), 1) << f.err.toStdString();
  EXPECT_EQ(QDir(out.path()).entryList({"*.pdf"}, QDir::Files).size(), 1);
  // Both CK02 labels printed and left the queue.
  EXPECT_EQ(queuedCodes(companyParams(installation)).size(), before.size() - 2);
}

// PriceOffThePage puts the price at x 5000, that is 5000 × 0.0027 = 13.5 in, beyond the 4.00 in
// paper, so that element is dropped with a warning while the labels still print; MissingPriceList
// is the run-time side of the check case of the same name.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunWarnsOnce,
    ::testing::Values(
        RunWarningCase{"MissingPriceList",
                       "UPDATE CONFIGURACION SET CONF_VALOR = '99' WHERE CONF_PROPIEDAD = "
                       "'CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS';",
                       "La lista de precios 99 no existe: los rótulos no llevan precios de esa "
                       "lista"},
        RunWarningCase{"PriceOffThePage",
                       "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, "
                       "DAFO_POSX, DAFO_POSY, DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, "
                       "DAFO_FSIZE, DAFO_LIQUIDA, DAFO_ITEM, DAFO_INI) VALUES (36, 'CK02', "
                       "'PRECIO', 'S', 5000, 900, '0', NULL, 'N', 'Arial', 14, 'N', 3, NULL);",
                       "El elemento PRECIO (5000, 900) empieza fuera del papel (4.00 x 2.50 in): "
                       "no se imprime"}),
    [](const auto& info) { return std::string(info.param.name); });

// The installation is assembled by hand from the demo fixtures instead of makeInstallation, so the
// demo company and its queued labels are checked; each of RT01, RT03 and RT04 must end with status
// 0 and exactly the no-problems line naming it.
TEST(FormatCheckRun, TheDemoFormatPasses) {
  TempDir root;
  ASSERT_TRUE(QDir().mkpath(root.file("datos/001")));
  createDatabase(root.file("datos/general.fdb"), {fixturePath("general.sql")});
  createDatabase(root.file("datos/001/nexora.fdb"),
                 {fixturePath("company.sql"), fixturePath("demo_data.sql")});
  const Installation installation{root.path(), root.file("datos/general.fdb"),
                                  root.file("datos/001/nexora.fdb")};
  for (const char* prefix : {"RT01", "RT03", "RT04"}) {
    const Finished f = check(installation, QString::fromLatin1(prefix));
    EXPECT_EQ(f.exitCode, 0) << prefix << ": " << f.out.toStdString() << f.err.toStdString();
    EXPECT_EQ(f.out.trimmed(),
              QStringLiteral("El formato del prefijo %1 no tiene problemas.").arg(prefix));
  }
}

// With four positions and no PREFIX, --check must end with the usage status 2 and say what it
// needs.
TEST(FormatCheckRun, NeedsThePrefix) {
  TempDir root;
  const Installation installation = makeInstallation(root.path());
  ProgramProcess program(installation.root, ProgramProcess::Display::None);
  program.start({"--check", installation.root, "SYSDBA", "masterkey", "001"});
  ASSERT_TRUE(program.waitForExit(kWait));
  EXPECT_EQ(program.exitCode(), 2);
  EXPECT_TRUE(program.standardError().contains(QStringLiteral("--check needs")))
      << program.standardError().toStdString();
}

}  // namespace
}  // namespace radevore::testing
