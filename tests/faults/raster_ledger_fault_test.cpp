// A station whose queue takes the printer's own dots (a Zebra ZPL queue, no impresoras_pdf.cfg),
// killed (SIGKILL) while it draws the raster, while it hands the job over (the scheduler frozen)
// and after the hand-over before its commit (the database frozen, then gone down); and a job
// canceled at the scheduler while it waits held after such a kill. What the printer printed is
// read from its ZPL, decoded back into dots, by zbarimg and ZXingReader: printed plus still
// queued equals queued, nothing twice, and no word of a job printed twice.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <iostream>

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
  CupsServer& cups = sharedCupsServer();
  const QString queue = QStringLiteral("Puntos%1").arg(c.name);
  cups.addZebraQueue(queue);
  cups.setDefault(queue);
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ServedInstallation served(server, QStringLiteral("inst"),
                            kDotsFormat + queueDotLabelsSql(c.labels));
  // No printer is made to take PDF: the Zebra queue gets its own dots.
  ASSERT_TRUE(QFile::remove(served.installation.root + QStringLiteral("/impresoras_pdf.cfg")));
  const QStringList before = queuedArticles(served.companyOnServer(), QStringLiteral("RD01"));
  ASSERT_EQ(before.size(), c.labels);
  TempDir state;
  TempDir tmp;

  const QStringList arguments{"--once",           "--db-timeout",    "30",  served.serverText,
                              "SYSDBA",           server.password(), "001", "RD01",
                              QStringLiteral("4")};
  ProgramProcess program(served.installation.root, ProgramProcess::Display::None);
  program.setEnvironment(QStringLiteral("XDG_STATE_HOME"), state.path());
  program.setEnvironment(QStringLiteral("TMPDIR"), tmp.path());
  if (c.cancelHeld) cups.runTool(QStringLiteral("cupsdisable"), {queue});

  // The raster fills its temporary file page by page: the program is held still at its first
  // pages, before the last is drawn and long before the hand-over.
  auto stopAtJobFile = [&] {
    QElapsedTimer waited;
    waited.start();
    while (program.running() && !waited.hasExpired(kWait)) {
      if (jobFileSize(program.pid(), tmp.path()) > 0) {
        program.sendSignal(SIGSTOP);
        return true;
      }
      QThread::usleep(500);
    }
    return false;
  };
  bool atMoment = false;
  if (c.moment == Moment::Drawing) {
    program.start(arguments);
    atMoment = stopAtJobFile();
  } else if (c.moment == Moment::HandingOver) {
    // Let go with the scheduler frozen: the job's request waits in its socket.
    program.start(arguments);
    atMoment = stopAtJobFile();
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
  EXPECT_EQ(queuedArticles(served.companyOnServer(), QStringLiteral("RD01")), before);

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
        queuedArticles(served.companyOnServer(), QStringLiteral("RD01")).isEmpty())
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
  EXPECT_GE(cups.completedJobs(queue, printing, kWait).size(), static_cast<size_t>(printing));
  const QStringList printed = printedDots(cups, queue);
  const QStringList after = queuedArticles(served.companyOnServer(), QStringLiteral("RD01"));
  const LabelBalance balance = labelBalance(before, printed, after);
  EXPECT_TRUE(balance.balanced()) << said.toStdString();
  EXPECT_TRUE(after.isEmpty()) << said.toStdString();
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
  std::cout << "[ figures ] " << c.name << ": " << balance.describe().toStdString() << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Kill, RasterLedgerAfterKill,
    ::testing::Values(RasterKillCase{"Drawing", Moment::Drawing, false, 60},
                      RasterKillCase{"HandingOver", Moment::HandingOver, false, 8},
                      RasterKillCase{"BeforeCommit", Moment::BeforeCommit, false, 8},
                      RasterKillCase{"CanceledWhileHeld", Moment::BeforeCommit, true, 8}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::testing
