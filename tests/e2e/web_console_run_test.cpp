// The service's web console seen from a client: the built program against a private Firebird
// server, printing into PDF files, asked through its HTTP API and by raw bytes no client library
// would send.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <iostream>

#include "support/cups_server.h"
#include "support/firebird_server.h"
#include "support/http_client.h"
#include "support/label_ledger.h"
#include "support/pdf_probe.h"
#include "support/program_process.h"
#include "support/served_installation.h"

namespace radevore::testing {
namespace {

constexpr int kWait = 120000;  // ms; generous, the machine is shared

class WebConsoleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.available()) << server_.reason().toStdString();
    served_.emplace(server_, QStringLiteral("web"), queueLabelsSql(1, 6));
    queued_ = queuedCodes(served_->companyOnServer());
    ASSERT_EQ(queued_.size(), 6);
  }

  // The port the program says its console listens on, once it says so; 0 when it never does.
  static int consolePort(ProgramProcess& program) {
    static const QRegularExpression listening(
        QStringLiteral("Consola web en http://[^/]+:(\\d+)/"));
    if (!program.waitForStandardError(
            [](const QString& log) { return listening.match(log).hasMatch(); }, kWait)) {
      return 0;
    }
    return listening.match(program.standardError()).captured(1).toInt();
  }
  static QString localConsole(int port) { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

  // The service with its console on a port the system picks; waits for its first job.
  void startService(ProgramProcess& program, const QStringList& options = {}) {
    program.setEnvironment(QStringLiteral("ISC_PASSWORD"), server_.password());
    program.setEnvironment(QStringLiteral("XDG_STATE_HOME"), state_.path());
    program.start(options + QStringList{"--service", "--interval", "3600", "--pdf", out_.path(),
                                        "--http", "127.0.0.1:0", served_->serverText, "SYSDBA", "",
                                        "001", "RT01", "4"});
    port_ = consolePort(program);
    ASSERT_GT(port_, 0) << program.standardError().toStdString();
    base_ = localConsole(port_);
    ASSERT_TRUE(waitUntil([&] { return printedCodes(out_.path()).size() == 6; }, kWait))
        << program.standardError().toStdString();
    ASSERT_TRUE(waitUntil([&] { return jobs().value("total").toInt() == 1; }, kWait))
        << program.standardError().toStdString();
  }

  QJsonObject jobs() { return httpRequest("GET", base_ + "/api/jobs").json(); }

  // Queues five labels more after the first six; returns every label queued so far.
  QStringList queueFiveMore() {
    queueLabels(served_->companyOnServer(), 7, 5);
    QStringList all = queued_;
    for (int i = 7; i < 12; ++i) all.append(labelCode(i));
    return all;
  }

  // The page's token, as the page carries it for its buttons.
  QByteArray pageToken() {
    const HttpAnswer page = httpRequest("GET", base_ + "/");
    static const QRegularExpression meta(
        QStringLiteral("name=\"radevore-token\" content=\"([0-9a-f]+)\""));
    return meta.match(QString::fromUtf8(page.body)).captured(1).toLatin1();
  }

  HttpAnswer post(const QString& path, const HttpHeaders& headers) {
    return httpRequest("POST", base_ + path, headers);
  }

  FirebirdServer server_;
  std::optional<ServedInstallation> served_;
  QStringList queued_;
  TempDir out_;
  TempDir state_;
  int port_ = 0;
  QString base_;
};

