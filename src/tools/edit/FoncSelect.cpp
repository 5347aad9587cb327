// The selection tool: clicks, boxes, drags, the ghost and the transformations of the selection.
#include "tools/edit/FoncSelect.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "base/TAngle.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "geometry/PlanProj.h"
#include "geometry/XPlan.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/VolBloc.h"
#include "model/ElemBase.h"
#include "platform/Ticks.h"
#include "platform/framework/MessageLine.h"
#include "platform/framework/ModifierState.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SelectParam.h"
#include "prefs/Messages.h"
#include "prefs/Trame.h"
#include "base/SystemUtils.h"

namespace {


bool ShiftDown() { return zun::framework::CurrentModifiers().shift; }

bool Same(XPoint3 const& a, XPoint3 const& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The commands whose tools keep the selection when they replace a selection tool.
constexpr short kKeepList[] = {9996,  9997,  11000, 11001, 11002, 11003, 11004, 11005, 11006, 11007, 11008,
                               11010, 11012, 11013, 11015, 11016, 11017, 11019, 11020};

}  // namespace

FoncSelect::FoncSelect(short command) {
  fNumFonction = command == kCmdTurn ? kCmdTurn : kCmdMove;
  fMemePoint = 1;
  fMouseUpCommeClic = 1;
}

FoncSelect::FoncSelect() { fNumFonction = kCmdMove; }

short FoncSelect::IFonction(TZunDoc* document, uint32_t command) {
  short const code = FonctionT::IFonction(document, command);
  tableSelection.reserve(nbMaxSelection);
  return code;
}

unsigned char FoncSelect::AvecContrainte(XPoint2&) { return !IsButtonUp() && glisser == 1 ? 1 : 0; }

bool FoncSelect::KeepsSelection(short command) {
  for (short kept : kKeepList) {
    if (kept == command) return true;
  }
  return false;
}

void FoncSelect::DoBeforeDelete(short command) {
  if (!KeepsSelection(command) && fBase != nullptr) fBase->DeselectAll(fDoc, 1);
}

unsigned char FoncSelect::EqualViewPoint(CLongPoint_AC& a, CLongPoint_AC& b) {
  if (IsButtonUp()) return Fonction::EqualViewPoint(a, b);
  return std::abs(a.h - b.h) < 11 && std::abs(a.v - b.v) < 11 ? 1 : 0;
}

XPoint3 FoncSelect::LastClickPt() { return glisser == 1 ? Fonction::LastClickPt() : FonctionT::LastClickPt(); }

void FoncSelect::DoAfterClear() {
  fPntCDernierClic.ForceALaVole();
  idElemClic = 0;
}

short FoncSelect::Do0() {
  CalculerSelectVolume();
  switch (fNbClic) {
    case 1: return Do1();
    case 2: return Do2();
    case 3: return Do3();
    case 4: return Do4();
    case 5: return Do5();
    default: return 0;
  }
}

uint32_t FoncSelect::ElementUnderClick() {
  if (fBase == nullptr) return 0;
  uint32_t id = GetLastPntC().GetId1();
  if (id != 0) {
    ElemBase* const snapped = fBase->ElementAt(id);
    if (snapped == nullptr || !snapped->Is(kMaskClick)) id = 0;
    fBase->Unlock();
  }
  if (id == 0) {
    PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
    double const radius =
        prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->GetRayonCalage(GetDessin()) : 0.0;
    XPoint3 point = GetLastPnt3();
    if (ElemBase* found = fBase->ChercherUn(&point, radius, kMaskClick, GetFiltre())) {
      id = found->GetID();
      fBase->Unlock();
    }
  }
  return id;
}

short FoncSelect::Do1() {
  FonctionT::Do1();
  idElemClic = ElementUnderClick();
  return 0;
}

void FoncSelect::DansPlanTravail(XPoint3& p) {
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  TDessin* const drawing = GetDessin();
  if (prefs == nullptr || prefs->fSelectParam == nullptr || prefs->fSelectParam->dansPlanTravail == 0 ||
      drawing == nullptr)
    return;
  XPoint3 origin(0, 0, 0);
  XVecteur3 normal(0, 0, 1);
  drawing->GetPlanTravail(origin, normal);
  p = XPlan(origin, normal).Projette(p);
}

XVecteur3 FoncSelect::Normale() {
  XPoint3 origin;
  XVecteur3 normal(0, 0, 1);
  if (TDessin* drawing = GetDessin()) drawing->GetPlanTravail(origin, normal);
  return normal;
}

void FoncSelect::Reticule(XPoint3& current) {
  Fonction::Reticule(current);
  glisser = 0;
  if (fNbClic == 0 || fBase == nullptr) return;
  TDessin* const drawing = GetDessin();
  XPoint3 p1;
  GetPnt3(&p1, 1);
  ElemBase* const pressed = idElemClic != 0 ? fBase->ElementAt(idElemClic) : nullptr;
  bool const selected = pressed != nullptr && pressed->Is(kElemSelected);
  if (pressed != nullptr) fBase->Unlock();
  if (!Same(current, p1) && selected) {
    glisser = 1;
    XPoint3 a = p1;
    XPoint3 b = current;
    DansPlanTravail(a);
    DansPlanTravail(b);
    InitTransformation(&a, &b, nullptr);
    DrawSelection();
  } else if (drawing != nullptr) {
    XPoint3 bottom[4];
    XPoint3 top[4];
    InitLasso(current, p1, bottom, top);
    Bloc box;
    box.IBloc(bottom, top, fBase, nullptr, 0);
    drawing->DrawBloc(box);
  }
  fBase->Unlock();
}

void FoncSelect::SetSelected(uint32_t id, int how) {
  TDessin* const drawing = GetDessin();
  ElemBase* const element = fBase->ElementAt(id);
  if (element == nullptr) return;
  if (drawing != nullptr) element->EffaceFamille(drawing);
  bool const on = how > 0 || (how < 0 && !element->Is(kElemSelected));
  element->SetFlag(kElemSelected, on);
  if (on && gPref != nullptr && gPref->sonSelection != 0) zun::framework::PlayEventSound(kSelectSound);
  if (drawing != nullptr) element->TraceFamille(drawing);
  fBase->Unlock();
}

bool FoncSelect::IsDoubleClick() {
  uint32_t const now = zun::platform::TickCount();
  bool const twice = fLastClickElem != 0 && fLastClickElem == idElemClic &&
                     now - fLastClickTick <= zun::framework::DoubleClickTicks();
  // A third click starts a new pair.
  fLastClickElem = twice ? 0 : idElemClic;
  fLastClickTick = now;
  return twice;
}

short FoncSelect::Do() {
  fNbClic = 0;
  if (fBase == nullptr) return 0;
  XPoint3 p1;
  XPoint3 p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  ElemBase* const pressed = idElemClic != 0 ? fBase->ElementAt(idElemClic) : nullptr;
  bool const selPresse = pressed != nullptr && pressed->Is(kMaskPressedSelected);
  bool const pressedExists = pressed != nullptr;
  if (pressed != nullptr) fBase->Unlock();
  fBase->Modified(1);
  TDessin* const drawing = GetDessin();
  bool recompute = true;
  if (glisser == 0 && !ShiftDown()) {
    if (!Same(p1, p2)) {
      Selectionner(1);
    } else if (!pressedExists) {
      fBase->DeselectAll(fDoc, 1);
      fLastClickElem = 0;
      recompute = false;
    } else if (!selPresse) {
      if (drawing != nullptr) drawing->BeginDrawing(0);
      fBase->DeselectAll(fDoc, 0);
      SetSelected(idElemClic, 1);
      if (drawing != nullptr) drawing->EndDrawing(fBase);
      IsDoubleClick();
    } else {
      recompute = false;
      // A double click opens the element's own dialog, which takes the undo snapshot itself
      // when it changes something: a cancelled dialog leaves no empty undo step.
      if (IsDoubleClick()) {
        if (fBase->GetNbSelection(1) >= 2) {
          // Several selected: the dialog that edits them all, as its menu command runs it.
          fBase->Unlock();
          if (fDoc != nullptr) fDoc->DoCmdEdit(kCmdEditAll);
        } else if (ElemBase* element = fBase->ElementAt(idElemClic)) {
          if (drawing != nullptr) element->EffaceFamille(drawing);
          element->Edit(fDoc);
          if (drawing != nullptr) element->TraceUneFamille(drawing);
          fBase->Unlock();
        }
      }
    }
  } else if (glisser == 0) {
    if (!p1.EstLoinDe(p2)) {
      if (pressedExists) SetSelected(idElemClic, -1);
    } else {
      Selectionner(0);
    }
  } else if (!selPresse) {
    Selectionner(1);
  } else {
    fBase->ReserveData();
    XPoint3 a = p1;
    XPoint3 b = p2;
    DansPlanTravail(a);
    DansPlanTravail(b);
    Transformer(IsZunOptionKeyDown() ? 1 : 0, &a, &b, nullptr);
    if (fDoc != nullptr) fDoc->Tracer(fVue);
  }
  fBase->Unlock();
  if (recompute) CalculerSelectVolume();
  return 0;
}

void FoncSelect::Selectionner(unsigned char remplacer) {
  XPoint3 p1;
  XPoint3 p2;
  XPoint2 q1;
  XPoint2 q2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  GetPnt2(&q1, 1);
  GetPnt2(&q2, 2);
  bool const modeBoite = q2.x < q1.x;
  XPoint3 bottom[4];
  XPoint3 top[4];
  InitLasso(p1, p2, bottom, top);
  // The volume wants its corners counter-clockwise about the working plane's normal; a box
  // dragged the other way round lists them clockwise.
  XVecteur3 const turn = (bottom[1] - bottom[0]) ^ (bottom[2] - bottom[0]);
  if (turn * Normale() < 0) {
    std::swap(bottom[1], bottom[3]);
    std::swap(top[1], top[3]);
  }
  VolBloc volume;
  volume.Init(bottom, top);
  alignas(16) unsigned char zone[1000] = {};
  EqListe* const lasso = EqPers::Construit<EqListe>(zone);
  lasso->Init(sizeof zone, zun::kHidden);
  lasso->AjouteFixe(zun::kPartial);
  volume.CalculEqV(*lasso, PVec3());
  if (lasso->GetFirst() == nullptr) return;
  bool const shift = ShiftDown();
  uint32_t const count = fBase->GetNbElem();
  uint32_t n = 0;
  uint32_t m = 0;
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* const element = fBase->ElementAt(id);
    if (element == nullptr) continue;
    element->FlagOFF(kInBox);
    if (element->Is(kMaskBox)) {
      bool in = false;
      if (modeBoite) {
        XPoint3 min;
        XPoint3 max;
        in = element->GetEncombrement(&min, &max) != 0 && lasso->ExactVoirP(min) != zun::kVisible &&
             lasso->ExactVoirP(max) != zun::kVisible;
      } else {
        in = element->IsIn(lasso);
      }
      if (in) {
        element->FlagON(kInBox);
        ++n;
        if (!element->Is(kElemSelected)) ++m;
      }
    }
    fBase->Unlock();
  }
  TDessin* const drawing = GetDessin();
  if (drawing != nullptr) drawing->BeginDrawing(0);
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* const element = fBase->ElementAt(id);
    if (element == nullptr) continue;
    bool sel = element->Is(kElemSelected);
    bool change = false;
    if (remplacer != 0 && sel) {
      sel = false;
      change = true;
    }
    if (element->Is(kInBox)) {
      if (m == 0 && shift) sel = false;
      else if (n == 1) sel = !sel;
      else sel = true;
      change = true;
      element->FlagOFF(kInBox);
    }
    if (n == 0 && !shift && element->Is(kElemSelected)) {
      sel = false;
      change = true;
    }
    if (change) {
      if (drawing != nullptr) element->EffaceFamille(drawing);
      element->SetFlag(kElemSelected, sel);
      if (drawing != nullptr) element->TraceFamille(drawing);
    }
    fBase->Unlock();
  }
  if (drawing != nullptr) drawing->EndDrawing(fBase);
}

