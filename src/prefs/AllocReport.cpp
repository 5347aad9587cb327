#include "prefs/AllocReport.h"

#include "base/TObject.h"
#include "base/TMemo.h"

bool AllocReport(unsigned char) {
  bool leaked = gTObjectCount != 0 || gTMemoCount != 0;
  TEST_STOPSTR(leaked, "%d objects and %d blocks left", gTObjectCount, gTMemoCount);
  return leaked;
}