TEST_F(WebConsoleRun, ShowsStatusAndJobsReprintsAJobAndRunsNow) {
  ProgramProcess program(served_->installation.root, ProgramProcess::Display::None);
  ASSERT_NO_FATAL_FAILURE(startService(program));

  const HttpAnswer status = httpRequest("GET", base_ + "/api/status");
  ASSERT_EQ(status.status, 200) << status.body.toStdString();
  const QJsonObject facts = status.json();
  EXPECT_EQ(facts["station"]["company"].toString(), "001");
  EXPECT_EQ(facts["station"]["prefix"].toString(), "RT01");
  EXPECT_EQ(facts["station"]["server"].toString(), served_->serverText);
  EXPECT_TRUE(facts["connection"]["connected"].toBool()) << status.body.toStdString();
  EXPECT_EQ(facts["lastRun"]["result"].toString(), "printed");
  EXPECT_EQ(facts["lastRun"]["labels"].toInt(), 6);
  EXPECT_FALSE(facts["busy"].toBool());
  EXPECT_FALSE(status.body.contains(server_.password().toUtf8()));

  const QJsonObject first = jobs()["jobs"].toArray().at(0).toObject();
  EXPECT_EQ(first["labels"].toInt(), 6);
  EXPECT_EQ(first["outcome"].toString(), "printed");
  ASSERT_TRUE(first["reprintable"].toBool());
  const qint64 id = first["id"].toInteger();
  const QJsonObject detail =
      httpRequest("GET", base_ + QStringLiteral("/api/jobs/%1").arg(id)).json();
  const QJsonArray images = detail["pageImages"].toArray();
  ASSERT_EQ(images.size(), first["pages"].toInt());
  QStringList listed;
  for (const QJsonValue label : detail["labelList"].toArray())
    listed << label["article"].toString();
  EXPECT_EQ(listed, queued_);
  // Found by any of its labels, not only the first that names it.
  for (const QString& article : {queued_.at(0), queued_.at(3), queued_.at(5)}) {
    const QJsonObject found = httpRequest("GET", base_ + "/api/jobs?article=" + article).json();
    EXPECT_EQ(found["total"].toInt(), 1) << article.toStdString();
    EXPECT_EQ(found["jobs"].toArray().at(0)["id"].toInteger(), id) << article.toStdString();
  }
  EXPECT_EQ(httpRequest("GET", base_ + "/api/jobs?article=" + labelCode(7)).json()["total"].toInt(),
            0);
  const HttpAnswer picture = httpRequest("GET", base_ + images.at(0).toString());
  EXPECT_EQ(picture.status, 200) << picture.body.toStdString();
  EXPECT_EQ(picture.contentType, "image/png");
  EXPECT_TRUE(picture.body.startsWith("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(httpRequest("GET", base_ + QStringLiteral("/api/jobs/%1/pages/99.png").arg(id)).status,
            404);

  // Refused: no token, and a page of another site that somehow has it.
  const QString reprintPath = QStringLiteral("/api/jobs/%1/reprint").arg(id);
  const QByteArray token = pageToken();
  ASSERT_FALSE(token.isEmpty());
  EXPECT_EQ(post(reprintPath, {}).status, 403);
  EXPECT_EQ(
      post(reprintPath, {{"X-Radevore-Token", token}, {"Origin", "http://evil.example"}}).status,
      403);
  EXPECT_EQ(
      post(reprintPath, {{"X-Radevore-Token", token}, {"Sec-Fetch-Site", "cross-site"}}).status,
      403);
  EXPECT_EQ(pdfFiles(out_.path()).size(), 1);
  EXPECT_EQ(jobs()["total"].toInt(), 1);

  const HttpAnswer reprinted = post(reprintPath, {{"X-Radevore-Token", token}});
  ASSERT_EQ(reprinted.status, 200) << reprinted.body.toStdString();
  EXPECT_TRUE(reprinted.json()["ok"].toBool());
  EXPECT_EQ(pdfFiles(out_.path()).size(), 2);
  const QJsonObject newest = jobs()["jobs"].toArray().at(0).toObject();
  EXPECT_EQ(newest["outcome"].toString(), "reprint");
  EXPECT_EQ(newest["labels"].toInt(), 6);

  // Run now: the labels queued since are printed at once, not at the next tick an hour away.
  queueLabels(served_->companyOnServer(), 7, 5);
  const QStringList before = queuedCodes(served_->companyOnServer());
  EXPECT_EQ(post("/api/run", {}).status, 403);
  EXPECT_EQ(queuedCodes(served_->companyOnServer()), before);
  const HttpAnswer ran = post("/api/run", {{"X-Radevore-Token", token}});
  ASSERT_EQ(ran.status, 200) << ran.body.toStdString();
  EXPECT_EQ(ran.json()["result"].toString(), "printed");
  EXPECT_TRUE(queuedCodes(served_->companyOnServer()).isEmpty());
  EXPECT_EQ(pdfFiles(out_.path()).size(), 3);

  // The format check reads the labels waiting now and gives them back.
  queueLabels(served_->companyOnServer(), 12, 2);
  const QStringList waiting = queuedCodes(served_->companyOnServer());
  EXPECT_EQ(httpRequest("GET", base_ + "/api/check").status, 403);
  const HttpAnswer checked =
      httpRequest("GET", base_ + "/api/check", {{"X-Radevore-Token", token}});
  ASSERT_EQ(checked.status, 200) << checked.body.toStdString();
  EXPECT_EQ(checked.json()["result"].toString(), "previewed") << checked.body.toStdString();
  EXPECT_FALSE(checked.json()["text"].toString().isEmpty());
  EXPECT_EQ(queuedCodes(served_->companyOnServer()), waiting);

  const QString metrics = QString::fromUtf8(httpRequest("GET", base_ + "/metrics").body);
  EXPECT_TRUE(metrics.contains("\nradevore_labels_printed_total 11\n")) << metrics.toStdString();
  EXPECT_TRUE(metrics.contains("\nradevore_runs_total{result=\"printed\"} 2\n"))
      << metrics.toStdString();
  EXPECT_TRUE(metrics.contains("\nradevore_outage_seconds_total 0\n")) << metrics.toStdString();

  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(5000));
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_FALSE(program.standardError().contains(server_.password()));
}

