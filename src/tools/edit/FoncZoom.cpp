/*
 * Changes the scale and centre of the drawing view from clicks, and places the print frame. The
 * window zoom fits a dragged rectangle, the click zoom multiplies the scale by a factor around a
 * point, and the dynamic zoom follows the vertical movement of the cursor. Each Do sets fNbClic
 * back to 0 and reads its points; the three zooms then end in AfterZoom, which brings camera slot,
 * scroll bars and picture into line with the new scale. The print frame leaves the scale alone and
 * stores its centre in the database's annex state.
 */
#include "tools/edit/FoncZoom.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/PrintingParam.h"

namespace {

// Takes half sizes, so the result is twice as wide and high as the second argument.
Rect2 RectAround(XPoint2 const& c, XPoint2 const& half) {
  Rect2 r;
  r.xMin = c.x - half.x;
  r.yMin = c.y - half.y;
  r.xMax = c.x + half.x;
  r.yMax = c.y + half.y;
  return r;
}

Rect2 VisibleArea(TDessin* d) {
  Rect2 area;
  d->GetDrawingArea(&area);
  return area;
}

// After a zoom: the camera slot keeps the scale, the bars follow and the view is drawn again.
void AfterZoom(TZunDoc* doc, TDessin* d) {
  d->SetPhotoScale();
  if (doc == nullptr) return;
  doc->UpdateScrolls();
  doc->Tracer(doc->GetZuNView());
}

}  // namespace

// Each arm is as long as the whole visible width or height, so the cross spans the view wherever
// the centre lies in it, even at an edge.
void DrawCroixPleineVue(TDessin* d, XPoint2 const& c) {
  if (d == nullptr) return;
  Rect2 const area = VisibleArea(d);
  double const w = area.xMax - area.xMin;
  double const h = area.yMax - area.yMin;
  d->StartPath();
  d->MoveTo2(c.x - w, c.y, 1);
  d->LineTo2(c.x + w, c.y);
  d->MoveTo2(c.x, c.y - h, 1);
  d->LineTo2(c.x, c.y + h);
  d->EndPath();
}

// ---------------------------------------------------------------- zoom window

FoncZoom::FoncZoom() {
  fNumFonction = kCmdZoomFenetre;
  fNbClicRequis = 2;
  fMouseUpCommeClic = 1;
}

unsigned char FoncZoom::AvecSnapSpecial(uint32_t* mask) {
  if (mask != nullptr) *mask = 0;
  return 1;
}

// Returns 0 and leaves the output alone when the two points coincide. In a view of 200 by 100,
// points (0,0) and (40,40) give half sizes of 20 and 20; 20/200 is less than 20/100, so the half
// width grows to 40 and the result runs from -20 to 60 in x and from 0 to 40 in y. A flat drag
// also works, since the missing side is derived from the other.
unsigned char FoncZoom::RectZoom(Rect2* out, XPoint2 const& p1, XPoint2 const& p2, double w, double h) {
  double const dx = p1.x - p2.x;
  double const dy = p1.y - p2.y;
  if (std::fabs(dx) + std::fabs(dy) == 0) return 0;
  double hx = std::fabs(dx / 2);
  double hy = std::fabs(dy / 2);
  // The rectangle takes the view's proportions by growing where it is relatively smaller; a view
  // with no width or height has no proportions to give.
  if (w > 0 && h > 0) {
    if (hx / w < hy / h) {
      hx = w * (hy / h);
    } else {
      hy = h * (hx / w);
    }
  }
  if (out != nullptr) *out = RectAround(XPoint2((p1.x + p2.x) / 2, (p1.y + p2.y) / 2), XPoint2(hx, hy));
  return 1;
}

unsigned char FoncZoom::GetRectZoom(Rect2* out, XPoint2* p1, XPoint2* p2) {
  TDessin* const d = GetDessin();
  if (d == nullptr || p1 == nullptr || p2 == nullptr) return 0;
  Rect2 const area = VisibleArea(d);
  return RectZoom(out, *p1, *p2, area.xMax - area.xMin, area.yMax - area.yMin);
}

void FoncZoom::Reticule2(XPoint3&) {
  TDessin* const d = GetDessin();
  if (d == nullptr) return;
  XPoint2 c = GetLastPntP();
  XPoint2 first;
  Rect2 r;
  // The order of the tests matters: GetPntP fills the first point before GetRectZoom reads it. If
  // both points coincide there is no rectangle and the cross is drawn instead.
  if (fNbClic == 1 && GetPntP(&first, 1) != nullptr && GetRectZoom(&r, &first, &c) != 0) {
    d->StartPath();
    d->DrawRect(&r);
    d->EndPath();
    return;
  }
  DrawCroixPleineVue(d, c);
}

