// The state of the printer's queue, read from the private CUPS scheduler before the job and
// after it is handed over: a stopped queue, one out of paper (media-empty) and one that refuses
// jobs are each one warning naming the printer and the reason; a job the scheduler took counts
// as handed over, one it refused leaves every label queued. A job with nowhere to go says in
// Spanish what is missing: the scheduler, or the alias's printer and a default one.

#include <gtest/gtest.h>

#include "support/case_printing.h"
#include "support/cups_server.h"
#include "support/label_ledger.h"
#include "support/output_ledger.h"

namespace radevore::testing {
namespace {

enum class QueueState { Ready, Stopped, MediaEmpty, Refusing };

struct HealthCase {
  const char* name;
  const char* queue;  // the alias FALLAS's printer, where the job goes
  QueueState state;
  bool handedOver;      // the scheduler takes the job
  const char* warning;  // in the warning line after the printer's name; null: no warning
};

void PrintTo(const HealthCase& c, std::ostream* os) {
  *os << c.name << " on " << c.queue << (c.handedOver ? " handed over" : " refused") << " warning "
      << printable(c.warning);
}

void setState(CupsServer& cups, const QString& queue, QueueState state) {
  switch (state) {
    case QueueState::Ready:
      break;
    case QueueState::Stopped:
      cups.runTool(QStringLiteral("cupsdisable"), {queue});
      break;
    case QueueState::MediaEmpty:
      // What a backend reports with "STATE: +media-empty-error".
      cups.runTool(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), queue, QStringLiteral("-o"),
                    QStringLiteral("printer-state-reasons=media-empty-error")});
      break;
    case QueueState::Refusing:
      cups.runTool(QStringLiteral("cupsreject"), {queue});
      break;
  }
}

// The lines of the program's standard error that speak of the printer's state.
QStringList stateLines(const QString& standardError) {
  return standardError.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("no está lista"));
}

class PrinterHealthRun : public ::testing::TestWithParam<HealthCase> {
 protected:
  void SetUp() override { ASSERT_EQ(sharedCupsServer().failure(), QString()); }
};

TEST_P(PrinterHealthRun, WarnsOfTheQueueStateAndBalancesTheLedger) {
  const HealthCase c = GetParam();
  CupsServer& cups = sharedCupsServer();
  const QString queue = QString::fromLatin1(c.queue);
  cups.addZebraQueue(queue);
  setState(cups, queue, c.state);

  LedgerInstallation shop;
  shop.setPrinter(queue);
  shop.queueLabels(3, 'H');
  const QStringList before = shop.queued();
  ASSERT_EQ(before.size(), 3);

  const ProgramEnd end = shop.run(shop.arguments(false));
  ASSERT_TRUE(end.finished);
  const std::vector<int> jobs = cups.acceptedJobs(queue);
  QStringList printed;
  for (int job : jobs) printed += codesInPdf(cups.jobDocument(job));
  const QStringList after = shop.queued();
  EXPECT_TRUE(labelBalance(before, printed, after).balanced()) << end.standardError.toStdString();
  if (c.handedOver) {
    EXPECT_EQ(end.exitCode, 0) << end.standardError.toStdString();
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_EQ(printed, before);
  } else {
    EXPECT_NE(end.exitCode, 0) << end.standardError.toStdString();
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(after, before);
  }

  const QStringList lines = stateLines(end.standardError);
  if (c.warning == nullptr) {
    EXPECT_TRUE(lines.isEmpty()) << end.standardError.toStdString();
    return;
  }
  ASSERT_EQ(lines.size(), 1) << end.standardError.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("La impresora \"%1\" no está lista: %2")
                                      .arg(queue, QString::fromUtf8(c.warning))))
      << lines[0].toStdString();
  // A job the scheduler took is in its queue, and the warning says so.
  EXPECT_EQ(lines[0].endsWith(QStringLiteral("El trabajo quedó en la cola de la impresora.")),
            c.handedOver)
      << lines[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Queues, PrinterHealthRun,
    ::testing::Values(HealthCase{"Ready", "SaludLista", QueueState::Ready, true, nullptr},
                      HealthCase{"Stopped", "SaludDetenida", QueueState::Stopped, true, "detenida"},
                      HealthCase{"MediaEmpty", "SaludSinPapel", QueueState::MediaEmpty, true,
                                 "sin papel (media-empty-error)"},
                      HealthCase{"Refusing", "SaludRechaza", QueueState::Refusing, false,
                                 "no acepta trabajos"}),
    [](const auto& info) { return std::string(info.param.name); });

