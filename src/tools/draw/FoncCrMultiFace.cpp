/*
 * Builds a multiface from two clicks, which PointDuClic first converts to record points. Do
 * reserves room for geometry and record together, writes the record and executes it; the element
 * is drawn and added only if that returns 0. Whatever the outcome once room is reserved, the list
 * is unlocked at the end and the code returned.
 */
#include "tools/draw/FoncCrMultiFace.h"

#include <new>

#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/TDessin.h"
#include "elements/multifaces/MultiFace.h"
#include "model/Historique.h"
#include "prefs/PreferenceDoc.h"
#include "tools/draw/ToolPick.h"

FoncCrMultiFace::FoncCrMultiFace() {
  fNumFonction = static_cast<uint32_t>(kCmd);
  fNbClicRequis = 2;
}

FoncCrMultiFace::~FoncCrMultiFace() = default;

PntC FoncCrMultiFace::PointDuClic(uint32_t k) {
  XPoint3 P;
  GetPnt3(&P, k);
  PntC point;
  point.Init(&P);
  if (fBase == nullptr) return point;
  // The free point set above is replaced only when a wall is found; that wall comes back locked,
  // hence the unlock inside the branch.
  if (ElemBase* const wall = fBase->ChercherUn(&P, zun::RayonCalage(*this), kElemDrawnOnScreen, BlocSeul)) {
    int32_t const face = wall->FaceProche(&P, GetDessin(), 0);
    point.Init(ePntCOnElement, &P, wall->GetID(), face, 0, 0, nullptr, 0, 0);
    fBase->Unlock();
  }
  return point;
}

short FoncCrMultiFace::Do() {
  fNbClic = 0;
  if (fBase == nullptr) return -1;
  PntC const points[2] = {PointDuClic(1), PointDuClic(2)};
  fBase->Unlock();
  // The topology of a triangular prism.
  uint32_t const size = MultiFace::EvalueTaille(6, 9, 2, 3) + Historique::Taille(2, 1);
  void* const room = fBase->GetNouveau(size);
  if (room == nullptr) return -1;
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  auto* face = new (room) MultiFace;
  face->SetTailleMax(size);
  face->IMultiFace(fBase, prefs != nullptr ? prefs->fElemParam : nullptr, 6, 9, 2, 3);
  face->SetTailleMax(size);
  face->SetTaille(size);
  Historique* record = nullptr;
  // The 2 points and 1 parameter must match those counted in size.
  short code = face->GetNewHistorique(&record, kCmd, 2, 1);
  if (code == 0 && record != nullptr) {
    record->SetParam(kParametre, 1);
    for (uint32_t k = 0; k < 2; ++k) {
      PntC p = points[k];
      record->SetPntC(p, k + 1);
    }
    code = face->ExecuteHistos();
    if (code == 0) {
      if (TDessin* const drawing = GetDessin()) face->TraceUneFamille(drawing);
      if (fBase->AjouterElement(face, 1, 0) < 0) code = -1;
    }
  } else if (code == 0) {
    // A zero code without a record still counts as a failure.
    code = -1;
  }
  fBase->Unlock();
  return code;
}
