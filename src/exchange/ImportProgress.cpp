#include "exchange/ImportProgress.h"

#include <algorithm>
#include <array>

#include "base/FourCC.h"
#include "platform/Ticks.h"
#include "platform/framework/ProgressWindow.h"

namespace zun::exchange {

namespace {

class PlatformViews : public ProgressViews {
 public:
  bool Has(TWindow* w, uint32_t id, uint32_t signature) override { return platform::ProgressHasView(w, id, signature); }
  void SetText(TWindow* w, uint32_t id, const std::string& text) override { platform::ProgressSetText(w, id, text); }
  void SetIndicator(TWindow* w, uint32_t id, long value, long minimum, long maximum) override {
    platform::ProgressSetIndicator(w, id, value, minimum, maximum);
  }
  void Draw(TWindow* w) override { platform::ProgressDraw(w); }
  void Forget(TWindow* w, uint32_t afterTicks) override { platform::ProgressForget(w, afterTicks); }
};

PlatformViews gPlatformViews;
ProgressViews* gViews = &gPlatformViews;

// The counter fields by view id and the counter each shows.
struct CounterField {
  uint32_t id;
  int counter;
};
const CounterField kCounterFields[] = {
    {FourCC("nen1"), 11}, {FourCC("nseg"), 0}, {FourCC("ntxt"), 1}, {FourCC("narc"), 2}, {FourCC("ncot"), 3},
    {FourCC("nhac"), 4},  {FourCC("nacc"), 5}, {FourCC("nblc"), 7}, {FourCC("nouv"), 8}, {FourCC("nund"), 10},
};

struct State {
  TWindow* window = nullptr;
  uint32_t lastTicks = 0;
  std::array<bool, 10> counterPresent{};
  std::array<int64_t, 10> lastShown{};
  bool objectsPresent = false, errorPresent = false, titlePresent = false, filePresent = false, memoryPresent = false;
  uint32_t largestFree = 0;
  bool largestTaken = false;
  // The indicators' scale: values divided by 65536 when the maximum passes 32767.
  uint32_t fileDivisor = 1, memoryDivisor = 1;
  long fileMax = 0, memoryMax = 0;
};
State gState;

const uint32_t kStatic = FourCC("stat");
const uint32_t kIndicator = FourCC("prog");

void Update(const uint32_t* fileInfo, const uint32_t* counters, short error, const char* title) {
  TWindow* w = gState.window;
  if (w == nullptr) return;
  if (fileInfo != nullptr) {
    if (gState.objectsPresent && fileInfo[3] != 0) gViews->SetText(w, FourCC("nen2"), std::to_string(fileInfo[3]));
    if (gState.filePresent)
      gViews->SetIndicator(w, FourCC("PRGF"), static_cast<long>(fileInfo[0] / gState.fileDivisor), 0, gState.fileMax);
    if (gState.memoryPresent)
      gViews->SetIndicator(w, FourCC("PRGM"), static_cast<long>(fileInfo[2] / gState.memoryDivisor), 0,
                           gState.memoryMax);
  }
  if (counters != nullptr) {
    for (std::size_t i = 0; i < std::size(kCounterFields); ++i) {
      if (!gState.counterPresent[i]) continue;
      int64_t const value = counters[kCounterFields[i].counter];
      if (value == gState.lastShown[i]) continue;
      gViews->SetText(w, kCounterFields[i].id, std::to_string(value));
      gState.lastShown[i] = value;
    }
  }
  if (gState.errorPresent) gViews->SetText(w, FourCC("erro"), std::to_string(error));
  if (gState.titlePresent && title != nullptr && title[0] != '\0') gViews->SetText(w, FourCC("file"), title);
  gViews->Draw(w);
}

}  // namespace

void SetProgressViews(ProgressViews* views) {
  gViews = views != nullptr ? views : &gPlatformViews;
  gState = State{};
}

bool ImportProgressShown() { return gState.window != nullptr; }

TWindow* NewImportProgressWindow() { return platform::NewProgressWindow(); }

void AfficheProgression(short phase, uint32_t* fileInfo, uint32_t* counters, short error, const char* title,
                        TWindow* window) {
  if (fileInfo != nullptr && !gState.largestTaken) {
    gState.largestFree = fileInfo[2];
    gState.largestTaken = true;
  }
  switch (phase) {
    case 0: {
      if (window == nullptr && gState.window == nullptr) return;
      gState.lastTicks = platform::TickCount();
      if (window != nullptr) {
        // A window still held from an earlier run is let go first.
        if (gState.window != nullptr && gState.window != window) gViews->Forget(gState.window, 0);
        gState.window = window;
        for (std::size_t i = 0; i < std::size(kCounterFields); ++i)
          gState.counterPresent[i] = gViews->Has(window, kCounterFields[i].id, kStatic);
        gState.objectsPresent = gViews->Has(window, FourCC("nen2"), kStatic);
        gState.errorPresent = gViews->Has(window, FourCC("erro"), kStatic);
        gState.titlePresent = gViews->Has(window, FourCC("file"), kStatic);
        gState.filePresent = gViews->Has(window, FourCC("PRGF"), kIndicator);
        gState.memoryPresent = gViews->Has(window, FourCC("PRGM"), kIndicator);
        if (gState.titlePresent && title != nullptr) gViews->SetText(window, FourCC("file"), title);
      }
      gState.lastShown.fill(-1);
      if (fileInfo != nullptr) {
        gState.fileDivisor = fileInfo[1] > 32767 ? 65536 : 1;
        gState.fileMax = static_cast<long>(fileInfo[1] / gState.fileDivisor);
        gState.memoryDivisor = gState.largestFree > 32767 ? 65536 : 1;
        gState.memoryMax = static_cast<long>(gState.largestFree / gState.memoryDivisor);
        if (gState.filePresent)
          gViews->SetIndicator(gState.window, FourCC("PRGF"), static_cast<long>(fileInfo[0] / gState.fileDivisor), 0,
                               gState.fileMax);
        if (gState.memoryPresent)
          gViews->SetIndicator(gState.window, FourCC("PRGM"), static_cast<long>(fileInfo[2] / gState.memoryDivisor),
                               0, gState.memoryMax);
      }
      return;
    }
    case 1: {
      if (gState.window == nullptr) return;
      uint32_t const now = platform::TickCount();
      if (now - gState.lastTicks < gAffProgDelay) return;
      gState.lastTicks = now;
      Update(fileInfo, counters, error, title);
      return;
    }
    case 2: {
      if (gState.window == nullptr) return;
      Update(fileInfo, counters, error, title);
      gViews->Forget(gState.window, error == 0 ? 0 : 120);
      gState.window = nullptr;
      return;
    }
    default: return;
  }
}

}  // namespace zun::exchange
