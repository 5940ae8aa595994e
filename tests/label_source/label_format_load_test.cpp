#include "label_source/label_format_load.h"

#include <gtest/gtest.h>

#include <memory>

#include "db/attachment.h"
#include "db/db_error.h"
#include "db/transaction.h"
#include "support/case_printing.h"
#include "support/fixture_db.h"

namespace radevore::labels {
namespace {

using radevore::testing::Installation;
using radevore::testing::TempDir;

// Formats beside the fixture's RT01: one whose prefix needs quoting, one stored with a trailing
// blank, one with a prefix longer than FORMATO_DATOS.PREF_PRE, one of another document type, one
// without elements, and one whose elements were delivered out of item order, with a picture.
const char kExtraFormats[] = R"SQL(
INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_FONT, FORM_FSIZE)
  VALUES (36, 'O''X', 2, 'Courier', 100);
INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_REPITE, DAFO_ITEM)
  VALUES (36, 'O''X', 'CODIGO', 'S', 'N', 1);
INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS) VALUES (36, 'RT09 ', 1);
INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS) VALUES (36, 'RT0123', 1);
INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS) VALUES (35, 'RT05', 1);
INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS) VALUES (36, 'VACIO', 4);
INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS) VALUES (36, 'RT03', 1);
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_CADENA)
  VALUES (36, 'RT03', 3, 'T', 'third');
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_IMAGEN)
  VALUES (36, 'RT03', 1, 'G', x'424D1E000000000000001A0000000C000000010001000100180030201000');
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_CADENA)
  VALUES (36, 'RT03', 2, 'T', 'second');
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_CADENA)
  VALUES (35, 'RT03', 9, 'T', 'other type');
COMMIT;
)SQL";

// A format of every kind of value: nulls, zeros, blanks, lower-case flags, a decimal
// paper size, elements stored out of item order, and elements that differ only by the columns
// the program carries without reading (FOLI_REPITE, FOLI_PAGINA, DAFO_POSYVAR, ...).
const char kTypedFormat[] = R"SQL(
INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA,
  FORM_FONT, FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL, FORM_HORIZONTAL, FORM_PREFFE)
  VALUES (36, 'TIPO', 'CAJA1', 0, 'S', NULL, '', 0, 4.25, NULL, 's', 'X');
INSERT INTO FORMATOS (TIDO_COD, PREF_PRE) VALUES (36, 'NULOS');
INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY,
  DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE, DAFO_LIQUIDA, DAFO_POSYVAR,
  DAFO_ITEM, DAFO_INI, DAFO_CORTARPALABRAS, DAFO_JUSTIFICA, DAFO_PAGINA, DAFO_VERTICAL)
  VALUES (36, 'TIPO', 'PRECIO', 'S', 0, -20, ' 3', 0, 'N', 'Courier', 0, 's', 'S', 7, 0,
          'S', 'D', 2, 'S');
INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_ITEM)
  VALUES (36, 'TIPO', 'CODIGO', 2);
INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_REPITE, DAFO_FONT,
  DAFO_ITEM) VALUES (36, 'TIPO', 'DESCRIPCION', 's', 'n', '', 5);
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, FOLI_Y, FOLI_POSX,
  FOLI_POSY, FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_REPITE, FOLI_PAGINA,
  FOLI_VERTICAL) VALUES (36, 'TIPO', 4, 'T', 0, NULL, 15, 0, ' Precio ', '', 0, 'N', 'S', 1, 'S');
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, FOLI_Y, FOLI_POSX,
  FOLI_POSY, FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_REPITE)
  VALUES (36, 'TIPO', 4, 'T', 0, NULL, 15, 0, ' Precio ', '', 0, 'N', 'N');
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM) VALUES (36, 'TIPO', 1);
INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_LIQUIDA, FOLI_IMAGEN)
  VALUES (36, 'TIPO', 2, 'g', 's', x'424D00');
COMMIT;
)SQL";

class LabelFormatLoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    installation_ = std::make_unique<Installation>(radevore::testing::makeInstallation(
        dir_->path(), "001", QString::fromUtf8(kExtraFormats) + QString::fromUtf8(kTypedFormat)));
  }
  static void TearDownTestSuite() {
    installation_.reset();
    dir_.reset();
  }

  std::optional<LabelFormat> load(const QString& prefix) {
    db::Attachment company = db::Attachment::open(radevore::testing::companyParams(*installation_));
    db::Transaction tr = company.startTransaction(db::TransactionMode::ReadOnly);
    return loadLabelFormat(company, tr, prefix);
  }

  template <typename Element, typename Member>
  static QStringList texts(const std::vector<Element>& elements, Member member) {
    QStringList list;
    for (const Element& element : elements) list << element.*member;
    return list;
  }
  template <typename Element>
  static std::vector<std::int64_t> items(const std::vector<Element>& elements) {
    std::vector<std::int64_t> list;
    for (const Element& element : elements) list.push_back(element.item.value_or(-1));
    return list;
  }

  static std::unique_ptr<TempDir> dir_;
  static std::unique_ptr<Installation> installation_;
};

