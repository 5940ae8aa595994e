/*
 * Exercises the login sequence, Login::CiaExit. It reads server, user, password and company from a
 * LoginForm, opens the general database and then the company's database through Fdm, and fills the
 * form's price lists and prefixes. databasePaths builds both database paths by plain
 * concatenation. LoginTest shares one installation across the suite and gives each test fresh
 * messages, Fdm, form and Login, so connections never carry over between tests. The failure tests
 * check which connection and form fields survive, and the LoginOnServer tests check password
 * handling over a live Firebird server.
 */
#include "app/login.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/data_module.h"
#include "app/main_window.h"
#include "app_fixture.h"
#include "support/case_printing.h"
#include "support/firebird_server.h"
#include "support/recording_messages.h"

namespace radevore::app {
namespace {

using testing::Installation;
using testing::RecordingMessages;
using testing::TempDir;

// Shown as a plain message when the company has no active prefix.
const QString kNoPrefix = QStringLiteral("Debe crear antes un prefijo válido para el documento.");

struct PathCase {
  const char* name;
  // company is the code given; companyDb is the expected company database path.
  QString server, company, general, companyDb;
};

void PrintTo(const PathCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " server " << printable(c.server) << " company " << printable(c.company)
      << " -> " << printable(c.general) << ", " << printable(c.companyDb);
}

class DatabasePathsTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(DatabasePathsTable, ConcatenatesExactly) {
  const PathCase& c = GetParam();
  // Each case checks that the strings are joined as given: no trimming, no separator change, and
  // an empty server still gives paths that start at /datos.
  const DatabasePaths paths = databasePaths(c.server, c.company);
  EXPECT_EQ(paths.general, c.general);
  EXPECT_EQ(paths.company, c.companyDb);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, DatabasePathsTable,
    ::testing::Values(PathCase{"WindowsFolder", "c:\\nexora", "001", "c:\\nexora/datos/general.fdb",
                               "c:\\nexora/datos/001/nexora.fdb"},
                      PathCase{"EmptyServer", "", "001", "/datos/general.fdb",
                               "/datos/001/nexora.fdb"},
                      PathCase{"NothingTrimmed", " srv/ ", " 01 ", " srv/ /datos/general.fdb",
                               " srv/ /datos/ 01 /nexora.fdb"},
                      PathCase{"RemoteServer", "localhost/3050:/erp", "002",
                               "localhost/3050:/erp/datos/general.fdb",
                               "localhost/3050:/erp/datos/002/nexora.fdb"}),
    [](const auto& info) { return std::string(info.param.name); });

// A login form of plain values that records what the sequence does to it.
class FakeForm : public LoginForm {
 public:
  QString server() const override { return serverText; }
  QString userName() const override { return user; }
  QString password() const override { return pass; }
  QString company() const override { return companyCode; }
  // Records every panel text in order, so a test sees both how many were shown and what they said.
  void showPanel(const QString& text) override {
    panelTexts.append(text);
    panelVisible = true;
  }
  void hidePanel() override { panelVisible = false; }
  void enablePrintButton() override { printEnabled = true; }
  // Flattens each entry to code=name, so code 12 named MAYORISTAS becomes 12=MAYORISTAS and tests
  // can compare plain strings.
  void setPriceLists(const std::vector<PriceListEntry>& lists) override {
    priceLists.clear();
    for (const auto& l : lists) priceLists.append(QString::number(l.code) + "=" + l.name);
  }
  void setPrefixes(const QStringList& list) override { prefixes = list; }

  // These defaults make a complete login; only serverText must be set, which LoginTest::SetUp
  // does.
  QString serverText, user = "SYSDBA", pass = "masterkey", companyCode = "001";
  QStringList panelTexts;
  bool panelVisible = false;
  bool printEnabled = false;
  // The untouched marker shows whether the login ever called the setter; a failed login must leave
  // it in place.
  QStringList priceLists{"untouched"};
  QStringList prefixes{"untouched"};
};

class LoginTest : public ::testing::Test {
 protected:
  // Builds the installation once for the whole suite, since every test only reads from it; the
  // static pointer gives tests its paths.
  static void SetUpTestSuite() {
    suite_ = std::make_unique<testing::SuiteInstallation>();
    installation_ = &suite_->installation;
  }
  // Clears the pointer before its owner is destroyed, so it never points into freed storage.
  static void TearDownTestSuite() {
    installation_ = nullptr;
    suite_.reset();
  }
  // Points each test at the shared installation; tests that need another server overwrite it.
  void SetUp() override { form_.serverText = installation_->root; }