TEST_F(WebConsoleRun, MalformedAndOversizedRequestsAreRefusedWhilePrintingGoesOn) {
  ProgramProcess program(served_->installation.root, ProgramProcess::Display::None);
  ASSERT_NO_FATAL_FAILURE(startService(program));

  // Bytes that are no request line: the server's parser gives up on them.
  const QByteArray garbage = rawExchange(port_, QByteArray("\x01\x02 \xff\xfe\r\n\r\n"));
  EXPECT_TRUE(garbage.startsWith("HTTP/1.1 400")) << garbage.toStdString();
  const QByteArray oversized = rawExchange(
      port_, "POST /api/run HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 300000\r\n\r\n" +
                 QByteArray(300000, 'x'));
  EXPECT_TRUE(oversized.startsWith("HTTP/1.1 413")) << oversized.left(200).toStdString();
  const QByteArray longHeader = rawExchange(
      port_,
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Relleno: " + QByteArray(200000, 'y') + "\r\n\r\n");
  EXPECT_TRUE(longHeader.startsWith("HTTP/1.1 413")) << longHeader.left(200).toStdString();
  // A client that sends half a request and then nothing holds only its own connection.
  QTcpSocket slow;
  slow.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port_));
  ASSERT_TRUE(slow.waitForConnected(5000));
  slow.write("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Lento: ");
  ASSERT_TRUE(slow.waitForBytesWritten(5000));
  QElapsedTimer slowClock;
  slowClock.start();
  // A flood is answered, in part, with 429, never with the station's time.
  int answered = 0;
  bool refused = false;
  while (!refused && answered < 2000) {
    refused = httpRequest("GET", base_ + "/api/status").status == 429;
    ++answered;
  }
  EXPECT_TRUE(refused) << answered << " requests in a row were all answered";

  // The station goes on printing: a run asked for after all that prints every queued label.
  ASSERT_TRUE(
      waitUntil([&] { return httpRequest("GET", base_ + "/api/status").status == 200; }, kWait));
  waitUntil([] { return false; }, 3000);  // the bucket fills again
  const QStringList all = queueFiveMore();
  const HttpAnswer ran = post("/api/run", {{"X-Radevore-Token", pageToken()}});
  ASSERT_EQ(ran.status, 200) << ran.body.toStdString();
  EXPECT_EQ(ran.json()["result"].toString(), "printed");
  EXPECT_TRUE(labelBalance(all, printedCodes(out_.path()), queuedCodes(served_->companyOnServer()))
                  .balanced());
  EXPECT_TRUE(program.running()) << program.standardError().toStdString();
  // The silent client's connection is closed once it has been silent for 15 s.
  EXPECT_TRUE(slow.state() == QAbstractSocket::UnconnectedState || slow.waitForDisconnected(30000));
  EXPECT_GE(slowClock.elapsed(), 14000);
  EXPECT_TRUE(slow.readAll().isEmpty());
}

