#include "app/log_messages.h"

#include <sys/stat.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <cstdio>

namespace radevore::app {

namespace {

// Database errors come on several lines; a log line keeps them on one.
QString oneLine(const QString& text) {
  QString line = text.trimmed();
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  line.replace(u'\n', u' ');
  line.replace(u'\r', u' ');
  return line;
}

// JOURNAL_STREAM is "device:inode" of the stream systemd connected to the journal; standard
// error is that stream only when both match (a child that redirected it is not).
bool standardErrorIsTheJournal() {
  const QByteArray stream = qgetenv("JOURNAL_STREAM");
  if (stream.isEmpty()) return false;
  struct stat info {};
  if (fstat(STDERR_FILENO, &info) != 0) return false;
  const QByteArray own = QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':' +
                         QByteArray::number(static_cast<qulonglong>(info.st_ino));
  return stream == own;
}

}  // namespace

LogMessages::LogMessages() : toJournal_(standardErrorIsTheJournal()) {}

QString LogMessages::line(const QDateTime& when, Level level, const QString& text) {
  static const char* const kLevels[] = {"info", "warning", "error"};
  return when.toUTC().toString(Qt::ISODate) + u' ' +
         QLatin1String(kLevels[static_cast<int>(level)]) + u' ' + oneLine(text);
}

QString LogMessages::journalLine(Level level, const QString& text) {
  static const char* const kPriorities[] = {SD_INFO, SD_WARNING, SD_ERR};
  return QLatin1String(kPriorities[static_cast<int>(level)]) + oneLine(text);
}

void LogMessages::error(const QString& text) {
  const RepeatedErrors::Lines lines = repeated_.error(text, QDateTime::currentDateTimeUtc());
  if (lines.ended) write(Level::Error, *lines.ended);
  if (lines.show) write(Level::Error, text);
}

void LogMessages::cleared() {
  if (const std::optional<QString> line = repeated_.cleared())
    write(Level::Info, QStringLiteral("Resuelto: ") + *line);
}

void LogMessages::write(Level level, const QString& text) {
  const QString text8 =
      toJournal_ ? journalLine(level, text) : line(QDateTime::currentDateTimeUtc(), level, text);
  const QByteArray bytes = text8.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

}  // namespace radevore::app
