#include "tools/building/FoncPoseAcc.h"

#include <new>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/objects/Accessoire.h"
#include "geometry/PlanProj.h"
#include "model/Historique.h"
#include "prefs/Acc3Param.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"

namespace {

XPoint3 Position(PntC const& p, BaseDD* base) {
  XPoint3 point = p.GetStoredPoint();
  p.GetPt(&point, base);
  return point;
}

PntC Vecteur(XVecteur3 v) {
  PntC point;
  point.Init(&v);
  return point;
}

}  // namespace

// ---------------------------------------------------------------- FoncPoseAcc

FoncPoseAcc::FoncPoseAcc() {
  fNumFonction = static_cast<uint32_t>(kCmd);
  fNbClicRequis = 1;
}

PreferenceDoc* FoncPoseAcc::Prefs() const { return fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr; }

Acc3Param* FoncPoseAcc::Param() const {
  PreferenceDoc* const prefs = Prefs();
  return prefs != nullptr ? prefs->fAcc3Param : nullptr;
}

bool FoncPoseAcc::GardeHistorique() const {
  PreferenceDoc* const prefs = Prefs();
  return prefs != nullptr && prefs->fPrefSnap != nullptr && prefs->fPrefSnap->History != 0;
}

bool FoncPoseAcc::BaseExiste() const {
  Acc3Param* const param = Param();
  return fBase != nullptr && param != nullptr && fBase->GetAcc3Base(param->BibID.Get()) != nullptr;
}

void FoncPoseAcc::Vecteurs(PntC& x, PntC& y, PntC& z) const {
  XVecteur3 vx(1.0, 0.0, 0.0);
  XVecteur3 vy(0.0, 1.0, 0.0);
  if (TDessin* const drawing = GetDessin()) {
    PlanProj plane;
    drawing->GetPlanTravail(plane);
    vx = plane.GetX();
    vy = plane.GetY();
  }
  XVecteur3 vz = vx ^ vy;
  Acc3Param* const param = Param();
  double const sx = param != nullptr ? param->DilatationX.Get() : 1.0;
  double const sy = param != nullptr ? param->DilatationY.Get() : 1.0;
  double const sz = param != nullptr ? param->DilatationZ.Get() : 1.0;
  vx.Normer(1000.0 * sx);
  vy.Normer(1000.0 * sy);
  vz.Normer(1000.0 * sz);
  x = Vecteur(vx);
  y = Vecteur(vy);
  z = Vecteur(vz);
}

PntC FoncPoseAcc::Normale(double length) const {
  XPoint3 origin;
  XVecteur3 normal(0.0, 0.0, 1.0);
  if (TDessin* const drawing = GetDessin()) drawing->GetPlanTravail(origin, normal);
  if (length != 0.0) normal.Normer(length);
  return Vecteur(normal);
}

void FoncPoseAcc::ParametresPose(Record& record) const {
  Acc3Param* const param = Param();
  record.params[0] = param != nullptr ? 1000.0 * param->Angle.Get() : 0.0;
  record.params[1] = param != nullptr ? param->PtInsertion.Get() : 0;
  record.params[2] = param != nullptr ? param->Vertical : 0;
  record.nParams = 3;
}