// A job written as a PDF file goes to no printer: a stopped queue is no news.
TEST_F(PrinterHealthRun, APdfRunSaysNothingOfPrinters) {
  CupsServer& cups = sharedCupsServer();
  const QString queue = QStringLiteral("SaludPdf");
  cups.addZebraQueue(queue);
  cups.setDefault(queue);
  setState(cups, queue, QueueState::Stopped);
  LedgerInstallation shop;
  shop.setPrinter(queue);
  shop.queueLabels(2, 'D');
  const QStringList before = shop.queued();
  const ProgramEnd end = shop.run(shop.arguments(true));
  ASSERT_TRUE(end.finished);
  EXPECT_EQ(end.exitCode, 0) << end.standardError.toStdString();
  EXPECT_FALSE(end.standardError.contains(QStringLiteral("impresora")))
      << end.standardError.toStdString();
  QStringList printed;
  for (const QString& pdf : shop.pdfs()) printed += codesInPdf(pdf);
  EXPECT_TRUE(labelBalance(before, printed, shop.queued()).balanced());
}

// No scheduler where the client library looks for one: the error names it and the system's
// reason, no alias warning precedes it, and every label stays queued.
TEST_F(PrinterHealthRun, NoSchedulerIsSaidInSpanish) {
  LedgerInstallation shop;
  shop.setPrinter(QStringLiteral("SaludSinServidor"));
  shop.queueLabels(2, 'N');
  const QStringList before = shop.queued();
  const QString socket = shop.tempDir() + QStringLiteral("/no-cups.sock");
  const ProgramEnd end =
      shop.run(shop.arguments(false), QStringLiteral("CUPS_SERVER='%1' exec \"$@\"").arg(socket));
  ASSERT_TRUE(end.finished);
  EXPECT_NE(end.exitCode, 0);
  EXPECT_TRUE(end.standardError.contains(
      QStringLiteral("No hay servidor de impresión (CUPS) disponible en %1: ").arg(socket)))
      << end.standardError.toStdString();
  EXPECT_FALSE(end.standardError.contains(QStringLiteral("Invalid Printer")));
  EXPECT_FALSE(end.standardError.contains(QStringLiteral("no está instalada")));
  EXPECT_EQ(shop.queued(), before);
  EXPECT_TRUE(labelBalance(before, {}, shop.queued()).balanced());
}

// The alias's printer is not installed and no queue is the default: the error names the alias,
// its printer and the queues there are; every label stays queued.
TEST_F(PrinterHealthRun, MissingAliasPrinterWithoutDefaultIsSaidInSpanish) {
  CupsServer& cups = sharedCupsServer();
  // A default that is removed leaves none.
  cups.addZebraQueue(QStringLiteral("SaludQuitada"));
  cups.setDefault(QStringLiteral("SaludQuitada"));
  cups.removeQueue(QStringLiteral("SaludQuitada"));
  cups.addZebraQueue(QStringLiteral("SaludOtra"));
  LedgerInstallation shop;
  shop.setPrinter(QStringLiteral("Zebra Bodega"));
  shop.queueLabels(2, 'A');
  const QStringList before = shop.queued();
  const ProgramEnd end = shop.run(shop.arguments(false));
  ASSERT_TRUE(end.finished);
  EXPECT_NE(end.exitCode, 0);
  EXPECT_TRUE(end.standardError.contains(
      QStringLiteral("La impresora \"Zebra Bodega\" del alias FALLAS (impresoras.cfg) no está "
                     "instalada, y el trabajo no tiene otra: No hay impresora predeterminada; "
                     "instaladas: ")))
      << end.standardError.toStdString();
  EXPECT_TRUE(end.standardError.contains(QStringLiteral("SaludOtra")));
  EXPECT_FALSE(end.standardError.contains(QStringLiteral("Invalid Printer")));
  EXPECT_FALSE(end.standardError.contains(QStringLiteral("va a la impresora predeterminada")));
  EXPECT_EQ(shop.queued(), before);
}

}  // namespace
}  // namespace radevore::testing