  static inline std::unique_ptr<testing::SuiteInstallation> suite_;
  static inline const testing::Installation* installation_ = nullptr;
  // Declaration order is initialization order: messages_ must exist before fdm_ and login_, which
  // take it, and fdm_ and form_ must exist before login_.
  RecordingMessages messages_;
  Fdm fdm_{messages_};
  FakeForm form_;
  Login login_{form_, fdm_, messages_};
};

TEST_F(LoginTest, OpensBothDatabasesAndFillsTheChoices) {
  login_.CiaExit();
  // texts().front() is only evaluated when the expectation fails, and then shows the first
  // message.
  EXPECT_TRUE(messages_.entries.empty()) << messages_.texts().front().toStdString();
  ASSERT_TRUE(fdm_.ConGeneral.isOpen());
  ASSERT_TRUE(fdm_.Nexora.isOpen());
  EXPECT_EQ(fdm_.ConGeneral.params().database, installation_->generalDb);
  EXPECT_EQ(fdm_.Nexora.params().database, installation_->companyDb);
  EXPECT_EQ(fdm_.Nexora.params().user, "SYSDBA");
  EXPECT_EQ(fdm_.Nexora.params().password, "masterkey");
  // No charset was requested for the company connection in this login.
  EXPECT_TRUE(fdm_.Nexora.params().charset.isEmpty());
  EXPECT_EQ(fdm_.nexoraState(), ConnectionState::Open);
  // One panel text, built as the prefix, the company code and " ...", and hidden again once the
  // login is done.
  EXPECT_EQ(form_.panelTexts, QStringList{"Conectando a la base de datos 001 ..."});
  EXPECT_FALSE(form_.panelVisible);
  EXPECT_TRUE(form_.printEnabled);
  EXPECT_EQ(form_.prefixes, (QStringList{"RT01", "RT02"}));
  EXPECT_EQ(form_.priceLists.size(), 4);
  EXPECT_TRUE(form_.priceLists.contains("12=MAYORISTAS"));
  // The company's configuration was loaded during login, so this look-up answers without a
  // message.
  EXPECT_EQ(fdm_.configuracion("FACTURACION", "FACTURAS",
                               "CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS"),
            "4");
}

struct GuardCase {
  const char* name;
  QString company, user, password;
};

void PrintTo(const GuardCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << c.name << " company " << printable(c.company) << " user " << printable(c.user)
      << " password given: " << !c.password.isEmpty();
}

class LoginGuard : public LoginTest, public ::testing::WithParamInterface<GuardCase> {};

// Any empty field among company, user and password stops the login before it shows a panel or
// opens anything.
TEST_P(LoginGuard, EmptyFieldDoesNothing) {
  form_.companyCode = GetParam().company;
  form_.user = GetParam().user;
  form_.pass = GetParam().password;
  login_.CiaExit();
  EXPECT_TRUE(form_.panelTexts.isEmpty());
  EXPECT_TRUE(messages_.entries.empty());
  EXPECT_FALSE(fdm_.ConGeneral.isOpen());
  EXPECT_FALSE(fdm_.Nexora.isOpen());
  EXPECT_FALSE(form_.printEnabled);
}

INSTANTIATE_TEST_SUITE_P(Fields, LoginGuard,
                         ::testing::Values(GuardCase{"NoCompany", "", "SYSDBA", "k"},
                                           GuardCase{"NoUser", "001", "", "k"},
                                           GuardCase{"NoPassword", "001", "SYSDBA", ""},
                                           GuardCase{"NothingAtAll", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only emptiness is checked: a blank code passes the guard and goes into the panel text unchanged,
// leaving three spaces between "datos" and "...". It then reaches the database open, where the
// company connection fails.
TEST_F(LoginTest, BlankCompanyCountsAsFilled) {
  form_.companyCode = " ";
  login_.CiaExit();
  EXPECT_EQ(form_.panelTexts, QStringList{"Conectando a la base de datos   ..."});
  EXPECT_TRUE(fdm_.ConGeneral.isOpen());
  EXPECT_FALSE(fdm_.Nexora.isOpen());  // there is no company " "
}

// The general database opens first and stays open when the company one fails. The failure is one
// Error message, the panel is hidden, printing stays off, and the lists and configuration are left
// unloaded.
TEST_F(LoginTest, FailureAtTheCompanyDatabaseLeavesTheGeneralOneOpen) {
  form_.companyCode = "999";
  login_.CiaExit();
  EXPECT_TRUE(fdm_.ConGeneral.isOpen());
  EXPECT_FALSE(fdm_.Nexora.isOpen());
  EXPECT_EQ(fdm_.nexoraState(), ConnectionState::Closed);
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0].kind, RecordingMessages::Kind::Error);
  EXPECT_FALSE(messages_.entries[0].text.isEmpty());
  EXPECT_FALSE(form_.printEnabled);
  EXPECT_FALSE(form_.panelVisible);
  EXPECT_EQ(form_.prefixes, QStringList{"untouched"});
  EXPECT_FALSE(fdm_.configuration().loaded());
}

// A second login whose general database fails keeps the company connection from the first login,
// with printing enabled and the prefixes as the form had them.
TEST_F(LoginTest, FailureAtTheGeneralDatabaseKeepsTheEarlierCompany) {
  login_.CiaExit();
  ASSERT_TRUE(fdm_.Nexora.isOpen());
  form_.serverText = installation_->root + "/absent";
  form_.prefixes = {"kept"};
  login_.CiaExit();
  EXPECT_FALSE(fdm_.ConGeneral.isOpen());
  ASSERT_TRUE(fdm_.Nexora.isOpen());
  EXPECT_EQ(fdm_.Nexora.params().database, installation_->companyDb);
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0].kind, RecordingMessages::Kind::Error);
  EXPECT_TRUE(form_.printEnabled);
  EXPECT_EQ(form_.prefixes, QStringList{"kept"});
}

// A company or installation whose database file is not there is said in Spanish, naming the
// company and the file, with the engine's own text in parentheses.
TEST_F(LoginTest, AMissingDatabaseFileIsSaidInSpanishWithTheEnginesText) {
  // The engine's own text for a missing file, as it appears in parentheses after the Spanish
  // sentence.
  const auto engine = [](const QString& path) {
    return QStringLiteral(
               "(I/O error during \"open\" operation for file \"%1\": Error while "
               "trying to open file: No such file or directory)")
        .arg(path);
  };
  form_.companyCode = "999";
  login_.CiaExit();
  // The expected path comes from databasePaths, so the message must name exactly the path the
  // login tried.
  const QString company = databasePaths(form_.serverText, "999").company;
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0].text,
            QStringLiteral("La empresa 999 no existe: no está su base de datos %1 %2")
                .arg(company, engine(company)));
  // lastError keeps the text that was last shown.
  EXPECT_EQ(login_.lastError(), messages_.entries[0].text);

  // Now the general database is missing while the company exists, so the general-database wording
  // is used instead.
  form_.serverText = installation_->root + "/absent";
  form_.companyCode = "001";
  login_.CiaExit();
  const QString general = databasePaths(form_.serverText, "001").general;
  ASSERT_EQ(messages_.entries.size(), 2u);
  EXPECT_EQ(messages_.entries[1].text,
            QStringLiteral("No está la base de datos general %1: revise el servidor %2")
                .arg(general, engine(general)));
}

