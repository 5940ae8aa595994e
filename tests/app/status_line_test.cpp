// The main window's status line on the real window: connection, last run and countdown after a
// printed run, a run with nothing queued, a run whose company connection is gone and a login
// that could not connect. A picture of the window after the run is left in the build folder.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>

#include "app/data_module.h"
#include "app/job_history_list.h"
#include "app/label_preview_dialog.h"
#include "app/main_window.h"
#include "app/run_status_line.h"
#include "app/run_summary.h"
#include "app_fixture.h"
#include "print/print_run.h"
#include "print/report_setup.h"
#include "report/print_service.h"
#include "report/qt_report_system.h"
#include "support/function_commands.h"
#include "support/label_ledger.h"
#include "support/program_process.h"
#include "support/recording_messages.h"

namespace radevore::app {
namespace {

class StatusLine : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = testing::makeInstallation(root_.path(), "001", testing::queueLabelsSql(1, 5));
    testing::writeFile(root_.file("SERVIDORES.cfg"), root_.path().toUtf8() + "\r\n");
    settings_.setDirectory(root_.path());
    window_ = std::make_unique<Tflabrions>(activities_, fdm_, messages_);
    run_ =
        std::make_unique<print::PrintRun>(activities_, *window_, messages_, reports_,
                                          fdm_.configuration(), fdm_.printerAliases(), printers_);
    // As the program wires it: the job handed over and the run's account make the summary.
    reports_.onHandedOver([this](const report::HandedOverJob& job) { summaries_.handedOver(job); });
    commands_.onPrint = [this] {
      const print::PrintRunResult result =
          run_->SpeedButton3Click(*commands_.granted, &fdm_.Nexora);
      if (result != print::PrintRunResult::Busy) {
        window_->showLastRun(summaries_.finish(result, run_->lastRun()));
      }
      return result;
    };
    window_->setCommands(commands_);
    window_->setRepeatInterval(90000);
    window_->show();
  }

  void login(const QString& server) {
    window_->setServers({server});
    window_->setUserName("SYSDBA");
    window_->setPassword("masterkey");
    window_->setCompany("001");
    window_->CiaExit();
  }

  QStringList lines() const { return window_->statusLine().text().split(u'\n'); }

  testing::TempDir root_;
  testing::TempDir out_;
  testing::Installation installation_;
  testing::SettingsScope settings_;
  testing::RecordingMessages messages_;
  Fdm fdm_{messages_};
  report::QtPrintService printers_;
  report::QtReportSystem reports_{printers_, report::PdfDirectory{out_.path()}};
  RunSummaryCollector summaries_;
  print::RunController activities_;
  testing::FunctionCommands commands_;
  std::unique_ptr<Tflabrions> window_;
  std::unique_ptr<print::PrintRun> run_;
};

