/*
 * Turns a CUPS queue's state into a Spanish warning line. readPrinterHealth opens one
 * CupsConnection bounded by the timeout, asks the scheduler for four printer attributes and fills
 * a PrinterHealth, putting any failure into `unreadable` instead of the state fields.
 * healthWarning then builds one line from that result: the unreadable text if set, otherwise the
 * stopped and accepting flags plus each reason keyword passed through reasonText. reasonText
 * strips the severity suffix and looks the rest up first in kQuiet, then in kReasons.
 */
#include "report/printer_health.h"

#include <cups/cups.h>

#include <QRegularExpression>
#include <array>
#include <memory>

#include "report/cups_connection.h"

namespace radevore::report {

namespace {

// `keyword` is compared with the suffix-stripped keyword; `words` is UTF-8 text.
struct ReasonWords {
  const char* keyword;  // without its severity suffix
  const char* words;
};

// The reasons a shop's label printer gives most (RFC 8011 and the CUPS backends' keywords).
constexpr std::array kReasons{
    ReasonWords{"media-empty", "sin papel"},
    ReasonWords{"media-needed", "pide papel"},
    ReasonWords{"media-jam", "papel atascado"},
    ReasonWords{"media-low", "queda poco papel"},
    ReasonWords{"offline", "fuera de línea"},
    ReasonWords{"door-open", "puerta abierta"},
    ReasonWords{"cover-open", "tapa abierta"},
    ReasonWords{"interlock-open", "cierre de seguridad abierto"},
    ReasonWords{"toner-empty", "sin tóner"},
    ReasonWords{"toner-low", "queda poco tóner"},
    ReasonWords{"marker-supply-empty", "sin cinta, tinta ni tóner"},
    ReasonWords{"marker-supply-low", "queda poca cinta, tinta o tóner"},
    ReasonWords{"marker-waste-full", "depósito de residuos lleno"},
    ReasonWords{"output-area-full", "bandeja de salida llena"},
    ReasonWords{"input-tray-missing", "falta la bandeja de papel"},
    ReasonWords{"output-tray-missing", "falta la bandeja de salida"},
    ReasonWords{"shutdown", "apagada"},
    ReasonWords{"timed-out", "no responde"},
    ReasonWords{"stopped-partly", "detenida en parte"},
    ReasonWords{"spool-area-full", "la cola del servidor de impresión está llena"},
    ReasonWords{"cups-missing-filter", "falta un filtro de su controlador"},
};

// Keywords that say nothing is wrong, or nothing the state does not say already.
constexpr std::array kQuiet{"none", "paused", "connecting-to-device", "moving-to-paused",
                            "cups-waiting-for-job-completed"};

QString unreadableText(const QString& printer, const QString& why) {
  return QStringLiteral("No se pudo leer el estado de la impresora \"%1\": %2").arg(printer, why);
}

}  // namespace

QString reasonText(const QString& keyword) {
  // Built once and anchored at the end: "media-empty-error" gives base "media-empty" and capture
  // "error"; "none" has no match and stays whole.
  static const QRegularExpression severity(QStringLiteral("-(error|warning|report)$"));
  const QRegularExpressionMatch m = severity.match(keyword);
  const QString base = m.hasMatch() ? keyword.left(m.capturedStart()) : keyword;
  // Quiet keywords are checked first, so they give "" whatever their suffix.
  for (const char* quiet : kQuiet) {
    if (base == QLatin1String(quiet)) return {};
  }
  for (const ReasonWords& reason : kReasons) {
    if (base == QLatin1String(reason.keyword)) return QString::fromUtf8(reason.words);
  }
  // A keyword without a suffix is an error.
  if (m.hasMatch() && m.captured(1) == QLatin1String("report")) return {};
  return QStringLiteral("aviso del servidor de impresión");
}

QString healthWarning(const PrinterHealth& health) {
  // An unreadable state wins; its other fields still hold their defaults and are not reported.
  if (!health.unreadable.isEmpty()) return unreadableText(health.printer, health.unreadable);
  QStringList problems;
  if (health.stopped) problems << QStringLiteral("detenida");
  if (!health.acceptingJobs) problems << QStringLiteral("no acepta trabajos");
  for (const QString& keyword : health.reasons) {
    const QString words = reasonText(keyword);
    // Each keyword is shown with its words, e.g. "sin papel (media-empty-error)"; a keyword whose
    // words are "" adds nothing.
    if (!words.isEmpty()) problems << QStringLiteral("%1 (%2)").arg(words, keyword);
  }
  if (problems.isEmpty()) return {};
  QString text = QStringLiteral("La impresora \"%1\" no está lista: %2.")
                     .arg(health.printer, problems.join(QStringLiteral(", ")));
  // The scheduler's message is added only when there is already a problem to report.
  if (!health.message.isEmpty())
    text += QStringLiteral(" Mensaje del servidor de impresión: \"%1\".").arg(health.message);
  return text;
}

PrinterHealth readPrinterHealth(const QString& printer, std::chrono::milliseconds timeout) {
  PrinterHealth health;
  health.printer = printer;
  CupsConnection connection(timeout);
  // While the program is ending, the default state (running, accepting, no reasons) is returned,
  // which healthWarning turns into "".
  if (connection.stopped()) return health;
  if (!connection.connected()) {
    health.unreadable = connection.timedOut() ? connection.timeoutText() : connection.failureText();
    return health;
  }

  // Only the part before '/' names the queue: "Zebra/labels" asks for "/printers/Zebra" on the
  // local scheduler.
  const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.constData());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  // Only the attributes read below are requested.
  static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs",
                                        "printer-state-reasons", "printer-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  // The request goes with the call.
  const IppMessage response = connection.send(request, "/");
  // The same checks run again after the exchange, because the program may start ending or the
  // request may time out during it.
  if (connection.stopped()) return health;
  if (connection.timedOut()) {
    health.unreadable = connection.timeoutText();
    return health;
  }
  // A null response, or any status above the successful range (ok, ok-ignored, ok-conflicting),
  // counts as a failure.
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    health.unreadable = QString::fromUtf8(cupsLastErrorString());
    return health;
  }

  // Each attribute is optional; one that is missing, or that has a different value tag, leaves its
  // default.
  if (ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
    health.stopped = ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
  if (ipp_attribute_t* accepting =
          ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
    health.acceptingJobs = ippGetBoolean(accepting, 0) != 0;
  if (ipp_attribute_t* reasons =
          ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(reasons); ++i) {
      const QString keyword = QString::fromUtf8(ippGetString(reasons, i, nullptr));
      // "none" is left out, so `reasons` is empty when the printer reports nothing.
      if (keyword != QLatin1String("none")) health.reasons << keyword;
    }
  }
  if (ipp_attribute_t* message =
          ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT))
    health.message = QString::fromUtf8(ippGetString(message, 0, nullptr));
  return health;
}

}  // namespace radevore::report
