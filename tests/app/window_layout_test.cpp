// The window with its preview button and its list of the last jobs: every field, button and the
// status line stay uncovered and in their order, the list lies under them, and F3 asks for a
// preview as F2 asks for a run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/data_module.h"
#include "app/job_history_list.h"
#include "app/main_window.h"
#include "app_fixture.h"
#include "report/preview_pages.h"
#include "support/function_commands.h"
#include "support/program_process.h"
#include "support/recording_messages.h"

namespace radevore::app {
namespace {

// Jobs as the journal lists them, newest first.
std::vector<print::JournalEntry> someJobs() {
  // Four jobs with ids 4 down to 1, one for each outcome the list shows; the failed one carries an
  // error text and the cancelled one has no pages.
  std::vector<print::JournalEntry> jobs;
  const QDateTime at = QDateTime::currentDateTimeUtc();
  auto job = [&](qint64 id, const char* outcome, int labels, int pages, const char* destination,
                 const char* error) {
    print::JournalEntry e;
    e.id = id;
    // Each id adds 90 seconds to the same instant, so higher ids are later and the order pushed is
    // newest first.
    e.time = at.addSecs(id * 90);
    e.prefix = QStringLiteral("RT01");
    e.labels = labels;
    e.pages = pages;
    e.destination = QString::fromUtf8(destination);
    // A job with no labels has an empty title.
    e.title = labels > 0 ? QStringLiteral("Rótulo articulo 10001") : QString();
    e.outcome = QString::fromLatin1(outcome);
    e.error = QString::fromUtf8(error);
    return e;
  };
  jobs.push_back(job(4, "reprint", 36, 36, "Zebra_Gondola", ""));
  jobs.push_back(job(3, "failed", 0, 0, "", "Cannot create file \"/srv/pdf/x\""));
  jobs.push_back(job(2, "cancelled", 12, 0, "", ""));
  jobs.push_back(job(1, "printed", 36, 36, "Zebra_Gondola", ""));
  return jobs;
}

// Builds the window on a temporary installation with fake commands that count previews and runs
// and always report nothing to print.
class WindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.setDirectory(install_.path());
    // The installation's server list holds one server.
    testing::writeFile(install_.file("SERVIDORES.cfg"), "srv1\r\n");
    window_ = std::make_unique<Tflabrions>(activities_, fdm_, messages_);
    commands_.onPreview = [this](report::PreviewPages&) {
      ++previews_;
      return print::PrintRunResult::NothingToPrint;
    };
    commands_.onPrint = [this] {
      ++runs_;
      return print::PrintRunResult::NothingToPrint;
    };
    commands_.onJobs = [] { return someJobs(); };
    // Every reprint reports success with no message.
    commands_.onReprint = [](qint64) { return print::ReprintOutcome{true, QString()}; };
    window_->setCommands(commands_);
    window_->show();
    window_->activateWindow();
    // Key clicks go to the focused widget of the active window, so the tests wait until this one
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // Maps the named child's top-left corner into window coordinates, so children of different
  // layouts can be compared; a missing or hidden child fails the test, and a missing one gives an
  // empty rectangle.
  QRect rectOf(const char* name) const {
    auto* w = window_->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    if (w == nullptr) return {};
    EXPECT_TRUE(w->isVisible()) << name;
    return QRect(w->mapTo(window_.get(), QPoint(0, 0)), w->size());
  }

  testing::SettingsScope settings_;
  testing::TempDir install_;
  testing::RecordingMessages messages_;
  Fdm fdm_{messages_};
  print::RunController activities_;
  testing::FunctionCommands commands_;
  std::unique_ptr<Tflabrions> window_;
  int previews_ = 0;
  int runs_ = 0;
};

TEST_F(WindowLayoutTest, FieldsButtonsAndStatusLineStayUncoveredAboveTheJobList) {
  const QRect list = rectOf("Historial");
  const QRect window = window_->rect();
  EXPECT_TRUE(window.contains(list)) << list.bottom() << " " << window.bottom();
  int lastBottom = 0;
  // The fields, the print button and the status line, listed top to bottom.
  for (const char* name : {"Label2", "Servidor", "Tusua", "TClave", "Cia", "Texto", "Prefijo",
                           "ListaPrecio", "SpeedButton3", "EstadoLinea"}) {
    const QRect r = rectOf(name);
    EXPECT_FALSE(r.intersects(list)) << name;
    EXPECT_TRUE(window.contains(r)) << name;
    // A widget may start no higher than the last row of the one before it, since QRect's bottom is
    // its last row.
    EXPECT_GE(r.top(), lastBottom) << name << " lies under the one before";
    lastBottom = r.bottom();
  }
  EXPECT_LT(lastBottom, list.top());
  // The three buttons side by side, none over another.
  const QRect print = rectOf("SpeedButton3");
  // The preview button must lie between the print and the cancel button.
  const QRect preview = rectOf("SpeedButton4");
  const QRect cancel = rectOf("SpeedButton2");
  EXPECT_FALSE(print.intersects(preview));
  EXPECT_FALSE(preview.intersects(cancel));
  EXPECT_LT(print.left(), preview.left());
  EXPECT_LT(preview.left(), cancel.left());

  // The list shows its jobs, newest first, and room for five rows at least.
  auto* rows = window_->findChild<QTreeWidget*>("Lista");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->topLevelItemCount(), 4);
  // Five times the height of the first row must fit in the visible area of the list.
  EXPECT_GE(rows->viewport()->height(), 5 * rows->visualItemRect(rows->topLevelItem(0)).height());
  // Column 6 is the Resultado column; each journal outcome is shown with its own word, in the
  // order the jobs were given.
  EXPECT_EQ(window_->history().rowTexts(0).at(6), QStringLiteral("reimpresión"));
  EXPECT_EQ(window_->history().rowTexts(1).at(6), QStringLiteral("error"));
  EXPECT_EQ(window_->history().rowTexts(2).at(6), QStringLiteral("cancelado"));
  EXPECT_EQ(window_->history().rowTexts(3).at(6), QStringLiteral("impreso"));
  // The failed job's error text is the tooltip of its first column.
  EXPECT_EQ(rows->topLevelItem(1)->toolTip(0), QStringLiteral("Cannot create file \"/srv/pdf/x\""));

