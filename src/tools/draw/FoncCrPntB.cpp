/*
 * Creates point marks: one from a click or a pair of clicks, a row between two clicks, or a row
 * along a segment or circle. NouveauPntB makes the stored marks: it reserves room, writes the
 * clicks and parameters to a record and executes it. A point it returns leaves the list locked,
 * and the caller unlocks after adding or tracing it; a null needs no unlock. The row tools choose
 * a number of parts n, then make marks whose second parameter is the percentage i * 100 / n.
 */
#include "tools/draw/FoncCrPntB.h"

#include <cmath>
#include <limits>
#include <new>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/TDessin.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "geometry/PointFunctions.h"
#include "model/Historique.h"
#include "prefs/PntBParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"

namespace {

// Snap switches of a click on a segment or a circle: the general switch and the snap onto lines.
constexpr uint32_t kSnapLigne = 34;

// A count of parts from a quotient that may be huge: at most what a 32-bit count holds.
int32_t PartieEntiere(double q) {
  // Written as a negated test so that a NaN also gives 0; the cap below keeps the cast in range,
  // and 3.9 gives 3.
  if (!(q > 0.0)) return 0;
  return q >= static_cast<double>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                        : static_cast<int32_t>(q);
}

bool Historiques(TZunDoc* doc) {
  PreferenceDoc* const prefs = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  // Missing snap preferences count as records switched off, so NouveauPntB then strips the record.
  return prefs != nullptr && prefs->fPrefSnap != nullptr && prefs->fPrefSnap->History != 0;
}

// Adds a point of a row (the first one opens the row's undo step) and draws it; the list
// unlocked. True when it was added.
bool AjouterPoint(BaseDD* base, TDessin* drawing, PntB* point, bool& premier) {
  // premier changes only after a successful add, so if the first point is refused the next one
  // still opens the undo step.
  bool const added = base->AjouterElement(point, premier ? 1 : 0, 0) >= 0;
  if (added) {
    premier = false;
    if (drawing != nullptr) point->Trace(drawing);
  }
  base->Unlock();
  return added;
}

}  // namespace

// ---------------------------------------------------------------- one point

FoncCrPntB::FoncCrPntB(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  // The single-point command records one click and the force; the others record two clicks, the
  // force and a value.
  bool const one = command == kCmdPoint;
  fNbClicRequis = one ? 1 : 2;
  fNbPntHist = one ? 1 : 2;
  fNbParamHist = one ? 1 : 2;
}

FoncCrPntB::~FoncCrPntB() = default;

PntBParam* FoncCrPntB::Param(TZunDoc* doc) {
  PreferenceDoc* const prefs = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  return prefs != nullptr ? prefs->fPntBParam : nullptr;
}

PntB* FoncCrPntB::NouveauPntB(TZunDoc* doc, uint32_t tool, PntC const* points, uint32_t count, uint32_t params,
                              double value, bool& noRoom) {
  // noRoom separates a failed reservation from a point that cannot be computed: rows stop on the
  // first and skip the second.
  noRoom = false;
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  PntBParam* const param = Param(doc);
  if (base == nullptr || param == nullptr) return nullptr;
  uint32_t const fixedSize = sizeof(PntB);
  uint32_t const size = fixedSize + Historique::Taille(count, params);
  void* const room = base->GetNouveau(size);
  if (room == nullptr) {
    noRoom = true;
    return nullptr;
  }
  auto* point = new (room) PntB;
  point->SetTailleMax(size);
  point->SetTaille(size);
  point->IElemBase(base, param);
  Historique* record = nullptr;
  if (point->GetNewHistorique(&record, tool, count, params) != 0 || record == nullptr) {
    base->Unlock();
    return nullptr;
  }
  for (uint32_t k = 0; k < count; ++k) {
    PntC p = points[k];
    record->SetPntC(p, k + 1);
  }
  record->SetParam(param->Force.Get(), 1);
  if (params >= 2) record->SetParam(value, 2);
  if (point->ExecuteHistos() != 0) {
    base->Unlock();
    return nullptr;
  }
  // Cutting back to fixedSize drops the record's share of the room, which is possible only once
  // ExecuteHistos has used the record.
  if (!Historiques(doc)) point->EffaceHistorique(fixedSize);
  return point;
}

