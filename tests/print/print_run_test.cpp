/*
 * Drives PrintRun's button handler, SpeedButton3Click, against a fixture company database that
 * each test builds with its own extra SQL, usually labels queued in ROTULOS_PENDIENTES. Fakes
 * stand in for the window, the settings, the printer aliases, the printers and the messages. Each
 * test calls build(), then makeRun() with a report system, sets the window's prefix and runs. It
 * then checks the PrintRunResult, the recorded messages, the canvases the RecordingReportSystem
 * kept, the panel log and queued(). Labels leave the queue only when a job prints; a refusal, a
 * stop or a failure leaves the queued count as it was.
 */
#include "print/print_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "db/attachment.h"
#include "label_source/label_record_source.h"
#include "labels/label_format.h"
#include "print_run_fakes.h"
#include "report/qt_report_system.h"
#include "support/fixture_db.h"
#include "support/recording_messages.h"

namespace radevore::print {
namespace {

using testing::FakeAliases;
using testing::FakePrintWindow;
using testing::FakeSettings;
using testing::NoPrinters;
using testing::RecordedRuns;
using testing::RecordingMessages;
using testing::RecordingReportSystem;

// The property name FakeSettings puts into the dialog it records when the price list setting is
// absent, so the expected dialog text can be rebuilt from it.
const QString kPriceListSetting =
    QStringLiteral("CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS");

// Builds one INSERT statement per article, each ending in a semicolon and a newline. The prefix
// and the article go in as they stand, so a prefix holding a quote must already be doubled, as
// with 'O''X'. Repeating an article queues it twice.
QString queue(const QString& prefix, const QStringList& articles) {
  QString sql;
  for (const QString& a : articles) {
    sql +=
        QStringLiteral("INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('%1', '%2');\n")
            .arg(prefix, a);
  }
  return sql;
}

// A company database with queued labels, the print run wired to fakes around it.
class PrintRunTest : public ::testing::Test {
 protected:
  // Must run before makeRun() or queued(), because company_ is opened only here. The extra SQL is
  // applied when the installation for company 001 is made.
  void build(const QString& extraSql = {}) {
    installation_ = testing::makeInstallation(dir_.path(), QStringLiteral("001"), extraSql);
    company_ = db::Attachment::open(testing::companyParams(installation_));
  }

  // Every run made here shares the fixture's activities_ controller. That lets a test hold tickets
  // on it and see whether the controller is idle after a run.
  PrintRun makeRun(report::ReportSystem& reports) {
    return PrintRun(activities_, window_, messages_, reports, settings_, aliases_, printers_);
  }

  // Labels still waiting for a prefix, read in a transaction of its own.
  int queued(const QString& prefix) {
    // The prefix is bound as a parameter, so a prefix holding a quote such as O'X needs no
    // doubling here, unlike in queue().
    return static_cast<int>(
        company_
            .query(QStringLiteral("SELECT ROPE_ID FROM ROTULOS_PENDIENTES WHERE PREF_PRE = ?"),
                   {db::Value::text(prefix)})
            .size());
  }

  // The texts a job printed, in order.
  static QStringList printed(const report::RecordingCanvas& canvas) {
    // Keeps only the texts placed by PrintAt and PrintRightAt. Calls such as SetTitle are left
    // out, so a title never counts as a printed label text.
    QStringList out;
    for (const auto& call : canvas.calls()) {
      if (call.op == u"PrintAt" || call.op == u"PrintRightAt") out << call.text;
    }
    return out;
  }

  testing::TempDir dir_;
  testing::Installation installation_;
  db::Attachment company_;
  RunController activities_;
  FakePrintWindow window_;
  RecordingMessages messages_;
  FakeSettings settings_;
  FakeAliases aliases_;
  NoPrinters printers_;
};

TEST_F(PrintRunTest, WithoutPrefixSaysSoAndTouchesNothing) {
  build(queue("RT01", {"00123"}));
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);

