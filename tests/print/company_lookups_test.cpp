#include "print/company_lookups.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "core/error.h"
#include "db/db_error.h"
#include "support/fixture_db.h"

namespace radevore::print {
namespace {

using Article = render::CatalogueLookups::Article;
using Audit = render::CatalogueLookups::Audit;
using db::Value;

// Beside the fixture's articles and document 555: articles that differ only in case, one with
// every looked-up column null; document 556 whose latest insertion is stored first and has no
// user, 557 with only an update, 558 inserted under another document type.
const char kExtra[] = R"SQL(
INSERT INTO ARTICULO (ARTI_COD, ARTI_UNIDAD, ARTI_PESOAUTO, ARTI_INVIMA) VALUES ('Ab', 'KG', 'S', 'INV-Ab');
INSERT INTO ARTICULO (ARTI_COD, ARTI_UNIDAD, ARTI_PESOAUTO, ARTI_INVIMA) VALUES ('AB', 'UND', 'N', '');
INSERT INTO ARTICULO (ARTI_COD) VALUES ('NULOS');
INSERT INTO AUDITORIA VALUES (20, 101, 'I', 556, '2024-04-02', '11:00:00', NULL);
INSERT INTO AUDITORIA VALUES (10, 101, 'I', 556, '2024-04-01', '10:00:00.999', 'ANA');
INSERT INTO AUDITORIA VALUES (30, 101, 'U', 557, '2024-04-03', '12:00:00', 'LUIS');
INSERT INTO AUDITORIA VALUES (40, 1, 'I', 558, '2024-04-04', '13:00:00', 'MARIA');
COMMIT;
)SQL";

class CompanyLookupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = testing::makeInstallation(dir_.path(), "001", kExtra);
    attachment_ = db::Attachment::open(testing::companyParams(installation_));
    tr_ = attachment_.startTransaction(db::TransactionMode::ReadOnly);
  }

  testing::TempDir dir_;
  testing::Installation installation_;
  db::Attachment attachment_;
  db::Transaction tr_;
};

// Codes are compared by the database (blank padding, exact case, any length, quotes as data);
// a null column is an answer of its own, and so is an article that does not exist: both null.
TEST_F(CompanyLookupsTest, ArticleAnswersAreTheArticlesColumns) {
  const struct {
    const char* code;
    Value pesoAuto, unidad, invima;
  } cases[] = {
      {"00123", Value::text("N"), Value::text("UND"), Value::text("RSA-0012345-2020")},
      {"00400", Value::text("S"), Value::text("LB"), Value()},
      {"A'1", Value::text("N"), Value::text("UND"), Value()},
      {"Ab", Value::text("S"), Value::text("KG"), Value::text("INV-Ab")},
      {"AB", Value::text("N"), Value::text("UND"), Value::text("")},
      {"AB  ", Value::text("N"), Value::text("UND"), Value::text("")},
      {"ab", Value(), Value(), Value()},
      {"NULOS", Value(), Value(), Value()},
      {"NOEXISTE", Value(), Value(), Value()},
      {"", Value(), Value(), Value()},
      {"' or ''='", Value(), Value(), Value()},
      {"999999999999999999999999999999", Value(), Value(), Value()},  // longer than the column
  };
  QStringList codes;
  for (const auto& c : cases) codes << QString::fromLatin1(c.code);

  CompanyLookups lookups(attachment_, tr_);
  lookups.expectArticles(codes);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.code + "'");
    const QString code = QString::fromLatin1(c.code);
    EXPECT_EQ(lookups.article(Article::PesoAuto, code), c.pesoAuto);
    EXPECT_EQ(lookups.article(Article::Unidad, code), c.unidad);
    EXPECT_EQ(lookups.article(Article::Invima, code), c.invima);
  }
  // One query per look-up for all the announced codes.
  EXPECT_EQ(lookups.queries(), 3);

  // A code that was not announced is asked on its own, once.
  EXPECT_EQ(lookups.article(Article::Unidad, "00300"), Value::text("KG"));
  EXPECT_EQ(lookups.article(Article::Unidad, "00300"), Value::text("KG"));
  EXPECT_EQ(lookups.queries(), 4);
}

