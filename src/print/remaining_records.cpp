/*
 * Takes off the start of the fetched labels those that earlier jobs already handed over. It
 * compares each job's label fingerprints, in order, with records read ahead into a buffer. Records
 * read for a job that did not match stay buffered and come out of next() before anything more is
 * fetched.
 */
#include "print/remaining_records.h"

#include "print/label_fingerprint.h"

namespace radevore::print {

std::vector<bool> RemainingRecords::skipHandedOver(const std::vector<const InDoubtJob*>& jobs) {
  std::vector<bool> skipped(jobs.size(), false);
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (!skip(jobs[i]->fingerprint)) break;
    skipped[i] = true;
  }
  return skipped;
}

bool RemainingRecords::skip(const std::vector<quint64>& fingerprint) {
  // Once a match has failed and left records buffered, no later job is tried. An empty fingerprint
  // never matches.
  if (fingerprint.empty() || !read_.empty()) return false;
  for (const quint64 expected : fingerprint) {
    const labels::LabelRecord* record = fetched_.next();
    if (record == nullptr) return false;
    read_.push_back(*record);
    if (labelFingerprint(*record) != expected) return false;
  }
  // Here read_ holds exactly this job's records, all of them matched.
  skipped_ += static_cast<int>(read_.size());
  read_.clear();
  return true;
}

const labels::LabelRecord* RemainingRecords::peek() {
  if (read_.empty()) {
    const labels::LabelRecord* record = fetched_.next();
    if (record == nullptr) return nullptr;
    read_.push_back(*record);
  }
  return &read_.front();
}

const labels::LabelRecord* RemainingRecords::next() {
  if (read_.empty()) return fetched_.next();
  current_ = std::move(read_.front());
  read_.pop_front();
  return &*current_;
}

}  // namespace radevore::print