void FoncSelect::CalculerSelectVolume() {
  volumeSelection.mini = XPoint3(0, 0, 0);
  volumeSelection.maxi = XPoint3(0, 0, 0);
  tableSelection.clear();
  if (fBase == nullptr) return;
  bool first = true;
  uint32_t const count = fBase->GetNbElem();
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* const element = fBase->ElementAt(id);
    if (element == nullptr) continue;
    XPoint3 min;
    XPoint3 max;
    if (element->Is(kMaskSelected) && element->GetEncombrement(&min, &max) != 0) {
      if (first) {
        volumeSelection.Init(&min, &max);
        first = false;
      } else {
        volumeSelection.AddPnt3(&min);
        volumeSelection.AddPnt3(&max);
      }
      if (tableSelection.size() < nbMaxSelection) tableSelection.push_back(id);
    }
    fBase->Unlock();
  }
}

void FoncSelect::DrawSelection() {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr) return;
  bool firstText = true;
  for (uint32_t id : tableSelection) {
    ElemBase* copy = nullptr;
    // A copy in uncommitted room at the end of the list: the preview never touches the database.
    if (fBase->CreerDupliquer(id, &copy) != 0 || copy == nullptr) continue;
    copy->SetIndexGL(0);
    copy->SetIndexGreenGL(0);
    if (copy->GetType() == kTypeGroupe) {
      XPoint3 min;
      XPoint3 max;
      if (copy->GetEncombrement(&min, &max) != 0) {
        Bloc box(min, max);
        box.ModifierElem(&matrice, 1);
        drawing->DrawBloc(box);
      }
    } else {
      copy->SetIDFils(0);
      copy->FlagON(kElemSimplified);
      copy->FlagOFF(kElemHasHistorique);
      if (copy->ModifierElem(&matrice, 0) != 0) {
        copy->ExecuteHistos();
        copy->FlagOFF(kElemSelected);
        if (copy->GetType() == kTypeTexte && firstText) {
          copy->FlagOFF(kElemSimplified);
          firstText = false;
        }
        copy->TraceFamille(drawing);
      }
    }
    fBase->Unlock();
  }
  if (tableSelection.size() != 1) {
    Bloc box(volumeSelection.mini, volumeSelection.maxi);
    box.ModifierElem(&matrice, 1);
    drawing->DrawBloc(box);
  }
}

