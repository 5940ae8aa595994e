// The print run's warning for the state of its job's printer: read before the job and again once
// it is handed over (the later state replaces the earlier), never for a job written as a PDF
// file; whatever the state, the ledger of a printed or cancelled job balances.

#include <gtest/gtest.h>

#include <deque>

#include "db/attachment.h"
#include "print/print_run.h"
#include "print_run_fakes.h"
#include "support/fixture_db.h"
#include "support/recording_messages.h"

namespace radevore::print {
namespace {

// A service whose printer reports the states it is given, one per question.
struct StatedPrinters : testing::NoPrinters {
  mutable std::deque<report::PrinterHealth> states;
  mutable QStringList asked;
  report::PrinterHealth health(const QString& name) const override {
    asked << name;
    report::PrinterHealth state;
    if (!states.empty()) {
      state = states.front();
      states.pop_front();
    }
    state.printer = name;
    return state;
  }
};

report::PrinterHealth stopped() {
  report::PrinterHealth state;
  state.stopped = true;
  return state;
}

report::PrinterHealth outOfPaper() {
  report::PrinterHealth state;
  state.reasons << QStringLiteral("media-empty-error");
  return state;
}

enum class Job { Printed, Cancelled, PdfFile };

struct StateCase {
  const char* name;
  std::vector<report::PrinterHealth> states;  // before the job, then after its hand-over
  Job job;
  int asked;            // questions put to the service
  const char* warning;  // the run's warning
};

void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.name;
}

class PrinterStateRun : public ::testing::TestWithParam<StateCase> {};

TEST_P(PrinterStateRun, WarnsOfTheLatestStateAndBalances) {
  const StateCase& c = GetParam();
  testing::TempDir dir;
  const testing::Installation installation = testing::makeInstallation(
      dir.path(), QStringLiteral("001"),
      QStringLiteral(
          "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', '00123');\n"
          "INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RT01', '00200');\n"));
  db::Attachment company = db::Attachment::open(testing::companyParams(installation));
  auto queued = [&] {
    return static_cast<int>(
        company
            .query(QStringLiteral("SELECT ROPE_ID FROM ROTULOS_PENDIENTES WHERE PREF_PRE = 'RT01'"))
            .size());
  };

  RunController activities;
  testing::FakePrintWindow window;
  window.prefixText = "RT01";
  testing::RecordingMessages messages;
  testing::FakeSettings settings;
  testing::FakeAliases aliases;
  StatedPrinters printers;
  printers.states.assign(c.states.begin(), c.states.end());
  testing::RecordingReportSystem reports;
  reports.printer = QStringLiteral("Zebra");
  reports.cancel = c.job == Job::Cancelled;
  PrintRun run(activities, window, messages, reports, settings, aliases, printers);
  run.writesPdfFiles(c.job == Job::PdfFile);

  const PrintRunResult result = run.SpeedButton3Click(&company);
  EXPECT_EQ(result, c.job == Job::Cancelled ? PrintRunResult::Cancelled : PrintRunResult::Printed);
  EXPECT_EQ(printers.asked.size(), c.asked);
  for (const QString& name : printers.asked) EXPECT_EQ(name, QStringLiteral("Zebra"));
  EXPECT_EQ(run.lastRun().warning, QString::fromUtf8(c.warning));
  // Printed: both labels left the queue in the one job; cancelled: both wait.
  EXPECT_EQ(run.lastRun().labels, 2);
  EXPECT_EQ(queued(), c.job == Job::Cancelled ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    States, PrinterStateRun,
    ::testing::Values(StateCase{"ReadyThroughout", {}, Job::Printed, 2, ""},
                      StateCase{"StoppedThenStartedAgain", {stopped(), {}}, Job::Printed, 2, ""},
                      StateCase{
                          "OutOfPaperAfterTheHandOver",
                          {{}, outOfPaper()},
                          Job::Printed,
                          2,
                          "La impresora \"Zebra\" no está lista: sin papel (media-empty-error). El "
                          "trabajo quedó en la cola de la impresora."},
                      StateCase{"StoppedAndTheJobCancelled",
                                {stopped()},
                                Job::Cancelled,
                                1,
                                "La impresora \"Zebra\" no está lista: detenida."},
                      StateCase{"PdfFileAsksNothing", {stopped(), stopped()}, Job::PdfFile, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::print
