/*
 * Asks the CUPS scheduler about held label jobs and releases or cancels single jobs by id. Each
 * call opens its own connection with the given timeout. jobRequest builds a request that names the
 * job by its localhost job URI and the current CUPS user, and sent() uses it for Release-Job and
 * Cancel-Job. heldLabelJobs lists the not-completed jobs and keeps only the held ones that carry
 * the labels attribute. holdState reads one job's state and whether it was ever processed.
 */
#include "report/held_jobs.h"

#include "report/scheduler_job_list.h"

namespace radevore::report {

namespace {

ipp_t* jobRequest(ipp_op_t operation, int jobId) {
  ipp_t* request = ippNewRequest(operation);
  const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

bool sent(std::chrono::milliseconds timeout, ipp_op_t operation, int jobId) {
  CupsConnection connection(timeout);
  if (!connection.connected()) return false;
  connection.send(jobRequest(operation, jobId), "/jobs/");
  // An unreachable scheduler gives false before anything is sent; any status from plain success up
  // to successful-ok-conflicting counts as done.
  return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace

std::optional<std::vector<HeldJob>> heldLabelJobs(std::chrono::milliseconds timeout) {
  CupsConnection connection(timeout);
  std::vector<HeldJob> held;
  const bool answered = forEachListedJob(
      connection, "not-completed",
      {"job-id", "job-state", "time-at-creation", "number-of-documents", kLabelsAttribute},
      [&](const ListedJob& listed) {
        HeldJob job;
        job.jobId = listed.integer("job-id");
        job.documents = listed.integer("number-of-documents");
        job.createdAt = listed.integer("time-at-creation");
        job.labels = listed.text(kLabelsAttribute);
        // Jobs without a positive id, not held, or without the labels attribute are dropped; a
        // held job whose document is still arriving is kept with documents 0.
        if (job.jobId > 0 && listed.integer("job-state") == IPP_JSTATE_HELD &&
            !job.labels.isEmpty()) {
          held.push_back(job);
        }
      });
  // A listing the scheduler did not answer gives nullopt, which is different from an empty list of
  // held jobs.
  if (!answered) return std::nullopt;
  return held;
}

HoldState holdState(int jobId, std::chrono::milliseconds timeout) {
  CupsConnection connection(timeout);
  if (!connection.connected()) return HoldState::NoAnswer;
  ipp_t* request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, jobId);
  const char* const wanted[] = {"job-state", "time-at-processing"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                wanted);
  const IppMessage response = connection.send(request, "/");
  const ipp_status_t status = cupsLastError();
  HoldState answer = HoldState::NoAnswer;
  // A job the scheduler no longer knows counts as Ended, not Cancelled, because nothing shows it
  // never printed.
  if (status == IPP_STATUS_ERROR_NOT_FOUND) {
    answer = HoldState::Ended;
  } else if (response != nullptr && status <= IPP_STATUS_OK_CONFLICTING) {
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    const int value = state ? ippGetInteger(state, 0) : 0;
    // A job never processed has no time of it (no-value).
    const bool processed = ippFindAttribute(response.get(), "time-at-processing", IPP_TAG_INTEGER);
    if (value == IPP_JSTATE_HELD) {
      answer = HoldState::Held;
    } else if (value == IPP_JSTATE_CANCELED || value == IPP_JSTATE_ABORTED || value == 0) {
      answer = processed ? HoldState::Ended : HoldState::Cancelled;
    } else {
      answer = HoldState::Released;
    }
  }
  // A missing response or an error status other than not-found leaves NoAnswer.
  return answer;
}

bool releaseJob(int jobId, std::chrono::milliseconds timeout) {
  return sent(timeout, IPP_OP_RELEASE_JOB, jobId);
}

bool cancelJob(int jobId, std::chrono::milliseconds timeout) {
  return sent(timeout, IPP_OP_CANCEL_JOB, jobId);
}

}  // namespace radevore::report
