// A station killed (SIGKILL) after its job was handed over and before its labels' commit: the
// database server is frozen before the scheduler (or the PDF folder) has the job, so the commit
// cannot happen, and the program dies there; the server then goes down too (its machine
// restarts) so that no commit it held in its socket is carried out. The labels go back to the
// queue with the dead transaction. The next run, of the same station or of a second one on the same
// journal, finds the job in doubt and asks the scheduler about it: the job waits there held, and
// is released with its labels taken off unprinted; one canceled while held printed nothing, and
// its labels print again (once); a queue that no longer starts with the job's labels prints as
// usual and the held job is canceled. No word of a job printed twice: none was.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <iostream>
#include <memory>

#include "db/attachment.h"
#include "print/job_journal.h"
#include "report/held_jobs.h"
#include "support/cups_server.h"
#include "support/firebird_server.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/program_process.h"
#include "support/served_installation.h"

namespace radevore::testing {
namespace {

constexpr int kWait = 60000;
constexpr int kRunMs = 120000;

enum class Output { Printer, Pdf };
enum class Between { Nothing, JobCanceled, QueueChanged };
enum class Restart { SameStation, SecondStation };

struct CrashCase {
  const char* name;
  Output output;
  Between between;
  Restart restart;
  int labels;
};

void PrintTo(const CrashCase& c, std::ostream* os) {
  *os << c.name;
}

// The journal row of the program's last job, read as another process of the station would.
// The journal folder of a program whose XDG_STATE_HOME is `state`.
QString journalFolder(const QString& state) {
  return QDir(state).filePath(QStringLiteral("radevore"));
}

print::JournalEntry lastJob(const QString& state) {
  print::JobJournal journal(journalFolder(state), {});
  const std::vector<print::JournalEntry> jobs = journal.latest(1);
  return jobs.empty() ? print::JournalEntry{} : jobs.front();
}

print::JournalEntry job(const QString& state, qint64 id) {
  print::JobJournal journal(journalFolder(state), {});
  return journal.find(id).value_or(print::JournalEntry{});
}

class ExactlyOnceAfterKill : public ::testing::TestWithParam<CrashCase> {
 protected:
  void SetUp() override { ASSERT_EQ(sharedCupsServer().failure(), QString()); }
};

TEST_P(ExactlyOnceAfterKill, PrintsEachHandedOverLabelOnce) {
  const CrashCase c = GetParam();
  CupsServer& cups = sharedCupsServer();
  const QString queue = QStringLiteral("Once%1").arg(c.name);
  cups.addZebraQueue(queue);
  cups.setDefault(queue);
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ServedInstallation served(server, QStringLiteral("inst"), queueLabelsSql(1, c.labels));
  const QStringList before = queuedCodes(served.companyOnServer());
  ASSERT_EQ(before.size(), c.labels);
  TempDir state;
  TempDir pdf;

  QStringList arguments{"--once", "--db-timeout", "30"};
  if (c.output == Output::Pdf) arguments << "--pdf" << pdf.path();
  arguments << served.serverText << "SYSDBA" << server.password() << "001"
            << "RT01"
            << "4";

  auto program =
      std::make_unique<ProgramProcess>(served.installation.root, ProgramProcess::Display::None);
  program->setEnvironment(QStringLiteral("XDG_STATE_HOME"), state.path());
  if (c.between == Between::JobCanceled) cups.runTool(QStringLiteral("cupsdisable"), {queue});

  // Hold the program where the commit cannot happen: the server frozen once the labels are
  // read, before the job reaches the scheduler (or its file its final name).
  if (c.output == Output::Printer) {
    cups.freeze();
    program->start(arguments);
    const bool atScheduler = waitUntil([&] { return cups.waitingConnections() > 0; }, kWait);
    server.freeze();
    cups.thaw();
    ASSERT_TRUE(atScheduler) << program->standardError().toStdString();
  } else {
    program->start(arguments);
    // The job file takes its pages once they are all drawn, just before it is linked and the
    // labels committed: the program is held still the moment it does, so that it cannot
    // commit before the server is frozen.
    // Looked at every millisecond: the pages are written, linked and committed within a few.
    bool drawn = false;
    QElapsedTimer waited;
    waited.start();
    while (program->running() && !waited.hasExpired(kWait)) {
      if (jobFileSize(program->pid(), pdf.path()) > 0) {
        program->sendSignal(SIGSTOP);
        drawn = true;
        break;
      }
      QThread::usleep(1000);
    }
    server.freeze();
    program->sendSignal(SIGCONT);
    ASSERT_TRUE(drawn && program->running()) << program->standardError().toStdString();
  }
  const bool handedOver =
      waitUntil([&] { return lastJob(state.path()).handOver == "handed over"; }, kWait);
  program->sendSignal(SIGKILL);
  ASSERT_TRUE(program->waitForExit(kWait));
  // The commit the program may have sent waits in the frozen server's socket; a server that
  // came back would still carry it out. It goes down instead, and the commit with it.
  server.crash();
  ASSERT_TRUE(server.startServer()) << server.reason().toStdString();
  ASSERT_TRUE(handedOver) << program->standardError().toStdString();
  const print::JournalEntry killed = lastJob(state.path());
  const QString killedSaid = program->standardError();

  const std::vector<int> firstJobs = cups.acceptedJobs(queue);
  if (c.output == Output::Printer) {
    ASSERT_EQ(firstJobs.size(), 1u);
  }
  // The dead transaction's labels are queued again.
  ASSERT_EQ(queuedCodes(served.companyOnServer()), before);

  QStringList expectedPrinted = before;
  int canceled = 0;
  if (c.between == Between::JobCanceled) {
    canceled = firstJobs.front();
    cups.runTool(QStringLiteral("cancel"), {QString::number(canceled)});
  } else if (c.between == Between::QueueChanged) {
    // Another station took the first label meanwhile (and printed it; not counted here). The
    // held job is canceled, and the rest print once, in the next run's job.
    db::Attachment company = db::Attachment::open(served.companyOnServer());
    company.execute(QStringLiteral("DELETE FROM ROTULOS_PENDIENTES WHERE ARTI_COD = ?"),
                    {db::Value::text(before.front())});
    expectedPrinted = before.mid(1);
  }
  cups.runTool(QStringLiteral("cupsenable"), {queue});

  // Started again: the killed one, or another station on the same journal. A run that meets the
  // dead transaction's locks gives way and is started again.
  std::unique_ptr<ProgramProcess> second;
  ProgramProcess* next = program.get();
  if (c.restart == Restart::SecondStation) {
    second =
        std::make_unique<ProgramProcess>(served.installation.root, ProgramProcess::Display::None);
    second->setEnvironment(QStringLiteral("XDG_STATE_HOME"), state.path());
    next = second.get();
  }
  for (int attempt = 0; attempt < 5 && job(state.path(), killed.id).handOver == "handed over";
       ++attempt) {
    runToEnd(*next, arguments, kRunMs);
  }
  // What the runs after the kill said (the standard error of a process holds all its runs').
  QString said = next->standardError();
  if (next == program.get()) said = said.mid(killedSaid.size());

  const print::JournalEntry settled = job(state.path(), killed.id);
  const QStringList after = queuedCodes(served.companyOnServer());
  TempDir documents;
  for (int id : cups.acceptedJobs(queue)) {
    if (id == canceled) continue;  // lpstat lists it among the ended jobs
    // A job canceled while held printed nothing; none may be left held.
    const report::HoldState hold = report::holdState(id, std::chrono::seconds(10));
    EXPECT_NE(hold, report::HoldState::Held) << id;
    if (hold == report::HoldState::Cancelled) continue;
    QFile::copy(cups.jobDocument(id), documents.file(QStringLiteral("%1.pdf").arg(id)));
  }
  const QStringList printed = printedCodes(c.output == Output::Pdf ? pdf.path() : documents.path());

  EXPECT_TRUE(after.isEmpty()) << after.size() << " still queued\n" << said.toStdString();
  QStringList sortedPrinted = printed;
  sortedPrinted.sort();
  expectedPrinted.sort();
  EXPECT_EQ(sortedPrinted, expectedPrinted) << said.toStdString();
  const QString doubled = QStringLiteral("El trabajo %1 pudo imprimirse dos veces").arg(killed.id);
  if (c.between == Between::Nothing) {
    EXPECT_EQ(settled.handOver, "committed late");
    EXPECT_TRUE(said.contains(QStringLiteral("El trabajo %1 ya estaba en la impresora: sus %2 "
                                             "rótulos no se imprimen de nuevo")
                                  .arg(killed.id)
                                  .arg(c.labels)))
        << said.toStdString();
    EXPECT_FALSE(said.contains(doubled));
  } else {
    EXPECT_EQ(settled.handOver, "not handed over") << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("dos veces"))) << said.toStdString();
  }
  std::cout << "[ figures ] " << c.name << ": queued " << before.size() << ", printed "
            << printed.size() << ", still queued " << after.size() << "; killed job " << killed.id
            << " " << settled.handOver.toStdString() << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Kill, ExactlyOnceAfterKill,
    ::testing::Values(
        CrashCase{"SameStation", Output::Printer, Between::Nothing, Restart::SameStation, 20},
        CrashCase{"SecondStation", Output::Printer, Between::Nothing, Restart::SecondStation, 20},
        CrashCase{"JobCanceled", Output::Printer, Between::JobCanceled, Restart::SameStation, 20},
        CrashCase{"QueueChanged", Output::Printer, Between::QueueChanged, Restart::SameStation, 20},
        CrashCase{"PdfFile", Output::Pdf, Between::Nothing, Restart::SameStation, 450}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