double FoncSelect::StepAngle(double degrees, double step) {
  // A step of 0 would divide by zero: no stepping then.
  if (step == 0.0) return degrees;
  return std::nearbyint(degrees / step) * step;
}

short FoncSelect::InitRotation(XPoint3* centre, double angle) {
  XVecteur3 const normal = Normale();
  TAngle turn;
  turn.SetAngleRadian(angle);
  return matrice.SetRot(*centre, normal, turn);
}

short FoncSelect::InitTransformation(XPoint3* a, XPoint3* b, XPoint3* c) {
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  SelectParam* const select = prefs != nullptr ? prefs->fSelectParam : nullptr;
  TDessin* const drawing = GetDessin();
  Projection* const projection = drawing != nullptr ? drawing->GetProj() : nullptr;
  PlanProj plane;
  if (projection != nullptr) projection->GetPlanTravail(plane);
  XVecteur3 const n = Normale();
  // The direction of a vector in the working plane's 2D coordinates.
  auto direction = [&](XPoint3 const& from, XPoint3 const& to) {
    XPoint2 const f = plane.Converti(from);
    XPoint2 const t = plane.Converti(to);
    TAngle angle;
    double unused = 0.0;
    angle.SetAnglePente(t.y - f.y, t.x - f.x, &unused);
    return angle;
  };
  switch (fNumFonction) {
    case 11000:
    case 11010:
      matrice.Identite();
      matrice.SetTranslate(b->x - a->x, b->y - a->y, b->z - a->z);
      return 0;
    case 11001:
    case 11012:
      matrice.SetRot(*c, n, direction(*c, *b) - direction(*c, *a));
      return 0;
    case 11002:
    case 11015: {
      TAngle half;
      half.SetAngleRadian(TAngle::kPi);
      matrice.SetRot(*a, n, half);
      return 0;
    }
    case 11003:
    case 11016: {
      XVecteur3 const along(b->x - a->x, b->y - a->y, b->z - a->z);
      XVecteur3 const normal = n ^ along;
      matrice.Identite();
      matrice.SetSymetriePlan(a, &normal);
      return 0;
    }
    case 11005:
    case 11017:
    case 11019:
    case 11020: {
      double fx = select != nullptr ? select->homothetieX.Get() : 2.0;
      double fy = select != nullptr ? select->homothetieY.Get() : 2.0;
      double fz = select != nullptr ? select->homothetieZ.Get() : 2.0;
      if (fNumFonction == 11019 || fNumFonction == 11020) {
        fx = 1.0 / fx;
        fy = 1.0 / fy;
        fz = 1.0 / fz;
      }
      matrice.Identite();
      matrice.SetTranslate(b->x, b->y, b->z);
      matrice.SetScale(fx, fy, fz);
      matrice.SetTranslate(-a->x, -a->y, -a->z);
      return 0;
    }
    default:
      break;
  }
  if (fNumFonction == kCmdMove || fNumFonction == 316) {
    matrice.Identite();
    matrice.SetTranslate(b->x - a->x, b->y - a->y, b->z - a->z);
  } else if (fNumFonction == kCmdTurn) {
    XPoint3 const centre((volumeSelection.mini.x + volumeSelection.maxi.x) / 2,
                         (volumeSelection.mini.y + volumeSelection.maxi.y) / 2,
                         (volumeSelection.mini.z + volumeSelection.maxi.z) / 2);
    XPoint3 pressed;
    Fonction::GetPnt3(&pressed, 1);
    XPoint2 const c2 = plane.Converti(centre);
    XPoint2 const b2 = plane.Converti(*b);
    XPoint2 const p2 = plane.Converti(pressed);
    TAngle to;
    TAngle from;
    double unused = 0.0;
    to.SetAnglePente(b2.y - c2.y, b2.x - c2.x, &unused);
    from.SetAnglePente(p2.y - c2.y, p2.x - c2.x, &unused);
    double degrees = (to - from).GetAngleDegres();
    bool const gridSnap = prefs != nullptr && prefs->fTrame != nullptr && prefs->fTrame->calage != 0;
    if (!gridSnap && prefs != nullptr && prefs->fSelectParam != nullptr)
      degrees = StepAngle(degrees, prefs->fSelectParam->pasAngle.Get() * 180.0 / TAngle::kPi);
    TAngle turn;
    turn.SetAngleDegres(degrees);
    matrice.SetRot(centre, n, turn);
  }
  return 0;
}