PntB* FoncCrPntB::CalculNewPntB(PntC p) {
  PntBParam* const param = Param(fDoc);
  if (param == nullptr) return nullptr;
  double value = 0.0;
  switch (fNumFonction) {
    case kCmdDistance:
      value = param->Position.Get();
      break;
    case kCmdPourcentage:
      value = param->Proportion.Get();
      break;
    case kCmdFraction:
      value = static_cast<double>(param->Nombre.Get());
      break;
    default:
      break;
  }
  // A one-click command uses p alone; otherwise p is the second point, which lets the preview pass
  // the latest point and Do the last click.
  PntC const points[2] = {fNbPntHist == 1 ? p : GetPntC(1), p};
  bool noRoom = false;
  return NouveauPntB(fDoc, fNumFonction, points, static_cast<uint32_t>(fNbPntHist),
                     static_cast<uint32_t>(fNbParamHist), value, noRoom);
}

short FoncCrPntB::Do() {
  PntB* const point = CalculNewPntB(GetPntC(static_cast<short>(fNbPntHist)));
  fNbClic = 0;
  // On null the list is not locked, so this exit skips Unlock.
  if (point == nullptr) return 1;
  if (fBase->AjouterElement(point, 1, 0) >= 0) {
    if (TDessin* const drawing = GetDessin()) point->TraceUneFamille(drawing);
  }
  fBase->Unlock();
  return 0;
}

void FoncCrPntB::Reticule(XPoint3& current) {
  TDessin* const drawing = GetDessin();
  if (fNbClic > 0 && drawing != nullptr) {
    if (PntB* const preview = CalculNewPntB(GetLastPntC())) {
      preview->Trace(drawing);
      fBase->Unlock();
    }
  }
  FonctionT::Reticule(current);
}

// ---------------------------------------------------------------- rows between two clicks

FoncCrPntBRangee::FoncCrPntBRangee(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fNbPntHist = 2;
  fNbParamHist = 2;
}

short FoncCrPntBRangee::Do() {
  fNbClic = 0;
  TDessin* const drawing = GetDessin();
  if (fBase == nullptr) return -1;
  if (drawing != nullptr) drawing->BeginDrawing(0);
  XPoint3 P1, P2;
  GetPnt3(&P1, 1);
  GetPnt3(&P2, 2);
  int32_t const n = NombreParts(Distance(P1, P2));
  PntC const points[2] = {GetPntC(1), GetPntC(2)};
  bool premier = true;
  short code = 0;
  // n parts have n - 1 inner marks and the clicked ends get none: n = 4 gives 25, 50 and 75, while
  // an n of 0 or 1 gives nothing.
  for (int32_t i = 1; i < n; ++i) {
    bool noRoom = false;
    PntB* const point = FoncCrPntB::NouveauPntB(fDoc, FoncCrPntB::kNumRangee, points, 2, 2,
                                                static_cast<double>(i) * (100.0 / n), noRoom);
    if (noRoom) {
      // Marks already added stay; fSansPlace decides whether the shortened row is reported as a
      // failure.
      code = fSansPlace;
      break;
    }
    if (point != nullptr) AjouterPoint(fBase, drawing, point, premier);
  }
  if (drawing != nullptr) drawing->EndDrawing(fBase);
  return code;
}

void FoncCrPntBRangee::Reticule(XPoint3& current) {
  TDessin* const drawing = GetDessin();
  PntBParam* const param = FoncCrPntB::Param(fDoc);
  if (fNbClic > 0 && drawing != nullptr && param != nullptr) {
    XPoint3 P1;
    GetPnt3(&P1, 1);
    int32_t const n = NombreParts(Distance(P1, current));
    // A preview shows no more marks than a row could sensibly hold on screen.
    for (int32_t i = 1; i < n && i <= 1000; ++i) {
      XPoint3 p = P1 + (current - P1) * (static_cast<double>(i) / n);
      // Preview marks live on the stack, so they need no room reserved in the database.
      PntB mark;
      mark.IPntB(&p, fBase, param, param->Force.Get());
      mark.Trace(drawing);
    }
  }
  FonctionT::Reticule(current);
}

FoncCrNPntB::FoncCrNPntB(short command) : FoncCrPntBRangee(command) {}
FoncCrNPntB::~FoncCrNPntB() = default;

