/*
 * Tests DataCatalogue against a real company database: a suite-wide fixture builds an installation
 * with extra weight-flag articles, queues labels for RT01 (all dated but 00200), fetches them once
 * for list 4 and keeps them by article code. Each test prints one data element through a fresh
 * DataCatalogue backed by CompanyLookups on a read-only transaction into a RecordingCanvas.
 * `check` then compares the single recorded call's operation, text and position with an Expect, or
 * expects no call at all. A second fixture builds its own database for each test, so tests can
 * drop a table or column and see the lookup error reach the caller.
 */
#include "render/data_catalogue.h"

#include <gtest/gtest.h>

#include <QHash>
#include <memory>

#include "db/db_error.h"
#include "format_builders.h"
#include "label_source/label_record_source.h"
#include "print/company_lookups.h"
#include "support/fixture_db.h"
#include "support/recording_canvas.h"

namespace radevore::render {
namespace {

using namespace radevore::testing;

// Articles beside the standard ones, for the weight flag: null, lower-case s, S without a
// price, and a price for a code that is not an article.
const char* const kExtraArticles =
    "INSERT INTO ARTICULO (ARTI_COD, ARTI_NOM, ARTI_UNIDAD, ARTI_PESOAUTO) VALUES ('PL-NUL', "
    "'PESO NULO', 'UND', NULL);\n"
    "INSERT INTO ARTICULO (ARTI_COD, ARTI_NOM, ARTI_UNIDAD, ARTI_PESOAUTO) VALUES ('PL-LOW', "
    "'PESO MINUSCULA', 'UND', 's');\n"
    "INSERT INTO ARTICULO (ARTI_COD, ARTI_NOM, ARTI_UNIDAD, ARTI_PESOAUTO) VALUES ('PL-NOP', "
    "'PESO SIN PRECIO', 'UND', 'S');\n"
    "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_PRECIO) VALUES (4, 'PL-NUL', 100.00);\n"
    "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_PRECIO) VALUES (4, 'PL-LOW', 100.00);\n"
    "INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_PRECIO) VALUES (4, 'ZZZ', 100.00);\n";

// Queued as the label date of every record but 00200; FECHA and FECHA LETRAS print it, and its
// weekday is what FECHA LETRAS names.
const QDate kLabelDate(2024, 3, 5);  // a Tuesday

// An Expect left default-constructed (empty op) is what `nothing()` and a missed QHash::value
// return, and makes `check` expect no canvas call.
struct Expect {
  QString op;  // "PrintAt", "PrintRightAt", or empty for no call at all
  QString text;
};

Expect at(const QString& text) {
  return {QStringLiteral("PrintAt"), text};
}
Expect right(const QString& text) {
  return {QStringLiteral("PrintRightAt"), text};
}
Expect nothing() {
  return {};
}

// Builds the expected short date with the same QLocale call the tests' locales use, so
// expectations follow the platform's locale data instead of a fixed pattern.
QString shortDate(const char* locale, QDate date) {
  return QLocale(QString::fromLatin1(locale)).toString(date, QLocale::ShortFormat);
}

// One company database shared by the tests: labels queued for RT01 and fetched once (fetching
// takes them off the queue), list 4.
class DataCatalogueTest : public ::testing::Test {
 protected:
  // Runs once for the suite because fetching takes the labels off the queue: a second fetch would
  // find nothing, so every test shares these nine records.
  static void SetUpTestSuite() {
    shared_ = std::make_unique<Shared>();
    shared_->installation = makeInstallation(shared_->dir.path(), "001", kExtraArticles);
    shared_->attachment = db::Attachment::open(companyParams(shared_->installation));
    db::Attachment& att = shared_->attachment;
    for (const char* code :
         {"00123", "00200", "00300", "00400", "00700", "PL-NUL", "PL-LOW", "PL-NOP", "ZZZ"}) {
      // 00200 is queued without a date so that its record reads null for the date as well as for
      // the article's missing data.
      const bool dated = QByteArray(code) != "00200";
      att.execute(
          "insert into rotulos_pendientes (pref_pre, arti_cod, rope_fecha) values ('RT01', ?, ?)",
          {Value::text(code), dated ? Value::date(kLabelDate) : Value()});
    }
    // The fetch runs in its own writable transaction and is committed, so the queue change is kept
    // before the tests read through their read-only transactions.
    db::Transaction tr = att.startTransaction();
    for (auto& r : labels::fetchLabelRecords(att, tr, "RT01", 4)) {
      shared_->records.insert(r.article(), r);
    }
    tr.commit();
  }
  static void TearDownTestSuite() { shared_.reset(); }

