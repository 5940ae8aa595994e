#include "label_source/label_record_source.h"

#include <gtest/gtest.h>

#include "db/db_error.h"
#include "db/statement.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"

namespace radevore::labels {
namespace {

using db::Value;

TEST(QuantityBreakTotal, MultipliesPriceByQuantityInFixedPoint) {
  struct Case {
    Value price, quantity;
    std::optional<std::int64_t> units;
  } cases[] = {
      {Value::decimal(123450, 2), Value::decimal(30000, 4), 37035000},  // 3703.5000
      {Value::decimal(150, 2), Value::decimal(1, 4), 2},                // 0.00015 -> 0.0002
      {Value::decimal(50, 2), Value::decimal(1, 4), 0},                 // 0.00005 -> 0.0000
      {Value::decimal(250, 2), Value::decimal(1, 4), 2},                // 0.00025 -> 0.0002
      {Value::decimal(180000, 2), Value::decimal(0, 4), 0},             // a quantity of 0
      {Value::decimal(-150, 2), Value::decimal(1, 4), -2},
      {Value::decimal(1000, 2), Value(), std::nullopt},
      {Value(), Value::decimal(30000, 4), std::nullopt},
      {Value(), Value(), std::nullopt},
      {Value::integer(7), Value::decimal(15000, 4), 105000},
      {Value::text("2.5"), Value::decimal(20000, 4), 50000},
      {Value::text(""), Value::decimal(20000, 4), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price.toText().toStdString() + " x " + c.quantity.toText().toStdString());
    const auto total = quantityBreakTotal(c.price, c.quantity);
    ASSERT_EQ(total.has_value(), c.units.has_value());
    if (total) {
      EXPECT_EQ(total->units(), *c.units);
    }
  }
}

// A company database with labels queued for RT01, fetched through impr_articulo.
class LabelRecordSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = testing::makeInstallation(dir_.path());
    attachment_ = db::Attachment::open(testing::companyParams(installation_));
  }

  void queue(const QStringList& codes) {
    for (const QString& code : codes) {
      attachment_.execute("insert into rotulos_pendientes (pref_pre, arti_cod) values ('RT01', ?)",
                          {Value::text(code)});
    }
  }

  std::vector<LabelRecord> fetch(const QString& prefix = "RT01", qint64 priceList = 4) {
    db::Transaction tr = attachment_.startTransaction();
    auto records = fetchLabelRecords(attachment_, tr, prefix, priceList);
    tr.commit();
    return records;
  }

  // The first row of the unit and bar code of one article, asked on its own.
  std::optional<db::Row> singleUnitAndBarcode(const QString& code) {
    const db::RowSet rows = attachment_.query(
        "select arti_unidad, coba_cod from barras_articulo b, articulo a where a.arti_cod = "
        "b.arti_cod and a.arti_unidad = b.coba_unidad and a.arti_cod = cast(? as varchar(100))",
        {Value::text(code)});
    if (rows.empty()) return std::nullopt;
    return rows.rows[0];
  }

  testing::TempDir dir_;
  testing::Installation installation_;
  db::Attachment attachment_;
};

TEST_F(LabelRecordSourceTest, KeepsDeliveryOrderAndComputesUnitBarcodeAndTotals) {
  queue({"00600", "00123", "00300", "A'1", "00123", "00500", "00200"});
  const auto records = fetch();
  ASSERT_EQ(records.size(), 7u);

  struct Expected {
    const char* code;
    Value unidad, barras;
  } expected[] = {
      {"00600", Value::text("UND"), Value::text("ABCDEFGHIJKLMNOPQRST")},  // 25 cut to 20
      {"00123", Value::text("UND"), Value::text("7701234567890")},         // not the CAJ code
      {"00300", Value(), Value()},  // no barcode of its own unit KG
      {"A'1", Value::text("UND"), Value::text("7700000000011")},
      {"00123", Value::text("UND"), Value::text("7701234567890")},
      {"00500", Value::text("UND"), Value::text("7700000005001")},  // the first of two
      {"00200", Value(), Value()},                                  // no unit at all
  };
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(expected[i].code);
    EXPECT_EQ(records[i].text(u"ARTICULO"), expected[i].code);
    EXPECT_EQ(records[i].unidad, expected[i].unidad);
    EXPECT_EQ(records[i].barras, expected[i].barras);
  }

  // 00123 in list 4: 1234.50 x 3, 1.50 x 0.0001, 0.50 x 0.0001, 10.00 x null.
  const auto& totals = records[1].totPrecio;
  ASSERT_TRUE(totals[0] && totals[1] && totals[2]);
  EXPECT_EQ(totals[0]->units(), 37035000);
  EXPECT_EQ(totals[1]->units(), 2);
  EXPECT_EQ(totals[2]->units(), 0);
  EXPECT_FALSE(totals[3].has_value());
  // 00500: 1800.00 x 0.0000 is present and 0.
  ASSERT_TRUE(records[5].totPrecio[0].has_value());
  EXPECT_EQ(records[5].totPrecio[0]->units(), 0);
  for (size_t n = 1; n < 4; ++n) EXPECT_FALSE(records[5].totPrecio[n].has_value());
  // 00200 has no prices at all.
  for (const auto& t : records[6].totPrecio) EXPECT_FALSE(t.has_value());
}

