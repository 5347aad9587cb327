// The layout of a text into lines and a frame, and all that follows from it: characteristic
// points, extent, emission as primitives, drawing and picking.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "elements/texts/Texte.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PointFunctions.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "model/PAInGreen.h"
#include "model/ProcAction.h"
#include "model/ProcDessin.h"
#include "model/StyleTexte.h"
#include "model/Table.h"
#include "platform/MacRoman.h"
#include "platform/graphics/TextLayout.h"

namespace {

using zun::platform::TextLayoutEngine;

constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;

// v scaled to `length` (reversed for a negative one); a zero vector stays zero.
XVecteur3 Scaled(XVecteur3 v, double length) { return v.Normer(length); }

// The frame's edges in the order the picking walks them: P3-P0, P0-P1, P1-P2, P2-P3.
constexpr int kEdges[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};

}  // namespace

// Both vectors hold one entry per line, and at least one even for an empty text, because count is
// the number of breaks plus one. The starts index fTexte directly: Layout turns each byte into
// exactly one char16_t, so the two numberings agree.
struct Texte::Lines {
  // The text width in model units at the style's height, and the line count.
  double width = 0.0;
  uint32_t count = 1;
  // Each line's first character and its width in layout units.
  std::vector<uint32_t> starts;
  std::vector<double> widths;
};

// Works in the style's own units and leaves out the base's length transform. Callers that need the
// drawn size, such as Get4Pt and DoSkelette, apply that transform or the ratio of the text's own
// height themselves.
Texte::Lines Texte::Layout(StyleTexte const& style) const {
  std::u16string text;
  int const length = Length();
  text.reserve(static_cast<std::size_t>(length));
  for (int k = 0; k < length; ++k) {
    text.push_back(static_cast<char16_t>(zun::platform::MacRomanToUnicode(static_cast<unsigned char>(fTexte[k]))));
  }
  // The paragraph width is divided by the height the characters really have: a width of 50 with a
  // height of 5 allows a line of 10 nominal sizes.
  double const h = Is(kHauteurPropre) ? fVecHauteur.Norme() : style.GetHauteurTexte();
  // The line width as the layout takes it, in 16.16 fixed point: a width too small for that
  // form, or none, does not wrap.
  double const fixed = fLargeurParagraphe / h * TextLayoutEngine::kNominalSize * 65536.0;
  double lineWidth = TextLayoutEngine::kNoWrap;
  // Both comparisons fail for infinity and NaN, so a zero height, which makes the division above
  // x/0 or 0/0, ends up as no wrapping.
  if (fixed >= 1.0 && fixed < 2147483647.0) lineWidth = std::floor(fixed) / 65536.0;
  bool const wraps = fLargeurParagraphe != 0.0 && lineWidth < TextLayoutEngine::kNoWrap;

  zun::platform::TextFont const font{zun::platform::MacRomanToUtf8(style.GetPoliceName(0)), style.GetFace()};
  TextLayoutEngine& engine = zun::platform::CurrentTextLayout();
  std::vector<uint32_t> const breaks = engine.BreakLines(text, font, lineWidth);
  Lines lines;
  // Breaks lie between lines: breaks at 5 and 9 in a text of 12 characters give three lines, 0 to
  // 5, 5 to 9 and 9 to 12.
  lines.count = static_cast<uint32_t>(breaks.size()) + 1;
  double widest = 0.0;
  uint32_t start = 0;
  for (uint32_t i = 0; i < lines.count; ++i) {
    uint32_t const end = i < breaks.size() ? breaks[i] : static_cast<uint32_t>(text.size());
    // With a paragraph width, a line counts the whole width unless it was ended by CR or LF.
    bool const endedByReturn = end > 0 && (text[end - 1] == kCR || text[end - 1] == kLF);
    // The last line follows the same rule, so one short word in a wrapping paragraph still makes
    // the frame as wide as the paragraph.
    double const w = !wraps || endedByReturn ? engine.Width(text, font, start, end) : lineWidth;
    lines.starts.push_back(start);
    lines.widths.push_back(w);
    widest = std::fmax(widest, w);
    start = end;
  }
  // The style's height is used here even when the text has its own; Get4Pt multiplies by the ratio
  // of the two afterwards. A widest line of 3 nominal sizes at a style height of 2.5 gives 7.5.
  lines.width = widest / TextLayoutEngine::kNominalSize * style.GetHauteurTexte();
  return lines;
}

