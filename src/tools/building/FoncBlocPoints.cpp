#include "tools/building/FoncBlocPoints.h"

#include <utility>

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "prefs/BlocParam.h"

namespace {

// The anchor codes in the order the A key steps through them.
constexpr int16_t kCycleAncres[] = {3, 11, 0, 10, 20, 8, 2, 9, 1};

// What FoncBloc3Pt reserves beyond its three blocks.
constexpr uint32_t kMargeTroisBlocs = 64;

}  // namespace

// ---------------------------------------------------------------- one block at the last click

short FoncBlocSimple::Do() {
  fNbClic = 0;
  Bloc* const block = CalculBloc(DernierPoint());
  if (block == nullptr) return -1;
  uint32_t const id = AjouterBloc(block, true);
  if (TDessin* const drawing = GetDessin(); drawing != nullptr && id != 0) block->TraceUneFamille(drawing);
  fBase->Unlock();
  return id != 0 ? 0 : -1;
}

void FoncBlocSimple::TraceCalcul() {
  if (GetDessin() == nullptr || fBase == nullptr) return;
  if (Bloc* ghost = CalculBloc(GetLastPntC())) TraceFantome(ghost);
}

// ---------------------------------------------------------------- FoncBloc2Pt

FoncBloc2Pt::FoncBloc2Pt(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fNbPntHist = 3;
  fNbParamHist = 7;
}

Bloc* FoncBloc2Pt::CalculBloc(PntC current) {
  Record record;
  record.tool = fNumFonction;
  record.points[0] = GetPntC(1);
  record.points[1] = current;
  record.points[2] = VecteurPlan();
  record.nPoints = 3;
  ParametresAxe(record);
  short code = 0;
  return FaireBloc(record, &code);
}

void FoncBloc2Pt::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  if (fNbClic == 1) TraceCalcul();
}

// ---------------------------------------------------------------- FoncBlocCentre

FoncBlocCentre::FoncBlocCentre(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 1;
  fNbPntHist = 2;
  fNbParamHist = 8;
}

Bloc* FoncBlocCentre::CalculBloc(PntC current) {
  BlocParam* const param = Param();
  if (param == nullptr) return nullptr;
  Record record;
  record.tool = fNumFonction;
  record.points[0] = current;
  record.points[1] = VecteurPlan();
  record.nPoints = 2;
  record.params[0] = param->Largeur.Get();
  record.params[1] = param->Base.Get();
  record.params[2] = param->Hauteur.Get();
  record.params[3] = param->PtReference.Get();
  record.params[4] = param->Longueur.Get();
  record.params[5] = param->Angle.GetAngleDegres() * 100.0;
  record.params[6] = param->Vertical != 0 ? 1.0 : 0.0;
  record.params[7] = param->Inclinaison.GetAngleDegres() * 100.0;
  record.nParams = 8;
  short code = 0;
  return FaireBloc(record, &code);
}

void FoncBlocCentre::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TraceCalcul();
}

void FoncBlocCentre::SwapParam1() {
  BlocParam* const param = Param();
  if (param == nullptr) return;
  auto const code = static_cast<int16_t>(param->PtReference.Get());
  constexpr size_t n = sizeof kCycleAncres / sizeof kCycleAncres[0];
  for (size_t i = 0; i < n; ++i) {
    if (kCycleAncres[i] == code) {
      param->PtReference.Set(kCycleAncres[(i + 1) % n]);
      return;
    }
  }
}

// ---------------------------------------------------------------- FoncBloc4Pt

FoncBloc4Pt::FoncBloc4Pt(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 4;
  bool const onPlane = command == kCmdPlanTravail;
  fNbPntHist = onPlane ? 6 : 5;
  fNbParamHist = onPlane ? 1 : 3;
}

Bloc* FoncBloc4Pt::CalculBloc(PntC current) {
  Record record;
  record.tool = fNumFonction;
  for (short k = 1; k <= 3; ++k) record.points[k - 1] = GetPntC(k);
  record.points[3] = current;
  record.nPoints = 4;
  TermineContour(record, fNumFonction == static_cast<uint32_t>(kCmdPlanTravail));
  short code = 0;
  return FaireBloc(record, &code);
}

