// The listener hears a trigger's POST_EVENT once another attachment commits, across connections
// and through a server; posts made before the owner looks add up into one look; a registration
// is cancelled by the listener's end; a name that cannot be registered says why.

#include "db/event_listener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "db/attachment.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db_test_support.h"
#include "support/case_printing.h"
#include "support/firebird_server.h"

namespace radevore::db {
namespace {

using namespace std::chrono_literals;
using testing::FirebirdServer;

constexpr auto kDeliveryLimit = 10s;

// A queue table whose insert trigger posts 'radevore_' + its prefix, as an installation adds it.
constexpr char kQueueTable[] =
    "CREATE TABLE ROTULOS_PENDIENTES (PREF_PRE VARCHAR(10), ARTI_COD VARCHAR(20))";
constexpr char kQueueTrigger[] =
    "CREATE TRIGGER ROTULOS_AVISAN FOR ROTULOS_PENDIENTES AFTER INSERT AS\n"
    "BEGIN\n"
    "  POST_EVENT 'radevore_' || NEW.PREF_PRE;\n"
    "END";

// The same as an isql script, for an embedded database.
QString queueScript() {
  return QString::fromLatin1(kQueueTable) + QStringLiteral(";\nSET TERM ^ ;\n") +
         QString::fromLatin1(kQueueTrigger) + QStringLiteral("^\nSET TERM ; ^\n");
}

// The owner's side of `notify`: counts the calls from the client's thread and wakes a waiter.
class Notices {
 public:
  EventListener::Notify notify() {
    return [this] {
      const std::lock_guard lock(mutex_);
      ++calls_;
      changed_.notify_all();
    };
  }
  // Waits until more than `seen` calls have come, at most kDeliveryLimit.
  bool waitBeyond(int seen) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kDeliveryLimit, [&] { return calls_ > seen; });
  }
  int calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int calls_ = 0;
};

void queueLabels(Attachment& writer, const QString& prefix, int labels) {
  Transaction tr = writer.startTransaction();
  for (int i = 0; i < labels; ++i) {
    writer.prepare(tr, QStringLiteral("INSERT INTO ROTULOS_PENDIENTES VALUES (?, ?)"))
        .execute(tr, {Value::text(prefix), Value::text(QString::number(i))});
  }
  tr.commit();
}

// Waits for the listener's first answer (the server's counts to start from) and takes it.
void settle(EventListener& listener, Notices& notices) {
  ASSERT_TRUE(notices.waitBeyond(0)) << "the server never answered the registration";
  const EventPosts start = listener.takePosts();
  EXPECT_TRUE(start.first);
  EXPECT_EQ(start.total(), 0u) << "nothing was posted yet";
  EXPECT_FALSE(start.lost);
}

// Takes the posts once `notices` has gone beyond `seen` calls.
EventPosts postsAfter(EventListener& listener, Notices& notices, int seen) {
  EXPECT_TRUE(notices.waitBeyond(seen)) << "no delivery within the limit";
  return listener.takePosts();
}

