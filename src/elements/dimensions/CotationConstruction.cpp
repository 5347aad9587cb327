// Rebuilding dimensions from their construction records, editing the sub-dimensions of a linear
// dimension, and writing a measured value into a dimension text.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/SystemUtils.h"
#include "base/Utilitaires.h"
#include "database/BaseDD.h"
#include "elements/curves/Cercle.h"
#include "elements/dimensions/Cotation.h"
#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"
#include "model/StyleCotation.h"
#include "model/Unite.h"
#include "model/UniteListe.h"
#include "prefs/PreferenceApp.h"

namespace {

// Crossings asked of one element, and the most kept overall.
constexpr int32_t kMaxCrossings = 200;
constexpr uint32_t kMaxSousCotAuto = 200;

// Works on its own copy, because Normer changes the vector it is called on; the caller's vector
// keeps its length.
XVecteur3 Unit(XVecteur3 v) { return v.Normer(1.0); }

// The template with each "^0" replaced by `value` as `write` formats it.
template <class Write>
std::string ReplaceValue(char const* tpl, Write const& write) {
  std::string out;
  if (tpl == nullptr) return out;
  // A text field may be filled without a closing zero within these 31 characters, so the scan is
  // bounded here. A "^" that ends the template has no partner inside the length and is copied as
  // it stands. What `write` returns goes straight to the output and is not searched again for
  // "^0".
  std::size_t const length = strnlen(tpl, Cotation::kTailleTexte - 1);
  for (std::size_t i = 0; i < length; ++i) {
    if (tpl[i] == '^' && i + 1 < length && tpl[i + 1] == '0') {
      out += write();
      ++i;
    } else {
      out += tpl[i];
    }
  }
  return out;
}

}  // namespace

// The closeness test comes before the order test, so a value just below an entry is refused too.
// With {0, 100}, 50 shifts 100 up and gives {0, 50, 100}, whereas 99.5 meets 100 at a distance of
// 0.5 and leaves the table and `n` alone. An empty table takes the value at once.
void InserTab(double v, double* tab, int32_t& n) {
  for (int32_t i = 0; i < n; ++i) {
    if (std::fabs(tab[i] - v) < 1.0) return;
    if (tab[i] > v) {
      std::memmove(tab + i + 1, tab + i, sizeof(double) * static_cast<std::size_t>(n - i));
      tab[i] = v;
      ++n;
      return;
    }
  }
  tab[n++] = v;
}

// ---------------------------------------------------------------- value texts

std::string Cotation::TraiterTexte(StyleCotation const* s, char const* tpl, double value) const {
  BaseDD* const base = GetBase();
  Unite* own = base != nullptr ? base->GetUniteLongeur() : nullptr;
  Unite chosen;
  Unite* unit = own;
  if (s != nullptr && base != nullptr && s->GetUnite() != base->GetUniteLongeurIndex() && gPref != nullptr &&
      gPref->uniteListe != nullptr) {
    UniteListe* const units = gPref->uniteListe;
    // The list is left as it was found: it is unlocked afterwards only if it was not locked on
    // entry. The unit is copied into `chosen` before that, since the lambda below uses it after
    // the unlock.
    bool const wasLocked = units->IsLocked();
    if (auto* entry = static_cast<ElemUnite*>(units->GetElement(s->GetUnite()))) {
      chosen.IUnite(entry->GetUnitePtr());
      unit = &chosen;
    }
    if (!wasLocked) units->Unlock();
  }
  // The formatting runs once for each "^0". Without a database there is no unit at all, and the
  // plain "%g" form of the value is written.
  return ReplaceValue(tpl, [&] {
    char text[Unite::kTextSize] = {};
    if (unit != nullptr) {
      unit->NumToPouce(value, text);
    } else {
      std::snprintf(text, sizeof text, "%g", value);
    }
    return std::string(text);
  });
}

std::string CotationA::TraiterTexte(StyleCotation const*, char const* tpl, double value) const {
  return ReplaceValue(tpl, [&] {
    // Room for the whole value, however large.
    long double const v = value;
    // The first call only measures. For 45 it answers 5, the length of "45.00"; the buffer then
    // gets 6 bytes for the closing zero, which the final resize drops again.
    int const length = std::snprintf(nullptr, 0, "%.2Lf", v);
    if (length <= 0) return std::string();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.2Lf", v);
    text.resize(static_cast<std::size_t>(length));
    return text;
  });
}

