#include "report/job_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "report/report_system.h"

namespace radevore::report {
namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// What a PDF writer hands over: many pieces of a few bytes, now and then a large one.
QByteArray piece(int i) {
  if (i % 997 == 0) return QByteArray(150 * 1024 + i, static_cast<char>('a' + i % 26));
  return QByteArray::number(i) + (i % 3 == 0 ? " 0 obj\n" : " ");
}

TEST(JobFileWrites, EveryPieceIsInTheFileInOrderAtEachCheckAndOnceFinished) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  JobFile file(dir.path());
  QByteArray expected;
  for (int i = 1; i <= 6000; ++i) {
    const QByteArray bytes = piece(i);
    ASSERT_EQ(file.write(bytes), bytes.size()) << i;
    expected += bytes;
    // After a page's check, everything handed over so far is in the file.
    if (i % 1500 == 0) {
      file.checkWritten();
      EXPECT_EQ(readAll(file.readablePath()), expected) << i;
    }
  }
  ASSERT_EQ(file.write("%%EOF\n"), 6);
  expected += "%%EOF\n";
  file.finish();
  int sequence = 0;
  const QString published = file.publish(QStringLiteral("job"), sequence);
  EXPECT_EQ(readAll(published), expected);
  EXPECT_GT(expected.size(), 6 * 150 * 1024);  // the large pieces are in it
}

// A file size limit of 64 KiB stands for a disk that fills up.
TEST(JobFileWrites, AWriteThatFailsIsToldByTheNextCheckWithTheSystemsText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  QString error;
  {
    JobFile file(dir.path());
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int i = 0; i < 20000; ++i) file.write(QByteArray::number(i) + ' ');
    try {
      file.checkWritten();
    } catch (const ReportError& e) {
      error = e.text();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Nothing more goes in once a write has failed.
    EXPECT_EQ(file.write("more"), -1);
  }
  ::signal(SIGXFSZ, previous);
  EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write file \"") + dir.path()))
      << error.toStdString();
  EXPECT_TRUE(error.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace radevore::report