bool FoncSelect::ScalesByZero() {
  if (fNumFonction != 11005 && fNumFonction != 11017 && fNumFonction != 11019 && fNumFonction != 11020) return false;
  PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  SelectParam* const select = prefs != nullptr ? prefs->fSelectParam : nullptr;
  return select != nullptr &&
         (select->homothetieX.Get() == 0.0 || select->homothetieY.Get() == 0.0 || select->homothetieZ.Get() == 0.0);
}

short FoncSelect::Arc(XPoint3* a, XPoint3* b, XPoint3* c) {
  short const command = static_cast<short>(fNumFonction);
  fNumFonction = 11000;
  double const alpha = Angle3Pt(a, c, b).GetAngleRadian();
  XVecteur3 u1(a->x - c->x, a->y - c->y, a->z - c->z);
  XVecteur3 u2(b->x - c->x, b->y - c->y, b->z - c->z);
  double const r = u1.Norme();
  u1.Normer(1000.0);
  u2.Normer(1000.0);
  XVecteur3 const w = u1 ^ u2;
  u2 = w ^ u1;
  u1.Normer(r);
  u2.Normer(r);
  XPoint3 from(c->x + u1.x, c->y + u1.y, c->z + u1.z);
  auto at = [&](double angle) {
    return XPoint3(c->x + std::cos(angle) * u1.x + std::sin(angle) * u2.x,
                   c->y + std::cos(angle) * u1.y + std::sin(angle) * u2.y,
                   c->z + std::cos(angle) * u1.z + std::sin(angle) * u2.z);
  };
  if (command == 11004) {
    XPoint3 to = at(alpha);
    InitTransformation(&from, &to, nullptr);
    if (fBase != nullptr) fBase->Transformer(matrice, 1);
  } else {
    PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
    uint32_t const instances =
        prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->nbRepetitions.Get() : 2;
    for (uint32_t k = 1; k < instances; ++k) {
      XPoint3 to = at(k * alpha);
      InitTransformation(&from, &to, nullptr);
      if (fBase != nullptr) fBase->Transformer(matrice, 2);
      from = to;
    }
  }
  fNumFonction = static_cast<uint32_t>(command);
  CalculerSelectVolume();
  return 0;
}

