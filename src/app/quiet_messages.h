#pragma once

#include "print/user_messages.h"

namespace radevore::app {

// Swallows messages: for a quiet login attempt, and for lookups whose messages are another
// part's to show.
class QuietMessages : public print::UserMessages {
 public:
  void showMessage(const QString&) override {}
  void showErrorDialog(const QString&) override {}
  void showError(const QString&) override {}
};

}  // namespace radevore::app