  void SetUp() override {
    // One record per queued code; if the fetch lost any, `record()` lookups in the tests would
    // have nothing to find.
    ASSERT_EQ(shared_->records.size(), 9);
    // Each test gets a fresh read-only transaction that every `print` call's CompanyLookups reads
    // through.
    tr_ = shared_->attachment.startTransaction(db::TransactionMode::ReadOnly);
  }

  // Only codes queued in SetUpTestSuite are present.
  static const labels::LabelRecord& record(const QString& code) {
    return shared_->records.find(code).value();
  }

  // `formato` becomes the element's decimals text; `ini` and `length` become the cut start and
  // length, nullopt meaning no cut on that side.
  static labels::DataElement element(const QString& name, const QString& formato = {},
                                     Int ini = std::nullopt, Int length = std::nullopt) {
    return labels::DataElement{
        .name = name, .decimals = formato, .cutStart = ini, .cutLength = length};
  }

  // Builds a fresh CompanyLookups and DataCatalogue for each call, so no answer found for an
  // earlier element is reused; the fixed position 2.25, 3.5 is what `check` verifies.
  std::vector<report::CanvasCall> print(const labels::LabelRecord& rec,
                                        const labels::DataElement& el,
                                        const WindowTexts& window = {},
                                        const char* locale = "es_CO") {
    report::RecordingCanvas canvas;
    print::CompanyLookups lookups(shared_->attachment, tr_);
    DataCatalogue catalogue(lookups, RegionalSettings(QLocale(QString::fromLatin1(locale))),
                            window);
    catalogue.print(canvas, el, rec, 2.25, 3.5);
    return canvas.calls();
  }

  static void check(const std::vector<report::CanvasCall>& calls, const Expect& e) {
    // The streamed message is built only when the expectation fails, so `front()` is read only
    // when there is a call to show.
    if (e.op.isEmpty()) {
      EXPECT_TRUE(calls.empty()) << "printed " << calls.front().op.toStdString() << " "
                                 << calls.front().text.toStdString();
      return;
    }
    // ASSERT stops the check before `calls[0]` is indexed when the count is wrong; numbers[0] and
    // numbers[1] are the x and y passed by `print`.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, e.op);
    EXPECT_EQ(calls[0].text, e.text);
    EXPECT_DOUBLE_EQ(calls[0].numbers[0], 2.25);
    EXPECT_DOUBLE_EQ(calls[0].numbers[1], 3.5);
  }

