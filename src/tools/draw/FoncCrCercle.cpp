/*
 * Makes circles and arcs by writing points and parameters into a construction record, then letting
 * the new element compute its geometry from it. Each tool's CalculNewCercle arranges the points
 * for its command and passes them to Creer; Do hands the result to Ajouter, while the previews
 * draw one that is not added. A circle returned by CalculNewCercle leaves the element list locked,
 * so its receiver must unlock once. The tangent tools also use fNbClicRequis as their state: its
 * first value means picking, a larger one placing.
 */
#include "tools/draw/FoncCrCercle.h"

#include <new>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/TDessin.h"
#include "elements/curves/Cercle.h"
#include "model/Historique.h"
#include "prefs/CercleParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SelectParam.h"

namespace {

constexpr uint32_t kSnapFlags = 0x7E0;

PreferenceDoc* Prefs(TZunDoc* doc) { return doc != nullptr ? doc->GetPrefDoc() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- FoncCrCercle

FoncCrCercle::FoncCrCercle() {
  fMemePoint = 0;
  fMouseUpCommeClic = 0;
}

FoncCrCercle::FoncCrCercle(short command) : FoncCrCercle() {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 3;
  fNbPntHist = command == kCmdArcCentreDirection ? 4 : 3;
  fNbParamHist = 0;
}

FoncCrCercle::~FoncCrCercle() = default;

CercleParam* FoncCrCercle::Param() const {
  PreferenceDoc* const prefs = Prefs(fDoc);
  return prefs != nullptr ? prefs->fCercleParam : nullptr;
}

PntC FoncCrCercle::Normale() const {
  XPoint3 origin;
  XVecteur3 normal(0.0, 0.0, 1.0);
  if (TDessin* const drawing = GetDessin()) drawing->GetPlanTravail(origin, normal);
  PntC p;
  p.Init(&normal);
  return p;
}

// The block must hold the circle and its record together, hence the two sizes added. Points and
// parameters go into the record before ExecuteHistos, which computes the geometry from them. On
// success the list stays locked for the caller; the failures after GetNouveau unlock it here.
ElemBase* FoncCrCercle::Creer(PntC const* points, uint32_t nPoints, double const* params, uint32_t nParams) {
  if (fBase == nullptr) return nullptr;
  CercleParam* const param = Param();
  uint32_t const fixedSize = sizeof(Cercle);
  uint32_t const size = fixedSize + Historique::Taille(nPoints, nParams);
  void* const room = fBase->GetNouveau(size);
  if (room == nullptr) return nullptr;
  auto* circle = new (room) Cercle;
  circle->SetTailleMax(size);
  circle->SetTaille(size);
  circle->IElement3D(fBase, param);
  Historique* record = nullptr;
  // The record carries fNumFonction, so the command in force at this moment decides how the points
  // are read; FoncCrCercleTang2::Reticule relies on this.
  if (circle->GetNewHistorique(&record, fNumFonction, nPoints, nParams) != 0 || record == nullptr) {
    fBase->Unlock();
    return nullptr;
  }
  if (param != nullptr) {
    circle->SetTexture(static_cast<uint32_t>(param->Texture.Get()));
    circle->SetEpaisseur(static_cast<uint32_t>(param->Epaisseur.Get()));
    circle->SetCouleur(param->Couleur.Get());
  }
  for (uint32_t k = 0; k < nPoints; ++k) record->SetPntC(points[k], k + 1);
  for (uint32_t k = 0; k < nParams; ++k) record->SetParam(params[k], k + 1);
  if (circle->ExecuteHistos() != 0) {
    fBase->Unlock();
    return nullptr;
  }
  PreferenceDoc* const prefs = Prefs(fDoc);
  bool const keepHistory = prefs != nullptr && prefs->fPrefSnap != nullptr && prefs->fPrefSnap->History != 0;
  // The circle is computed from its record even when no history is kept, so the record can be cut
  // off only now, leaving the fixed part.
  if (!keepHistory) circle->EffaceHistorique(fixedSize);
  return circle;
}

void FoncCrCercle::Ajouter(ElemBase* circle) {
  if (fBase->AjouterElement(circle, 1, 0) >= 0) {
    if (TDessin* const drawing = GetDessin()) circle->TraceUneFamille(drawing);
  }
  fBase->Unlock();
}

// The normal in fourth place is passed only for 1312, where fNbPntHist is 4; the other commands
// stop at three points.
ElemBase* FoncCrCercle::CalculNewCercle(PntC p) {
  // Click 3 is kept as point 2 and click 2 as point 3.
  PntC points[4] = {GetPntC(1), p, GetPntC(2), Normale()};
  return Creer(points, static_cast<uint32_t>(fNbPntHist), nullptr, 0);
}

short FoncCrCercle::Do() {
  fNbClic = 0;
  ElemBase* const circle = CalculNewCercle(GetPntC(3));
  if (circle == nullptr) return 1;
  Ajouter(circle);
  return 0;
}

// The preview goes through the same CalculNewCercle as the real circle, with the pointer in place
// of the last click. It is unlocked without AjouterElement, so it does not join the drawing.
void FoncCrCercle::Apercu() {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr) return;
  if (ElemBase* const preview = CalculNewCercle(GetLastPntC())) {
    preview->SetTexture(0);
    preview->SetEpaisseur(0);
    preview->Trace(drawing);
    fBase->Unlock();
  }
}

void FoncCrCercle::Reticule(XPoint3& current) {
  TDessin* const drawing = GetDessin();
  if (drawing != nullptr && fBase != nullptr) {
    // One click defines no circle yet, so a line to the pointer is drawn instead; with two, the
    // pointer acts as click 3.
    if (fNbClic == 1) {
      XPoint3 first = GetPntC(1).GetStoredPoint();
      GetPntC(1).GetPt(&first, fBase);
      drawing->StartPath();
      drawing->MoveTo(&first);
      drawing->LineTo(&current);
      drawing->EndPath();
    } else if (fNbClic == 2) {
      if (ElemBase* const preview = CalculNewCercle(GetLastPntC())) {
        preview->TraceFamille(drawing);
        fBase->Unlock();
      }
    }
  }
  // The reticle goes over the preview.
  FonctionT::Reticule(current);
}

// ---------------------------------------------------------------- FoncCrCercle1Pt

FoncCrCercle1Pt::FoncCrCercle1Pt(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 1;
  fNbPntHist = 2;
  fNbParamHist = command == kCmdArcCentreRayon ? 3 : 1;
}

ElemBase* FoncCrCercle1Pt::CalculNewCercle(PntC p) {
  CercleParam* const param = Param();
  PntC const points[2] = {Normale(), p};
  // The radius comes first so that a count of 1, for 1300, passes it alone, while 3, for 1308,
  // adds the start and end angles. The literals serve only when the document gives no parameters.
  double const params[3] = {param != nullptr ? param->Rayon.Get() : 100000.0,
                            param != nullptr ? param->AngleDebut.Get() : -90.0,
                            param != nullptr ? param->AngleFin.Get() : 90.0};
  return Creer(points, 2, params, static_cast<uint32_t>(fNbParamHist));
}

short FoncCrCercle1Pt::Do() {
  fNbClic = 0;
  ElemBase* const circle = CalculNewCercle(GetPntC(1));
  if (circle == nullptr) return 1;
  Ajouter(circle);
  return 0;
}

void FoncCrCercle1Pt::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr) return;
  // The circle follows the pointer before any click.
  if (ElemBase* const preview = CalculNewCercle(GetLastPntC())) {
    preview->SetTexture(0);
    preview->SetEpaisseur(0);
    preview->Trace(drawing);
    fBase->Unlock();
  }
}

