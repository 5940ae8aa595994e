/*
 * These tests drive UnattendedStart against a Tflabrions window whose print command only records
 * what the window offered at that moment. The parameters decide the path. Program name plus four
 * fields fill the login and then leave the program interactive. Six or more fields also log in,
 * choose the prefix and price list, and run once. A failed login or an empty company stops before
 * any run. Every test activates twice; the second activation must repeat nothing. Further tests
 * check that the window is really painted on screen while the login connects, and that an
 * activation from inside the run starts no nested run.
 */
#include "app/unattended_start.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QScreen>
#include <memory>

#include "app/data_module.h"
#include "app/main_window.h"
#include "app_fixture.h"
#include "support/function_commands.h"
#include "support/recording_messages.h"

namespace radevore::app {
namespace {

using testing::RecordingMessages;

// What the window offered the print run at the moment it ran.
struct RunSeen {
  // The prefix the window had selected when the run began; it is empty when the parameter matched
  // no prefix.
  QString prefix;
  QString priceListText;
  std::optional<qint64> priceListKey;
};

// The window with what the screen showed of it at the moment the login sequence had put up its
// "Conectando..." panel, just before the connections open.
class ScreenAtLoginWindow : public Tflabrions {
 public:
  using Tflabrions::Tflabrions;
  // Only the first panel whose text begins with "Conectando" is captured; the isNull check keeps
  // later panels from overwriting it.
  void showPanel(const QString& text) override {
    Tflabrions::showPanel(text);
    if (text.startsWith(QStringLiteral("Conectando")) && onScreen.isNull()) {
      // grabWindow copies what the screen shows for the native window, not a fresh render, so an
      // unexposed or unpainted window would show here as such.
      onScreen = screen()->grabWindow(winId()).toImage();
      // The geometry is taken in window coordinates, the same ones the grab uses, so it can index
      // the image directly.
      panel = findChild<QLabel*>(QStringLiteral("Panel5"))->geometry();
    }
  }
  QImage onScreen;
  QRect panel;
};

// Pixels of the panel's navy text within `area` of the screen image.
int navyPixels(const QImage& shot, const QRect& area) {
  // A pixel counts when its blue exceeds both red and green by more than 40. For example (20, 20,
  // 128) counts, while a grey (128, 128, 128) does not. The loops stop at the image's edge when
  // the area reaches past it.
  int count = 0;
  for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y) {
    for (int x = area.left(); x <= area.right() && x < shot.width(); ++x) {
      const QRgb c = shot.pixel(x, y);
      if (qBlue(c) > qRed(c) + 40 && qBlue(c) > qGreen(c) + 40) ++count;
    }
  }
  return count;
}

class UnattendedStartTest : public ::testing::Test {
 protected:
  // One installation is built for the whole suite and shared. installation_ points into it.
  static void SetUpTestSuite() {
    suite_ = std::make_unique<testing::SuiteInstallation>();
    installation_ = &suite_->installation;
  }
  // The pointer is cleared before the installation it points into is destroyed.
  static void TearDownTestSuite() {
    installation_ = nullptr;
    suite_.reset();
  }
  void SetUp() override {
    settings_.setDirectory(install_.path());
    // Lists two servers, file1 and file2, so an interactive start can be told apart by showing
    // these instead of the parameter's server.
    testing::writeFile(install_.file("SERVIDORES.cfg"), "file1\r\nfile2\r\n");
    window_ = std::make_unique<Tflabrions>(activities_, fdm_, messages_);
    // Records the prefix and price list the window offers at the moment of the run, and reports
    // Printed without printing anything.
    commands_.onPrint = [this] {
      runs_.push_back({window_->prefix(), window_->priceListText(), window_->priceListKey()});
      return print::PrintRunResult::Printed;
    };
    window_->setCommands(commands_);
  }
  UnattendedOutcome start(const QStringList& parameters) {
    UnattendedOutcome outcome;
    UnattendedStart unattended(*window_, fdm_, parameters,
                               [&](const UnattendedOutcome& o) { outcome = o; });
    unattended.onWarning([this](const QString& warning) { warnings_ << warning; });
    unattended.FormActivate();
    // Every test therefore also proves that repeated activations of the same window start nothing
    // more.
    unattended.FormActivate();  // a later activation repeats nothing
    return outcome;
  }
  QStringList params(const QString& password, const QString& prefix, const QString& list) {
    // Seven entries: the program name first, then server, user, password, company 001, prefix and
    // price list.
    return {"radevore", installation_->root, "SYSDBA", password, "001", prefix, list};
  }

  static inline std::unique_ptr<testing::SuiteInstallation> suite_;
  static inline const testing::Installation* installation_ = nullptr;
  testing::SettingsScope settings_;
  testing::TempDir install_;
  RecordingMessages messages_;
  Fdm fdm_{messages_};
  print::RunController activities_;
  testing::FunctionCommands commands_;
  std::unique_ptr<Tflabrions> window_;
  std::vector<RunSeen> runs_;
  QStringList warnings_;
};

TEST_F(UnattendedStartTest, SixParametersLogInChooseAndPrintOnce) {
  // In the suite installation, key 12 is expected to show as the list MAYORISTAS.
  const UnattendedOutcome outcome = start(params("masterkey", "RT02", "12"));
  EXPECT_EQ(outcome.kind, UnattendedOutcome::Kind::Ran);
  EXPECT_EQ(outcome.result, print::PrintRunResult::Printed);
  EXPECT_TRUE(messages_.entries.empty());
  EXPECT_EQ(window_->servers(), QStringList{installation_->root});
  EXPECT_EQ(window_->userName(), "SYSDBA");
  EXPECT_EQ(window_->company(), "001");
  EXPECT_TRUE(fdm_.Nexora.isOpen());
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].prefix, "RT02");
  EXPECT_EQ(runs_[0].priceListText, "MAYORISTAS");
  EXPECT_EQ(runs_[0].priceListKey, 12);
  EXPECT_TRUE(warnings_.isEmpty()) << warnings_.join('\n').toStdString();
}

