// The print run's look-ups and the connection's thread rule: while the labels are read, all of
// the run's database work is done by the reading thread, the drawing thread only reads answers
// already kept, whatever the limit on the answers kept; a look-up the database refuses for one
// article ends the run at that article's label; every label stays queued unless its job was
// handed over.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

#include "db/attachment.h"
#include "db/db_error.h"
#include "print/print_run.h"
#include "print_run_fakes.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/recording_messages.h"

namespace radevore::print {
namespace {

constexpr int kQueued = 1300;  // three batches of records, 1,300 distinct articles

// RT01 also prints each label's unit and health registry code, both article look-ups; every
// queued label has an article of its own, unit U<n> and registry code I<n>. The registry code is
// computed, and each computation counts itself in INVIMA_READS, which another attachment sees at
// once: the test can tell how far the reading thread's look-ups have gone.
const char kLookupElements[] =
    "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, "
    "DAFO_POSY, DAFO_FORMATO, DAFO_REPITE, DAFO_ITEM) VALUES (36, 'RT01', 'UNIDAD', 'S', 10, 40, "
    "'2', 'N', 9);\n"
    "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, "
    "DAFO_POSY, DAFO_FORMATO, DAFO_REPITE, DAFO_ITEM) VALUES (36, 'RT01', 'CODIGO INVIMA', 'S', "
    "10, 60, '2', 'N', 10);\n"
    "CREATE SEQUENCE INVIMA_READS;\n"
    "COMMIT;\n"
    "SET TERM ^ ;\n"
    "CREATE FUNCTION INVIMA_COUNTED (CODE VARCHAR(15)) RETURNS VARCHAR(30) AS "
    "DECLARE W BIGINT; BEGIN W = GEN_ID(INVIMA_READS, 1); RETURN 'I' || SUBSTRING(CODE FROM 2); "
    "END^\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1300) DO BEGIN "
    "INSERT INTO ARTICULO (ARTI_COD, ARTI_UNIDAD) VALUES ('L' || LPAD(:I, 5, '0'), "
    "'U' || LPAD(:I, 5, '0')); I = I + 1; END END^\n"
    "SET TERM ; ^\n"
    "ALTER TABLE ARTICULO DROP ARTI_INVIMA;\n"
    "ALTER TABLE ARTICULO ADD ARTI_INVIMA COMPUTED BY (INVIMA_COUNTED(ARTI_COD));\n"
    "COMMIT;\n";

// What a job drew: the article codes (between asterisks), units and registry codes, in order.
struct Drawn {
  QStringList codes, units, registry;
};

Drawn drawnBy(const report::RecordingCanvas& canvas) {
  static const QRegularExpression code(QStringLiteral(R"(^\*(L\d{5})\*$)"));
  static const QRegularExpression unit(QStringLiteral(R"(^U\d{5}$)"));
  static const QRegularExpression registry(QStringLiteral(R"(^I\d{5}$)"));
  Drawn drawn;
  for (const auto& call : canvas.calls()) {
    if (call.op != u"PrintAt") continue;
    if (const auto m = code.match(call.text); m.hasMatch()) drawn.codes << m.captured(1);
    if (unit.match(call.text).hasMatch()) drawn.units << call.text;
    if (registry.match(call.text).hasMatch()) drawn.registry << call.text;
  }
  return drawn;
}

struct Limit {
  const char* name;
  qsizetype answers;  // answers kept per look-up
  friend void PrintTo(const Limit& l, std::ostream* os) { *os << l.name; }
};

class LookupThread : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ =
        testing::makeInstallation(dir_.path(), "001", QString::fromLatin1(kLookupElements));
    company_ = db::Attachment::open(testing::companyParams(installation_));
    queuedBefore_ = testing::queueNumberedLabels(company_, "RT01", kQueued);
  }

  PrintRun makeRun(report::ReportSystem& reports) {
    window_.prefixText = QStringLiteral("RT01");
    return PrintRun(window_, messages_, reports, settings_, aliases_, printers_);
  }

  int strayUses() const { return company_.threadRule()->strayUses(); }

  testing::TempDir dir_;
  testing::Installation installation_;
  db::Attachment company_;
  QStringList queuedBefore_;
  testing::FakePrintWindow window_;
  testing::RecordingMessages messages_;
  testing::FakeSettings settings_;
  testing::FakeAliases aliases_;
  testing::NoPrinters printers_;
};

class LookupThreadLimits : public LookupThread, public ::testing::WithParamInterface<Limit> {};

