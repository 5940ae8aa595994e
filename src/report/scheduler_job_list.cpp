/*
 * Lists the scheduler's jobs with one Get-Jobs request and walks the answer, splitting its flat
 * run of attributes into one ListedJob per job and passing each to a callback. ListedJob holds raw
 * pointers into the response, which is local to forEachListedJob.
 */
#include "report/scheduler_job_list.h"

namespace radevore::report {

// Linear search over the job's group; the first attribute with that name wins.
ipp_attribute_t* ListedJob::find(const char* name) const {
  for (ipp_attribute_t* a : attributes_) {
    if (qstrcmp(ippGetName(a), name) == 0) return a;
  }
  return nullptr;
}

int ListedJob::integer(const char* name) const {
  ipp_attribute_t* a = find(name);
  // Only the attribute's first value is read.
  return a ? ippGetInteger(a, 0) : 0;
}

QByteArray ListedJob::text(const char* name) const {
  ipp_attribute_t* a = find(name);
  return a ? QByteArray(ippGetString(a, 0, nullptr)) : QByteArray();
}

bool forEachListedJob(CupsConnection& connection, const char* whichJobs,
                      std::initializer_list<const char*> wanted,
                      const std::function<void(const ListedJob&)>& each) {
  if (!connection.connected()) return false;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  // The server's root URI, with no queue, asks about jobs on every queue.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, whichJobs);
  const std::vector<const char*> names(wanted);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(names.size()), nullptr, names.data());
  const IppMessage response = connection.send(request, "/");
  // Statuses up to ok-conflicting-attributes count as success; a higher one, or no response,
  // returns false without calling each.
  if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) return false;
  // One group of attributes a job, in no fixed order; groups are apart by a separator.
  ListedJob job;
  const auto endOfJob = [&] {
    if (!job.attributes_.empty()) each(job);
    job.attributes_.clear();
  };
  for (ipp_attribute_t* a = ippFirstAttribute(response.get()); a != nullptr;
       a = ippNextAttribute(response.get())) {
    // A nameless attribute is the separator between two jobs' groups.
    if (ippGetName(a) == nullptr) {
      endOfJob();
    } else {
      job.attributes_.push_back(a);
    }
  }
  // The last group has no separator after it, so it is flushed here; an empty group is skipped.
  endOfJob();
  return true;
}

}  // namespace radevore::report