// The length is ignored, the count coming from the parameters; 0 without them makes the row empty.
int32_t FoncCrNPntB::NombreParts(double) {
  PntBParam* const param = FoncCrPntB::Param(fDoc);
  return param != nullptr ? static_cast<int32_t>(param->Nombre.Get()) : 0;
}

FoncCrDPntB::FoncCrDPntB(short command) : FoncCrPntBRangee(command) { fSansPlace = 0; }
FoncCrDPntB::~FoncCrDPntB() = default;

int32_t FoncCrDPntB::NombreParts(double length) {
  PntBParam* const param = FoncCrPntB::Param(fDoc);
  double const e = param != nullptr ? param->Position.Get() : 0.0;
  if (!(e > 0.0)) return 2;
  // Adding e before dividing counts one part more than the whole spacings that fit, so the marks
  // lie no farther apart than e: a length of 10 and e = 3 give 4 parts of 2.5.
  return PartieEntiere((length + e) / e);
}

// ---------------------------------------------------------------- rows along an element

FoncCrNCerPntB::FoncCrNCerPntB(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 1;
  fNbPntHist = 1;
  fNbParamHist = 2;
  fFiltre = SegmentOuCercle;
}

FoncCrNCerPntB::~FoncCrNCerPntB() = default;

unsigned char FoncCrNCerPntB::AvecSnapSpecial(uint32_t* mask) {
  if (mask != nullptr) *mask = kSnapLigne;
  return 1;
}

short FoncCrNCerPntB::Do() {
  fNbClic = 0;
  PntBParam* const param = FoncCrPntB::Param(fDoc);
  if (fBase == nullptr || param == nullptr) return -1;
  PntC const pc = GetPntC(1);
  int32_t n = static_cast<int32_t>(param->Nombre.Get());
  // Only the distance command needs the element itself, to turn its length into a number of parts;
  // otherwise n stays as Nombre gave it.
  if (fNumFonction == static_cast<uint32_t>(kCmdDistance)) {
    double const e = param->Position.Get();
    // A spacing that is not positive divides nothing.
    if (!(e > 0.0)) return -1;
    ElemBase* const element = fBase->ElementAt(pc.GetId1());
    if (element == nullptr) return -1;
    double length = 0.0;
    if (element->GetType() == kTypeSegment3) {
      length = static_cast<Segment3*>(element)->GetDir().Norme();
    } else if (element->GetType() == kTypeCercle) {
      auto* circle = static_cast<Cercle*>(element);
      double a0 = 0.0, a1 = 0.0, step = 0.0;
      uint32_t count = 0;
      XPoint3 c;
      XVecteur3 u, v;
      circle->GetParam(a0, a1, step, count, c, u, v);
      // A whole circle sweeps 2 pi; an arc sweeps step times count, or step alone when count is 0.
      // With step 0.1, count 10 and radius 5 the length is 5, and a negative sweep gives the same
      // through fabs.
      double const sweep = circle->Is(Cercle::kCercleEntier) ? 2.0 * M_PI : (count == 0 ? step : step * count);
      length = circle->GetRayon() * std::fabs(sweep);
    } else {
      fBase->Unlock();
      return -1;
    }
    fBase->Unlock();
    n = PartieEntiere((length + e) / e);
  }
  // Guards the division by n in the loop.
  if (n <= 0) return -1;
  TDessin* const drawing = GetDessin();
  if (drawing != nullptr) drawing->BeginDrawing(0);
  bool premier = true;
  short code = 0;
  // Unlike the rows between two clicks, this one includes both ends: n = 4 makes five marks, at 0,
  // 25, 50, 75 and 100.
  for (int32_t i = 0; i <= n; ++i) {
    bool noRoom = false;
    PntB* const point = FoncCrPntB::NouveauPntB(fDoc, FoncCrPntB::kNumSurElement, &pc, 1, 2,
                                                static_cast<double>(i) * (100.0 / n), noRoom);
    if (noRoom) {
      code = -1;
      break;
    }
    code = point != nullptr ? 0 : -1;
    if (point != nullptr) AjouterPoint(fBase, drawing, point, premier);
  }
  if (drawing != nullptr) drawing->EndDrawing(fBase);
  return code;
}
