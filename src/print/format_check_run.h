#pragma once

#include <QString>
#include <QStringList>

#include "print/print_seams.h"
#include "report/face_table.h"
#include "report/print_service.h"

namespace radevore::db {
class Attachment;
}

namespace radevore::print {

// What a format check found: the run's own message when it could not start (no prefix chosen,
// no format for it), otherwise the findings, none when the format is sound.
struct FormatCheckOutcome {
  QString message;
  QStringList findings;
};

// The format check of the chosen prefix: loads its format, sets its job up as a print run would
// (printer by alias, paper, orientation, resolution) without starting one, and measures the
// labels waiting now, which are fetched and given back (the fetch is rolled back, as in a
// preview). `pdfJobs`: jobs are PDF files, which take the format's paper without a printer.
class FormatCheckRun {
 public:
  FormatCheckRun(PrintRunWindow& window, SettingsLookup& settings, PrinterAliases& aliases,
                 const report::PrintService& printers, bool pdfJobs);
  void useFaces(const report::FaceTable& faces) { faces_ = faces; }

  // Throws the database's, the settings' and the report set-up's errors.
  FormatCheckOutcome check(db::Attachment* company);

 private:
  PrintRunWindow& window_;
  SettingsLookup& settings_;
  PrinterAliases& aliases_;
  const report::PrintService& printers_;
  bool pdfJobs_;
  report::FaceTable faces_;
};

}  // namespace radevore::print
