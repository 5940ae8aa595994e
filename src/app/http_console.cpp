/*
 * Serves the station's web console over HTTP: the page and its assets, a JSON API for status, the
 * job history, previews, reprints, runs and format checks, and a metrics text. Each request goes
 * through handleRequest, then answer (global rate limit and security headers), then route (access
 * key, host, origin and page-token checks), then one handler. The constructor subscribes to
 * StationCore signals, keeping the last run, the waiting labels, the connection outage timing and
 * the counters that metrics reports. The printer's state is read lazily and cached in
 * printerHealth, which status and metrics share.
 */
#include "app/http_console.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>
#include <algorithm>

#include "app/http_api_json.h"
#include "app/http_guard.h"
#include "app/station.h"
#include "app/station_core.h"
#include "app/station_form.h"

namespace radevore::app {

namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponse::StatusCode;

// Request limit for rate_, which answer consults with the elapsed milliseconds before routing
// anything.
constexpr int kRequestBurst = 40;
constexpr int kRequestsPerSecond = 20;
// A page drawn holds the loop for up to PagePreview::kTimeoutMs: a few in a row, then one a
// second, so that a client asking for page after page never holds the station for long.
constexpr int kPictureBurst = 8;
// Separate limit for pictures_, which only pageImage spends.
constexpr int kPicturesPerSecond = 1;
constexpr int kSearchedJobs = 5000;       // the newest jobs a search looks through
constexpr int kPrinterTimeoutMs = 2000;   // one request to the scheduler for the status
constexpr qint64 kPrinterKeptMs = 10000;  // a printer's state is read again after this
// Header that must carry pageToken_ for any request that changes state, and cookie that holds the
// access key after the ?clave= address.
const QByteArray kTokenHeader = "X-Radevore-Token";
const QByteArray kKeyCookie = "radevore_clave";

// 16 random bytes from the system generator, written as four 32-bit words and returned as 32 hex
// characters.
QByteArray randomToken() {
  QByteArray bytes(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
  return bytes.toHex();
}

// Compares without telling, by its time, how much of a key was right.
bool sameKey(const QByteArray& given, const QByteArray& expected) {
  // A length mismatch returns at once; only equal-length keys go through the loop that touches
  // every byte.
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < given.size(); ++i) difference |= given[i] ^ expected[i];
  return difference == 0;
}

QHttpServerResponse json(const QJsonObject& object, Status status = Status::Ok) {
  return QHttpServerResponse(object, status);
}

// Every error body has the same shape: {"error": text} with the given status.
QHttpServerResponse error(const QString& text, Status status) {
  return json(QJsonObject{{QStringLiteral("error"), text}}, status);
}

QByteArray resource(const QString& name) {
  QFile file(name);
  // A resource that cannot be opened yields an empty byte array, which is then served as an empty
  // body.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString hostOnly(const QByteArray& hostHeader) {
  const QString host = QString::fromLatin1(hostHeader).trimmed();
  // Strips the port from the Host header. "[::1]:8080" becomes "[::1]" (brackets kept), and
  // "localhost:8080" becomes "localhost".
  if (host.startsWith(u'[')) return host.section(u']', 0, 0) + u']';
  return host.section(u':', 0, 0);
}

}  // namespace

QString runResultName(print::PrintRunResult result) {
  switch (result) {
    case print::PrintRunResult::Busy:
      return QStringLiteral("busy");
    case print::PrintRunResult::NoPrefix:
      return QStringLiteral("no-prefix");
    case print::PrintRunResult::NoFormat:
      return QStringLiteral("no-format");
    case print::PrintRunResult::NothingToPrint:
      return QStringLiteral("nothing");
    case print::PrintRunResult::Printed:
      return QStringLiteral("printed");
    case print::PrintRunResult::Cancelled:
      return QStringLiteral("cancelled");
    case print::PrintRunResult::Failed:
      return QStringLiteral("failed");
    case print::PrintRunResult::TakenByAnotherStation:
      return QStringLiteral("taken");
    case print::PrintRunResult::Previewed:
      return QStringLiteral("previewed");
  }
  // Reached only for a value outside the listed results, which then has an empty name.
  return {};
}

