// Three stations on one prefix, one database server, one print scheduler, each on a journal of
// its own, started again and again (--once) while new labels are queued: most kills the moment
// a station's job reached the scheduler (held there, its commit not yet known), others at random
// moments; some stations are frozen for a while and some commits wait on a frozen server. At the
// end the queue is printed out without faults, and the ledger of every label queued says how
// often it printed: once, twice with a station's word, twice without one (must be none), lost
// (must be none), still queued.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <array>
#include <iostream>
#include <memory>
#include <random>

#include "print/job_journal.h"
#include "report/held_jobs.h"
#include "soak_support.h"
#include "support/cups_server.h"
#include "support/firebird_server.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/pdf_probe.h"
#include "support/program_process.h"
#include "support/served_station.h"

namespace radevore::testing {
namespace {

constexpr int kWait = 60000;
constexpr int kStations = 3;

// The labels printed in a PDF document, by their code.
QStringList codesIn(const QString& file) {
  static const QRegularExpression label(QStringLiteral("^Q\\d{5}$"));
  QStringList codes;
  for (const PdfWord& word : pdfWords(file)) {
    if (label.match(word.text).hasMatch()) codes << word.text;
  }
  return codes;
}

struct Station {
  TempDir state;
  std::unique_ptr<ProgramProcess> program;
  int killed = 0;
};

TEST(ThreeStationsSoak, NoLabelTwiceWithoutAWordAndNoneLost) {
  ServedStation station(QStringLiteral("Soak3"));
  ASSERT_NO_FATAL_FAILURE(station.setUp(0, QStringLiteral("5")));
  CupsServer& cups = station.cups;
  FirebirdServer& server = station.server;
  const ServedInstallation& served = *station.served;
  const QStringList& arguments = station.arguments;

  std::array<Station, kStations> stations;
  for (Station& s : stations) {
    s.program =
        std::make_unique<ProgramProcess>(served.installation.root, ProgramProcess::Display::None);
    s.program->setEnvironment(QStringLiteral("XDG_STATE_HOME"), s.state.path());
  }

  std::mt19937 random(static_cast<unsigned>(qEnvironmentVariableIntValue("RADEVORE_SOAK_SEED")));
  const auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(1, 100)(random) <= percent;
  };
  int queued = 0;
  int handOverKills = 0;
  int otherKills = 0;
  int stationFreezes = 0;
  int serverFreezes = 0;
  QSet<int> seenHeld;
  QElapsedTimer soak;
  soak.start();
  const qint64 limitMs = qint64{qEnvironmentVariableIntValue("RADEVORE_SOAK_MINUTES") > 0
                                    ? qEnvironmentVariableIntValue("RADEVORE_SOAK_MINUTES")
                                    : 15} *
                         60000;
  while (handOverKills + otherKills < soakSetting("RADEVORE_SOAK_KILLS", 200) &&
         soak.elapsed() < limitMs) {
    const int labels = std::uniform_int_distribution<int>(1, 30)(random);
    queueLabels(served.companyOnServer(), queued + 1, labels);
    queued += labels;
    for (Station& s : stations) {
      if (!s.program->running()) s.program->start(arguments);
    }
    // A while of watching the scheduler: a station whose job has just arrived held is killed
    // there, mostly.
    const int watchMs = std::uniform_int_distribution<int>(200, 1500)(random);
    QElapsedTimer watch;
    watch.start();
    while (watch.elapsed() < watchMs) {
      const auto held = report::heldLabelJobs(std::chrono::seconds(10));
      for (const report::HeldJob& job : held.value_or(std::vector<report::HeldJob>{})) {
        // Handed over: its document arrived, its commit is not yet known.
        if (seenHeld.contains(job.jobId) || job.documents == 0) continue;
        seenHeld.insert(job.jobId);
        // "<count> <digest> <boot>/<pid>/<start> <prefix>"
        const qint64 pid = job.labels.split(' ').value(2).split('/').value(1).toLongLong();
        for (Station& s : stations) {
          if (s.program->running() && s.program->pid() == pid && chance(90)) {
            s.program->sendSignal(SIGKILL);
            ASSERT_TRUE(s.program->waitForExit(kWait));
            ++s.killed;
            ++handOverKills;
          }
        }
      }
      QThread::msleep(2);
    }
    Station& some =
        stations[static_cast<size_t>(std::uniform_int_distribution<int>(0, kStations - 1)(random))];
    if (some.program->running() && chance(15)) {
      some.program->sendSignal(SIGKILL);
      ASSERT_TRUE(some.program->waitForExit(kWait));
      ++some.killed;
      ++otherKills;
    } else if (some.program->running() && chance(10)) {
      some.program->sendSignal(SIGSTOP);
      QThread::msleep(std::uniform_int_distribution<int>(500, 3000)(random));
      some.program->sendSignal(SIGCONT);
      ++stationFreezes;
    } else if (chance(3)) {
      // Commits (and fetches) wait on a frozen server, within the stations' limit or beyond.
      server.freeze();
      QThread::msleep(std::uniform_int_distribution<int>(1000, 6000)(random));
      server.thaw();
      ++serverFreezes;
    }
  }

