// The picture of what cut or copy took, put on the system clipboard for other programs; the
// elements themselves travel through the copy-and-paste database, which paste reads.
#include <algorithm>
#include <cmath>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "platform/Clipboard.h"
#include "platform/graphics/Image.h"

namespace {

// The picture's longer side at most, whatever the extent of the copy at the view's scale.
constexpr double kMaxSide = 2000.0;
// Blank pixels around the drawing.
constexpr double kMargin = 8.0;

}  // namespace

void TZunDoc::AddPictToScrap() {
  BaseDD* const clipboard = BaseDD::gPressePapier;
  TDessin* const screen = GetDessin();
  if (clipboard == nullptr || screen == nullptr || screen->GetProj() == nullptr) return;
  clipboard->Unlock();
  if (clipboard->GetNbElem() == 0) return;
  XPoint3 low, high;
  clipboard->CalculEncombrement(0);
  clipboard->GetEncombrement(&low, &high);
  // The box as the view projects it.
  double xMin = HUGE_VAL, yMin = HUGE_VAL, xMax = -HUGE_VAL, yMax = -HUGE_VAL;
  for (int corner = 0; corner < 8; ++corner) {
    XPoint3 const p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                    (corner & 4) ? high.z : low.z);
    XPoint2 const q = screen->Projette(p);
    xMin = std::min(xMin, q.x);
    xMax = std::max(xMax, q.x);
    yMin = std::min(yMin, q.y);
    yMax = std::max(yMax, q.y);
  }
  if (!std::isfinite(xMin) || !std::isfinite(xMax) || !std::isfinite(yMin) || !std::isfinite(yMax)) return;
  // The view's own scale, unless the picture would grow past its largest size.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  screen->DeviceToUserCoord(0, 0, &x0, &y0);
  screen->DeviceToUserCoord(100, 0, &x1, &y1);
  double perPixel = std::hypot(x1 - x0, y1 - y0) / 100.0;
  if (!(perPixel > 0) || !std::isfinite(perPixel)) return;
  perPixel = std::max(perPixel, std::max(xMax - xMin, yMax - yMin) / (kMaxSide - 2 * kMargin));
  int const width = static_cast<int>(std::ceil((xMax - xMin) / perPixel + 2 * kMargin));
  int const height = static_cast<int>(std::ceil((yMax - yMin) / perPixel + 2 * kMargin));

  zun::platform::Image picture(width, height);
  if (picture.IsNull()) return;
  TDessin drawing;
  drawing.GetDrawPort(&picture, 0);
  drawing.SetDrawArea(width, height);
  Projection* const own = drawing.GetProj();
  drawing.SetProj(screen->GetProj());
  XPoint2 const from(xMin - kMargin * perPixel, yMin - kMargin * perPixel);
  XPoint2 const to(xMax + kMargin * perPixel, yMax + kMargin * perPixel);
  if (drawing.SetScale(from, to, 0) == 0) {
    drawing.BeginDrawing(1);
    drawing.SetWrMode(TDessinDevice::kModeCopy);
    drawing.MakeNewClip();
    drawing.MiseAJourClipVol();
    clipboard->Trace(&drawing, nullptr, 1);
    drawing.EndDrawing(clipboard);
  }
  // The projection is the view's: the picture's context gives it back and deletes its own.
  drawing.SetProj(own);
  drawing.ReleaseDrawPort(&picture, 0);
  clipboard->Unlock();
  zun::platform::PutClipboardImage(picture);
}
