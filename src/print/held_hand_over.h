#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <chrono>
#include <vector>

#include "print/hand_over.h"
#include "report/held_jobs.h"

namespace radevore::print {

// A job goes to the scheduler held, with the labels it carries said in a job attribute every
// station can read: "<count> <digest> <process> <prefix>". It is released once its labels'
// commit is known; until then, a station that fetches the same labels knows the job's station
// never committed them (their rows came back to the queue) and cancels the held job before it
// prints them itself.
QByteArray labelsMark(const QString& prefix, const std::vector<quint64>& fingerprint,
                      const QString& process);

// The held jobs of other processes (not `process`) for the prefix whose labels are a run of
// consecutive labels of `fingerprint`.
std::vector<int> heldJobsWithLabels(const std::vector<report::HeldJob>& held, const QString& prefix,
                                    const std::vector<quint64>& fingerprint,
                                    const QString& process);

// Cancels the held jobs of other stations whose labels this run is about to print; says of
// each what became of it: a job cancelled before it printed anything is an info line, one that
// may have printed is a "printed twice" notice.
struct TakenOver {
  QStringList infos;
  QStringList notices;
};
// Every request to the scheduler here and below waits at most `limit` (the run's own limit for
// the scheduler).
TakenOver takeOverHeldJobs(const QString& prefix, const std::vector<quint64>& fingerprint,
                           std::chrono::milliseconds limit);

// A held job of another station that has waited this long was forsaken: its station died
// after its labels' commit, before it released it. Far longer than any commit may take.
inline constexpr qint64 kForsakenHeldSeconds = 600;

// The held jobs of other processes for the prefix, older than kForsakenHeldSeconds at `now`,
// whose labels are no run of `fetched` (what a committed fetch of the prefix took).
std::vector<int> forsakenHeldJobs(const std::vector<report::HeldJob>& held, const QString& prefix,
                                  const std::vector<quint64>& fetched, const QString& process,
                                  qint64 now);
// Releases them after a committed fetch of the prefix: their labels left the queue with their
// own commit, and they print. Returns the info lines to log.
QStringList releaseForsakenHeldJobs(const QString& prefix, const std::vector<quint64>& fetched,
                                    std::chrono::milliseconds limit);

// What a run that committed its fetch does about a job in doubt of its own station at the
// scheduler, by the job's hold.
enum class HeldDoubt {
  CommittedLate,  // its labels left the queue with its own commit: released if held
  NotPrinted,     // cancelled while held (by this run or another station's): its labels printed
                  // once elsewhere
  Undecided,      // the hold says nothing (a job of no hold, or no answer): as before
  Unreleased,     // its labels' commit is known but it could not be released: stays in doubt
};
// `printedNow`: this run printed its labels again. `skipped`: its labels came back and this
// run took them off the queue without printing them.
HeldDoubt settleHeldDoubt(const InDoubtJob& job, bool printedNow, bool skipped,
                          std::chrono::milliseconds limit);

}  // namespace radevore::print
