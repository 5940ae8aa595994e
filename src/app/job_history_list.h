#pragma once

#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "print/job_journal.h"

class QPushButton;
class QTreeWidget;

namespace radevore::app {

// The window's list of the last jobs of the journal, newest first (id, time, prefix, labels,
// pages, destination, outcome, title; a PDF file by its name, with its whole path as the row's
// tip, or a failed job's error), with the button "Reimprimir" that asks for the selected job to
// be sent again.
class JobHistoryList : public QGroupBox {
  Q_OBJECT

 public:
  explicit JobHistoryList(QWidget* parent = nullptr);

  // Shows the jobs in the order given; the selected job stays selected while it is listed.
  void setJobs(const std::vector<print::JournalEntry>& jobs);
  std::optional<qint64> selectedJob() const;
  // Selects the listed job `id`; none when it is not listed.
  void selectJob(qint64 id);

  int rowCount() const;
  // The texts of a row as shown, column by column.
  QStringList rowTexts(int row) const;
  QPushButton& reprintButton() const { return *Reimprimir; }

 signals:
  void reprintRequested(qint64 id);

 private:
  void updateButton();

  QTreeWidget* Lista = nullptr;
  QPushButton* Reimprimir = nullptr;
};

// The journal's outcome as the window says it: "impreso", "cancelado", "error", "reimpresión".
QString outcomeText(const QString& outcome);

}  // namespace radevore::app