  // Held through a unique_ptr so TearDownTestSuite can destroy the attachment and the temporary
  // directory at the end of the suite.
  struct Shared {
    TempDir dir;
    Installation installation;
    db::Attachment attachment;
    QHash<QString, labels::LabelRecord> records;
  };
  static std::unique_ptr<Shared> shared_;
  db::Transaction tr_;
};

std::unique_ptr<DataCatalogueTest::Shared> DataCatalogueTest::shared_;

// Position 19 onward holds the nine price and saving names in that order, and the set size of 61
// shows there are no duplicate names.
TEST(DataCatalogueNames, AreTheSixtyOneNamesInCatalogueOrder) {
  const QStringList& names = DataCatalogue::names();
  ASSERT_EQ(names.size(), 61);
  EXPECT_EQ(names.first(), "CODIGO");
  EXPECT_EQ(names.mid(19, 9), (QStringList{"PRECIO", "PRECIO1", "AHORRO1", "PRECIO2", "AHORRO2",
                                           "PRECIO3", "AHORRO3", "PRECIO4", "AHORRO4"}));
  EXPECT_EQ(names.last(), "USUARIO REGISTRO");
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 61);
}

// Each entry pairs the decimals text with the expected output. The price rows show how decimals
// are read: "0" gives "$2", "3" gives "$0,500", while an empty text (AHORRO3) or a non-numeric one
// ("dos" for AHORRO4) prints two decimals. TOTAL PRECIO4 and CANTIDAD MINIMA 4 print nothing for
// this record.
TEST_F(DataCatalogueTest, EveryNamePrintsItsValueForAFullRecord) {
  const QString dec2 = "2";
  const QHash<QString, std::pair<QString, Expect>> expected = {
      {"CODIGO", {"", at("00123")}},
      {"CODIGO BARRAS", {"", at("*00123*")}},
      {"CODIGO BARRAS 128", {"", at("#00123#")}},
      {"DESCRIPCION", {"", at("ARROZ DIANITA X 500 GR")}},
      {"DESCRIPCION CORTA", {"", at("ARROZ DIANITA 500")}},
      {"FECHA", {"", at(shortDate("es_CO", kLabelDate))}},
      {"FECHA LETRAS", {"", at("martes, marzo 5, 2024")}},
      {"FAMILIA", {"", at("ABARROTES")}},
      {"NOMBRE FAMILIA", {"", at("ABARROTES")}},
      {"GRUPO", {"", at("011")}},
      {"NOMBRE GRUPO", {"", at("GRANOS")}},
      {"SUBGRUPO", {"", at("111")}},
      {"NOMBRE SUBGRUPO", {"", at("ARROZ")}},
      {"FABRICANTE", {"", at("001")}},
      {"NOMBRE FABRICANTE", {"", at("MOLINOS DEL CAMPO")}},
      {"MARCA", {"", at("0001")}},
      {"NOMBRE MARCA", {"", at("DIANITA")}},
      {"LISTA", {"", at("4")}},
      {"NOMBRE LISTA", {"", at("LISTA DETAL")}},
      {"PRECIO", {dec2, right("$1.500,50")}},
      {"PRECIO1", {dec2, right("$1.234,50")}},
      {"AHORRO1", {dec2, right("$300,00")}},
      {"PRECIO2", {"0", right("$2")}},
      {"AHORRO2", {dec2, right("$0,00")}},
      {"PRECIO3", {"3", right("$0,500")}},
      {"AHORRO3", {"", right("$0,00")}},
      {"PRECIO4", {dec2, right("$10,00")}},
      {"AHORRO4", {"dos", right("$5,00")}},
      {"NOMBRE1", {"", at("LLEVE 3")}},
      {"NOMBRE2", {"", at("PROMO 2")}},
      {"NOMBRE3", {"", at("PROMO 3")}},
      {"NOMBRE4", {"", at("PROMO 4")}},
      {"TOTAL PRECIO1", {dec2, right("$3.703,50")}},
      {"TOTAL PRECIO2", {"4", right("$0,0002")}},
      {"TOTAL PRECIO3", {"4", right("$0,0000")}},
      {"TOTAL PRECIO4", {dec2, nothing()}},
      {"CANTIDAD MINIMA 1", {"4", right("3,0000")}},
      {"CANTIDAD MINIMA 2", {"4", right("0,0001")}},
      {"CANTIDAD MINIMA 3", {dec2, right("0,00")}},
      {"CANTIDAD MINIMA 4", {dec2, nothing()}},
      {"PRECIO SIN FORMATO", {dec2, at("1500,5")}},
      {"PORCENTAJE IVA", {dec2, at("19")}},
      {"COSTO PROMEDIO", {"", at("1100")}},
      {"ULTIMO COSTO", {"", at("1150")}},
      {"COSTO PROMEDIO MAS IVA", {"", at("1309")}},
      {"ULTIMO COSTO MAS IVA", {"", at("1368,5")}},
      {"PRECIO LIBRA", {dec2, nothing()}},  // arti_pesoauto 'N'
      {"PESO", {"4", right("0,5000")}},
      {"P.U.M.", {dec2, right("$3,00")}},
      {"NOMBRE USUARIO", {"", at("ANA")}},
      {"CODIGO USUARIO", {"", at("ANA")}},
      {"UNIDAD", {"", at("UND")}},
      {"CODIGO INVIMA", {"", at("RSA-0012345-2020")}},
      {"UNIDAD BARRAS", {"", at("UND")}},
      {"BARRAS", {"", at("*7701234567890*")}},
      {"BARRAS 128", {"", at("#7701234567890#")}},
      {"BARRAS EAN", {"", at("7701234567890")}},
      {"TEXTO FIJO", {"", at("OFERTA 2X1")}},
      {"FECHA REGISTRO", {"", at(shortDate("es_CO", QDate(2024, 3, 5)))}},
      {"HORA REGISTRO", {"", at("17:45:10")}},
      {"USUARIO REGISTRO", {"", at("PEDRO")}},
  };
  // WindowTexts is built positionally: user name ("ANA", read by NOMBRE USUARIO and CODIGO
  // USUARIO), fixed text (TEXTO FIJO) and audited document ("555", used by the three REGISTRO
  // names).
  const WindowTexts window{[] { return QStringLiteral("ANA"); },
                           [] { return QStringLiteral("OFERTA 2X1"); },
                           [] { return QStringLiteral("555"); }};
  for (const QString& name : DataCatalogue::names()) {
    SCOPED_TRACE(name.toStdString());
    // Fails on any catalogue name without an entry here, so a name added to the catalogue must be
    // given its expected output.
    ASSERT_TRUE(expected.contains(name));
    const auto& [formato, e] = expected[name];
    check(print(record("00123"), element(name, formato), window), e);
  }
}

// Two kinds of blank outcome are told apart: names in `texts` still make a PrintAt call with an
// empty string, while names in neither list make no call.
TEST_F(DataCatalogueTest, EveryNamePrintsItsValueForARecordOfNulls) {
  // 00200: code and name only, no prices, no unit, no date; the window's texts are empty and
  // there is no audited document.
  const QStringList texts = {"DESCRIPCION CORTA",
                             "FECHA",
                             "FECHA LETRAS",
                             "FAMILIA",
                             "NOMBRE FAMILIA",
                             "GRUPO",
                             "NOMBRE GRUPO",
                             "SUBGRUPO",
                             "NOMBRE SUBGRUPO",
                             "FABRICANTE",
                             "NOMBRE FABRICANTE",
                             "MARCA",
                             "NOMBRE MARCA",
                             "NOMBRE1",
                             "NOMBRE2",
                             "NOMBRE3",
                             "NOMBRE4",
                             "PRECIO SIN FORMATO",
                             "PORCENTAJE IVA",
                             "COSTO PROMEDIO",
                             "ULTIMO COSTO",
                             "COSTO PROMEDIO MAS IVA",
                             "ULTIMO COSTO MAS IVA",
                             "NOMBRE USUARIO",
                             "CODIGO USUARIO",
                             "UNIDAD BARRAS",
                             "BARRAS EAN",
                             "TEXTO FIJO"};
  // Names that still print a value from a record of nulls: the code itself, the list, and the
  // bar-code wrappers around an empty bar code ("**", "##").
  QHash<QString, Expect> expected = {
      {"CODIGO", at("00200")},
      {"CODIGO BARRAS", at("*00200*")},
      {"CODIGO BARRAS 128", at("#00200#")},
      {"DESCRIPCION", at("PRODUCTO SIN DATOS")},
      {"LISTA", at("4")},
      {"NOMBRE LISTA", at("LISTA DETAL")},
      {"BARRAS", at("**")},
      {"BARRAS 128", at("##")},
  };
  // Any name left out of `expected` falls to QHash::value's default Expect, whose empty op makes
  // `check` demand no call; that covers prices, quantities, units and the audit names here.
  for (const QString& name : texts) expected.insert(name, at(""));
  const WindowTexts window{[] { return QString(); }, [] { return QString(); },
                           [] { return QString(); }};
  for (const QString& name : DataCatalogue::names()) {
    SCOPED_TRACE(name.toStdString());
    check(print(record("00200"), element(name, "2"), window), expected.value(name));
  }
}

// Case, surrounding or doubled spaces, a missing number ("TOTAL PRECIO"), an unknown one
// ("PRECIO5") and a missing final dot ("P.U.M") each print nothing.
TEST_F(DataCatalogueTest, NamesAreMatchedExactly) {
  for (const char* name : {"codigo", "CODIGO ", " CODIGO", "Precio", "", "BARRAS  EAN", "PRECIO5",
                           "TOTAL PRECIO", "P.U.M"}) {
    SCOPED_TRACE(name);
    check(print(record("00123"), element(QString::fromLatin1(name), "2")), nothing());
  }
}

// Worked case: article 00400 has price 5000.50 and flag 'S', so half is 2500.25, printed with the
// element's decimals: "$2.500" with 0, "$2.500,2500" with 4.
TEST_F(DataCatalogueTest, PoundPricePrintsHalfThePriceOnlyForTheWeightFlagS) {
  const struct {
    const char* code;
    const char* decimals;
    Expect expected;
  } cases[] = {
      {"00400", "2", right("$2.500,25")},  // 'S' and 5000.50
      {"00400", "0", right("$2.500")},
      {"00400", "4", right("$2.500,2500")},
      {"00123", "2", nothing()},   // 'N'
      {"PL-NUL", "2", nothing()},  // null
      {"PL-LOW", "2", nothing()},  // 's'
      {"PL-NOP", "2", nothing()},  // 'S' without a price
      {"ZZZ", "2", nothing()},     // not an article
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " d=" + c.decimals);
    check(print(record(c.code), element("PRECIO LIBRA", c.decimals)), c.expected);
  }
  // The price itself prints for all of them but the one without a price.
  check(print(record("PL-NOP"), element("PRECIO", "2")), nothing());
  // ZZZ has a price row for list 4 though no article exists for it, so its price still prints
  // while its pound price does not.
  check(print(record("ZZZ"), element("PRECIO", "2")), right("$100,00"));
}

