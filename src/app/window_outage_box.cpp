#include "app/window_outage_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <memory>

#include "app/main_window.h"

namespace radevore::app {

ConnectionKeeper::Notices windowOutageNotices(Tflabrions& window) {
  // The box belongs to the window (deleted with it or when closed); the notices share a
  // pointer that goes null when it is gone.
  auto box = std::make_shared<QPointer<QMessageBox>>();
  Tflabrions* parent = &window;
  ConnectionKeeper::Notices notices;
  notices.outage = [box, parent](const QString& error) {
    parent->showConnectionLost(error);
    if (*box) return;
    *box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(), error,
                           QMessageBox::Ok, parent);
    (*box)->setAttribute(Qt::WA_DeleteOnClose);
    (*box)->setWindowModality(Qt::NonModal);
    (*box)->show();
  };
  notices.back = [box, parent] {
    parent->showConnectionBack();
    if (*box) (*box)->close();
  };
  return notices;
}

}  // namespace radevore::app