short FoncZoom::Do() {
  TDessin* const d = GetDessin();
  fNbClic = 0;
  if (d == nullptr) return 0;
  XPoint2 p1;
  XPoint2 p2;
  GetPntP(&p1, 1);
  GetPntP(&p2, 2);
  XPoint2 const lo(std::fmin(p1.x, p2.x), std::fmin(p1.y, p2.y));
  XPoint2 const hi(std::fmax(p1.x, p2.x), std::fmax(p1.y, p2.y));
  Rect2 r;
  if (GetRectZoom(&r, &p1, &p2) != 0) d->ZoomRect(r, VisibleArea(d), true);
  // Receives the clicked corners sorted into minimum and maximum, not the rectangle enlarged to
  // the view's proportions.
  d->SetScale(lo, hi, 1);
  AfterZoom(fDoc, d);
  return 0;
}

// ---------------------------------------------------------------- click zoom

FoncZoomP::FoncZoomP() {
  fNumFonction = kCmdZoomFois2;
  fNbClicRequis = 1;
}

short FoncZoomP::IFoncZoomP(TZunDoc* document, uint32_t command, uint32_t factor) {
  short const code = IFonction(document, command);
  facteur = factor;
  return code;
}

// Multiplies the scale p/u by the factor while keeping both numbers whole. Dividing u is
// preferred: with factor 2, 1/100 becomes 1/50, but 1/25 becomes 2/25 because 25 is odd. A factor
// of 0 means one to one. On false p and u are unchanged.
bool FoncZoomP::NewScale(uint32_t command, uint32_t factor, int32_t& p, int32_t& u) {
  if (command == kCmdZoomUnPourUn || factor == 0) {
    p = 1;
    u = 1;
    return true;
  }
  if (p < 1 || u < 1) return false;
  if (static_cast<uint32_t>(u) % factor == 0) {
    u = static_cast<int32_t>(static_cast<uint32_t>(u) / factor);
    return true;
  }
  // A product beyond 32 bits is no scale: the view stays as it is.
  int64_t const product = int64_t{p} * factor;
  // The 64-bit product cannot overflow: p is below 2^31 and the factor below 2^32.
  if (product > std::numeric_limits<int32_t>::max()) return false;
  p = static_cast<int32_t>(product);
  return true;
}

// Half the extent that will be visible after the zoom. With factor 2 a width of 800 gives 200, so
// 400 remain in view. With factor 0 the present scale sets the size: at 1/50 a width of 1000
// shrinks to 20, hence a half of 10.
XPoint2 FoncZoomP::HalfSizes() const {
  TDessin* const d = GetDessin();
  if (d == nullptr) return XPoint2();
  Rect2 const area = VisibleArea(d);
  double const w = area.xMax - area.xMin;
  double const h = area.yMax - area.yMin;
  if (facteur == 0) {
    int32_t p = 1;
    int32_t u = 1;
    d->GetScale(&p, &u);
    double const k = u > 0 ? static_cast<double>(p) / u : 1.0;
    return XPoint2(w * k / 2, h * k / 2);
  }
  return XPoint2(w / (2.0 * facteur), h / (2.0 * facteur));
}

void FoncZoomP::Reticule2(XPoint3&) {
  TDessin* const d = GetDessin();
  if (d == nullptr) return;
  XPoint2 const c = GetLastPntP();
  Rect2 const r = RectAround(c, HalfSizes());
  d->StartPath();
  d->DrawRect(&r);
  d->EndPath();
  DrawCroixPleineVue(d, c);
}

short FoncZoomP::Do() {
  TDessin* const d = GetDessin();
  fNbClic = 0;
  if (d == nullptr) return 0;
  XPoint2 origin;
  int32_t p = 1;
  int32_t u = 1;
  d->GetScale(&origin, &p, &u);
  XPoint2 c;
  GetPntP(&c, 1);
  // Has to be taken before SetScale, since for factor 0 it depends on the view's present scale.
  XPoint2 const half = HalfSizes();
  bool const fits = NewScale(fNumFonction, facteur, p, u);
  d->ZoomRect(RectAround(c, half), VisibleArea(d), true);
  if (fits) d->SetScale(&c, p, u, 1);
  AfterZoom(fDoc, d);
  return 0;
}

// ---------------------------------------------------------------- dynamic zoom

FoncZoomD::FoncZoomD() {
  fNumFonction = kCmdZoomDynamique;
  fNbClicRequis = 2;
}

void FoncZoomD::Reticule(XPoint3& point) {
  if (fNbClic == 0) Fonction::Reticule(point);
}

