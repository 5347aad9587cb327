// The zoom block of the state commands: back to the previous scale, centring, zooms by fixed
// factors, the initial scale, fitting the model or the database limits, and the interactive zoom
// tools.

#include <cmath>
#include <cstdint>
#include <limits>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "platform/framework/ModifierState.h"
#include "prefs/PreferenceDoc.h"
#include "tools/base/Fonction.h"
#include "tools/edit/FoncZoom.h"

namespace {

enum : short {
  kCmdOldScale = 31007,
  kCmdCentre = 31008,
  kCmdZoomIn = 31009,
  kCmdZoomOut = 31010,
  kCmdInitialScale = 31011,
  kCmdSameScale = 31013,
  kCmdOut2 = 31018,
  kCmdOut5 = 31019,
  kCmdLimits = 31020,
  kCmdFitModel = 31022,
};

constexpr int64_t kMaxLong = std::numeric_limits<int32_t>::max();

// Halving and doubling keep the numbers small; a number that would leave 32 bits leaves the scale
// as it is (false).
bool ZoomIn2(int32_t& p, int32_t& u) {
  if (u % 2 == 0) {
    u /= 2;
    return true;
  }
  if (int64_t{p} * 2 > kMaxLong) return false;
  p *= 2;
  return true;
}

bool ZoomOut(int32_t& p, int32_t& u, int32_t k) {
  if (p % k == 0) {
    p /= k;
    return true;
  }
  if (int64_t{u} * k > kMaxLong) return false;
  u *= k;
  return true;
}

}  // namespace

void TZunDoc::UpdateScrolls() {
  if (TZuNView* view = GetZuNView()) view->UpdateScrolls();
}

short TZunDoc::DoCmdZoom(short number) {
  bool const mine = (number >= kCmdOldScale && number <= 31020) || number == kCmdFitModel ||
                    number == kCmdZoomDynamique;
  if (!mine) return kBlockNotMine;
  TDessin* const d = GetDessin();
  TZuNView* const view = GetZuNView();
  if (d == nullptr || view == nullptr) return kBlockHandled;
  XPoint2 origin;
  int32_t p = 1;
  int32_t u = 1;
  d->GetScale(&origin, &p, &u);

  auto centre = [&] {
    zun::framework::Modifiers const keys = zun::framework::CurrentModifiers();
    if (!keys.option && !keys.control) {
      if (fonctionActive != nullptr) origin = d->Projette(fonctionActive->LastPt());
    } else if (keys.option && keys.control) {
      if (fonctionResidente != nullptr) origin = d->Projette(fonctionResidente->LastClickPt());
    }
  };
  auto startTool = [&](Fonction* tool, short code) -> short {
    if (code != 0) {
      delete tool;
      return code;
    }
    SetNewActiveFonction(tool);
    return kBlockHandled;
  };

  bool scale = true;
  switch (number) {
    case kCmdOldScale:
      d->SetOldScale();
      scale = false;
      break;
    case kCmdCentre:
      centre();
      break;
    case kCmdZoomIn: {
      centre();
      // Rectangles from a square around the new centre out to the whole view.
      Rect2 area;
      d->GetDrawingArea(&area);
      double const half = (area.yMax - area.yMin) / 4;
      Rect2 from;
      from.xMin = origin.x - half;
      from.xMax = origin.x + half;
      from.yMin = origin.y - half;
      from.yMax = origin.y + half;
      d->ZoomRect(from, area, true);
      scale = ZoomIn2(p, u);
      break;
    }
    case kCmdZoomOut:
      centre();
      scale = ZoomOut(p, u, 2);
      break;
    case kCmdInitialScale:
      if (fPrefDoc != nullptr) {
        p = fPrefDoc->fEchelleNum;
        u = fPrefDoc->fEchelleDen;
      }
      origin = XPoint2(0, 0);
      break;
    case kCmdZoomFenetre: {
      auto* tool = new FoncZoom;
      return startTool(tool, tool->IFonction(this, 0));
    }
    case kCmdSameScale:
      break;
    case kCmdZoomUnPourUn:
    case kCmdZoomFois5:
    case kCmdZoomFois2:
    case kCmdZoomRecentre: {
      static constexpr uint32_t kFactors[] = {0, 5, 2, 1};
      auto* tool = new FoncZoomP;
      return startTool(tool, tool->IFoncZoomP(this, static_cast<uint32_t>(number), kFactors[number - kCmdZoomUnPourUn]));
    }
    case kCmdOut2:
      scale = ZoomOut(p, u, 2);
      break;
    case kCmdOut5:
      scale = ZoomOut(p, u, 5);
      break;
    case kCmdLimits: {
      double const side = std::fmin(view->GetHeight(), view->GetWidth());
      double const units = side > 0 ? std::trunc((TZuNView::kLimiteMax - TZuNView::kLimiteMin) / side) : 0;
      scale = units >= 1 && units <= static_cast<double>(kMaxLong);
      if (scale) {
        p = 1;
        u = static_cast<int32_t>(units);
      }
      break;
    }
    case kCmdFitModel:
      d->SetAutoScale(fBase);
      scale = false;
      break;
    case kCmdZoomDynamique: {
      auto* tool = new FoncZoomD;
      return startTool(tool, tool->IFonction(this, static_cast<uint32_t>(number)));
    }
    default:
      return kBlockNotMine;
  }
  // A scale SetScale refuses leaves the view as it was; the slot, bars and redraw follow anyway.
  if (scale) d->SetScale(&origin, p, u, 1);
  d->SetPhotoScale();
  UpdateScrolls();
  Retracer();
  return kBlockHandled;
}
