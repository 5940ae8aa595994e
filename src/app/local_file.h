#pragma once

#include <QByteArray>
#include <QString>

#include "core/error.h"

namespace radevore::app {

// The installation's small text files are read whole, and only when they are what they claim to
// be: a FIFO would block the window forever and a device such as /dev/zero never ends.
inline constexpr qint64 kLocalFileLimit = 1024 * 1024;

struct LocalFile {
  enum class Status {
    Read,        // `bytes` holds the whole file
    CannotOpen,  // absent, not a regular file, or larger than the limit
    ReadFailed,  // opening (for another reason than absence) or reading failed; `error` holds
                 // the system's text
  };
  Status status = Status::CannotOpen;
  QByteArray bytes;
  QString error;
};

// A read that failed after the file was opened; its text is the system's, with the path.
class FileReadError : public Error {
 public:
  using Error::Error;
};

// Reads the regular file at `path` (symbolic links followed) if it holds at most
// kLocalFileLimit bytes. Opening never blocks.
LocalFile readLocalFile(const QString& path);

}  // namespace radevore::app
