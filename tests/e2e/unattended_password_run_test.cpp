// The built program unattended with no password (position 3 empty, ISC_PASSWORD empty or
// unset): through a server the run ends at once with an error that names the password and where
// it was looked for (exit 1, on standard error, as a log line of the service and in its status);
// through the embedded engine, which checks none, it logs in and prints.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/case_printing.h"
#include "support/label_ledger.h"
#include "support/notify_socket.h"
#include "support/program_process.h"

namespace radevore::testing {
namespace {

constexpr int kWait = 120000;

struct NoPasswordCase {
  const char* name;
  QStringList mode;         // --once, --check or --service
  QStringList environment;  // NAME=VALUE
  QStringList inError;      // pieces of the error line
};

void PrintTo(const NoPasswordCase& c, std::ostream* os) {
  *os << c.name << " " << printable(c.mode) << " " << printable(c.environment);
}

class NoPasswordForAServer : public ::testing::TestWithParam<NoPasswordCase> {};

TEST_P(NoPasswordForAServer, EndsWithAnErrorThatSaysWhichAndWhere) {
  const NoPasswordCase c = GetParam();
  TempDir root;
  NotifySocket socket(root.file("notify"));
  ASSERT_TRUE(socket.bound());
  ProgramProcess program(root.path(), ProgramProcess::Display::None);
  for (const QString& pair : c.environment) {
    program.setEnvironment(pair.section(u'=', 0, 0), pair.section(u'=', 1));
  }
  program.setEnvironment("NOTIFY_SOCKET", root.file("notify"));
  // Nothing listens on the port: a login would fail with another text.
  const Finished f = runToEnd(
      program, c.mode + QStringList{"--", "127.0.0.1/1:/srv/nexora", "SYSDBA", "", "001", "RT01"},
      kWait);
  EXPECT_EQ(f.exitCode, 1) << f.err.toStdString();
  const QStringList lines = f.err.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1) << f.err.toStdString();
  for (const QString& piece : c.inError) {
    EXPECT_TRUE(lines.first().contains(piece))
        << f.err.toStdString() << " lacks " << piece.toStdString();
  }
  EXPECT_TRUE(f.out.isEmpty()) << f.out.toStdString();
  if (c.mode.contains("--service")) {
    // A log line of the service, and what systemctl status shows.
    EXPECT_TRUE(lines.first().contains(" error Falta la contraseña")) << f.err.toStdString();
    EXPECT_TRUE(socket.waitFor(
        [](const QString& m) { return m.startsWith("STATUS=Falta la contraseña"); }, 5000))
        << socket.receive().join(" | ").toStdString();
  } else {
    EXPECT_TRUE(lines.first().startsWith("Falta la contraseña")) << f.err.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NoPasswordForAServer,
    ::testing::Values(NoPasswordCase{"OnceVariableUnset",
                                     {"--once"},
                                     {},
                                     {"SYSDBA", "127.0.0.1/1:/srv/nexora", "posición 3",
                                      "ISC_PASSWORD no está definida"}},
                      NoPasswordCase{"CheckVariableEmpty",
                                     {"--check"},
                                     {"ISC_PASSWORD="},
                                     {"posición 3", "ISC_PASSWORD está vacía"}},
                      NoPasswordCase{"ServiceOfAStation",
                                     {"--service", "--interval", "60"},
                                     {"ISC_PASSWORD=", "RADEVORE_ENV_FILE=/etc/radevore/caja1.env"},
                                     {"ISC_PASSWORD", "/etc/radevore/caja1.env"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The embedded engine checks no password: a station on a plain folder with none prints.
TEST(NoPassword, EmbeddedEngineLogsInAndPrints) {
  for (const QStringList& environment : {QStringList{}, QStringList{"ISC_PASSWORD="}}) {
    TempDir root;
    TempDir out;
    const Installation installation = makeInstallation(root.path(), "001", queueLabelsSql(1, 3));
    QStringList before = queuedCodes(companyParams(installation));
    ProgramProcess program(installation.root, ProgramProcess::Display::None);
    for (const QString& pair : environment) {
      program.setEnvironment(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
    const Finished f = runToEnd(
        program,
        {"--once", "--pdf", out.path(), "--", installation.root, "SYSDBA", "", "001", "RT01", "4"},
        kWait);
    EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
    QStringList printed = printedCodes(out.path());
    printed.sort();
    before.sort();
    EXPECT_EQ(printed, before);
    EXPECT_TRUE(queuedCodes(companyParams(installation)).isEmpty());
    // One line of what it did: labels, pages, the file written and the job of the journal.
    const QStringList lines = f.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << f.out.toStdString();
    EXPECT_TRUE(QRegularExpression("^Trabajo de impresión entregado \\(prefijo RT01\\): 3 rótulos, "
                                   "\\d+ páginas?, archivo " +
                                   QRegularExpression::escape(out.path()) +
                                   "/.+\\.pdf \\[trabajo \\d+\\]$")
                    .match(lines.first())
                    .hasMatch())
        << lines.first().toStdString();
  }
}

}  // namespace
}  // namespace radevore::testing
