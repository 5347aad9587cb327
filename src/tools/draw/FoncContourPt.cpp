#include "tools/draw/FoncContourPt.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "prefs/Messages.h"
#include "tools/draw/ToolPick.h"

namespace {

// Bytes one vertex takes in the outline.
constexpr int32_t kTaillePoint = 24;
// The extent, display lists and plane lists of an edited contour are stale.
constexpr uint32_t kFlagsPerimes = kElemExtentStale | kElemDisplayListStale | kElemGreenListStale;

bool EstContour(ElemBase const* e) {
  return e != nullptr && (e->GetType() == kTypeContour || e->GetType() == kTypeContourPiece);
}

}  // namespace

// ---------------------------------------------------------------- shared

FoncContourPt::FoncContourPt(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 1;
  fMemePoint = 0;
  fMouseUpCommeClic = 0;
}

bool FoncContourPt::PointsPolyligne(Contour const& contour, std::vector<XPoint3>& points) {
  points.clear();
  SousElContour const* run = nullptr;
  if (!contour.GetSousElem(nullptr, &run)) return false;
  SousElContour header{};
  std::memcpy(&header, run, sizeof header);
  SousElContour const* next = nullptr;
  if (header.fType != Contour::kPolyligne || contour.GetSousElem(run, &next)) return false;
  uint32_t const n = Contour::NbPointsStockes(run);
  points.reserve(n);
  for (uint32_t i = 0; i < n; ++i) points.push_back(contour.GetPnt(run, i));
  return true;
}

void FoncContourPt::Recommencer() {
  fNbClic = 0;
  fNbClicRequis = 1;
  idContour = 0;
  indexPoint = 0;
}

short FoncContourPt::Choisir(bool side) {
  if (fBase == nullptr) return -1;
  XPoint3 P;
  GetPnt3(&P, 1);
  ElemBase* const picked = fBase->ChercherUn(&P, zun::RayonCalage(*this), kElemDrawnOnScreen, ContourSeul);
  if (picked == nullptr) return -1;
  if (picked->Is(kElemHasHistorique)) {
    fBase->Unlock();
    Recommencer();
    Question1(kMsgHistorique);
    return -1;
  }
  auto* contour = static_cast<Contour*>(picked);
  // The vertex and side numbers run over every run of the outline, while the edits rewrite one
  // polyline: any other outline would be corrupted.
  std::vector<XPoint3> points;
  if (!PointsPolyligne(*contour, points)) {
    fBase->Unlock();
    return -1;
  }
  idContour = picked->GetID();
  indexPoint = side ? contour->CoteProche(&P) : contour->CoinProche(&P);
  fBase->Unlock();
  return 0;
}

Contour* FoncContourPt::ContourEditable() {
  if (fBase == nullptr || idContour == 0) return nullptr;
  ElemBase* const element = fBase->ElementAt(idContour);
  std::vector<XPoint3> points;
  // Undo may have put another element, or the contour with a record, under the id since the pick.
  if (!EstContour(element) || element->Is(kElemDead) || element->Is(kElemHasHistorique) ||
      !PointsPolyligne(*static_cast<Contour*>(element), points)) {
    fBase->Unlock();
    return nullptr;
  }
  return static_cast<Contour*>(element);
}

short FoncContourPt::Reecrire(std::vector<XPoint3> const& points) {
  // A run counts its vertices in 16 bits.
  if (points.size() > static_cast<size_t>(INT16_MAX)) return -1;
  Contour* contour = ContourEditable();
  if (contour == nullptr) return -1;
  TDessin* const drawing = GetDessin();
  if (drawing != nullptr) contour->EffaceUneFamille(drawing);
  std::vector<XPoint3> before;
  PointsPolyligne(*contour, before);
  fBase->Unlock();
  int32_t const delta = (static_cast<int32_t>(points.size()) - static_cast<int32_t>(before.size())) * kTaillePoint;
  // A contour grows at the end of its room; a shrinking one is rewritten first and loses its
  // last bytes after.
  short code = delta > 0 ? fBase->AgrandirElement(idContour, delta, 0) : short{0};
  contour = static_cast<Contour*>(fBase->ElementAt(idContour));
  if (code != 0) {
    // No room for the new vertex: the contour stays as it was, and is shown again.
    if (drawing != nullptr) contour->TraceUneFamille(drawing);
    fBase->Unlock();
    return -1;
  }
  contour->ViderBloc();
  code = contour->AddNewType(Contour::kPolyligne, static_cast<int16_t>(points.size()));
  for (XPoint3 const& p : points) {
    if (code == 0) code = contour->AddPt(&p);
  }
  fBase->Unlock();
  if (delta < 0) fBase->AgrandirElement(idContour, delta, 0);
  contour = static_cast<Contour*>(fBase->ElementAt(idContour));
  contour->Modified();
  contour->FlagON(kFlagsPerimes);
  if (drawing != nullptr) contour->TraceUneFamille(drawing);
  fBase->Unlock();
  return code;
}

