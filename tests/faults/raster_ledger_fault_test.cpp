// A station whose queue takes the printer's own dots (a Zebra ZPL queue, no impresoras_pdf.cfg),
// killed (SIGKILL) while it draws the raster, while it hands the job over (the scheduler frozen)
// and after the hand-over before its commit (the database frozen, then gone down); and a job
// canceled at the scheduler while it waits held after such a kill. What the printer printed is
// read from its ZPL, decoded back into dots, by zbarimg and ZXingReader: printed plus still
// queued equals queued, nothing twice, and no word of a job printed twice. And runs that end
// before the hand-over without a kill: a full temporary disk, SIGTERM while drawing.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstring>
#include <iostream>
#include <memory>

#include "report/face_table.h"
#include "report/held_jobs.h"
#include "station_journal.h"
#include "support/barcode_readers.h"
#include "support/cups_server.h"
#include "support/firebird_server.h"
#include "support/fixture_db.h"
#include "support/label_ledger.h"
#include "support/program_process.h"
#include "support/raster_pages.h"
#include "support/served_installation.h"
#include "support/small_disk.h"
#include "support/zpl_pages.h"

namespace radevore::testing {
namespace {

constexpr int kWait = 60000;
constexpr int kRunMs = 120000;

// Prefix RD01: one 4 x 2.5 in label a page, its frame (which makes the label's height) and its
// code as a Code 39 bar code, nothing else, so that each printed label reads as its code.
const QString kDotsFormat = QStringLiteral(
    "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_NOM, PREF_ACTIVO, PREF_CONSECUTIVO)\n"
    "  VALUES (36, 'RD01', 'ROTULOS EN PUNTOS', 'S', 1);\n"
    "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS,\n"
    "  FORM_ENTRELINEA, FORM_FONT, FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL, FORM_HORIZONTAL)\n"
    "  VALUES (36, 'RD01', 'PUNTOS', 1, 'N', 1500, 'DejaVu Sans', 2100, 4.00, 2.50, 'N');\n"
    "INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, FOLI_Y,\n"
    "  FOLI_POSX, FOLI_POSY, FOLI_LIQUIDA, FOLI_REPITE)\n"
    "  VALUES (36, 'RD01', 1, 'C', 1440, 1900, 30, 50, 'N', 'S');\n"
    "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX,\n"
    "  DAFO_POSY, DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE, DAFO_LIQUIDA,\n"
    "  DAFO_ITEM, DAFO_INI)\n"
    "  VALUES (36, 'RD01', 'CODIGO BARRAS', 'S', 90, 1000, NULL, NULL, 'N', 'Libre Barcode 39',\n"
    "  24, 'N', 1, NULL);\n"
    "COMMIT;\n");

QString queueDotLabelsSql(int count) {
  return QStringLiteral(
             "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO "
             "BEGIN INSERT INTO ROTULOS_PENDIENTES (PREF_PRE, ARTI_COD) VALUES ('RD01', 'Q' || "
             "LPAD(:I, 5, '0')); I = I + 1; END END^\nSET TERM ; ^\nCOMMIT;\n")
      .arg(count);
}

// The codes the printer printed: its ZPL decoded into pages, each read by both readers, which
// must agree.
QStringList printedDots(CupsServer& cups, const QString& queue) {
  QFile file(QStringLiteral("%1/out/%2.zpl").arg(cups.directory(), queue));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const std::vector<QImage> pages = zplPages(file.readAll());
  TempDir dir;
  QStringList codes;
  for (size_t i = 0; i < pages.size(); ++i) {
    const QString png = dir.file(QStringLiteral("page%1.png").arg(i));
    EXPECT_TRUE(pages[i].save(png));
    const QStringList zbar = zbarSymbols(png, report::Symbology::Code39);
    EXPECT_EQ(zbar, zxingSymbols(png, report::Symbology::Code39)) << "page " << i + 1;
    EXPECT_EQ(zbar.size(), 1) << "page " << i + 1;
    codes += zbar;
  }
  return codes;
}

// A station on a Firebird server of its own with `labels` queued for RD01, whose default Zebra
// queue `queue` gets the printer's own dots (no printer is made to take PDF). Its program keeps
// its journal and writes its temporary files in folders of its own. Without a server (see
// server.reason()) nothing else is set up.
struct DotsStation {
  DotsStation(const QString& queueName, int labels) : queue(queueName) {
    cups.addZebraQueue(queue);
    cups.setDefault(queue);
    if (!server.available()) return;
    served = std::make_unique<ServedInstallation>(server, QStringLiteral("inst"),
                                                  kDotsFormat + queueDotLabelsSql(labels));
    EXPECT_TRUE(QFile::remove(served->installation.root + QStringLiteral("/impresoras_pdf.cfg")));
    arguments = QStringList{"--once",          "--db-timeout", "30",   served->serverText, "SYSDBA",
                            server.password(), "001",          "RD01", QStringLiteral("4")};
    program =
        std::make_unique<ProgramProcess>(served->installation.root, ProgramProcess::Display::None);
    program->setEnvironment(QStringLiteral("XDG_STATE_HOME"), state.path());
    program->setEnvironment(QStringLiteral("TMPDIR"), tmp.path());
  }
  QStringList queued() const {
    return queuedArticles(served->companyOnServer(), QStringLiteral("RD01"));
  }

