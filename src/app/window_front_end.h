#pragma once

#include "app/front_end.h"
#include "app/message_box_messages.h"

namespace radevore::app {

class Tflabrions;

// The program in its window: messages in boxes, the last run on the status line, the history of
// the last jobs with its reprint, the preview (F3) and the format check (F4) with its findings in
// a box. It ends when the window closes.
class WindowFrontEnd : public FrontEnd {
 public:
  bool showsWindow() const override { return true; }
  void stoppedWithoutWaiting(const QString& text) const override;
  print::UserMessages& messages() override { return boxes_; }
  void warn(const QString& text) override;
  std::unique_ptr<StationForm> makeForm(print::RunController& activities, Fdm& fdm,
                                        print::UserMessages& messages) override;
  ConnectionKeeper::Notices outageNotices(StationForm& form) override;

  void started(Station& station) override;
  void runEnded(Station& station, print::PrintRunResult result, const RunSummary& summary) override;
  void showCheck(const QString& text) override { boxes_.showMessage(text); }
  void startFinished(const UnattendedOutcome&, int) override {}

 private:
  MessageBoxMessages boxes_;
  Tflabrions* window_ = nullptr;  // the station's form
};

}  // namespace radevore::app
