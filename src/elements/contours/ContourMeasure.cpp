// What contours and rooms measure and how they write it, and the point tests of picking.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/SystemUtils.h"
#include "base/Utilitaires.h"
#include "base/TAngle.h"
#include "database/BaseDD.h"
#include "elements/contours/Contour.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PointFunctions.h"
#include "model/Unite.h"
#include "prefs/PreferenceApp.h"

namespace {

constexpr short kMsgSquareMetres = 280;
constexpr short kMsgCubicMetres = 306;
constexpr int kTexteSize = 256;

class PACalculePerimere : public ProcAction {
 public:
  explicit PACalculePerimere(double& sum) : fSomme(sum) {}
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    fSomme += Distance(a, b);
    return 0;
  }

 private:
  double& fSomme;
};

class ProcActionPtIn : public ProcAction {
 public:
  ProcActionPtIn(XVecteur3 const& n, XPoint3 const& p) : fNormal(n), fPoint(p) {}
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    if (a == b) return 0;
    double const angle = Angle3Pt(&a, &fPoint, &b).GetAngleRadian() * 180.0 / TAngle::kPi;
    bool const same = ((a - fPoint) ^ (b - fPoint)).EstDeMemeSens(fNormal);
    fSomme += same ? angle : -angle;
    return 0;
  }
  double Somme() const { return fSomme; }

 private:
  double fSomme = 0.0;
  XVecteur3 fNormal;
  XPoint3 fPoint;
};

// The distance from p to the bounded segment a-b, and the nearest point of it.
double DistanceSegment(XPoint3 const& p, XPoint3 const& a, XPoint3 const& b, XPoint3* nearest) {
  XVecteur3 const ab = b - a;
  double const len2 = ab * ab;
  double t = len2 > 0.0 ? ((p - a) * ab) / len2 : 0.0;
  t = std::fmin(1.0, std::fmax(0.0, t));
  XPoint3 const q = a + ab * t;
  if (nearest != nullptr) *nearest = q;
  return Distance(p, q);
}

class ProcActionCoteProche : public ProcAction {
 public:
  ProcActionCoteProche(XPoint3 const& p, int16_t* index) : fPoint(p), fIndex(index) {}
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    ++fCote;
    double const d = DistanceSegment(fPoint, a, b, nullptr);
    if (d < fMin) {
      fMin = d;
      *fIndex = fCote;
    }
    return 0;
  }

 private:
  XPoint3 fPoint;
  double fMin = 2e20;
  int16_t fCote = 0;
  int16_t* fIndex;
};

class ProcActionProche : public ProcAction {
 public:
  explicit ProcActionProche(XPoint3 const& p) : fPoint(p), fProche(p) {}
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    XPoint3 q;
    double const d = DistanceSegment(fPoint, a, b, &q);
    if (d < fMin) {
      fMin = d;
      fProche = q;
    }
    return 0;
  }
  XPoint3 const& Proche() const { return fProche; }

 private:
  XPoint3 fPoint;
  XPoint3 fProche;
  double fMin = 2e20;
};

int32_t UniteSurface() { return gPref != nullptr ? gPref->uniteSurface : 0; }
int32_t PrecisionSurface() { return gPref != nullptr ? gPref->precisionSurface : 0; }

// The value in the unit u (0 metres, 1 feet, 2 yards) from square or cubic metres.
double EnUnite(double metres, int32_t u, bool cube) {
  double feet = metres / 0.0254 / 12 / 0.0254 / 12;
  if (cube) feet = feet / 0.0254 / 12;
  double const yards = cube ? feet / 3 / 3 / 3 : feet / 3 / 3;
  switch (u) {
    case 0:
      return metres;
    case 1:
      return feet;
    case 2:
      return yards;
    default:
      return 0.0;
  }
}

// "number unit" into text (256 bytes).
char* TexteMesure(double metres, bool cube, char* text) {
  int32_t const u = UniteSurface();
  int32_t const shown = u >= 0 && u <= 2 ? u : 0;
  char number[kTexteSize];
  GetTexteValue(EnUnite(metres, shown, cube), number, PrecisionSurface());
  short const message = static_cast<short>((cube ? kMsgCubicMetres : kMsgSquareMetres) + shown);
  std::string const whole = std::string(number) + " " + GetZunMessage(message);
  std::size_t const n = std::min<std::size_t>(whole.size(), kTexteSize - 1);
  std::memcpy(text, whole.data(), n);
  text[n] = '\0';
  return text;
}

// A length in the document's length unit.
char* TexteLongueur(BaseDD* base, double length, char* text) {
  Unite* unit = base != nullptr ? base->GetUniteLongeur() : nullptr;
  if (unit != nullptr) {
    unit->NumToPouce(length, text);
  } else {
    std::snprintf(text, kTexteSize, "%.0f", length);
  }
  return text;
}

}  // namespace

