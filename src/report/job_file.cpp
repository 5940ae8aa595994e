/*
 * Writes a job's PDF through a raw file descriptor whose file has no visible name until it is
 * published. The constructor prefers an O_TMPFILE unnamed file and falls back to a hidden
 * mkostemps name. writeData collects small writes in pending_ and writes them in 64 KiB pieces,
 * keeping the first errno in writeError_ so that later writes fail and checkWritten or finish can
 * throw it. publish links or renames the file to its final name. The destructor removes a
 * temporary name that was never published, and an unnamed file disappears when it is closed.
 */
#include "report/job_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "report/report_system.h"

namespace radevore::report {

namespace {

QString systemText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// Finished output is readable as any file the program writes.
constexpr mode_t kFileMode = 0644;

}  // namespace

JobFile::JobFile(const QString& directory) : directory_(directory) {
  const QByteArray dir = QFile::encodeName(directory);
  fd_ = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kFileMode);
  // These errno values are how open reports that the kernel or file system cannot make an
  // O_TMPFILE file; any other failure is thrown below.
  if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // The file system has no unnamed files: a hidden temporary name instead.
    QByteArray name = QFile::encodeName(QDir(directory).filePath(".radevore-XXXXXX.part"));
    // The 5 keeps the ".part" suffix after the six X's that mkostemps replaces.
    fd_ = ::mkostemps(name.data(), 5, O_CLOEXEC);
    if (fd_ >= 0) {
      ::fchmod(fd_, kFileMode);
      tempPath_ = QFile::decodeName(name);
    }
  }
  if (fd_ < 0) {
    const int error = errno;
    // The error names a placeholder path, because no real name exists yet.
    throw ReportError(QStringLiteral("Cannot create file \"%1\". %2")
                          .arg(QDir::toNativeSeparators(QDir(directory).filePath(".radevore.part")),
                               systemText(error)));
  }
  // Unbuffered, so every write reaches writeData at once and pending_ alone does the collecting.
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

JobFile::~JobFile() {
  if (fd_ >= 0) ::close(fd_);
  // A temporary name is removed only when publish never gave the file its final name.
  if (!tempPath_.isEmpty() && finalPath_.isEmpty())
    ::unlink(QFile::encodeName(tempPath_).constData());
}

QString JobFile::displayName() const {
  if (!finalPath_.isEmpty()) return QDir::toNativeSeparators(finalPath_);
  if (!tempPath_.isEmpty()) return QDir::toNativeSeparators(tempPath_);
  return QDir::toNativeSeparators(QDir(directory_).filePath(QStringLiteral(".radevore.part")));
}

void JobFile::fail(const QString& action, int error) {
  throw ReportError(QStringLiteral("%1 \"%2\". %3").arg(action, displayName(), systemText(error)));
}

// Write-only device: every read fails.
qint64 JobFile::readData(char* /*data*/, qint64 /*maxSize*/) {
  return -1;
}

// The PDF writer hands over its objects a few bytes at a time; they are collected and written
// in large pieces, at the latest by checkWritten() after each page.
qint64 JobFile::writeData(const char* data, qint64 size) {
  if (writeError_ != 0) return -1;
  // With nothing collected, a piece of 64 KiB or more is written directly without copying;
  // otherwise it is appended so that the bytes stay in order.
  if (pending_.isEmpty() && size >= kPendingBytes) {
    writeAll(data, size);
  } else {
    pending_.append(data, size);
    if (pending_.size() >= kPendingBytes) flushPending();
  }
  // After a failure, -1 tells QIODevice and the PDF writer that the write failed.
  return writeError_ != 0 ? -1 : size;
}

void JobFile::writeAll(const char* data, qint64 size) {
  qint64 written = 0;
  while (written < size && writeError_ == 0) {
    const ssize_t n = ::write(fd_, data + written, static_cast<size_t>(size - written));
    // An interrupted write is retried, and a short write continues from the byte where it stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      writeError_ = errno;
      break;
    }
    written += n;
  }
}

void JobFile::flushPending() {
  if (pending_.isEmpty()) return;
  if (writeError_ == 0) writeAll(pending_.constData(), pending_.size());
  // Emptied, not freed: the next pieces are collected in the same memory.
  pending_.resize(0);
}

void JobFile::checkWritten() {
  flushPending();
  if (writeError_ != 0) fail(QStringLiteral("Cannot write file"), writeError_);
}

void JobFile::finish() {
  checkWritten();
  if (::fsync(fd_) != 0) fail(QStringLiteral("Cannot write file"), errno);
}

QString JobFile::readablePath() const {
  if (!finalPath_.isEmpty()) return finalPath_;
  if (!tempPath_.isEmpty()) return tempPath_;
  // An unnamed file can only be reached through this process's descriptor link.
  return QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

QString JobFile::publish(const QString& stamp, int& sequence) {
  // Linking this /proc path with AT_SYMLINK_FOLLOW gives the unnamed file a name in its folder.
  const QByteArray fdPath = QByteArray("/proc/self/fd/") + QByteArray::number(fd_);
  for (;;) {
    // The counter goes up before each try and is passed back: with sequence 3 and "<stamp>-4.pdf"
    // taken, the first try fails with EEXIST, the file becomes "<stamp>-5.pdf", and sequence ends
    // at 5.
    ++sequence;
    const QString target =
        QDir(directory_).filePath(QStringLiteral("%1-%2.pdf").arg(stamp).arg(sequence));
    const QByteArray to = QFile::encodeName(target);
    // Both ways fail with EEXIST rather than replace a file of that name.
    const int result =
        tempPath_.isEmpty()
            ? ::linkat(AT_FDCWD, fdPath.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW)
            : ::renameat2(AT_FDCWD, QFile::encodeName(tempPath_).constData(), AT_FDCWD,
                          to.constData(), RENAME_NOREPLACE);
    if (result != 0 && errno == EEXIST) continue;
    if (result != 0) fail(QStringLiteral("Cannot create file"), errno);
    finalPath_ = target;
    break;
  }
  // Syncing the folder makes the new name durable; if the folder cannot be opened, this step is
  // skipped without an error.
  const int dir = ::open(QFile::encodeName(directory_).constData(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return finalPath_;
}

}  // namespace radevore::report