TEST_F(DataCatalogueTest, UnitLookupDiffersFromTheBarcodeUnit) {
  // 00300 sells by KG and has a barcode only for UND.
  const auto& r = record("00300");
  // UNIDAD reads the article's own unit, KG, while the bar-code names below read the bar code for
  // the unit UND, for which this article has only an empty bar code.
  check(print(r, element("UNIDAD")), at("KG"));
  check(print(r, element("UNIDAD BARRAS")), at(""));
  check(print(r, element("BARRAS")), at("**"));
  check(print(r, element("BARRAS 128")), at("##"));
  check(print(r, element("BARRAS EAN")), at(""));
  check(print(r, element("CODIGO INVIMA")), nothing());
}

TEST_F(DataCatalogueTest, TheCutAppliesToTheWrappedText) {
  const auto& r = record("00123");
  // The cut is counted in characters of the wrapped text: start 2 of "#7701234567890#" is the
  // first '7', so length 5 gives "77012"; with no start the cut begins at the first character, so
  // "*00123*" cut to 5 is "*0012".
  check(print(r, element("CODIGO BARRAS", {}, std::nullopt, 5)), at("*0012"));
  check(print(r, element("BARRAS 128", {}, 2, 5)), at("77012"));
  check(print(r, element("UNIDAD", {}, 2, 1)), at("N"));
  check(print(r, element("PRECIO SIN FORMATO", {}, std::nullopt, 3)), at("150"));
  // "PAÑ" shows the cut counts Ñ as one character.
  check(print(record("00700"), element("DESCRIPCION", {}, std::nullopt, 3)), at("PAÑ"));
  // The number output has no cut.
  check(print(r, element("PRECIO", "2", std::nullopt, 3)), right("$1.500,50"));
}