  // Before any login: no connection and no prefix.
  EXPECT_EQ(run.SpeedButton3Click(nullptr), PrintRunResult::NoPrefix);
  // The panel is still shown and then hidden, even though this run stops before any job.
  EXPECT_EQ(messages_.texts(), std::vector<QString>{"Debe seleccionar el prefijo."});
  EXPECT_TRUE(reports.jobs.empty());
  EXPECT_EQ(window_.panelLog,
            (std::vector<QString>{"show:Generando informe. espere un momento...", "hide"}));
  EXPECT_EQ(queued("RT01"), 1);
}

// A null pointer and a default-constructed attachment must both give the same single error. The
// messages are cleared on each pass, so every pass counts its own entry.
TEST_F(PrintRunTest, PrefixWithoutCompanyConnectionIsAnErrorNotACrash) {
  build(queue("RT01", {"00123"}));
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  window_.prefixText = "RT01";
  db::Attachment closed;

  for (db::Attachment* company : {static_cast<db::Attachment*>(nullptr), &closed}) {
    messages_.entries.clear();
    EXPECT_EQ(run.SpeedButton3Click(company), PrintRunResult::Failed);
    ASSERT_EQ(messages_.entries.size(), 1u);
    EXPECT_EQ(messages_.entries[0].kind, RecordingMessages::Kind::Error);
    EXPECT_EQ(messages_.entries[0].text,
              QStringLiteral("La base de datos de la compañía no está conectada."));
  }
  EXPECT_TRUE(reports.jobs.empty());
  EXPECT_FALSE(window_.panelVisible);
  EXPECT_EQ(queued("RT01"), 1);
}

TEST_F(PrintRunTest, PrefixWithoutFormatRunsNoRecordQuery) {
  // RT02 is an active prefix without a label format; its queued label must stay queued, which
  // shows that impr_articulo was not called.
  build(queue("RT02", {"00123", "00200"}));
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  window_.prefixText = "RT02";

  // NoFormat comes back without a job, and both RT02 labels stay queued.
  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::NoFormat);
  EXPECT_EQ(messages_.texts(), std::vector<QString>{"No se encontró el formato de impresión."});
  EXPECT_TRUE(reports.jobs.empty());
  EXPECT_EQ(queued("RT02"), 2);
  EXPECT_FALSE(window_.panelVisible);
}

TEST_F(PrintRunTest, QueuedLabelsGiveOneJobAndAnEmptyQueueNone) {
  // 00123 is queued twice, giving two rows and two printed labels. The job's title comes from the
  // first queued article.
  build(queue("RT01", {"00123", "00200", "00123"}));
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  window_.prefixText = "RT01";

  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Printed);
  ASSERT_EQ(reports.jobs.size(), 1u);
  EXPECT_TRUE(messages_.entries.empty());
  const QStringList texts = printed(*reports.jobs[0]);
  EXPECT_EQ(texts.count("00123"), 2);
  EXPECT_EQ(texts.count("00200"), 1);
  const auto titles = reports.jobs[0]->callsOf("SetTitle");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].text, QStringLiteral("Rótulo articulo 00123"));
  EXPECT_EQ(queued("RT01"), 0);

  // The queue is empty now: no job and no message.
  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::NothingToPrint);
  // This second run opened no new job, so the first job is still the only one kept.
  EXPECT_EQ(reports.jobs.size(), 1u);
  EXPECT_TRUE(messages_.entries.empty());
  EXPECT_FALSE(window_.panelVisible);
}

// A run starts only under a grant of its own run controller: a grant of another controller, or
// none (refused), fetches nothing and shows nothing.
TEST_F(PrintRunTest, RunsOnlyUnderAGrantOfItsOwnController) {
  build(queue("RT01", {"00123", "00200"}));
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  window_.prefixText = "RT01";

  // A ticket granted by a different controller is turned away as Busy, just as an empty default
  // ticket is.
  RunController another;
  const RunController::Ticket foreign = another.start(Activity::Run);
  ASSERT_TRUE(foreign);
  EXPECT_EQ(run.SpeedButton3Click(foreign, &company_), PrintRunResult::Busy);
  EXPECT_EQ(run.SpeedButton3Click(RunController::Ticket(), &company_), PrintRunResult::Busy);
  {
    // While a Check holds the controller, a request to start a Run is refused. Handing that
    // refused ticket to the run gives Busy. The held grant is released when this scope ends.
    const RunController::Ticket held = activities_.start(Activity::Check);
    const RunController::Ticket refused = activities_.start(Activity::Run);
    EXPECT_EQ(run.SpeedButton3Click(refused, &company_), PrintRunResult::Busy);
  }
  EXPECT_TRUE(reports.jobs.empty());
  EXPECT_TRUE(messages_.entries.empty());
  EXPECT_FALSE(window_.panelVisible);
  EXPECT_EQ(queued("RT01"), 2);

  // Once the controller is idle again, a Run grant of its own controller lets the same run print
  // both labels.
  const RunController::Ticket granted = activities_.start(Activity::Run);
  ASSERT_TRUE(granted);
  EXPECT_EQ(run.SpeedButton3Click(granted, &company_), PrintRunResult::Printed);
  EXPECT_EQ(reports.jobs.size(), 1u);
  EXPECT_EQ(queued("RT01"), 0);
}

