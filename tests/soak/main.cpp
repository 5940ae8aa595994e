// The long tests: a random-kill run of hundreds of programs, run by scripts/soak and never by the
// default suite.

#include <gtest/gtest.h>

#include <QApplication>

#include "support/private_state_home.h"

int main(int argc, char** argv) {
  // The programs the tests start keep their job journals out of the real home.
  radevore::testing::usePrivateStateHome();
  // Widgets: the window and the job's status window take part in several of the faults; they
  // run on the offscreen platform.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