HttpConsole::HttpConsole(Station& station, HttpListen listen, QString accessKey)
    : station_(station),
      listen_(std::move(listen)),
      accessKey_(std::move(accessKey)),
      pageToken_(randomToken()),
      guard_(HttpGuard::Limits{}, this),
      rate_(kRequestBurst, kRequestsPerSecond),
      pictures_(kPictureBurst, kPicturesPerSecond) {
  clock_.start();
  StationCore& core = station_.core();
  connect(&core, &StationCore::statusChanged, this,
          [this](const StationStatus& status) { statusChanged(status); });
  connect(&core, &StationCore::ran, this,
          [this](print::PrintRunResult result, qint64 ms) { ran(result, ms); });
  connect(&core, &StationCore::lastRunShown, this, [this](const RunSummary& summary) {
    lastRun_ = summary;
    // The waiting labels are recomputed from their previous value and this run. Only printed runs
    // add their labels to the printed total.
    waiting_ = waitingAfter(waiting_, summary);
    counters_.waitingLabels = waiting_.labels;
    if (summary.result == print::PrintRunResult::Printed) counters_.labelsPrinted += summary.labels;
  });
  // Seeds connected_ and the outage timer from the status the core already has, since
  // statusChanged only fires on later changes.
  statusChanged(core.status());
}

HttpConsole::~HttpConsole() = default;

QString HttpConsole::start() {
  // Returns an empty string on success and the listener's error text otherwise. port_ keeps the
  // port the guard actually listens on.
  if (!guard_.listen(listen_.address, listen_.port)) return guard_.errorString();
  port_ = guard_.serverPort();
  bind(&guard_);
  return {};
}

bool HttpConsole::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  HttpGuard::answering(socket);
  // Every request is answered here, so the return value is always true.
  answer(request).write(makeResponder(request, socket));
  return true;
}

void HttpConsole::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  error(QStringLiteral("No existe"), Status::NotFound).write(makeResponder(request, socket));
}

QHttpServerResponse HttpConsole::answer(const QHttpServerRequest& request) {
  // The rate limit applies before routing, so a refused request costs no handler work. The headers
  // below are added to every answer, including that 429.
  QHttpServerResponse response = rate_.take(clock_.elapsed())
                                     ? route(request)
                                     : error(QStringLiteral("Demasiadas peticiones; espere un "
                                                            "momento"),
                                             Status::TooManyRequests);
  response.setHeader("Cache-Control", "no-store");
  response.setHeader("X-Content-Type-Options", "nosniff");
  response.setHeader("X-Frame-Options", "DENY");
  response.setHeader("Referrer-Policy", "no-referrer");
  response.setHeader("Content-Security-Policy",
                     "default-src 'self'; img-src 'self'; frame-ancestors 'none'; "
                     "form-action 'self'");
  return response;
}

