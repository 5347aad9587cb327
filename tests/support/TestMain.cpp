// Common main of every test program: headless Qt, and per-user folders in a fresh temporary
// folder so that no test reads or writes the real preferences.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Locale.h"
#include "support/TempFolder.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static zun::test::TempFolder home;
  setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home.Path() + "/data").c_str(), 1);
  zun::platform::PinNumericLocale();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