TEST_F(StatusLine, AfterAPrintedRunShowsTimeLabelsPagesFileAndCountdown) {
  EXPECT_EQ(lines().value(0), "Sin conexión");
  EXPECT_EQ(lines().value(1), "Ninguna impresión todavía");
  login(root_.path());
  ASSERT_TRUE(fdm_.Nexora.isOpen());
  EXPECT_EQ(lines().value(0), "Conectado a la compañía 001 (" + root_.path() + ")");

  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  ASSERT_EQ(window_->SpeedButton3Click(), print::PrintRunResult::Printed);
  const QDateTime after = QDateTime::currentDateTime().addSecs(1);
  const QString pdf = reports_.lastPdfPath();
  ASSERT_FALSE(pdf.isEmpty());
  ASSERT_EQ(testing::printedCodes(out_.path()).size(), 5);

  // "Última ejecución HH:mm:ss: Trabajo de impresión entregado (prefijo RT01): 5 rótulos, ..."
  static const QRegularExpression lastRun(QStringLiteral(
      R"(^Última ejecución (\d\d:\d\d:\d\d): Trabajo de impresión entregado \(prefijo RT01\): )"
      R"(5 rótulos, (\d+) páginas?, archivo (.+)$)"));
  const QRegularExpressionMatch m = lastRun.match(lines().value(1));
  ASSERT_TRUE(m.hasMatch()) << lines().value(1).toStdString();
  const QTime shown = QTime::fromString(m.captured(1), QStringLiteral("HH:mm:ss"));
  EXPECT_GE(shown, before.time().addMSecs(-before.time().msec()));
  EXPECT_LE(shown, after.time());
  EXPECT_EQ(m.captured(3), pdf);
  EXPECT_GE(m.captured(2).toInt(), 1);

  // The countdown runs: it starts from 1:30 or just under, and goes down by itself.
  static const QRegularExpression countdown(
      QStringLiteral(R"(^Próxima impresión en (\d+):(\d\d)$)"));
  QRegularExpressionMatch c = countdown.match(lines().value(2));
  ASSERT_TRUE(c.hasMatch()) << lines().value(2).toStdString();
  const int first = c.captured(1).toInt() * 60 + c.captured(2).toInt();
  EXPECT_LE(first, 90);
  EXPECT_GT(first, 60);
  EXPECT_TRUE(testing::waitUntil(
      [&] {
        const QRegularExpressionMatch now = countdown.match(lines().value(2));
        return now.hasMatch() && now.captured(1).toInt() * 60 + now.captured(2).toInt() < first;
      },
      20000))
      << lines().value(2).toStdString();

  // The line lies under the buttons and covers no field.
  const QRect line = window_->statusLine().geometry();
  for (const char* name : {"GroupBox1", "GroupBox2", "Panel1"}) {
    const QWidget* w = window_->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(line.intersects(w->geometry())) << name;
    EXPECT_GE(line.top(), w->geometry().bottom()) << name;
  }
  const QString picture = QStringLiteral(RADEVORE_BINARY_DIR "/status-line-after-run.png");
  EXPECT_TRUE(window_->grab().save(picture)) << picture.toStdString();

  // The next run finds the queue empty, and says so.
  ASSERT_EQ(window_->SpeedButton3Click(), print::PrintRunResult::NothingToPrint);
  EXPECT_TRUE(lines().value(1).startsWith("Última ejecución "));
  EXPECT_TRUE(lines().value(1).endsWith(": Sin rótulos en cola (prefijo RT01)"))
      << lines().value(1).toStdString();
}

TEST_F(StatusLine, AfterAConnectionErrorShowsTheErrorAndTheLabelsStayQueued) {
  // A login whose databases are not there: no connection, with the database's text.
  login(root_.file("nowhere"));
  ASSERT_FALSE(fdm_.Nexora.isOpen());
  ASSERT_FALSE(messages_.entries.empty());
  const QString loginError = messages_.entries.back().text.section(u'\n', 0, 0).trimmed();
  EXPECT_EQ(lines().value(0), "Sin conexión con la compañía 001: " + loginError);

  // Connected, then the company connection goes away before the run.
  login(root_.path());
  ASSERT_TRUE(fdm_.Nexora.isOpen());
  const QStringList queued = testing::queuedCodes(testing::companyParams(installation_));
  fdm_.Nexora.close();
  ASSERT_EQ(window_->SpeedButton3Click(), print::PrintRunResult::Failed);
  QString error = messages_.entries.back().text;
  ASSERT_FALSE(error.contains(u'\n'));
  if (error.endsWith(u'.')) error.chop(1);  // the line goes on after it
  EXPECT_TRUE(lines().value(1).startsWith("Última ejecución ")) << lines().value(1).toStdString();
  EXPECT_TRUE(lines().value(1).endsWith(": Error (prefijo RT01): " + error +
                                        "; los rótulos siguen en cola"))
      << lines().value(1).toStdString();
  EXPECT_TRUE(lines().value(2).startsWith("Próxima impresión en "))
      << lines().value(2).toStdString();
  EXPECT_TRUE(testing::labelBalance(queued, testing::printedCodes(out_.path()),
                                    testing::queuedCodes(testing::companyParams(installation_)))
                  .balanced());
  EXPECT_TRUE(QDir(out_.path()).isEmpty());
  const QString picture = QStringLiteral(RADEVORE_BINARY_DIR "/status-line-after-error.png");
  EXPECT_TRUE(window_->grab().save(picture)) << picture.toStdString();
}

