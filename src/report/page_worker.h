#pragma once

#include <QImage>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace radevore::report {

// Works the pages handed in, in order, on a thread of its own, so that a page's dots are made
// and written while the next page is painted. At most `depth` pages wait: the painter waits for
// the worker rather than keep every page in memory. The first exception the work throws ends the
// work (later pages are dropped) and is thrown again by rethrowFailure() on the painter's thread.
class PageWorker {
 public:
  using Work = std::function<void(const QImage& page)>;
  explicit PageWorker(Work work, size_t depth = 4);
  // Stops: the page being worked is finished, the waiting ones are dropped.
  ~PageWorker();
  PageWorker(const PageWorker&) = delete;
  PageWorker& operator=(const PageWorker&) = delete;

  void add(QImage page);
  // Returns once every page handed in has been worked or dropped.
  void finish();
  void rethrowFailure();

 private:
  void run();

  Work work_;
  const size_t depth_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<QImage> waiting_;
  bool working_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started once the rest is set up
};

}  // namespace radevore::report
