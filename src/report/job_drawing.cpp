/*
 * Runs one job's drawing through a WatchedCanvas and turns a JobCancelled thrown at any step into
 * a false result.
 */
#include "report/job_drawing.h"

#include <QApplication>
#include <optional>

#include "report/job_cancelled.h"
#include "report/status_window.h"
#include "report/watched_canvas.h"

namespace radevore::report {

bool drawJob(QtReportCanvas& canvas, const ReportSystem::Callback& beforePrint,
             const ReportSystem::Callback& print, const std::function<void()>& afterSetUp) {
  std::optional<StatusWindow> status;
  // Only a widget application gets the status window; a console run has a QCoreApplication and
  // draws unwatched.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) status.emplace();
  WatchedCanvas watched(canvas, status ? &*status : nullptr);
  try {
    watched.update();
    if (beforePrint) beforePrint(watched);
    if (afterSetUp) afterSetUp();
    canvas.start();
    watched.update();
    if (print) print(watched);
    canvas.finish();
  } catch (const JobCancelled&) {
    return false;
  }
  return true;
}

}  // namespace radevore::report
