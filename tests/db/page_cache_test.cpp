#include <gtest/gtest.h>

#include "db_test_support.h"
#include "support/firebird_server.h"

namespace radevore::db {
namespace {

struct DatabaseText {
  const char* name;
  const char* database;
  bool server;
};

class DatabaseTexts : public ::testing::TestWithParam<DatabaseText> {};

TEST_P(DatabaseTexts, NameAServerOrAFile) {
  EXPECT_EQ(isServerDatabase(QString::fromUtf8(GetParam().database)), GetParam().server);
}

INSTANTIATE_TEST_SUITE_P(
    PageCache, DatabaseTexts,
    ::testing::Values(DatabaseText{"AbsolutePath", "/var/lib/erp/empresa.fdb", false},
                      DatabaseText{"RelativePath", "datos/empresa.fdb", false},
                      DatabaseText{"WindowsDrive", "C:\\ERP\\EMPRESA.FDB", false},
                      DatabaseText{"Host", "localhost:/var/lib/erp/empresa.fdb", true},
                      DatabaseText{"HostAndPort", "127.0.0.1/3051:/srv/empresa.fdb", true},
                      DatabaseText{"HostAndWindowsDrive", "tienda:C:\\ERP\\EMPRESA.FDB", true},
                      DatabaseText{"WindowsNetwork", "\\\\tienda\\erp\\empresa.fdb", true}),
    [](const auto& info) { return std::string(info.param.name); });

std::int64_t pageBuffers(Attachment& att) {
  return att.query("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE").rows.at(0).at(0).asInteger();
}

// The embedded engine's cache is this program's memory, kept small so that it does not grow with
// a long run.
TEST(PageCache, TheEmbeddedEngineKeepsAThousandPages) {
  testing::ScratchDb scratch;
  Attachment att = scratch.open();
  EXPECT_EQ(pageBuffers(att), 1024);
}

// A server's cache is the whole database's: the program's login must leave it as the server
// has it, even when it is the database's first attachment.
TEST(PageCache, AServerKeepsItsOwnCache) {
  testing::FirebirdServer server{testing::ServerUse::Shareable};
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  const QString db = server.databasePath("cache.fdb");
  Attachment::create(server.params(db)).close();
  Attachment att = Attachment::open(server.params(db));
  EXPECT_EQ(att.query("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0")
                .rows.at(0)
                .at(0)
                .asInteger(),
            1);
  EXPECT_EQ(pageBuffers(att), 2048) << "the server's default";
}

}  // namespace
}  // namespace radevore::db