TEST_F(DataCatalogueTest, FollowsTheRegionalSettings) {
  const auto& r = record("00123");
  // The locale given to RegionalSettings decides the short date, the month and weekday names, and
  // the currency symbol, grouping and decimal marks.
  check(print(r, element("FECHA"), {}, "en_US"), at("3/5/24"));
  check(print(r, element("FECHA LETRAS"), {}, "en_US"), at("Tuesday, March 5, 2024"));
  check(print(r, element("FECHA LETRAS"), {}, "de_DE"), at("Dienstag, März 5, 2024"));
  check(print(r, element("FECHA LETRAS"), {}, "ru_RU"), at("вторник, март 5, 2024"));
  check(print(r, element("FECHA LETRAS"), {}, "pl_PL"), at("wtorek, marzec 5, 2024"));
  check(print(r, element("PRECIO", "2"), {}, "en_US"), right("$1,500.50"));
  // In de_DE the currency follows the number after a no-break space.
  check(print(r, element("PRECIO", "2"), {}, "de_DE"), right("1.500,50\u00a0€"));
  check(print(r, element("PRECIO SIN FORMATO"), {}, "en_US"), at("1500.5"));
  check(print(r, element("ULTIMO COSTO MAS IVA"), {}, "de_DE"), at("1368,5"));
  check(print(r, element("TOTAL PRECIO1", "2"), {}, "en_US"), right("$3,703.50"));
  check(print(r, element("CANTIDAD MINIMA 1", "1"), {}, "en_US"), right("3.0"));
  check(print(record("00400"), element("PRECIO LIBRA", "2"), {}, "en_US"), right("$2,500.25"));
}

// The window's sources are called at each print: `fixed` is captured by reference, so changing it
// between prints changes the second output without a new catalogue.
TEST_F(DataCatalogueTest, WindowTextsAreReadWhenPrinted) {
  QString fixed = "PRIMERO";
  const WindowTexts window{{}, [&fixed] { return fixed; }, {}};
  report::RecordingCanvas canvas;
  print::CompanyLookups lookups(shared_->attachment, tr_);
  DataCatalogue catalogue(lookups, RegionalSettings(QLocale("es_CO")), window);
  catalogue.print(canvas, element("TEXTO FIJO"), record("00123"), 1, 1);
  fixed = "SEGUNDO";
  catalogue.print(canvas, element("TEXTO FIJO"), record("00123"), 1, 1);
  // Without a source the user name is empty.
  catalogue.print(canvas, element("NOMBRE USUARIO"), record("00123"), 1, 1);
  ASSERT_EQ(canvas.calls().size(), 3u);
  EXPECT_EQ(canvas.calls()[0].text, "PRIMERO");
  EXPECT_EQ(canvas.calls()[1].text, "SEGUNDO");
  EXPECT_EQ(canvas.calls()[2].text, "");
}

