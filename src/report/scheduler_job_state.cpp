/*
 * Asks the scheduler for one job's state and document count with a Get-Job-Attributes request and
 * sorts the answer into Kept, Dropped or NoAnswer. A job the scheduler does not know is Dropped,
 * as is a canceled or aborted one, one with no state, or a live one with zero documents, which is
 * also cancelled.
 */
#include "report/scheduler_job_state.h"

#include <QByteArray>

namespace radevore::report {

SchedulerJobAnswer schedulerJobState(int jobId, std::chrono::milliseconds timeout) {
  CupsConnection connection(timeout);
  // The reason is the connection's timeout text when it timed out, else the library's last error
  // text.
  auto noAnswer = [&] {
    return SchedulerJobAnswer{SchedulerJobState::NoAnswer,
                              connection.timedOut() ? connection.timeoutText()
                                                    : QString::fromUtf8(cupsLastErrorString())};
  };
  if (!connection.connected()) return noAnswer();
  const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  static const char* const kWanted[] = {"job-state", "number-of-documents"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                kWanted);
  const IppMessage response = connection.send(request, "/");
  const ipp_status_t status = cupsLastError();
  SchedulerJobAnswer answer;
  // Not-found is tested before the response, so a job the scheduler no longer knows is Dropped,
  // not NoAnswer.
  if (status == IPP_STATUS_ERROR_NOT_FOUND) {
    // Its history is gone (or it never existed): nothing says it prints.
    answer.state = SchedulerJobState::Dropped;
  } else if (response == nullptr || status > IPP_STATUS_OK_CONFLICTING) {
    return noAnswer();
  } else {
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    // A missing job-state reads as 0, which is then treated as Dropped.
    const int value = state ? ippGetInteger(state, 0) : 0;
    ipp_attribute_t* documents =
        ippFindAttribute(response.get(), "number-of-documents", IPP_TAG_INTEGER);
    // Without the number-of-documents attribute the job counts as documented; only a count of 0
    // marks it as undocumented.
    const bool documented = documents == nullptr || ippGetInteger(documents, 0) > 0;
    answer.state = value == IPP_JSTATE_CANCELED || value == IPP_JSTATE_ABORTED || value == 0
                       ? SchedulerJobState::Dropped
                       : SchedulerJobState::Kept;
    if (answer.state == SchedulerJobState::Kept && !documented) {
      answer.state = SchedulerJobState::Dropped;
      // Only states below canceled (pending, held, processing, stopped) are cancelled; a completed
      // job is just reported Dropped.
      if (value < IPP_JSTATE_CANCELED) cupsCancelJob2(connection.http(), nullptr, jobId, 0);
    }
  }
  return answer;
}

}  // namespace radevore::report
