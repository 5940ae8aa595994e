// Random formats, run for real: each case makes up a label format of prefix RZ01 (random
// elements among the catalogue's data names, in plain and bar-code faces, with random cuts,
// static texts in bar-code faces, elements off the paper, zero-extent lines) and a few articles
// with codes a symbology may not carry (', _, Ñ, É, €), bar codes, prices or none, queues their
// labels in the test company (embedded engine), and runs the built program once:
// `radevore --once --pdf DIR FOLDER SYSDBA "" 001 RZ01 [LIST]` under a random regional format
// (comma-decimal ones among them), with a price list on the command line or none, and a
// configured list that may not exist. Per case it counts the
// labels queued, those still queued after the run, the exit status, the PDF's pages and the
// lines on standard error (warnings); a case that leaves labels or fails is printed with its
// seed, its format and what the program said.
//
//   random_formats_bench [--cases 100] [--seed 1] [--labels 8] [--verbose]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <random>

#include "db/attachment.h"
#include "support/fixture_db.h"
#include "support/program_process.h"

using namespace radevore;

namespace {

// Limit handed to runToEnd for each run of the program, 120000 ms, so that one hung case cannot
// stall the whole bench.
constexpr int kRunLimitMs = 120000;

// Data names drawn with equal odds for each format element's DAFO_DATO; bar-code data and plain
// data are mixed freely with any face from kFaces.
const QStringList kData{
    QStringLiteral("CODIGO"),
    QStringLiteral("CODIGO BARRAS"),
    QStringLiteral("CODIGO BARRAS 128"),
    QStringLiteral("DESCRIPCION"),
    QStringLiteral("DESCRIPCION CORTA"),
    QStringLiteral("FECHA"),
    QStringLiteral("FECHA LETRAS"),
    QStringLiteral("NOMBRE FAMILIA"),
    QStringLiteral("NOMBRE LISTA"),
    QStringLiteral("PRECIO"),
    QStringLiteral("PRECIO1"),
    QStringLiteral("AHORRO1"),
    QStringLiteral("PRECIO LIBRA"),
    QStringLiteral("P.U.M."),
    QStringLiteral("PRECIO SIN FORMATO"),
    QStringLiteral("UNIDAD"),
    QStringLiteral("BARRAS"),
    QStringLiteral("BARRAS 128"),
    QStringLiteral("BARRAS EAN"),
    QStringLiteral("UNIDAD BARRAS"),
};
// Faces for elements and for static texts. Only the first is a plain face; every other entry is a
// bar-code face, so most draws put text into a bar-code font.
const QStringList kFaces{
    QStringLiteral("DejaVu Sans"),
    QStringLiteral("Libre Barcode 39"),
    QStringLiteral("Libre Barcode 39 Text"),
    QStringLiteral("Libre Barcode 128"),
    QStringLiteral("Libre Barcode 128 Text"),
    QStringLiteral("EAN13"),
    QStringLiteral("Libre Barcode EAN13 Text"),
};
// Set as LC_ALL for the program's process, one per case; the "C" entry is the only one without a
// UTF-8 suffix.
const QStringList kLocales{QStringLiteral("es_CO.UTF-8"), QStringLiteral("de_DE.UTF-8"),
                           QStringLiteral("fr_FR.UTF-8"), QStringLiteral("es_ES.UTF-8"),
                           QStringLiteral("en_US.UTF-8"), QStringLiteral("C")};
// The empty entry means no price list is passed on the command line, and 99 is a list the company
// does not have, so both missing-list paths get exercised.
const QStringList kLists{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("3"),
                         QStringLiteral("99"), QString()};
// Characters of article codes: what Code 39 carries, and what no bar-code symbology here does.
const QString kCodeChars = QStringLiteral("0123456789ABCXYZ-. '_ÑÉ€");

// Defaults match the usage line; labels is the largest number of labels a case may queue, not an
// exact count.
struct Options {
  int cases = 100;
  unsigned seed = 1;
  int labels = 8;
  bool verbose = false;
};

// Wraps text in single quotes for SQL and doubles each apostrophe inside it, so A'1 becomes
// 'A''1'.
QString quoted(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Draws a number from 0 to 99 and returns NULL when it is below percentNull, so 60 gives NULL
// about six times in ten. A value is drawn on every call, even when the result is not NULL.
QString orNull(std::mt19937& random, int percentNull, const QString& value) {
  return static_cast<int>(random() % 100) < percentNull ? QStringLiteral("NULL") : value;
}

// Both ends are included: pick(random, 0, 2) can return 0, 1 or 2.
int pick(std::mt19937& random, int from, int to) {
  return std::uniform_int_distribution<int>(from, to)(random);
}

// Twelve digits, 770 followed by nine random ones, then the EAN-13 check digit.
QString ean13(std::mt19937& random) {
  QString code = QStringLiteral("770");
  for (int i = 0; i < 9; ++i) code += QChar(u'0' + pick(random, 0, 9));
  int sum = 0;
  // Digits at even positions weigh 1 and those at odd positions weigh 3. When the sum is a
  // multiple of ten, (10 - 0) % 10 gives a check digit of 0 rather than 10.
  for (int i = 0; i < 12; ++i) sum += (code[i].digitValue()) * (i % 2 == 0 ? 1 : 3);
  return code + QChar(u'0' + (10 - sum % 10) % 10);
}

// One case: the statements that make its format, articles and queue, and its run's settings.
struct Case {
  unsigned seed = 0;
  QStringList sql;
  QString locale;
  QString list;        // the command line's; empty, none is given
  QString configured;  // the company's configured list, 99 one it does not have
  int labels = 0;
};

// Builds every statement and setting of one case from a single generator seeded with the case's
// seed, so the same seed gives the same case as long as the order of the draws below is kept;
// adding, removing or moving any pick changes every value drawn after it.
Case makeCase(unsigned seed, int number, int maxLabels) {
  std::mt19937 random(seed);
  Case c;
  c.seed = seed;
  c.locale = kLocales[pick(random, 0, static_cast<int>(kLocales.size()) - 1)];
  c.list = kLists[pick(random, 0, static_cast<int>(kLists.size()) - 1)];
  // One case in three configures list 99, which the company lacks; the rest configure 4.
  c.configured = pick(random, 0, 2) == 0 ? QStringLiteral("99") : QStringLiteral("4");
  c.sql << QStringLiteral(
               "UPDATE CONFIGURACION SET CONF_VALOR = '%1' WHERE CONF_PROPIEDAD = "
               "'CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS'")
               .arg(c.configured);
  // Draws are made in tenths, so the paper is 2.0 to 8.5 wide and 1.0 to 11.0 high, with one to
  // four labels across.
  const int across = pick(random, 1, 4);
  const double width = pick(random, 20, 85) / 10.0;
  const double height = pick(random, 10, 110) / 10.0;
  c.sql << QStringLiteral(
               "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS, "
               "FORM_ENTRELINEA, FORM_FONT, FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL, "
               "FORM_HORIZONTAL) VALUES (36, 'RZ01', 'ROTULOS', %1, 'N', %2, 'DejaVu Sans', %3, "
               "%4, %5, '%6')")
               .arg(across)
               .arg(pick(random, 100, 1000))
               .arg(pick(random, 100, 2000))
               .arg(width)
               .arg(height)
               .arg(pick(random, 0, 3) == 0 ? QStringLiteral("S") : QStringLiteral("N"));
  // From zero to four lines. Kind indexes "CLT", giving C, L or T. Only kind 2 (T) gets a text, a
  // face and a size, and its two first values are NULL.
  const int lines = pick(random, 0, 4);
  for (int i = 1; i <= lines; ++i) {
    const int kind = pick(random, 0, 2);
    // Zero is forced one time in five here and one time in four on the next line; these zeros are
    // the zero-extent lines.
    const QString x = QString::number(pick(random, 0, 4) == 0 ? 0 : pick(random, 1, 1600));
    const QString y = QString::number(pick(random, 0, 3) == 0 ? 0 : pick(random, 1, 1600));
    const QString text = kind == 2 ? quoted(pick(random, 0, 1) ? QStringLiteral("Precio: ñandú")
                                                               : QStringLiteral("OFERTA"))
                                   : QStringLiteral("NULL");
    const QString face = kind == 2
                             ? quoted(kFaces[pick(random, 0, static_cast<int>(kFaces.size()) - 1)])
                             : QStringLiteral("NULL");
    c.sql << QStringLiteral(
                 "INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, "
                 "FOLI_Y, FOLI_POSX, FOLI_POSY, FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, "
                 "FOLI_REPITE) VALUES (36, 'RZ01', %1, '%2', %3, %4, %5, %6, %7, %8, %9, 'N', 'S')")
                 .arg(i)
                 .arg(QStringLiteral("CLT")[kind])
                 .arg(kind == 2 ? QStringLiteral("NULL") : x)
                 .arg(kind == 2 ? QStringLiteral("NULL") : y)
                 .arg(pick(random, 0, pick(random, 0, 5) == 0 ? 9000 : 1500))
                 .arg(pick(random, 0, pick(random, 0, 5) == 0 ? 9000 : 1500))
                 .arg(text, face)
                 .arg(kind == 2 ? QString::number(pick(random, 6, 30)) : QStringLiteral("NULL"));
  }
  // Every format gets at least one element, numbered from 1 in DAFO_ITEM.
  const int elements = pick(random, 1, 6);
  for (int i = 1; i <= elements; ++i) {
    const QString data = kData[pick(random, 0, static_cast<int>(kData.size()) - 1)];
    const QString face = kFaces[pick(random, 0, static_cast<int>(kFaces.size()) - 1)];
    c.sql << QStringLiteral(
                 "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, "
                 "DAFO_POSX, DAFO_POSY, DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, "
                 "DAFO_FSIZE, DAFO_LIQUIDA, DAFO_ITEM, DAFO_INI) VALUES (36, 'RZ01', %1, 'S', %2, "
                 "%3, %4, %5, 'N', %6, %7, 'N', %8, %9)")
                 .arg(quoted(data))
                 .arg(pick(random, 0, pick(random, 0, 5) == 0 ? 9000 : 1500))
                 .arg(pick(random, 0, pick(random, 0, 5) == 0 ? 9000 : 1500))
                 .arg(orNull(
                     random, 60,
                     pick(random, 0, 1) ? QStringLiteral("'0'") : QStringLiteral("'#,##0.00'")))
                 .arg(orNull(random, 60, QString::number(pick(random, 0, 20))))
                 .arg(quoted(face))
                 .arg(pick(random, 6, 36))
                 .arg(i)
                 .arg(orNull(random, 60, QString::number(pick(random, 0, 8))));
  }
  // Zero is allowed, so some cases queue no labels at all; such a case can never count as an empty
  // PDF.
  c.labels = pick(random, 0, maxLabels);
  // The case number in base 36 is added to every code, together with the article's index. Because
  // articles are never deleted between cases, this keeps codes unique across the whole bench; for
  // example code A'1 at k 3 of case 40 becomes A'1_3_14, well within the 15 characters kept.
  const QString suffix = QString::number(number, 36).toUpper();
  for (int k = 0; k < c.labels; ++k) {
    QString code;
    const int length = pick(random, 1, 8);
    for (int j = 0; j < length; ++j)
      code += kCodeChars[pick(random, 0, static_cast<int>(kCodeChars.size()) - 1)];
    code = (code + u'_' + QString::number(k) + u'_' + suffix).left(15);
    c.sql << QStringLiteral(
                 "INSERT INTO ARTICULO (ARTI_COD, ARTI_NOM, ARTI_DESCCORTA, ARTI_UNIDAD, "
                 "ARTI_PESOAUTO, ARTI_PORIVA, ARTI_PUM, ARTI_ACTIVO) VALUES (%1, %2, %3, 'UND', "
                 "'N', 19.00, %4, 'S')")
                 .arg(quoted(code),
                      quoted(QStringLiteral("ARTÍCULO ÑANDÚ 'ESPECIAL' %1 € X 500 G").arg(k)),
                      orNull(random, 30, quoted(QStringLiteral("CAFÉ %1").arg(k))),
                      orNull(random, 50, QStringLiteral("1234.56")));
    // Zero to two bar codes per article, each either a valid EAN-13 or the article code itself,
    // which may hold characters no symbology here carries.
    const int barcodes = pick(random, 0, 2);
    for (int b = 0; b < barcodes; ++b) {
      const QString barcode = pick(random, 0, 1) ? ean13(random) : code;
      c.sql << QStringLiteral("INSERT INTO BARRAS_ARTICULO VALUES (%1, %2, 'UND')")
                   .arg(quoted(code), quoted(barcode));
    }
    // Three articles in four get a price row, on list 1 or 4, at 0.00 to 99999.99.
    if (pick(random, 0, 3) != 0) {
      c.sql << QStringLiteral(
                   "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_PRECIO, PRAR_PRECIO1, "
                   "PRAR_AHORRO1) VALUES (%1, %2, %3, %4, 12.5)")
                   .arg(pick(random, 0, 1) ? 1 : 4)
                   .arg(quoted(code))
                   .arg(pick(random, 0, 9999999) / 100.0, 0, 'f', 2)
                   .arg(orNull(random, 50, QStringLiteral("1999.99")));
    }
    c.sql << QStringLiteral(
                 "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RZ01', %1)")
                 .arg(quoted(code));
  }
  return c;
}

// Opens an attachment of its own for every count, so it sees what the program committed in its
// separate process. COUNT(*) always returns one row, which makes front() well defined.
long queuedLabels(const db::ConnectionParams& params) {
  db::Attachment company = db::Attachment::open(params);
  return static_cast<long>(
      company
          .query(QStringLiteral("SELECT COUNT(*) FROM ROTULOS_PENDIENTES WHERE PREF_PRE = 'RZ01'"))
          .rows.front()
          .at(0)
          .asInteger());
}

// Adds up the pages of every PDF in the folder as reported by pdfinfo. Any file whose output has
// no Pages line adds nothing.
int pdfPages(const QString& dir) {
  int pages = 0;
  const QRegularExpression count(QStringLiteral("Pages:\\s+(\\d+)"));
  for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {f.absoluteFilePath()});
    info.waitForFinished(60000);
    const auto m = count.match(QString::fromLocal8Bit(info.readAllStandardOutput()));
    if (m.hasMatch()) pages += m.captured(1).toInt();
  }
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options o;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    // Consumes the next argument when there is one; a flag given last gets an empty string, which
    // toInt and toUInt turn into 0.
    auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
    if (args[i] == u"--cases") {
      o.cases = value().toInt();
    } else if (args[i] == u"--seed") {
      o.seed = value().toUInt();
    } else if (args[i] == u"--labels") {
      o.labels = value().toInt();
    } else if (args[i] == u"--verbose") {
      o.verbose = true;
    } else {
      std::fprintf(stderr,
                   "random_formats_bench [--cases N] [--seed S] [--labels MAX] [--verbose]\n");
      return 2;
    }
  }
  testing::TempDir dir;
  // The installation is given the RZ01 prefix at creation time, because every statement a case
  // makes refers to it.
  const testing::Installation inst = testing::makeInstallation(
      dir.file(QStringLiteral("inst")), QStringLiteral("001"),
      QStringLiteral(
          "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_NOM, PREF_ACTIVO, "
          "PREF_CONSECUTIVO) VALUES (36, 'RZ01', 'ROTULOS AL AZAR', 'S', 1);\nCOMMIT;\n"));
  const db::ConnectionParams params = testing::companyParams(inst);
  // The format's printer alias, so that the run has no missing file to say.
  QFile printers(inst.root + QStringLiteral("/impresoras.cfg"));
  // The bench gives up with status 1 if the alias file cannot be written.
  if (!printers.open(QIODevice::WriteOnly) || printers.write("ROTULOS,Zebra\r\n") < 0) return 1;
  printers.close();

  long queuedTotal = 0, leftTotal = 0, pagesTotal = 0, warnings = 0;
  int failed = 0, casesWithLeft = 0, emptyPdf = 0;
  for (int n = 0; n < o.cases; ++n) {
    // With seed 1, case 0 uses 1000003 and case 1 uses 1000004; the multiplication wraps in
    // unsigned arithmetic when seeds are large.
    const Case c = makeCase(o.seed * 1000003u + static_cast<unsigned>(n), n, o.labels);
    {
      db::Attachment company = db::Attachment::open(params);
      // Clears the previous case's queue and format rows. ROTULOS_PENDIENTES is filtered on the
      // prefix alone; the other tables are also filtered on TIDO_COD 36.
      for (const char* table :
           {"ROTULOS_PENDIENTES", "FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"}) {
        company.execute(
            QStringLiteral("DELETE FROM %1 WHERE %2PREF_PRE = 'RZ01'")
                .arg(QString::fromLatin1(table), QString::fromLatin1(table) == u"ROTULOS_PENDIENTES"
                                                     ? QString()
                                                     : QStringLiteral("TIDO_COD = 36 AND ")));
      }
      // A statement that fails stops the whole bench with status 1 and prints the case and the
      // statement.
      for (const QString& statement : c.sql) {
        try {
          company.execute(statement);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "case %d: %s\n  %s\n", n, e.what(), qPrintable(statement));
          return 1;
        }
      }
    }
    const long queued = queuedLabels(params);
    // Each case gets its own PDF folder, so pdfPages counts only that case's output.
    const QString pdf = dir.file(QStringLiteral("pdf-%1").arg(n));
    QDir().mkpath(pdf);
    testing::ProgramProcess program(inst.root, testing::ProgramProcess::Display::None);
    program.setEnvironment(QStringLiteral("LC_ALL"), c.locale);
    QStringList arguments{QStringLiteral("--once"),
                          QStringLiteral("--pdf"),
                          pdf,
                          inst.root,
                          QStringLiteral("SYSDBA"),
                          QString(),
                          QStringLiteral("001"),
                          QStringLiteral("RZ01")};
    if (!c.list.isEmpty()) arguments << c.list;
    const testing::Finished run = testing::runToEnd(program, arguments, kRunLimitMs);
    const long left = queuedLabels(params);
    const int pages = pdfPages(pdf);
    const QStringList said = run.err.split(u'\n', Qt::SkipEmptyParts);
    queuedTotal += queued;
    leftTotal += left;
    pagesTotal += pages;
    if (run.exitCode != 0) ++failed;
    // Lines on standard error count as warnings only for runs that exited with 0; a failed run's
    // lines are shown but not added to the total.
    if (run.exitCode == 0) warnings += said.size();
    if (left > 0) ++casesWithLeft;
    if (queued > 0 && pages == 0) ++emptyPdf;
    // A case is marked bad if it exits with an error, leaves labels queued, or had labels but
    // produced no page. Bad cases, or every case under --verbose, are printed with their
    // statements.
    const bool bad = run.exitCode != 0 || left > 0 || (queued > 0 && pages == 0);
    std::printf(
        "case %3d seed %10u %-12s list %-2s (configured %-2s): queued %ld, left %ld, exit %d, "
        "pages %d, "
        "warnings %lld%s\n",
        n, c.seed, qPrintable(c.locale), qPrintable(c.list), qPrintable(c.configured), queued, left,
        run.exitCode, pages, static_cast<long long>(said.size()), bad ? "  <-- " : "");
    if (bad || o.verbose) {
      for (const QString& statement : c.sql) std::printf("    %s;\n", qPrintable(statement));
      for (const QString& line : said) std::printf("    stderr: %s\n", qPrintable(line));
    }
    std::fflush(stdout);
  }
  std::printf(
      "\ncases %d, labels queued %ld, labels left unprinted %ld (in %d cases), runs failed %d, "
      "cases with labels but no page %d, pages %ld, warnings %ld\n",
      o.cases, queuedTotal, leftTotal, casesWithLeft, failed, emptyPdf, pagesTotal, warnings);
  // Success requires no labels left and no failed run. Cases that had labels but no page are
  // reported in the summary but do not change the exit status.
  return leftTotal == 0 && failed == 0 ? 0 : 1;
}
