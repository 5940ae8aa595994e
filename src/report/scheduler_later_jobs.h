#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "report/cups_connection.h"

namespace radevore::report {

// Whether the scheduler has a job created after job `jobId` (on any of its queues, pending or
// ended) whose name is `name`; nothing when it could not be asked.
std::optional<bool> laterJobNamed(int jobId, const QString& name,
                                  std::chrono::milliseconds timeout = kCupsTimeout);

}  // namespace radevore::report
