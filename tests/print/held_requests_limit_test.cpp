#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <functional>

#include "core/error.h"
#include "print/held_hand_over.h"
#include "print/in_doubt_fate.h"
#include "support/cups_server.h"

namespace radevore::print {
namespace {

using namespace std::chrono_literals;

// The run's own limit for the scheduler (--print-timeout, lowered under a watchdog).
constexpr std::chrono::milliseconds kLimit = 1s;

// One request of the held hand-over against a frozen scheduler, and what it must make of no
// answer.
struct HeldRequest {
  const char* name;
  std::function<QString()> ask;  // what the request concluded
  const char* concluded;
};

InDoubtJob jobInDoubt() {
  InDoubtJob job;
  job.id = 7;
  job.jobId = 4242;
  job.destination = QStringLiteral("Congelada");
  job.fingerprint = {11, 12};
  job.title = QStringLiteral("Rótulo articulo 00123");
  return job;
}

class HeldRequestsLimit : public ::testing::TestWithParam<HeldRequest> {};

// Each request waits at most the run's limit, and no answer changes nothing: no job is taken
// over, released or known to have reached its printer.
TEST_P(HeldRequestsLimit, AFrozenSchedulerEndsItWithinTheRunsLimit) {
  testing::CupsServer& cups = testing::sharedCupsServer();
  ASSERT_EQ(cups.failure(), QString());
  cups.freeze();
  QElapsedTimer waited;
  waited.start();
  QString concluded;
  try {
    concluded = GetParam().ask();
  } catch (const Error& e) {
    concluded = e.text();
  }
  const qint64 elapsed = waited.elapsed();
  cups.thaw();

  EXPECT_TRUE(concluded.contains(QString::fromUtf8(GetParam().concluded)))
      << concluded.toStdString();
  // Far below the 10 s these requests once waited whatever the run's limit.
  EXPECT_LT(elapsed, kLimit.count() + 2500);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HeldRequestsLimit,
    ::testing::Values(
        HeldRequest{
            "TakeOver",
            [] {
              const TakenOver taken = takeOverHeldJobs(QStringLiteral("RT01"), {11, 12}, kLimit);
              return (taken.infos + taken.notices).isEmpty() ? QStringLiteral("nothing")
                                                             : QStringLiteral("taken");
            },
            "nothing"},
        HeldRequest{
            "ReleaseForsaken",
            [] {
              return releaseForsakenHeldJobs(QStringLiteral("RT01"), {11, 12}, kLimit).isEmpty()
                         ? QStringLiteral("nothing")
                         : QStringLiteral("released");
            },
            "nothing"},
        HeldRequest{"SettleHeldDoubt",
                    [] {
                      return settleHeldDoubt(jobInDoubt(), true, false, kLimit) ==
                                     HeldDoubt::Undecided
                                 ? QStringLiteral("undecided")
                                 : QStringLiteral("settled");
                    },
                    "undecided"},
        HeldRequest{"WasHandedOver",
                    [] {
                      return wasHandedOver(jobInDoubt(), kLimit) ? QStringLiteral("handed over")
                                                                 : QStringLiteral("not");
                    },
                    "No se pudo saber si el trabajo 4242 llegó a la impresora Congelada"},
        HeldRequest{"PrintedAgainElsewhere",
                    [] {
                      return printedAgainElsewhere(jobInDoubt(), kLimit)
                                 ? QStringLiteral("maybe elsewhere")
                                 : QStringLiteral("not elsewhere");
                    },
                    "maybe elsewhere"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::print
