/*
 * Turns points, moves, lines, rectangles, markers and polygons given in drawing units into device
 * calls, leaving out what misses the clip rectangle. Conversions combine fCentre, the fraction
 * fScaleNum/fScaleDen and fClipRect, so SetDrawArea has to size the view first. SetScale and
 * SetDrawArea both recompute fDrawingArea and widen fClip2D back to it. MoveTo2 and LineTo2 share
 * fLastPoint, from which the next line starts. BeginDrawing sets up the context and a default pen
 * before any drawing call, and EndDrawing ends the path, flushes and drops that context.
 */
#include "drawing/TDessin2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "drawing/DessinSystem.h"
#include "base/TAngle.h"
#include "base/Utilitaires.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

TDessin2D::TDessin2D() = default;

TDessin2D::~TDessin2D() = default;

short TDessin2D::ITDessinDevice(TView* view, unsigned char usePenSettings, unsigned char useOpenGL) {
  // Without a document's working-plane parameters the view draws plainly.
  return TDessinDevice::ITDessinDevice(view, usePenSettings, useOpenGL);
}

short TDessin2D::GetStyleTexte(StyleTexte& style) const {
  style = fStyleTexte;
  return 0;
}

short TDessin2D::SetStyleTexte(StyleTexte const& style) {
  fStyleTexte = style;
  return 0;
}

std::string TDessin2D::GetTextFontName() const {
  // The name may be null, and a std::string must not be built from a null pointer.
  const char* name = fStyleTexte.GetPoliceName(0);
  return name != nullptr ? std::string(name) : std::string();
}

void TDessin2D::GetScale(XPoint2* centre, int32_t* num, int32_t* den) const {
  if (centre != nullptr) *centre = fCentre;
  if (num != nullptr) *num = fScaleNum;
  if (den != nullptr) *den = fScaleDen;
}

void TDessin2D::GetDrawingArea(Rect2* area) const {
  if (area != nullptr) *area = fDrawingArea;
}

void TDessin2D::GetGLWidthHeight(int32_t& w, int32_t& h) const {
  w = static_cast<int32_t>(fClipRect.right - fClipRect.left);
  h = static_cast<int32_t>(fClipRect.bottom - fClipRect.top);
}

// The centre of the drawing lands in the middle of fClipRect, and y is subtracted because device y
// grows downward. With an 800 by 600 view, units of 1, scale 2/1 and centre (0, 0), the point (10,
// 10) becomes (420, 280).
short TDessin2D::UserToDeviceCoord(double x, double y, double* dx, double* dy) const {
  double const k = ScaleRatio();
  double const w = fClipRect.right - fClipRect.left;
  double const h = fClipRect.bottom - fClipRect.top;
  double const devX = w / 2 + fInvUnitX * (x - fCentre.x) * k;
  double const devY = h / 2 - fInvUnitY * (y - fCentre.y) * k;
  // A point too far out is clamped rather than left unset, and the answer says it failed.
  *dx = std::isnan(devX) ? kMaxDevice : std::clamp(devX, -kMaxDevice, kMaxDevice);
  *dy = std::isnan(devY) ? kMaxDevice : std::clamp(devY, -kMaxDevice, kMaxDevice);
  // A clamped value differs from the computed one, and a NaN equals nothing, so both cases answer
  // 1.
  return (*dx == devX && *dy == devY) ? 0 : 1;
}

short TDessin2D::UserToDeviceCoord(XPoint2 const* in, DevPointReel* out, int32_t n) const {
  short answer = 0;
  // The answers are OR-ed without stopping, so one bad point marks the whole call failed while the
  // later points are still converted.
  for (int32_t i = 0; i < n; ++i) answer |= UserToDeviceCoord(in[i].x, in[i].y, &out[i].x, &out[i].y);
  return answer;
}