// "Reimprimir" says what it did on the status line, where the runs are said.
TEST_F(StatusLine, AReprintIsConfirmedUnderTheConnection) {
  print::JournalEntry job;
  job.id = 7;
  job.time = QDateTime::currentDateTimeUtc();
  job.prefix = "RT01";
  job.outcome = "impreso";
  commands_.onJobs = [&] { return std::vector<print::JournalEntry>{job}; };
  qint64 reprinted = 0;
  commands_.onReprint = [&](qint64 id) {
    reprinted = id;
    return print::ReprintOutcome{true, QStringLiteral("Trabajo 7 reimpreso en Zebra")};
  };
  window_->refreshHistory();
  window_->history().selectJob(7);
  ASSERT_TRUE(window_->reprintSelected());
  EXPECT_EQ(reprinted, 7);
  static const QRegularExpression confirmed(
      QStringLiteral(R"(^Reimpresión \d\d:\d\d:\d\d: Trabajo 7 reimpreso en Zebra$)"));
  EXPECT_TRUE(confirmed.match(lines().value(1)).hasMatch()) << lines().value(1).toStdString();
  EXPECT_TRUE(messages_.entries.empty());
}

// The preview's heading says the labels it drew as well as the pages, as the run told them.
TEST_F(StatusLine, PreviewHeadingCountsTheLabels) {
  commands_.onPreview = [this](report::PreviewPages&) {
    RunSummary summary;
    summary.time = QDateTime::currentDateTime();
    summary.result = print::PrintRunResult::Previewed;
    summary.prefix = "RT01";
    summary.labels = 7;
    window_->showLastRun(summary);
    return print::PrintRunResult::Previewed;
  };
  ASSERT_EQ(window_->previewLabels(), print::PrintRunResult::Previewed);
  const auto* dialog = window_->findChild<LabelPreviewDialog*>();
  ASSERT_NE(dialog, nullptr);
  const auto* heading = dialog->findChild<QLabel*>("Resumen");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->text(), "7 rótulos, " + QString::number(dialog->pageCount()) +
                                 (dialog->pageCount() == 1 ? " página" : " páginas") +
                                 ". Los rótulos siguen en cola: se imprimen en la próxima "
                                 "impresión.");
}

// A job that went to the default printer because the alias's printer is missing: the warning
// stands on a line of its own under the run's facts.
TEST(StatusLineWarning, StandsUnderTheRunThatGaveIt) {
  RunStatusLine line([] { return 5000; });
  RunSummary summary;
  summary.time = QDateTime(QDate(2026, 12, 11), QTime(10, 11, 12));
  summary.result = print::PrintRunResult::Printed;
  summary.prefix = "RT01";
  summary.labels = 2;
  summary.pages = 1;
  summary.destination = "Defecto";
  summary.warning = print::missingPrinterWarning("CAJA1", "Zebra Bodega");
  line.setLastRun(summary);
  EXPECT_EQ(
      line.text().split(u'\n'),
      QStringList({"Sin conexión",
                   "Última ejecución 10:11:12: Trabajo de impresión entregado (prefijo RT01): "
                   "2 rótulos, 1 página, impresora Defecto",
                   "Aviso: " + summary.warning, "Próxima impresión en 0:05"}));
  // The next run without a warning takes it away.
  summary.warning.clear();
  summary.result = print::PrintRunResult::NothingToPrint;
  line.setLastRun(summary);
  EXPECT_EQ(line.text().split(u'\n').size(), 3);
}

}  // namespace
}  // namespace radevore::app

namespace radevore::app {
namespace {

struct JobTagCase {
  const char* name;
  qint64 journalId;
  int printerJobId;
  const char* destination;
  const char* tag;
};

class JobTags : public ::testing::TestWithParam<JobTagCase> {};

// A log line names its job by the journal's row and, for a printer, the scheduler's job.
TEST_P(JobTags, NameTheJournalRowAndThePrintersJob) {
  RunSummary summary;
  summary.journalId = GetParam().journalId;
  summary.printerJobId = GetParam().printerJobId;
  summary.destination = QString::fromLatin1(GetParam().destination);
  EXPECT_EQ(jobTag(summary), QString::fromLatin1(GetParam().tag));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JobTags,
    ::testing::Values(JobTagCase{"Printer", 12, 345, "Zebra", " [trabajo 12, CUPS Zebra-345]"},
                      JobTagCase{"PdfFile", 7, 0, "/srv/pdf/RT01.pdf", " [trabajo 7]"},
                      JobTagCase{"NoJournalRow", 0, 345, "Zebra", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::app