TEST_F(PrintRunTest, PrefixWithAQuoteSelectsItsFormatAndItsLabels) {
  build(QStringLiteral(
            "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_NOM, PREF_ACTIVO) "
            "VALUES (36, 'O''X', 'COMILLA', 'S');\n"
            "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_ENTRELINEA, FORM_FONT, "
            "FORM_FSIZE) VALUES (36, 'O''X', 2, 700, 'Arial', 300);\n"
            "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, "
            "DAFO_POSY, DAFO_REPITE, DAFO_ITEM) VALUES (36, 'O''X', 'CODIGO', 'S', 10, 20, 'N', "
            "1);\n") +
        queue("O''X", {"00123"}) + queue("RT01", {"00200"}));
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  // The window shows the prefix with a single quote, while the SQL above doubled it. Only the O'X
  // label prints, and the RT01 label stays queued.
  window_.prefixText = "O'X";

  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Printed);
  ASSERT_EQ(reports.jobs.size(), 1u);
  EXPECT_EQ(printed(*reports.jobs[0]), QStringList{"00123"});
  EXPECT_EQ(queued("O'X"), 0);
  EXPECT_EQ(queued("RT01"), 1);
}

TEST_F(PrintRunTest, PriceListComesFromTheWindowOrElseFromTheConfiguration) {
  // A format printing the price list code of each label.
  build(QStringLiteral("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, "
                       "DAFO_POSX, DAFO_POSY, DAFO_REPITE, DAFO_ITEM) "
                       "VALUES (36, 'RT01', 'LISTA', 'S', 10, 20, 'N', 9);\n") +
        queue("RT01", {"00123"}));
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  window_.prefixText = "RT01";

  // When the window shows a price list text, its key 12 is the one printed.
  window_.priceText = "MAYORISTAS";
  window_.priceKey = 12;
  ASSERT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Printed);
  EXPECT_TRUE(printed(*reports.jobs.back()).contains("12"));

  // Queues 00123 again. The trimmed() and chopped(1) calls drop the trailing semicolon, so
  // execute() receives one bare statement.
  company_.execute(queue("RT01", {"00123"}).trimmed().chopped(1));
  window_.priceText.clear();
  window_.priceKey = 12;  // a key without a shown text does not count
  ASSERT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Printed);
  // With no text shown, the configured price list 4 is used instead. No dialog is recorded because
  // the setting exists.
  EXPECT_TRUE(printed(*reports.jobs.back()).contains("4"));
  EXPECT_FALSE(printed(*reports.jobs.back()).contains("12"));
  EXPECT_TRUE(settings_.dialogs.empty());
}

TEST_F(PrintRunTest, AbsentPriceListSettingEndsInTheDatabaseErrorAndKeepsTheLabels) {
  build(queue("RT01", {"00123"}));
  // Removing the setting makes the fake record its dialog and answer an empty string. The run then
  // fails with one nonempty error, and the label stays queued.
  settings_.values.erase(FakeSettings::priceListKey());
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  window_.prefixText = "RT01";

  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Failed);
  EXPECT_EQ(settings_.dialogs,
            std::vector<QString>{"No se encontró la configuración " + kPriceListSetting});
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0].kind, RecordingMessages::Kind::Error);
  EXPECT_FALSE(messages_.entries[0].text.isEmpty());
  EXPECT_TRUE(reports.jobs.empty());
  EXPECT_EQ(queued("RT01"), 1);
  EXPECT_FALSE(window_.panelVisible);
}