TEST_F(WebConsoleRun, AnotherMachinesAddressNeedsTheAccessKey) {
  ProgramProcess refused(served_->installation.root, ProgramProcess::Display::None);
  refused.setEnvironment(QStringLiteral("ISC_PASSWORD"), server_.password());
  const Finished without = runToEnd(refused,
                                    {"--service", "--pdf", out_.path(), "--http", "0.0.0.0:0",
                                     served_->serverText, "SYSDBA", "", "001", "RT01"},
                                    kWait);
  EXPECT_EQ(without.exitCode, 2) << without.err.toStdString();
  EXPECT_TRUE(without.err.contains("RADEVORE_HTTP_TOKEN")) << without.err.toStdString();
  EXPECT_TRUE(pdfFiles(out_.path()).isEmpty());
  EXPECT_EQ(queuedCodes(served_->companyOnServer()), queued_);

  ProgramProcess keyed(served_->installation.root, ProgramProcess::Display::None);
  keyed.setEnvironment(QStringLiteral("ISC_PASSWORD"), server_.password());
  keyed.setEnvironment(QStringLiteral("XDG_STATE_HOME"), state_.path());
  keyed.setEnvironment(QStringLiteral("RADEVORE_HTTP_TOKEN"), QStringLiteral("clave-de-prueba"));
  keyed.start({"--service", "--interval", "3600", "--pdf", out_.path(), "--http", "0.0.0.0:0",
               served_->serverText, "SYSDBA", "", "001", "RT01"});
  const int port = consolePort(keyed);
  ASSERT_GT(port, 0) << keyed.standardError().toStdString();
  const QString base = localConsole(port);
  EXPECT_EQ(httpRequest("GET", base + "/api/status").status, 401);
  EXPECT_EQ(httpRequest("GET", base + "/api/status", {{"Authorization", "Bearer otra"}}).status,
            401);
  EXPECT_EQ(httpRequest("GET", base + "/api/status", {{"Authorization", "Bearer clave-de-prueba"}})
                .status,
            200);
  // The key in the page's address becomes a cookie, and the page (after the redirect) is served.
  const HttpAnswer login = httpRequest("GET", base + "/?clave=clave-de-prueba");
  EXPECT_EQ(login.status, 200);
  EXPECT_TRUE(login.body.contains("radevore-token")) << login.body.toStdString();
}

// A run asked for through the API meets a database server that stopped answering: the client
// gets its answer once the request's limit has passed, the labels stay queued, and the station
// prints them once the server is back.
TEST_F(WebConsoleRun, RunNowAgainstAFrozenServerAnswersWithinTheLimitAndLeavesTheLabelsQueued) {
  ProgramProcess program(served_->installation.root, ProgramProcess::Display::None);
  ASSERT_NO_FATAL_FAILURE(startService(program, {"--db-timeout", "3"}));
  const QByteArray token = pageToken();
  const QStringList all = queueFiveMore();
  const QJsonObject seen = httpRequest("GET", base_ + "/api/status").json()["waiting"].toObject();

  server_.freeze();
  QElapsedTimer clock;
  clock.start();
  const HttpAnswer frozen = post("/api/run", {{"X-Radevore-Token", token}});
  const qint64 waited = clock.elapsed();
  server_.thaw();
  ASSERT_EQ(frozen.status, 200) << frozen.body.toStdString();
  EXPECT_EQ(frozen.json()["result"].toString(), "failed") << frozen.body.toStdString();
  // Its limit is 3 s a request; a new login after the outage may add two more.
  EXPECT_LT(waited, 15000);
  // It fetched nothing: the station knows no more of the queue than the run before it saw.
  EXPECT_EQ(httpRequest("GET", base_ + "/api/status").json()["waiting"].toObject(), seen);
  EXPECT_TRUE(labelBalance(all, printedCodes(out_.path()), queuedCodes(served_->companyOnServer()))
                  .balanced());

  const HttpAnswer back = post("/api/run", {{"X-Radevore-Token", token}});
  ASSERT_EQ(back.status, 200) << back.body.toStdString();
  EXPECT_EQ(back.json()["result"].toString(), "printed") << back.body.toStdString();
  EXPECT_TRUE(queuedCodes(served_->companyOnServer()).isEmpty());
  EXPECT_TRUE(labelBalance(all, printedCodes(out_.path()), queuedCodes(served_->companyOnServer()))
                  .balanced());
  const QString metrics = QString::fromUtf8(httpRequest("GET", base_ + "/metrics").body);
  EXPECT_TRUE(metrics.contains("\nradevore_runs_total{result=\"failed\"} 1\n"))
      << metrics.toStdString();
  // The outage lasted from the failed run to the login of the next one.
  static const QRegularExpression outage(
      QStringLiteral("\nradevore_outage_seconds_total ([0-9.e+-]+)\n"));
  EXPECT_GT(outage.match(metrics).captured(1).toDouble(), 0.0) << metrics.toStdString();
  std::cout << "[ figures ] run now against a frozen server answered in " << waited << " ms\n";
}

