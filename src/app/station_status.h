#pragma once

#include <QString>

namespace radevore::app {

struct RunSummary;

// What a station says of itself: its connection and the last thing it did (a run, or a reprint
// of the history list). The window's status line shows it, the service's status line under
// systemd sends it.
struct StationStatus {
  QString connection = QStringLiteral("Sin conexión");
  QString lastRun = QStringLiteral("Ninguna impresión todavía");

  // Both facts on one line.
  QString text() const;
  bool operator==(const StationStatus&) const = default;
};

// The status's line of a run: "Última ejecución HH:mm:ss: ..." and its warning on a line of its
// own; "" for a dropped trigger, which tells nothing new.
QString lastRunLine(const RunSummary& summary);
// The line of a reprint sent from the history list: "Reimpresión HH:mm:ss: ...".
QString reprintLine(const QString& text);

}  // namespace radevore::app
