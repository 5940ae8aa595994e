/*
 * Decides from outside the journal whether a job in doubt reached its printer, and whether its
 * labels may have printed elsewhere. A PDF job is judged by its files on disk. A scheduler job is
 * judged by the scheduler's answer about its id, or about later jobs with its title.
 */
#include "print/in_doubt_fate.h"

#include <QDir>
#include <QFileInfo>

#include "core/error.h"
#include "report/scheduler_job_state.h"
#include "report/scheduler_later_jobs.h"

namespace radevore::print {

namespace {

bool pdfPublished(const QString& destination) {
  if (destination.endsWith(QStringLiteral(".pdf"))) return QFileInfo::exists(destination);
  // Only the start of the final name was known: "<stamp>-<sequence>.pdf".
  const QFileInfo stem(destination);
  // A stem "/out/A" matches "/out/A-3.pdf" or any file in "/out" that starts with "A" and ends in
  // ".pdf".
  const QStringList found = stem.dir().entryList({stem.fileName() + QStringLiteral("*.pdf")},
                                                 QDir::Files | QDir::NoDotAndDotDot);
  return !found.isEmpty();
}

}  // namespace

bool wasHandedOver(const InDoubtJob& job, std::chrono::milliseconds limit) {
  if (job.pdfFile) return pdfPublished(job.destination);
  if (job.jobId <= 0) return false;
  const report::SchedulerJobAnswer answer = report::schedulerJobState(job.jobId, limit);
  if (answer.state == report::SchedulerJobState::NoAnswer) {
    throw Error(QStringLiteral("No se pudo saber si el trabajo %1 llegó a la impresora %2: %3")
                    .arg(job.jobId)
                    .arg(job.destination, answer.reason));
  }
  return answer.state == report::SchedulerJobState::Kept;
}

bool printedAgainElsewhere(const InDoubtJob& job, std::chrono::milliseconds limit) {
  if (job.pdfFile || job.jobId <= 0) return false;
  // A scheduler that gives no answer counts as a later job existing.
  return report::laterJobNamed(job.jobId, job.title, limit).value_or(true);
}

}  // namespace radevore::print
