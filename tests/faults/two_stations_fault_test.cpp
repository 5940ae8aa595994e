// Two stations on one prefix: the second one's fetch meets the labels the first one holds until
// its job is handed over. It gives way after a few seconds without a word (the labels are the
// other station's work), no modal box waits while labels are held, and every label is printed
// exactly once.

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <optional>

#include "app_scope.h"
#include "label_gate.h"
#include "lock_probe.h"
#include "print/print_run_fakes.h"
#include "support/firebird_server.h"
#include "support/label_ledger.h"
#include "support/program_process.h"
#include "support/served_installation.h"
#include "window_station.h"

namespace radevore {
namespace {

using print::PrintRunResult;

// Station A's set-up finds no preview setting (its error dialog) while it holds 300 labels;
// station B, on an attachment of its own, runs in the middle of A's job.
TEST(TwoStationsFault, TheSecondStationGivesWayQuietlyAndNoBoxWaitsOnHeldLabels) {
  testing::AppScope scope(
      QStringLiteral("DELETE FROM CONFIGURACION WHERE CONF_PROPIEDAD = "
                     "'PREVISUALIZAR IMPRESION DE DOCUMENTOS';\n"));
  const db::ConnectionParams companyParams = testing::companyParams(scope.installation);
  testing::LockProbeMessages seenByA(companyParams, "RT01");
  testing::WindowStation a(scope.file("pdf"), &seenByA);
  db::Attachment company = db::Attachment::open(companyParams);
  const QStringList queued = testing::queueNumberedLabels(company, "RT01", 300);
  a.login(scope.installation, "RT01");
  ASSERT_TRUE(seenByA.entries.empty());
  seenByA.lockedWhenShown.clear();

  db::Attachment bCompany = db::Attachment::open(companyParams);
  testing::FakePrintWindow bWindow;
  bWindow.prefixText = "RT01";
  testing::RecordingMessages seenByB;
  testing::FakeSettings bSettings;
  testing::FakeAliases bAliases;
  testing::NoPrinters bPrinters;
  testing::RecordingReportSystem bReports;
  print::PrintRun b(bWindow, seenByB, bReports, bSettings, bAliases, bPrinters);
  b.waitForHeldLabels(1);

  std::vector<PrintRunResult> bResults;
  qint64 bWaitMs = 0;
  QTimer during;
  QObject::connect(&during, &QTimer::timeout, [&] {
    if (!testing::statusCancelButton()) return;
    during.stop();
    QElapsedTimer clock;
    clock.start();
    bResults.push_back(b.SpeedButton3Click(&bCompany));
    bWaitMs = clock.elapsed();
  });
  during.start(0);
  EXPECT_EQ(a.window.SpeedButton3Click(), PrintRunResult::Printed);
  during.stop();

  EXPECT_EQ(bResults, std::vector<PrintRunResult>{PrintRunResult::TakenByAnotherStation});
  EXPECT_TRUE(seenByB.entries.empty()) << seenByB.texts().front().toStdString();
  EXPECT_TRUE(bReports.jobs.empty());
  EXPECT_LT(bWaitMs, 30000);

  // A's dialog came, but only once its labels were committed.
  ASSERT_FALSE(seenByA.entries.empty());
  EXPECT_EQ(seenByA.entries[0].kind, testing::RecordingMessages::Kind::ErrorDialog);
  EXPECT_TRUE(seenByA.entries[0].text.contains("PREVISUALIZAR IMPRESION DE DOCUMENTOS"));
  for (bool locked : seenByA.lockedWhenShown) EXPECT_FALSE(locked);

  // B's next run finds nothing left.
  EXPECT_EQ(b.SpeedButton3Click(&bCompany), PrintRunResult::NothingToPrint);
  const testing::LabelBalance balance =
      testing::labelBalance(queued, testing::printedArticlesIn(scope.file("pdf")),
                            testing::queuedArticles(company, "RT01"));
  EXPECT_TRUE(balance.balanced());
  EXPECT_EQ(balance.printed, 300);
}

struct Spooler {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QString pdf;
  QString errors;
};

// How the second copy of the program is started after the first.
enum class SecondStart {
  // As soon as the first has connected to the server: both ask for the labels at about the same
  // time.
  OnceTheFirstIsConnected,
  // Once the first holds the labels, which it keeps holding (stopped with SIGSTOP) until the
  // second has ended: certain to meet the first one's locks for the whole lock timeout. The
  // queue's last label is held by the test until the first is stopped, so the first, however
  // fast, cannot finish its fetch and commit before the test has caught it.
  WhileTheFirstHoldsTheLabels,
};

// Lets a stopped process go on when the test leaves, whichever way.
struct Resume {
  qint64 pid = 0;
  void now() {
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGCONT);
    pid = 0;
  }
  ~Resume() { now(); }
};

// Two copies of the program with --once on one prefix of one company database served on
// loopback.
class TwoPrograms : public ::testing::TestWithParam<SecondStart> {};

TEST_P(TwoPrograms, OnOnePrefixPrintEveryLabelOnceAndBothSucceed) {
  testing::FirebirdServer server{testing::ServerUse::Shareable};
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  testing::AppScope scope;  // the installation directory setting of the programs
  testing::ServedInstallation served(server, QStringLiteral("inst"),
                                     testing::queueLabelsSql(1, 5000));
  const QStringList queued = testing::queuedArticles(served.companyOnServer(), "RT01");
  ASSERT_EQ(queued.size(), 5000);

  const bool holdFirst = GetParam() == SecondStart::WhileTheFirstHoldsTheLabels;
  db::Attachment probe = db::Attachment::open(served.companyOnServer());
  const testing::QueueEnds ends = testing::queueEnds(probe, "RT01");
  std::optional<testing::LabelGate> gate;
  if (holdFirst) gate.emplace(served.companyOnServer(), ends.last);

  Spooler spoolers[2];
  Resume resume;
  for (int i = 0; i < 2; ++i) {
    Spooler& s = spoolers[i];
    s.pdf = scope.file(QStringLiteral("pdf%1").arg(i));
    QDir().mkpath(s.pdf);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_DIRS", qgetenv("XDG_CONFIG_DIRS"));
    s.process->setProcessEnvironment(env);
    s.process->start(
        QStringLiteral(RADEVORE_BINARY_DIR "/radevore"),
        {"--once", "--pdf", s.pdf, served.serverText, "SYSDBA", server.password(), "001", "RT01"});
    ASSERT_TRUE(s.process->waitForStarted(30000));
    if (i > 0) break;
    if (!holdFirst) {
      ASSERT_TRUE(testing::waitUntil(
          [&] {
            return testing::connectedToPort(s.process->processId(), server.port()) ||
                   s.process->state() != QProcess::Running;
          },
          120000))
          << "the first program never connected";
      continue;
    }
    // The first has taken the queue's first label once the probe meets its lock; held at the
    // gate, it has not committed and cannot before the gate opens (its own lock wait there lasts
    // several seconds). Stopped, it keeps holding what it took after the gate is opened.
    QElapsedTimer waited;
    waited.start();
    while (!testing::labelTakenByAnother(probe, ends.first)) {
      ASSERT_LT(waited.elapsed(), 120000) << "the first program never fetched";
      ASSERT_EQ(s.process->state(), QProcess::Running)
          << "the first program ended first: " << s.process->readAllStandardError().toStdString();
      QThread::msleep(50);
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(s.process->processId()), SIGSTOP), 0);
    resume.pid = s.process->processId();
    gate->release();
    ASSERT_TRUE(testing::queueLockedFor(served.companyOnServer(), "RT01"))
        << "the first program gave up its labels before it was stopped";
  }
  if (resume.pid > 0) {
    ASSERT_TRUE(spoolers[1].process->waitForFinished(240000));

    resume.now();
  }
  for (Spooler& s : spoolers) {
    ASSERT_TRUE(s.process->state() == QProcess::NotRunning || s.process->waitForFinished(240000));
    s.errors = QString::fromUtf8(s.process->readAllStandardError());
    EXPECT_EQ(s.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(s.process->exitCode(), 0) << s.errors.toStdString();
    // Nothing on standard error but the quiet note that the other station had the labels (and
    // the offscreen platform's own notes, and the set-up warnings every run of this installation
    // gives: the tests' C locale has no currency symbol, the alias's printer is not installed).
    for (const QString& line : s.errors.split(u'\n', Qt::SkipEmptyParts)) {
      if (line.contains("propagateSizeHints") || line.startsWith("QStandardPaths:")) continue;
      if (line.contains("sin símbolo de moneda") ||
          line.contains("no está instalada; el trabajo va a la impresora predeterminada")) {
        continue;
      }
      EXPECT_TRUE(line.contains("another station")) << line.toStdString();
    }
  }
  if (GetParam() == SecondStart::WhileTheFirstHoldsTheLabels) {
    // The second one met the first one's locks for its whole run and gave way.
    EXPECT_TRUE(testing::printedArticlesIn(spoolers[1].pdf).isEmpty());
  }

  const QStringList printed =
      testing::printedArticlesIn(spoolers[0].pdf) + testing::printedArticlesIn(spoolers[1].pdf);
  const testing::LabelBalance balance = testing::labelBalance(
      queued, printed, testing::queuedArticles(served.companyOnServer(), "RT01"));
  EXPECT_TRUE(balance.balanced());
  EXPECT_EQ(balance.printed, 5000);
  EXPECT_EQ(balance.stillQueued, 0);
}

INSTANTIATE_TEST_SUITE_P(TwoStationsFault, TwoPrograms,
                         ::testing::Values(SecondStart::OnceTheFirstIsConnected,
                                           SecondStart::WhileTheFirstHoldsTheLabels),
                         [](const auto& info) {
                           return info.param == SecondStart::OnceTheFirstIsConnected
                                      ? std::string("OnceTheFirstIsConnected")
                                      : std::string("WhileTheFirstHoldsTheLabels");
                         });

}  // namespace
}  // namespace radevore
