/*
 * Checks logging in to Firebird two ways, embedded and through a loopback server. Embedded login
 * with the scratch parameters must succeed as SYSDBA with no role in effect. The server login must
 * keep an accented value intact through binding and reading, and travel over TCPv4. Its default
 * transaction must be read committed with record versions and a lock timeout of -1, and a wrong
 * password must fail with a fixed English message.
 */
#include <gtest/gtest.h>

#include "db/db_error.h"
#include "db_test_support.h"
#include "support/firebird_server.h"

namespace radevore::db {
namespace {

// The fixed role parameter "RoleName" is not granted to anybody; it must not stop the login.
TEST(Login, RoleParameterDoesNotBreakTheLogin) {
  testing::ScratchDb scratch;
  ConnectionParams p = scratch.params();
  // The scratch parameters must really carry this role, or the test would not exercise a role
  // nobody holds.
  ASSERT_EQ(p.role, "RoleName");
  Attachment att = Attachment::open(p);
  const Row r =
      att.query("SELECT CURRENT_USER AS U, CURRENT_ROLE AS R FROM RDB$DATABASE").rows.at(0);
  EXPECT_EQ(r.text(u"U"), "SYSDBA");
  // The role is trimmed before comparing, so any trailing blanks in the returned text do not
  // matter.
  EXPECT_EQ(r.text(u"R").trimmed(), "NONE");
}

TEST(Login, LoopbackServerChecksThePassword) {
  testing::FirebirdServer server{testing::ServerUse::Shareable};
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  const QString db = server.databasePath("served.fdb");
  {
    Attachment created = Attachment::create(server.params(db));
    created.execute("CREATE TABLE T (S VARCHAR(10))");
    // The accented text goes in as a bound parameter and is read back below, so it checks the
    // character set both ways.
    created.execute("INSERT INTO T VALUES (?)", {Value::text(QString::fromUtf8("Año"))});
  }
  Attachment att = Attachment::open(server.params(db));
  EXPECT_EQ(att.query("SELECT S FROM T").rows.at(0).text(u"S"), QString::fromUtf8("Año"));
  // A remote protocol of TCPv4 shows that the attachment went through the server, not the embedded
  // engine.
  EXPECT_EQ(att.query("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                      "CURRENT_CONNECTION")
                .rows.at(0)
                .text(u"MON$REMOTE_PROTOCOL")
                .trimmed(),
            "TCPv4");
  const Row tx = att.query(
                        "SELECT MON$ISOLATION_MODE, MON$LOCK_TIMEOUT FROM MON$TRANSACTIONS "
                        "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION")
                     .rows.at(0);
  EXPECT_EQ(tx.at(0), Value::integer(2)) << "read committed, record version";
  EXPECT_EQ(tx.at(1), Value::integer(-1)) << "waits on locks";

  try {
    Attachment::open(server.params(db, "wrong"));
    FAIL() << "a wrong password was accepted";
  } catch (const DbError& e) {
    // The whole message is compared, not a fragment of it.
    EXPECT_EQ(e.text(),
              "Your user name and password are not defined. Ask your database administrator to "
              "set up a Firebird login.");
  }
}

}  // namespace
}  // namespace radevore::db