// The document must be all digits and fit a 64-bit integer: signs, spaces and letters are refused,
// and the 20-digit case exceeds the int64 maximum. "999" is digits but prints nothing, while
// "0555" prints as 555 because leading zeros go when it is read as a number.
TEST_F(DataCatalogueTest, AuditNamesNeedADocumentOfDigits) {
  const struct {
    const char* document;
    bool prints;
  } cases[] = {
      {"", false},
      {"55a", false},
      {" 555", false},
      {"-555", false},
      {"5 55", false},
      {"999", false},
      {"99999999999999999999", false},
      {"555", true},
      {"0555", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const QString document = QString::fromLatin1(c.document);
    const WindowTexts window{{}, {}, [document] { return document; }};
    check(print(record("00200"), element("USUARIO REGISTRO"), window),
          c.prints ? at("PEDRO") : nothing());
    check(print(record("00200"), element("HORA REGISTRO"), window),
          c.prints ? at("17:45:10") : nothing());
  }
}

// A code of forty digits matches no article and prints nothing without an error; a code holding a
// quote, "A'1", finds its unit.
TEST_F(DataCatalogueTest, ArticleLookupsTakeCodesOfAnyLength) {
  labels::LabelRecord r = record("00123");
  // The article column's position comes from the record's own column set.
  const auto i = static_cast<size_t>(r.columns->articulo());
  r.values.at(i) = Value::text(QString(40, u'9'));
  check(print(r, element("UNIDAD")), nothing());
  check(print(r, element("PRECIO LIBRA", "2")), nothing());
  r.values.at(i) = Value::text("A'1");
  check(print(r, element("UNIDAD")), at("UND"));
}

// A catalogue kept for a whole run prints what a fresh catalogue prints for each label alone,
// with one query per article lookup for all the announced articles.
TEST_F(DataCatalogueTest, ArticleLookupsOfARunAnswerAsSingleLookupsWithOneQueryEach) {
  // Eleven codes with 00123 and PL-NUL repeated, announced with `expectArticles` before any print,
  // so the one catalogue can ask each article lookup once for all of them.
  const QStringList codes = {"00123",  "00200",  "00300", "00400", "00700", "PL-NUL",
                             "PL-LOW", "PL-NOP", "ZZZ",   "00123", "PL-NUL"};
  const char* const names[] = {"UNIDAD", "CODIGO INVIMA", "PRECIO LIBRA"};
  report::RecordingCanvas canvas;
  print::CompanyLookups lookups(shared_->attachment, tr_);
  DataCatalogue run(lookups, RegionalSettings(QLocale("es_CO")), {});
  lookups.expectArticles(codes);
  for (const QString& code : codes) {
    for (const char* name : names) {
      SCOPED_TRACE(code.toStdString() + " " + name);
      const labels::DataElement el = element(QString::fromLatin1(name), "2");
      const size_t before = canvas.calls().size();
      run.print(canvas, el, record(code), 2.25, 3.5);
      const std::vector<report::CanvasCall> printed(canvas.calls().begin() + before,
                                                    canvas.calls().end());
      // The fixture's `print` uses its own CompanyLookups, so its queries are not counted by
      // `lookups`; only the count and text of calls are compared, since both use the same
      // position.
      const std::vector<report::CanvasCall> alone = print(record(code), el);
      ASSERT_EQ(printed.size(), alone.size());
      if (!alone.empty()) {
        EXPECT_EQ(printed[0].text, alone[0].text);
      }
    }
  }
  // Three queries: one for each of the three article lookups the names ask, however many codes and
  // repeats were printed.
  EXPECT_EQ(lookups.queries(), 3);
}

// The catalogue finds a name's record column once for a set of columns and reads it by position;
// records of another set (other columns, another order) are read through their own positions,
// and a set without the column raises the data layer's error naming it.
TEST_F(DataCatalogueTest, ReadsEachSetOfRecordColumnsThroughItsOwnPositions) {
  print::CompanyLookups lookups(shared_->attachment, tr_);
  DataCatalogue run(lookups, RegionalSettings(QLocale("en_US")), {});
  const labels::LabelRecord first =
      testing::record({"ARTICULO", "DESCRIPCION", "PRECIO"},
                      {Value::text("A1"), Value::text("ARROZ"), Value::decimal(150050, 2)});
  // Different order and a lower-case "descripcion": the column is still found, so a name's column
  // is matched without regard to case, as the expected "PAN" shows.
  const labels::LabelRecord reordered =
      testing::record({"PRECIO", "ARTICULO", "descripcion"},
                      {Value::decimal(990, 2), Value::text("A2"), Value::text("PAN")});
  const labels::LabelRecord without = testing::record({"ARTICULO"}, {Value::text("A3")});
  const labels::DataElement description = element("DESCRIPCION");
  const labels::DataElement price = element("PRECIO", "2");

  report::RecordingCanvas canvas;
  // Records of the two sets alternate twice, so a position found for one set must not be used for
  // the other; 990 with scale 2 prints "$9.90".
  for (const labels::LabelRecord* r : {&first, &reordered, &first, &reordered}) {
    run.print(canvas, description, *r, 1, 1);
    run.print(canvas, price, *r, 1, 1);
  }
  std::vector<QString> texts;
  for (const report::CanvasCall& c : canvas.calls()) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<QString>{"ARROZ", "$1,500.50", "PAN", "$9.90", "ARROZ", "$1,500.50",
                                         "PAN", "$9.90"}));
  // A set without the name's column raises MissingFieldError naming the column instead of
  // printing.
  try {
    run.print(canvas, description, without, 1, 1);
    FAIL() << "no error";
  } catch (const labels::MissingFieldError& e) {
    EXPECT_EQ(e.text(), "Field 'DESCRIPCION' not found");
  }
}