// ---------------------------------------------------------------- linear rebuilds

short CotationL::ExecuteHisto(Historique* h) {
  // Tools that share a rebuild are told apart again inside it: 1511 and 1513 in the automatic one,
  // and 1504 and 1505 (radius) against 1506 and 1507 (diameter) in the radial ones.
  switch (h->GetNumFonction()) {
    case 1500:
      return FCrCotationL(h);
    case 1501:
    case 1511:
    case 1513:
      return FCrCotationLAuto(h);
    case 1502:
    case 1503:
      return FCrCotationLChaine(h);
    case 1504:
    case 1506:
      return FCrCotationLRadialInt(h);
    case 1505:
    case 1507:
      return FCrCotationLRadial(h);
    default:
      return -1;
  }
}

short CotationL::FCrCotationL(Historique* h) {
  if (fNbSousCot == 0) return -1;
  BaseDD* const base = GetBase();
  XVecteur3 normal;
  XPoint3 a, b, c;
  short code = h->GetVec(&normal, 1);
  code |= h->GetPt(&a, 2, base);
  code |= h->GetPt(&b, 3, base);
  if (a == b) return -1;
  h->GetPt(&c, 4, base);
  // The part of c's distance that is perpendicular to the line a-b. Both measured points are moved
  // by it, so the dimension line passes through c and stays parallel to a-b, with the measured
  // length unchanged.
  XVecteur3 const offset = c - c.PlusProcheD(a, b);
  XPoint3 const a2 = a + offset, b2 = b + offset;
  SetCotation(a2, b2, normal, -1);
  double extension = offset.Norme();
  // The sign tells the side of the measured points on which the line lies, and agrees with the
  // (foot - p) * side of the chained rebuild. For a = (0, 0), b = (1000, 0), c = (300, 200) and
  // the normal (0, 0, 1), the offset is (0, 200) and the extension -200.
  if ((offset ^ (b2 - a2)).GetComposantLineaire(normal) < 0.0) extension = -extension;
  Init1(extension, Distance(a2, b2), extension, nullptr);
  return IsCoherent() ? code : -1;
}

short CotationL::FCrCotationLChaine(Historique* h) {
  uint32_t const m = h->GetNbPntC();
  // The record must measure exactly the sub-dimensions the element holds: any other count would
  // write past them.
  if (m < 5 || m - 4 != fNbSousCot) return -1;
  BaseDD* const base = GetBase();
  XVecteur3 normal, d;
  XPoint3 first, last, position;
  short code = h->GetVec(&normal, 1);
  code |= h->GetVec(&d, 2);
  code |= h->GetPt(&first, 3, base);
  code |= h->GetPt(&last, m - 1, base);
  code |= h->GetPt(&position, m, base);
  XVecteur3 span = last - first;
  d.Limiter(1000.0);
  span.Limiter(1000.0);
  // Turns d so that it runs from the first measured point towards the last, whichever way the
  // record gives it.
  d.Normer(1000.0 * Signe(d * span));
  if (d.EstVide()) return -1;
  XPoint3 const origin = XPlan(first, d).IntersectionC(position, d);
  // The extremity lies one d beyond the origin and so gives the direction, not the end of the
  // chain, which follows from the lengths set below.
  SetCotation(origin, origin + d, normal, -1);
  XVecteur3 side = d ^ normal;
  side.Normer(1000.0);
  XPoint3 previous;
  for (uint32_t i = 0; i <= m - 4; ++i) {
    XPoint3 p;
    code |= h->GetPt(&p, i + 3, base);
    XPoint3 const foot = XPlan(p, d).IntersectionC(position, d);
    // d and side are both 1000 long, so dividing a product with either by 1000 leaves a plain
    // length.
    double const extension = ((foot - p) * side) / 1000.0;
    if (i == 0) {
      Init2(extension);
    } else {
      // Lengths between neighbouring feet are rounded to whole units, 1234.6 becoming 1235. The
      // first point has no foot before it and sets only the first extension.
      Init3(i, std::rint(((foot - previous) * d) / 1000.0), extension, nullptr, nullptr);
    }
    previous = foot;
  }
  Modified();
  return IsCoherent() ? code : -1;
}