bool FoncContourPt::Voisins(int32_t before, int32_t after, XPoint3& A, XPoint3& B) {
  Contour* const contour = ContourEditable();
  if (contour == nullptr) return false;
  int32_t const n = static_cast<int32_t>(contour->GetNbPt());
  if (n > 0) {
    contour->GetPt(&A, static_cast<uint32_t>(before < 0 || before >= n ? n - 1 : before));
    contour->GetPt(&B, static_cast<uint32_t>(after < 0 || after >= n ? 0 : after));
  }
  fBase->Unlock();
  return n > 0;
}

void FoncContourPt::Elastique(XPoint3& current) {
  TDessin* const drawing = GetDessin();
  XPoint3 A, B;
  if (fNbClicRequis == 1) {
    FonctionT::Reticule(current);
  } else if (drawing != nullptr && ExtremitesElastique(A, B)) {
    drawing->StartPath();
    drawing->MoveTo(&A);
    drawing->LineTo(&current);
    drawing->LineTo(&B);
    drawing->EndPath();
  }
}

// ---------------------------------------------------------------- delete

FoncContourDelPt::FoncContourDelPt(short command) : FoncContourPt(command) {}
FoncContourDelPt::~FoncContourDelPt() = default;

short FoncContourDelPt::Do() {
  if (Choisir(false) != 0) {
    Recommencer();
    return -1;
  }
  short code = -1;
  if (Contour* const contour = ContourEditable()) {
    std::vector<XPoint3> points;
    PointsPolyligne(*contour, points);
    fBase->Unlock();
    // A contour keeps at least three vertices.
    if (points.size() >= 4 && indexPoint >= 0 && static_cast<size_t>(indexPoint) < points.size()) {
      points.erase(points.begin() + indexPoint);
      fBase->ReserveData();
      code = Reecrire(points);
    }
  }
  Recommencer();
  return code;
}

// ---------------------------------------------------------------- insert

FoncContourAddPt::FoncContourAddPt(short command) : FoncContourPt(command) {}
FoncContourAddPt::~FoncContourAddPt() = default;

short FoncContourAddPt::Do() {
  if (fNbClicRequis == 1) {
    if (Choisir(true) != 0) return -1;
    fNbClicRequis = 2;
    return 0;
  }
  XPoint3 Q;
  GetPnt3(&Q, 2);
  short code = 0;
  fBase->ReserveData();
  if (Contour* const contour = ContourEditable()) {
    std::vector<XPoint3> points;
    PointsPolyligne(*contour, points);
    fBase->Unlock();
    int32_t const k = std::clamp<int32_t>(indexPoint, 0, static_cast<int32_t>(points.size()));
    points.insert(points.begin() + k, Q);
    code = Reecrire(points);
  }
  Recommencer();
  return code;
}

bool FoncContourAddPt::ExtremitesElastique(XPoint3& A, XPoint3& B) {
  return fNbClicRequis == 2 && Voisins(indexPoint - 1, indexPoint, A, B);
}

// ---------------------------------------------------------------- move

FoncContourMovePt::FoncContourMovePt(short command) : FoncContourPt(command) {}
FoncContourMovePt::~FoncContourMovePt() = default;

short FoncContourMovePt::Do() {
  if (fNbClicRequis == 1) {
    if (Choisir(false) != 0) return -1;
    fNbClicRequis = 2;
    return 0;
  }
  XPoint3 Q;
  GetPnt3(&Q, 2);
  fBase->ReserveData();
  if (Contour* const contour = ContourEditable()) {
    TDessin* const drawing = GetDessin();
    if (drawing != nullptr) contour->EffaceUneFamille(drawing);
    contour->SetPt(&Q, static_cast<uint32_t>(indexPoint));
    contour->Modified();
    contour->FlagON(kFlagsPerimes);
    if (drawing != nullptr) contour->TraceUneFamille(drawing);
    fBase->Unlock();
  }
  Recommencer();
  return 0;
}

bool FoncContourMovePt::ExtremitesElastique(XPoint3& A, XPoint3& B) {
  return fNbClicRequis == 2 && Voisins(indexPoint - 1, indexPoint + 1, A, B);
}
