#include "report/scheduler_later_jobs.h"

#include <QByteArray>

namespace radevore::report {

std::optional<bool> laterJobNamed(int jobId, const QString& name,
                                  std::chrono::milliseconds timeout) {
  CupsConnection connection(timeout);
  if (!connection.connected()) return std::nullopt;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  static const char* const kWanted[] = {"job-id", "job-name"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                kWanted);
  ipp_t* response = cupsDoRequest(connection.http(), request, "/");
  if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return std::nullopt;
  }
  const QByteArray wanted = name.toUtf8();
  bool found = false;
  // One group of attributes a job, in no fixed order; groups are apart by a separator.
  int id = 0;
  QByteArray jobName;
  const auto endOfJob = [&] {
    found = found || (id > jobId && jobName == wanted);
    id = 0;
    jobName.clear();
  };
  for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr;
       a = ippNextAttribute(response)) {
    const char* attribute = ippGetName(a);
    if (attribute == nullptr) {
      endOfJob();
    } else if (qstrcmp(attribute, "job-id") == 0) {
      id = ippGetInteger(a, 0);
    } else if (qstrcmp(attribute, "job-name") == 0) {
      jobName = ippGetString(a, 0, nullptr);
    }
  }
  endOfJob();
  ippDelete(response);
  return found;
}

}  // namespace radevore::report
