#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

namespace radevore::report {

// A printer's queue as the scheduler describes it at one moment.
struct PrinterHealth {
  QString printer;
  bool stopped = false;       // printer-state "stopped": jobs wait in the queue
  bool acceptingJobs = true;  // printer-is-accepting-jobs
  QStringList reasons;  // printer-state-reasons as given ("media-empty-error"), "none" left out
  QString message;      // printer-state-message, the scheduler's own words
  QString unreadable;   // why the state could not be read; "" when it was
};

// The Spanish words for one printer-state-reasons keyword, its severity suffix (-error,
// -warning, -report) included or not: "sin papel" for media-empty. "" for a keyword that tells of
// nothing wrong (none, paused, which the stopped state says already, connecting-to-device) and
// for an unknown one of the -report severity; an unknown error or warning has a general text.
QString reasonText(const QString& keyword);

// One warning line naming the printer and every problem of its state ("La impresora "Zebra" no
// está lista: detenida, sin papel (media-empty-error)."), with the scheduler's message; "" when
// the queue is ready or the program is ending.
QString healthWarning(const PrinterHealth& health);

// The state of the printer's queue, read through one request bounded by `timeout`. Never throws:
// a scheduler that is not there or does not answer leaves `unreadable` saying so; once the
// program is ending nothing is asked and nothing is said.
PrinterHealth readPrinterHealth(
    const QString& printer, std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

}  // namespace radevore::report