  CupsServer& cups = sharedCupsServer();
  QString queue;
  FirebirdServer server;
  std::unique_ptr<ServedInstallation> served;
  TempDir state;
  TempDir tmp;
  QStringList arguments;
  std::unique_ptr<ProgramProcess> program;
};

// The program started, then held still (SIGSTOP) once its raster's temporary file has its
// first pages: before the last page is drawn and long before the hand-over.
bool startAndStopWhileDrawing(ProgramProcess& program, const QStringList& arguments,
                              const QString& tmp) {
  program.start(arguments);
  QElapsedTimer waited;
  waited.start();
  while (program.running() && !waited.hasExpired(kWait)) {
    if (jobFileSize(program.pid(), tmp) > 0) {
      program.sendSignal(SIGSTOP);
      return true;
    }
    QThread::usleep(500);
  }
  return false;
}

// The printer's ZPL read back once its jobs have ended: printed plus still queued must be the
// labels queued before, with nothing left queued.
void expectAllPrintedOnce(CupsServer& cups, const QString& queue, const QStringList& before,
                          const QStringList& after, int jobs, const QString& said) {
  EXPECT_GE(cups.completedJobs(queue, jobs, kWait).size(), static_cast<size_t>(jobs));
  const LabelBalance balance = labelBalance(before, printedDots(cups, queue), after);
  EXPECT_TRUE(balance.balanced()) << said.toStdString();
  EXPECT_TRUE(after.isEmpty()) << said.toStdString();
  std::cout << "[ figures ] " << queue.toStdString() << ": " << balance.describe().toStdString()
            << "\n";
}

enum class Moment { Drawing, HandingOver, BeforeCommit };

struct RasterKillCase {
  const char* name;
  Moment moment;
  bool cancelHeld;  // the job the kill left held is canceled at the scheduler before the next run
  int labels;
};

void PrintTo(const RasterKillCase& c, std::ostream* os) {
  *os << c.name;
}

class RasterLedgerAfterKill : public ::testing::TestWithParam<RasterKillCase> {
 protected:
  void SetUp() override { ASSERT_EQ(sharedCupsServer().failure(), QString()); }
};

TEST_P(RasterLedgerAfterKill, PrintedPlusQueuedIsQueued) {
  const RasterKillCase c = GetParam();
  DotsStation station(QStringLiteral("Puntos%1").arg(c.name), c.labels);
  ASSERT_TRUE(station.server.available()) << station.server.reason().toStdString();
  CupsServer& cups = station.cups;
  FirebirdServer& server = station.server;
  const QString& queue = station.queue;
  const TempDir& state = station.state;
  const TempDir& tmp = station.tmp;
  const QStringList& arguments = station.arguments;
  ProgramProcess& program = *station.program;
  const QStringList before = station.queued();
  ASSERT_EQ(before.size(), c.labels);
  if (c.cancelHeld) cups.runTool(QStringLiteral("cupsdisable"), {queue});

  bool atMoment = false;
  if (c.moment == Moment::Drawing) {
    atMoment = startAndStopWhileDrawing(program, arguments, tmp.path());
  } else if (c.moment == Moment::HandingOver) {
    // Let go with the scheduler frozen: the job's request waits in its socket.
    atMoment = startAndStopWhileDrawing(program, arguments, tmp.path());
    cups.freeze();
    program.sendSignal(SIGCONT);
    atMoment = atMoment && waitUntil(
                               [&] {
                                 return cups.waitingConnections() > 0 &&
                                        lastJob(state.path()).handOver == "handing over";
                               },
                               kWait);
  } else {
    // Held where the commit cannot happen: the database frozen once the labels are read.
    cups.freeze();
    program.start(arguments);
    atMoment = waitUntil([&] { return cups.waitingConnections() > 0; }, kWait);
    server.freeze();
    cups.thaw();
    atMoment = atMoment &&
               waitUntil([&] { return lastJob(state.path()).handOver == "handed over"; }, kWait);
  }
  program.sendSignal(SIGKILL);
  ASSERT_TRUE(program.waitForExit(kWait));
  if (c.moment == Moment::HandingOver) cups.thaw();
  // A commit left in the frozen server's socket goes down with it.
  server.crash();
  ASSERT_TRUE(server.startServer()) << server.reason().toStdString();
  ASSERT_TRUE(atMoment) << program.standardError().toStdString();
  const print::JournalEntry killed = lastJob(state.path());
  const QString killedSaid = program.standardError();
  EXPECT_EQ(station.queued(), before);

  const std::vector<int> firstJobs = cups.acceptedJobs(queue);
  EXPECT_EQ(firstJobs.size(), c.moment == Moment::BeforeCommit ? 1u : 0u);
  int canceled = 0;
  if (c.cancelHeld && !firstJobs.empty()) {
    canceled = firstJobs.front();
    cups.runTool(QStringLiteral("cancel"), {QString::number(canceled)});
  }
  if (c.cancelHeld) cups.runTool(QStringLiteral("cupsenable"), {queue});

  // A run that meets the dead transaction's locks gives way and is started again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    runToEnd(program, arguments, kRunMs);
    if (journalledJob(state.path(), killed.id).handOver != "handed over" &&
        station.queued().isEmpty())
      break;
  }
  const QString said = program.standardError().mid(killedSaid.size());