TEST_F(PrintRunTest, ATriggerDuringARunIsDropped) {
  build(queue("RT01", {"00123", "00200"}));
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  window_.prefixText = "RT01";
  std::vector<PrintRunResult> nested;
  // Runs inside the job's print callback while the controller reports the Run activity. The nested
  // trigger must come back as Busy and start no second job.
  reports.duringPrint = [&](report::RecordingCanvas&) {
    // A timer tick or an F2 handled while the job processes window messages.
    EXPECT_EQ(activities_.current(), Activity::Run);
    nested.push_back(run.SpeedButton3Click(&company_));
  };

  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Printed);
  EXPECT_EQ(nested, std::vector<PrintRunResult>{PrintRunResult::Busy});
  EXPECT_EQ(reports.jobs.size(), 1u);
  // The controller is idle once the outer run returns, so the next trigger can start.
  EXPECT_TRUE(activities_.idle());
  EXPECT_EQ(queued("RT01"), 0);
}

TEST_F(PrintRunTest, CancelledJobLeavesItsLabelsForTheNextRun) {
  build(queue("RT01", {"00123", "00200"}));
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  window_.prefixText = "RT01";

  // A job that the report system reports as cancelled keeps both labels and shows no message.
  reports.cancel = true;
  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Cancelled);
  EXPECT_TRUE(messages_.entries.empty());
  EXPECT_EQ(queued("RT01"), 2);
  EXPECT_FALSE(window_.panelVisible);

  reports.cancel = false;
  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Printed);
  // Only texts beginning with 00 are counted. A count of two means each label was printed once on
  // the retry.
  EXPECT_EQ(printed(*reports.jobs.back()).filter(QRegularExpression("^00")).size(), 2);
  EXPECT_EQ(queued("RT01"), 0);
}

TEST_F(PrintRunTest, ErrorWhileDrawingIsShownOnceAndKeepsTheLabels) {
  build(queue("RT01", {"00123"}));
  RecordingReportSystem reports;
  // The error is thrown after the print callback has drawn. It must reach the messages exactly
  // once, and the label stays queued.
  reports.duringPrint = [](report::RecordingCanvas&) {
    throw report::ReportError(QStringLiteral("Bitmap image is not valid"));
  };
  PrintRun run = makeRun(reports);
  window_.prefixText = "RT01";

  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Failed);
  EXPECT_EQ(messages_.texts(), std::vector<QString>{"Bitmap image is not valid"});
  EXPECT_EQ(queued("RT01"), 1);
  EXPECT_FALSE(window_.panelVisible);
}

// With real PDF output: a directory that cannot be written fails the job after the labels were
// fetched; they stay queued and the next run prints them exactly once.
TEST_F(PrintRunTest, FailedPdfJobKeepsItsLabelsAndTheNextRunPrintsThemOnce) {
  build(queue("RT01", {"00123", "00200"}));
  NoPrinters service;
  const QString blocked = dir_.file("blocked");
  // Creates an empty file named blocked. The report system then cannot make blocked/out as its
  // output directory, so the job fails after the labels were fetched.
  QFile(blocked).open(QIODevice::WriteOnly);  // a file where the directory should be
  report::QtReportSystem failing(service, report::PdfDirectory{blocked + "/out"});
  PrintRun failingRun = makeRun(failing);
  window_.prefixText = "RT01";

  EXPECT_EQ(failingRun.SpeedButton3Click(&company_), PrintRunResult::Failed);
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0].kind, RecordingMessages::Kind::Error);
  EXPECT_EQ(queued("RT01"), 2);

  const QString out = dir_.file("pdf");
  QDir().mkpath(out);
  report::QtReportSystem working(service, report::PdfDirectory{out});
  PrintRun run = makeRun(working);
  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::Printed);
  // A second run right away finds nothing to print. This shows the first successful run emptied
  // the queue and left no duplicates behind.
  EXPECT_EQ(run.SpeedButton3Click(&company_), PrintRunResult::NothingToPrint);
  const QStringList pdfs = QDir(out).entryList({"*.pdf"}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1);

  QProcess text;
  // Extracts the PDF's text with the pdftotext tool. The test needs that tool on the PATH and
  // allows it up to 30 seconds.
  text.start("pdftotext", {QDir(out).filePath(pdfs[0]), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString content = QString::fromUtf8(text.readAllStandardOutput());
  // Each label prints its code and its bar-code text once.
  EXPECT_EQ(content.count("*00123*"), 1);
  // The count of 00123 also matches inside *00123*. Two matches mean the plain code once and the
  // bar-code text once.
  EXPECT_EQ(content.count("00123"), 2);
  EXPECT_EQ(content.count("*00200*"), 1);
  EXPECT_EQ(content.count("00200"), 2);

  QProcess info;
  info.start("pdfinfo", {QDir(out).filePath(pdfs[0])});
  ASSERT_TRUE(info.waitForFinished(30000));
  // The PDF's metadata, read with pdfinfo, carries the job title taken from the first label.
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("Rótulo articulo 00123"));
}