short CotationL::FCrCotationLAuto(Historique* h) {
  BaseDD* const base = GetBase();
  if (base == nullptr) return -1;
  XVecteur3 normal;
  XPoint3 a, b, position;
  short code = h->GetVec(&normal, 1);
  code |= h->GetPt(&a, 2, base);
  code |= h->GetPt(&b, 3, base);
  code |= h->GetPt(&position, 4, base);
  if (a == b) return -1;
  uint32_t const tool = h->GetNumFonction();
  double table[kMaxCrossings] = {};
  int32_t entries = 0;
  uint32_t const count = base->GetNbElem();
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* const e = base->ElementAt(id);
    if (e == nullptr || e->Is(kElemDead)) continue;
    double found[kMaxCrossings];
    int32_t const n = tool == 1511 ? e->FInterBipSO(a, b, found, kMaxCrossings) : e->FInterBip(a, b, found, kMaxCrossings);
    // Stopping at kMaxCrossings - 1 entries keeps free the extra place InserTab needs. The bound
    // on k guards `found` should the element report more crossings than it was given room for.
    for (int32_t k = 0; k < n && k < kMaxCrossings && entries < kMaxCrossings - 1; ++k) InserTab(found[k], table, entries);
  }
  if (entries < 2) return -1;
  if (tool == 1513 && entries > 2) {
    // Tool 1513 measures overall: {0, 300, 800, 2000} shrinks to {0, 2000}, one sub-dimension.
    table[1] = table[entries - 1];
    entries = 2;
  }
  // As many sub-dimensions as the reserved room holds behind the fixed part and the record.
  uint64_t const fixed = TailleFixe(0) + h->GetTaille();
  // The comparison comes before the subtraction because the sizes are unsigned. With 200 bytes
  // left, 200 / 64 gives 3 sub-dimensions, and the crossings beyond the fourth are dropped.
  uint64_t const fit = GetTailleMax() > fixed ? (GetTailleMax() - fixed) / kDiskSizeSousCot : 0;
  uint32_t n = static_cast<uint32_t>(entries - 1);
  if (fit < n) n = static_cast<uint32_t>(fit);
  if (n > kMaxSousCotAuto) n = kMaxSousCotAuto;
  if (n == 0) return -1;
  // Only places beyond the present count are constructed, so existing sub-dimensions keep their
  // texts through a rebuild. The count must be raised before the loop below, as GetSousCotL
  // answers null beyond it.
  for (uint32_t i = fNbSousCot; i < n; ++i) new (SousCot() + i) SousCotL;
  fNbSousCot = n;

  XVecteur3 d = b - a;
  d.Limiter(1000.0);
  XVecteur3 side = d ^ normal;
  side.Normer(1000.0);
  XPoint3 const crossing = a + Unit(d) * table[0];
  XPoint3 const origin = XPlan(crossing, d).IntersectionC(position, d);
  // One extension serves every boundary, since all crossings lie on the line a-b and the dimension
  // line is parallel to it.
  double const extension = ((origin - crossing) * side) / 1000.0;
  SetCotation(origin, origin + d, normal, -1);
  Init2(extension);
  for (uint32_t i = 1; i <= n; ++i) {
    // Lengths are rounded to multiples of 10: crossings 1234.6 apart give 1230.
    double const length = 10.0 * std::rint((table[i] - table[i - 1]) / 10.0);
    if (GetSousCotL(i)->texte[0] == 0) {
      char text[kTailleTexte] = {};
      std::snprintf(text, sizeof text, "%s", GetZunMessage(18));
      Init3(i, length, extension, nullptr, text);
    } else {
      Init3(i, length, extension, nullptr, nullptr);
    }
  }
  Modified();
  SetTaille(static_cast<uint32_t>(TailleFixe(n) + h->GetTaille()));
  return IsCoherent() ? code : -1;
}

short CotationL::FCrCotationLRadial(Historique* h) { return FCrRadial(h, false); }

short CotationL::FCrCotationLRadialInt(Historique* h) { return FCrRadial(h, true); }

