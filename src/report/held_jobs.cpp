#include "report/held_jobs.h"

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
  ippDelete(cupsDoRequest(connection.http(), jobRequest(operation, jobId), "/jobs/"));
  return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace

std::optional<std::vector<HeldJob>> heldLabelJobs(std::chrono::milliseconds timeout) {
  CupsConnection connection(timeout);
  if (!connection.connected()) return std::nullopt;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
  const char* const wanted[] = {"job-id", "job-state", "time-at-creation", "number-of-documents",
                                kLabelsAttribute};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 5, nullptr,
                wanted);
  ipp_t* response = cupsDoRequest(connection.http(), request, "/");
  if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return std::nullopt;
  }
  std::vector<HeldJob> held;
  // One group of attributes a job, in no fixed order; groups are apart by a separator.
  HeldJob job;
  int state = 0;
  const auto endOfJob = [&] {
    if (job.jobId > 0 && state == IPP_JSTATE_HELD && !job.labels.isEmpty()) held.push_back(job);
    job = HeldJob{};
    state = 0;
  };
  for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr;
       a = ippNextAttribute(response)) {
    const char* attribute = ippGetName(a);
    if (attribute == nullptr) {
      endOfJob();
    } else if (qstrcmp(attribute, "job-id") == 0) {
      job.jobId = ippGetInteger(a, 0);
    } else if (qstrcmp(attribute, "number-of-documents") == 0) {
      job.documents = ippGetInteger(a, 0);
    } else if (qstrcmp(attribute, "time-at-creation") == 0) {
      job.createdAt = ippGetInteger(a, 0);
    } else if (qstrcmp(attribute, "job-state") == 0) {
      state = ippGetInteger(a, 0);
    } else if (qstrcmp(attribute, kLabelsAttribute) == 0) {
      job.labels = ippGetString(a, 0, nullptr);
    }
  }
  endOfJob();
  ippDelete(response);
  return held;
}

HoldState holdState(int jobId, std::chrono::milliseconds timeout) {
  CupsConnection connection(timeout);
  if (!connection.connected()) return HoldState::NoAnswer;
  ipp_t* request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, jobId);
  const char* const wanted[] = {"job-state", "time-at-processing"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                wanted);
  ipp_t* response = cupsDoRequest(connection.http(), request, "/");
  const ipp_status_t status = cupsLastError();
  HoldState answer = HoldState::NoAnswer;
  if (status == IPP_STATUS_ERROR_NOT_FOUND) {
    answer = HoldState::Ended;
  } else if (response != nullptr && status <= IPP_STATUS_OK_CONFLICTING) {
    ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    const int value = state ? ippGetInteger(state, 0) : 0;
    // A job never processed has no time of it (no-value).
    const bool processed = ippFindAttribute(response, "time-at-processing", IPP_TAG_INTEGER);
    if (value == IPP_JSTATE_HELD) {
      answer = HoldState::Held;
    } else if (value == IPP_JSTATE_CANCELED || value == IPP_JSTATE_ABORTED || value == 0) {
      answer = processed ? HoldState::Ended : HoldState::Cancelled;
    } else {
      answer = HoldState::Released;
    }
  }
  ippDelete(response);
  return answer;
}

bool releaseJob(int jobId, std::chrono::milliseconds timeout) {
  return sent(timeout, IPP_OP_RELEASE_JOB, jobId);
}

bool cancelJob(int jobId, std::chrono::milliseconds timeout) {
  return sent(timeout, IPP_OP_CANCEL_JOB, jobId);
}

}  // namespace radevore::report
