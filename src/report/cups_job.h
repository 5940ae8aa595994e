#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <utility>

#include "report/cups_connection.h"

namespace radevore::report {

// Hands a finished document (a PDF file, or a CUPS raster stream of the printer's own dots, told
// apart by its first bytes) to a CUPS queue as one job named `title`, with the options. Returns
// the job id the scheduler accepted. Anything else (the queue refuses jobs, is gone, the
// scheduler does not answer, the file cannot be read) throws ReportError naming the printer and
// the scheduler's own text; a job that was created but not completed is cancelled then. A job
// held by a paused queue has been accepted. `created` is told the job id as soon as the job
// exists, before its document is sent.
int submitJob(const QString& printer, const QString& title, const QString& documentPath,
              const QList<std::pair<QByteArray, QByteArray>>& options,
              std::chrono::milliseconds timeout = kCupsTimeout,
              const std::function<void(int)>& created = {});

}  // namespace radevore::report