TEST(EventListener, ACommitOfAnotherAttachmentIsHeardPerName) {
  testing::ScratchDb scratch(queueScript());
  Attachment owner = scratch.open();
  Attachment writer = scratch.open();
  Notices notices;
  EventListener listener(owner, {QStringLiteral("radevore_AC03"), QStringLiteral("radevore_RT01")},
                         notices.notify());
  ASSERT_TRUE(listener.isListening());
  settle(listener, notices);

  const int seen = notices.calls();
  queueLabels(writer, QStringLiteral("RT01"), 1);
  const EventPosts posts = postsAfter(listener, notices, seen);
  EXPECT_EQ(posts.counts, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_FALSE(posts.lost);
  EXPECT_FALSE(posts.first);
}

TEST(EventListener, ARolledBackInsertPostsNothing) {
  testing::ScratchDb scratch(queueScript());
  Attachment owner = scratch.open();
  Attachment writer = scratch.open();
  Notices notices;
  EventListener listener(owner, {QStringLiteral("radevore_AC03")}, notices.notify());
  settle(listener, notices);

  const int seen = notices.calls();
  {
    Transaction tr = writer.startTransaction();
    writer.prepare(tr, QStringLiteral("INSERT INTO ROTULOS_PENDIENTES VALUES ('AC03', '1')"))
        .execute(tr);
    tr.rollback();
  }
  // The commit that follows is the only one the listener hears of.
  queueLabels(writer, QStringLiteral("AC03"), 1);
  EXPECT_EQ(postsAfter(listener, notices, seen).total(), 1u);
}

TEST(EventListener, PostsBeforeTheOwnerLooksAddUpInOneLook) {
  testing::ScratchDb scratch(queueScript());
  Attachment owner = scratch.open();
  Attachment writer = scratch.open();
  Notices notices;
  EventListener listener(owner, {QStringLiteral("radevore_AC03")}, notices.notify());
  settle(listener, notices);

  // The server answers once per registration: commits after the first answer wait for the next
  // registration, which takePosts makes, and come in its answer together.
  const int seen = notices.calls();
  queueLabels(writer, QStringLiteral("AC03"), 3);
  queueLabels(writer, QStringLiteral("AC03"), 1);
  queueLabels(writer, QStringLiteral("AC03"), 2);
  ASSERT_TRUE(notices.waitBeyond(seen));
  const int afterBurst = notices.calls();
  EventPosts posts = listener.takePosts();
  std::uint32_t total = posts.total();
  // Whatever the first answer missed comes with the answer to the new registration at once.
  if (total < 6) total += postsAfter(listener, notices, afterBurst).total();
  EXPECT_EQ(total, 6u);
  EXPECT_LE(notices.calls() - seen, 2) << "six posts, at most two deliveries";
}

TEST(EventListener, EndingTheListenerCancelsItsRegistration) {
  testing::ScratchDb scratch(queueScript());
  Attachment owner = scratch.open();
  Attachment writer = scratch.open();
  Notices ended;
  Notices witness;
  {
    EventListener listener(owner, {QStringLiteral("radevore_AC03")}, ended.notify());
    settle(listener, ended);
    listener.takePosts();  // registered again, then cancelled by its end
  }
  EventListener other(owner, {QStringLiteral("radevore_AC03")}, witness.notify());
  settle(other, witness);
  const int endedCalls = ended.calls();
  queueLabels(writer, QStringLiteral("AC03"), 1);
  // The witness hears the commit; the cancelled registration is not told of it.
  EXPECT_EQ(postsAfter(other, witness, 1).total(), 1u);
  EXPECT_EQ(ended.calls(), endedCalls);
}

TEST(EventListener, AMovedListenerKeepsListening) {
  testing::ScratchDb scratch(queueScript());
  Attachment owner = scratch.open();
  Attachment writer = scratch.open();
  Notices notices;
  EventListener first(owner, {QStringLiteral("radevore_AC03")}, notices.notify());
  EventListener listener = std::move(first);
  EXPECT_FALSE(first.isListening());  // NOLINT(bugprone-use-after-move): moved-from is empty
  settle(listener, notices);
  const int seen = notices.calls();
  queueLabels(writer, QStringLiteral("AC03"), 1);
  EXPECT_EQ(postsAfter(listener, notices, seen).total(), 1u);
}

struct BadNameCase {
  const char* name;
  QString eventName;
  QString said;  // part of the error's text
};

void PrintTo(const BadNameCase& c, std::ostream* os) {
  *os << c.name;
}

class EventNameRefused : public ::testing::TestWithParam<BadNameCase> {};

TEST_P(EventNameRefused, TheErrorSaysWhy) {
  testing::ScratchDb scratch(queueScript());
  Attachment owner = scratch.open();
  Notices notices;
  try {
    EventListener listener(owner, {QStringLiteral("radevore_AC03"), GetParam().eventName},
                           notices.notify());
    FAIL() << "registered " << testing::printable(GetParam().eventName);
  } catch (const DbError& e) {
    EXPECT_TRUE(e.text().startsWith(QStringLiteral("No se puede registrar el aviso")))
        << e.text().toStdString();
    EXPECT_TRUE(e.text().contains(GetParam().said)) << e.text().toStdString();
  }
  EXPECT_EQ(EventListener::nameProblem(GetParam().eventName).isEmpty(), false);
  EXPECT_TRUE(EventListener::nameProblem(QStringLiteral("radevore_AC03")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, EventNameRefused,
                         ::testing::Values(BadNameCase{"Empty", QString(), QStringLiteral("vacío")},
                                           BadNameCase{"LongerThanTheBlockCarries",
                                                       QString(256, u'x'), QStringLiteral("255")},
                                           BadNameCase{"OutsideTheCodePage",
                                                       QStringLiteral("radevore_\u0416"),
                                                       QStringLiteral("página de códigos")}),
                         [](const auto& info) { return std::string(info.param.name); });

// Through a server the posts come over the client's own event connection.
TEST(EventListenerServer, ACommitOfAnotherClientIsHeardAndAServerStopIsSaid) {
  FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  const QString path = server.databasePath(QStringLiteral("events.fdb"));
  {
    Attachment created = Attachment::create(server.params(path));
    created.execute(QString::fromLatin1(kQueueTable));
    created.execute(QString::fromLatin1(kQueueTrigger));
  }
  Attachment owner = Attachment::open(server.params(path));
  Attachment writer = Attachment::open(server.params(path));
  Notices notices;
  EventListener listener(owner, {QStringLiteral("radevore_AC03")}, notices.notify());
  settle(listener, notices);

  int seen = notices.calls();
  queueLabels(writer, QStringLiteral("AC03"), 2);
  EXPECT_EQ(postsAfter(listener, notices, seen).total(), 2u);

  seen = notices.calls();
  server.stopServer();
  // The client tells the listener that nothing more will come; the owner logs in again.
  ASSERT_TRUE(notices.waitBeyond(seen)) << "the lost event connection was never said";
  EXPECT_TRUE(listener.takePosts().lost);
  writer = Attachment();

  ASSERT_TRUE(server.startServer()) << server.reason().toStdString();
  Attachment again = Attachment::open(server.params(path));
  Attachment writerAgain = Attachment::open(server.params(path));
  Notices renewed;
  EventListener registered(again, {QStringLiteral("radevore_AC03")}, renewed.notify());
  settle(registered, renewed);
  queueLabels(writerAgain, QStringLiteral("AC03"), 1);
  EXPECT_EQ(postsAfter(registered, renewed, 1).total(), 1u);
}

}  // namespace
}  // namespace radevore::db
