// The graphic pickers' faces and panels, drawn through a drawing context on a picture, and their
// tracking while the mouse button is held on the face.
#include <algorithm>
#include <cstdint>

#include "base/EValue.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "model/Element3D.h"
#include "platform/framework/ModifierState.h"
#include "platform/graphics/Image.h"
#include "prefs/dialogs/BControls.h"

namespace {

constexpr uint32_t kLightGrey = 0xFFDEDEDE;  // 57000 in 16-bit components
constexpr uint32_t kDarkGrey = 0xFF757575;   // 30000
constexpr int32_t kAutoStrip = 16;

// A one-pixel frame on the rectangle [left, right) x [top, bottom): `topLeft` on its left and top
// edges, `bottomRight` on the others.
void Frame(zun::platform::Image& picture, int left, int top, int right, int bottom, uint32_t topLeft,
           uint32_t bottomRight) {
  auto put = [&](int x, int y, uint32_t argb) {
    if (uint32_t* row = picture.Row(y); row != nullptr && x >= 0 && x < picture.Width()) row[x] = argb;
  };
  for (int x = left; x < right; ++x) {
    put(x, top, topLeft);
    put(x, bottom - 1, bottomRight);
  }
  for (int y = top; y < bottom; ++y) {
    put(left, y, topLeft);
    put(right - 1, y, bottomRight);
  }
}

// A drawing context on `picture` whose units are its pixels, y upward from its bottom edge.
class PictureContext {
 public:
  explicit PictureContext(zun::platform::Image& picture) : fPicture(picture) {
    int const w = picture.Width();
    int const h = picture.Height();
    fDrawing.GetDrawPort(&picture, 0);
    fDrawing.SetDrawArea(w, h);
    fReady = fDrawing.SetScale(XPoint2(0, 0), XPoint2(w, h), 0) == 0;
    fDrawing.BeginDrawing(1);
    fDrawing.SetWrMode(TDessinDevice::kModeCopy);
    fDrawing.MakeNewClip();
    fDrawing.MiseAJourClipVol();
  }
  ~PictureContext() {
    fDrawing.EndDrawing(nullptr);
    fDrawing.ReleaseDrawPort(&fPicture, 0);
  }
  PictureContext(const PictureContext&) = delete;
  PictureContext& operator=(const PictureContext&) = delete;

  bool Ready() const { return fReady; }
  TDessin& Drawing() { return fDrawing; }

 private:
  zun::platform::Image& fPicture;
  TDessin fDrawing;
  bool fReady = false;
};

// The standard colour: entry 0 of the base palette.
uint32_t StandardColour() { return gToClut[0]; }

void Line(TDessin& d, double x1, double y1, double x2, double y2) {
  d.DrawSeg(XPoint3(x1, y1, 0), XPoint3(x2, y2, 0), 1);
}

void FillRect(TDessin& d, double left, double bottom, double right, double top) {
  XPoint2 const corners[4] = {XPoint2(left, bottom), XPoint2(right, bottom), XPoint2(right, top), XPoint2(left, top)};
  d.FillArea(corners, 4);
}

// "Auto" in the middle of the strip whose centre is (x, y).
void DrawAuto(TDessin& d, double x, double y) {
  d.SelectPen(0, 0, StandardColour());
  d.DrawText(XPoint3(x - 10, y - 4, 0), XVecteur3(0, 9, 0), XVecteur3(9, 0, 0), 1.0, 0.0, "Auto");
}

}  // namespace

// ---------------------------------------------------------------- BPopItem

bool BPopItem::DrawFace(zun::platform::Image& face) {
  if (face.IsNull()) return false;
  face.Fill(0xFFFFFFFF);
  int const w = face.Width();
  int const h = face.Height();
  {
    PictureContext context(face);
    if (context.Ready()) {
      short const number = ValueItem();
      if (fPicked == nullptr || *fPicked != 0) {
        DrawItem(context.Drawing(), number, w / 2.0, h / 2.0, w, h);
      } else {
        DrawAuto(context.Drawing(), w / 2.0, h / 2.0);
      }
    }
  }
  // Raised, or pressed while the panel is open.
  bool const pressed = IsPanelOpen();
  Frame(face, 0, 0, w, h, pressed ? kDarkGrey : kLightGrey, pressed ? kLightGrey : kDarkGrey);
  return true;
}

CLongPoint_AC BPopItem::GetPanelSize() {
  return CLongPoint_AC{GetPopViewWidth(), GetPopViewHeight() + (fPicked != nullptr ? kAutoStrip : 0)};
}