// The mode decides what the optional table receives per line: 1 adds the width as a double, 2 the
// first character as a uint32_t, and other values add nothing. The table's elements must match
// that type. Those widths are in layout units, whereas *width is in model units.
void Texte::LargeurTexteNBLigne(double* width, uint32_t* lines, Table* table, short mode) const {
  Lines const laid = Layout(Style());
  *width = laid.width;
  *lines = laid.count;
  if (table == nullptr) return;
  for (uint32_t i = 0; i < laid.count; ++i) {
    if (mode == 1) table->Ajouter(&laid.widths[i]);
    if (mode == 2) table->Ajouter(&laid.starts[i]);
  }
}

// A text with its own height keeps the style's proportion between spacing and height: spacing 3
// for a style height of 2 becomes 6 when the height vector is 4 long. The base's length transform
// is applied only in the other case.
double Texte::Interligne(StyleTexte const& style) const {
  double spacing = style.GetInterligne();
  if (Is(kHauteurPropre)) {
    XVecteur3 height;
    GetVecHauteur(&height);
    double const hs = style.GetHauteurTexte();
    return hs != 0.0 ? spacing * height.Norme() / hs : spacing;
  }
  if (GetBase() != nullptr) GetBase()->TransformeLongueur(&spacing);
  return spacing;
}

