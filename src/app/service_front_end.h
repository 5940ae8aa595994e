#pragma once

#include <QStringList>
#include <optional>
#include <utility>

#include "app/command_line.h"
#include "app/front_end.h"
#include "app/log_messages.h"
#include "app/service_notifier.h"

namespace radevore::app {

// The service (--service): no window and nobody to answer; every message, error and warning is
// a log line, each job handed over is logged, a database outage is one error line and its end
// one info line, and a new login takes the command line's prefix and price list again. Under
// systemd it says when it is up, what it is doing and that its event loop still turns.
class ServiceFrontEnd : public FrontEnd {
 public:
  // `startWarnings`: what the service says right after its start line (limits it lowered).
  ServiceFrontEnd(const CommandLine& line, QStringList startWarnings = {})
      : line_(line), startWarnings_(std::move(startWarnings)) {}

  bool showsWindow() const override { return false; }
  void stoppedWithoutWaiting(const QString& text) const override;
  print::UserMessages& messages() override { return log_; }
  void warn(const QString& text) override { log_.warning(text); }
  void tell(const QString& text) override { log_.info(text); }
  void wakeRegistered(const QString& names) override;
  ConnectionKeeper::Notices outageNotices(StationForm& form) override;
  std::optional<ConnectionKeeper::Choices> choicesAfterLogin() const override;

  void started(Station& station) override;
  void loggedIn(Station& station) override;
  void runEnded(Station& station, print::PrintRunResult result, const RunSummary& summary) override;
  void showCheck(const QString& text) override { log_.info(text); }
  void startFinished(const UnattendedOutcome& outcome, int checkStatus) override;
  void stopped(bool duringJob) override;

 private:
  const CommandLine& line_;
  const QStringList startWarnings_;
  LogMessages log_;
  Station* station_ = nullptr;
  std::optional<ServiceNotifier> notifier_;
};

}  // namespace radevore::app