// ---------------------------------------------------------------- FoncCrCercle2Pt

FoncCrCercle2Pt::FoncCrCercle2Pt(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fNbPntHist = 3;
  fNbParamHist = command == kCmdArcCentrePoint ? 2 : 0;
}

ElemBase* FoncCrCercle2Pt::CalculNewCercle(PntC p) {
  CercleParam* const param = Param();
  PntC const points[3] = {Normale(), GetPntC(1), p};
  // The angles reach the record only for 1311; for the other commands the count is 0 and they are
  // ignored.
  double const params[2] = {param != nullptr ? param->AngleDebut.Get() : -90.0,
                            param != nullptr ? param->AngleFin.Get() : 90.0};
  return Creer(points, 3, params, static_cast<uint32_t>(fNbParamHist));
}

// For 1306, clicks C, P, Q, Q give a circle about C through P, then one through Q, and the second
// Q ends the series. After each circle fNbClic goes back to 1, so the next click is again click 2.
short FoncCrCercle2Pt::Do() {
  XPoint3 P;
  GetPnt3(&P, 2);
  // For concentric circles the centre stays: each further click makes another circle.
  int32_t const next = fNumFonction == static_cast<uint32_t>(kCmdConcentriques) ? 1 : 0;
  if (cercleFait != 0 && P == dernierPt) {
    // The last circle's point clicked again ends the series.
    fNbClic = 0;
    cercleFait = 0;
    return 0;
  }
  dernierPt = P;
  fNbClic = next;
  ElemBase* const circle = CalculNewCercle(GetPntC(2));
  if (circle == nullptr) return -1;
  cercleFait = 1;
  Ajouter(circle);
  return 0;
}

void FoncCrCercle2Pt::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  if (fNbClic > 0) Apercu();
}

// ---------------------------------------------------------------- FoncCrCercleTang1