QHttpServerResponse HttpConsole::route(const QHttpServerRequest& request) {
  // The id patterns allow at most 18 digits and the page pattern at most 6, so toLongLong and
  // toInt below cannot overflow.
  static const QRegularExpression jobPath(QStringLiteral("^/api/jobs/(\\d{1,18})$"));
  static const QRegularExpression pagePath(
      QStringLiteral("^/api/jobs/(\\d{1,18})/pages/(\\d{1,6})\\.png$"));
  static const QRegularExpression reprintPath(QStringLiteral("^/api/jobs/(\\d{1,18})/reprint$"));
  const QString path = request.url().path();
  const bool post = request.method() == Method::Post;
  const bool get = request.method() == Method::Get;
  if (!post && !get) return error(QStringLiteral("Método no admitido"), Status::MethodNotAllowed);

  // The access key may come once in the page's address; it then goes into a cookie.
  if (get && path == QStringLiteral("/") && !accessKey_.isEmpty() &&
      request.query().hasQueryItem(QStringLiteral("clave"))) {
    if (!sameKey(request.query().queryItemValue(QStringLiteral("clave")).toUtf8(),
                 accessKey_.toUtf8())) {
      return error(QStringLiteral("Clave de acceso incorrecta"), Status::Unauthorized);
    }
    // Redirects to "/" so the key leaves the address bar. The cookie is HttpOnly and
    // SameSite=Strict, and hasAccessKey accepts it afterwards.
    QHttpServerResponse back(Status::SeeOther);
    back.setHeader("Location", "/");
    QNetworkCookie cookie(kKeyCookie, accessKey_.toUtf8());
    cookie.setHttpOnly(true);
    cookie.setPath(QStringLiteral("/"));
    back.setHeader("Set-Cookie", cookie.toRawForm() + "; SameSite=Strict");
    return back;
  }

  // The check takes the station's run permission as a run does: the page's token too.
  const QString refused = refusal(request, post || path == QStringLiteral("/api/check"));
  if (!refused.isEmpty()) {
    // A missing key gives 401; any other refusal (host, origin, site or token) gives 403.
    return error(refused, refused.startsWith(QStringLiteral("Falta la clave"))
                              ? Status::Unauthorized
                              : Status::Forbidden);
  }

  // For a known path asked with the wrong one of GET and POST; other methods were already refused
  // above.
  const auto wrongMethod = [] {
    return error(QStringLiteral("Método no admitido"), Status::MethodNotAllowed);
  };
  if (path == QStringLiteral("/")) return get ? page(request) : wrongMethod();
  if (path == QStringLiteral("/console.css")) {
    return get ? QHttpServerResponse("text/css; charset=utf-8",
                                     resource(QStringLiteral(":/console/console.css")))
               : wrongMethod();
  }
  if (path == QStringLiteral("/console.js")) {
    return get ? QHttpServerResponse("text/javascript; charset=utf-8",
                                     resource(QStringLiteral(":/console/console.js")))
               : wrongMethod();
  }
  if (path == QStringLiteral("/api/status")) return get ? status() : wrongMethod();
  if (path == QStringLiteral("/api/jobs")) return get ? jobs(request) : wrongMethod();
  if (path == QStringLiteral("/api/check")) return get ? check() : wrongMethod();
  if (path == QStringLiteral("/metrics")) return get ? metrics() : wrongMethod();
  if (path == QStringLiteral("/api/run")) return post ? runNow() : wrongMethod();
  if (const auto m = jobPath.match(path); m.hasMatch()) {
    return get ? job(m.captured(1).toLongLong()) : wrongMethod();
  }
  if (const auto m = pagePath.match(path); m.hasMatch()) {
    return get ? pageImage(m.captured(1).toLongLong(), m.captured(2).toInt()) : wrongMethod();
  }
  if (const auto m = reprintPath.match(path); m.hasMatch()) {
    return post ? reprint(m.captured(1).toLongLong()) : wrongMethod();
  }
  return error(QStringLiteral("No existe: ") + path, Status::NotFound);
}

bool HttpConsole::hasAccessKey(const QHttpServerRequest& request) const {
  const QByteArray key = accessKey_.toUtf8();
  const QByteArray authorization = request.value("Authorization");
  // Either a "Bearer <key>" Authorization header or a radevore_clave cookie item among the
  // ';'-separated cookies is enough.
  if (authorization.startsWith("Bearer ") && sameKey(authorization.mid(7).trimmed(), key)) {
    return true;
  }
  for (const QByteArray& line : request.value("Cookie").split(';')) {
    const QByteArray item = line.trimmed();
    if (item.startsWith(kKeyCookie + '=') && sameKey(item.mid(kKeyCookie.size() + 1), key)) {
      return true;
    }
  }
  return false;
}