// The service killed while a run asked for through the API waits on a frozen server: the client
// is left without an answer (its own limit ends its wait) and no label is lost.
TEST_F(WebConsoleRun, ServiceKilledDuringARunAskedThroughTheApiLosesNoLabel) {
  ProgramProcess program(served_->installation.root, ProgramProcess::Display::None);
  ASSERT_NO_FATAL_FAILURE(startService(program, {"--db-timeout", "30"}));
  const QByteArray token = pageToken();
  const QStringList all = queueFiveMore();

  server_.freeze();
  const HttpAnswer unanswered =
      httpRequest("POST", base_ + "/api/run", {{"X-Radevore-Token", token}}, 3000);
  EXPECT_EQ(unanswered.status, 0);
  program.sendSignal(SIGKILL);
  ASSERT_TRUE(program.waitForExit(5000));
  server_.thaw();
  const QStringList left = queuedCodes(served_->companyOnServer());
  EXPECT_EQ(left.size(), 5);
  EXPECT_TRUE(labelBalance(all, printedCodes(out_.path()), left).balanced());
}

// SIGTERM while a run asked for through the API waits on a frozen server: the service ends
// within its 5 s, and no label is lost.
TEST_F(WebConsoleRun, StopSignalDuringARunAskedThroughTheApiEndsWithinItsLimit) {
  ProgramProcess program(served_->installation.root, ProgramProcess::Display::None);
  ASSERT_NO_FATAL_FAILURE(startService(program, {"--db-timeout", "30"}));
  const QByteArray token = pageToken();
  const QStringList all = queueFiveMore();

  server_.freeze();
  EXPECT_EQ(httpRequest("POST", base_ + "/api/run", {{"X-Radevore-Token", token}}, 2000).status, 0);
  QElapsedTimer clock;
  clock.start();
  program.sendSignal(SIGTERM);
  const bool ended = program.waitForExit(5000);
  const qint64 took = clock.elapsed();
  server_.thaw();
  ASSERT_TRUE(ended) << program.standardError().toStdString();
  EXPECT_LE(took, 5000);
  EXPECT_TRUE(labelBalance(all, printedCodes(out_.path()), queuedCodes(served_->companyOnServer()))
                  .balanced());
  std::cout << "[ figures ] stopped under an API run in " << took << " ms, exit "
            << program.exitCode() << "\n";
}

// The printer's health as the scheduler tells it: the status names the queue the job went to,
// stopped and out of paper, and the metrics say so; once the queue is ready again, the next run
// reads it afresh.
TEST_F(WebConsoleRun, StatusShowsThePrintersStateAsTheSchedulerTellsIt) {
  CupsServer& cups = sharedCupsServer();
  ASSERT_EQ(cups.failure(), QString());
  const QString queue = QStringLiteral("ConsolaZebra");
  cups.addZebraQueue(queue);
  cups.setDefault(queue);
  cups.runTool(QStringLiteral("cupsdisable"), {queue});
  cups.runTool(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), queue, QStringLiteral("-o"),
                QStringLiteral("printer-state-reasons=media-empty-error")});

  ProgramProcess program(served_->installation.root, ProgramProcess::Display::None);
  program.setEnvironment(QStringLiteral("ISC_PASSWORD"), server_.password());
  program.setEnvironment(QStringLiteral("XDG_STATE_HOME"), state_.path());
  program.start({"--service", "--interval", "3600", "--http", "127.0.0.1:0", served_->serverText,
                 "SYSDBA", "", "001", "RT01", "4"});
  const int port = consolePort(program);
  ASSERT_GT(port, 0) << program.standardError().toStdString();
  base_ = localConsole(port);
  // The stopped queue takes the job and holds it.
  ASSERT_TRUE(waitUntil([&] { return jobs().value("total").toInt() == 1; }, kWait))
      << program.standardError().toStdString();

  const QJsonObject stopped = httpRequest("GET", base_ + "/api/status").json();
  const QJsonObject printer = stopped["printer"].toObject();
  EXPECT_EQ(printer["name"].toString(), queue) << QJsonDocument(stopped).toJson().toStdString();
  EXPECT_TRUE(printer["readable"].toBool());
  EXPECT_TRUE(printer["stopped"].toBool());
  EXPECT_TRUE(printer["reasons"].toArray().contains(QStringLiteral("media-empty-error")))
      << QJsonDocument(printer).toJson().toStdString();
  EXPECT_TRUE(QString::fromUtf8(httpRequest("GET", base_ + "/metrics").body)
                  .contains("\nradevore_printer_state 1\n"));

  cups.runTool(QStringLiteral("cupsenable"), {queue});
  cups.runTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-o"),
                                           QStringLiteral("printer-state-reasons=none")});
  const HttpAnswer ran = post("/api/run", {{"X-Radevore-Token", pageToken()}});
  ASSERT_EQ(ran.status, 200) << ran.body.toStdString();
  EXPECT_EQ(ran.json()["result"].toString(), "nothing");
  const QJsonObject ready = httpRequest("GET", base_ + "/api/status").json()["printer"].toObject();
  EXPECT_FALSE(ready["stopped"].toBool()) << QJsonDocument(ready).toJson().toStdString();
  EXPECT_TRUE(ready["reasons"].toArray().isEmpty()) << QJsonDocument(ready).toJson().toStdString();
  EXPECT_TRUE(QString::fromUtf8(httpRequest("GET", base_ + "/metrics").body)
                  .contains("\nradevore_printer_state 0\n"));
  EXPECT_TRUE(queuedCodes(served_->companyOnServer()).isEmpty());
}

