#pragma once

#include "app/command_line.h"
#include "app/front_end.h"
#include "app/stderr_messages.h"

namespace radevore::app {

// The one-shot run (--once): no window, messages and warnings on standard error, one line of
// what the run did (or the format check's findings) on standard output, and the exit status of
// the one run: 0 when it printed or found nothing to print.
class OnceFrontEnd : public FrontEnd {
 public:
  explicit OnceFrontEnd(const CommandLine& line) : line_(line) {}

  bool showsWindow() const override { return false; }
  void stoppedWithoutWaiting(const QString& text) const override;
  print::UserMessages& messages() override { return errors_; }
  void warn(const QString& text) override;
  ConnectionKeeper::Notices outageNotices(StationForm& form) override;

  void started(Station&) override {}
  void runEnded(Station& station, print::PrintRunResult result, const RunSummary& summary) override;
  void showCheck(const QString& text) override;
  void startFinished(const UnattendedOutcome& outcome, int checkStatus) override;
  bool endsWithoutClientTeardown() const override;

 private:
  const CommandLine& line_;
  StderrMessages errors_;
};

}  // namespace radevore::app