// The second installation lacks prefix RT01 and every FACTURACION setting, so both the lists and
// the configuration must come from the new company rather than be kept.
TEST_F(LoginTest, LoginToAnotherCompanyRereadsTheLists) {
  TempDir other;
  const Installation second =
      testing::makeInstallation(other.path(), "002",
                                "DELETE FROM PREFIJOS WHERE PREF_PRE = 'RT01';\n"
                                "DELETE FROM CONFIGURACION WHERE CONF_MODULO = 'FACTURACION';\n");
  login_.CiaExit();
  ASSERT_EQ(form_.prefixes, (QStringList{"RT01", "RT02"}));
  form_.serverText = second.root;
  form_.companyCode = "002";
  login_.CiaExit();
  // The login itself is silent.
  EXPECT_TRUE(messages_.entries.empty());
  EXPECT_EQ(fdm_.Nexora.params().database, second.companyDb);
  EXPECT_EQ(form_.prefixes, QStringList{"RT02"});
  EXPECT_EQ(fdm_.configuracion("FACTURACION", "FACTURAS",
                               "CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS"),
            "");
  // The missing setting is reported by the look-up, not by the login.
  EXPECT_EQ(messages_.entries.size(), 1u);  // the configuration was reloaded: now absent
}

// The second company's CONFIGURACION cannot be read (a column that fails for every row): the
// reload fails, and the first company's settings are gone rather than still answering.
TEST_F(LoginTest, FailedReloadKeepsNoSettingOfTheEarlierCompany) {
  // A computed column dividing by zero makes every row of CONFIGURACION fail to read, so the
  // reload errors after the company database has opened.
  TempDir other;
  const Installation second = testing::makeInstallation(
      other.path(), "002", "ALTER TABLE CONFIGURACION ADD CONF_ROTA COMPUTED BY (1 / 0);\n");
  login_.CiaExit();
  ASSERT_TRUE(messages_.entries.empty());
  ASSERT_EQ(fdm_.configuracion("FACTURACION", "FACTURAS",
                               "CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS"),
            "4");

  form_.serverText = second.root;
  form_.companyCode = "002";
  login_.CiaExit();
  EXPECT_EQ(fdm_.Nexora.params().database, second.companyDb);
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0].kind, RecordingMessages::Kind::Error);
  // Only part of the word is matched, so the test does not depend on the engine's exact wording of
  // the division error.
  EXPECT_TRUE(messages_.entries[0].text.contains("divi", Qt::CaseInsensitive))
      << messages_.entries[0].text.toStdString();
  // The failed reload leaves the configuration empty and unloaded instead of keeping rows from
  // company 001.
  EXPECT_FALSE(fdm_.configuration().loaded());
  EXPECT_TRUE(fdm_.configuration().rows().empty());

  // The print run's look-up of the price list now finds nothing instead of company 001's 4.
  EXPECT_EQ(fdm_.configuracion("FACTURACION", "FACTURAS",
                               "CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS"),
            "");
  ASSERT_EQ(messages_.entries.size(), 2u);
  // A setting missing at look-up time is reported as an error dialog naming the setting.
  EXPECT_EQ(messages_.entries[1],
            (RecordingMessages::Entry{RecordingMessages::Kind::ErrorDialog,
                                      "No se encontró la configuración "
                                      "CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS"}));
}

