/*
 * Walks the scheduler's whole job list, asking only for ids and names, and answers true when any
 * job with a larger id has exactly the given name.
 */
#include "report/scheduler_later_jobs.h"

#include <QByteArray>

#include "report/scheduler_job_list.h"

namespace radevore::report {

std::optional<bool> laterJobNamed(int jobId, const QString& name,
                                  std::chrono::milliseconds timeout) {
  CupsConnection connection(timeout);
  const QByteArray wanted = name.toUtf8();
  bool found = false;
  const bool answered =
      forEachListedJob(connection, "all", {"job-id", "job-name"}, [&](const ListedJob& job) {
        // A larger id counts as created later; names are compared as UTF-8 bytes.
        found = found || (job.integer("job-id") > jobId && job.text("job-name") == wanted);
      });
  if (!answered) return std::nullopt;
  return found;
}

}  // namespace radevore::report
