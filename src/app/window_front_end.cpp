#include "app/window_front_end.h"

#include "app/console_text.h"
#include "app/main_window.h"
#include "app/station.h"
#include "app/window_outage_box.h"

namespace radevore::app {

void WindowFrontEnd::stoppedWithoutWaiting(const QString& text) const {
  writeText(stderr, text + u'\n');
}

void WindowFrontEnd::warn(const QString& text) {
  writeText(stderr, text + u'\n');
}

std::unique_ptr<StationForm> WindowFrontEnd::makeForm(print::RunController& activities, Fdm& fdm,
                                                      print::UserMessages& messages) {
  auto window = std::make_unique<Tflabrions>(activities, fdm, messages);
  window_ = window.get();
  return window;
}

ConnectionKeeper::Notices WindowFrontEnd::outageNotices(StationForm&) {
  // One box that waits for nobody, then quiet new logins before each run until one succeeds.
  return windowOutageNotices(*window_);
}

void WindowFrontEnd::started(Station& station) {
  Tflabrions& window = *window_;
  boxes_.setParent(&window);
  // The last jobs in the window, listed again once each run's job has been written.
  station.listJobs(true);
  window.refreshHistory();
  station.recorder().onWritten([&window] { window.refreshHistory(); });
  QObject::connect(&window, &Tflabrions::activated, &window,
                   [&station] { station.unattendedStart().FormActivate(); });
  window.show();
}

void WindowFrontEnd::runEnded(Station&, print::PrintRunResult, const RunSummary& summary) {
  window_->showLastRun(summary);
}

}  // namespace radevore::app