  // The rest without faults, until nothing is queued, no job is in doubt in any journal and
  // none is left held.
  auto journalOf = [](Station& s) {
    return print::JobJournal(QDir(s.state.path()).filePath(QStringLiteral("radevore")), {});
  };
  auto settled = [&] {
    for (Station& s : stations) {
      if (!journalOf(s).inDoubt(QStringLiteral("001"), QStringLiteral("RT01")).empty())
        return false;
    }
    return queuedCodes(served.companyOnServer()).isEmpty();
  };
  for (Station& s : stations) {
    if (s.program->running()) {
      ASSERT_TRUE(s.program->waitForExit(kWait));
    }
  }
  for (int attempt = 0; attempt < 10 && !settled(); ++attempt) {
    for (Station& s : stations) {
      runToEnd(*s.program, arguments, kWait);
    }
  }
  EXPECT_TRUE(settled());
  const int leftHeld = static_cast<int>(report::heldLabelJobs(std::chrono::seconds(10))
                                            .value_or(std::vector<report::HeldJob>{})
                                            .size());
  // Every released job with a document prints; one whose station died before sending its
  // document prints nothing, and is withdrawn here.
  static const QRegularExpression withDocument(QStringLiteral("^\\S+\\s+\\S+\\s+[1-9]"),
                                               QRegularExpression::MultilineOption);
  auto notDone = [&] {
    return cups.runTool(QStringLiteral("lpstat"), {QStringLiteral("-o"), station.queue});
  };
  waitUntil([&] { return !withDocument.match(notDone()).hasMatch(); }, kWait);

  // What reached paper: every job the scheduler completed.
  TempDir documents;
  QHash<QString, int> times;
  QSet<int> seen;
  for (const LoggedJob& job : cups.completedJobs(station.queue, 0, 0)) {
    if (seen.contains(job.id)) continue;
    seen.insert(job.id);
    for (const QString& code : codesIn(cups.jobDocument(job.id))) ++times[code];
  }

  // What the stations said may have printed twice: a job of their own journal, or another
  // station's job at the scheduler.
  static const QRegularExpression doubled(
      QStringLiteral("El trabajo (\\d+) pudo imprimirse dos veces"));
  static const QRegularExpression doubledThere(
      QStringLiteral("El trabajo (\\d+) de otra estación pudo imprimirse"));
  QHash<QString, int> mayBeTwice;
  int jobsSaid = 0;
  QSet<int> saidThere;
  for (Station& s : stations) {
    print::JobJournal journal = journalOf(s);
    // The standard error of a process holds all its runs'.
    const QString all = s.program->standardError();
    QSet<qint64> said;
    for (auto it = doubled.globalMatch(all); it.hasNext();) {
      const qint64 id = it.next().captured(1).toLongLong();
      if (said.contains(id)) continue;
      said.insert(id);
      ++jobsSaid;
      if (const auto job = journal.find(id)) {
        for (const QString& code : jobCodes(*job)) ++mayBeTwice[code];
      }
    }
    for (auto it = doubledThere.globalMatch(all); it.hasNext();) {
      const int id = it.next().captured(1).toInt();
      if (saidThere.contains(id)) continue;
      saidThere.insert(id);
      ++jobsSaid;
      for (const QString& code : codesIn(cups.jobDocument(id))) ++mayBeTwice[code];
    }
  }

  const QStringList still = queuedCodes(served.companyOnServer());
  int once = 0;
  int twiceSaid = 0;
  int lost = 0;
  QStringList twiceSilent;
  for (int n = 1; n <= queued; ++n) {
    const QString code = labelCode(n);
    const int t = times.value(code);
    if (t == 0 && !still.contains(code)) ++lost;
    if (t == 1) ++once;
    if (t > 1 && t <= 1 + mayBeTwice.value(code)) ++twiceSaid;
    if (t > 1 + mayBeTwice.value(code)) twiceSilent << code;
  }
  int kills = 0;
  for (const Station& s : stations) kills += s.killed;
  std::cout << "[ figures ] " << soak.elapsed() / 1000 << " s; kills " << kills << " ("
            << handOverKills << " with the job held at the scheduler, " << otherKills
            << " at random), station freezes " << stationFreezes << ", server freezes "
            << serverFreezes << "; labels queued " << queued << ", printed once " << once
            << ", printed twice announced " << twiceSaid << " (" << jobsSaid
            << " jobs said), printed twice silent " << twiceSilent.size() << ", lost " << lost
            << ", still queued " << still.size() << "; jobs left held " << leftHeld << "\n";
  EXPECT_EQ(lost, 0);
  EXPECT_TRUE(twiceSilent.isEmpty()) << twiceSilent.join(u' ').toStdString();
  EXPECT_EQ(leftHeld, 0);
  EXPECT_GE(kills, soakSetting("RADEVORE_SOAK_KILLS", 200));
}

}  // namespace
}  // namespace radevore::testing