  // Every job that printed has printed before its dots are read; none is left held.
  int printing = 0;
  for (int id : cups.acceptedJobs(queue)) {
    if (id == canceled) continue;
    EXPECT_TRUE(isRaster(cups.jobDocument(id))) << "job " << id << " went as PDF";
    const report::HoldState hold = report::holdState(id, std::chrono::seconds(10));
    EXPECT_NE(hold, report::HoldState::Held) << id;
    if (hold == report::HoldState::Released) ++printing;
  }
  expectAllPrintedOnce(cups, queue, before, station.queued(), printing, said);
  // A job killed in its request to a frozen scheduler has no id the next run could ask about:
  // that run cannot tell that the scheduler never got it, and says that it may print twice.
  if (c.moment != Moment::HandingOver) {
    EXPECT_FALSE(said.contains(QStringLiteral("dos veces"))) << said.toStdString();
  }
  if (c.moment == Moment::BeforeCommit) {
    EXPECT_EQ(journalledJob(state.path(), killed.id).handOver,
              c.cancelHeld ? "not handed over" : "committed late")
        << said.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kill, RasterLedgerAfterKill,
    ::testing::Values(RasterKillCase{"Drawing", Moment::Drawing, false, 60},
                      RasterKillCase{"HandingOver", Moment::HandingOver, false, 8},
                      RasterKillCase{"BeforeCommit", Moment::BeforeCommit, false, 8},
                      RasterKillCase{"CanceledWhileHeld", Moment::BeforeCommit, true, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// A raster run that ends before its hand-over, without a kill: its temporary disk fills up while
// the pages are written (on the worker that writes them), or it is stopped by SIGTERM while it
// draws. Nothing reaches the scheduler, every label stays queued, and the next run prints them
// all once.
enum class Ending { FullTemporaryDisk, Terminated };

struct RasterEndCase {
  const char* name;
  Ending ending;
  int labels;
};

void PrintTo(const RasterEndCase& c, std::ostream* os) {
  *os << c.name;
}

class RasterRunEnds : public ::testing::TestWithParam<RasterEndCase> {
 protected:
  void SetUp() override { ASSERT_EQ(sharedCupsServer().failure(), QString()); }
};

TEST_P(RasterRunEnds, NothingPrintsAndTheNextRunPrintsEveryLabelOnce) {
  const RasterEndCase c = GetParam();
  DotsStation station(QStringLiteral("PuntosFin%1").arg(c.name), c.labels);
  ASSERT_TRUE(station.server.available()) << station.server.reason().toStdString();
  CupsServer& cups = station.cups;
  const QString& queue = station.queue;
  const TempDir& tmp = station.tmp;
  const QStringList& arguments = station.arguments;
  ProgramProcess& program = *station.program;
  const QStringList before = station.queued();
  ASSERT_EQ(before.size(), c.labels);

  if (c.ending == Ending::FullTemporaryDisk) {
    // 64 KiB: a few pages of the raster.
    const SmallDisk disk(tmp.path(), QStringLiteral("64k"));
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    const Finished end = runToEnd(program, arguments, kRunMs);
    EXPECT_EQ(end.exitCode, 1) << end.err.toStdString();
    EXPECT_TRUE(end.err.contains(QStringLiteral("Cannot write file"))) << end.err.toStdString();
    EXPECT_TRUE(end.err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << end.err.toStdString();
  } else {
    ASSERT_TRUE(startAndStopWhileDrawing(program, arguments, tmp.path()))
        << program.standardError().toStdString();
    program.sendSignal(SIGTERM);
    program.sendSignal(SIGCONT);
    ASSERT_TRUE(program.waitForExit(kWait)) << "the program did not end after SIGTERM";
    EXPECT_NE(program.exitCode(), 0) << program.standardError().toStdString();
    EXPECT_NE(program.exitCode(), -1) << "ended by the signal's default action, not by itself";
  }
  EXPECT_TRUE(cups.acceptedJobs(queue).empty());
  EXPECT_EQ(station.queued(), before);

  const Finished again = runToEnd(program, arguments, kRunMs);
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  ASSERT_EQ(cups.acceptedJobs(queue).size(), 1u);
  EXPECT_TRUE(isRaster(cups.jobDocument(cups.acceptedJobs(queue).front())));
  expectAllPrintedOnce(cups, queue, before, station.queued(), 1, again.err);
}

INSTANTIATE_TEST_SUITE_P(Ends, RasterRunEnds,
                         ::testing::Values(RasterEndCase{"FullTemporaryDisk",
                                                         Ending::FullTemporaryDisk, 60},
                                           RasterEndCase{"Terminated", Ending::Terminated, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