// Corners run top left, bottom left, bottom right, top right, with up along the height vector.
// Although const, the method also rewrites the stored height and width vectors and fOrigineTrace;
// GetOrigineTrace and GetParamDessin count on these side effects, so they must stay even if a
// caller ignores the corners.
void Texte::Get4Pt(XPoint3* corners, XPoint3* points) const {
  StyleTexte const style = Style();
  Lines const lines = Layout(style);
  double const hs = style.GetHauteurTexte();
  double const ratio = style.GetLargeurSurHauteur();
  bool const freeHeight = Is(kHauteurPropre);
  if (!freeHeight) {
    // The style's height rules: the stored vectors follow a change of it. A zero height vector
    // gives no ratio, and is left as it is.
    double const stored = fVecHauteur.Norme();
    // With a stored height of 2 and a style height of 3, r is 1.5 and a width vector of length 4
    // becomes 6. A style height of 0 is turned into r = 1, since scaling by 0 would destroy the
    // directions of both vectors for good.
    double r = stored > 0.0 ? hs / stored : 1.0;
    if (r == 0.0 || !std::isfinite(r)) r = 1.0;
    if (r != 1.0) {
      double const widthLength = fVecLargeur.Norme();
      fVecHauteur.Normer(hs);
      fVecLargeur.Normer(widthLength * r);
    }
  }
  XPoint3 origin;
  GetOrigine(&origin);
  XVecteur3 vL, vH;
  GetVecLargeur(&vL);
  GetVecHauteur(&vH);
  XVecteur3 const vF = vH;
  double width = lines.width;
  double h = hs;
  double const spacing = Interligne(style);
  if (freeHeight) {
    double const k = hs != 0.0 ? vH.Norme() / hs : 1.0;
    width *= k;
    h = vH.Norme();
  } else if (GetBase() != nullptr) {
    GetBase()->TransformeLongueur(&width);
    GetBase()->TransformeLongueur(&h);
  }
  vL = Scaled(vL, width * ratio);
  // The count is unsigned but at least 1, so the subtraction cannot wrap. A height of 10 with
  // three lines spaced 12 apart gives 34.
  double const frameHeight = h + (lines.count - 1) * spacing;
  XPoint3 const top = origin + vH;
  XVecteur3 const down = Scaled(vH, -frameHeight);
  // In that example the top lies 10 above the origin and the bottom 24 below it, which is the base
  // of the third line.
  XPoint3 p[4] = {top, top + down, top + vL + down, top + vL};
  // Truncation drops a gap of less than one unit: height 10 and spacing 12 give a margin of 2,
  // while spacing 10.8 gives none.
  double const margin = std::trunc(std::fabs(h - spacing));
  XVecteur3 const a = Scaled(vL, margin);
  // Since down points against the height vector, the negative length makes b point up, and a
  // points along the width. Each corner thus moves outwards, and the bottom ones go a further
  // quarter of the height lower: in the example the frame runs from 12 above the origin to 28.5
  // below.
  XVecteur3 const b = Scaled(down, -margin);
  p[0] = p[0] - a + b;
  p[1] = p[1] - a - b - vF * 0.25;
  p[2] = p[2] + a - b - vF * 0.25;
  p[3] = p[3] + a + b;

  // Numbers the points: 0 is the origin, 1 to 3 the top edge, 4 to 6 the middle, 7 to 9 the
  // bottom, each from left to right. 10 and 11 sit on the sides at half the height of the first
  // line, 12 and 13 at half that of the last. The corners are captured by reference, so a later
  // call sees them moved.
  auto characteristic = [&](XPoint3 (&pts)[kNbPoints]) {
    pts[0] = origin;
    pts[1] = p[0];
    pts[2] = Milieu(p[0], p[3]);
    pts[3] = p[3];
    pts[4] = Milieu(p[0], p[1]);
    pts[5] = Milieu(p[0], p[2]);
    pts[6] = Milieu(p[3], p[2]);
    pts[7] = p[1];
    pts[8] = Milieu(p[1], p[2]);
    pts[9] = p[2];
    pts[10] = p[0] - b - vF * 0.5;
    pts[11] = p[3] - b - vF * 0.5;
    pts[12] = p[1] + b + vF * 0.75;
    pts[13] = p[2] + b + vF * 0.75;
  };
  fOrigineTrace = origin;
  // The stored origin marks the chosen attachment point, so the whole frame is shifted until that
  // point falls on it. With 5, the frame's centre lands on the origin. The text then starts at the
  // shifted fOrigineTrace; other values leave it at the origin.
  if (fAttachPt >= 1 && fAttachPt <= 13) {
    XPoint3 pts[kNbPoints];
    characteristic(pts);
    XVecteur3 const d = pts[fAttachPt] - origin;
    for (XPoint3& corner : p) corner = corner - d;
    fOrigineTrace = origin - d;
  }
  for (int k = 0; k < 4; ++k) corners[k] = p[k];
  // This has to come after the shift, so that the points match the corners returned. Point 0 stays
  // the stored origin, and the attachment point now coincides with it.
  if (points != nullptr) {
    XPoint3 pts[kNbPoints];
    characteristic(pts);
    for (uint32_t k = 0; k < kNbPoints; ++k) points[k] = pts[k];
  }
}

XPoint3 Texte::GetOrigineTrace() const {
  // fOrigineTrace is a by-product of Get4Pt, which CalculEncombrement runs, so it is out of date
  // whenever the extent is.
  if (Is(kElemExtentStale)) CalculEncombrement();
  return fOrigineTrace;
}