  // A picture of the window for whoever looks at the layout.
  const QByteArray shot = qgetenv("RADEVORE_SCREENSHOT");
  // Only when the variable is set; a job is selected first so the picture shows a selected row.
  if (!shot.isEmpty()) {
    window_->history().selectJob(1);
    EXPECT_TRUE(window_->grab().save(QString::fromLocal8Bit(shot)));
  }
}

TEST_F(WindowLayoutTest, TextsOfThePreviewButtonAndTheJobList) {
  auto* preview = window_->findChild<QToolButton*>("SpeedButton4");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->text(), "F3: Vista previa");
  EXPECT_FALSE(preview->isEnabled());  // as the print button, until a login
  window_->enablePrintButton();
  EXPECT_TRUE(preview->isEnabled());
  auto* list = window_->findChild<QTreeWidget*>("Lista");
  ASSERT_NE(list, nullptr);
  QStringList headers;
  for (int c = 0; c < list->columnCount(); ++c) headers.append(list->headerItem()->text(c));
  EXPECT_EQ(headers, (QStringList{"Nº", "Hora", "Prefijo", "Rótulos", "Páginas", "Destino",
                                  "Resultado", "Título"}));
  auto* reprint = window_->findChild<QPushButton*>("Reimprimir");
  ASSERT_NE(reprint, nullptr);
  EXPECT_EQ(reprint->text(), "Reimprimir");
  EXPECT_FALSE(reprint->isEnabled());  // nothing selected
  window_->history().selectJob(3);
  EXPECT_TRUE(reprint->isEnabled());
  // The list is read again and the selection stays on its job.
  window_->refreshHistory();
  EXPECT_EQ(window_->history().selectedJob(), std::optional<qint64>(3));
}

// A wider window gives the job list's destination and title more room; the short columns keep
// theirs.
TEST_F(WindowLayoutTest, JobListColumnsWidenWithTheWindow) {
  auto* list = window_->findChild<QTreeWidget*>("Lista");
  ASSERT_NE(list, nullptr);
  // Pending events are processed first, so a resize has reached the list before the widths are
  // read.
  auto widths = [&] {
    QCoreApplication::processEvents();
    std::vector<int> w;
    for (int c = 0; c < list->columnCount(); ++c) w.push_back(list->columnWidth(c));
    return w;
  };
  const std::vector<int> before = widths();
  window_->resize(window_->width() + 400, window_->height());
  // Polls until any column width changes, with a limit of 5000.
  ASSERT_TRUE(testing::waitUntil([&] { return widths() != before; }, 5000));
  const std::vector<int> after = widths();
  // The indices follow the header order, where Destino is the sixth column and Título the eighth.
  constexpr int kDestination = 5;
  constexpr int kTitle = 7;
  EXPECT_GT(after[kDestination], before[kDestination] + 100);
  EXPECT_GT(after[kTitle], before[kTitle] + 100);
  // Number, time, prefix, labels, pages and result keep their widths.
  for (int c : {0, 1, 2, 3, 4, 6}) EXPECT_EQ(after[c], before[c]) << "column " << c;
}

// A modifier applied to F3 and the number of previews it must cause.
struct PreviewKey {
  const char* name;
  Qt::KeyboardModifiers modifiers;
  int previews;
};

void PrintTo(const PreviewKey& c, std::ostream* os) {
  *os << c.name;
}

class PreviewKeyTest : public WindowLayoutTest, public ::testing::WithParamInterface<PreviewKey> {};

TEST_P(PreviewKeyTest, F3AsksForOnePreviewAndNoRun) {
  const PreviewKey c = GetParam();
  // The key is sent to the user field holding focus, as it would be while someone types.
  window_->findChild<QLineEdit*>("Tusua")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, c.modifiers);
  // Only plain F3 gives a preview; with Ctrl, Shift or Alt the count stays 0.
  EXPECT_EQ(previews_, c.previews);
  // F3 never starts a print run.
  EXPECT_EQ(runs_, 0);
  // Nothing was waiting: no preview window.
  EXPECT_TRUE(window_->findChildren<QDialog*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(PreviewKeys, PreviewKeyTest,
                         ::testing::Values(PreviewKey{"F3", Qt::NoModifier, 1},
                                           PreviewKey{"CtrlF3", Qt::ControlModifier, 0},
                                           PreviewKey{"ShiftF3", Qt::ShiftModifier, 0},
                                           PreviewKey{"AltF3", Qt::AltModifier, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace radevore::app
