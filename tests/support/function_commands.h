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
  // The grant of the command being called, for a function that runs a real print run under it;
  // null between commands.
  const Grant* granted = nullptr;

  print::PrintRunResult print(const Grant& grant) override {
    const Granted during(granted, grant);
    return onPrint ? onPrint() : print::PrintRunResult::NothingToPrint;
  }
  print::PrintRunResult preview(const Grant& grant, report::PreviewPages& pages) override {
    const Granted during(granted, grant);
    return onPreview ? onPreview(pages) : print::PrintRunResult::NothingToPrint;
  }
  print::PrintRunResult checkFormat(const Grant& grant) override {
    const Granted during(granted, grant);
    return onCheck ? onCheck() : print::PrintRunResult::NothingToPrint;
  }
  std::vector<print::JournalEntry> latestJobs() override {
    return onJobs ? onJobs() : std::vector<print::JournalEntry>{};
  }
  print::ReprintOutcome reprint(const Grant& grant, qint64 id) override {
    const Granted during(granted, grant);
    return onReprint ? onReprint(id) : print::ReprintOutcome{false, QString()};
  }

 private:
  // Points at the grant while the command runs; commands nest (a tick during a run is refused
  // before it gets here), so the outer one is put back.
  struct Granted {
    Granted(const Grant*& slot, const Grant& grant) : slot_(slot), outer_(slot) { slot_ = &grant; }
    ~Granted() { slot_ = outer_; }
    Granted(const Granted&) = delete;
    Granted& operator=(const Granted&) = delete;
    const Grant*& slot_;
    const Grant* outer_;
  };
};

}  // namespace radevore::testing
