/*
 * Shows the three kinds of user message as modal boxes parented to the widget given to setParent,
 * each waiting in exec() until it is dismissed; once termination has been requested, each writes
 * its text as one UTF-8 line on standard error instead and shows no box.
 */
#include "app/message_box_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "report/termination.h"

namespace radevore::app {

namespace {

// Once the program is ending nobody is there to click OK: the text goes to standard error.
bool saidWithoutBox(const QString& text) {
  if (!report::terminationRequested()) return false;
  const QByteArray bytes = text.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  return true;
}

}  // namespace

void MessageBoxMessages::showMessage(const QString& text) {
  if (saidWithoutBox(text)) return;
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent_);
  box.exec();
}

void MessageBoxMessages::showErrorDialog(const QString& text) {
  if (saidWithoutBox(text)) return;
  // The error dialog has the fixed title "Error" and its own "OK" button with the accept role,
  // while showError takes the application's display name and the standard Ok button.
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::NoButton,
                  parent_);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
}

void MessageBoxMessages::showError(const QString& text) {
  if (saidWithoutBox(text)) return;
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace radevore::app
