/*
 * Builds and reads the mark a held job carries, "<count> <digest> <process> <prefix>", where the
 * digest is the wrapping sum of each label's fingerprint after mixing. heldJobsWithLabels and
 * forsakenHeldJobs parse each held job's mark, skip the caller's own process and other prefixes,
 * and use running sums of a fetch to test whether the mark's labels form one consecutive run of
 * it. takeOverHeldJobs cancels the jobs found in the current fetch, and releaseForsakenHeldJobs
 * releases old jobs whose labels are not in a committed fetch. settleHeldDoubt reads the hold of a
 * job from the journal and then cancels it, releases it or leaves it. Every scheduler request gets
 * the caller's `limit`.
 */
#include "print/held_hand_over.h"

#include <QDateTime>
#include <optional>

#include "print/process_identity.h"

namespace radevore::print {

namespace {

// The scheduler is asked between the drawing and the hand-over, and after the commit.

// Labels mixed one by one and added: a run of them is found by a sliding sum.
quint64 mixed(quint64 label) {
  // The bits of each label are stirred before they are added, and the additions wrap modulo 2^64.
  // Because the digest is a plain sum, the same labels in another order give the same digest.
  label += 0x9e3779b97f4a7c15ULL;
  label = (label ^ (label >> 30)) * 0xbf58476d1ce4e5b9ULL;
  label = (label ^ (label >> 27)) * 0x94d049bb133111ebULL;
  return label ^ (label >> 31);
}

// One parsed mark: `count` labels whose mixed fingerprints add up to `digest`.
struct Mark {
  qsizetype count = 0;
  quint64 digest = 0;
  QString process;
  QString prefix;
};

// Needs at least four space-separated fields. The prefix is everything after the third space, so a
// prefix with spaces stays whole: "3 1a2b host_7 AB C" gives count 3, digest 0x1a2b, process
// "host_7", and prefix "AB C" from offset 1+4+6+3 = 14.
std::optional<Mark> parsed(const QByteArray& value) {
  const QList<QByteArray> parts = value.split(' ');
  if (parts.size() < 4) return std::nullopt;
  Mark mark;
  bool countOk = false;
  bool digestOk = false;
  mark.count = parts[0].toLongLong(&countOk);
  mark.digest = parts[1].toULongLong(&digestOk, 16);
  // A count of zero is refused, because a zero-length run has a difference of 0 at every start and
  // would match any fetch whose mark digest is 0.
  if (!countOk || !digestOk || mark.count <= 0) return std::nullopt;
  mark.process = QString::fromUtf8(parts[2]);
  mark.prefix =
      QString::fromUtf8(value.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3));
  return mark;
}

// Whether the labels of a mark are a run of consecutive labels of a fetch, by its sums.
bool inFetch(const Mark& mark, const std::vector<quint64>& sums) {
  // `sums` has one entry more than the fetch. With a fetch of 5 labels and a count of 2, starts 0
  // to 3 compare sums[2]-sums[0] up to sums[5]-sums[3]. A count larger than the fetch runs no
  // iteration and gives false. The wrapped subtraction still yields the run's wrapped sum.
  const auto count = static_cast<size_t>(mark.count);
  for (size_t start = 0; start + count < sums.size(); ++start) {
    if (sums[start + count] - sums[start] == mark.digest) return true;
  }
  return false;
}

// sums[i] is the wrapped sum of the first i mixed labels, with sums[0] = 0.
std::vector<quint64> runningSums(const std::vector<quint64>& fingerprint) {
  std::vector<quint64> sums(fingerprint.size() + 1, 0);
  for (size_t i = 0; i < fingerprint.size(); ++i) sums[i + 1] = sums[i] + mixed(fingerprint[i]);
  return sums;
}

// A process with spaces would split into several fields of the mark. Replacing them keeps it as
// the third field, and both writers and readers apply the same replacement, so a process still
// matches its own marks.
QString markedProcess(const QString& process) {
  QString marked = process;
  return marked.replace(u' ', u'_');
}

}  // namespace

// The count is decimal and the digest is lowercase hex, which is what `parsed` reads back. The
// prefix goes last so it may contain spaces.
QByteArray labelsMark(const QString& prefix, const std::vector<quint64>& fingerprint,
                      const QString& process) {
  quint64 digest = 0;
  for (const quint64 label : fingerprint) digest += mixed(label);
  const QString who = markedProcess(process);
  return QByteArray::number(static_cast<qulonglong>(fingerprint.size())) + ' ' +
         QByteArray::number(digest, 16) + ' ' + who.toUtf8() + ' ' + prefix.toUtf8();
}