// The record stream announces the batch it reads ahead while the one before is still drawn: the
// announcement answers, at once, the look-ups asked before in the run, and the codes announced
// before stay announced, so that neither batch costs a query per label.
TEST_F(CompanyLookupsTest, AnAnnouncementAnswersTheLookupsAskedBeforeAndKeepsTheBatchBefore) {
  CompanyLookups lookups(attachment_, tr_);
  lookups.expectArticles({"00123", "00400"});
  EXPECT_EQ(lookups.article(Article::Unidad, "00123"), Value::text("UND"));
  EXPECT_EQ(lookups.queries(), 1);

  lookups.expectArticles({"00300", "Ab"});
  EXPECT_EQ(lookups.queries(), 2);  // asked for the new codes when announced
  EXPECT_EQ(lookups.article(Article::Unidad, "00400"), Value::text("LB"));
  EXPECT_EQ(lookups.article(Article::Unidad, "00300"), Value::text("KG"));
  EXPECT_EQ(lookups.article(Article::Unidad, "Ab"), Value::text("KG"));
  EXPECT_EQ(lookups.queries(), 2);

  // A look-up not asked before is not asked ahead; asked, it answers both batches at once.
  EXPECT_EQ(lookups.article(Article::PesoAuto, "00400"), Value::text("S"));
  EXPECT_EQ(lookups.article(Article::PesoAuto, "Ab"), Value::text("S"));
  EXPECT_EQ(lookups.article(Article::PesoAuto, "00123"), Value::text("N"));
  EXPECT_EQ(lookups.queries(), 3);
}

// A look-up expected from the start is answered by the first announcement already; the others
// still wait until they are asked.
TEST_F(CompanyLookupsTest, AnExpectedLookupIsAnsweredFromTheFirstAnnouncement) {
  CompanyLookups lookups(attachment_, tr_);
  lookups.expectArticleLookup(Article::Unidad);
  lookups.expectArticleLookup(Article::Unidad);
  EXPECT_EQ(lookups.queries(), 0);  // nothing to ask before codes are announced

  lookups.expectArticles({"00123", "00400"});
  EXPECT_EQ(lookups.queries(), 1);
  EXPECT_EQ(lookups.article(Article::Unidad, "00400"), Value::text("LB"));
  EXPECT_EQ(lookups.article(Article::Unidad, "00123"), Value::text("UND"));
  EXPECT_EQ(lookups.queries(), 1);

  lookups.expectArticles({"00300", "Ab"});
  EXPECT_EQ(lookups.queries(), 2);
  EXPECT_EQ(lookups.article(Article::Unidad, "Ab"), Value::text("KG"));
  EXPECT_EQ(lookups.article(Article::Invima, "Ab"), Value::text("INV-Ab"));
  EXPECT_EQ(lookups.queries(), 3);
}

// The latest insertion (highest id, whatever the storage order) of a document of type 101
// answers, its value null or not; the time is cut to its first 8 characters.
TEST_F(CompanyLookupsTest, AuditAnswersAreThoseOfTheLatestInsertionOfTheDocument) {
  const struct {
    std::int64_t document;
    Value fecha, hora, usuario;
  } cases[] = {
      {555, Value::date(QDate(2024, 3, 5)), Value::text("17:45:10"), Value::text("PEDRO")},
      {556, Value::date(QDate(2024, 4, 2)), Value::text("11:00:00"), Value()},
      {557, Value(), Value(), Value()},  // updated, never inserted
      {558, Value(), Value(), Value()},  // another document type
      {999, Value(), Value(), Value()},
  };
  CompanyLookups lookups(attachment_, tr_);
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.document);
      EXPECT_EQ(lookups.audit(Audit::Fecha, c.document), c.fecha);
      EXPECT_EQ(lookups.audit(Audit::Hora, c.document), c.hora);
      EXPECT_EQ(lookups.audit(Audit::Usuario, c.document), c.usuario);
    }
    // Each look-up asked once per document, answers kept for the second pass.
    EXPECT_EQ(lookups.queries(), 15);
  }
}

// Nothing is asked before an answer is needed; an error of the database reaches the caller.
TEST_F(CompanyLookupsTest, QueriesRunOnlyWhenAskedAndTheirErrorsPropagate) {
  tr_.rollback();
  attachment_.execute("drop table auditoria");
  tr_ = attachment_.startTransaction(db::TransactionMode::ReadOnly);
  CompanyLookups lookups(attachment_, tr_);
  lookups.expectArticles({"00123"});
  EXPECT_EQ(lookups.queries(), 0);
  EXPECT_EQ(lookups.article(Article::Unidad, "00123"), Value::text("UND"));
  try {
    lookups.audit(Audit::Fecha, 555);
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.text().contains("AUDITORIA", Qt::CaseInsensitive)) << e.what();
  }
}

