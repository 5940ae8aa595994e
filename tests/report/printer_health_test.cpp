/*
 * Checks the Spanish wording built from a print queue's state, with no scheduler involved.
 * reasonText turns one printer-state-reasons keyword into a phrase, or into nothing when the
 * keyword tells of nothing wrong. healthWarning builds a whole warning from a PrinterHealth filled
 * in by hand. The warning names the printer, puts the stopped and not-accepting states before the
 * reasons, and gives each worded reason with its keyword in brackets. It adds the server's message
 * only when there is something to warn about, and an unreadable state gets a sentence of its own.
 */
#include "report/printer_health.h"

#include <gtest/gtest.h>

#include "support/case_printing.h"

namespace radevore::report {
namespace {

struct ReasonCase {
  const char* name;
  const char* keyword;
  const char* text;  // "" when the keyword tells of nothing wrong
};

void PrintTo(const ReasonCase& c, std::ostream* os) {
  *os << c.keyword << " -> " << testing::printable(c.text);
}

class ReasonTexts : public ::testing::TestWithParam<ReasonCase> {};

// The keyword is passed with its suffix, and the text is compared exactly, so an empty expectation
// means no phrase at all.
TEST_P(ReasonTexts, SayTheReasonInSpanish) {
  EXPECT_EQ(reasonText(QString::fromUtf8(GetParam().keyword)), QString::fromUtf8(GetParam().text));
}

// A known keyword keeps its wording under -error, -warning, -report or no suffix. An unknown one
// gets the generic phrase under -error or no suffix but says nothing under -report. paused yields
// nothing, since the stopped state already says it.
INSTANTIATE_TEST_SUITE_P(
    Keywords, ReasonTexts,
    ::testing::Values(
        ReasonCase{"MediaEmptyError", "media-empty-error", "sin papel"},
        ReasonCase{"MediaEmptyWithoutSuffix", "media-empty", "sin papel"},
        ReasonCase{"MediaEmptyWarning", "media-empty-warning", "sin papel"},
        ReasonCase{"MediaNeeded", "media-needed-error", "pide papel"},
        ReasonCase{"MediaJam", "media-jam-error", "papel atascado"},
        ReasonCase{"MediaLow", "media-low-report", "queda poco papel"},
        ReasonCase{"OfflineReport", "offline-report", "fuera de línea"},
        ReasonCase{"Offline", "offline", "fuera de línea"},
        ReasonCase{"DoorOpen", "door-open-error", "puerta abierta"},
        ReasonCase{"CoverOpen", "cover-open-warning", "tapa abierta"},
        ReasonCase{"TonerEmpty", "toner-empty-error", "sin tóner"},
        ReasonCase{"RibbonEmpty", "marker-supply-empty-error", "sin cinta, tinta ni tóner"},
        ReasonCase{"OutputFull", "output-area-full-warning", "bandeja de salida llena"},
        ReasonCase{"Shutdown", "shutdown", "apagada"},
        ReasonCase{"TimedOut", "timed-out-error", "no responde"},
        ReasonCase{"MissingFilter", "cups-missing-filter-warning",
                   "falta un filtro de su controlador"},
        ReasonCase{"None", "none", ""}, ReasonCase{"PausedIsTheStoppedState", "paused", ""},
        ReasonCase{"ConnectingToDevice", "connecting-to-device", ""},
        ReasonCase{"UnknownError", "fuser-over-temp-error", "aviso del servidor de impresión"},
        ReasonCase{"UnknownWithoutSuffixIsAnError", "fuser-over-temp",
                   "aviso del servidor de impresión"},
        ReasonCase{"UnknownReportSaysNothing", "fuser-over-temp-report", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case sets the fields of a PrinterHealth directly; unreadable holds the scheduler's text
// when the state could not be read, and is empty otherwise.
struct StateCase {
  const char* name;
  bool stopped;
  bool accepting;
  QStringList reasons;
  const char* message;
  const char* unreadable;
  const char* warning;  // "" for a ready queue
};

void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.name;
}

class StateWarnings : public ::testing::TestWithParam<StateCase> {};

// The comparison is exact, so the order of the parts, the commas and the closing full stop are all
// checked.
TEST_P(StateWarnings, NameThePrinterAndEveryReason) {
  const StateCase& c = GetParam();
  PrinterHealth health;
  health.printer = QStringLiteral("Zebra Caja");
  health.stopped = c.stopped;
  health.acceptingJobs = c.accepting;
  health.reasons = c.reasons;
  health.message = QString::fromUtf8(c.message);
  health.unreadable = QString::fromUtf8(c.unreadable);
  EXPECT_EQ(healthWarning(health), QString::fromUtf8(c.warning));
}

// In StoppedOutOfPaperAndOpen, detenida comes first even though paused is listed last, the reasons
// keep their given order, and door-open-report is worded despite its -report suffix. A message
// alone, as in ReadyWithAMessageOnly, raises no warning.
INSTANTIATE_TEST_SUITE_P(
    States, StateWarnings,
    ::testing::Values(
        StateCase{"Ready", false, true, {}, "", "", ""},
        StateCase{"ReadyWhileConnecting", false, true, {"connecting-to-device"}, "", "", ""},
        StateCase{"ReadyWithAMessageOnly", false, true, {}, "Ready to print.", "", ""},
        StateCase{"Stopped",
                  true,
                  true,
                  {"paused"},
                  "Paused",
                  "",
                  "La impresora \"Zebra Caja\" no está lista: detenida. Mensaje del servidor "
                  "de impresión: \"Paused\"."},
        StateCase{"NotAccepting",
                  false,
                  false,
                  {},
                  "",
                  "",
                  "La impresora \"Zebra Caja\" no está lista: no acepta trabajos."},
        StateCase{"MediaEmpty",
                  false,
                  true,
                  {"media-empty-error"},
                  "",
                  "",
                  "La impresora \"Zebra Caja\" no está lista: sin papel (media-empty-error)."},
        StateCase{"StoppedOutOfPaperAndOpen",
                  true,
                  true,
                  {"media-empty-error", "door-open-report", "paused"},
                  "",
                  "",
                  "La impresora \"Zebra Caja\" no está lista: detenida, sin papel "
                  "(media-empty-error), puerta abierta (door-open-report)."},
        StateCase{"OfflineJam",
                  false,
                  true,
                  {"offline-report", "media-jam-error"},
                  "Printer not responding",
                  "",
                  "La impresora \"Zebra Caja\" no está lista: fuera de línea (offline-report), "
                  "papel atascado (media-jam-error). Mensaje del servidor de impresión: "
                  "\"Printer not responding\"."},
        StateCase{"Unreadable",
                  false,
                  true,
                  {},
                  "",
                  "The printer or class does not exist.",
                  "No se pudo leer el estado de la impresora \"Zebra Caja\": The printer or "
                  "class does not exist."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::report
