// The catalogue's own rules about look-up answers, with answers chosen by the test: which
// look-up a name asks with which key, when it asks nothing, and how an answer of each kind
// prints. The answers the company database gives are tested with the real look-ups
// (tests/print/company_lookups_test.cpp, data_catalogue_test.cpp).

#include <gtest/gtest.h>

#include <map>

#include "format_builders.h"
#include "render/data_catalogue.h"
#include "support/recording_canvas.h"

namespace radevore::render {
namespace {

using namespace radevore::testing;

// Gives the answers it was told and notes every question.
class ToldLookups : public CatalogueLookups {
 public:
  void expectArticles(const QStringList&) override {}
  Value article(Article which, const QString& code) override {
    asked.push_back(QStringLiteral("article %1 %2").arg(static_cast<int>(which)).arg(code));
    return answer;
  }
  Value audit(Audit which, std::int64_t document) override {
    asked.push_back(QStringLiteral("audit %1 %2").arg(static_cast<int>(which)).arg(document));
    return answer;
  }

  Value answer;
  QStringList asked;
};

// A record with every column a data name reads, null but the article and its price.
labels::LabelRecord recordOf(const QString& article) {
  QStringList columns{"ARTICULO", "PRECIO"};
  for (const QString& name : DataCatalogue::names()) {
    for (const RecordColumnUse& use : DataCatalogue::recordColumnsOf(name)) {
      if (!columns.contains(use.column)) columns << use.column;
    }
  }
  std::vector<Value> values(static_cast<size_t>(columns.size()));
  values[0] = Value::text(article);
  values[1] = Value::decimal(500050, 2);
  return record(columns, std::move(values));
}

labels::DataElement element(const QString& name) {
  return labels::DataElement{.name = name, .decimals = "2"};
}

// What one element prints (empty: nothing) and what it asked.
std::pair<QString, QStringList> printOnce(const QString& name, const Value& answer,
                                          const QString& document = QStringLiteral("555")) {
  ToldLookups lookups;
  lookups.answer = answer;
  DataCatalogue catalogue(lookups, RegionalSettings(QLocale("es_CO")),
                          {{}, {}, [document] { return document; }});
  report::RecordingCanvas canvas;
  catalogue.print(canvas, element(name), recordOf("A'1 "), 1, 1);
  QString printed;
  for (const auto& call : canvas.calls()) printed += call.op + u':' + call.text;
  return {printed, lookups.asked};
}

// The article look-up a name asks is known before any label is printed, so that the print run
// can have it answered for each batch: it is the one printing the name asks.
TEST(DataCatalogueAnswers, TheArticleLookUpOfANameIsKnownBeforePrinting) {
  for (const QString& name : DataCatalogue::names()) {
    SCOPED_TRACE(name.toStdString());
    const QStringList articleQuestions = printOnce(name, Value::text("S")).second.filter("article");
    const auto which = DataCatalogue::articleLookupOf(name);
    const QStringList expected =
        which ? QStringList{QStringLiteral("article %1 A'1 ").arg(static_cast<int>(*which))}
              : QStringList();
    EXPECT_EQ(articleQuestions, expected);
  }
  EXPECT_FALSE(DataCatalogue::articleLookupOf("unidad"));
  EXPECT_FALSE(DataCatalogue::articleLookupOf("NO EXISTE"));
}

TEST(DataCatalogueAnswers, EachNameAsksItsLookUpWithTheRecordsArticleOrTheDocument) {
  const std::map<QString, QString> questions = {
      {"PRECIO LIBRA", "article 0 A'1 "},  {"UNIDAD", "article 1 A'1 "},
      {"CODIGO INVIMA", "article 2 A'1 "}, {"FECHA REGISTRO", "audit 0 555"},
      {"HORA REGISTRO", "audit 1 555"},    {"USUARIO REGISTRO", "audit 2 555"},
  };
  for (const QString& name : DataCatalogue::names()) {
    SCOPED_TRACE(name.toStdString());
    const auto found = questions.find(name);
    const QStringList expected =
        found == questions.end() ? QStringList() : QStringList{found->second};
    EXPECT_EQ(printOnce(name, Value::text("S")).second, expected);
  }
  // The document as a number: leading zeros go.
  EXPECT_EQ(printOnce("HORA REGISTRO", Value::text("x"), "0555").second,
            QStringList{"audit 1 555"});
}

TEST(DataCatalogueAnswers, AnAnswerPrintsInItsTextFormAndAnEmptyOneNotAtAll) {
  const struct {
    const char* name;
    Value answer;
    const char* printed;
  } cases[] = {
      {"UNIDAD", Value::text("KG"), "PrintAt:KG"},
      {"UNIDAD", Value::text(""), ""},
      {"UNIDAD", Value(), ""},
      {"CODIGO INVIMA", Value::text("RSA-1"), "PrintAt:RSA-1"},
      {"CODIGO INVIMA", Value::decimal(12345, 2), "PrintAt:123,45"},
      {"FECHA REGISTRO", Value::date(QDate(2024, 3, 5)), nullptr},  // the short date
      {"FECHA REGISTRO", Value(), ""},
      {"HORA REGISTRO", Value::text("17:45:10"), "PrintAt:17:45:10"},
      {"USUARIO REGISTRO", Value::text(""), ""},
      // Half of the record's price, only for the weight flag exactly "S".
      {"PRECIO LIBRA", Value::text("S"), "PrintRightAt:$2.500,25"},
      {"PRECIO LIBRA", Value::text("s"), ""},
      {"PRECIO LIBRA", Value::text("N"), ""},
      {"PRECIO LIBRA", Value(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.answer.toText().toStdString());
    const QString expected =
        c.printed ? QString::fromUtf8(c.printed)
                  : QStringLiteral("PrintAt:") +
                        QLocale("es_CO").toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    EXPECT_EQ(printOnce(QString::fromLatin1(c.name), c.answer).first, expected);
  }
}

TEST(DataCatalogueAnswers, WithoutADocumentOfDigitsTheAuditNamesAskNothing) {
  for (const char* document : {"", "55a", " 555", "-555", "5 55", "99999999999999999999"}) {
    SCOPED_TRACE(document);
    for (const char* name : {"FECHA REGISTRO", "HORA REGISTRO", "USUARIO REGISTRO"}) {
      const auto [printed, asked] =
          printOnce(QString::fromLatin1(name), Value::text("X"), QString::fromLatin1(document));
      EXPECT_TRUE(printed.isEmpty());
      EXPECT_TRUE(asked.isEmpty());
    }
  }
}

}  // namespace
}  // namespace radevore::render