// Eighty labels: four pages of 24, all fetched with the first batch. A job that ends half-way,
// stopped or failed, is journalled with every label it fetched (they are all waiting again), the
// pages it drew so far and its title; its labels stay queued.
struct HalfWayEnd {
  // Used as the instantiated test's name suffix.
  const char* name;
  // For example, stopping on page 2 means the job ends once page 2 has begun.
  int stopAtPage;  // the job ends once this page has begun
  bool fail;       // an error of the report system instead of a stop
};

// Each parameter in this suite gets a fresh company database from the PrintRunTest fixture.
class JobEndingHalfWay : public PrintRunTest, public ::testing::WithParamInterface<HalfWayEnd> {};

TEST_P(JobEndingHalfWay, IsJournalledWithTheFetchedLabelsPagesSoFarAndTitle) {
  QStringList articles;
  // Makes articles H0001 to H0080, with the number padded to four digits by zeros.
  for (int i = 1; i <= 80; ++i) articles << QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0'));
  build(queue("RT01", articles));
  RecordingReportSystem reports;
  PrintRun run = makeRun(reports);
  RecordedRuns journal;
  // Each finished run is reported to this recorder, which keeps what the journal would be told.
  run.recordRunsWith(journal);
  window_.prefixText = "RT01";
  const HalfWayEnd& c = GetParam();
  reports.beforeDrawing = [&](report::RecordingCanvas& canvas) {
    // The hook of a NewPage runs before the canvas counts the page it begins.
    if (c.fail) {
      canvas.setAfterCallHook([&canvas, &c](const report::CanvasCall& call) {
        // On the NewPage call that begins page 2, page() still returns 1, so 1 + 1 == 2 fires.
        // After that, the next PrintAt throws the out-of-paper error.
        if (call.op == u"NewPage" && canvas.page() + 1 == c.stopAtPage)
          canvas.throwOn(QStringLiteral("PrintAt"), QStringLiteral("Printer out of paper"));
      });
    } else {
      canvas.setAfterCallHook([&canvas, &c, &run](const report::CanvasCall& call) {
        // This stop path cancels the run at the same point where the fail path starts throwing.
        if (call.op == u"NewPage" && canvas.page() + 1 == c.stopAtPage) run.cancel();
      });
    }
  };

  const PrintRunResult result = run.SpeedButton3Click(&company_);
  EXPECT_EQ(result, c.fail ? PrintRunResult::Failed : PrintRunResult::Cancelled);
  ASSERT_EQ(reports.jobs.size(), 1u);
  // The job did stop half-way: fewer labels drawn than fetched.
  const QStringList drawn = printed(*reports.jobs[0]).filter(QRegularExpression("^H\\d{4}$"));
  // Fewer drawn label codes than the 80 queued proves the job really ended part-way through.
  ASSERT_LT(drawn.size(), 80);
  ASSERT_EQ(journal.runs.size(), 1u);
  const FinishedRun& recorded = journal.runs[0];
  EXPECT_EQ(recorded.outcome, c.fail ? QStringLiteral("failed") : QStringLiteral("cancelled"));
  // The journal counts every label that was fetched, not only the ones drawn, and its page count
  // matches the canvas's own count.
  EXPECT_EQ(recorded.labels, 80);
  EXPECT_EQ(recorded.pages, c.stopAtPage);
  EXPECT_EQ(recorded.pages, reports.jobs[0]->page());
  EXPECT_EQ(recorded.title, QStringLiteral("Rótulo articulo H0001"));
  EXPECT_EQ(recorded.error, c.fail ? QStringLiteral("Printer out of paper") : QString());
  // Whether stopped or failed, all 80 labels are waiting again for the next run.
  EXPECT_EQ(queued("RT01"), 80);
}

INSTANTIATE_TEST_SUITE_P(Ends, JobEndingHalfWay,
                         ::testing::Values(HalfWayEnd{"StoppedOnPage2", 2, false},
                                           HalfWayEnd{"StoppedOnPage3", 3, false},
                                           HalfWayEnd{"FailedOnPage2", 2, true}),
                         [](const ::testing::TestParamInfo<HalfWayEnd>& info) {
                           // Gives each instantiated case a readable name, such as StoppedOnPage2.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace radevore::print
