#pragma once

#include <QString>

namespace radevore::print {

// This process as no other, on this machine or after its restart, can be: the boot's id, the
// process id and the process's start time.
QString thisProcessIdentity();
// The same of another process; "" when there is none of that id.
QString processIdentity(qint64 pid);

// Whether the process of an identity (thisProcessIdentity() of some process) still runs.
bool processIsRunning(const QString& identity);

}  // namespace radevore::print