Accessoire3D* FoncPoseAcc::Construire(uint32_t tool, Record const& record) {
  if (fBase == nullptr) return nullptr;
  Acc3Param* const param = Param();
  if (param == nullptr) return nullptr;
  fBase->Unlock();
  uint32_t entry = param->BibID.Get();
  if (fBase->GetAcc3Base(entry) == nullptr) {
    // The entry went while the tool was in use: the user names a library now.
    entry = fBase->SetAcc3Base();
    param->BibID.Set(entry);
    if (entry == 0) return nullptr;
  }
  uint32_t const size = static_cast<uint32_t>(sizeof(Accessoire3D)) + Historique::Taille(record.nPoints, record.nParams);
  void* const room = fBase->GetNouveau(size);
  if (room == nullptr) {
    fBase->Unlock();
    return nullptr;
  }
  auto* object = new (room) Accessoire3D;
  object->SetTailleMax(size);
  object->SetTaille(size);
  object->IAccessoire(fBase, param, entry);
  object->SetInsertPtType(param->PtInsertion.Get());
  Historique* history = nullptr;
  if (object->GetNewHistorique(&history, tool, record.nPoints, record.nParams) != 0 || history == nullptr) {
    fBase->Unlock();
    return nullptr;
  }
  for (uint32_t k = 0; k < record.nPoints; ++k) history->SetPntC(record.points[k], k + 1);
  for (uint32_t k = 0; k < record.nParams; ++k) history->SetParam(record.params[k], k + 1);
  if (object->ExecuteHistos() != 0) {
    fBase->Unlock();
    return nullptr;
  }
  if (!GardeHistorique()) object->EffaceHistorique(static_cast<uint32_t>(sizeof(Accessoire3D)));
  return object;
}

Accessoire3D* FoncPoseAcc::CalculNewAcc(PntC last) {
  Record record;
  record.points[0] = last;
  Vecteurs(record.points[1], record.points[2], record.points[3]);
  record.nPoints = 4;
  ParametresPose(record);
  return Construire(fNumFonction, record);
}

FoncPoseAcc::Record FoncPoseAcc::RecordLigne(PntC last) const {
  Record record;
  record.points[0] = GetPntC(1);
  record.points[1] = last;
  Vecteurs(record.points[2], record.points[3], record.points[4]);
  record.nPoints = 5;
  ParametresPose(record);
  Acc3Param* const param = Param();
  record.params[3] = param != nullptr ? param->PasX.Get() : 0.0;
  record.nParams = 4;
  return record;
}

void FoncPoseAcc::Apercu(Accessoire3D* object, bool marked) {
  if (object == nullptr) return;
  if (TDessin* const drawing = GetDessin()) {
    if (marked) object->FlagON(kElemSimplified);
    object->Trace(drawing);
  }
  // The room stays free: the next reservation takes it again.
  fBase->Unlock();
}

void FoncPoseAcc::TraceSegment() {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr || fNbClic < 1) return;
  XPoint3 const first = Position(GetPntC(1), fBase);
  XPoint3 const here = Position(GetLastPntC(), fBase);
  drawing->StartPath();
  drawing->DrawSeg(first, here, 1);
  drawing->EndPath();
  fBase->Unlock();
}

void FoncPoseAcc::Reticule(XPoint3& cursor) {
  FonctionT::Reticule(cursor);
  if (fNbClic == fNbClicRequis - 1 && BaseExiste()) Apercu(CalculNewAcc(GetLastPntC()), true);
}

short FoncPoseAcc::Do() {
  if (fBase != nullptr) {
    Accessoire3D* const object = CalculNewAcc(GetPntC(static_cast<short>(fNbClicRequis)));
    if (object != nullptr) {
      fBase->AjouterElement(object, 1, 0);
      object->CalculEncombrement();
      if (TDessin* const drawing = GetDessin()) object->TraceUneFamille(drawing);
      fBase->Unlock();
    }
  }
  fNbClic = 0;
  return 0;
}

void FoncPoseAcc::Pas(int step) {
  Acc3Param* const param = Param();
  if (param == nullptr) return;
  short const current = param->PtInsertion.Get();
  for (int i = 0; i < kNbInsertions; ++i) {
    if (kCycleInsertion[i] != current) continue;
    param->PtInsertion.Set(kCycleInsertion[(i + step + kNbInsertions) % kNbInsertions]);
    if (fDoc != nullptr) fDoc->UpdatePalZuN(kPaletteAcc3, 0);
    return;
  }
}

void FoncPoseAcc::SwapParam1() { Pas(1); }
void FoncPoseAcc::SwapParam2() { Pas(-1); }

