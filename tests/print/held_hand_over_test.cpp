// Which held jobs of the scheduler a run takes over (another station's job whose labels this run
// fetched) and which it releases as forsaken (another station's job, long held, whose labels were
// not in the run's committed fetch), by the labels attribute the jobs carry.

#include "print/held_hand_over.h"

#include <gtest/gtest.h>

#include <numeric>

namespace radevore::print {
namespace {

// kOther is written as a held job's owner; kThis is passed as this run's own identity.
const QString kOther = QStringLiteral("boot-1/4711/123456");
const QString kThis = QStringLiteral("boot-1/4712/123999");
const QString kPrefix = QStringLiteral("RT01");
// The clock the tests pass in; how long a job has been held is measured from it.
constexpr qint64 kNow = 1'800'000'000;

std::vector<quint64> labels(quint64 from, quint64 to) {
  std::vector<quint64> values(static_cast<size_t>(to - from));
  // Label n has the same value in every range that holds it.
  std::iota(values.begin(), values.end(), from);
  // Multiplying by fixed odd constants, which wraps as unsigned arithmetic, spreads consecutive
  // numbers while label n keeps one value; labels(1, 21) holds labels 1 to 20.
  for (quint64& v : values) v = v * 7919 * 0x100000001b3ULL;
  return values;
}

struct HeldCase {
  const char* name;
  std::vector<quint64> jobLabels;  // the held job's
  QString jobProcess;
  QString jobPrefix;
  std::vector<quint64> fetched;  // this run's
  bool takenOver;
};

class TakeOver : public ::testing::TestWithParam<HeldCase> {};

TEST_P(TakeOver, FindsAnotherStationsHeldJobWhoseLabelsThisRunFetched) {
  const HeldCase& c = GetParam();
  // One held job, id 17, whose labels attribute labelsMark writes from the case's prefix, labels
  // and owner.
  const std::vector<report::HeldJob> held{
      {17, labelsMark(c.jobPrefix, c.jobLabels, c.jobProcess), kNow}};
  // A job is taken over only when it belongs to another process, has exactly this prefix and has
  // all its labels in the fetch; one missing label, a prefix with an added space, or an empty
  // fetch keeps it out.
  const std::vector<int> found = heldJobsWithLabels(held, kPrefix, c.fetched, kThis);
  EXPECT_EQ(found, c.takenOver ? std::vector<int>{17} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Held, TakeOver,
    ::testing::Values(
        HeldCase{"AllOfTheFetch", labels(1, 21), kOther, kPrefix, labels(1, 21), true},
        HeldCase{"StartOfTheFetch", labels(1, 21), kOther, kPrefix, labels(1, 40), true},
        HeldCase{"MiddleOfTheFetch", labels(5, 9), kOther, kPrefix, labels(1, 40), true},
        HeldCase{"OneLabelMissing", labels(1, 21), kOther, kPrefix, labels(2, 21), false},
        HeldCase{"OtherLabels", labels(50, 60), kOther, kPrefix, labels(1, 40), false},
        HeldCase{"ThisProcesssOwn", labels(1, 21), kThis, kPrefix, labels(1, 21), false},
        HeldCase{"OtherPrefix", labels(1, 21), kOther, QStringLiteral("RT02"), labels(1, 21),
                 false},
        HeldCase{"PrefixDiffersByASpace", labels(1, 5), kOther, QStringLiteral("RT 01"),
                 labels(1, 5), false},
        HeldCase{"NothingFetched", labels(1, 5), kOther, kPrefix, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TakeOver, ReadsAPrefixWithSpacesBack) {
  const QString prefix = QStringLiteral("RT 01");
  // A prefix containing a space is written by labelsMark and read back whole, so it matches that
  // same prefix.
  const std::vector<report::HeldJob> held{{3, labelsMark(prefix, labels(1, 5), kOther), kNow}};
  EXPECT_EQ(heldJobsWithLabels(held, prefix, labels(1, 5), kThis), std::vector<int>{3});
}

TEST(TakeOver, IgnoresJobsOfOtherPrograms) {
  // Attributes that labelsMark did not write, the empty one included, never yield a job.
  const std::vector<report::HeldJob> held{{4, "anything else", kNow}, {5, "", kNow}};
  EXPECT_TRUE(heldJobsWithLabels(held, kPrefix, labels(1, 5), kThis).empty());
}

struct ForsakenCase {
  const char* name;
  qint64 heldSeconds;
  QString jobProcess;
  std::vector<quint64> fetched;
  bool released;
};

class Forsaken : public ::testing::TestWithParam<ForsakenCase> {};

TEST_P(Forsaken, ReleasesOnlyALongHeldJobOfAnotherStationWhoseLabelsAreGone) {
  const ForsakenCase& c = GetParam();
  // Job 21 carries labels 1 to 10 and has been held since kNow minus heldSeconds.
  const std::vector<report::HeldJob> held{
      {21, labelsMark(kPrefix, labels(1, 11), c.jobProcess), kNow - c.heldSeconds}};
  EXPECT_EQ(forsakenHeldJobs(held, kPrefix, c.fetched, kThis, kNow),
            c.released ? std::vector<int>{21} : std::vector<int>{});
}

// One second past kForsakenHeldSeconds releases the job and one second short keeps it; a fetch
// that holds its labels again, or a job owned by this process, also keeps it.
INSTANTIATE_TEST_SUITE_P(
    Held, Forsaken,
    ::testing::Values(
        ForsakenCase{"LongHeldLabelsGone", kForsakenHeldSeconds + 1, kOther, labels(30, 40), true},
        ForsakenCase{"LongHeldNothingFetched", kForsakenHeldSeconds + 60, kOther, {}, true},
        ForsakenCase{"HeldLessThanTheLimit", kForsakenHeldSeconds - 1, kOther, labels(30, 40),
                     false},
        ForsakenCase{"LabelsFetchedAgain", kForsakenHeldSeconds + 60, kOther, labels(1, 20), false},
        ForsakenCase{"ThisProcesssOwn", kForsakenHeldSeconds + 60, kThis, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::print