TEST_F(UnattendedStartTest, UnknownPrefixAndPriceListChooseNothing) {
  // OLD and 99 exist in neither list: the run still happens, with nothing chosen, and the price
  // list is warned about exactly once.
  const UnattendedOutcome outcome = start(params("masterkey", "OLD", "99"));
  EXPECT_EQ(outcome.kind, UnattendedOutcome::Kind::Ran);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].prefix, "");
  EXPECT_EQ(runs_[0].priceListText, "");
  EXPECT_EQ(runs_[0].priceListKey, std::nullopt);
  // The run takes the configured list: said before it, and said once.
  EXPECT_EQ(warnings_, QStringList{"La empresa 001 no tiene la lista de precios 99 de la línea de "
                                   "órdenes: se imprime con la lista configurada"});
}

TEST_F(UnattendedStartTest, FourParametersStartInteractively) {
  const UnattendedOutcome outcome =
      start({"radevore", installation_->root, "SYSDBA", "masterkey", "001"});
  EXPECT_EQ(outcome.kind, UnattendedOutcome::Kind::Interactive);
  EXPECT_EQ(window_->servers(), (QStringList{"file1", "file2"}));
  EXPECT_FALSE(fdm_.ConGeneral.isOpen());
  EXPECT_TRUE(runs_.empty());
}

TEST_F(UnattendedStartTest, ParametersAfterTheSixthChangeNothing) {
  QStringList p = params("masterkey", "RT01", "3");
  // The two extra entries beyond the price list must leave the prefix and list key exactly as the
  // sixth-field case sets them.
  p << "extra"
    << "more";
  start(p);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].prefix, "RT01");
  EXPECT_EQ(runs_[0].priceListKey, 3);
}

TEST_F(UnattendedStartTest, FailedLoginPrintsNothing) {
  const UnattendedOutcome outcome = start(
      {"radevore", installation_->root + "/absent", "SYSDBA", "masterkey", "001", "RT01", "4"});
  EXPECT_EQ(outcome.kind, UnattendedOutcome::Kind::NotConnected);
  EXPECT_TRUE(runs_.empty());
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0].kind, RecordingMessages::Kind::Error);
}

TEST_F(UnattendedStartTest, EmptyCompanyStopsAtTheGuardSilently) {
  // An empty company stops the sequence before connecting, which is why no message is recorded
  // either.
  const UnattendedOutcome outcome =
      start({"radevore", installation_->root, "SYSDBA", "masterkey", "", "RT01", "4"});
  EXPECT_EQ(outcome.kind, UnattendedOutcome::Kind::NotConnected);
  EXPECT_TRUE(runs_.empty());
  EXPECT_TRUE(messages_.entries.empty());
}

// The activation that starts the unattended login can come before the platform has shown the
// window; the window must still be on the screen, with its panel, while the login connects.
TEST_F(UnattendedStartTest, WindowIsOnTheScreenWithThePanelBeforeTheLoginConnects) {
  ScreenAtLoginWindow window(activities_, fdm_, messages_);
  testing::FunctionCommands printed;
  printed.onPrint = [] { return print::PrintRunResult::Printed; };
  window.setCommands(printed);
  UnattendedOutcome outcome;
  UnattendedStart unattended(window, fdm_, params("masterkey", "RT01", "4"),
                             [&](const UnattendedOutcome& o) { outcome = o; });
  // Shown first, then activated at once, before the platform may have exposed the window.
  window.show();
  unattended.FormActivate();  // at once, as the first activation does
  EXPECT_EQ(outcome.kind, UnattendedOutcome::Kind::Ran);

  ASSERT_FALSE(window.onScreen.isNull());
  ASSERT_GE(window.onScreen.width(), window.panel.right());
  // More than 30 navy pixels inside the panel's rectangle shows its text was drawn before the
  // connections opened.
  EXPECT_GT(navyPixels(window.onScreen, window.panel), 30);
  // The rest of the window is painted too: its top shows the explanation text, in dark pixels
  // on a light background.
  const QImage top = window.onScreen.copy(0, 0, window.onScreen.width(), window.panel.top());
  int dark = 0;
  int light = 0;
  for (int y = 0; y < top.height(); ++y) {
    for (int x = 0; x < top.width(); ++x) {
      const int grey = qGray(top.pixel(x, y));
      if (grey < 80) ++dark;
      if (grey > 180) ++light;
    }
  }
  EXPECT_GT(dark, 50);
  // More than half the strip must be light, the background, while the dark count shows text on it.
  EXPECT_GT(light, top.width() * top.height() / 2);
}

TEST_F(UnattendedStartTest, ActivationDuringTheSequenceStartsNoNestedRun) {
  UnattendedStart* self = nullptr;
  int outcomes = 0;
  UnattendedStart unattended(*window_, fdm_, params("masterkey", "RT01", "4"),
                             [&](const UnattendedOutcome&) { ++outcomes; });
  // Set after construction so the print command can reach the very object whose sequence is
  // running.
  self = &unattended;
  commands_.onPrint = [&] {
    self->FormActivate();  // as a message box of the run would re-activate the window
    runs_.push_back({});
    return print::PrintRunResult::Printed;
  };
  unattended.FormActivate();
  // Exactly one run and one outcome, even though FormActivate was entered again from inside the
  // run.
  EXPECT_EQ(runs_.size(), 1u);
  EXPECT_EQ(outcomes, 1);
}

}  // namespace
}  // namespace radevore::app
