#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/station_core.h"
#include "app/station_form.h"

namespace radevore::app {

// The form of a station without a window (the service, --once): the login, the choices and the
// status panel kept as plain values, each read at the moment it is asked for as the window's
// fields are. Nothing here is a widget.
class FormValues : public StationForm {
 public:
  // Reads the installation's server list, as the window's creation does.
  FormValues(print::RunController& activities, Fdm& fdm, print::UserMessages& messages);

  StationCore& core() override { return core_; }

  void setServers(const QStringList& servers) override;
  QStringList servers() const override { return servers_; }
  void setUserName(const QString& text) override { userName_ = text; }
  void setPassword(const QString& text) override { password_ = text; }
  void setCompany(const QString& text) override { company_ = text; }
  void setFixedText(const QString& text) override { fixedText_ = text; }
  void choosePrefixByKey(const QString& key) override;
  void choosePriceListByKey(const QString& key) override;

  QString prefix() const override { return prefix_.value_or(QString()); }
  QString priceListText() const override;
  std::optional<qint64> priceListKey() const override;
  QString userName() const override { return userName_; }
  QString fixedText() const override { return fixedText_; }
  void showPanel(const QString& text) override { panel_ = text; }
  void hidePanel() override { panel_.reset(); }
  void processEvents() override;
  QString server() const override { return server_.value_or(QString()); }
  QString password() const override { return password_; }
  QString company() const override { return company_; }
  void enablePrintButton() override { printEnabled_ = true; }
  void setPriceLists(const std::vector<PriceListEntry>& lists) override;
  void setPrefixes(const QStringList& prefixes) override;

  bool printEnabled() const { return printEnabled_; }
  // The status panel's text while it is shown.
  const std::optional<QString>& panel() const { return panel_; }

 private:
  QStringList servers_;
  std::optional<QString> server_;
  QString userName_;
  QString password_;
  QString company_;
  QString fixedText_;
  QStringList prefixes_;
  std::optional<QString> prefix_;
  std::vector<PriceListEntry> priceLists_;
  std::optional<PriceListEntry> priceList_;
  std::optional<QString> panel_;
  bool printEnabled_ = false;
  // Last: it reads the values above.
  StationCore core_;
};

}  // namespace radevore::app