std::unique_ptr<TempDir> LabelFormatLoad::dir_;
std::unique_ptr<Installation> LabelFormatLoad::installation_;

TEST_F(LabelFormatLoad, LoadsHeaderAndBothElementListsOfThePrefix) {
  const std::optional<LabelFormat> format = load("RT01");
  ASSERT_TRUE(format);
  EXPECT_EQ(format->header.prefix, "RT01");
  EXPECT_EQ(format->header.labelsPerRow, 3);
  EXPECT_EQ(format->header.labelPitchX, 500);
  EXPECT_EQ(format->header.font, "Arial");
  EXPECT_EQ(texts(format->dataElements, &DataElement::name),
            (QStringList{"CODIGO", "DESCRIPCION", "PRECIO", "CODIGO BARRAS"}));
  EXPECT_EQ(texts(format->staticElements, &StaticElement::type), (QStringList{"C", "L", "T"}));
  EXPECT_TRUE(format->staticElements[0].text.isEmpty());
  EXPECT_EQ(format->staticElements[2].fontSize, 8);
}

TEST_F(LabelFormatLoad, KeepsDeliveryOrderAndOnlyTheFormatsOwnElements) {
  const std::optional<LabelFormat> format = load("RT03");
  ASSERT_TRUE(format);
  EXPECT_TRUE(format->dataElements.empty());
  EXPECT_EQ(items(format->staticElements), (std::vector<std::int64_t>{3, 1, 2}));
  EXPECT_EQ(format->staticElements[1].picture.toHex().toUpper(),
            "424D1E000000000000001A0000000C000000010001000100180030201000");
}

TEST_F(LabelFormatLoad, FormatWithoutElementsHasEmptyLists) {
  const std::optional<LabelFormat> format = load("VACIO");
  ASSERT_TRUE(format);
  EXPECT_EQ(format->header.labelsPerRow, 4);
  EXPECT_TRUE(format->dataElements.empty());
  EXPECT_TRUE(format->staticElements.empty());
}

TEST_F(LabelFormatLoad, PrefixWithQuoteIsFound) {
  const std::optional<LabelFormat> format = load("O'X");
  ASSERT_TRUE(format);
  EXPECT_EQ(format->header.font, "Courier");
  EXPECT_EQ(texts(format->dataElements, &DataElement::name), QStringList{"CODIGO"});
}

TEST_F(LabelFormatLoad, MatchesThePrefixExactly) {
  struct Case {
    QString prefix;
    bool found;
  };
  const Case cases[] = {
      {"rt01", false},      // case counts
      {"RT01 ", false},     // a trailing blank counts
      {"RT0", false},       //
      {"RT02", false},      // a prefix without format
      {"RT05", false},      // a format of another document type
      {"RT09", false},      // stored as 'RT09 '
      {"RT09 ", true},      //
      {"RT0123", true},     // longer than the data elements' prefix column
      {"RT01XYZW", false},  // longer than the column: no truncation error
      {"O'X", true},        // a quote is part of the prefix, not of the statement
      {"O''X", false},      //
      {"O'", false},        //
      {"' or 1=1 --", false}, {"", false},
  };
  for (const Case& c : cases) {
    const std::optional<LabelFormat> format = load(c.prefix);
    EXPECT_EQ(format.has_value(), c.found) << "'" << c.prefix.toStdString() << "'";
    if (format) {
      EXPECT_EQ(format->header.prefix, c.prefix);
    }
  }
}