// Draws the view once at a trial scale and then puts the old scale back, so each movement is
// measured from the same starting state. The members it fills are what Do uses at the second
// click.
void FoncZoomD::Reticule2(XPoint3&) {
  TDessin* const d = GetDessin();
  if (fNbClic != 1 || d == nullptr) return;
  d->GetScale(&centreVue, &pixels, &unites);
  if (pixels < 1 || unites < 1) return;
  XPoint2 c;
  GetPnt2(&c, 1);
  XPoint2 const q = GetLastPnt2();
  double const f = static_cast<double>(pixels) / unites;
  int32_t const h = fVue != nullptr ? fVue->GetHeight() : 0;
  // The vertical movement is turned into pixels by f and compared with half the view height. In a
  // view 600 high, 300 pixels up the y axis give 2, 150 down give 0.5, and 300 down give 0, which
  // the next test rejects.
  rapport = h > 0 ? 1 + 2 * (q.y - c.y) * f / h : 1.0;
  if (rapport * f > 0) d->SetScale(&c, rapport * f, 0);
  d->SetPhotoScale();
  if (d->UseOpenGL()) {
    if (fBase != nullptr) fBase->FlushGL(d, nullptr);
  } else if (fDoc != nullptr) {
    fDoc->Tracer(fVue != nullptr ? fVue : fDoc->GetZuNView());
  }
  // Restored from the saved whole numbers, not by dividing the trial scale again, so no rounding
  // builds up from one movement to the next.
  d->SetScale(&centreVue, pixels, unites, 0);
  d->SetPhotoScale();
}

short FoncZoomD::Do() {
  TDessin* const d = GetDessin();
  fNbClic = 0;
  if (d == nullptr) return 0;
  // A second click with no preview before it (a typed point) keeps the current scale.
  if (pixels < 1 || unites < 1) {
    XPoint2 centre;
    d->GetScale(&centre, &pixels, &unites);
    rapport = 1.0;
  }
  XPoint2 c;
  GetPnt2(&c, 1);
  // Uses the ratio of the last preview and does not work it out again from the second click. A
  // ratio of zero or less leaves the scale unchanged.
  double const f = pixels > 0 && unites > 0 ? rapport * pixels / unites : 0.0;
  if (f > 0) d->SetScale(&c, f, 0);
  AfterZoom(fDoc, d);
  return 0;
}

// ---------------------------------------------------------------- print frame

FoncCadrerPrint::FoncCadrerPrint() {
  fNumFonction = static_cast<uint32_t>(kCmdCadrerPrint);
  fNbClicRequis = 1;
}

// Besides the base start-up, makes the print frame visible in the preferences.
short FoncCadrerPrint::IFonction(TZunDoc* document, uint32_t command) {
  short const code = Fonction::IFonction(document, command);
  fNbClicRequis = 1;
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  if (prefs != nullptr && prefs->fPrintingParam != nullptr) prefs->fPrintingParam->cadreVisible = 1;
  // The frame's current centre is marked until the click gives the new one.
  TDessin* const d = GetDessin();
  if (d != nullptr && fBase != nullptr) {
    BaseDD::AnnexState& annex = fBase->Annex();
    d->StartPath();
    d->DrawMarker(XPoint2(annex.length1.Get(), annex.length2.Get()), 1,
                  gPref != nullptr ? gPref->couleurSelection.Get() : 0);
    d->EndPath();
  }
  return code;
}

void FoncCadrerPrint::Reticule(XPoint3&) {
  TDessin* const d = GetDessin();
  if (d == nullptr) return;
  XPoint2 c = GetLastPntP();
  if (fVue != nullptr) fVue->DrawCadreImpression(&c);
  DrawCroixPleineVue(d, c);
}

short FoncCadrerPrint::Do() {
  fNbClic = 0;
  TDessin* const d = GetDessin();
  // May still be null; the new centre is then stored without any frame being drawn.
  TZuNView* const view = fVue != nullptr ? fVue : fDoc != nullptr ? fDoc->GetZuNView() : nullptr;
  if (d == nullptr || fBase == nullptr) return 0;
  XPoint2 p;
  GetPntP(&p, 1);
  d->BeginDrawing(0);
  short const mode = d->SetWrMode(TDessin::kWriteErase);
  // The old frame is erased before the annex state is overwritten, because this call passes no
  // point and so depends on the stored centre.
  if (view != nullptr) view->DrawCadreImpression(nullptr);
  BaseDD::AnnexState& annex = fBase->Annex();
  annex.length1.Set(p.x);
  annex.length2.Set(p.y);
  d->SetWrMode(TDessin::kWriteDraw);
  if (view != nullptr) view->DrawCadreImpression(&p);
  // Gives back the write mode found on entry, so later drawing is not affected by the switch
  // between erasing and drawing.
  d->SetWrMode(mode);
  d->EndDrawing(fBase);
  return 0;
}