// The window serves the same console. Its run says what it has to say in boxes that wait for
// somebody, and is not over until they are closed (here nobody does): meanwhile the console
// says so and refuses a reprint and a run (409) instead of printing beside it. A stop signal
// under the box leaves every label printed once or still queued.
TEST_F(WebConsoleRun, TheWindowServesTheConsoleAndRefusesWhileItsRunWaits) {
  ProgramProcess program(served_->installation.root, ProgramProcess::Display::Offscreen);
  program.setEnvironment(QStringLiteral("XDG_STATE_HOME"), state_.path());
  program.start({"--interval", "3600", "--pdf", out_.path(), "--http", "127.0.0.1:0",
                 served_->serverText, "SYSDBA", server_.password(), "001", "RT01", "4"});
  const int port = consolePort(program);
  ASSERT_GT(port, 0) << program.standardError().toStdString();
  base_ = localConsole(port);
  ASSERT_TRUE(waitUntil([&] { return jobs().value("total").toInt() == 1; }, kWait))
      << program.standardError().toStdString();

  const QJsonObject status = httpRequest("GET", base_ + "/api/status").json();
  EXPECT_TRUE(status["connection"]["connected"].toBool());
  EXPECT_EQ(status["station"]["prefix"].toString(), "RT01");
  ASSERT_TRUE(status["busy"].toBool()) << QJsonDocument(status).toJson().toStdString();
  const QByteArray token = pageToken();
  const QJsonObject job = jobs()["jobs"].toArray().at(0).toObject();
  const qint64 id = job["id"].toInteger();
  EXPECT_EQ(
      post(QStringLiteral("/api/jobs/%1/reprint").arg(id), {{"X-Radevore-Token", token}}).status,
      409);
  EXPECT_EQ(post("/api/run", {{"X-Radevore-Token", token}}).status, 409);
  EXPECT_EQ(pdfFiles(out_.path()).size(), 1);
  EXPECT_EQ(jobs()["total"].toInt(), 1);

  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(5000));
  EXPECT_TRUE(
      labelBalance(queued_, printedCodes(out_.path()), queuedCodes(served_->companyOnServer()))
          .balanced());
}

