/*
 * Builds the station counters as Prometheus text: every metric gets its HELP and TYPE lines from
 * metric, then its sample lines, in a fixed order, with one runs sample per result label.
 */
#include "app/metrics_text.h"

namespace radevore::app {

namespace {

void metric(QByteArray& text, const char* name, const char* type, const char* help) {
  text += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
}

// Fractional values keep up to 15 significant digits in 'g' form, so 12.5 seconds is written
// "12.5" and 90.0 is written "90".
QByteArray number(double value) {
  return QByteArray::number(value, 'g', 15);
}

}  // namespace

QByteArray metricsText(const StationCounters& counters) {
  QByteArray text;
  metric(text, "radevore_labels_printed_total", "counter", "Labels handed to the printer.");
  text += "radevore_labels_printed_total " + QByteArray::number(counters.labelsPrinted) + '\n';
  metric(text, "radevore_runs_total", "counter", "Print runs by result.");
  // QMap iterates in key order, so the result labels come out sorted; an empty map leaves the runs
  // metric with its HELP and TYPE lines and no sample.
  for (auto it = counters.runsByResult.cbegin(); it != counters.runsByResult.cend(); ++it) {
    text += "radevore_runs_total{result=\"" + it.key().toUtf8() + "\"} " +
            QByteArray::number(it.value()) + '\n';
  }
  metric(text, "radevore_run_seconds", "summary", "Duration of the print runs.");
  // The summary is written as its _sum and _count samples only, with no quantiles.
  text += "radevore_run_seconds_sum " + number(counters.runSecondsSum) + '\n';
  text += "radevore_run_seconds_count " + QByteArray::number(counters.runSecondsCount) + '\n';
  metric(text, "radevore_waiting_labels", "gauge",
         "Labels the last run that saw the queue left waiting (-1 unknown); labels queued since "
         "are not counted.");
  text += "radevore_waiting_labels " + QByteArray::number(counters.waitingLabels) + '\n';
  metric(text, "radevore_outage_seconds_total", "counter",
         "Seconds without a connection to the company database.");
  text += "radevore_outage_seconds_total " + number(counters.outageSeconds) + '\n';
  metric(text, "radevore_printer_state", "gauge",
         "The printer: 0 ready, 1 stopped or refusing jobs, -1 unknown.");
  text += "radevore_printer_state " + QByteArray::number(counters.printerState) + '\n';
  return text;
}

}  // namespace radevore::app