void Texte::GetParamDessin(StyleTexte& style, XPoint3& origin, XVecteur3& height, XVecteur3& width,
                           double& lineSpacing, double& paragraphWidth) const {
  double h = style.GetHauteurTexte();
  paragraphWidth = fLargeurParagraphe;
  if (GetBase() != nullptr) {
    GetBase()->TransformeLongueur(&h);
    GetBase()->TransformeLongueur(&paragraphWidth);
  }
  GetVecHauteur(&height);
  // A length other than the style's means that the stored vectors may not have followed a style
  // change yet; the extent's computation rescales them, and the vector is read again. A text with
  // its own height usually differs and so pays for a layout on each call.
  if (height.Norme() != h) {
    CalculEncombrement();
    GetVecHauteur(&height);
  }
  if (!Is(kHauteurPropre)) height.Normer(h);
  GetVecLargeur(&width);
  lineSpacing = style.GetInterligne();
  if (GetBase() != nullptr) GetBase()->TransformeLongueur(&lineSpacing);
  // Here h and the spacing have both been through the base's transform, so their quotient is that
  // of the style's values, as in Interligne.
  if (Is(kHauteurPropre) && h != 0.0) lineSpacing *= height.Norme() / h;
  origin = GetOrigineTrace();
}

short Texte::CalculEncombrement() const {
  XPoint3 corners[4];
  Get4Pt(corners, nullptr);
  XPoint3 min = corners[0], max = corners[0];
  for (XPoint3 const& corner : corners) {
    min = Min(min, corner);
    max = Max(max, corner);
  }
  SetEncombrement(&min, &max);
  return 1;
}

// ---------------------------------------------------------------- emission

void Texte::SetElementPen(ProcAction& pa) const {
  pa.ActionPlume(static_cast<uint32_t>(GetTexture()), static_cast<uint32_t>(GetEpaisseur()),
                 GetCouleur(pa.IsForEdit() ? 1 : 0), GetPattern());
}

// Sets no pen, so that the caller decides: DoExploseMultiline sets the element's own first, while
// Trace keeps the one it has selected.
short Texte::EmitLines(ProcAction& pa, StyleTexte& style) const {
  XVecteur3 vH;
  GetVecHauteur(&vH);
  XPoint3 at = GetOrigineTrace();
  // Only the direction of vH counts here, so it does no harm that it was read before
  // GetOrigineTrace might rescale the stored vectors.
  XVecteur3 const step = Scaled(vH, -Interligne(style));
  Lines const lines = Layout(style);
  int const length = Length();
  // The same for every line: asked once, as it may lay the whole text out again.
  bool asked = false;
  XPoint3 origin;
  XVecteur3 height, width;
  double spacing = 0.0, paragraphWidth = 0.0;
  for (uint32_t k = 0; k < lines.count; ++k) {
    uint32_t const start = lines.starts[k];
    uint32_t const end = k + 1 < lines.count ? lines.starts[k + 1] : static_cast<uint32_t>(length);
    std::string const line(fTexte + start, fTexte + end);
    if (!line.empty() && line[0] != 0 && lines.width != 0.0) {
      if (!asked) GetParamDessin(style, origin, height, width, spacing, paragraphWidth);
      asked = true;
      pa.ActionStyleTxt(style);
      pa.ActionTxt(at, height, width, style.GetInterligne(), paragraphWidth, line.c_str());
    }
    // A line that was not emitted still takes its place, which keeps the following ones at their
    // proper height.
    at = at + step;
  }
  return 0;
}

short Texte::DoExploseMultiline(ProcAction& pa) const {
  SetElementPen(pa);
  StyleTexte style = Style();
  return EmitLines(pa, style);
}

short Texte::DoSkelette(ProcAction& pa) const {
  SetElementPen(pa);
  StyleTexte const style = Style();
  XVecteur3 vH, vL;
  GetVecHauteur(&vH);
  GetVecLargeur(&vL);
  double h = style.GetHauteurTexte();
  if (Is(kHauteurPropre)) {
    h = vH.Norme();
  } else if (GetBase() != nullptr) {
    GetBase()->TransformeLongueur(&h);
  }
  double const unit = h / TextLayoutEngine::kNominalSize * style.GetLargeurSurHauteur();
  XPoint3 const origin = GetOrigineTrace();
  XPoint3 at = origin;
  XVecteur3 const step = Scaled(vH, -Interligne(style));
  Lines const lines = Layout(style);
  XPoint3 end;
  for (double const w : lines.widths) {
    if (w != 0.0) {
      end = at + Scaled(vL, w * unit);
      pa.ActionSeg(end, at);
    }
    // After the loop this holds the start of the last line, from which the closing segment rises
    // to the top of the first one. There is at least one line, so it is always set.
    end = at;
    at = at + step;
  }
  pa.ActionSeg(end, origin + vH);
  return 0;
}

