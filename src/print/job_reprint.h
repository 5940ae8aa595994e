#pragma once

#include <QString>
#include <chrono>

#include "print/job_journal.h"
#include "report/cups_connection.h"

namespace radevore::print {

struct ReprintOutcome {
  bool ok = false;
  QString text;  // what was done, or why nothing was
};

// Sends the kept document of job `id` again: into `pdfDirectory` when given, otherwise where the
// job went (its printer, through the report system's submission with the document's own page
// size, or the folder of the PDF file it wrote). The reprint is recorded as a job of its own.
// `timeout` bounds each request to the print scheduler.
ReprintOutcome reprintJob(JobJournal& journal, qint64 id, const QString& pdfDirectory,
                          std::chrono::milliseconds timeout = report::kCupsTimeout);

}  // namespace radevore::print
