#pragma once

#include <QString>

namespace radevore::report {

// The folder for a printer job's temporary file (and any other scratch file of a job): $TMPDIR
// when it names a folder this program can create files in, otherwise /tmp. An unset or empty
// TMPDIR, one that names nothing, a file, or a folder without write access falls back: a
// service's environment may carry a TMPDIR of a session that is gone.
QString temporaryFolder();

}  // namespace radevore::report