short FoncSelect::Transformer(unsigned char copier, XPoint3* a, XPoint3* b, XPoint3* c) {
  if (fNumFonction == 11004 || fNumFonction == 11013) return Arc(a, b, c);
  // A zero factor would flatten the selection (and its inverse divide by zero): nothing changes.
  if (ScalesByZero()) {
    if (fDoc != nullptr) fDoc->AfficheMessageSon(kFailureSound, GetZunMessage(kMsgActionFailed));
    return 0;
  }
  if (fNumFonction == 11007 || fNumFonction == 11008) {
    PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
    InitRotation(a, prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->angleRotation.Get()
                                                                          : TAngle::kPi / 6);
  } else {
    InitTransformation(a, b, c);
  }
  uint32_t instances = 1;
  switch (fNumFonction) {
    case 316:
    case kCmdTurn:
    case kCmdMove:
    case 11015:
    case 11016:
      instances = 2;
      break;
    case 11000:
    case 11001:
    case 11002:
    case 11003:
    case 11005:
    case 11007:
    case 11019:
      instances = 1;
      break;
    default: {
      PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
      instances = prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->nbRepetitions.Get() : 2;
    }
  }
  if (fBase != nullptr) fBase->Transformer(matrice, copier != 0 ? instances : 1);
  CalculerSelectVolume();
  return 0;
}