// Returns the refusal text, or an empty string when the request may proceed.
QString HttpConsole::refusal(const QHttpServerRequest& request, bool changesState) const {
  if (!accessKey_.isEmpty()) {
    if (!hasAccessKey(request)) {
      return QStringLiteral(
          "Falta la clave de acceso: abra la página con ?clave=... o envíe Authorization: "
          "Bearer ...");
    }
  } else {
    // Without a key only this machine may ask, under a name of this machine: a page of another
    // site that a browser here resolves to 127.0.0.1 is not served.
    const QString host = hostOnly(request.value("Host"));
    // Besides the loopback names, the listen address itself is accepted, so a console bound to one
    // LAN address answers under that address.
    if (host != QStringLiteral("127.0.0.1") && host != QStringLiteral("localhost") &&
        host != QStringLiteral("[::1]") && host != listen_.address.toString()) {
      return QStringLiteral("Nombre de servidor no admitido: ") + host;
    }
  }
  if (!changesState) return {};
  // A browser says where a request comes from; a page of another site may not print here.
  const QByteArray origin = request.value("Origin");
  if (!origin.isEmpty() && origin != "http://" + request.value("Host")) {
    return QStringLiteral("Petición de otro sitio rechazada: ") + QString::fromLatin1(origin);
  }
  const QByteArray site = request.value("Sec-Fetch-Site");
  if (!site.isEmpty() && site != "same-origin" && site != "none") {
    return QStringLiteral("Petición de otro sitio rechazada (") + QString::fromLatin1(site) + u')';
  }
  // The token is drawn once per console object, so a page loaded before the program restarted
  // carries an old token and is refused until reloaded.
  if (!sameKey(request.value(kTokenHeader), pageToken_)) {
    return QStringLiteral("Falta la marca de la página (") + QString::fromLatin1(kTokenHeader) +
           QStringLiteral("): recargue la página");
  }
  return {};
}

QHttpServerResponse HttpConsole::page(const QHttpServerRequest&) {
  QByteArray html = resource(QStringLiteral(":/console/console.html"));
  // The served page carries the current token in place of its placeholder.
  html.replace("@PAGE_TOKEN@", pageToken_);
  return QHttpServerResponse("text/html; charset=utf-8", html);
}

void HttpConsole::statusChanged(const StationStatus& status) {
  // The connection is classified by the prefix of its text. A status that is neither connected nor
  // lost leaves the outage timer as it is.
  const bool connected = status.connection.startsWith(QStringLiteral("Conectado"));
  const bool lost = status.connection.startsWith(QStringLiteral("Conexión perdida")) ||
                    status.connection.startsWith(QStringLiteral("Sin conexión con"));
  if (connected && outageStartMs_ >= 0) {
    // An outage that started at 5000 ms and ends at 12500 ms adds 7.5 seconds. outageStartMs_ = -1
    // means no outage is open.
    counters_.outageSeconds += (clock_.elapsed() - outageStartMs_) / 1000.0;
    outageStartMs_ = -1;
    outageSince_ = {};
  } else if (lost && outageStartMs_ < 0) {
    // Only the first lost status starts the outage; repeated lost statuses keep the earlier start.
    outageStartMs_ = clock_.elapsed();
    outageSince_ = QDateTime::currentDateTimeUtc();
  }
  connected_ = connected;
}

void HttpConsole::ran(print::PrintRunResult result, qint64 milliseconds) {
  lastResult_ = runResultName(result);
  counters_.runsByResult[lastResult_] += 1;
  counters_.runSecondsSum += milliseconds / 1000.0;
  counters_.runSecondsCount += 1;
  // A run that printed or failed may have met the printer in another state.
  healthReadMs_ = -1;
}

QString HttpConsole::printerName() const {
  // No printer is read when jobs are written as PDF files. The last run's destination is used only
  // when that run got a printer job id, and the default printer otherwise.
  if (!station_.commandLine().pdfDirectory.isEmpty()) return {};
  if (lastRun_.printerJobId > 0 && !lastRun_.destination.isEmpty()) return lastRun_.destination;
  return station_.printers().defaultPrinterName();
}