// Inverse of UserToDeviceCoord: it divides by unit and scale and flips y again. Results are
// limited to kMaxUser with no failure reported.
void TDessin2D::DeviceToUserCoord(double dx, double dy, double* x, double* y) const {
  double const k = ScaleRatio();
  double const w = fClipRect.right - fClipRect.left;
  double const h = fClipRect.bottom - fClipRect.top;
  *x = std::clamp(fCentre.x + (dx - w / 2) / (fInvUnitX * k), -kMaxUser, kMaxUser);
  *y = std::clamp(fCentre.y - (dy - h / 2) / (fInvUnitY * k), -kMaxUser, kMaxUser);
}

void TDessin2D::DeviceToUserCoord(DevPointReel const* in, XPoint2* out, int32_t n) const {
  for (int32_t i = 0; i < n; ++i) DeviceToUserCoord(in[i].x, in[i].y, &out[i].x, &out[i].y);
}

short TDessin2D::SetScale(XPoint2* centre, int32_t num, int32_t den, unsigned char save) {
  // The comparisons are negated so that a NaN centre is refused too. Requiring num and den of at
  // least 1 keeps the divisions here and in ScaleRatio away from zero.
  if (centre == nullptr || !(std::fabs(centre->x) <= kMaxUser) || !(std::fabs(centre->y) <= kMaxUser) || num < 1 ||
      den < 1) {
    return 1;
  }
  // k is the inverse of ScaleRatio, drawing units per device unit. At 2/1 an 800 wide view with
  // units of 1 covers 400 drawing units.
  double const k = static_cast<double>(den) / num;
  double const w = fClipRect.right - fClipRect.left;
  double const h = fClipRect.bottom - fClipRect.top;
  Rect2 area;
  area.xMin = centre->x + (fClipRect.left - w / 2) * k / fInvUnitX;
  area.xMax = centre->x + (fClipRect.right - w / 2) * k / fInvUnitX;
  area.yMin = centre->y - (fClipRect.bottom - h / 2) * k / fInvUnitY;
  area.yMax = centre->y - (fClipRect.top - h / 2) * k / fInvUnitY;
  bool const xOut = area.xMin < -kMaxUser || area.xMax > kMaxUser;
  bool const yOut = area.yMin < -kMaxUser || area.yMax > kMaxUser;
  // Running past the user range on one axis alone is accepted; only both together refuse the
  // scale.
  if (xOut && yOut) return 1;
  // A view without width or height answers 0 but stores nothing, so centre, scale and area stay as
  // they were.
  if (w == 0 || h == 0) return 0;
  // One drawing unit must stay below 1000 device units.
  if (!(std::fabs(area.xMax - area.xMin) * 1000 > w && std::fabs(area.yMax - area.yMin) * 1000 > h)) return 1;
  // Every refusal has returned by now, so a refused scale leaves no field half changed.
  fDrawingArea = area;
  if (save) {
    fOldCentre = fCentre;
    fOldScaleNum = fScaleNum;
    fOldScaleDen = fScaleDen;
  }
  fCentre = *centre;
  fScaleNum = num;
  fScaleDen = den;
  // Any narrower clip given through SetClip2D is lost with a new scale.
  fClip2D = fDrawingArea;
  return 0;
}

short TDessin2D::SetScale(XPoint2* centre, double factor, unsigned char save) {
  int32_t num = 0;
  int32_t den = 0;
  if (convertirReelQuotientLong(factor, &num, &den) != 0) return 1;
  return SetScale(centre, num, den, save);
}

short TDessin2D::SetScale(XPoint2* centre, unsigned char save) { return SetScale(centre, fScaleNum, fScaleDen, save); }