TEST_F(LabelRecordSourceTest, BatchedLookupAnswersAsTheSingleArticleQuery) {
  attachment_.execute(
      "insert into articulo (arti_cod, arti_unidad) values ('00800', 'UNIDAD1234')");
  attachment_.execute("insert into barras_articulo values ('00800', '', 'UNIDAD1234')");
  queue({"00123", "00300", "A'1", "00500", "00600", "00700", "00200", "00800", "NOEXISTE"});
  const auto records = fetch();
  ASSERT_EQ(records.size(), 9u);
  for (const LabelRecord& r : records) {
    const QString code = r.text(u"ARTICULO");
    SCOPED_TRACE(code.toStdString());
    const std::optional<db::Row> single = singleUnitAndBarcode(code);
    if (!single) {
      EXPECT_TRUE(r.unidad.isNull());
      EXPECT_TRUE(r.barras.isNull());
      continue;
    }
    EXPECT_EQ(r.unidad.toText(), single->at(0).toText().left(8));
    EXPECT_EQ(r.barras.toText(), single->at(1).toText().left(20));
  }
  EXPECT_EQ(records[5].unidad.toText(), "PAQ");
  EXPECT_EQ(records[7].unidad, Value::text("UNIDAD12"));  // 10 characters cut to 8
  EXPECT_EQ(records[7].barras, Value::text(""));          // an empty code is not null
}

TEST_F(LabelRecordSourceTest, ReturnsNothingWhenNothingIsQueued) {
  EXPECT_TRUE(fetch().empty());
}

TEST_F(LabelRecordSourceTest, TheProcedureCallRunsInTheCallersTransaction) {
  queue({"00123"});
  {
    db::Transaction tr = attachment_.startTransaction();
    EXPECT_EQ(fetchLabelRecords(attachment_, tr, "RT01", 4).size(), 1u);
    tr.rollback();
  }
  // Rolled back: the label is still queued.
  EXPECT_EQ(fetch().size(), 1u);
  EXPECT_TRUE(fetch().empty());
}

TEST_F(LabelRecordSourceTest, ALookupErrorEndsTheFetch) {
  attachment_.execute("drop table barras_articulo");
  queue({"00123"});
  db::Transaction tr = attachment_.startTransaction();
  try {
    fetchLabelRecords(attachment_, tr, "RT01", 4);
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.text().contains("BARRAS_ARTICULO", Qt::CaseInsensitive)) << e.what();
  }
}

TEST_F(LabelRecordSourceTest, AStatementTheDatabaseRejectsRaisesItsError) {
  attachment_.execute("drop procedure impr_articulo");
  db::Transaction tr = attachment_.startTransaction();
  try {
    fetchLabelRecords(attachment_, tr, "RT01", 4);
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.text().contains("IMPR_ARTICULO", Qt::CaseInsensitive)) << e.what();
  }
}