const report::PrinterHealth& HttpConsole::printerHealth() {
  const qint64 now = clock_.elapsed();
  // The state is kept for 10 s. Example: read at 3000 ms, so requests up to 12999 ms get the
  // cached state.
  if (healthReadMs_ >= 0 && now - healthReadMs_ < kPrinterKeptMs) return health_;
  const QString printer = printerName();
  if (printer.isEmpty()) {
    health_ = {};
    health_.unreadable = station_.commandLine().pdfDirectory.isEmpty()
                             ? QStringLiteral("Sin impresora predeterminada")
                             : QStringLiteral("Los trabajos se escriben como PDF en ") +
                                   station_.commandLine().pdfDirectory;
  } else {
    // This read may take up to kPrinterTimeoutMs, so a status or metrics request with a stale
    // cache can wait about 2 s.
    health_ = report::readPrinterHealth(printer, std::chrono::milliseconds(kPrinterTimeoutMs));
  }
  // Stamped after the read, so the 10 s are counted from when the read ended.
  healthReadMs_ = clock_.elapsed();
  // For the metrics: -1 when the state could not be read, 1 when the printer is stopped or refuses
  // jobs, 0 otherwise.
  counters_.printerState =
      !health_.unreadable.isEmpty() ? -1 : (health_.stopped || !health_.acceptingJobs ? 1 : 0);
  return health_;
}

QHttpServerResponse HttpConsole::status() {
  StationForm& form = station_.form();
  StationCore& core = station_.core();
  const StationStatus& now = core.status();
  const int remaining = core.remainingTime();
  const QJsonObject lastRun{
      {QStringLiteral("text"), now.lastRun},
      {QStringLiteral("result"), lastResult_},
      {QStringLiteral("time"),
       lastRun_.time.isValid() ? lastRun_.time.toUTC().toString(Qt::ISODate) : QString()},
      {QStringLiteral("labels"), lastRun_.labels},
      {QStringLiteral("pages"), lastRun_.pages},
      {QStringLiteral("destination"), lastRun_.destination},
      {QStringLiteral("jobId"), lastRun_.journalId},
  };
  return json(QJsonObject{
      {QStringLiteral("station"),
       QJsonObject{{QStringLiteral("company"), form.company()},
                   {QStringLiteral("prefix"), form.prefix()},
                   {QStringLiteral("priceList"), form.priceListText()},
                   {QStringLiteral("server"), form.server()},
                   {QStringLiteral("pdfDirectory"), station_.commandLine().pdfDirectory}}},
      {QStringLiteral("connection"),
       QJsonObject{{QStringLiteral("connected"), connected_},
                   {QStringLiteral("text"), now.connection},
                   {QStringLiteral("since"),
                    outageSince_.isValid() ? outageSince_.toString(Qt::ISODate) : QString()}}},
      {QStringLiteral("lastRun"), lastRun},
      {QStringLiteral("waiting"),
       QJsonObject{{QStringLiteral("labels"), waiting_.labels},
                   {QStringLiteral("since"),
                    waiting_.since.isValid() ? waiting_.since.toString(Qt::ISODate) : QString()}}},
      {QStringLiteral("nextRunSeconds"), remaining < 0 ? -1 : (remaining + 999) / 1000},
      {QStringLiteral("busy"), !core.activities().idle()},
      {QStringLiteral("printer"), printerJson(printerHealth())},
  });
}

QHttpServerResponse HttpConsole::jobs(const QHttpServerRequest& request) {
  JobSearch search;
  QString reason;
  // A bad query is the client's error (400). Journal failures below are the server's (500), and
  // `reason` carries their text too.
  if (!parseJobSearch(request.url().query(), search, reason)) {
    return error(reason, Status::BadRequest);
  }
  // Only the newest kSearchedJobs entries are searched, so "total" counts matches among them, not
  // the whole journal.
  const auto entries = station_.journal().read(kSearchedJobs, reason);
  if (!entries) return error(reason, Status::InternalServerError);
  if (!search.article.isEmpty()) {
    auto withArticle = station_.journal().jobsWithArticle(search.article, reason);
    if (!withArticle) return error(reason, Status::InternalServerError);
    // Sorted here because JobSearch::matches looks ids up with a binary search.
    std::sort(withArticle->begin(), withArticle->end());
    search.articleJobs = std::move(*withArticle);
  }
  return json(jobPageJson(*entries, search));
}

QHttpServerResponse HttpConsole::job(qint64 id) {
  const auto entry = station_.journal().find(id);
  if (!entry)
    return error(QStringLiteral("No hay trabajo %1 en el historial").arg(id), Status::NotFound);
  return json(jobDetailJson(*entry));
}

