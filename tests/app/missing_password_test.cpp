// An unattended run with no password: the embedded engine logs in without one; a server gets
// none and the run says which password is missing and where it was looked for.

#include "app/missing_password.h"

#include <gtest/gtest.h>

namespace radevore::app {
namespace {

struct PasswordCase {
  const char* name;
  QStringList arguments;
  QStringList environment;  // NAME=VALUE
  bool logsInWithoutOne;
  QStringList inError;  // pieces of the error; none: no error
};

class MissingPassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(MissingPassword, ErrorNamesThePasswordAndWhereItComesFrom) {
  // Copied, since each case is used for the whole body.
  const PasswordCase c = GetParam();
  // A program name is put first because parseCommandLine takes the whole argument list. The
  // assertion keeps every case a run, so only the password rules are tested.
  const CommandLine line = parseCommandLine(QStringList{"radevore"} + c.arguments);
  ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error.toStdString();
  // Starts empty, so only the case's own variables exist and the real process environment is never
  // read.
  QProcessEnvironment environment;
  for (const QString& pair : c.environment) {
    // section splits at the first '=' only. ISC_PASSWORD= therefore gives an empty value, which is
    // what separates CheckEmptyVariable from OnceNoVariable.
    environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
  }
  EXPECT_EQ(emptyPasswordLogsIn(line), c.logsInWithoutOne);
  const QString error = missingPasswordError(line, environment);
  // An empty inError requires no error text at all. Otherwise each piece is matched as a
  // substring, so the wording around the pieces may vary.
  if (c.inError.isEmpty()) {
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return;
  }
  for (const QString& piece : c.inError) {
    EXPECT_TRUE(error.contains(piece)) << error.toStdString() << " lacks " << piece.toStdString();
  }
}

// Server, user, an empty third positional password, company and prefix. The host-prefixed server
// is what EmbeddedEngineNeedsNone contrasts with a bare path.
const QStringList kServer{"dbhost:/srv/nexora", "SYSDBA", "", "001", "RT01"};

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingPassword,
    ::testing::Values(
        PasswordCase{"OnceNoVariable",
                     QStringList{"--once"} + kServer,
                     {},
                     false,
                     {"contraseña del usuario SYSDBA", "dbhost:/srv/nexora", "posición 3",
                      "ISC_PASSWORD no está definida"}},
        PasswordCase{"CheckEmptyVariable",
                     QStringList{"--check"} + kServer,
                     {"ISC_PASSWORD="},
                     false,
                     {"contraseña", "ISC_PASSWORD está vacía"}},
        PasswordCase{"ServiceOfAStation",
                     QStringList{"--service"} + kServer,
                     {"ISC_PASSWORD=", "RADEVORE_ENV_FILE=/etc/radevore/caja1.env"},
                     false,
                     {"contraseña", "ISC_PASSWORD", "/etc/radevore/caja1.env"}},
        PasswordCase{
            "VariableGiven", QStringList{"--once"} + kServer, {"ISC_PASSWORD=k"}, false, {}},
        PasswordCase{"PositionGiven",
                     {"--once", "dbhost:/srv/nexora", "SYSDBA", "k", "001", "RT01"},
                     {},
                     false,
                     {}},
        PasswordCase{"EmbeddedEngineNeedsNone",
                     {"--service", "/srv/nexora", "SYSDBA", "", "001", "RT01"},
                     {},
                     true,
                     {}},
        // The window's login waits for somebody to type one.
        PasswordCase{"WindowWaits", kServer, {}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::app