void BPopItem::DrawPanel(zun::platform::Image& panel) {
  if (panel.IsNull()) return;
  panel.Fill(0xFFFFFFFF);
  int const w = panel.Width();
  int const h = panel.Height();
  {
    PictureContext context(panel);
    if (!context.Ready()) return;
    for (short row = 0; row < fRows; ++row) {
      for (short column = 0; column < fColumns; ++column) {
        auto const k = static_cast<short>(row * fColumns + column);
        double const x = (column + 0.5) * fCellWidth;
        double const y = h - (row + 0.5) * fCellHeight;
        DrawItem(context.Drawing(), GridToItem(k), x, y, fCellWidth, fCellHeight);
      }
    }
    if (fPicked != nullptr) DrawAuto(context.Drawing(), w / 2.0, kAutoStrip / 2.0);
  }
  // The tracked item's cell, or the automatic strip, framed.
  bool const automatic = fPicked != nullptr && *fPicked == 0;
  short const cell = automatic ? GetAutomaticItem() : ItemToGrid(fTracked);
  if (cell < 0 || (!automatic && cell >= GetAutomaticItem())) return;
  CLongRect_AC const r = GetItemRect(static_cast<uint32_t>(cell), w, h);
  Frame(panel, r.left, r.top, r.right, r.bottom, kLightGrey, kLightGrey);
  Frame(panel, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, kDarkGrey, kDarkGrey);
}

void BPopItem::TrackBegin() {
  RestoreValue();
  fChanged = 0;
  SetPanelOpen(true);
}

void BPopItem::TrackContinue(CLongPoint_AC point, const uint16_t* rgb) {
  CLongRect_AC const face = GetFrame();
  CLongPoint_AC const size = GetPanelSize();
  int32_t const x = point.h - (face.right - face.left);
  int32_t const y = point.v;
  short item = -1;
  if (x >= 0 && y >= 0 && x < size.h && y < size.v) {
    if (fPicked != nullptr && y >= size.v - kAutoStrip) {
      item = GetAutomaticItem();
    } else {
      short const k = GetItem(x, y);
      item = k >= GetAutomaticItem() ? k : GridToItem(k);
    }
  } else {
    item = OutsideItem(rgb);
  }
  fChanged = item >= 0 ? 1 : 0;
  if (item < 0) item = fCurrentItem;
  if (item != fTracked) {
    fTracked = item;
    StoreValue(item);
    Changed();
  }
}

void BPopItem::TrackEnd(CLongPoint_AC) {
  SetPanelOpen(false);
  StoreValue(fTracked);
  Changed();
  if (fChanged != 0 && fCallback != nullptr) fCallback(this);
}

// ---------------------------------------------------------------- what each picker draws

short BColor::GridToItem(short k) const { return k >= 0 && k < 256 ? gToClut[k] : k; }

short BColor::ItemToGrid(short item) const { return item >= 0 && item < 256 ? gFromClut[item] : item; }

short BColor::OutsideItem(const uint16_t* rgb) const {
  if (rgb == nullptr || !zun::framework::CurrentModifiers().option) return -1;
  RGBColor colour;
  colour.red = rgb[0];
  colour.green = rgb[1];
  colour.blue = rgb[2];
  return HVColor2Index(&colour, zun::drawing::kColourTable);
}

void BColor::DrawItem(TDessin& d, short n, double x, double y, double w, double h) {
  d.SelectBrush(0, static_cast<uint32_t>(static_cast<uint16_t>(n)));
  FillRect(d, x - w / 2 + 1, y - h / 2 + 1, x + w / 2 - 1, y + h / 2 - 1);
}

void BSelBr::DrawItem(TDessin& d, short n, double x, double y, double w, double h) {
  d.SelectBrush(static_cast<uint32_t>(static_cast<uint16_t>(n)), StandardColour());
  FillRect(d, x - w / 2 + 1, y - h / 2 + 1, x + w / 2 - 3, y + h / 2 - 3);
}

void BSelEp::DrawItem(TDessin& d, short n, double x, double y, double w, double h) {
  d.SelectPen(0, n, StandardColour());
  Line(d, x - (w - h) / 2, y, x + (w - h) / 2, y);
}

void BSelTx::DrawItem(TDessin& d, short n, double x, double y, double w, double h) {
  d.SelectPen(n, 0, StandardColour());
  Line(d, x - (w / 2 - h / 4), y, x + (w / 2 - h / 4), y);
}

void BExtCot::DrawItem(TDessin& d, short n, double x, double y, double w, double h) {
  d.SelectPen(0, 0, StandardColour());
  XPoint3 const centre(x, y, 0);
  XVecteur3 const normal(0, 0, 1);
  if (GetSide() < 0) {
    Line(d, x, y, x + (w - h) / 2, y);
    ElementPlat::TraceExtremite(d, centre, XVecteur3(6, 0, 0), normal, n);
  } else {
    Line(d, x - (w - h) / 2, y, x, y);
    ElementPlat::TraceExtremite(d, centre, XVecteur3(-6, 0, 0), normal, n);
  }
}