// More distinct articles than the answers kept: each label still prints its own values, and no
// request reached the connection from the drawing thread while the reading thread had it. The
// drawing of the first batch waits half-way until the reading thread has answered the second
// batch (its units are kept by then, its registry codes are computed last), so the answers of
// the batch being drawn are put to the test while the next one's are kept.
TEST_P(LookupThreadLimits, EveryLabelPrintsItsOwnValuesAndTheDrawingThreadAsksNothing) {
  testing::RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  run.keepLookupAnswers(GetParam().answers);
  db::Attachment watch = db::Attachment::open(testing::companyParams(installation_));
  bool secondBatchAnswered = false;
  reports.beforeDrawing = [&](report::RecordingCanvas& canvas) {
    canvas.setAfterCallHook([&](const report::CanvasCall& call) {
      if (call.op != u"PrintAt" || call.text != u"*L00050*") return;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!secondBatchAnswered && std::chrono::steady_clock::now() < until) {
        secondBatchAnswered =
            watch.query(QStringLiteral("select gen_id(invima_reads, 0) from rdb$database"))
                .rows.at(0)
                .at(0)
                .asInteger() >= 600;
        if (!secondBatchAnswered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  };

  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Printed);
  EXPECT_TRUE(secondBatchAnswered);
  EXPECT_TRUE(messages_.texts().empty()) << messages_.texts().front().toStdString();
  EXPECT_EQ(strayUses(), 0);
  ASSERT_EQ(reports.jobs.size(), 1u);
  const Drawn drawn = drawnBy(*reports.jobs[0]);
  ASSERT_EQ(drawn.codes.size(), kQueued);
  ASSERT_EQ(drawn.units.size(), kQueued);
  ASSERT_EQ(drawn.registry.size(), kQueued);
  for (int i = 0; i < kQueued; ++i) {
    const QString number = drawn.codes[i].mid(1);
    EXPECT_EQ(drawn.units[i], u'U' + number) << i;
    EXPECT_EQ(drawn.registry[i], u'I' + number) << i;
  }
  EXPECT_TRUE(
      testing::labelBalance(queuedBefore_, drawn.codes, testing::queuedArticles(company_, "RT01"))
          .balanced());
  EXPECT_TRUE(testing::queuedArticles(company_, "RT01").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, LookupThreadLimits,
                         ::testing::Values(Limit{"FewerThanTheArticles", 300},
                                           Limit{"FewerThanOneBatch", 50},
                                           Limit{"TheDefault", 20000}),
                         [](const ::testing::TestParamInfo<Limit>& info) {
                           return std::string(info.param.name);
                         });

// Stopped in the third batch: nothing handed over, every label queued, and the drawing thread
// asked nothing meanwhile.
TEST_F(LookupThread, AStoppedRunKeepsEveryLabelAndTheRule) {
  testing::RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  run.keepLookupAnswers(300);
  reports.beforeDrawing = [&run](report::RecordingCanvas& canvas) {
    canvas.setAfterCallHook([&run](const report::CanvasCall& call) {
      if (call.op == u"PrintAt" && call.text == u"*L00800*") run.cancel();
    });
  };
  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Cancelled);
  EXPECT_EQ(strayUses(), 0);
  const Drawn drawn = drawnBy(*reports.jobs.at(0));
  EXPECT_EQ(drawn.codes.size(), 800);
  EXPECT_TRUE(testing::labelBalance(queuedBefore_, {}, testing::queuedArticles(company_, "RT01"))
                  .balanced());
  EXPECT_EQ(testing::queuedArticles(company_, "RT01"), queuedBefore_);
}

// An article whose registry code the database cannot compute, in the third batch: the batch's
// other articles are answered, the run ends at that article's label with the database's error,
// and every label stays queued.
TEST_F(LookupThread, ARefusedLookupEndsTheRunAtItsArticlesLabel) {
  constexpr int kFailing = 777;
  const QString failing = queuedBefore_[kFailing - 1];
  company_.execute(QStringLiteral("alter table articulo drop arti_invima"));
  company_.execute(QStringLiteral("alter table articulo add arti_invima computed by (case when "
                                  "arti_cod = '%1' then cast('x' as integer) else 'I' || "
                                  "substring(arti_cod from 2) end)")
                       .arg(failing));
  testing::RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  run.keepLookupAnswers(300);

  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Failed);
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_TRUE(messages_.texts()[0].contains(u"conversion error", Qt::CaseInsensitive))
      << messages_.texts()[0].toStdString();
  EXPECT_EQ(strayUses(), 0);
  // Every label before it was drawn with its values; its own ended at its registry code.
  const Drawn drawn = drawnBy(*reports.jobs.at(0));
  EXPECT_EQ(drawn.registry.size(), kFailing - 1);
  EXPECT_GE(drawn.codes.size(), kFailing - 1);
  EXPECT_LE(drawn.codes.size(), kFailing);
  EXPECT_EQ(testing::queuedArticles(company_, "RT01"), queuedBefore_);
}

// The rule itself, in every build: a request from another thread than the one that claimed the
// connection is refused with an error that names the connection, and counted; the claiming
// thread's are not, nor any after the claim.
TEST_F(LookupThread, AClaimedConnectionRefusesRequestsOfOtherThreadsNamingIt) {
  const auto rule = company_.threadRule();
  int ownerUses = -1;
  {
    std::thread owner;
    std::mutex mutex;
    std::condition_variable changed;
    bool claimed = false, done = false;
    owner = std::thread([&] {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return claimed; });
      company_.query(QStringLiteral("select 1 from rdb$database"));
      ownerUses = rule->strayUses();
      done = true;
      changed.notify_all();
    });
    const db::ThreadClaim claim(rule, owner.get_id());
    {
      const std::lock_guard lock(mutex);
      claimed = true;
    }
    changed.notify_all();
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return done; });
    }
    EXPECT_EQ(ownerUses, 0);
    try {
      company_.query(QStringLiteral("select 1 from rdb$database"));
      ADD_FAILURE() << "a request of another thread went through";
    } catch (const db::DbError& e) {
      EXPECT_TRUE(e.text().contains(company_.params().database)) << e.text().toStdString();
    }
    EXPECT_EQ(rule->strayUses(), 1);
    owner.join();
  }
  const int stray = rule->strayUses();
  company_.query(QStringLiteral("select 1 from rdb$database"));
  EXPECT_EQ(rule->strayUses(), stray);
}

}  // namespace
}  // namespace radevore::print
