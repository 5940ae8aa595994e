#pragma once

#include <QProcessEnvironment>
#include <QString>

#include "app/command_line.h"

namespace radevore::app {

// Where an unattended run's password comes from: position 3, else ISC_PASSWORD, which a station
// of the service sets in its environment file (RADEVORE_ENV_FILE, set by the unit, names it).
// Nobody is there to type one, so an empty password is either no matter (a plain folder opens
// through the embedded engine, which checks none) or the reason the run cannot log in.

// Whether the login of an unattended run may go ahead without a password: the embedded engine.
bool emptyPasswordLogsIn(const CommandLine& line);

// The error that ends an unattended run (--once, --check, --service) that has no password for
// a database server: which password, and where it was looked for. "" when there is one, when
// the embedded engine needs none, and for the window, whose login waits for one.
QString missingPasswordError(const CommandLine& line, const QProcessEnvironment& environment);

}  // namespace radevore::app
