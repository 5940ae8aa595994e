#include "report/page_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "report/report_system.h"

namespace radevore::report {
namespace {

using namespace std::chrono_literals;

// A page that says which it is: one grey dot of its number.
QImage numbered(int n) {
  QImage page(1, 1, QImage::Format_Grayscale8);
  page.scanLine(0)[0] = static_cast<uchar>(n);
  return page;
}

int number(const QImage& page) {
  return page.constScanLine(0)[0];
}

// The pages worked, in the order the worker worked them.
struct Worked {
  std::mutex mutex;
  std::vector<int> pages;
  void add(const QImage& page) {
    std::lock_guard lock(mutex);
    pages.push_back(number(page));
  }
  std::vector<int> list() {
    std::lock_guard lock(mutex);
    return pages;
  }
};

TEST(PageWorker, WorksEveryPageInOrderBeforeFinishReturns) {
  Worked worked;
  PageWorker worker([&](const QImage& page) { worked.add(page); }, 3);
  std::vector<int> added;
  for (int n = 0; n < 200; ++n) {
    worker.add(numbered(n));
    added.push_back(n);
  }
  worker.finish();
  EXPECT_EQ(worked.list(), added);
  EXPECT_NO_THROW(worker.rethrowFailure());
}

TEST(PageWorker, TheFirstFailureIsThrownOnThePaintersThreadAndLaterPagesAreNotWorked) {
  Worked worked;
  PageWorker worker([&](const QImage& page) {
    worked.add(page);
    if (number(page) == 3) throw ReportError(QStringLiteral("No space left on device"));
    if (number(page) == 5) throw ReportError(QStringLiteral("a later failure"));
  });
  for (int n = 0; n < 10; ++n) worker.add(numbered(n));
  worker.finish();
  EXPECT_EQ(worked.list(), (std::vector<int>{0, 1, 2, 3}));
  try {
    worker.rethrowFailure();
    ADD_FAILURE() << "the failure was not thrown";
  } catch (const ReportError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("No space left on device"));
  }
  // Pages handed in after the failure are taken and dropped: the painter never waits on them.
  for (int n = 10; n < 20; ++n) worker.add(numbered(n));
  worker.finish();
  EXPECT_EQ(worked.list().size(), 4u);
}

// The worker held at its first page: the painter may hand in `depth` more, then waits.
TEST(PageWorker, AtMostDepthPagesWaitForTheWorker) {
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  Worked worked;
  PageWorker worker(
      [&](const QImage& page) {
        if (number(page) == 0) gate.wait();
        worked.add(page);
      },
      2);
  std::atomic<int> handedIn{0};
  std::thread painter([&] {
    for (int n = 0; n < 8; ++n) {
      worker.add(numbered(n));
      ++handedIn;
    }
  });
  // Page 0 is being worked, pages 1 and 2 wait; page 3 cannot be handed in.
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (handedIn < 3 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(handedIn, 3);
  open.set_value();
  painter.join();
  worker.finish();
  EXPECT_EQ(worked.list(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// A job stopped while pages wait (a Cancel, SIGTERM): the page being worked is finished, the
// waiting ones are dropped, and the worker's end does not wait for them.
TEST(PageWorker, EndingWithPagesWaitingFinishesOnlyThePageBeingWorked) {
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  std::promise<void> started;
  Worked worked;
  auto worker = std::make_unique<PageWorker>(
      [&](const QImage& page) {
        if (number(page) == 0) {
          started.set_value();
          gate.wait();
        }
        worked.add(page);
      },
      4);
  for (int n = 0; n < 4; ++n) worker->add(numbered(n));
  started.get_future().wait();
  std::thread opener([&] {
    std::this_thread::sleep_for(300ms);
    open.set_value();
  });
  worker.reset();
  opener.join();
  EXPECT_EQ(worked.list(), std::vector<int>{0});
}

}  // namespace
}  // namespace radevore::report