int32_t GetTexteValue(double v, char* text, int32_t code) {
  char const* format = "%.0Lf";
  switch (code) {
    case 2:
      format = v < 1.0 ? "%.2Lf" : "%.0Lf";
      break;
    case 3:
      format = "%.6Lf";
      break;
    case 4:
      format = v < 400.0 ? "%.1Lf" : "%.0Lf";
      break;
    case 5:
      format = "%.1Lf";
      break;
    case 6:
      format = "%.2Lf";
      break;
    default:
      format = v < 0.001 ? "%.6Lf"
               : v < 0.01 ? "%.5Lf"
               : v < 0.1  ? "%.4Lf"
               : v < 1.0  ? "%.3Lf"
               : v < 10.0 ? "%.2Lf"
               : v < 100.0 ? "%.1Lf"
                           : "%.0Lf";
      break;
  }
  // A huge value writes hundreds of digits: measured first, written only when it fits.
  long double const value = v;
  int const n = std::snprintf(nullptr, 0, format, value);
  if (n < 0 || n >= kTexteSize) {
    text[0] = '\0';
    return 0;
  }
  std::snprintf(text, kTexteSize, format, value);
  return n;
}

// ---------------------------------------------------------------- measures

double Contour::GetSurface(XPlan*) const {
  XVecteur3 const n = NormalePlacee();
  double sum = 0.0;
  // Each run as a closed polygon, its signed area along the normal (Newell).
  for (SousElContour const* s = nullptr; GetSousElem(s, &s);) {
    uint32_t const count = NbPointsStockes(s);
    if (count < 3) continue;
    XVecteur3 cross;
    XPoint3 const first = GetPnt(s, 0);
    XPoint3 previous = first;
    for (uint32_t i = 1; i <= count; ++i) {
      XPoint3 const p = i < count ? GetPnt(s, i) : first;
      cross += (previous - first) ^ (p - first);
      previous = p;
    }
    sum += cross * n / 2;
  }
  return std::fabs(sum) / 1e10;
}

double Contour::GetValeurSurface() const { return EnUnite(GetSurface(), UniteSurface(), false); }

char* Contour::GetTexteSurface(char* text) const { return TexteMesure(GetSurface(), false, text); }

double Contour::GetPerimetrePiece() const {
  double sum = 0.0;
  PACalculePerimere perimeter(sum);
  DoExplosionContourBase(perimeter);
  return sum;
}

char* Contour::GetTextePerimetre(char* text) const { return TexteLongueur(GetBase(), GetPerimetrePiece(), text); }

double ContourPiece::GetVolumePiece() const { return GetHauteurMoyenne() * GetSurface() / 100000; }

double ContourPiece::GetValeurVolume() const { return EnUnite(GetVolumePiece(), UniteSurface(), true); }

char* ContourPiece::GetTexteVolume(char* text) const {
  // The volume follows the area's unit system and precision.
  if (gPref != nullptr) {
    gPref->uniteVolume = gPref->uniteSurface;
    gPref->precisionVolume = gPref->precisionSurface;
  }
  return TexteMesure(GetVolumePiece(), true, text);
}

char* ContourPiece::GetTexteHauteurMoyenne(char* text) const {
  return TexteLongueur(GetBase(), GetHauteurMoyenne(), text);
}

char* ContourPiece::GenererTexte(char* destination) const {
  char S[kTexteSize], V[kTexteSize], L[kTexteSize];
  GetTexteSurface(S);
  GetTexteVolume(V);
  GetTextePerimetre(L);
  std::size_t const base = strnlen(GetTexteBase(), kTexteBaseSize - 1);
  if (std::strlen(S) + std::strlen(V) + base >= kTexteSize) return destination;
  // Every code may repeat: the label is built in a growable text, then the size rule applies.
  std::string label;
  char const* t = GetTexteBase();
  for (std::size_t i = 0; i < base; ++i) {
    if (t[i] == '^' && i + 1 < base && (t[i + 1] == 'S' || t[i + 1] == 'V' || t[i + 1] == 'L')) {
      label += t[i + 1] == 'S' ? S : t[i + 1] == 'V' ? V : L;
      ++i;
    } else {
      label += t[i];
    }
  }
  if (label.size() < kTexteSize) std::memcpy(destination, label.c_str(), label.size() + 1);
  return destination;
}

// ---------------------------------------------------------------- picking

short Contour::Contient(XPoint3* p) const {
  ProcActionPtIn test(GetNormal(0), *p);
  DoExplosionContourBase(test);
  int32_t const turns = arrondit(test.Somme() / 360.0);
  return (turns % 2) != 0 ? 1 : 0;
}

short Contour::CoteProche(XPoint3* p) const {
  int16_t index = 0;
  ProcActionCoteProche test(*p, &index);
  DoExplosionContourBase(test);
  return index;
}

short Contour::CoinProche(XPoint3* p) {
  double best = 2e20;
  short index = 0;
  XPoint3 q;
  for (uint32_t i = 0; GetPt(&q, i) == 0; ++i) {
    double const d = Distance(*p, q);
    if (d < best) {
      best = d;
      index = static_cast<short>(i);
    }
  }
  return index;
}

XPoint3 Contour::GetProche(XPoint3 const& p) const {
  ProcActionProche test(p);
  DoExplosionContourBase(test);
  return test.Proche();
}

XPoint3* Contour::PointProche(XPoint3* p) {
  if (Is(kRempli)) {
    XPlan plane;
    GetPlan(plane, 0);
    *p = plane.Projette(*p);
    if (Contient(p) != 0) return p;
  }
  *p = GetProche(*p);
  return p;
}

double Contour::DistPtElem(XPoint3* p) {
  XPoint3 q = *p;
  PointProche(&q);
  double d = Distance(q, *p);
  if (Is(kRempli) && Contient(p) != 0) d = 0.0;
  return d;
}
