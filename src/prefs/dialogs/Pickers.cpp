// The graphic pickers' faces and panels, drawn through a drawing context on a picture, and their
// tracking while the mouse button is held on the face.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/EValue.h"
#include "base/Utilitaires.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "elements/blocks/BlocGeo.h"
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
  XPoint2 const corners[4] = {XPoint2(left, bottom), XPoint2(right, bottom), XPoint2(right, top),
                              XPoint2(left, top)};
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

short BPopItem::PanelItemAt(int32_t x, int32_t y) {
  short const k = GetItem(x, y);
  return k >= GetAutomaticItem() ? k : GridToItem(k);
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
      item = PanelItemAt(x, y);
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

// ---------------------------------------------------------------- insertion point

namespace {

constexpr uint32_t kPointColour = 0xFFC020C0;  // (49152, 8192, 49152)

// The panel's view of the reference block: looking from (400, -400, 300) at the origin, one
// model unit a pixel, y upward, the origin at the panel's centre.
XPoint2 PanelProjection(XPoint3 const& p) {
  XVecteur3 d(-400, 400, -300);
  d.Normer(1.0);
  XVecteur3 right = d ^ XVecteur3(0, 0, 1);
  right.Normer(1.0);
  XVecteur3 const up = right ^ d;
  XVecteur3 const v(p.x, p.y, p.z);
  return XPoint2(BInsertPt::kPanelWidth / 2.0 + v * right, BInsertPt::kPanelHeight / 2.0 + v * up);
}

// The 28 points in panel pixels (y downward): the block's 27 characteristic points and the
// start of the axes.
void PanelPoints(XPoint2 out[BInsertPt::kPoints]) {
  BlocGeo block;
  XPoint3 const bottom[4] = {XPoint3(-50, 12.5, -25), XPoint3(50, 12.5, -25), XPoint3(50, -12.5, -25),
                             XPoint3(-50, -12.5, -25)};
  for (uint32_t k = 0; k < 4; ++k) {
    block.SetPtBas(bottom[k], k);
    block.SetPtHaut(XPoint3(bottom[k].x, bottom[k].y, 25), k);
  }
  for (uint32_t k = 0; k < 27; ++k) {
    XPoint3 p;
    block.GetPt(&p, k);
    XPoint2 const q = PanelProjection(p);
    out[k] = XPoint2(q.x, BInsertPt::kPanelHeight - q.y);
  }
  XPoint2 const axes = PanelProjection(XPoint3(-10, -60, -20));
  out[27] = XPoint2(axes.x, BInsertPt::kPanelHeight - axes.y);
}

void Paint(zun::platform::Image& picture, int left, int top, int right, int bottom, uint32_t argb) {
  for (int y = std::max(top, 0); y < std::min(bottom, picture.Height()); ++y) {
    uint32_t* const row = picture.Row(y);
    for (int x = std::max(left, 0); x < std::min(right, picture.Width()); ++x) row[x] = argb;
  }
}

}  // namespace

bool BInsertPt::DrawFace(zun::platform::Image& face) {
  if (face.IsNull()) return false;
  int const w = face.Width();
  int const h = face.Height();
  short const item = ValueItem();
  char text[16];
  if (item < 27)
    std::snprintf(text, sizeof text, "%d", item);
  else
    std::snprintf(text, sizeof text, "+");
  {
    PictureContext context(face);
    // Painted once the context has prepared the picture.
    Paint(face, 0, 0, w, h, kPointColour);
    if (context.Ready()) {
      context.Drawing().SelectPen(0, 0, StandardColour());
      double const width = 5.5 * static_cast<double>(std::strlen(text));
      context.Drawing().DrawText(XPoint3(w / 2.0 - width / 2, h / 2.0 - 4, 0), XVecteur3(0, 9, 0),
                                 XVecteur3(9, 0, 0), 1.0, 0.0, text);
    }
  }
  bool const pressed = IsPanelOpen();
  Frame(face, 0, 0, w, h, pressed ? kDarkGrey : kLightGrey, pressed ? kLightGrey : kDarkGrey);
  return true;
}

CLongRect_AC BInsertPt::GetPointRect(uint32_t item) const {
  XPoint2 points[kPoints];
  PanelPoints(points);
  if (item >= static_cast<uint32_t>(kPoints)) return CLongRect_AC{0, 0, 0, 0};
  XPoint2 const p = points[item];
  auto const left = static_cast<int32_t>(arrondit(p.x)) - 1;
  auto const top = static_cast<int32_t>(arrondit(p.y)) - 1;
  auto const right = static_cast<int32_t>(arrondit(p.x - 1)) + 3;
  auto const bottom = static_cast<int32_t>(arrondit(p.y - 1)) + 3;
  return CLongRect_AC{top, left, bottom, right};
}

short BInsertPt::PanelItemAt(int32_t x, int32_t y) {
  for (short k = 0; k < kPoints; ++k) {
    CLongRect_AC const r = GetPointRect(static_cast<uint32_t>(k));
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return k;
  }
  return fTracked;
}

void BInsertPt::DrawPanel(zun::platform::Image& panel) {
  if (panel.IsNull()) return;
  panel.Fill(0xFFFFFFFF);
  XPoint2 points[kPoints];
  PanelPoints(points);
  {
    PictureContext context(panel);
    if (!context.Ready()) return;
    TDessin& d = context.Drawing();
    int const h = panel.Height();
    auto line = [&](XPoint2 a, XPoint2 b) { Line(d, a.x, h - a.y, b.x, h - b.y); };
    // The block's twelve edges: corners 0 to 3 below, 4 to 7 above.
    d.SelectPen(0, 0, gToClut[5]);
    for (int k = 0; k < 4; ++k) {
      line(points[k], points[(k + 1) % 4]);
      line(points[4 + k], points[4 + (k + 1) % 4]);
      line(points[k], points[4 + k]);
    }
    // The axes from the point beside the block.
    XPoint2 const ends[3] = {PanelProjection(XPoint3(10, -60, -20)), PanelProjection(XPoint3(-10, -40, -20)),
                             PanelProjection(XPoint3(-10, -60, 0))};
    for (int k = 0; k < 3; ++k) {
      d.SelectPen(0, 0, k < 2 ? gToClut[2] : StandardColour());
      line(points[27], XPoint2(ends[k].x, h - ends[k].y));
    }
  }
  for (short k = 0; k < kPoints; ++k) {
    CLongRect_AC const r = GetPointRect(static_cast<uint32_t>(k));
    Paint(panel, r.left, r.top, r.left + 3, r.top + 3, kPointColour);
    if (k == fTracked) {
      Frame(panel, r.left - 1, r.top - 1, r.left + 4, r.top + 4, kLightGrey, kLightGrey);
      Frame(panel, r.left - 2, r.top - 2, r.left + 5, r.top + 5, kDarkGrey, kDarkGrey);
    }
  }
}