// Unparseable marks are skipped, as are this process's own jobs and other prefixes' jobs. A job is
// kept only when its labels are a consecutive run of this fetch.
std::vector<int> heldJobsWithLabels(const std::vector<report::HeldJob>& held, const QString& prefix,
                                    const std::vector<quint64>& fingerprint,
                                    const QString& process) {
  const QString own = markedProcess(process);
  const std::vector<quint64> sums = runningSums(fingerprint);
  std::vector<int> found;
  for (const report::HeldJob& job : held) {
    const std::optional<Mark> mark = parsed(job.labels);
    if (mark && mark->process != own && mark->prefix == prefix && inFetch(*mark, sums))
      found.push_back(job.jobId);
  }
  return found;
}

// `now` and `createdAt` are compared in seconds. A job created at 1000 qualifies at now 1601 (601
// > 600) but not at 1600. It must also not be a run of `fetched`.
std::vector<int> forsakenHeldJobs(const std::vector<report::HeldJob>& held, const QString& prefix,
                                  const std::vector<quint64>& fetched, const QString& process,
                                  qint64 now) {
  const QString own = markedProcess(process);
  const std::vector<quint64> sums = runningSums(fetched);
  std::vector<int> found;
  for (const report::HeldJob& job : held) {
    const std::optional<Mark> mark = parsed(job.labels);
    if (mark && mark->process != own && mark->prefix == prefix &&
        now - job.createdAt > kForsakenHeldSeconds && !inFetch(*mark, sums))
      found.push_back(job.jobId);
  }
  return found;
}

QStringList releaseForsakenHeldJobs(const QString& prefix, const std::vector<quint64>& fetched,
                                    std::chrono::milliseconds limit) {
  QStringList infos;
  // A scheduler that gives no list releases nothing and logs nothing.
  const auto held = report::heldLabelJobs(limit);
  if (!held) return infos;
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  for (const int jobId : forsakenHeldJobs(*held, prefix, fetched, thisProcessIdentity(), now)) {
    // Only a job whose release succeeded is logged.
    if (report::releaseJob(jobId, limit)) {
      infos << QStringLiteral(
                   "El trabajo %1 de otra estación seguía retenido con sus rótulos ya fuera de "
                   "la cola: se liberó para que se impriman")
                   .arg(jobId);
    }
  }
  return infos;
}

TakenOver takeOverHeldJobs(const QString& prefix, const std::vector<quint64>& fingerprint,
                           std::chrono::milliseconds limit) {
  TakenOver taken;
  const auto held = report::heldLabelJobs(limit);
  // A scheduler that cannot be asked takes no job either: the hand-over fails after this.
  if (!held) return taken;
  for (const int jobId : heldJobsWithLabels(*held, prefix, fingerprint, thisProcessIdentity())) {
    // The cancel's own answer is not used. The hold state read back afterwards decides between the
    // info line and the "printed twice" notice.
    report::cancelJob(jobId, limit);
    if (report::holdState(jobId, limit) == report::HoldState::Cancelled) {
      taken.infos << QStringLiteral(
                         "El trabajo %1 de otra estación quedó retenido sin confirmar sus "
                         "rótulos: se canceló y sus rótulos se imprimen en este trabajo")
                         .arg(jobId);
    } else {
      taken.notices << QStringLiteral(
                           "El trabajo %1 de otra estación pudo imprimirse dos veces: sus rótulos "
                           "volvieron a la cola y se imprimen de nuevo")
                           .arg(jobId);
    }
  }
  return taken;
}

// A PDF file, or a job with no scheduler id, has no hold to ask about. In that case the job stays
// Undecided without any request being sent.
HeldDoubt settleHeldDoubt(const InDoubtJob& job, bool printedNow, bool skipped,
                          std::chrono::milliseconds limit) {
  if (job.pdfFile || job.jobId <= 0) return HeldDoubt::Undecided;
  report::HoldState state = report::holdState(job.jobId, limit);
  // Read back after the cancel so the switch sees the state the cancel left. If the cancel took,
  // the job falls to Cancelled and becomes NotPrinted unless `skipped` is set.
  if (state == report::HoldState::Held && printedNow) {
    // Its labels came back and printed in this run: the held copy must not print.
    report::cancelJob(job.jobId, limit);
    state = report::holdState(job.jobId, limit);
  }
  // Held: released gives CommittedLate, otherwise Unreleased. Released: CommittedLate, or
  // Undecided if this run printed again. Cancelled: NotPrinted, or Undecided if skipped. Any other
  // state: Undecided.
  switch (state) {
    case report::HoldState::Held:
      // Its labels left the queue (with its commit, or with this run's, which skipped them).
      return report::releaseJob(job.jobId, limit) ? HeldDoubt::CommittedLate
                                                  : HeldDoubt::Unreleased;
    case report::HoldState::Released:
      // A job is released only once its labels' commit is known.
      return printedNow ? HeldDoubt::Undecided : HeldDoubt::CommittedLate;
    case report::HoldState::Cancelled:
      return skipped ? HeldDoubt::Undecided : HeldDoubt::NotPrinted;
    default:
      return HeldDoubt::Undecided;
  }
}

}  // namespace radevore::print