// Centres the view between two opposite corners and scales so that the span filling the larger
// share of the current area fits. In an area of 100 by 50, corners 50 by 40 apart give shares of
// 0.5 and 0.8, so the height decides.
short TDessin2D::SetScale(XPoint2 const& p1, XPoint2 const& p2, unsigned char save) {
  if (p1 == p2) return 1;
  XPoint2 centre((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
  double const areaW = fDrawingArea.xMax - fDrawingArea.xMin;
  double const areaH = fDrawingArea.yMax - fDrawingArea.yMin;
  double const rx = areaW != 0 ? std::fabs(p2.x - p1.x) / areaW : 0;
  double const ry = areaH != 0 ? std::fabs(p2.y - p1.y) / areaH : 0;
  double factor = 0;
  if (ry > rx) {
    if (p2.y == p1.y) return 1;
    // bottom stands for the height here, and right for the width below, which holds for a clip
    // rectangle starting at (0, 0), as SetDrawArea makes it.
    factor = fClipRect.bottom / (fInvUnitY * std::fabs(p2.y - p1.y));
  } else {
    if (p2.x == p1.x) return 1;
    factor = fClipRect.right / (fInvUnitX * std::fabs(p2.x - p1.x));
  }
  return SetScale(&centre, factor, save);
}

short TDessin2D::SetOldScale() {
  XPoint2 centre = fOldCentre;
  XPoint2 const previousCentre = fCentre;
  int32_t const previousNum = fScaleNum;
  int32_t const previousDen = fScaleDen;
  // Saving is off because the current scale is stored below, and only once the old one is
  // accepted. The two thus change places, and a second call returns to where the first began.
  short const answer = SetScale(&centre, fOldScaleNum, fOldScaleDen, 0);
  if (answer == 0) {
    fOldCentre = previousCentre;
    fOldScaleNum = previousNum;
    fOldScaleDen = previousDen;
  }
  return answer;
}

void TDessin2D::SetDrawArea(int32_t width, int32_t height) {
  fClipRect = {0, 0, static_cast<double>(width), static_cast<double>(height)};
  // The conversion reads fClipRect, so that has to be set first. Device (0, height) is the bottom
  // left corner and gives the minima, since y is flipped.
  DeviceToUserCoord(0, height, &fDrawingArea.xMin, &fDrawingArea.yMin);
  DeviceToUserCoord(width, 0, &fDrawingArea.xMax, &fDrawingArea.yMax);
  fClip2D = fDrawingArea;
  if (!gUseQuartz) GererPixMap(&fClipRect);
}

void TDessin2D::ZoomRect(Rect2 const& from, Rect2 const& to, bool zoomIn) {
  short const previousMode = SetWrMode(kModeXor);
  SelectPen(0, 0, gToClut[0]);
  auto step = [&](int32_t i) {
    // Both formulas run from 0 at i = 0 to 136 at i = 16. Zooming in starts slowly (1, 3, 6) and
    // speeds up; zooming out starts fast (16, 31, 45) and slows down.
    int32_t const m = zoomIn ? i * (i + 1) / 2 : i * (33 - i) / 2;
    double const t = m / 136.0;
    Rect2 r;
    r.xMin = from.xMin + (to.xMin - from.xMin) * t;
    r.yMin = from.yMin + (to.yMin - from.yMin) * t;
    r.xMax = from.xMax + (to.xMax - from.xMax) * t;
    r.yMax = from.yMax + (to.yMax - from.yMax) * t;
    return r;
  };
  // Steps 0 to 16 are drawn once, then again six passes later, and the second XOR drawing removes
  // the first. The loop therefore runs on to 22, where step 16 is erased, with at most six
  // rectangles showing between passes.
  for (int32_t i = 0; i <= 22; ++i) {
    StartPath();
    if (i < 17) {
      Rect2 const r = step(i);
      DrawRect(&r);
    }
    if (i > 5) {
      Rect2 const r = step(i - 6);
      DrawRect(&r);
    }
    EndPath();
  }
  SetWrMode(previousMode);
}

// One bit per side: 1 left, 2 right, 4 below, 8 above, so a point both left and above gives 9.
// Points on an edge count as inside.
short TDessin2D::PtPositionRect(XPoint2 const& p) const {
  short code = 0;
  if (p.x < fClip2D.xMin) {
    code = 1;
  } else if (p.x > fClip2D.xMax) {
    code = 2;
  }
  if (p.y < fClip2D.yMin) {
    code |= 4;
  } else if (p.y > fClip2D.yMax) {
    code |= 8;
  }
  return code;
}

// Moves an outside end onto an edge and codes it again, until both ends are inside or share an
// outer side. With a clip of 0 to 10 on both axes, (-10, 0) to (10, 10) has its first end moved to
// (0, 5), and the answer is -1.
short TDessin2D::ClipSegment(XPoint2 const in[2], XPoint2 out[2]) const {
  XPoint2 a = in[0];
  XPoint2 b = in[1];
  short codeA = PtPositionRect(a);
  short codeB = PtPositionRect(b);
  if (codeA == 0 && codeB == 0) {
    out[0] = in[0];
    out[1] = in[1];
    return 0;
  }
  bool swapped = false;
  while ((codeA & codeB) == 0 && (codeA != 0 || codeB != 0)) {
    if (codeA == 0) {
      std::swap(a, b);
      std::swap(codeA, codeB);
      swapped = !swapped;
    }
    // The codes share no bit here, so the other end is not beyond this same edge and the divisor
    // cannot be zero.
    if (codeA & 1) {
      a.y += (b.y - a.y) * (fClip2D.xMin - a.x) / (b.x - a.x);
      a.x = fClip2D.xMin;
    } else if (codeA & 2) {
      a.y += (b.y - a.y) * (fClip2D.xMax - a.x) / (b.x - a.x);
      a.x = fClip2D.xMax;
    } else if (codeA & 4) {
      a.x += (b.x - a.x) * (fClip2D.yMin - a.y) / (b.y - a.y);
      a.y = fClip2D.yMin;
    } else {
      a.x += (b.x - a.x) * (fClip2D.yMax - a.y) / (b.y - a.y);
      a.y = fClip2D.yMax;
    }
    codeA = PtPositionRect(a);
  }
  if (codeA == 0 && codeB == 0) {
    // The clipped segment keeps the direction it was given.
    out[0] = swapped ? b : a;
    out[1] = swapped ? a : b;
    return -1;
  }
  // Nothing is written to out in this case.
  return 1;
}

// Repeating the current point is skipped unless forced. fLastPoint is updated even without a
// context or when the point does not convert, because LineTo2 starts from it.
void TDessin2D::MoveTo2(double x, double y, unsigned char force) {
  if (!force && x == fLastPoint.x && y == fLastPoint.y) return;
  fLastPoint.Init(x, y);
  if (fContext == nullptr) return;
  ResetPen();
  double dx = 0;
  double dy = 0;
  if (UserToDeviceCoord(x, y, &dx, &dy) == 0) PathMoveTo(dx, dy);
}

void TDessin2D::LineTo2(double x, double y) {
  XPoint2 const segment[2] = {fLastPoint, XPoint2(x, y)};
  XPoint2 clipped[2];
  DevPointReel device[2];
  bool const converts = UserToDeviceCoord(segment, device, 2) == 0;
  // The clip test only decides whether to draw; the line itself uses the unclipped device ends. A
  // segment wholly outside becomes a move, so the next visible line starts from the right place in
  // the path.
  if (ClipSegment(segment, clipped) == 1) {
    if (fContext != nullptr && converts) PathMoveTo(device[1].x, device[1].y);
  } else if (converts) {
    if (fContext != nullptr) {
      PathLineTo(device[1].x, device[1].y);
    } else {
      DrawStyledLine(&device[0], &device[1]);
    }
  }
  fLastPoint.Init(x, y);
}

void TDessin2D::DrawRect(Rect2 const* rect) {
  // The move is forced because fLastPoint may already be this corner, as it is after drawing the
  // same rectangle before.
  MoveTo2(rect->xMin, rect->yMin, 1);
  LineTo2(rect->xMax, rect->yMin);
  LineTo2(rect->xMax, rect->yMax);
  LineTo2(rect->xMin, rect->yMax);
  LineTo2(rect->xMin, rect->yMin);
}

// Marker sizes are in device units, so they do not change with the scale. A marker whose point
// lies outside the clip is dropped whole, even if its arms would reach in.
void TDessin2D::DrawMarker(XPoint2 const& p, int32_t kind, uint32_t colour) {
  if (PtPositionRect(p) != 0) return;
  double x = 0;
  double y = 0;
  if (UserToDeviceCoord(p.x, p.y, &x, &y) != 0) return;
  uint32_t const style = fStyle;
  uint32_t const width = fWidth;
  uint32_t const savedColour = fColour;
  SelectPen(0, 0, colour);
  auto line = [this](double x0, double y0, double x1, double y1) {
    MoveToRc(x0, y0);
    LineToRc(x1, y1);
  };
  // In order: plus, diagonal cross, both together, single point, diamond, square outline and small
  // filled square. Another kind draws nothing.
  switch (kind) {
    case 1:
      line(x - 2, y, x + 2, y);
      line(x, y - 2, x, y + 2);
      break;
    case 2:
      line(x - 2, y - 2, x + 2, y + 2);
      line(x - 2, y + 2, x + 2, y - 2);
      break;
    case 3:
      line(x - 2, y, x + 2, y);
      line(x, y - 2, x, y + 2);
      line(x - 2, y - 2, x + 2, y + 2);
      line(x - 2, y + 2, x + 2, y - 2);
      break;
    case 4:
      DrawPoint(x, y);
      break;
    case 5:
      MoveToRc(x - 2, y);
      LineToRc(x, y + 2);
      LineToRc(x + 2, y);
      LineToRc(x, y - 2);
      LineToRc(x - 2, y);
      break;
    case 6:
      MoveToRc(x - 2, y + 2);
      LineToRc(x + 2, y + 2);
      LineToRc(x + 2, y - 2);
      LineToRc(x - 2, y - 2);
      LineToRc(x - 2, y + 2);
      break;
    case 7: {
      double square[8] = {x - 1, y + 1, x + 1, y + 1, x + 1, y - 1, x - 1, y - 1};
      FillAreaRc(4, square);
      break;
    }
    default:
      break;
  }
  fStyle = style;
  fWidth = width;
  fColour = savedColour;
}

short TDessin2D::FillArea(XPoint2 const* points, int32_t n) {
  if (points == nullptr || n < 1) return 0;
  XPoint2 mini = points[0];
  XPoint2 maxi = points[0];
  for (int32_t i = 1; i < n; ++i) {
    mini.x = std::min(mini.x, points[i].x);
    mini.y = std::min(mini.y, points[i].y);
    maxi.x = std::max(maxi.x, points[i].x);
    maxi.y = std::max(maxi.y, points[i].y);
  }
  if (maxi.x < fClip2D.xMin || maxi.y < fClip2D.yMin || mini.x > fClip2D.xMax || mini.y > fClip2D.yMax) return 0;
  // A polygon larger than the fill buffer grows it; one the device cannot take is refused.
  if (n > 0xFFFF) return 0;
  if (n > GetNBPointsMaxContour() && AllouerBuffersFillArea(n) != 0) return 0;
  // The buffer is fetched after any growth, since growing may replace it. The copy is needed
  // because DrawFillArea overwrites its coordinates, and the caller's points are const.
  double* buffer = GetContourFillBuffer();
  if (buffer == nullptr || n > GetNBPointsMaxContour()) return 0;
  for (int32_t i = 0; i < n; ++i) {
    buffer[2 * i] = points[i].x;
    buffer[2 * i + 1] = points[i].y;
  }
  DrawFillArea(buffer, n);
  return 1;
}

short TDessin2D::DrawFillArea(double* coords, int32_t n) {
  if (coords == nullptr || n < 1 || n > 0xFFFF) return 0;
  for (int32_t i = 0; i < n; ++i) {
    // When a point fails, the earlier ones are already in device units, so the array cannot be
    // passed in again.
    if (UserToDeviceCoord(coords[2 * i], coords[2 * i + 1], &coords[2 * i], &coords[2 * i + 1]) != 0) return 0;
  }
  // The count goes through an unsigned short, hence the limit above: 65536 would wrap to 0.
  FillAreaRc(static_cast<unsigned short>(n), coords);
  return 1;
}

// Equal points mean a full circle starting to the right of the centre. Otherwise the radius comes
// from p1 alone and end is recomputed on that circle, so it differs from p2 when p2 lies at
// another distance.
short TDessin2D::DefArc(XPoint2 const& c, XPoint2 const& p1, XPoint2 const& p2, XPoint2* start, XPoint2* end,
                        double* a1, double* a2, double* r) const {
  *r = std::hypot(p1.x - c.x, p1.y - c.y);
  if (p1 == p2) {
    *a1 = 0;
    *a2 = TAngle::kDeuxPi;
    start->Init(c.x + *r, c.y);
  } else {
    TAngle angle;
    if (!angle.SetAnglePente(p1.y - c.y, p1.x - c.x, a1) || !angle.SetAnglePente(p2.y - c.y, p2.x - c.x, a2)) return 1;
    *start = p1;
  }
  end->Init(c.x + *r * std::cos(*a2), c.y + *r * std::sin(*a2));
  // Keeps a1 no greater than a2: 270 to 90 degrees becomes -90 to 90, a span of 180.
  if (*a2 < *a1) *a1 -= TAngle::kDeuxPi;
  return 0;
}

double TDessin2D::ArcInc(double span, double r) const {
  double const p = fInvUnitX * r * ScaleRatio();
  // Aims at about one segment per 5 device units of arc, with steps of at least one degree and at
  // most 36 segments. A full circle of device radius 100 asks for about 127 segments and gets 36,
  // a step of about 0.1745.
  double step = span / (p * span / 5 + 1);
  step = std::max(step, 0.017453292);
  int32_t n = arrondit(span / step);
  if (n <= 1) return 0;
  n = std::min(n, 36);
  return span / n;
}

bool TDessin2D::DeviceRectOf(Rect2 const& rect, DevRectReel* out) const {
  // Device y grows downward, so yMax gives the top and yMin the bottom.
  if (UserToDeviceCoord(rect.xMin, rect.yMax, &out->left, &out->top) != 0 ||
      UserToDeviceCoord(rect.xMax, rect.yMin, &out->right, &out->bottom) != 0) {
    *out = DevRectReel();
    return false;
  }
  return true;
}

// With partial equal to 1 only fClip2D is erased, so the caller sets that clip beforehand.
// Otherwise the whole area is recorded as the update rectangle and not erased here.
void TDessin2D::BeginDrawing(unsigned char partial) {
  if (gUseQuartz && fPort != nullptr && !UseOpenGL()) {
    fBeganContext = std::make_unique<zun::platform::Canvas>(*fPort);
    fBeganContext->SetClip(fClipRect.left, fClipRect.top, fClipRect.right, fClipRect.bottom);
    SetCurrentCGContext(fBeganContext.get());
  }
  fDrawing = 1;
  ResetPosInPatLine();
  ApplyBackGroundColor();
  if (!IsForPrinting()) fRaster.image = fOffscreen != nullptr ? fOffscreen.get() : fPort;
  if (partial == 1) {
    if (DeviceRectOf(fClip2D, &fUpdateRect)) EraseRectRc(&fUpdateRect);
  } else {
    DeviceRectOf(fDrawingArea, &fUpdateRect);
  }
  fStyle = 0;
  fWidth = 0;
  fColour = gToClut[0];
  fPattern = 0;
  ResetPenState();
  SetWrMode(kModeCopy);
  ResetFlushPixMapTime();
}

void TDessin2D::EndDrawing(BaseDD*) {
  fDrawing = 0;
  if (fContext != nullptr) EndPath();
  if (!UseOpenGL()) FlushPixMap(true);
  fRaster.image = fPort;
  // Drops the clip of a partial drawing, so the next one starts from the full area.
  fClip2D = fDrawingArea;
  if (fBeganContext != nullptr) {
    // The context is detached before the canvas is destroyed, or fContext would dangle. One
    // installed by someone else in the meantime is left in place.
    if (fContext == fBeganContext.get()) SetCurrentCGContext(nullptr);
    fBeganContext.reset();
  }
}