FoncCrCercleTang1::FoncCrCercleTang1(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 1;
  fNbPntHist = 3;
  fNbParamHist = 0;
}

ElemBase* FoncCrCercleTang1::CalculNewCercle(PntC p) {
  PntC const points[3] = {Normale(), pntCRef, p};
  return Creer(points, 3, nullptr, 0);
}

short FoncCrCercleTang1::Do() {
  if (fBase == nullptr) return -1;
  if (fNbClicRequis == 1) {
    PreferenceDoc* const prefs = Prefs(fDoc);
    double const radius =
        prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->GetRayonCalage(GetDessin()) : 0.0;
    XPoint3 P;
    GetPnt3(&P, 1);
    ElemBase* const picked = fBase->ChercherUn(&P, radius, kSnapFlags, SegmentOuCercle);
    if (picked == nullptr) {
      fBase->Unlock();
      fNbClic = 0;
      return -1;
    }
    // The reference holds the picked element's id along with the click, so the circle is tied to
    // the element and not just to a place. fNbClic is left alone, which makes the placing click
    // number 2.
    pntCRef.Init(ePntCOnElement, &P, picked->GetID(), 0, 0, 0, nullptr, 0, 0);
    fBase->Unlock();
    fNbClicRequis = 2;
    return 0;
  }
  ElemBase* const circle = CalculNewCercle(GetPntC(2));
  // Both counters are reset before the null check, so a circle that cannot be made also sends the
  // tool back to the pick.
  fNbClicRequis = 1;
  fNbClic = 0;
  if (circle == nullptr) return -1;
  Ajouter(circle);
  return 0;
}

void FoncCrCercleTang1::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  if (fNbClic > 0 && fNbClicRequis == 2) Apercu();
}

// ---------------------------------------------------------------- FoncCrCercleTang2

FoncCrCercleTang2::FoncCrCercleTang2(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fNbPntHist = command == kCmdArcTangent2 ? 5 : 4;
  fNbParamHist = 0;
}

// For 1310 the record has five points: the normal, the two references, click 3, then p. For 1305 p
// is the fourth point and the fifth entry is not passed.
ElemBase* FoncCrCercleTang2::CalculNewCercle(PntC p) {
  bool const arc = fNbPntHist == 5;
  PntC const points[5] = {Normale(), pntCRef1, pntCRef2, arc ? GetPntC(3) : p, p};
  return Creer(points, static_cast<uint32_t>(fNbPntHist), nullptr, 0);
}

short FoncCrCercleTang2::Do() {
  if (fBase == nullptr) return -1;
  if (fNbClicRequis == 2) {
    PreferenceDoc* const prefs = Prefs(fDoc);
    double const radius =
        prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->GetRayonCalage(GetDessin()) : 0.0;
    XPoint3 P[2];
    uint32_t ids[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      GetPnt3(&P[k], static_cast<uint32_t>(k + 1));
      ElemBase* first = nullptr;
      ElemBase* second = nullptr;
      fBase->ChercherDeuxSegCer(&P[k], &first, &second, radius, kSnapFlags);
      if (first != nullptr) ids[k] = first->GetID();
      fBase->Unlock();
    }
    // An id of 0 marks a click that found nothing. The same element picked twice is refused too,
    // and both picks must then be made again.
    if (ids[0] == 0 || ids[1] == 0 || ids[0] == ids[1]) {
      fNbClic = 0;
      return -1;
    }
    pntCRef1.Init(ePntCOnElement, &P[0], ids[0], 0, 0, 0, nullptr, 0, 0);
    pntCRef2.Init(ePntCOnElement, &P[1], ids[1], 0, 0, 0, nullptr, 0, 0);
    fNbClicRequis = fNumFonction == static_cast<uint32_t>(kCmdArcTangent2) ? 4 : 3;
    return 0;
  }
  // fNbClicRequis is here the number of the last click: 3 for 1305, 4 for 1310.
  ElemBase* const circle = CalculNewCercle(GetPntC(static_cast<short>(fNbClicRequis)));
  fNbClicRequis = 2;
  fNbClic = 0;
  if (circle == nullptr) return -1;
  Ajouter(circle);
  return 0;
}

void FoncCrCercleTang2::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  if (fNbClic <= 1 || fNbClicRequis == 2) return;
  if (fNbClic < 3) {
    // Before the side click the whole circle shows.
    uint32_t const command = fNumFonction;
    int32_t const points = fNbPntHist;
    // After two clicks 1310 has no click 3 to read, so its preview borrows the command and the
    // four points of 1305. Both members must be restored, since Do and the next preview build from
    // them. For 1305 itself the swap changes nothing.
    fNumFonction = static_cast<uint32_t>(kCmdTangent2);
    fNbPntHist = 4;
    Apercu();
    fNumFonction = command;
    fNbPntHist = points;
    return;
  }
  Apercu();
}
