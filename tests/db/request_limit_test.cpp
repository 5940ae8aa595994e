// Every request of an attachment has a time limit: a server that stops answering (frozen with
// SIGSTOP, or a port that accepts and never answers) ends the request with an error once the
// limit is up, instead of blocking the program; a server that answers within it is waited for.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>

#include "db/attachment.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db_test_support.h"
#include "support/case_printing.h"
#include "support/firebird_server.h"
#include "support/silent_port.h"

namespace radevore::db {
namespace {

using namespace std::chrono_literals;
using testing::FirebirdServer;

constexpr auto kLimit = 1500ms;
// The grace of a request in progress once the program ends, shorter than the program's own.
constexpr auto kGrace = 500ms;
// What a request may take beyond its limit: the watch's wake-up and the client's return.
constexpr qint64 kSlackMs = 1500;

// Waits until a request has reached the (frozen) server; false after a minute without one.
bool waitForRequestAt(const FirebirdServer& server) {
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (!server.requestWaiting()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

QString servedDatabase(FirebirdServer& server) {
  const QString path = server.databasePath(QStringLiteral("limit.fdb"));
  Attachment created = Attachment::create(server.params(path));
  created.execute(QStringLiteral("CREATE TABLE T (N INTEGER)"));
  created.execute(QStringLiteral("INSERT INTO T VALUES (1)"));
  return path;
}

// Where the server stops answering, and what is asked then.
struct FrozenCase {
  const char* name;
  std::function<void(Attachment&)> request;
};

void PrintTo(const FrozenCase& c, std::ostream* os) {
  *os << c.name;
}

class FrozenServer : public ::testing::TestWithParam<FrozenCase> {};

TEST_P(FrozenServer, RequestEndsWithinItsLimitAndClosesTheAttachment) {
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  const QString path = servedDatabase(server);
  ConnectionParams params = server.params(path);
  params.requestLimit = kLimit;
  Attachment att = Attachment::open(params);
  Transaction tr = att.startTransaction();
  Statement prepared = att.prepare(tr, QStringLiteral("SELECT N FROM T"));
  ASSERT_TRUE(prepared.isValid());

  server.freeze();
  QElapsedTimer waited;
  waited.start();
  try {
    GetParam().request(att);
    server.thaw();
    FAIL() << "a frozen server answered";
  } catch (const DbError& e) {
    const qint64 ms = waited.elapsed();
    server.thaw();
    EXPECT_TRUE(e.isNoAnswer()) << e.text().toStdString();
    EXPECT_TRUE(e.text().contains(params.database)) << e.text().toStdString();
    // The limit, in whole seconds up, not the time it took to give up.
    EXPECT_TRUE(e.text().contains(QStringLiteral("no respondió en 2 s;")))
        << e.text().toStdString();
    EXPECT_GE(ms, kLimit.count() - 50);
    EXPECT_LT(ms, kLimit.count() + kSlackMs);
    std::cout << "[ figures ] " << GetParam().name << ": error after " << ms << " ms\n";
  }
  EXPECT_TRUE(att.abandoned());
  // Nothing else waits on it: later requests fail at once, and the server is fine.
  QElapsedTimer again;
  again.start();
  EXPECT_THROW(att.query(QStringLiteral("SELECT N FROM T")), DbError);
  EXPECT_LT(again.elapsed(), 1000);
  try {
    Attachment fresh = Attachment::open(server.params(path));
    EXPECT_EQ(fresh.query(QStringLiteral("SELECT N FROM T")).rows.size(), 1u);
  } catch (const DbError& e) {
    ADD_FAILURE() << "after thaw: " << e.text().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    RequestLimit, FrozenServer,
    ::testing::Values(FrozenCase{"Query",
                                 [](Attachment& a) { a.query(QStringLiteral("SELECT N FROM T")); }},
                      FrozenCase{"StartTransaction", [](Attachment& a) { a.startTransaction(); }},
                      FrozenCase{"Commit",
                                 [](Attachment& a) {
                                   Transaction tr = a.startTransaction();
                                   tr.commit();
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A frozen server never gets to the login; neither does a port that accepts and never answers.
TEST(RequestLimit, LoginToAServerThatDoesNotAnswerEndsWithinItsLimit) {
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ConnectionParams params = server.params(servedDatabase(server));
  params.requestLimit = 2s;
  testing::SilentPort silent;
  ASSERT_GT(silent.port(), 0);
  ConnectionParams deadPath = params;
  deadPath.database = QStringLiteral("127.0.0.1/%1:/nowhere.fdb").arg(silent.port());

  server.freeze();
  for (const ConnectionParams& p : {params, deadPath}) {
    QElapsedTimer waited;
    waited.start();
    try {
      Attachment::open(p);
      ADD_FAILURE() << "a login to a server that does not answer succeeded";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.isNoAnswer()) << e.text().toStdString();
      EXPECT_TRUE(e.text().contains(p.database)) << e.text().toStdString();
    }
    EXPECT_LT(waited.elapsed(), 2000 + kSlackMs) << p.database.toStdString();
    std::cout << "[ figures ] login to " << p.database.toStdString() << ": error after "
              << waited.elapsed() << " ms\n";
  }
  server.thaw();
  EXPECT_NO_THROW(Attachment::open(params));
}

// A server that is slow but answers within the limit is waited for.
TEST(RequestLimit, AnswerWithinTheLimitIsTaken) {
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ConnectionParams params = server.params(servedDatabase(server));
  params.requestLimit = 3s;
  Attachment att = Attachment::open(params);
  server.freeze();
  // Thawed once the query has reached it: the answer comes late, within the limit.
  bool reached = false;
  std::jthread thaw([&] {
    reached = waitForRequestAt(server);
    server.thaw();
  });
  EXPECT_EQ(att.query(QStringLiteral("SELECT N FROM T")).rows.size(), 1u);
  EXPECT_FALSE(att.abandoned());
  thaw.join();
  EXPECT_TRUE(reached);
}

// The program's end shortens the wait of a request in progress to the grace.
TEST(RequestLimit, EndingCutsTheWaitToTheGrace) {
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  ConnectionParams params = server.params(servedDatabase(server));
  std::stop_source ending;
  params.requestLimit = 60s;
  params.ending = ending.get_token();
  params.endingGrace = kGrace;
  Attachment att = Attachment::open(params);
  server.freeze();
  // The end comes while the query waits for the frozen server.
  QElapsedTimer sinceEnding;
  bool reached = false;
  std::jthread stopper([&] {
    reached = waitForRequestAt(server);
    sinceEnding.start();
    ending.request_stop();
  });
  EXPECT_THROW(att.query(QStringLiteral("SELECT N FROM T")), DbError);
  stopper.join();
  const qint64 waited = sinceEnding.elapsed();
  server.thaw();
  ASSERT_TRUE(reached);
  EXPECT_LT(waited, kGrace.count() + kSlackMs);
  EXPECT_TRUE(att.abandoned());
}

// The embedded engine's requests have the limit too: a statement that computes for long is
// abandoned, and its error names the limit (the watch wakes a little after it: a 1 s limit is
// not "2 s").
TEST(RequestLimit, EmbeddedLongStatementIsAbandoned) {
  testing::ScratchDb scratch;
  ConnectionParams params = scratch.params();
  params.requestLimit = 1s;
  Attachment att = Attachment::open(params);
  QElapsedTimer waited;
  waited.start();
  try {
    att.query(
        QStringLiteral("SELECT COUNT(*) FROM RDB$TYPES A, RDB$TYPES B, RDB$TYPES C, RDB$TYPES D"));
    FAIL() << "the statement finished";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isNoAnswer()) << e.text().toStdString();
    EXPECT_TRUE(e.text().contains(QStringLiteral("no respondió en 1 s;")))
        << e.text().toStdString();
  }
  EXPECT_LT(waited.elapsed(), 1000 + kSlackMs);
}

}  // namespace
}  // namespace radevore::db
