// Errors of one cause that come run after run are logged twice: when they start, and with since
// when and how often once the cause changes or clears.

#include "app/repeated_errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace radevore::app {
namespace {

const QString kCups = QStringLiteral(
    "No hay servidor de impresión (CUPS) disponible en /run/cups/cups.sock: No such file or "
    "directory");
const QString kDatabase =
    QStringLiteral("La base de datos x no respondió en 30 s; se cerró la conexión.");
const QString kCleared;  // in a sequence: the cause cleared

struct FoldCase {
  const char* name;
  std::vector<QString> events;  // errors, one a minute from 15:40, or kCleared
  QStringList logged;           // "error ..." and "cleared ..." lines, in order
};

void PrintTo(const FoldCase& c, std::ostream* os) {
  *os << c.name;
}

class Folded : public ::testing::TestWithParam<FoldCase> {};

TEST_P(Folded, LogsEachCauseOnceAndItsRepeatsWhenItEnds) {
  RepeatedErrors repeated;
  QStringList logged;
  QDateTime when(QDate(2026, 12, 11), QTime(15, 40), Qt::UTC);
  for (const QString& event : GetParam().events) {
    if (event.isEmpty()) {
      if (const auto line = repeated.cleared()) logged << "cleared " + *line;
    } else {
      const RepeatedErrors::Lines lines = repeated.error(event, when);
      if (lines.ended) logged << "error " + *lines.ended;
      if (lines.show) logged << "error " + event;
    }
    when = when.addSecs(60);
  }
  EXPECT_EQ(logged, GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    RepeatedErrors, Folded,
    ::testing::Values(
        FoldCase{"OnceThenCleared", {kCups, kCleared}, {"error " + kCups}},
        FoldCase{"RepeatedThenCleared",
                 {kCups, kCups, kCups, kCleared, kCleared},
                 {"error " + kCups, "cleared " + kCups + " (desde 2026-12-11T15:40:00Z, 3 veces)"}},
        FoldCase{
            "RepeatedThenAnotherCause",
            {kCups, kCups, kDatabase, kDatabase, kCups},
            {"error " + kCups, "error " + kCups + " (desde 2026-12-11T15:40:00Z, 2 veces)",
             "error " + kDatabase, "error " + kDatabase + " (desde 2026-12-11T15:42:00Z, 2 veces)",
             "error " + kCups}},
        FoldCase{"TheSameCauseAfterItClearedIsNew",
                 {kCups, kCups, kCleared, kCups},
                 {"error " + kCups, "cleared " + kCups + " (desde 2026-12-11T15:40:00Z, 2 veces)",
                  "error " + kCups}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::app