// ---------------------------------------------------------------- two points, row, grid, stretch

FoncPoseAcc2Pt::FoncPoseAcc2Pt() {
  fNumFonction = static_cast<uint32_t>(kCmd);
  fNbClicRequis = 2;
}

Accessoire3D* FoncPoseAcc2Pt::CalculNewAcc(PntC last) {
  Acc3Param* const param = Param();
  double const sx = param != nullptr ? param->DilatationX.Get() : 1.0;
  double const sy = param != nullptr ? param->DilatationY.Get() : 1.0;
  double const sz = param != nullptr ? param->DilatationZ.Get() : 1.0;
  Record record;
  record.points[0] = GetPntC(1);
  record.points[1] = last;
  record.points[2] = Normale(1000.0 * sz);
  record.nPoints = 3;
  ParametresPose(record);
  record.params[3] = 1000.0 * sx;
  record.params[4] = 1000.0 * sy;
  record.params[5] = 1000.0 * sz;
  record.nParams = 6;
  return Construire(fNumFonction, record);
}

void FoncPoseAcc2Pt::Reticule(XPoint3& cursor) {
  FoncPoseAcc::Reticule(cursor);
  if (fNbClic >= 1) TraceSegment();
}

FoncPoseAccLigne::FoncPoseAccLigne(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
}

Accessoire3D* FoncPoseAccLigne::CalculNewAcc(PntC last) { return Construire(fNumFonction, RecordLigne(last)); }

FoncPoseAccPlan::FoncPoseAccPlan() {
  fNumFonction = static_cast<uint32_t>(kCmd);
  fNbClicRequis = 3;
}

Accessoire3D* FoncPoseAccPlan::CalculNewAcc(PntC last) {
  Record record;
  record.points[0] = GetPntC(1);
  record.points[1] = GetPntC(2);
  record.points[2] = last;
  Vecteurs(record.points[3], record.points[4], record.points[5]);
  record.nPoints = 6;
  ParametresPose(record);
  Acc3Param* const param = Param();
  record.params[3] = param != nullptr ? param->PasX.Get() : 0.0;
  record.params[4] = param != nullptr ? param->PasY.Get() : 0.0;
  record.nParams = 5;
  return Construire(fNumFonction, record);
}

void FoncPoseAccPlan::Reticule(XPoint3& cursor) {
  FonctionT::Reticule(cursor);
  if (!BaseExiste()) return;
  if (fNbClic == 1) {
    // After the first click the row the line tool would place.
    constexpr uint32_t kLigne = 1701;
    Apercu(Construire(kLigne, RecordLigne(GetLastPntC())), true);
  } else if (fNbClic == 2) {
    Apercu(CalculNewAcc(GetLastPntC()), true);
  }
}

FoncPose1Acc3Pt::FoncPose1Acc3Pt(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 3;
}

Accessoire3D* FoncPose1Acc3Pt::CalculNewAcc(PntC last) {
  Acc3Param* const param = Param();
  Record record;
  record.points[0] = GetPntC(1);
  record.points[1] = GetPntC(2);
  record.points[2] = last;
  record.points[3] = Normale(0.0);
  record.nPoints = 4;
  record.params[0] = 1000.0 * (param != nullptr ? param->DilatationX.Get() : 1.0);
  record.params[1] = 1000.0 * (param != nullptr ? param->DilatationY.Get() : 1.0);
  record.params[2] = 1000.0 * (param != nullptr ? param->DilatationZ.Get() : 1.0);
  record.nParams = 3;
  return Construire(fNumFonction, record);
}

void FoncPose1Acc3Pt::Reticule(XPoint3& cursor) {
  FonctionT::Reticule(cursor);
  if (fNbClic == 1) TraceSegment();
  // The stretched object is drawn with its own pens.
  if (fNbClic == 2 && BaseExiste()) Apercu(CalculNewAcc(GetLastPntC()), false);
}
