#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "app/job_history.h"
#include "app/login.h"
#include "app/station_commands.h"
#include "app/station_core.h"
#include "app/station_form.h"
#include "print/job_journal.h"
#include "print/job_reprint.h"
#include "print/print_run.h"
#include "print/print_seams.h"
#include "print/run_controller.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace radevore::print {
class UserMessages;
}
namespace radevore::report {
class PreviewPages;
}

namespace radevore::app {

class Fdm;
class JobHistoryList;
class RunStatusLine;
struct RunSummary;

// The main window (flabrions): login fields, print choices, the print, preview and cancel buttons,
// the status panel, the status line, the list of the last jobs and the repeat timer. It reads its
// controls at the moment they are asked for. Its keys, buttons and timer call its station core,
// which decides and runs; the window shows what the core publishes.
class Tflabrions : public QWidget, public StationForm {
  Q_OBJECT

 public:
  // Creates the window and runs FormCreate (reads the server list). The timer starts here.
  // `activities` decides what its keys, buttons, timer and login may start.
  Tflabrions(print::RunController& activities, Fdm& fdm, print::UserMessages& messages,
             QWidget* parent = nullptr);
  ~Tflabrions() override;

  // The program behind the keys, the buttons, the timer and the history list. The history is
  // read now and after every run and reprint.
  void setCommands(StationCommands& commands);

  // The repeat timer's period (90 s unless the command line says otherwise); the countdown
  // starts again from now.
  void setRepeatInterval(int milliseconds);

  void FormCreate();
  // The login sequence; while a print run is in progress it waits until the run has ended.
  void CiaExit();
  print::PrintRunResult SpeedButton3Click();
  // See Login::acceptEmptyPassword.
  void acceptEmptyPassword(bool accept) { core_.acceptEmptyPassword(accept); }
  // Something the window started (or the unattended start) is under way.
  bool runInProgress() const { return !core_.activities().idle(); }
  // F3: a preview run of the waiting labels in a preview dialog, which stays open once the run
  // has given the labels back. Dropped (Busy) while a run or a reprint is in progress.
  print::PrintRunResult previewLabels();
  // F4: the format check of the chosen prefix, as --check runs it.
  print::PrintRunResult checkFormat();
  // "Reimprimir": sends the selected job's kept document again and lists the reprint; an error
  // goes to the general error display. Does nothing while a run is in progress, and no run
  // starts while it works or shows its error. True when the job was sent.
  bool reprintSelected();
  bool reprintInProgress() const {
    return core_.activities().current() == print::Activity::Reprint;
  }
  // Reads the last jobs again.
  void refreshHistory();
  const JobHistoryList& history() const { return *Historial; }
  JobHistoryList& history() { return *Historial; }

  // Replaces the entries of Servidor and makes the first current (none when empty).
  void setServers(const QStringList& servers) override;
  QStringList servers() const override;
  void setUserName(const QString& text) override;
  void setPassword(const QString& text) override;
  void setCompany(const QString& text) override;
  void setFixedText(const QString& text) override;
  // Chooses the prefix whose PREF_PRE equals `key`; none when the list has no such entry.
  void choosePrefixByKey(const QString& key) override;
  // Chooses the price list whose LIPR_COD equals `key` read as an integer; none otherwise.
  void choosePriceListByKey(const QString& key) override;
  QStringList prefixEntries() const;
  bool printEnabled() const;
  bool panelVisible() const;
  QString panelText() const;

  // The status line under the buttons: connection, last run, countdown to the next run.
  void showLastRun(const RunSummary& summary);
  // A company connection that broke (the error's text) and came back.
  void showConnectionLost(const QString& error);
  // The status line's facts on one line: the connection and the last run.
  QString statusText() const;
  void showConnectionBack();
  const RunStatusLine& statusLine() const { return *EstadoLinea; }

  StationCore& core() override { return core_; }

  // print::PrintRunWindow and LoginForm
  QString prefix() const override;
  QString priceListText() const override;
  std::optional<qint64> priceListKey() const override;
  QString userName() const override;
  QString fixedText() const override;
  void showPanel(const QString& text) override;
  void hidePanel() override;
  void processEvents() override;
  QString server() const override;
  QString password() const override;
  QString company() const override;
  void enablePrintButton() override;
  void setPriceLists(const std::vector<PriceListEntry>& lists) override;
  void setPrefixes(const QStringList& prefixes) override;

 signals:
  // The window became the active window (FormActivate).
  void activated();
  // A login sequence of the window (its fields, or the unattended start) has ended, whether it
  // connected or not.
  void loggedIn();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  // Paints the whole window at once, first waiting (bounded) for a just-shown window to appear.
  void paintNow();
  void showStatus(const StationStatus& status);
  void FormKeyDown(const QKeyEvent& key);
  bool Enteratab(QObject* watched, const QKeyEvent& key);

  print::UserMessages& messages_;
  int previewedLabels_ = -1;  // the labels of the last preview run told, -1 before one
  // The key press FormKeyDown has handled, while it propagates up the parents, and the last
  // widget it reached.
  const QEvent* handledKey_ = nullptr;
  QPointer<QWidget> keyReachedParent_;

  QFrame* Panel2 = nullptr;
  QLabel* Label2 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QComboBox* Servidor = nullptr;
  QLineEdit* Tusua = nullptr;
  QLineEdit* TClave = nullptr;
  QLineEdit* Cia = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit* Texto = nullptr;
  QComboBox* Prefijo = nullptr;
  QComboBox* ListaPrecio = nullptr;
  QFrame* Panel1 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton4 = nullptr;  // "F3: Vista previa"
  QToolButton* SpeedButton5 = nullptr;  // "F4: Verificar formato"
  QLabel* Panel5 = nullptr;
  RunStatusLine* EstadoLinea = nullptr;
  JobHistoryList* Historial = nullptr;
  bool appeared_ = false;  // the window has been on the screen (or was waited for once)
  // Last: its repeat timer is the window's child Timer1, and it reads the fields above.
  StationCore core_;
  QTimer* Timer1 = &core_.repeatTimer();
};

}  // namespace radevore::app
