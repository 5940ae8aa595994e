#pragma once

#include <cups/cups.h>

#include <QByteArray>
#include <functional>
#include <initializer_list>
#include <vector>

#include "report/cups_connection.h"

namespace radevore::report {

// One job of the scheduler's list, as its group of attributes in the answer.
class ListedJob {
 public:
  int integer(const char* name) const;      // 0 when the job has no such attribute
  QByteArray text(const char* name) const;  // "" when the job has no such attribute

 private:
  friend bool forEachListedJob(CupsConnection&, const char*, std::initializer_list<const char*>,
                               const std::function<void(const ListedJob&)>&);
  ipp_attribute_t* find(const char* name) const;

  std::vector<ipp_attribute_t*> attributes_;
};

// Asks the scheduler for its jobs (which-jobs: "not-completed", "all"...) on every queue with
// the wanted attributes, and hands each job to `each`; false when the scheduler did not answer.
bool forEachListedJob(CupsConnection& connection, const char* whichJobs,
                      std::initializer_list<const char*> wanted,
                      const std::function<void(const ListedJob&)>& each);

}  // namespace radevore::report
