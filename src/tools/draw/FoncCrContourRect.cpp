/*
 * Turns clicks into rectangles, polygons and ellipses by way of a construction record. A tool's
 * CalculNewContour lists the record's points, the working plane's normal first and then the
 * clicks, and Creer reserves room, writes the record and executes it to get the geometry. Do and
 * the reticle preview share that route: Do passes the final click and Ajouter stores the result,
 * while Apercu passes the latest point, traces and lets the shape go. A non-null shape comes back
 * with the list locked, so its receiver must unlock once.
 */
#include "tools/draw/FoncCrContourRect.h"

#include <cmath>
#include <new>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"
#include "prefs/ContourParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"

namespace {

PntC Vecteur(XVecteur3 v) {
  PntC p;
  p.Init(&v);
  return p;
}

}  // namespace

// ---------------------------------------------------------------- FoncCrContourRect

FoncCrContourRect::FoncCrContourRect(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fNbPntHist = 4;
  // Only the arc-corner commands carry a parameter, the radius that CalculNewContour hands to
  // Creer.
  fNbParamHist = command == kCmdRectHachure || command == kCmdRect ? 0 : 1;
  fMemePoint = 0;
  fMouseUpCommeClic = 1;
}

bool FoncCrContourRect::Hachure() const {
  switch (fNumFonction) {
    case kCmdRectHachure:
    case kCmdArrondiHachure:
    case FoncCrPolygone::kCmdPolygoneHachure:
    case FoncCrEllipse::kCmdEllipseHachure:
      return true;
    default:
      return false;
  }
}

// The 0 for a count out of range makes Creer return null before it reserves room; a count of 2
// therefore yields no shape, and without parameters the count is 6.
uint32_t FoncCrContourRect::NbPoints() const {
  ContourParam* const param = Param();
  uint32_t const n = param != nullptr ? param->NbCotes.Get() : 6;
  // Fewer than three points make no shape; more than a run holds are none either.
  return n >= 3 && n <= 32767 ? n : 0;
}

XVecteur3 FoncCrContourRect::DirectionGrille() const {
  XVecteur3 u(1, 0, 0), v(0, 1, 0), w(0, 0, 1);
  if (TDessin* const drawing = GetDessin()) {
    XPlan plane;
    drawing->GetPlanTravail(plane);
    plane.GetVecDirH(u, v, w);
  }
  PreferenceDoc* const prefs = Prefs();
  double const a = prefs != nullptr && prefs->fTrame != nullptr ? prefs->fTrame->angle.Get() : 0.0;
  // The angle is in radians and turns from u towards v: 0 gives u itself, a quarter turn gives v.
  return u * std::cos(a) + v * std::sin(a);
}

ElemBase* FoncCrContourRect::Creer(uint32_t points, PntC const* record, uint32_t nRecord, double const* params,
                                   uint32_t nParams) {
  if (fBase == nullptr || points == 0) return nullptr;
  uint32_t const size = TailleContour(sizeof(Contour), points, nRecord, nParams);
  void* const room = fBase->GetNouveau(size);
  // Nothing to unlock here, but past this point the list is locked, so the failure exits below
  // unlock before returning null.
  if (room == nullptr) return nullptr;
  auto* contour = new (room) Contour;
  contour->SetTailleMax(size);
  contour->SetTaille(size);
  contour->IElement3D(fBase, Param());
  Attributs(contour, Hachure());
  Historique* h = nullptr;
  if (contour->GetNewHistorique(&h, fNumFonction, nRecord, nParams) != 0 || h == nullptr) {
    fBase->Unlock();
    return nullptr;
  }
  for (uint32_t k = 0; k < nRecord; ++k) h->SetPntC(record[k], k + 1);
  for (uint32_t k = 0; k < nParams; ++k) h->SetParam(params[k], k + 1);
  if (contour->ExecuteHistos() != 0) {
    fBase->Unlock();
    return nullptr;
  }
  // The record can go only now, since ExecuteHistos has just derived the geometry from it.
  if (!GardeHistorique()) SansHistorique(contour);
  return contour;
}

ElemBase* FoncCrContourRect::CalculNewContour(PntC last) {
  bool const arcs = fNumFonction == static_cast<uint32_t>(kCmdArrondiHachure) ||
                    fNumFonction == static_cast<uint32_t>(kCmdArrondi);
  ContourParam* const param = Param();
  PntC const record[4] = {Vecteur(NormalePlan()), GetPntC(1), last, Vecteur(DirectionGrille())};
  // Sharp rectangles pass a parameter count of 0, so Creer never reads this radius for them.
  double const radius = param != nullptr ? param->Rayon.Get() : 40000.0;
  return Creer(arcs ? kPointsArrondi : 4, record, 4, &radius, arcs ? 1 : 0);
}

short FoncCrContourRect::Ajouter(ElemBase* shape) {
  // A null shape comes with the list already unlocked, so this exit must not unlock again.
  if (shape == nullptr) return -1;
  short const added = fBase->AjouterElement(shape, 1, 0);
  if (added >= 0) {
    if (TDessin* const drawing = GetDessin()) shape->TraceUneFamille(drawing);
  }
  fBase->Unlock();
  return added < 0 ? -1 : 0;
}

short FoncCrContourRect::Do() {
  fNbClic = 0;
  return Ajouter(CalculNewContour(GetPntC(2)));
}

void FoncCrContourRect::Apercu() {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr) return;
  if (ElemBase* const preview = CalculNewContour(GetLastPntC())) {
    // These changes touch only the temporary shape, which is never added: Unlock follows the trace
    // directly.
    preview->SetTexture(0);
    preview->SetEpaisseur(0);
    preview->FlagOFF(Contour::kRempli);
    preview->Trace(drawing);
    fBase->Unlock();
  }
}

void FoncCrContourRect::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  // The record needs click 1, so there is nothing to preview before it.
  if (fNbClic > 0) Apercu();
}

// ---------------------------------------------------------------- FoncCrPolygone

FoncCrPolygone::FoncCrPolygone(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fNbPntHist = 3;
  fNbParamHist = 1;
  fMemePoint = 0;
  fMouseUpCommeClic = 1;
}

ElemBase* FoncCrPolygone::CalculNewContour(PntC last) {
  uint32_t const n = NbPoints();
  PntC const record[3] = {Vecteur(NormalePlan()), GetPntC(1), last};
  double const count = n;
  return Creer(n, record, 3, &count, 1);
}

// ---------------------------------------------------------------- FoncCrEllipse

FoncCrEllipse::FoncCrEllipse(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 3;
  fNbPntHist = 4;
  fNbParamHist = 1;
  fMemePoint = 0;
  fMouseUpCommeClic = 1;
}

ElemBase* FoncCrEllipse::CalculNewContour(PntC last) {
  uint32_t const n = NbPoints();
  PntC const record[4] = {Vecteur(NormalePlan()), GetPntC(1), GetPntC(2), last};
  double const count = n;
  return Creer(n, record, 4, &count, 1);
}

short FoncCrEllipse::Do() {
  fNbClic = 0;
  return Ajouter(CalculNewContour(GetPntC(3)));
}

void FoncCrEllipse::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr) return;
  // With only the centre clicked, the record's second point is still lacking, so a plain line to
  // the cursor is drawn instead of the ellipse.
  if (fNbClic == 1) {
    PntC const first = GetPntC(1);
    XPoint3 centre = first.GetStoredPoint();
    first.GetPt(&centre, fBase);
    drawing->StartPath();
    drawing->DrawSeg(centre, current, 1);
    drawing->EndPath();
  } else if (fNbClic > 1) {
    Apercu();
  }
}