// The typed model as loaded: nulls read as nullopt (integers) or the empty text (texts and
// flags), an integer 0 is given, flags keep their letter case, texts keep their blanks, and both
// lists keep the delivery order. Columns the program only carries leave no trace: elements that
// differ only by them load equal.
TEST_F(LabelFormatLoad, LoadsEveryColumnIntoItsTypedValue) {
  struct Case {
    const char* prefix;
    FormatHeader header;
    std::vector<DataElement> data;
    std::vector<StaticElement> statics;
  };
  const StaticElement text{.item = 4,
                           .type = "T",
                           .extentX = 0,
                           .extentY = std::nullopt,
                           .posX = 15,
                           .posY = 0,
                           .text = " Precio ",
                           .font = "",
                           .fontSize = 0,
                           .settled = "N"};
  const Case cases[] = {
      {"TIPO",
       {.prefix = "TIPO",
        .printerAlias = "CAJA1",
        .labelsPerRow = 0,
        .labelPitchX = std::nullopt,
        .font = "",
        .fontSize = 0,
        .paperWidth = 4.25,
        .paperHeight = std::nullopt,
        .landscape = "s"},
       {{.item = 7,
         .name = "PRECIO",
         .print = "S",
         .repeat = "N",
         .settled = "s",
         .posX = 0,
         .posY = -20,
         .decimals = " 3",
         .cutStart = 0,
         .cutLength = 0,
         .font = "Courier",
         .fontSize = 0},
        {.item = 2, .name = "CODIGO"},
        {.item = 5, .name = "DESCRIPCION", .print = "s", .repeat = "n", .font = ""}},
       {text,
        text,
        {.item = 1},
        {.item = 2, .type = "g", .settled = "s", .picture = QByteArray("BM\0", 3)}}},
      {"NULOS", {.prefix = "NULOS"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    const std::optional<LabelFormat> format = load(QString::fromLatin1(c.prefix));
    ASSERT_TRUE(format);
    EXPECT_EQ(format->header, c.header);
    ASSERT_EQ(format->dataElements.size(), c.data.size());
    for (size_t i = 0; i < c.data.size(); ++i)
      EXPECT_EQ(format->dataElements[i], c.data[i]) << "data element " << i;
    ASSERT_EQ(format->staticElements.size(), c.statics.size());
    for (size_t i = 0; i < c.statics.size(); ++i)
      EXPECT_EQ(format->staticElements[i], c.statics[i]) << "static element " << i;
  }
}

// One rule for a column the model reads that its table lacks: the load fails with the data
// layer's error naming the column and the table, whatever the rows hold. A column the program
// only carries may be missing.
class LabelFormatColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = radevore::testing::makeInstallation(
        dir_.path(), "001",
        "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE) VALUES (36, 'VACIO');\nCOMMIT;\n");
    company_ = db::Attachment::open(radevore::testing::companyParams(installation_));
  }

  std::optional<LabelFormat> load(const QString& prefix) {
    db::Transaction tr = company_.startTransaction(db::TransactionMode::ReadOnly);
    return loadLabelFormat(company_, tr, prefix);
  }

  radevore::testing::TempDir dir_;
  radevore::testing::Installation installation_;
  db::Attachment company_;
};

TEST_F(LabelFormatColumns, ATableWithoutAColumnTheModelReadsFailsTheLoadNamingIt) {
  struct Case {
    const char* table;
    const char* column;
    const char* type;  // to put it back
  };
  const Case cases[] = {
      {"FORMATOS", "FORM_FSIZE", "INTEGER"},
      {"FORMATOS", "FORM_HORIZONTAL", "CHAR(1)"},
      {"FORMATO_DATOS", "DAFO_LONG", "INTEGER"},
      {"FORMATO_DATOS", "DAFO_FORMATO", "VARCHAR(20)"},
      {"FORMATO_DATOS", "DAFO_IMPRIME", "CHAR(1)"},
      {"FORMATO_LINEAS", "FOLI_IMAGEN", "BLOB SUB_TYPE 0"},
      {"FORMATO_LINEAS", "FOLI_LIQUIDA", "CHAR(1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    company_.execute(QStringLiteral("alter table %1 drop %2").arg(c.table, c.column));
    try {
      load("RT01");
      ADD_FAILURE() << "loaded without the column";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.text(), QStringLiteral("Field '%1' not found in %2").arg(c.column, c.table));
    }
    // The same for a format without any elements.
    EXPECT_THROW(load("VACIO"), db::DbError);
    company_.execute(QStringLiteral("alter table %1 add %2 %3").arg(c.table, c.column, c.type));
    EXPECT_TRUE(load("RT01").has_value());
  }

  for (const char* carried : {"FOLI_REPITE", "FOLI_PAGINA", "FOLI_VERTICAL"})
    company_.execute(QStringLiteral("alter table FORMATO_LINEAS drop %1").arg(carried));
  company_.execute(QStringLiteral("alter table FORMATO_DATOS drop DAFO_POSYVAR"));
  company_.execute(QStringLiteral("alter table FORMATOS drop FORM_PREFFE"));
  const std::optional<LabelFormat> format = load("RT01");
  ASSERT_TRUE(format);
  EXPECT_EQ(format->staticElements.size(), 3u);
  EXPECT_EQ(format->dataElements.size(), 4u);
}

}  // namespace
}  // namespace radevore::labels