// A database the tests may break.
class DataCatalogueErrorTest : public ::testing::Test {
 protected:
  // A new installation per test, so dropping a table or column touches no other test; the one
  // label is queued without a date.
  void SetUp() override {
    installation_ = makeInstallation(dir_.path());
    attachment_ = db::Attachment::open(companyParams(installation_));
    attachment_.execute("insert into rotulos_pendientes (pref_pre, arti_cod) values ('RT01', ?)",
                        {Value::text("00123")});
    db::Transaction tr = attachment_.startTransaction();
    records_ = labels::fetchLabelRecords(attachment_, tr, "RT01", 4);
    tr.commit();
    ASSERT_EQ(records_.size(), 1u);
  }

  TempDir dir_;
  Installation installation_;
  db::Attachment attachment_;
  std::vector<labels::LabelRecord> records_;
};

// With the audit table dropped, printing every name with an empty document must raise nothing,
// showing no audit query is made; once the document becomes "555" the next audit name queries and
// the DbError names AUDITORIA.
TEST_F(DataCatalogueErrorTest, WithoutADocumentTheAuditNamesIssueNoQuery) {
  attachment_.execute("drop table auditoria");
  db::Transaction tr = attachment_.startTransaction(db::TransactionMode::ReadOnly);
  QString document;
  print::CompanyLookups lookups(attachment_, tr);
  DataCatalogue catalogue(lookups, RegionalSettings(QLocale("es_CO")),
                          {{}, {}, [&document] { return document; }});
  report::RecordingCanvas canvas;
  auto el = [](const char* name) { return labels::DataElement{.name = QString::fromLatin1(name)}; };
  for (const QString& name : DataCatalogue::names()) {
    catalogue.print(canvas, el(name.toLatin1().constData()), records_[0], 1, 1);
  }
  document = "555";
  try {
    catalogue.print(canvas, el("FECHA REGISTRO"), records_[0], 1, 1);
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.text().contains("AUDITORIA", Qt::CaseInsensitive)) << e.what();
  }
}

TEST_F(DataCatalogueErrorTest, ALookupErrorPropagates) {
  // Dropping only the registry column leaves the unit lookup working, so UNIDAD prints "UND" and
  // CODIGO INVIMA throws DbError.
  attachment_.execute("alter table articulo drop arti_invima");
  db::Transaction tr = attachment_.startTransaction(db::TransactionMode::ReadOnly);
  print::CompanyLookups lookups(attachment_, tr);
  DataCatalogue catalogue(lookups, RegionalSettings(QLocale("es_CO")), {});
  report::RecordingCanvas canvas;
  catalogue.print(canvas, labels::DataElement{.name = "UNIDAD"}, records_[0], 1, 1);
  EXPECT_THROW(
      catalogue.print(canvas, labels::DataElement{.name = "CODIGO INVIMA"}, records_[0], 1, 1),
      db::DbError);
  // The failed lookup adds no call: only the earlier "UND" is recorded.
  ASSERT_EQ(canvas.calls().size(), 1u);
  EXPECT_EQ(canvas.calls()[0].text, "UND");
}