// The procedure gets the prefix as it is, quotes and all, and the price list as a number: the
// labels of that prefix only, each priced from that list.
TEST_F(LabelRecordSourceTest, TheProcedureTakesThePrefixAndThePriceListAsGiven) {
  for (const char* prefix : {"O'X", "O''X"}) {
    attachment_.execute("insert into rotulos_pendientes (pref_pre, arti_cod) values (?, ?)",
                        {Value::text(prefix), Value::text(prefix[2] == 'X' ? "00123" : "00300")});
  }
  queue({"00500"});
  const struct {
    const char* prefix;
    qint64 priceList;
    const char* code;      // the one label expected, or null for none
    const char* listName;  // null: a list that does not exist, no list and no price
  } cases[] = {
      {"O'X", 12, "00123", "MAYORISTAS"}, {"O''X", 3, "00300", "DISTRIBUIDORES"},
      {"O'", 4, nullptr, nullptr},        {"x'or'1", 4, nullptr, nullptr},
      {"RT01", 99, "00500", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    const auto records = fetch(QString::fromLatin1(c.prefix), c.priceList);
    if (!c.code) {
      EXPECT_TRUE(records.empty());
      continue;
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text(u"ARTICULO"), c.code);
    if (c.listName) {
      EXPECT_EQ(records[0][u"LISTAP"].toIntegerOr0(), c.priceList);
      EXPECT_EQ(records[0].text(u"NOMLISTA"), c.listName);
    } else {
      EXPECT_TRUE(records[0][u"LISTAP"].isNull());
      EXPECT_TRUE(records[0][u"PRECIO"].isNull());
    }
  }
}

// The records are read a batch ahead of the caller on a thread of the stream's own (100, then
// 500 at a time). Whatever row the procedure fails at, the records before that row's batch come
// out in queue order, then the database's error, then nothing; rolled back, every label is still
// queued. Closing or dropping the stream part-way leaves the transaction to its owner alike.
struct ReadAheadCase {
  const char* name;
  int failingLabel;     // 1-based; 0: the procedure does not fail
  int takeBeforeClose;  // with no failure: records taken before the stream is left
  bool closeExplicitly;
  int handedOut;  // records next() returns before the error (or before leaving)
};

class LabelRecordReadAhead : public ::testing::TestWithParam<ReadAheadCase> {};

TEST_P(LabelRecordReadAhead, KeepsTheProcedureOrderUpToAnErrorAndLeavesEveryLabelQueued) {
  const ReadAheadCase& c = GetParam();
  constexpr int kQueued = 1300;
  testing::TempDir dir;
  const testing::Installation installation = testing::makeInstallation(dir.path());
  db::Attachment company = db::Attachment::open(testing::companyParams(installation));
  const QStringList queued = testing::queueNumberedLabels(company, "RT01", kQueued);
  if (c.failingLabel > 0) {
    // The procedure takes each label off the queue as it returns it: refusing the delete of
    // one label fails the procedure at that row.
    company.execute("create exception rotulo_retenido 'Rotulo retenido por la prueba'");
    company.execute(QStringLiteral("create trigger retener for rotulos_pendientes before delete "
                                   "as begin if (old.arti_cod = '%1') then exception "
                                   "rotulo_retenido; end")
                        .arg(queued[c.failingLabel - 1]));
  }

  QStringList handedOut;
  db::Transaction tr = company.startTransaction();
  {
    LabelRecordStream stream(company, tr, "RT01", 4);
    if (c.failingLabel > 0) {
      try {
        while (const LabelRecord* r = stream.next()) handedOut << r->article();
        FAIL() << "no error";
      } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains("Rotulo retenido por la prueba")) << e.what();
      }
      EXPECT_EQ(stream.next(), nullptr);
    } else {
      while (handedOut.size() < c.takeBeforeClose) handedOut << stream.next()->article();
      if (c.closeExplicitly) {
        stream.close();
        EXPECT_EQ(stream.next(), nullptr);
      }
    }
  }
  tr.rollback();
  // Only the reading thread used the connection while it read.
  EXPECT_EQ(company.threadRule()->strayUses(), 0);

  EXPECT_EQ(handedOut, queued.mid(0, c.handedOut));
  EXPECT_EQ(testing::queuedArticles(company, "RT01"), queued);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, LabelRecordReadAhead,
    ::testing::Values(ReadAheadCase{"FailsAtTheFirstRow", 1, 0, false, 0},
                      ReadAheadCase{"FailsAtTheLastRowOfTheFirstBatch", 100, 0, false, 0},
                      ReadAheadCase{"FailsAtTheFirstRowOfTheSecondBatch", 101, 0, false, 100},
                      ReadAheadCase{"FailsInTheThirdBatch", 700, 0, false, 600},
                      ReadAheadCase{"FailsAtTheLastRow", 1300, 0, false, 1100},
                      ReadAheadCase{"ClosedAfterOneRecord", 0, 1, true, 1},
                      ReadAheadCase{"ClosedInTheSecondBatch", 0, 150, true, 150},
                      ReadAheadCase{"DroppedInTheSecondBatch", 0, 150, false, 150}),
    [](const ::testing::TestParamInfo<ReadAheadCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace radevore::labels
