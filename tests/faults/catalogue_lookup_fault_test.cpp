// A look-up of the labels' values that the database refuses in the middle of a job (an article
// whose value cannot be computed, met in the first batch of records or a later one): the run
// ends with the database's error, nothing is handed to the printer, every label stays queued,
// and once the article is mended the next run prints each label once.

#include <gtest/gtest.h>

#include <ostream>

#include "db/attachment.h"
#include "print/print_run.h"
#include "print/print_run_fakes.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/recording_messages.h"

namespace radevore {
namespace {

using testing::FakeAliases;
using testing::FakePrintWindow;
using testing::FakeSettings;
using testing::NoPrinters;
using testing::RecordingMessages;

constexpr int kQueued = 1300;  // three batches of records

struct LookupFault {
  const char* column;    // the article column the look-up reads
  const char* dataName;  // the element of RT01 that asks for it
  int failingLabel;      // the label whose article cannot be read (1-based)
  friend void PrintTo(const LookupFault& f, std::ostream* os) {
    *os << f.column << " via " << f.dataName << " at label " << f.failingLabel;
  }
};

// Records each job; a job counts as printed only once it has been handed over in full.
struct HandingOverReports : report::ReportSystem {
  testing::RecordingReportSystem recording;
  QStringList printed;  // article codes of the labels handed over

  report::ReportOutcome RunReport(const Callback& beforePrint, const Callback& print) override {
    const report::ReportOutcome outcome = recording.RunReport(beforePrint, print);
    if (outcome == report::ReportOutcome::Printed) printed = drawn();
    return outcome;
  }

  // Article codes of the labels the last job drew: RT01 prints each label's code once between
  // asterisks (CODIGO BARRAS).
  QStringList drawn() const {
    QStringList codes;
    if (recording.jobs.empty()) return codes;
    for (const auto& call : recording.jobs.back()->calls()) {
      if (call.op == u"PrintAt" && call.text.size() > 2 && call.text.startsWith(u'*') &&
          call.text.endsWith(u'*')) {
        codes << call.text.mid(1, call.text.size() - 2);
      }
    }
    return codes;
  }
};

class CatalogueLookupFault : public ::testing::TestWithParam<LookupFault> {
 protected:
  void SetUp() override {
    const LookupFault& fault = GetParam();
    installation_ = testing::makeInstallation(
        dir_.path(), "001",
        QStringLiteral("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, "
                       "DAFO_POSX, DAFO_POSY, DAFO_FORMATO, DAFO_REPITE, DAFO_ITEM) VALUES (36, "
                       "'RT01', '%1', 'S', 10, 40, '2', 'N', 9);\nCOMMIT;\n")
            .arg(QString::fromLatin1(fault.dataName)));
    company_ = db::Attachment::open(testing::companyParams(installation_));
    queuedBefore_ = testing::queueNumberedLabels(company_, "RT01", kQueued);
    failing_ = queuedBefore_[fault.failingLabel - 1];

    // The failing article: its column is computed, and the computation fails for it alone.
    company_.execute(QStringLiteral("insert into articulo (arti_cod) values ('%1')").arg(failing_));
    company_.execute(QStringLiteral("alter table articulo drop %1").arg(fault.column));
    company_.execute(QStringLiteral("alter table articulo add %1 computed by (case when arti_cod "
                                    "= '%2' then cast('x' as integer) end)")
                         .arg(fault.column, failing_));
  }

  // Mends the article: the column is a plain column again.
  void mend() {
    company_.execute(QStringLiteral("alter table articulo drop %1").arg(GetParam().column));
    company_.execute(
        QStringLiteral("alter table articulo add %1 varchar(10)").arg(GetParam().column));
  }

  print::PrintRunResult run(HandingOverReports& reports, RecordingMessages& messages) {
    FakePrintWindow window;
    window.prefixText = QStringLiteral("RT01");
    FakeSettings settings;
    FakeAliases aliases;
    NoPrinters printers;
    print::PrintRun printRun(window, messages, reports, settings, aliases, printers);
    return printRun.SpeedButton3Click(&company_);
  }

  testing::TempDir dir_;
  testing::Installation installation_;
  db::Attachment company_;
  QStringList queuedBefore_;
  QString failing_;
};

TEST_P(CatalogueLookupFault, TheRunFailsWithTheDatabasesErrorAndKeepsEveryLabel) {
  HandingOverReports reports;
  RecordingMessages messages;
  EXPECT_EQ(run(reports, messages), print::PrintRunResult::Failed);
  ASSERT_EQ(messages.texts().size(), 1u);
  EXPECT_TRUE(messages.texts()[0].contains(u"conversion error", Qt::CaseInsensitive))
      << messages.texts()[0].toStdString();
  EXPECT_TRUE(reports.printed.isEmpty());
  // Later labels fail in the middle of the job, at the failing article's label: every label
  // before it has been drawn (its batch's other articles were answered), and that one up to the
  // element that asks for the value.
  if (GetParam().failingLabel > 500) {
    EXPECT_GE(reports.drawn().size(), GetParam().failingLabel - 1);
    EXPECT_LE(reports.drawn().size(), GetParam().failingLabel);
  }
  const testing::LabelBalance failed = testing::labelBalance(
      queuedBefore_, reports.printed, testing::queuedArticles(company_, "RT01"));
  EXPECT_TRUE(failed.balanced());
  EXPECT_EQ(failed.stillQueued, kQueued);

  mend();
  HandingOverReports next;
  RecordingMessages nextMessages;
  EXPECT_EQ(run(next, nextMessages), print::PrintRunResult::Printed);
  EXPECT_TRUE(nextMessages.texts().empty());
  const testing::LabelBalance printed =
      testing::labelBalance(queuedBefore_, next.printed, testing::queuedArticles(company_, "RT01"));
  EXPECT_TRUE(printed.balanced());
  EXPECT_EQ(printed.printed, kQueued);
}

INSTANTIATE_TEST_SUITE_P(Lookups, CatalogueLookupFault,
                         ::testing::Values(LookupFault{"arti_invima", "CODIGO INVIMA", 1},
                                           LookupFault{"arti_invima", "CODIGO INVIMA", 700},
                                           LookupFault{"arti_pesoauto", "PRECIO LIBRA", 700},
                                           // The unit and bar code of the record stream: read with
                                           // the first batch, before the job starts.
                                           LookupFault{"arti_unidad", "UNIDAD BARRAS", 1}));

}  // namespace
}  // namespace radevore
