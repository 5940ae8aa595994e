/*
 * Supplies the default front-end behaviour: a station form of plain values over the run
 * controller, Fdm and messages, and news written as one line to standard error.
 */
#include "app/front_end.h"

#include "app/console_text.h"
#include "app/form_values.h"

namespace radevore::app {

std::unique_ptr<StationForm> FrontEnd::makeForm(print::RunController& activities, Fdm& fdm,
                                                print::UserMessages& messages) {
  return std::make_unique<FormValues>(activities, fdm, messages);
}

void FrontEnd::tell(const QString& text) {
  writeText(stderr, text + u'\n');
}

}  // namespace radevore::app