// A bar-code text its cut changed is no longer the article's code: in a face that draws symbols
// it prints as plain text and is said once; a cut that keeps it whole, or a text face, changes
// nothing. Article 00123, bar code 7701234567890.
TEST_F(DataCatalogueTest, ACutBarcodeTextNeverPrintsAsBars) {
  struct CutCase {
    const char* name;
    const char* face;
    Int ini;
    Int length;
    const char* op;  // what prints
    const char* text;
    bool said;
  };
  // Cases that keep the whole text (start 1 length 7, or start 0 length 20 on "*00123*") stay
  // PrintAt and are not noted. Any cut that changes the text in a symbol face prints with
  // PrintPlainAt and is noted once, even when only the delimiter goes. A text face (DejaVu Sans)
  // or a name that is not a bar-code text (CODIGO) keeps PrintAt and notes nothing.
  const CutCase cases[] = {
      {"CODIGO BARRAS", "Libre Barcode 39", std::nullopt, std::nullopt, "PrintAt", "*00123*",
       false},
      {"CODIGO BARRAS", "Libre Barcode 39", 1, 7, "PrintAt", "*00123*", false},
      {"CODIGO BARRAS", "Libre Barcode 39", 0, 20, "PrintAt", "*00123*", false},
      {"CODIGO BARRAS", "Libre Barcode 39", std::nullopt, 5, "PrintPlainAt", "*0012", true},
      // The opening delimiter cut away: every digit kept, still no symbol.
      {"CODIGO BARRAS", "Free 3 of 9", 2, 5, "PrintPlainAt", "00123", true},
      {"CODIGO BARRAS", "Libre Barcode 39", 3, 20, "PrintPlainAt", "0123*", true},
      {"CODIGO BARRAS", "DejaVu Sans", std::nullopt, 5, "PrintAt", "*0012", false},
      {"CODIGO BARRAS 128", "Libre Barcode 128", std::nullopt, 4, "PrintPlainAt", "#001", true},
      {"BARRAS", "Libre Barcode 39", std::nullopt, 8, "PrintPlainAt", "*7701234", true},
      {"BARRAS 128", "Code 128", 1, 14, "PrintPlainAt", "#7701234567890", true},
      {"BARRAS EAN", "EAN13", std::nullopt, 12, "PrintPlainAt", "770123456789", true},
      {"BARRAS EAN", "EAN13", 2, 13, "PrintPlainAt", "701234567890", true},
      {"CODIGO", "Libre Barcode 39", std::nullopt, 3, "PrintAt", "001", false},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " in " << c.face << " ini " << c.ini.value_or(-1)
                                      << " long " << c.length.value_or(-1));
    report::RecordingCanvas canvas;
    // The canvas starts in the case's face at size 20, which is what decides whether bars would be
    // drawn.
    canvas.setInitialFont(QString::fromLatin1(c.face), 20);
    print::CompanyLookups lookups(shared_->attachment, tr_);
    DataCatalogue catalogue(lookups, RegionalSettings(QLocale(QStringLiteral("es_CO"))), {});
    PlainCodes codes;
    // The catalogue writes its notes into `codes`; no line means no bar code was printed as text.
    catalogue.notePlainCodesIn(&codes);
    const labels::DataElement el = element(QString::fromLatin1(c.name), {}, c.ini, c.length);
    catalogue.print(canvas, el, record("00123"), 2.25, 3.5);
    check(canvas.calls(), Expect{QString::fromLatin1(c.op), QString::fromUtf8(c.text)});
    if (!c.said) {
      EXPECT_TRUE(codes.lines().isEmpty()) << codes.lines().join(u'\n').toStdString();
      continue;
    }
    ASSERT_EQ(codes.lines().size(), 1);
    // The note names the element and the article and quotes the text the cut leaves, checked by
    // the next expectation.
    EXPECT_TRUE(codes.lines()[0].startsWith(
        QStringLiteral("Código de barras impreso como texto en el elemento %1 (0, 0) del "
                       "artículo 00123: su corte (DAFO_INI ")
            .arg(QString::fromLatin1(c.name))))
        << codes.lines()[0].toStdString();
    EXPECT_TRUE(codes.lines()[0].contains(QStringLiteral("deja \"%1\"").arg(c.text)))
        << codes.lines()[0].toStdString();
  }
}

}  // namespace
}  // namespace radevore::render
