#pragma once

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHttpServerResponse>

#include "app/http_guard.h"
#include "app/http_listen.h"
#include "app/metrics_text.h"
#include "app/page_preview.h"
#include "app/request_rate.h"
#include "app/run_summary.h"
#include "app/station_status.h"
#include "app/waiting_labels.h"
#include "report/printer_health.h"

namespace radevore::app {

class Station;

// The station's web console (--http): its page, a JSON API and Prometheus metrics, served on the
// station's own event loop by Qt's HTTP server. What changes anything (a run, a reprint, a
// check) is asked of the station core like a key of the window, under its one grant: refused
// with 409 while something else runs. A state-changing request needs the page's token and no
// foreign origin; another machine's request needs the access key as well.
class HttpConsole : public QAbstractHttpServer {
  Q_OBJECT

 public:
  // `accessKey`: "" serves without one (loopback only; see httpStartRefusal).
  HttpConsole(Station& station, HttpListen listen, QString accessKey);
  ~HttpConsole() override;

  // Starts listening: "" when it does, else the system's reason.
  QString start();
  quint16 port() const { return port_; }
  // "127.0.0.1:8080" once listening.
  QString address() const { return HttpListen{listen_.address, port_}.text(); }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  QHttpServerResponse answer(const QHttpServerRequest& request);
  QHttpServerResponse route(const QHttpServerRequest& request);
  QString refusal(const QHttpServerRequest& request, bool changesState) const;
  bool hasAccessKey(const QHttpServerRequest& request) const;

  QHttpServerResponse page(const QHttpServerRequest& request);
  QHttpServerResponse status();
  QHttpServerResponse jobs(const QHttpServerRequest& request);
  QHttpServerResponse job(qint64 id);
  QHttpServerResponse pageImage(qint64 id, int page);
  QHttpServerResponse reprint(qint64 id);
  QHttpServerResponse runNow();
  QHttpServerResponse check();
  QHttpServerResponse metrics();

  void statusChanged(const StationStatus& status);
  void ran(print::PrintRunResult result, qint64 milliseconds);
  const report::PrinterHealth& printerHealth();
  QString printerName() const;

  Station& station_;
  const HttpListen listen_;
  const QString accessKey_;
  const QByteArray pageToken_;  // this process's; the page carries it in its POSTs
  HttpGuard guard_;
  quint16 port_ = 0;
  QElapsedTimer clock_;
  RequestRate rate_;
  RequestRate pictures_;  // pages drawn, which cost the loop far more than an answer
  PagePreview previews_;
  StationCounters counters_;
  bool connected_ = false;
  QDateTime outageSince_;  // UTC; invalid while connected or before the first login
  qint64 outageStartMs_ = -1;
  RunSummary lastRun_;
  WaitingLabels waiting_;
  QString lastResult_;
  report::PrinterHealth health_;
  qint64 healthReadMs_ = -1;
};

// The word a result has in the API and the metrics: "printed", "nothing", "failed"...
QString runResultName(print::PrintRunResult result);

}  // namespace radevore::app
