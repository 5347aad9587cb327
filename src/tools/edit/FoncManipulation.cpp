// The manipulation tools and the wall chain.
#include "tools/edit/FoncManipulation.h"

#include <new>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "geometry/XPlan.h"
#include "model/ElemBase.h"
#include "model/Historique.h"
#include "prefs/BlocParam.h"
#include "prefs/GreenParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/RaccordParam.h"
#include "prefs/SelectParam.h"
#include "tools/building/FoncRaccord.h"

namespace {

XPoint3 Position(BaseDD* base, PntC const& p) {
  XPoint3 point = p.GetStoredPoint();
  p.GetPt(&point, base);
  return point;
}

bool Same(XPoint3 const& a, XPoint3 const& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// ---------------------------------------------------------------- two clicks

FoncManipulation::FoncManipulation(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fMouseUpCommeClic = 0;
  fMemePoint = command == 11005 || command == 11017 || command == 11019 || command == 11020 ? 1 : 0;
}

short FoncManipulation::Do0() {
  if (fNumFonction != 11007 && fNumFonction != 11008 && IsZunOptionKeyDown()) {
    // An Option-click empties the selection and starts the tool again.
    if (fBase != nullptr) fBase->DeselectAll(fDoc, 1);
    idElemClic = 0;
    CalculerSelectVolume();
    fNbClic = 0;
    return 0;
  }
  CalculerSelectVolume();
  return FonctionT::Do0();
}

short FoncManipulation::Do1() {
  if (Same(volumeSelection.mini, volumeSelection.maxi) && fBase != nullptr) {
    // Nothing selected: the element under the click is the selection for this one action.
    selectionTemporaire = 1;
    idElemClic = ElementUnderClick();
    if (idElemClic != 0) {
      TDessin* const drawing = GetDessin();
      if (drawing != nullptr) drawing->BeginDrawing(0);
      SetSelected(idElemClic, -1);
      if (drawing != nullptr) drawing->EndDrawing(fBase);
    }
    fBase->Unlock();
  }
  return FonctionT::Do1();
}

void FoncManipulation::Reticule(XPoint3& current) {
  Fonction::Reticule(current);
  if (fBase == nullptr || fNbClic != fNbClicRequis - 1) return;
  XPoint3 q1;
  GetPnt3(&q1, 1);
  // A zero factor has nothing to show: the click will be refused.
  if ((!Same(current, q1) || fMemePoint != 0) && !ScalesByZero()) {
    glisser = 1;
    switch (fNumFonction) {
      case 11001:
      case 11012: {
        XPoint3 q2;
        GetPnt3(&q2, 2);
        InitTransformation(&q2, &current, &q1);
        break;
      }
      case 11004:
      case 11013: {
        // One step of the arc: a translation of the selection.
        XPoint3 q2;
        GetPnt3(&q2, 2);
        uint32_t const command = fNumFonction;
        fNumFonction = 11000;
        InitTransformation(&q2, &current, nullptr);
        fNumFonction = command;
        break;
      }
      default:
        InitTransformation(&q1, &current, nullptr);
    }
    if (tableSelection.empty()) CalculerSelectVolume();
    DrawSelection();
  }
  fBase->Unlock();
}

void FoncManipulation::Fin() {
  if (selectionTemporaire != 0) {
    if (fBase != nullptr) fBase->DeselectAll(fDoc, 1);
    selectionTemporaire = 0;
    CalculerSelectVolume();
  }
  if (fDoc != nullptr) {
    TZuNView* const view = fDoc->GetZuNView();
    fDoc->Tracer(view);
    if (view != nullptr) view->SendMouseMovedEvent();
  }
  fNbClic = 0;
}

short FoncManipulation::Do() {
  XPoint3 p1 = Position(fBase, GetPntC(1));
  XPoint3 p2 = Position(fBase, GetPntC(2));
  // A refused scaling leaves no empty step to undo.
  if (fBase != nullptr && !ScalesByZero()) fBase->ReserveData();
  Transformer(1, &p1, &p2, nullptr);
  Fin();
  return 0;
}

// ---------------------------------------------------------------- one click

FoncManipulation1::FoncManipulation1(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 1;
}

short FoncManipulation1::Do() {
  XPoint3 p1 = Position(fBase, GetPntC(1));
  if (fBase != nullptr) fBase->ReserveData();
  Transformer(1, &p1, nullptr, nullptr);
  Fin();
  return 0;
}

// ---------------------------------------------------------------- three clicks

FoncManipulation3::FoncManipulation3(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 3;
  fMouseUpCommeClic = 0;
}

short FoncManipulation3::Do() {
  XPoint3 p1 = Position(fBase, GetPntC(1));
  XPoint3 p2 = Position(fBase, GetPntC(2));
  XPoint3 p3 = Position(fBase, GetPntC(3));
  if (fBase != nullptr) fBase->ReserveData();
  Transformer(1, &p2, &p3, &p1);
  Fin();
  return 0;
}

unsigned char FoncManipulation3::UseAutreGreen(XPoint3& origin, XVecteur3& normal) {
  if (fNumFonction != 11001 && fNumFonction != 11012) return 0;
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  TDessin* const drawing = GetDessin();
  if (prefs == nullptr || prefs->fSelectParam == nullptr || prefs->fSelectParam->dansPlanTravail == 0 ||
      drawing == nullptr || fNbClic != fNbClicRequis - 1)
    return 0;
  drawing->GetPlanTravail(origin, normal);
  GetPnt3(&origin, 1);
  return 1;
}

// ---------------------------------------------------------------- between two planes

unsigned char PtIsEntre2Plan(XPoint3& p, XPlan& a, XPlan& b) {
  XVecteur3 const fromA = p - a.Projette(p);
  XVecteur3 const fromB = p - b.Projette(p);
  return a.Sens(fromA) == -1 && b.Sens(fromB) == -1 ? 1 : 0;
}

// ---------------------------------------------------------------- the wall chain

FoncRotationChaine::FoncRotationChaine(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fNbPntHist = 2;
  fNbParamHist = 3;
}

short FoncRotationChaine::Echec() {
  if (fBase != nullptr) fBase->Unlock();
  fNbClic = 0;
  return -1;
}

short FoncRotationChaine::Do() {
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  TDessin* const drawing = GetDessin();
  if (fBase == nullptr || prefs == nullptr || prefs->fRotParam == nullptr || drawing == nullptr) return Echec();
  RotParam& rot = *prefs->fRotParam;
  XPoint3 origin(0, 0, 0);
  XVecteur3 n(0, 0, 1);
  drawing->GetPlanTravail(origin, n);
  XPlan working(origin, n);
  PntC const centre = GetPntC(1);
  XPoint3 p1 = Position(fBase, centre);
  XPoint3 p2 = Position(fBase, GetPntC(2));
  double const radius = prefs->fSelectParam != nullptr ? prefs->fSelectParam->GetRayonCalage(drawing) : 0.0;
  ElemBase* const found = fBase->ChercherUn(&p2, radius, FoncSelect::kMaskClick, BlocSeul);
  // A wall that holds openings, junctions or the like cannot be repeated.
  if (found == nullptr || found->GetIDFils() != 0) return Echec();
  uint32_t previous = found->GetID();
  auto* const wall = static_cast<Bloc*>(found);
  double const degrees = rot.angleChaine.Get() * 180.0 / TAngle::kPi;
  short sidePrevious = -1;
  short sideNew = -1;
  if (fNumFonction == 11018) {
    XPlan faces[4];
    for (uint32_t f = 0; f < 4; ++f) wall->GetPlan(faces[f], f);
    XPoint3 q = working.Projette(p1);
    auto decide = [&](short a, short b, XPlan& across, short firstPrev, short firstNew) {
      XPoint3 fa;
      XPoint3 fb;
      XVecteur3 unused;
      wall->GetPlanCN(a, &fa, &unused);
      wall->GetPlanCN(b, &fb, &unused);
      fa = working.Projette(fa);
      fb = working.Projette(fb);
      XPoint3 const r = across.Projette(q);
      XVecteur3 d1 = q - fa;
      XVecteur3 d2 = q - fb;
      XVecteur3 d3 = q - r;
      d1.Normer(1000.0);
      d2.Normer(1000.0);
      d3.Normer(1000.0);
      XVecteur3 const k1 = d1 ^ d3;
      XVecteur3 const k2 = d2 ^ d3;
      XVecteur3 big = n;
      big.Normer(1000.0);
      if (big.EstDeMemeSens(k1)) {
        sidePrevious = firstPrev;
        sideNew = firstNew;
      } else if (big.EstDeMemeSens(k2)) {
        sidePrevious = firstNew;
        sideNew = firstPrev;
      } else {
        return false;
      }
      return true;
    };
    if (PtIsEntre2Plan(q, faces[1], faces[3])) {
      if (!decide(1, 3, faces[0], 3, 1)) return Echec();
    } else if (PtIsEntre2Plan(q, faces[0], faces[2])) {
      if (!decide(0, 2, faces[1], 0x102, 0x100)) return Echec();
    }
    if (sidePrevious != -1 && degrees < 0) std::swap(sidePrevious, sideNew);
  }
  uint32_t const count = rot.nombreMurs.Get();
  drawing->BeginDrawing(0);
  found->EffaceFamille(drawing);
  fBase->Unlock();
  uint32_t const room = static_cast<uint32_t>(sizeof(Bloc)) + Historique::Taille(2, 3);
  bool const keepHistory = prefs->fPrefSnap != nullptr && prefs->fPrefSnap->History != 0;
  unsigned char killed = 0;
  for (uint32_t i = 1; i < count; ++i) {
    void* const place = fBase->GetNouveau(room);
    if (place == nullptr) {
      drawing->EndDrawing(fBase);
      return Echec();
    }
    auto* const created = new (place) Bloc;
    created->SetTailleMax(room);
    created->SetTaille(room);
    created->IBloc(fBase, prefs->fBlocParam);
    Historique* history = nullptr;
    short code = created->GetNewHistorique(&history, kHistoryTool, 2, 3);
    if (code == 0) {
      XVecteur3 axis = n;
      PntC first;
      first.Init(&axis);
      first.SetId1(previous);
      history->SetPntC(first, 1);
      history->SetPntC(centre, 2);
      history->SetParam(degrees * 100.0, 1);
      history->SetParam(rot.pasBas.Get(), 2);
      history->SetParam(rot.pasHaut.Get(), 3);
      code = created->ExecuteHistos();
    }
    if (code != 0) {
      drawing->EndDrawing(fBase);
      return Echec();
    }
    if (!keepHistory) created->EffaceHistorique(static_cast<uint32_t>(sizeof(Bloc)));
    // The whole chain is one undo step and one construction step.
    fBase->AjouterElement(created, i == 1 ? 1 : 0, 0);
    uint32_t const id = created->GetID();
    fBase->Unlock();
    if (sidePrevious != -1) {
      FoncRaccordL::FaireRaccordL(fBase, prefs->fRaccordParam, previous, sidePrevious, id, sideNew,
                                  prefs->fRaccordParam != nullptr ? prefs->fRaccordParam->AvecHistorique : 1,
                                  &killed, 1);
    }
    if (ElemBase* drawn = fBase->ElementAt(previous)) drawn->TraceFamille(drawing);
    fBase->Unlock();
    previous = id;
  }
  if (ElemBase* last = fBase->ElementAt(previous)) last->TraceFamille(drawing);
  drawing->EndDrawing(fBase);
  fBase->Unlock();
  if (killed != 0) fBase->Compacter();
  // Click 1 stays the centre: the next click chains another wall about it.
  fNbClic = 1;
  return 0;
}

// ---------------------------------------------------------------- the tools by command

Fonction* zun::NewManipulationTool(short command) {
  switch (command) {
    case 11000:
    case 11003:
    case 11005:
    case 11010:
    case 11016:
    case 11017:
    case 11019:
    case 11020:
      return new FoncManipulation(command);
    case 11002:
    case 11007:
    case 11008:
    case 11015:
      return new FoncManipulation1(command);
    case 11001:
    case 11004:
    case 11012:
    case 11013:
      return new FoncManipulation3(command);
    case 11014:
    case 11018:
      return new FoncRotationChaine(command);
    default:
      return nullptr;
  }
}
