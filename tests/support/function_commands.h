#pragma once

#include <functional>
#include <vector>

#include "app/station_commands.h"

namespace radevore::testing {

// The window's commands as the functions a test gives; one not given does nothing (nothing to
// print, no jobs).
struct FunctionCommands : app::StationCommands {
  std::function<print::PrintRunResult()> onPrint;
  std::function<print::PrintRunResult(report::PreviewPages&)> onPreview;
  std::function<print::PrintRunResult()> onCheck;
  std::function<std::vector<print::JournalEntry>()> onJobs;
  std::function<print::ReprintOutcome(qint64)> onReprint;

  print::PrintRunResult print() override {
    return onPrint ? onPrint() : print::PrintRunResult::NothingToPrint;
  }
  print::PrintRunResult preview(report::PreviewPages& pages) override {
    return onPreview ? onPreview(pages) : print::PrintRunResult::NothingToPrint;
  }
  print::PrintRunResult checkFormat() override {
    return onCheck ? onCheck() : print::PrintRunResult::NothingToPrint;
  }
  std::vector<print::JournalEntry> latestJobs() override {
    return onJobs ? onJobs() : std::vector<print::JournalEntry>{};
  }
  print::ReprintOutcome reprint(qint64 id) override {
    return onReprint ? onReprint(id) : print::ReprintOutcome{false, QString()};
  }
};

}  // namespace radevore::testing
