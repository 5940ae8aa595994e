#include "app/program_session.h"

#include <QApplication>
#include <QWidget>

#include "app/command_line.h"
#include "app/console_text.h"
#include "app/front_end.h"

namespace radevore::app {

namespace {

// Without a window the platform's own notes (window hints, runtime folders) are no news for a
// log; the program's messages do not go through Qt's message handler.
void dropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg) writeText(stderr, text + u'\n');
}

// Done before the application exists: it reads the platform once.
char* prepare(int argc, char** argv, const QString& password, const FrontEnd& front) {
  if (!front.showsWindow()) {
    // No window wanted: no display needed either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtNotes);
  }
  // A password given on the command line leaves the process list as soon as it has been read.
  hideArgument(argc, argv, password);
  return argv[0];
}

std::unique_ptr<QGuiApplication> applicationFor(int& argc, char** argv, const FrontEnd& front) {
  if (front.showsWindow()) return std::make_unique<QApplication>(argc, argv);
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

ProgramSession::ProgramSession(int argc, char** argv, const QString& password,
                               const FrontEnd& front)
    // Qt gets none of the command line: its own options (-platform, -reverse...) must not take
    // a position such as a password away.
    : qtArgv_{prepare(argc, argv, password, front), nullptr},
      application_(applicationFor(qtArgc_, qtArgv_, front)),
      termination_([&front](int) {
        front.stoppedWithoutWaiting(QStringLiteral(
            "Detenido sin esperar más al servidor: lo que no se confirmó sigue en cola"));
      }) {
  QObject::connect(&termination_, &TerminationSignals::requested, application_.get(), [] {
    QCoreApplication::exit(0);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    // A box may be open before the message loop runs (the window's creation asks about a
    // missing settings file), where exit() does nothing: the boxes close themselves.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isModal() && widget->isVisible()) widget->close();
    }
  });
}

}  // namespace radevore::app