// In a print run nothing is asked from article() and audit(): what was expected and announced is
// answered, anything else is an error without a query.
TEST_F(CompanyLookupsTest, OnlyKeptAnswersAsksNothingMore) {
#ifndef QT_NO_DEBUG
  GTEST_SKIP() << "a debug build stops at a look-up that was not prepared";
#endif
  CompanyLookups lookups(attachment_, tr_);
  lookups.expectArticleLookup(Article::Unidad);
  lookups.expectAudit(Audit::Usuario, 556);
  lookups.expectArticles({"00123", "00300"});
  lookups.onlyKeptAnswers();
  const int asked = lookups.queries();
  EXPECT_EQ(lookups.article(Article::Unidad, "00300"), Value::text("KG"));
  EXPECT_EQ(lookups.audit(Audit::Usuario, 556), Value());  // its latest insertion has no user
  for (const auto& ask : std::vector<std::function<void()>>{
           [&] { lookups.article(Article::Unidad, "00400"); },  // not announced
           [&] { lookups.article(Article::Invima, "00123"); },  // not expected
           [&] { lookups.audit(Audit::Fecha, 556); }}) {        // not expected
    EXPECT_THROW(ask(), Error);
  }
  EXPECT_EQ(lookups.queries(), asked);
}

// ARTI_INVIMA computed by a function that waits while GATE has a row, counting in GATE_WAITS the
// evaluations that reached it. It looks at GATE in a transaction of its own, so that it sees the
// test open the gate from another attachment.
const char kGatedInvima[] = R"SQL(
CREATE TABLE GATE (CLOSED INTEGER);
CREATE SEQUENCE GATE_WAITS;
COMMIT;
SET TERM ^ ;
CREATE FUNCTION INVIMA_GATED (CODE VARCHAR(15)) RETURNS VARCHAR(30) AS
  DECLARE CLOSED INTEGER = 1;
  DECLARE W BIGINT;
BEGIN
  W = GEN_ID(GATE_WAITS, 1);
  WHILE (CLOSED > 0) DO
    IN AUTONOMOUS TRANSACTION DO
      SELECT COUNT(*) FROM GATE INTO :CLOSED;
  RETURN 'INV-' || CODE;
END^
SET TERM ; ^
ALTER TABLE ARTICULO DROP ARTI_INVIMA;
ALTER TABLE ARTICULO ADD ARTI_INVIMA COMPUTED BY (INVIMA_GATED(ARTI_COD));
COMMIT;
)SQL";

// The renderer asks about the batch it draws while the reading thread announces the next one:
// the answers it has come at once, however long the announcement's query takes.
TEST(CompanyLookupsConcurrency, AnswersKnownAreReadWhileAnAnnouncementIsAsked) {
  testing::TempDir dir;
  const testing::Installation installation =
      testing::makeInstallation(dir.path(), "001", kGatedInvima);
  db::Attachment attachment = db::Attachment::open(testing::companyParams(installation));
  db::Transaction tr = attachment.startTransaction(db::TransactionMode::ReadOnly);
  db::Attachment gate = db::Attachment::open(testing::companyParams(installation));
  const auto waits = [&] {
    return gate.query("select gen_id(gate_waits, 0) from rdb$database")
        .rows.at(0)
        .at(0)
        .asInteger();
  };

  CompanyLookups lookups(attachment, tr);
  lookups.expectArticleLookup(Article::Invima);
  lookups.expectArticles({"00123"});
  ASSERT_EQ(lookups.queries(), 1);

  gate.execute("insert into gate values (1)");
  std::thread reader([&] { lookups.expectArticles({"00400"}); });
  // The announcement's query is waiting at the gate once it has counted itself.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waits() < 2 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool queryWaits = waits() == 2;
  auto known =
      std::async(std::launch::async, [&] { return lookups.article(Article::Invima, "00123"); });
  const bool answeredMeanwhile =
      known.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  const long long waitsWhileClosed = waits();
  gate.execute("delete from gate");
  reader.join();

  ASSERT_TRUE(queryWaits);
  EXPECT_TRUE(answeredMeanwhile);
  EXPECT_EQ(waitsWhileClosed, 2);  // nothing else was asked meanwhile
  EXPECT_EQ(known.get(), Value::text("INV-00123"));
  // The announcement's answers were kept: no query for them.
  EXPECT_EQ(lookups.article(Article::Invima, "00400"), Value::text("INV-00400"));
  EXPECT_EQ(lookups.queries(), 2);
}

}  // namespace
}  // namespace radevore::print