// The answer is that of the frame's closing segment, or 0 for a text without a frame; what the
// text itself returns is not passed on.
short Texte::DoExplosion(ProcAction& pa) const {
  SetElementPen(pa);
  short answer = 0;
  if (fEncadrement == kEncadre) {
    XPoint3 p[4];
    Get4Pt(p, nullptr);
    pa.ActionSeg(p[0], p[1]);
    pa.ActionSeg(p[1], p[2]);
    pa.ActionSeg(p[2], p[3]);
    answer = pa.ActionSeg(p[3], p[0]);
  }
  if (IsEmpty() || Is(kElemSimplified)) {
    DoSkelette(pa);
  } else {
    StyleTexte style = Style();
    pa.ActionStyleTxt(style);
    DoExploseMultiline(pa);
  }
  return answer;
}

// ---------------------------------------------------------------- drawing

void Texte::TraceSkelette(TDessin* d) {
  ProcDessin drawing(d, ProcAction::kTracing);
  DoSkelette(drawing);
}

// Answers 1 when the element is not shown and nothing was drawn, 0 after drawing.
unsigned char Texte::Trace(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  bool const selected = Is(kElemSelected);
  if (selected) {
    d->SelectPen(0, 0, zun::SelectionColour());
    if (zun::ShowsSelectedExtent()) TraceEncombrement(d);
  } else {
    d->SelectPen(0, 0, GetCouleur(0));
  }
  if (IsEmpty() || Is(kElemSimplified)) {
    TraceSkelette(d);
  } else {
    XVecteur3 view(0.0, 0.0, 1.0);
    if (d->GetProj() != nullptr) {
      XPoint3 target;
      d->GetPlanProj(target, view);
    }
    if (GetNormal(0).EstPresqueOrtho(view)) {
      // Seen edge-on, characters would be a smear: the skeleton shows where the text lies.
      TraceSkelette(d);
    } else {
      // The characters in the pen chosen above.
      ProcDessin drawing(d, ProcAction::kTracing);
      StyleTexte style = Style();
      // DoExploseMultiline would set the element's own pen and lose the selection colour, hence
      // the direct call.
      EmitLines(drawing, style);
    }
  }
  if (fEncadrement == kEncadre || selected) {
    XPoint3 p[4];
    Get4Pt(p, nullptr);
    d->StartPath();
    for (int k = 0; k < 4; ++k) d->DrawSeg(p[k], p[(k + 1) % 4], k == 0 ? 1 : 0);
    d->EndPath();
  }
  return 0;
}

void Texte::TraceEncombrement(TDessin* d) {
  XPoint3 min, max;
  if (GetEncombrement(&min, &max) == 0) return;
  d->ResetPosInPatLine();
  d->StartPath();
  XPoint3 target;
  XVecteur3 view(0.0, 0.0, 1.0);
  d->GetPlanProj(target, view);
  // The box is drawn flat at the lowest z, so it appears only when looking along the z axis; other
  // views get just the two markers.
  if (view.EstPresqueParallele(XVecteur3(0.0, 0.0, 1.0))) {
    XPoint3 const corners[5] = {{min.x, min.y, min.z}, {min.x, max.y, min.z}, {max.x, max.y, min.z},
                                {max.x, min.y, min.z}, {min.x, min.y, min.z}};
    for (int k = 0; k < 4; ++k) d->DrawSeg(corners[k], corners[k + 1], k == 0 ? 1 : 0);
  }
  d->DrawMarker(&min, 3, gToClut[0]);
  d->DrawMarker(&max, 3, gToClut[0]);
  d->EndPath();
}

