#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "labels/label_record.h"
#include "print/hand_over.h"

namespace radevore::print {

// The fetched labels of a run without those that jobs of earlier runs already handed over: each
// such job's labels are taken off the start of the fetch when it starts with the same labels in
// the same order. They are taken off the queue with the run, unprinted.
class RemainingRecords : public labels::LabelRecords {
 public:
  explicit RemainingRecords(labels::LabelRecords& fetched) : fetched_(fetched) {}

  // Tries the jobs in order, each after the labels of the ones before; true for each job whose
  // labels were taken off. Once the fetch does not start with a job's labels, no later job's
  // are looked for: what was read meanwhile prints.
  std::vector<bool> skipHandedOver(const std::vector<const InDoubtJob*>& jobs);
  int skipped() const { return skipped_; }

  // The record next() returns next, without moving on; null when there is none.
  const labels::LabelRecord* peek();
  const labels::LabelRecord* next() override;

 private:
  bool skip(const std::vector<quint64>& fingerprint);

  labels::LabelRecords& fetched_;
  std::deque<labels::LabelRecord> read_;  // read while comparing, to print
  std::optional<labels::LabelRecord> current_;
  int skipped_ = 0;
};

}  // namespace radevore::print