// The labels the station says are waiting: none after a printed run, those a failed run fetched
// and gave back after it, with the time of the run that saw them; the metric says the same.
TEST_F(WebConsoleRun, WaitingLabelsAreThoseTheLastRunLeftOnTheQueue) {
  ProgramProcess program(served_->installation.root, ProgramProcess::Display::None);
  ASSERT_NO_FATAL_FAILURE(startService(program));
  const QByteArray token = pageToken();
  const auto waiting = [&] {
    return httpRequest("GET", base_ + "/api/status").json()["waiting"].toObject();
  };
  const auto metric = [&] {
    static const QRegularExpression line(QStringLiteral("\nradevore_waiting_labels (-?\\d+)\n"));
    return line.match(QString::fromUtf8(httpRequest("GET", base_ + "/metrics").body))
        .captured(1)
        .toInt();
  };
  EXPECT_EQ(waiting()["labels"].toInt(), 0);
  const QDateTime printedAt = QDateTime::fromString(waiting()["since"].toString(), Qt::ISODate);
  EXPECT_TRUE(printedAt.isValid());
  EXPECT_EQ(metric(), 0);

  // The PDF folder is a file now: the run fetches the labels, cannot write its job and gives
  // them back.
  queueLabels(served_->companyOnServer(), 7, 3);
  const QStringList queued = queuedCodes(served_->companyOnServer());
  ASSERT_TRUE(QDir(out_.path()).removeRecursively());
  QFile blocker(out_.path());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const HttpAnswer failed = post("/api/run", {{"X-Radevore-Token", token}});
  ASSERT_EQ(failed.status, 200) << failed.body.toStdString();
  EXPECT_EQ(failed.json()["result"].toString(), "failed") << failed.body.toStdString();
  EXPECT_EQ(queuedCodes(served_->companyOnServer()), queued);
  EXPECT_EQ(waiting()["labels"].toInt(), 3) << program.standardError().toStdString();
  EXPECT_GE(QDateTime::fromString(waiting()["since"].toString(), Qt::ISODate), printedAt);
  EXPECT_EQ(metric(), 3);

  ASSERT_TRUE(QFile::remove(out_.path()));
  ASSERT_TRUE(QDir().mkpath(out_.path()));
  const HttpAnswer printed = post("/api/run", {{"X-Radevore-Token", token}});
  EXPECT_EQ(printed.json()["result"].toString(), "printed") << printed.body.toStdString();
  EXPECT_TRUE(queuedCodes(served_->companyOnServer()).isEmpty());
  EXPECT_EQ(waiting()["labels"].toInt(), 0);
  EXPECT_EQ(metric(), 0);

  program.sendSignal(SIGTERM);
  ASSERT_TRUE(program.waitForExit(5000));
}

// The page in a real browser: headless Chromium loads it, sees the station and the job with its
// page, and its "Reimprimir" button prints the job again. The screenshot stays in the build tree.
TEST_F(WebConsoleRun, ThePageInABrowserShowsTheJobAndReprintsIt) {
  if (!QFile::exists("/usr/bin/chromedriver") || !QFile::exists("/usr/bin/chromium")) {
    GTEST_SKIP() << "chromium and chromium-driver are not installed (scripts/setup installs them)";
  }
  ProgramProcess program(served_->installation.root, ProgramProcess::Display::None);
  ASSERT_NO_FATAL_FAILURE(startService(program));
  const QJsonObject job = jobs()["jobs"].toArray().at(0).toObject();
  const qint64 id = job["id"].toInteger();
  const QString screenshot = RADEVORE_BINARY_DIR "/tests/web_console.png";
  QFile::remove(screenshot);

  QProcess browser;
  browser.setProcessChannelMode(QProcess::MergedChannels);
  browser.start("/usr/bin/python3", {RADEVORE_SOURCE_DIR "/tests/e2e/web_console_browser.py",
                                     base_ + "/", QString::number(id), screenshot});
  ASSERT_TRUE(browser.waitForFinished(kWait)) << browser.readAll().toStdString();
  const QString seen = QString::fromUtf8(browser.readAll());
  EXPECT_EQ(browser.exitCode(), 0) << seen.toStdString();
  EXPECT_TRUE(seen.contains("compania 001")) << seen.toStdString();
  EXPECT_TRUE(seen.contains("prefijo RT01")) << seen.toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("paginas %1\n").arg(job["pages"].toInt())))
      << seen.toStdString();
  // The job's labels in its detail, in print order.
  QStringList shown;
  for (const QString& line : seen.split(u'\n')) {
    if (line.startsWith(QStringLiteral("rotulo "))) shown << line.mid(7).section(u' ', 0, 0);
  }
  EXPECT_EQ(shown, queued_) << seen.toStdString();
  EXPECT_TRUE(QFile::exists(screenshot));
  // The reprint went through the station: a second document, and the journal says so.
  EXPECT_EQ(pdfFiles(out_.path()).size(), 2);
  EXPECT_EQ(jobs()["jobs"].toArray().at(0).toObject()["outcome"].toString(), "reprint");
  std::cout << "[ figures ] screenshot " << screenshot.toStdString() << "\n" << seen.toStdString();
}

}  // namespace
}  // namespace radevore::testing
