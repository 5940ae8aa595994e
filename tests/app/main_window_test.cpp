/*
 * Drives the main window with real key presses and widget lookups, checking control names and
 * texts, focus order, which keys start a print run, a format check or a close, and the keyboard
 * login through the company field. Each test gets a fresh ObservedWindow over a temporary install
 * directory whose server list has two entries. The print callback only counts runs in runs_, so a
 * test reads how many runs a key started without printing anything. The window must be shown and
 * active before any key is sent, because focus and QTest key clicks depend on it.
 * MainWindowLoginTest adds one real installation, shared by its whole suite, so a typed login can
 * open a database.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/data_module.h"
#include "app_fixture.h"
#include "support/case_printing.h"
#include "support/function_commands.h"
#include "support/recording_messages.h"

namespace radevore::app {
namespace {

using testing::RecordingMessages;

// Counts the key presses that reach a widget.
class KeyRecorder : public QObject {
 public:
  // Only KeyPress is recorded, so one key click adds one entry rather than one each for press and
  // release. Returning false lets every key go on to the widget, so recording never changes what
  // the window does with it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) keys.append(static_cast<QKeyEvent*>(event)->key());
    return false;
  }
  // Qt key codes in arrival order. Tests count one code in it to see whether that key reached the
  // field.
  QList<int> keys;
};

// The window with the panel's state recorded whenever the login shows it.
class ObservedWindow : public Tflabrions {
 public:
  using Tflabrions::Tflabrions;
  // Calls the base first, so panelVisible() reports the state the base left. The test can then
  // compare that state with the panel after the login has finished.
  void showPanel(const QString& text) override {
    Tflabrions::showPanel(text);
    shown.append(text);
    visibleWhenShown = panelVisible();
  }
  QStringList shown;
  // Holds only the result of the latest call, and stays false until showPanel is called.
  bool visibleWhenShown = false;
};

class MainWindowTest : public ::testing::Test {
 protected:
  // Order matters: the settings directory and SERVIDORES.cfg must exist before the window is
  // built, because FormCreateFillsTheServersAndSelectsTheFirst reads the servers straight after
  // construction.
  void SetUp() override {
    settings_.setDirectory(install_.path());
    // The file uses CRLF line ends. The server list must come out as exactly srv1 and srv2, so the
    // trailing line end must not add an empty entry.
    testing::writeFile(install_.file("SERVIDORES.cfg"), "srv1\r\nsrv2\r\n");
    window_ = std::make_unique<ObservedWindow>(activities_, fdm_, messages_);
    // Every print the window starts ends up here. NothingToPrint ends the run without output, so
    // runs_ is its only trace.
    commands_.onPrint = [this] {
      ++runs_;
      return print::PrintRunResult::NothingToPrint;
    };
    window_->setCommands(commands_);
    window_->show();
    window_->activateWindow();
    // If the window never becomes active, the failed assertion stops the test before its focus and
    // key checks fail for an unrelated reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // Finds the widget by object name anywhere under the window. A missing name records a failure
  // tagged with that name and returns null.
  template <typename W>
  W* child(const char* name) {
    W* w = window_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Gives an empty name when nothing has focus, so comparisons fail instead of dereferencing null.
  QString focusName() const {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
  }

  testing::SettingsScope settings_;
  testing::TempDir install_;
  RecordingMessages messages_;
  // Built from messages_, so messages_ must be declared above it.
  Fdm fdm_{messages_};
  print::RunController activities_;
  testing::FunctionCommands commands_;
  // Last member, so it is destroyed first, before the controller, data module and messages it was
  // built with.
  std::unique_ptr<ObservedWindow> window_;
  int runs_ = 0;
};

TEST_F(MainWindowTest, ControlsCarryTheirNamesAndTexts) {
  EXPECT_EQ(window_->objectName(), "flabrions");
  EXPECT_EQ(window_->windowTitle(), "Impresión rótulos artículos");
  EXPECT_EQ(child<QLabel>("Label2")->text(),
            "Este programa envia a la impresora los rótulos de los productos escaneados con la "
            "app de impresión, usando el formato especificado al ingresar a la aplicación");
  EXPECT_EQ(child<QGroupBox>("GroupBox1")->title(), "Origen:");
  EXPECT_EQ(child<QGroupBox>("GroupBox2")->title(), "Parámetros ");
  EXPECT_FALSE(child<QComboBox>("Servidor")->isEditable());
  EXPECT_EQ(child<QLineEdit>("TClave")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(child<QToolButton>("SpeedButton3")->text(), "F2: Imprimir");
  EXPECT_FALSE(child<QToolButton>("SpeedButton3")->isEnabled());
  EXPECT_EQ(child<QToolButton>("SpeedButton2")->text(), "Esc: Cancelar");
  EXPECT_TRUE(child<QLabel>("Panel5")->isHidden());
  // Calling child() alone checks that each field exists with the right widget type.
  for (const char* name : {"Tusua", "Cia", "Texto"}) child<QLineEdit>(name);
  for (const char* name : {"Prefijo", "ListaPrecio"}) child<QComboBox>(name);
  QStringList captions;
  for (QLabel* label : window_->findChildren<QLabel*>()) captions.append(label->text());
  // Caption labels are found by their text, since the test does not look them up by name.
  for (const char* caption : {"Servidor : ", "Usuario : ", "Clave : ", "Compañía:", "Texto fijo:",
                              "Prefijo:", "Lista 1:"}) {
    // Captions hold non-ASCII characters such as ñ, so they are decoded as UTF-8.
    EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
  }
}

// The password shows one "*" per character, as typed or as set from the command line.
TEST_F(MainWindowTest, PasswordShowsAnAsteriskPerCharacter) {
  QLineEdit* clave = child<QLineEdit>("TClave");
  window_->setPassword(QStringLiteral("señor1"));
  // Six asterisks for six characters: ñ counts as one QChar, not as its two UTF-8 bytes.
  EXPECT_EQ(clave->displayText(), "******");
  EXPECT_EQ(window_->password(), QStringLiteral("señor1"));
  // The field is cleared so the typed keys become its whole text, and it is given focus so
  // keyClicks inserts them.
  clave->clear();
  clave->setFocus();
  QTest::keyClicks(clave, "abc");
  EXPECT_EQ(clave->displayText(), "***");
  EXPECT_EQ(window_->password(), "abc");
}

TEST_F(MainWindowTest, FormCreateFillsTheServersAndSelectsTheFirst) {
  EXPECT_EQ(window_->servers(), (QStringList{"srv1", "srv2"}));
  EXPECT_EQ(window_->server(), "srv1");
  EXPECT_TRUE(messages_.entries.empty());
}

TEST_F(MainWindowTest, TimerRepeatsEveryNinetySecondsFromCreation) {
  auto* timer = child<QTimer>("Timer1");
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 90000);
  EXPECT_FALSE(timer->isSingleShot());
  const int before = timer->remainingTime();
  window_->SpeedButton3Click();
  EXPECT_LE(timer->remainingTime(), before);  // a run does not restart the countdown
  // The click above already counted one run, so reaching two needs at least one timer tick. That
  // tick shows the timer repeats and drives prints on its own; 10000 ms is only the wait limit.
  timer->setInterval(5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs_ >= 2; }, 10000)) << runs_;
}

TEST_F(MainWindowTest, TabOrderRunsThroughTheFields) {
  child<QComboBox>("Servidor")->setFocus();
  QStringList order{focusName()};
  // Seven Tabs from Servidor visit the other six fields and then wrap back to Servidor.
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.append(focusName());
  }
  EXPECT_EQ(order, (QStringList{"Servidor", "Tusua", "TClave", "Cia", "Texto", "Prefijo",
                                "ListaPrecio", "Servidor"}));
}

struct EnterCase {
  const char* from;
  const char* to;  // the same field when Enter does not move
};

// GoogleTest calls this overload to describe the case in failure output.
void PrintTo(const EnterCase& c, std::ostream* os) {
  using radevore::testing::printable;
  *os << printable(c.from) << " -> " << printable(c.to);
}

class EnterMoves : public MainWindowTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterMoves, EnterMovesOnInTheFiveFieldsOnly) {
  QWidget* from = child<QWidget>(GetParam().from);
  from->setFocus();
  ASSERT_EQ(focusName(), GetParam().from);
  // Focus moves on from Servidor through Texto, but stays put in Prefijo and ListaPrecio. runs_
  // stays 0 in every case, so Enter never starts a print.
  QTest::keyClick(from, Qt::Key_Return);
  EXPECT_EQ(focusName(), GetParam().to);
  EXPECT_EQ(runs_, 0);
}

INSTANTIATE_TEST_SUITE_P(Fields, EnterMoves,
                         ::testing::Values(EnterCase{"Servidor", "Tusua"},
                                           EnterCase{"Tusua", "TClave"}, EnterCase{"TClave", "Cia"},
                                           EnterCase{"Cia", "Texto"}, EnterCase{"Texto", "Prefijo"},
                                           EnterCase{"Prefijo", "Prefijo"},
                                           EnterCase{"ListaPrecio", "ListaPrecio"}),
                         [](const auto& info) { return std::string(info.param.from); });

TEST_F(MainWindowTest, EnterIsSwallowedByTheField) {
  auto* user = child<QLineEdit>("Tusua");
  QSignalSpy returned(user, &QLineEdit::returnPressed);
  user->setFocus();
  QTest::keyClick(user, Qt::Key_Return);
  // No emission shows that Enter is consumed before the line edit's own handling.
  EXPECT_EQ(returned.count(), 0);
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int runs;
  bool closes;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name << " key " << int(c.key) << " modifiers " << int(c.modifiers) << " runs " << c.runs
      << (c.closes ? " closes" : " stays");
}

class WindowKeys : public MainWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WindowKeys, ActOnlyWithoutModifiersAndReachTheFocusedControl) {
  const KeyCase& c = GetParam();
  auto* text = child<QLineEdit>("Texto");
  KeyRecorder recorder;
  // The filter sits on the focused field and lets keys through, so it shows whether the key still
  // arrives after the window acts on it.
  text->installEventFilter(&recorder);
  text->setFocus();
  QTest::keyClick(text, c.key, c.modifiers);
  // Only unmodified F2 runs, once, and only unmodified Esc closes the window. Every modified
  // variant does neither.
  EXPECT_EQ(runs_, c.runs);
  EXPECT_EQ(window_->isVisible(), !c.closes);
  EXPECT_EQ(recorder.keys.count(c.key), 1);  // modifier keys arrive as well
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeys,
    ::testing::Values(KeyCase{"F2", Qt::Key_F2, Qt::NoModifier, 1, false},
                      KeyCase{"CtrlF2", Qt::Key_F2, Qt::ControlModifier, 0, false},
                      KeyCase{"ShiftF2", Qt::Key_F2, Qt::ShiftModifier, 0, false},
                      KeyCase{"AltF2", Qt::Key_F2, Qt::AltModifier, 0, false},
                      KeyCase{"Esc", Qt::Key_Escape, Qt::NoModifier, 0, true},
                      KeyCase{"ShiftEsc", Qt::Key_Escape, Qt::ShiftModifier, 0, false},
                      KeyCase{"CtrlEsc", Qt::Key_Escape, Qt::ControlModifier, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, F2RunsWhileThePrintButtonIsDisabled) {
  ASSERT_FALSE(window_->printEnabled());
  child<QComboBox>("Servidor")->setFocus();
  // The run starts from the key even though the button is disabled and focus sits on the combo
  // box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  EXPECT_EQ(runs_, 1);
}

// F4 and its button run the format check as a run of its own: never inside a print run, and a
// print run never inside it.
TEST_F(MainWindowTest, F4ChecksTheFormatOutsideRuns) {
  int checks = 0;
  int runsDuringCheck = 0;
  // The check and the run each run under their grant from the window's core.
  commands_.onCheck = [&] {
    EXPECT_EQ(activities_.current(), print::Activity::Check);
    ++checks;
    const int before = runs_;
    // Pressing F2 while the check holds the controller must not start a print run, so
    // runsDuringCheck must stay 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    runsDuringCheck += runs_ - before;
    return print::PrintRunResult::Previewed;
  };
  commands_.onPrint = [&] {
    EXPECT_EQ(activities_.current(), print::Activity::Run);
    ++runs_;
    return print::PrintRunResult::NothingToPrint;
  };
  child<QLineEdit>("Texto")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(runsDuringCheck, 0);

  // The nesting is reversed here: F4 pressed inside a run must not start a check, so checks stays
  // at 1.
  commands_.onPrint = [&] {
    EXPECT_EQ(activities_.current(), print::Activity::Run);
    ++runs_;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    return print::PrintRunResult::NothingToPrint;
  };
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(checks, 1);

  auto* button = child<QToolButton>("SpeedButton5");
  EXPECT_EQ(button->text(), "F4: Verificar formato");
  EXPECT_FALSE(button->isEnabled());  // until a login enables printing
}

TEST_F(MainWindowTest, CancelButtonClosesTheWindow) {
  child<QToolButton>("SpeedButton2")->click();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(messages_.entries.empty());
}

TEST_F(MainWindowTest, EscInAFilledCompanyFieldClosesWithoutALogin) {
  // User, password and a three-character company code are all set, yet Esc closes the window with
  // no panel and no message, so closing never logs in.
  window_->setUserName("SYSDBA");
  window_->setPassword("masterkey");
  auto* cia = child<QLineEdit>("Cia");
  cia->setFocus();
  QTest::keyClicks(cia, "001");
  QTest::keyClick(cia, Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(window_->shown.isEmpty());
  EXPECT_TRUE(messages_.entries.empty());
}

TEST_F(MainWindowTest, LeavingAnIncompleteCompanyFieldDoesNothing) {
  auto* cia = child<QLineEdit>("Cia");
  cia->setFocus();
  QTest::keyClicks(cia, "001");
  // Typing a company code and leaving with Tab shows no panel and records no message.
  QTest::keyClick(cia, Qt::Key_Tab);
  EXPECT_TRUE(window_->shown.isEmpty());
  EXPECT_TRUE(messages_.entries.empty());
}

// A window over a real installation for the login through the keyboard.
class MainWindowLoginTest : public MainWindowTest {
 protected:
  // Built once and shared by every test in the suite. installation_ points into suite_, so it is
  // cleared before suite_ is reset.
  static void SetUpTestSuite() {
    suite_ = std::make_unique<testing::SuiteInstallation>();
    installation_ = &suite_->installation;
  }
  static void TearDownTestSuite() {
    installation_ = nullptr;
    suite_.reset();
  }
  void typeLogin() {
    // Replacing the servers with the installation root makes the login use that installation
    // instead of srv1.
    window_->setServers({installation_->root});
    child<QLineEdit>("Tusua")->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "SYSDBA");
    // Enter moves focus on, as EnterMoves checks, so each keyClicks call after it lands in TClave
    // and then Cia. Focus is left in Cia without pressing Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "masterkey");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "001");
  }
  // Static inline lets the class itself hold the suite-wide installation.
  static inline std::unique_ptr<testing::SuiteInstallation> suite_;
  static inline const testing::Installation* installation_ = nullptr;
};

TEST_F(MainWindowLoginTest, EnterInCompanyLogsInWithThePanelShownMeanwhile) {
  typeLogin();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(messages_.entries.empty());
  // The panel is shown exactly once, with the company code in its text.
  EXPECT_EQ(window_->shown, QStringList{"Conectando a la base de datos 001 ..."});
  EXPECT_TRUE(window_->visibleWhenShown);
  // The panel was visible while the login ran and is hidden once it ends.
  EXPECT_FALSE(window_->panelVisible());
  EXPECT_TRUE(window_->printEnabled());
  // The first prefix is selected, while the price list starts with no text and no key.
  EXPECT_EQ(window_->prefix(), "RT01");
  EXPECT_EQ(window_->prefixEntries(), (QStringList{"RT01", "RT02"}));
  EXPECT_EQ(window_->priceListText(), "");
  EXPECT_EQ(window_->priceListKey(), std::nullopt);
  EXPECT_EQ(focusName(), "Texto");

  // Enter in the fixed text moves to the prefix and logs in a second time.
  QTest::keyClicks(QApplication::focusWidget(), "OFERTA");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Two entries: one for each login.
  EXPECT_EQ(window_->shown.size(), 2);
  EXPECT_EQ(focusName(), "Prefijo");
  EXPECT_EQ(window_->fixedText(), "OFERTA");
}

TEST_F(MainWindowLoginTest, PriceListChoiceReadsKeyAndNameAndSurvivesALogin) {
  typeLogin();
  // CiaExit logs in directly, without keys.
  window_->CiaExit();
  // Key 12 selects the entry whose name is MAYORISTAS and stores 12 as the key.
  window_->choosePriceListByKey("12");
  EXPECT_EQ(window_->priceListText(), "MAYORISTAS");
  EXPECT_EQ(window_->priceListKey(), 12);
  // A second login keeps the chosen price list key.
  window_->CiaExit();
  EXPECT_EQ(window_->priceListKey(), 12);
  // An unknown key clears both the text and the key instead of keeping 12.
  window_->choosePriceListByKey("77");
  EXPECT_EQ(window_->priceListText(), "");
  EXPECT_EQ(window_->priceListKey(), std::nullopt);
  window_->choosePrefixByKey("RT02");
  EXPECT_EQ(window_->prefix(), "RT02");
  // Key matching is case sensitive: rt02 matches nothing and leaves the prefix empty.
  window_->choosePrefixByKey("rt02");
  EXPECT_EQ(window_->prefix(), "");
}

TEST(MainWindowNoKey, AbsentKeyShowsTheMessageAndLeavesTheServersEmpty) {
  testing::SettingsScope settings;
  RecordingMessages messages;
  Fdm fdm(messages);
  print::RunController activities;
  // No directory is set on the SettingsScope. The constructor records settings.absentMessage()
  // exactly once, as a Message rather than an Error, and fills no servers.
  Tflabrions window(activities, fdm, messages);
  EXPECT_EQ(messages.entries, (std::vector<RecordingMessages::Entry>{
                                  {RecordingMessages::Kind::Message, settings.absentMessage()}}));
  EXPECT_TRUE(window.servers().isEmpty());
  EXPECT_EQ(window.server(), "");
}

}  // namespace
}  // namespace radevore::app
