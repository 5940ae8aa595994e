// The server a test run shares among the tests that only use one: one server for all of them,
// each with a data folder of its own, and no test can stop it under the others.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "db/attachment.h"
#include "support/firebird_server.h"

namespace radevore::db {
namespace {

using testing::FirebirdServer;
using testing::ServerUse;

TEST(SharedServer, ShareableServersOfARunAreOneServerWithFoldersOfTheirOwn) {
  QString firstFolder;
  int port = 0;
  {
    FirebirdServer first(ServerUse::Shareable);
    ASSERT_TRUE(first.available()) << first.reason().toStdString();
    if (!first.shared()) GTEST_SKIP() << "run outside CTest: there is no shared server";
    FirebirdServer second(ServerUse::Shareable);
    ASSERT_TRUE(second.shared());
    EXPECT_EQ(second.port(), first.port());
    EXPECT_NE(second.dataDir(), first.dataDir());
    Attachment::create(first.params(first.databasePath("one.fdb"))).close();
    EXPECT_TRUE(QFileInfo::exists(first.databasePath("one.fdb")));
    EXPECT_FALSE(QFileInfo::exists(second.databasePath("one.fdb")));
    // A test that would stop or freeze it fails instead, and the server goes on.
    EXPECT_NONFATAL_FAILURE(second.freeze(), "needs a server of its own");
    EXPECT_NONFATAL_FAILURE(second.stopServer(), "needs a server of its own");
    EXPECT_TRUE(second.running());
    firstFolder = first.dataDir();
    port = first.port();
  }
  // Its folder goes with the object; the server stays for the next test.
  EXPECT_FALSE(QDir(firstFolder).exists());
  FirebirdServer later(ServerUse::Shareable);
  ASSERT_TRUE(later.shared());
  EXPECT_EQ(later.port(), port);
  Attachment::create(later.params(later.databasePath("two.fdb"))).close();
}

// A test that asks for a server of its own gets one, beside the shared one.
TEST(SharedServer, AnOwnServerIsAnotherServer) {
  FirebirdServer shared(ServerUse::Shareable);
  FirebirdServer own;
  ASSERT_TRUE(own.available()) << own.reason().toStdString();
  EXPECT_FALSE(own.shared());
  EXPECT_NE(own.port(), shared.port());
  own.stopServer();
  EXPECT_FALSE(own.running());
  EXPECT_TRUE(shared.running());
}

}  // namespace
}  // namespace radevore::db