void FoncBloc4Pt::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr) return;
  if (fNbClic == 1 || fNbClic == 2) {
    TraceLigneClics();
  } else if (fNbClic == 3) {
    TraceCalcul();
  }
}

// ---------------------------------------------------------------- FoncBloc3Pt

FoncBloc3Pt::FoncBloc3Pt(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 3;
  bool const onPlane = command == kCmdPlanTravail || command == kCmdChainePlanTravail;
  fNbPntHist = onPlane ? 5 : 4;
  fNbParamHist = onPlane ? 1 : 3;
  // A chain ends on a click repeated on its last point, which must reach Do.
  fMemePoint = Chaine() ? 1 : 0;
  fBande = 1;
}

bool FoncBloc3Pt::Chaine() const {
  return fNumFonction == static_cast<uint32_t>(kCmdChaineNiveaux) ||
         fNumFonction == static_cast<uint32_t>(kCmdChainePlanTravail);
}

WallTool::Record FoncBloc3Pt::RecordBloc(PntC const& a, PntC const& b, PntC const& c) const {
  Record record;
  record.tool = fNumFonction;
  record.points[0] = a;
  record.points[1] = b;
  record.points[2] = c;
  record.nPoints = 3;
  TermineContour(record, fNbPntHist == 5);
  return record;
}

Bloc* FoncBloc3Pt::CalculBloc(PntC current) {
  PntC const c1 = GetPntC(1);
  PntC const c2 = GetPntC(2);
  Record const records[3] = {RecordBloc(c1, c2, current), RecordBloc(c2, current, c1), RecordBloc(current, c1, c2)};
  for (Record const& record : records) {
    short code = 0;
    bool noRoom = false;
    if (Bloc* block = FaireBloc(record, &code, &noRoom)) return block;
    if (noRoom) return nullptr;
  }
  return nullptr;
}

short FoncBloc3Pt::Do() {
  PntC const c1 = GetPntC(1);
  PntC const c2 = GetPntC(2);
  PntC const c3 = GetPntC(3);
  XPoint3 const p2 = Position(c2);
  XPoint3 const p3 = Position(c3);
  if (p2 == p3) {
    fNbClic = 0;
    return 0;
  }
  // Room for the three blocks at once: either all of them can be tried, or none.
  fBase->Unlock();
  if (fBase->GetNouveau(3 * Taille(static_cast<uint32_t>(fNbPntHist), static_cast<uint32_t>(fNbParamHist)) +
                        kMargeTroisBlocs) == nullptr) {
    fBase->Unlock();
    return -1;
  }
  fBase->Unlock();
  TDessin* const drawing = GetDessin();
  bool first = true;
  // The three blocks share one undo step: the first opens it.
  for (Record const& record : {RecordBloc(c1, c2, c3), RecordBloc(c2, c3, c1), RecordBloc(c3, c1, c2)}) {
    short code = 0;
    Bloc* const block = FaireBloc(record, &code);
    if (block == nullptr) continue;
    if (AjouterBloc(block, first) != 0) {
      first = false;
      if (drawing != nullptr) block->TraceFamille(drawing);
    }
    fBase->Unlock();
  }
  if (Chaine() && fNbClic == 3) {
    // The next triangle takes the last two points (a strip) or, after the A key, the first point
    // of this triangle and the last one (a fan).
    fPntSauve = c1;
    fNbClic = 2;
    fClics.SupprimeElement(fBande != 0 ? 1 : 2);
    DecalePntC();
    return 0;
  }
  fNbClic = 0;
  return 0;
}

void FoncBloc3Pt::SwapParam1() {
  fBande = fBande != 0 ? 0 : 1;
  PntC first = GetPntC(1);
  SetPntC(fPntSauve, 1);
  fPntSauve = first;
}

void FoncBloc3Pt::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr || fNbClic < 1 || fNbClic > 2) return;
  TraceLigneClics();
  if (fNbClic == 2) {
    if (Bloc* ghost = CalculBloc(GetLastPntC())) TraceFantome(ghost);
  }
}