TEST(LoginWithoutPrefix, CompanyWithoutActivePrefixShowsTheMessage) {
  TempDir dir;
  const Installation installation = testing::makeInstallation(
      dir.path(), "001", "UPDATE PREFIJOS SET PREF_ACTIVO = 'N' WHERE TIDO_COD = 36;\n");
  RecordingMessages messages;
  Fdm fdm(messages);
  FakeForm form;
  form.serverText = installation.root;
  Login login(form, fdm, messages);
  login.CiaExit();
  // This is a plain message, not an error: both databases stay open, printing is enabled and the
  // prefix list is set empty.
  EXPECT_EQ(messages.entries,
            (std::vector<RecordingMessages::Entry>{{RecordingMessages::Kind::Message, kNoPrefix}}));
  EXPECT_TRUE(fdm.ConGeneral.isOpen());
  EXPECT_TRUE(fdm.Nexora.isOpen());
  EXPECT_TRUE(form.printEnabled);
  EXPECT_TRUE(form.prefixes.isEmpty());
}

TEST(LoginOnServer, WrongPasswordShowsFirebirdsErrorAndPrintingStaysOff) {
  testing::FirebirdServer server{testing::ServerUse::Shareable};
  // Stops the test with the server's stated reason when no server is available.
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  RecordingMessages messages;
  Fdm fdm(messages);
  testing::SettingsScope settings;
  print::RunController activities;
  Tflabrions window(activities, fdm, messages);
  // Drops what the window recorded while it was being built, so only the login's messages are
  // counted.
  messages.entries.clear();
  // The server string is a connection string to the server's data folder, so the window logs in
  // through the server.
  window.setServers({server.connectionString(server.dataDir())});
  window.setUserName("SYSDBA");
  window.setPassword("wrong");
  window.setCompany("001");
  window.CiaExit();
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].kind, RecordingMessages::Kind::Error);
  // Checked by keyword and prefix only: the Spanish sentence is fixed, while the server's text
  // after it is not matched in full.
  EXPECT_TRUE(messages.entries[0].text.contains("password", Qt::CaseInsensitive))
      << messages.entries[0].text.toStdString();
  // In Spanish, the server's own text after it.
  EXPECT_TRUE(messages.entries[0].text.startsWith(
      QStringLiteral("Usuario o contraseña incorrectos (Your user name and password are not "
                     "defined.")))
      << messages.entries[0].text.toStdString();
  // A refused login leaves printing off, the panel hidden and neither database open.
  EXPECT_FALSE(window.printEnabled());
  EXPECT_FALSE(window.panelVisible());
  EXPECT_FALSE(fdm.ConGeneral.isOpen());
  EXPECT_FALSE(fdm.Nexora.isOpen());
}