short CotationL::FCrRadial(Historique* h, bool onCircle) {
  if (fNbSousCot == 0) return -1;
  PntC* reference = nullptr;
  // Point 2 must refer to a circle by its identifier. Centre and radius are taken from that
  // element at each rebuild, so the dimension follows a circle that has changed.
  if (h->GetPntCPtr(&reference, 2) != 0 || reference->GetId1() == 0) return -1;
  ElemBase* const named = Lien(reference->GetId1());
  if (named == nullptr || named->GetType() != kTypeCercle) return -1;
  XPoint3 centre;
  static_cast<Cercle*>(named)->GetCentre(&centre);
  double const radius = static_cast<Cercle*>(named)->GetRayon();

  BaseDD* const base = GetBase();
  XVecteur3 normal;
  XPoint3 a, b;
  short code = h->GetVec(&normal, 1);
  code |= h->GetPt(&a, 2, base);
  code |= h->GetPt(&b, 3, base);
  if (a == b) return -1;
  double r = radius;
  if (onCircle) {
    XVecteur3 toA = a - centre;
    r = Distance(centre, centre + toA.Normer(radius));
  }
  uint32_t const tool = h->GetNumFonction();
  bool const isRadius = tool == 1504 || tool == 1505;
  XVecteur3 towardsB = b - centre;
  // A diameter starts on the far side of the circle from b. With the centre at (0, 0), radius 500
  // and b = (800, 0), the origin is (-500, 0) and the measure 1000; a radius starts at the centre
  // and measures 500.
  XPoint3 const origin = isRadius ? centre : centre - towardsB.Normer(r);
  double const measured = isRadius ? r : 2.0 * r;
  SetCotation(origin, b, normal, -1);
  Init2(0.0);
  if (onCircle) {
    Init1(1.0, measured, 0.0, nullptr);
  } else {
    XVecteur2 offset(Distance(origin, b) - measured / 2.0, 0.0);
    Init1(1.0, measured, 0.0, &offset);
  }
  return IsCoherent() ? code : -1;
}

// ---------------------------------------------------------------- sub-dimension edits

short CotationL::SuppressionSousCot(uint32_t k) {
  uint32_t const n = fNbSousCot;
  // The last remaining sub-dimension cannot be removed. `removed` is the 1-based place that the
  // memmove below closes; for the last place it moves nothing.
  if (n <= 1 || k > n) return 0;
  uint32_t removed = k + 1;
  if (k == 0) {
    fRappel1 = GetSousCotL(1)->rappel;
    // The direction is saved before the origin moves to boundary 1, and boundary 1 is computed
    // while the first length is still in place. The extension of that boundary becomes the first
    // one.
    XVecteur3 const along = fExtremite - fOrigine;
    fOrigine = Borne(1);
    fExtremite = fOrigine + along;
    removed = 1;
  } else if (k < n) {
    SousCotL* const kept = GetSousCotL(k);
    SousCotL const* const next = GetSousCotL(k + 1);
    // Removing an inner boundary merges its two neighbours: lengths 300, 500, 200 with k = 1
    // become 800, 200. The merged one ends where the next one ended and so takes over its
    // extension.
    kept->longueur += next->longueur;
    kept->rappel = next->rappel;
  } else {
    removed = n;
  }
  SousCotL* const subs = SousCot();
  std::memmove(subs + (removed - 1), subs + removed, sizeof(SousCotL) * (n - removed));
  subs[n - 1].longueur = 0.0;
  fNbSousCot = n - 1;
  return 1;
}

void CotationL::GetPlanTexte(XVecteur3& u, XVecteur3& v, XVecteur3& w) const {
  GetPlan(u, v, w);
  StyleCotation style;
  GetStyleCotation(&style);
  if (!style.Is(StyleCotation::kTtop)) return;
  // Turns the text axes half a turn when u points towards negative x. When u.x is 0, v.x and then
  // u.y decide. Reversing both u and v leaves w valid: u = (-1, 0, 0), v = (0, -1, 0) become (1,
  // 0, 0), (0, 1, 0).
  if (u.x < 0.0 || (u.x == 0.0 && (v.x > 0.0 || (v.x == 0.0 && u.y < 0.0)))) {
    u = u * -1.0;
    v = v * -1.0;
  }
}

