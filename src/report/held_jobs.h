#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

#include "report/cups_connection.h"

namespace radevore::report {

// The job attribute a job is handed over with that says whose labels it carries; the scheduler
// keeps it with the job and tells it to every station that asks.
inline constexpr char kLabelsAttribute[] = "radevore-labels";

// A job the scheduler holds (job-hold-until) with the labels attribute.
struct HeldJob {
  int jobId = 0;
  QByteArray labels;     // the attribute's value
  qint64 createdAt = 0;  // time-at-creation, seconds since the epoch
  int documents = 0;     // number-of-documents: 0 while its document is still being sent
};

// The held jobs carrying the labels attribute, on any queue; nothing when the scheduler could
// not be asked.
std::optional<std::vector<HeldJob>> heldLabelJobs(std::chrono::milliseconds timeout);

// What a job's hold came to.
enum class HoldState {
  Held,       // still held: it has printed nothing
  Released,   // no longer held (released, printing, printed)
  Cancelled,  // canceled or aborted before it was ever processed: it printed nothing
  Ended,      // canceled or aborted after it started, or unknown to the scheduler
  NoAnswer,
};
HoldState holdState(int jobId, std::chrono::milliseconds timeout);

// Release-Job and Cancel-Job; false when the scheduler refused or did not answer.
bool releaseJob(int jobId, std::chrono::milliseconds timeout);
bool cancelJob(int jobId, std::chrono::milliseconds timeout);

}  // namespace radevore::report