unsigned char Texte::CoupeGreen(TDessin* d) {
  unsigned char answer = 0;
  PACoupePlan cut(d, &answer);
  int16_t const frame = fEncadrement;
  // Forces the frame for the time of the cut, so that DoExplosion hands its four sides to the test
  // even for an unframed text. The cut writes its result through the pointer it was given. The
  // real value must be put back, because drawing and explosion read it.
  fEncadrement = kEncadre;
  DoExplosion(cut);
  fEncadrement = frame;
  return answer;
}

// ---------------------------------------------------------------- picking

short Texte::GetPt(XPoint3* p, uint32_t code) const {
  // The code is unsigned, so a negative number converted to it is refused here too; *p is then
  // left untouched.
  if (code >= kNbPoints) return -1;
  XPoint3 corners[4], points[kNbPoints];
  Get4Pt(corners, points);
  *p = points[code];
  return 0;
}

short Texte::CoinProche(XPoint3* p) {
  XPoint3 corners[4], points[kNbPoints];
  Get4Pt(corners, points);
  short nearest = 0;
  double best = 134217727.0;
  // The strict comparison lets the lowest number win a tie. The result can be given to GetPt as
  // its code.
  for (uint32_t k = 0; k < kNbPoints; ++k) {
    double const d = Distance(points[k], *p);
    if (d < best) {
      best = d;
      nearest = static_cast<short>(k);
    }
  }
  return nearest;
}

// Adds up the signed angles under which the edges are seen from p: from the centre of a square 4 x
// 90 = 360, from outside they cancel to 0. The point must lie in the text's plane, so callers
// project it first.
bool Texte::Contient(XPoint3 const* p) const {
  XVecteur3 const n = GetNormal(0);
  XPoint3 corners[4];
  Get4Pt(corners, nullptr);
  double sum = 0.0;
  for (auto const& edge : kEdges) {
    XPoint3 const& previous = corners[edge[0]];
    XPoint3 const& next = corners[edge[1]];
    if (previous == next) continue;
    double const angle = Angle3Pt(&previous, p, &next).GetAngleDegres();
    sum += ((previous - *p) ^ (next - *p)).EstDeMemeSens(n) ? angle : -angle;
  }
  // Truncation discards rounding errors below one degree, which would otherwise make outside
  // points count as inside.
  return std::trunc(sum) != 0.0;
}

XPoint3* Texte::PointProche(XPoint3* p) {
  XPoint3 corners[4];
  Get4Pt(corners, nullptr);
  XPlan plane;
  GetPlan(plane, 0);
  XPoint3 const q = plane.Projette(*p);
  // A point over the text is returned as it came, not projected. Otherwise *p is overwritten with
  // the nearest foot, measured from the original point rather than from its projection.
  if (Contient(&q)) return p;
  XPoint3 nearest = *p;
  double best = 2e20;
  for (auto const& edge : kEdges) {
    XPoint3 const& a = corners[edge[0]];
    XPoint3 const& b = corners[edge[1]];
    if (a == b) continue;
    XPoint3 const foot = p->PlusProcheD(a, b - a);
    double const d = Distance(foot, *p);
    if (d < best) {
      best = d;
      nearest = foot;
    }
  }
  *p = nearest;
  return p;
}

double Texte::DistPtElem(XPoint3* p) {
  XPoint3 corners[4];
  Get4Pt(corners, nullptr);
  XPlan plane;
  GetPlan(plane, 0);
  XPoint3 const q = plane.Projette(*p);
  // Any point whose projection falls within the frame is at distance 0, however far it is from the
  // plane.
  if (Contient(&q)) return 0.0;
  double best = 2e20;
  for (auto const& edge : kEdges) {
    XDroite side;
    side.InitFini(corners[edge[0]], corners[edge[1]]);
    // An edge of no length gives no direction for a line, so the distance to its corner is used
    // instead.
    best = std::fmin(best, corners[edge[0]] == corners[edge[1]] ? Distance(corners[edge[0]], *p) : side.Distance(*p));
  }
  return best;
}
