#include "tools/building/FoncCrOuvHui.h"

#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/objects/Accessoire.h"
#include "model/Historique.h"
#include "prefs/HuiParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PreferenceDoc.h"
#include "tools/building/FoncHui.h"

FoncCrOuvHui::FoncCrOuvHui(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 1;
  fMouseUpCommeClic = 1;
  fMemePoint = 1;
  fNbPntHist = 1;
  fNbParamHist = 4;
}

HuiParam* FoncCrOuvHui::ParamHui() const {
  PreferenceDoc* const prefs = Prefs();
  return prefs != nullptr ? prefs->fHuiParam : nullptr;
}

bool FoncCrOuvHui::BaseHuiExiste() const {
  HuiParam* const param = ParamHui();
  return fBase != nullptr && param != nullptr && fBase->GetHuiBase(param->BibID.Get()) != nullptr;
}

unsigned char FoncCrOuvHui::AvecSnapSpecial(uint32_t* mask) {
  if (fNbClicRequis != 2) return 0;
  *mask = kSnapPointsOuv;
  return 1;
}

Ouv* FoncCrOuvHui::CalculOuv(PntC point, Bloc** wall) {
  // The opening's size comes from the frame library: without it there is nothing to place, and
  // nothing is asked for here, as a mouse move computes this too.
  if (fBase == nullptr || !BaseHuiExiste()) return nullptr;
  fBase->Unlock();
  XPoint3 p = point.GetStoredPoint();
  point.GetPt(&p, fBase);
  Bloc* const found = MurDuPoint(&p);
  if (found == nullptr) return nullptr;
  int32_t face = found->FaceProche(&p, GetDessin(), kSaufCotes);
  if (face < 0) face = 0;
  OuvParam* const param = Param();
  HuiParam* const frames = ParamHui();
  // The sill as the record holds it: never measured from the working plane.
  double const sill = param != nullptr ? param->Allege.Get() : 0.0;
  double const entry = frames != nullptr ? static_cast<double>(frames->BibID.Get()) : 0.0;
  Historique* record = nullptr;
  Ouv* const opening = NouvelleOuv(found, fNumFonction, 1, 4, &record);
  if (opening == nullptr) return nullptr;
  record->SetPntC(point, 1);
  record->SetParam(sill, 1);
  record->SetParam(entry, 2);
  record->SetParam(face, 3);
  record->SetParam(fModeAncrage, 4);
  if (Terminer(opening) == nullptr) return nullptr;
  if (wall != nullptr) *wall = static_cast<Bloc*>(fBase->ElementAt(fMurCible));
  return opening;
}

Accessoire3D* FoncCrOuvHui::CalculNewHui(PntC point) {
  HuiParam* const param = ParamHui();
  if (fBase == nullptr || param == nullptr || fOuvGeste == 0) return nullptr;
  return zun::ConstruireHuisserie(fBase, *param, fOuvGeste, point);
}

void FoncCrOuvHui::Reticule(XPoint3& cursor) {
  if (fNbClicRequis != 2) {
    // Also after a refused press, whose click stays counted: the next press is judged by where
    // the cursor is then.
    if (fBase != nullptr) Apercu();
    FonctionT::Reticule(cursor);
    return;
  }
  FonctionT::Reticule(cursor);
  if (fBase == nullptr || !BaseHuiExiste()) return;
  if (Accessoire3D* const frame = CalculNewHui(GetLastPntC())) {
    frame->FlagON(kElemSimplified);
    if (TDessin* const drawing = GetDessin()) frame->Trace(drawing);
    // The room stays free: the next reservation takes it again.
    fBase->Unlock();
  }
}

void FoncCrOuvHui::Presser() {
  if (fInvalide != 0) {
    if (fDoc != nullptr) fDoc->AfficheMessageSon(kFailureSound, "%s", GetZunMessage(kMsgHorsFace));
    return;
  }
  Bloc* wall = nullptr;
  Ouv* const opening = fBase != nullptr ? CalculOuv(GetPntC(1), &wall) : nullptr;
  TDessin* const drawing = GetDessin();
  if (opening != nullptr) {
    uint32_t const wallId = fMurCible;
    if (drawing != nullptr) {
      drawing->BeginDrawing(0);
      if (wall != nullptr) wall->EffaceFamille(drawing);
    }
    fBase->AjouterElement(opening, 1, 0);
    fOuvGeste = opening->GetID();
    if (ElemBase* const father = fBase->ElementAt(wallId)) {
      father->MiseAJourFamille(1);
      if (drawing != nullptr) father->TraceFamille(drawing);
    }
    if (drawing != nullptr) drawing->EndDrawing(fBase);
    fBase->Unlock();
    fBase->ExecuteAllEnfantMultiFaceHistorique(wallId);
    fBase->Unlock();
  } else {
    if (drawing != nullptr && drawing->UseOpenGL() && fMurCible != 0) {
      RetracerMur(fMurCible);
      fBase->Unlock();
    }
    fOuvGeste = 0;
  }
  fNbClicRequis = 2;
}

void FoncCrOuvHui::Relacher() {
  if (fOuvGeste != 0) {
    uint32_t const openingId = fOuvGeste;
    if (Accessoire3D* const frame = CalculNewHui(GetPntC(2))) {
      // The frame joins the opening's operation: one undo takes both away.
      fBase->AjouterElement(frame, 0, 0);
      uint32_t const frameId = frame->GetID();
      if (ElemBase* const opening = fBase->ElementAt(openingId)) opening->MiseAJourFamille(1);
      if (ElemBase* const placed = fBase->ElementAt(frameId)) {
        placed->CalculEncombrement();
        if (TDessin* const drawing = GetDessin()) placed->TraceUneFamille(drawing);
      }
    }
    fBase->Unlock();
  }
  fNbClicRequis = 1;
  fNbClic = 0;
  fMurCible = 0;
  fOuvGeste = 0;
}

short FoncCrOuvHui::Do() {
  if (fNbClicRequis == 2) {
    Relacher();
  } else {
    Presser();
  }
  return 0;
}
