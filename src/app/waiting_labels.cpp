/*
 * Works out what the station knows of its queue from one run's summary, keeping the last count
 * that came from a run that saw the queue.
 */
#include "app/waiting_labels.h"

namespace radevore::app {

WaitingLabels waitingAfter(const WaitingLabels& known, const RunSummary& summary) {
  // A negative givenBack leaves the known count untouched, whatever the result.
  if (summary.givenBack < 0) return known;
  switch (summary.result) {
    case print::PrintRunResult::Printed:
    case print::PrintRunResult::NothingToPrint:
      return WaitingLabels{0, summary.time.toUTC()};
    case print::PrintRunResult::Failed:
    case print::PrintRunResult::Cancelled:
    case print::PrintRunResult::TakenByAnotherStation:
    case print::PrintRunResult::Previewed:
      // One that stopped before fetching saw nothing of the queue.
      if (summary.givenBack == 0) return known;
      // For example, a cancelled run that fetched 3 labels gives {3, its end time in UTC}.
      return WaitingLabels{summary.givenBack, summary.time.toUTC()};
    case print::PrintRunResult::Busy:
    case print::PrintRunResult::NoPrefix:
    case print::PrintRunResult::NoFormat:
      break;
  }
  return known;
}

}  // namespace radevore::app
