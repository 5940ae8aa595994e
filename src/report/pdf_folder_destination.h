#pragma once

#include <QString>

#include "report/job_destination.h"

namespace radevore::report {

// Every job becomes a new PDF file in a folder, "<prefix><stamp>-<sequence>.pdf".
class PdfFolderDestination : public JobDestination {
 public:
  explicit PdfFolderDestination(QString folder) : folder_(std::move(folder)) {}

  std::unique_ptr<DestinationJob> newJob() override;
  std::optional<PaperLimits> paperLimitsWithoutPrinter() const override { return kPdfPaperLimits; }
  bool writesFiles() const override { return true; }

  void nameFilesWith(const QString& prefix) { prefix_ = prefix; }

 private:
  QString folder_;
  QString prefix_;
  int sequence_ = 0;  // shared by the jobs of the same millisecond
};

}  // namespace radevore::report
