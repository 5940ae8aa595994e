#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace radevore::report {

// The small window shown while a job's pages are generated: caption "Estado", the page being
// generated, a progress bar and a "Cancel" button. The labels are drawn as they are read from
// the database, so the job's total is not known while it is generated: the bar shows activity
// only (a busy bar), never a made-up share.
class StatusWindow {
 public:
  StatusWindow();
  ~StatusWindow();
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;

  void showPage(int page);
  bool cancelled() const { return cancelled_; }

 private:
  QDialog dialog_;
  QVBoxLayout layout_{&dialog_};
  QLabel label_;
  QProgressBar progress_;
  QPushButton cancel_{QStringLiteral("Cancel")};
  bool cancelled_ = false;
};

}  // namespace radevore::report