QHttpServerResponse HttpConsole::pageImage(qint64 id, int page) {
  const auto entry = station_.journal().find(id);
  // An unknown job, a job whose document is gone or a page outside 1..pages all give 404, and none
  // of them spends a picture allowance.
  if (!entry || !jobJson(*entry).value(QStringLiteral("reprintable")).toBool() || page < 1 ||
      page > entry->pages) {
    return error(QStringLiteral("No hay página %1 del trabajo %2").arg(page).arg(id),
                 Status::NotFound);
  }
  // Not in the middle of a run (whose pages the loop draws between answers), and not faster
  // than the station can spare.
  if (!station_.core().activities().idle()) {
    return error(QStringLiteral("La estación está ocupada; inténtelo de nuevo"), Status::Conflict);
  }
  // The picture allowance is taken only after the idle check, so a 409 answer does not use it up.
  if (!pictures_.take(clock_.elapsed())) {
    return error(QStringLiteral("Demasiadas páginas pedidas; espere un momento"),
                 Status::TooManyRequests);
  }
  const PagePreview::Picture picture = previews_.page(entry->document, page);
  // An empty image means drawing failed, and the preview's error text is returned.
  if (picture.png.isEmpty()) return error(picture.error, Status::InternalServerError);
  return QHttpServerResponse("image/png", picture.png);
}

QHttpServerResponse HttpConsole::reprint(qint64 id) {
  if (!station_.journal().find(id)) {
    return error(QStringLiteral("No hay trabajo %1 en el historial").arg(id), Status::NotFound);
  }
  const print::ReprintOutcome outcome = station_.core().reprint(id);
  // A failed reprint with no text is reported as the station being busy (409); a failure with text
  // returns 422 with that text.
  if (!outcome.ok && outcome.text.isEmpty()) {
    return error(QStringLiteral("La estación está ocupada; inténtelo de nuevo"), Status::Conflict);
  }
  return json(
      QJsonObject{{QStringLiteral("ok"), outcome.ok}, {QStringLiteral("text"), outcome.text}},
      outcome.ok ? Status::Ok : Status::UnprocessableEntity);
}

QHttpServerResponse HttpConsole::runNow() {
  const print::PrintRunResult result = station_.core().print();
  // Any result other than Busy is answered with 200, including failed or cancelled runs, with the
  // result name and the core's last-run text.
  if (result == print::PrintRunResult::Busy) {
    return error(QStringLiteral("La estación está ocupada; inténtelo de nuevo"), Status::Conflict);
  }
  return json(QJsonObject{{QStringLiteral("result"), runResultName(result)},
                          {QStringLiteral("text"), station_.core().status().lastRun}});
}

QHttpServerResponse HttpConsole::check() {
  const print::PrintRunResult result = station_.core().checkFormat();
  if (result == print::PrintRunResult::Busy) {
    return error(QStringLiteral("La estación está ocupada; inténtelo de nuevo"), Status::Conflict);
  }
  // The check counts as clean only when it previewed and its text opens with the sentence that
  // reports no findings. Otherwise each non-empty line of the text becomes one finding.
  const bool clean = result == print::PrintRunResult::Previewed &&
                     station_.lastCheckText().startsWith(QStringLiteral("El formato del prefijo"));
  QJsonArray findings;
  if (!clean) {
    for (const QString& line : station_.lastCheckText().split(u'\n', Qt::SkipEmptyParts)) {
      findings.append(line);
    }
  }
  return json(QJsonObject{{QStringLiteral("result"), runResultName(result)},
                          {QStringLiteral("clean"), clean},
                          {QStringLiteral("text"), station_.lastCheckText()},
                          {QStringLiteral("findings"), findings}});
}

QHttpServerResponse HttpConsole::metrics() {
  // Called for its side effect: it refreshes counters_.printerState when the cache is stale.
  printerHealth();
  StationCounters counters = counters_;
  // The copy adds an outage still in progress without changing the stored total, which
  // statusChanged completes when the connection returns.
  if (outageStartMs_ >= 0) counters.outageSeconds += (clock_.elapsed() - outageStartMs_) / 1000.0;
  return QHttpServerResponse("text/plain; version=0.0.4; charset=utf-8", metricsText(counters));
}

}  // namespace radevore::app
