#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace radevore::app {

// What the station has done since it started, as the web console counts it.
struct StationCounters {
  qint64 labelsPrinted = 0;
  QMap<QString, qint64> runsByResult;  // "printed", "nothing", "failed"... (runResultName)
  double runSecondsSum = 0;
  qint64 runSecondsCount = 0;
  double outageSeconds = 0;  // without connection, the outage going on now included
  int waitingLabels = -1;    // what the last run that saw the queue left there; -1 when unknown
  // The printer: 0 ready, 1 stopped or refusing jobs, -1 unknown (unreadable, or PDF files).
  int printerState = -1;
};

// The counters in the Prometheus text exposition format (version 0.0.4).
QByteArray metricsText(const StationCounters& counters);

}  // namespace radevore::app
