#pragma once

#include <QtGlobal>
#include <vector>

#include "labels/label_record.h"
#include "print/hand_over.h"

namespace radevore::print {

// A value of one label record, the same in every process for the same values of the
// procedure's columns: enough to recognise the same labels in the same order in a later fetch.
quint64 labelFingerprint(const labels::LabelRecord& record);

// The records of a source with the fingerprint, article and description of each one taken, in
// order.
class FingerprintedRecords : public labels::LabelRecords {
 public:
  explicit FingerprintedRecords(labels::LabelRecords& records) : records_(records) {}
  const labels::LabelRecord* next() override;
  const std::vector<quint64>& fingerprint() const { return fingerprint_; }
  const std::vector<JobLabel>& labelList() const { return labelList_; }

 private:
  labels::LabelRecords& records_;
  std::vector<quint64> fingerprint_;
  std::vector<JobLabel> labelList_;
  const labels::RecordColumns* columns_ = nullptr;
  int article_ = -1;
  int description_ = -1;
};

}  // namespace radevore::print
