#include "app/run_summary.h"

namespace radevore::app {

namespace {

using print::PrintRunResult;

// "prefijo RT01", or nothing before a prefix was chosen.
QString prefixPart(const RunSummary& s) {
  return s.prefix.isEmpty() ? QString() : QStringLiteral(" (prefijo ") + s.prefix + u')';
}

QString countPart(const RunSummary& s) {
  QString text = QStringLiteral("%1 %2, %3 %4")
                     .arg(s.labels)
                     .arg(s.labels == 1 ? QStringLiteral("rótulo") : QStringLiteral("rótulos"))
                     .arg(s.pages)
                     .arg(s.pages == 1 ? QStringLiteral("página") : QStringLiteral("páginas"));
  if (!s.destination.isEmpty()) {
    // A PDF job's destination is the file it wrote; any other is a printer queue.
    const bool file = s.destination.contains(u'/');
    text += (file ? QStringLiteral(", archivo ") : QStringLiteral(", impresora ")) + s.destination;
  }
  return text;
}

// The first line of an error, without its closing full stop (the line goes on after it).
QString errorPart(const QString& error) {
  QString line = error.section(u'\n', 0, 0).trimmed();
  if (line.endsWith(u'.')) line.chop(1);
  return line;
}

}  // namespace

QString lastRunText(const RunSummary& s) {
  switch (s.result) {
    case PrintRunResult::Busy:
      return {};
    case PrintRunResult::NoPrefix:
      return print::kNoPrefix;
    case PrintRunResult::NoFormat:
      return print::kNoFormat.chopped(1) + prefixPart(s) + u'.';
    case PrintRunResult::NothingToPrint:
      return QStringLiteral("Sin rótulos en cola") + prefixPart(s);
    case PrintRunResult::Printed:
      return QStringLiteral("Trabajo de impresión entregado") + prefixPart(s) +
             QStringLiteral(": ") + countPart(s);
    case PrintRunResult::Previewed:
      return QStringLiteral("Vista previa") + prefixPart(s) + QStringLiteral(": ") + countPart(s) +
             QStringLiteral("; los rótulos siguen en cola");
    case PrintRunResult::Cancelled:
      return QStringLiteral("Trabajo cancelado") + prefixPart(s) +
             QStringLiteral(": los rótulos siguen en cola");
    case PrintRunResult::Failed:
      return QStringLiteral("Error") + prefixPart(s) + QStringLiteral(": ") + errorPart(s.error) +
             QStringLiteral("; los rótulos siguen en cola");
    case PrintRunResult::TakenByAnotherStation:
      return QStringLiteral("Otra estación está imprimiendo los rótulos") + prefixPart(s) +
             QStringLiteral("; se reintenta en la próxima impresión");
  }
  return {};
}

QString jobTag(const RunSummary& summary) {
  if (summary.journalId <= 0) return {};
  if (summary.printerJobId <= 0) return QStringLiteral(" [trabajo %1]").arg(summary.journalId);
  // As lpstat and the scheduler's own log name it.
  return QStringLiteral(" [trabajo %1, CUPS %2-%3]")
      .arg(summary.journalId)
      .arg(summary.destination)
      .arg(summary.printerJobId);
}

QString nextRunText(int milliseconds) {
  if (milliseconds < 0) return QStringLiteral("Sin impresión programada");
  // Rounded up: the countdown shows 0:00 only when the run is due.
  const int seconds = (milliseconds + 999) / 1000;
  return QStringLiteral("Próxima impresión en %1:%2")
      .arg(seconds / 60)
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

RunSummary RunSummaryCollector::finish(print::PrintRunResult result, const print::FinishedRun& run,
                                       bool connectionLost, bool ran) {
  RunSummary summary;
  summary.time = QDateTime::currentDateTime();
  summary.result = result;
  summary.prefix = run.prefix;
  summary.labels = run.labels;
  summary.error = run.error;
  summary.warning = run.warning;
  summary.journalId = run.journalRow;
  if (job_) {
    summary.pages = job_->pages;
    summary.destination = job_->destination;
    summary.printerJobId = job_->jobId;
  }
  if (ran) {
    const bool emptied =
        result == print::PrintRunResult::Printed || result == print::PrintRunResult::NothingToPrint;
    summary.givenBack = emptied ? 0 : run.labels;
  }
  if (connectionLost && result == print::PrintRunResult::Failed) {
    // The run may not have started at all: nothing of an earlier run's account counts.
    summary.labels = 0;
    summary.pages = 0;
    summary.destination.clear();
    summary.error = QStringLiteral("Sin conexión con la base de datos de la compañía");
    summary.warning.clear();
  }
  job_.reset();
  return summary;
}

}  // namespace radevore::app
