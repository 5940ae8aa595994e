// The state of a queue of the private CUPS scheduler as readPrinterHealth() reads it.

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "report/printer_health.h"
#include "support/case_printing.h"
#include "support/cups_server.h"

namespace radevore::report {
namespace {

struct QueueCase {
  const char* name;
  const char* queue;
  QStringList tool;  // lp tool and its arguments before the queue's name; empty: as added
  bool stopped;
  bool accepting;
  QStringList reasons;
  const char* message;
};

void PrintTo(const QueueCase& c, std::ostream* os) {
  *os << c.name;
}

class PrinterHealthOnCups : public ::testing::TestWithParam<QueueCase> {
 protected:
  void SetUp() override { ASSERT_EQ(testing::sharedCupsServer().failure(), QString()); }
};

TEST_P(PrinterHealthOnCups, ReadsStateReasonsAndMessage) {
  const QueueCase& c = GetParam();
  testing::CupsServer& cups = testing::sharedCupsServer();
  const QString queue = QString::fromLatin1(c.queue);
  cups.addZebraQueue(queue);
  if (!c.tool.isEmpty()) cups.runTool(c.tool.first(), c.tool.mid(1) << queue);

  const PrinterHealth health = readPrinterHealth(queue, std::chrono::seconds(10));
  EXPECT_EQ(health.unreadable, QString());
  EXPECT_EQ(health.printer, queue);
  EXPECT_EQ(health.stopped, c.stopped);
  EXPECT_EQ(health.acceptingJobs, c.accepting);
  for (const QString& reason : c.reasons)
    EXPECT_TRUE(health.reasons.contains(reason)) << testing::printable(health.reasons);
  EXPECT_EQ(health.message, QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Queues, PrinterHealthOnCups,
    ::testing::Values(
        QueueCase{"Ready", "EstadoLista", {}, false, true, {}, ""},
        QueueCase{"Stopped",
                  "EstadoDetenida",
                  {"cupsdisable", "-r", "Cambio de rollo"},
                  true,
                  true,
                  {"paused"},
                  "Cambio de rollo"},
        QueueCase{"MediaEmpty",
                  "EstadoSinPapel",
                  {"lpadmin", "-o", "printer-state-reasons=media-empty-error", "-p"},
                  false,
                  true,
                  {"media-empty-error"},
                  ""},
        QueueCase{"Refusing", "EstadoRechaza", {"cupsreject"}, false, false, {}, "Rejecting Jobs"}),
    [](const auto& info) { return std::string(info.param.name); });

// A queue the scheduler does not have: the scheduler's own words say why nothing was read.
TEST_F(PrinterHealthOnCups, AMissingQueueIsUnreadable) {
  const PrinterHealth health = readPrinterHealth(QStringLiteral("EstadoNoExiste"));
  EXPECT_FALSE(health.unreadable.isEmpty());
  EXPECT_TRUE(healthWarning(health).startsWith(
      QStringLiteral("No se pudo leer el estado de la impresora \"EstadoNoExiste\": ")))
      << healthWarning(health).toStdString();
}

// A frozen scheduler: the state is given up after the timeout, said as unreadable, and the
// scheduler answers again once thawed.
TEST_F(PrinterHealthOnCups, AFrozenSchedulerIsGivenUpAfterTheTimeout) {
  testing::CupsServer& cups = testing::sharedCupsServer();
  const QString queue = QStringLiteral("EstadoCongelada");
  cups.addZebraQueue(queue);
  cups.freeze();
  QElapsedTimer waited;
  waited.start();
  const PrinterHealth frozen = readPrinterHealth(queue, std::chrono::seconds(2));
  const qint64 elapsed = waited.elapsed();
  cups.thaw();
  EXPECT_TRUE(frozen.unreadable.contains(QStringLiteral("did not answer within 2 seconds")))
      << frozen.unreadable.toStdString();
  EXPECT_LT(elapsed, 10000);
  EXPECT_EQ(readPrinterHealth(queue, std::chrono::seconds(10)).unreadable, QString());
}

}  // namespace
}  // namespace radevore::report
