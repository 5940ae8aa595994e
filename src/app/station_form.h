#pragma once

#include <QString>
#include <QStringList>

#include "app/login.h"
#include "print/print_seams.h"

namespace radevore::app {

class StationCore;

// What a station reads and fills: the login, the print choices and the status panel. The
// window's fields are one; a station without a window keeps them as plain values. Each form has
// its station core, which runs what the form's keys and timer ask for.
class StationForm : public print::PrintRunWindow, public LoginForm {
 public:
  // Both the run and the login read these; one answer serves both.
  QString userName() const override = 0;
  void showPanel(const QString& text) override = 0;
  void hidePanel() override = 0;

  // Replaces the servers and makes the first current (none when empty).
  virtual void setServers(const QStringList& servers) = 0;
  virtual QStringList servers() const = 0;
  virtual void setUserName(const QString& text) = 0;
  virtual void setPassword(const QString& text) = 0;
  virtual void setCompany(const QString& text) = 0;
  virtual void setFixedText(const QString& text) = 0;
  // Chooses the prefix whose PREF_PRE equals `key`; none when the list has no such entry.
  virtual void choosePrefixByKey(const QString& key) = 0;
  // Chooses the price list whose LIPR_COD equals `key` read as an integer; none otherwise.
  virtual void choosePriceListByKey(const QString& key) = 0;

  virtual StationCore& core() = 0;
};

}  // namespace radevore::app