// A store clerk whose password has accents, made by the ERP over its Windows-1252 connection,
// logs in from the window to an installation served on loopback.
TEST(LoginOnServer, AccentedPasswordLogsIn) {
  testing::FirebirdServer server;
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  const Installation installation =
      testing::makeInstallation(server.databasePath(QStringLiteral("erp")), "001");
  // handOver must succeed before any connection is made to the installation's databases.
  ASSERT_TRUE(server.handOver(installation.root));
  {
    // The admin connection uses WIN1252, so the accented password is stored as the ERP's own
    // connection would store it.
    db::ConnectionParams admin = server.params(installation.generalDb);
    admin.charset = QStringLiteral("WIN1252");
    db::Attachment general = db::Attachment::open(admin);
    general.execute(QStringLiteral("CREATE USER CAJERA PASSWORD 'Contraseña€'"));
    admin.database = server.connectionString(installation.companyDb);
    db::Attachment company = db::Attachment::open(admin);
    // Grants only what the login reads: configuration, price lists and prefixes.
    for (const char* table : {"CONFIGURACION", "LISTA_PRECIOS", "PREFIJOS"})
      company.execute(QStringLiteral("GRANT SELECT ON %1 TO CAJERA").arg(QLatin1String(table)));
  }

  RecordingMessages messages;
  Fdm fdm(messages);
  FakeForm form;
  // The login goes through the server by connection string, not by the local file path.
  form.serverText = server.connectionString(installation.root);
  form.user = QStringLiteral("CAJERA");
  form.pass = QStringLiteral("Contraseña€");
  Login login(form, fdm, messages);
  login.CiaExit();
  EXPECT_TRUE(messages.entries.empty()) << messages.texts().front().toStdString();
  ASSERT_TRUE(fdm.ConGeneral.isOpen());
  ASSERT_TRUE(fdm.Nexora.isOpen());
  // CURRENT_USER confirms that the company connection really runs as CAJERA; the value is trimmed
  // before comparing.
  EXPECT_EQ(fdm.Nexora.query(QStringLiteral("SELECT CURRENT_USER AS U FROM RDB$DATABASE"))
                .rows.at(0)
                .text(u"U")
                .trimmed(),
            "CAJERA");
  EXPECT_TRUE(form.printEnabled);
  EXPECT_EQ(form.prefixes, (QStringList{"RT01", "RT02"}));

  // The same password without its accent is refused with the server's own text.
  RecordingMessages refused;
  Fdm other(refused);
  // Only one character differs from the stored password.
  form.pass = QStringLiteral("Contrasena€");
  // A fresh Fdm and message sink keep this refusal apart from the successful login above.
  Login(form, other, refused).CiaExit();
  ASSERT_EQ(refused.entries.size(), 1u);
  EXPECT_TRUE(refused.entries[0].text.contains("password", Qt::CaseInsensitive));
  EXPECT_FALSE(other.ConGeneral.isOpen());
}

}  // namespace
}  // namespace radevore::app
