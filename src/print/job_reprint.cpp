/*
 * Sends a journalled job's kept PDF out again, either as a copy into a folder or as a new
 * submission to the job's printer queue, and records the reprint as a job of its own. reprintJob
 * looks the job up with the journal's find() and refuses when no kept document exists on disk. It
 * then chooses the file or the printer path. A missing job, folder, copy or refused submission
 * comes back as a text with ok false.
 */
#include "print/job_reprint.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/error.h"
#include "report/cups_job.h"

namespace radevore::print {

namespace {

// A job whose destination is a file wrote a PDF; any other destination is a printer queue.
bool wentToFile(const JournalEntry& entry) {
  // Both tests are needed: "/srv/out/a.PDF" counts as a file, but a printer named "etiq.pdf" has
  // no slash and stays a queue.
  return entry.destination.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) &&
         entry.destination.contains(u'/');
}

// A new file name in `folder` for the copy of job `id`.
QString reprintPath(const QString& folder, qint64 id) {
  // The millisecond stamp makes most names new; otherwise the loop tries "-2", "-3" and so on
  // until no such file exists.
  const QString stamp =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  QString path = QDir(folder).filePath(QStringLiteral("reimpresion-%1-%2.pdf").arg(id).arg(stamp));
  for (int n = 2; QFileInfo::exists(path); ++n) {
    path =
        QDir(folder).filePath(QStringLiteral("reimpresion-%1-%2-%3.pdf").arg(id).arg(stamp).arg(n));
  }
  return path;
}

}  // namespace

ReprintOutcome reprintJob(JobJournal& journal, qint64 id, const QString& pdfDirectory,
                          std::chrono::milliseconds timeout) {
  const std::optional<JournalEntry> job = journal.find(id);
  if (!job) return {false, QStringLiteral("No hay ningún trabajo %1 en el historial.").arg(id)};
  // The row can still name a path whose file is gone, so the file itself is checked.
  if (job->document.isEmpty() || !QFileInfo(job->document).isFile()) {
    return {
        false,
        QStringLiteral("El trabajo %1 no tiene un documento guardado para reimprimir.").arg(id)};
  }

  // The copy keeps the prefix, counts, title and labels. Id 0 lets record() give a new one, and
  // the reprint keeps no document of its own.
  JournalEntry reprint = *job;
  reprint.id = 0;
  reprint.time = QDateTime::currentDateTimeUtc();
  reprint.outcome = QStringLiteral("reprint");
  reprint.error.clear();
  reprint.document.clear();

  // A given folder wins even for a job that went to a printer. Otherwise a file job's copy goes
  // beside its first file.
  if (!pdfDirectory.isEmpty() || wentToFile(*job)) {
    const QString folder =
        pdfDirectory.isEmpty() ? QFileInfo(job->destination).absolutePath() : pdfDirectory;
    if (!QFileInfo(folder).isDir()) {
      return {false, QStringLiteral("La carpeta %1 no existe.").arg(folder)};
    }
    const QString path = reprintPath(folder, id);
    QFile source(job->document);
    if (!source.copy(path)) {
      return {false, QStringLiteral("No se pudo copiar el trabajo %1 a %2: %3")
                         .arg(id)
                         .arg(path, source.errorString())};
    }
    reprint.destination = path;
  } else {
    try {
      report::submitJob(job->destination, job->title, job->document, {}, timeout);
    } catch (const Error& e) {
      return {false, QStringLiteral("La impresora %1 no aceptó el trabajo %2: %3")
                         .arg(job->destination)
                         .arg(id)
                         .arg(e.text())};
    }
    reprint.destination = job->destination;
  }
  // A journal that can't be written still counts as success; only the new id is left out of the
  // text.
  const std::optional<qint64> recorded = journal.record(reprint);
  QString text = QStringLiteral("Trabajo %1 reimpreso en %2").arg(id).arg(reprint.destination);
  if (recorded) text += QStringLiteral(" (trabajo %1)").arg(*recorded);
  return {true, text};
}

}  // namespace radevore::print