XPoint3 CotationL::GetTextePos(uint32_t i) const {
  XVecteur3 u, v, w;
  GetPlanTexte(u, v, w);
  XPoint3 start;
  GetPt(&start, i == 0 ? 0 : i - 1);
  SousCotL const* const sub = GetSousCotL(i);
  if (sub == nullptr) return start;
  // GetPt answers a placed point while the text offset is stored untransformed, so the offset goes
  // through the database's length transform before the two are added.
  double x = sub->position.x, y = sub->position.y;
  if (GetBase() != nullptr) {
    GetBase()->TransformeLongueur(&x);
    GetBase()->TransformeLongueur(&y);
  }
  return start + u * x + v * y;
}

uint32_t CotationL::ChercherSousCotLIndex(XPoint3 const& p, short mode) const {
  uint32_t nearest = 1;
  double best = 1e20;
  for (uint32_t i = 1; i <= fNbSousCot; ++i) {
    XPoint3 at;
    if (mode == 1) {
      at = GetTextePos(i);
    } else {
      XPoint3 a, b;
      GetPt(&a, i - 1);
      GetPt(&b, i);
      at = a + (b - a) * 0.5;
    }
    double const d = Distance(at, p);
    // The strict comparison lets the lower index win a tie; without any sub-dimension the answer
    // is still 1.
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

// ---------------------------------------------------------------- angular rebuild

short CotationA::ExecuteHisto(Historique* h) { return h->GetNumFonction() == 1508 ? FCrCotationA(h) : -1; }

short CotationA::FCrCotationA(Historique* h) {
  BaseDD* const base = GetBase();
  XVecteur3 normal;
  XPoint3 c, p1, p2, q, t;
  short code = h->GetVec(&normal, 1);
  code |= h->GetPt(&c, 2, base);
  code |= h->GetPt(&p1, 3, base);
  code |= h->GetPt(&p2, 4, base);
  code |= h->GetPt(&q, 5, base);
  if (h->GetNbPntC() >= 6) {
    h->GetPt(&t, 6, base);
  } else {
    t = q;
  }
  if (c == p1 || p1 == p2) return -1;
  XVecteur3 const u = Unit(p1 - c);
  XVecteur3 const v = Unit(normal ^ (p1 - c));
  // Only the distance of q from the centre counts; its direction matters just when it also stands
  // in for a missing sixth point as the text position.
  double const r = Distance(c, q);
  XVecteur3 toP2 = p2 - c;
  XPoint3 const origin = c + u * r;
  XPoint3 const extremity = c + toP2.Normer(r);
  SetCotation(origin, extremity, normal, 9);
  // Positive when the measured point lies outside the arc, negative when inside. With p1 1000 from
  // the centre, an arc of radius 400 gives 600 and one of radius 1500 gives -500.
  double const ext1 = Signe((origin - c) * (p1 - origin)) * Distance(origin, p1);
  double const ext2 = Signe((extremity - c) * (p2 - extremity)) * Distance(extremity, p2);
  TAngle angle;
  angle.SetAnglePente((p2 - c) * v, (p2 - c) * u, nullptr);
  // Measured from the centre along the directions towards and across p1, the same axes that
  // GetPlanTexte rebuilds from the origin and the centre.
  XVecteur2 const offset((t - c) * u, (t - c) * v);
  XVecteur3 x, y;
  XPlan(c, normal).GetVecDir(x, y);
  double alpha = std::atan2((p1 - c) * y, (p1 - c) * x);
  // Brings the angle into 0 to 2 pi before it is stored as negative degrees: a p1 along y gives
  // -90, one along negative y gives -270.
  if (alpha < 0.0) alpha += 2.0 * M_PI;
  Init(ext1, angle, ext2, c, offset, -180.0 * alpha / M_PI);
  Modified();
  return IsCoherent() ? code : -1;
}

void CotationA::GetPlanTexte(XVecteur3& u, XVecteur3& v, XVecteur3& w) const {
  XPoint3 origin, centre;
  GetOrigine(&origin);
  GetCentre(&centre);
  u = Unit(origin - centre);
  w = GetNormal(0);
  v = Unit(w ^ u);
}

XVecteur3* CotationL::GetTangenteDep(XVecteur3* v) const {
  *v = fExtremite - fOrigine;
  return v;
}

XVecteur3* CotationA::GetTangenteDep(XVecteur3* v) const {
  XPoint3 origin, centre;
  GetOrigine(&origin);
  GetCentre(&centre);
  *v = GetNormal(0) ^ (origin - centre);
  return v;
}
