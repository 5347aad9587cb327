#include "tools/building/FoncCoupe.h"

#include <new>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockSolid.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Segment3.h"
#include "geometry/XPlan.h"
#include "model/ElemRelation.h"
#include "prefs/ElemParam.h"
#include "prefs/Messages.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/RaccordParam.h"
#include "prefs/SelectParam.h"
#include "tools/building/FoncRaccord.h"

namespace {

// Elements a click picks: independent, shown, alive, on screen and selectable.
constexpr uint32_t kFlagsPick = 0x87E2;
// Walls 23003 cuts: selected, independent, shown, alive and selectable.
constexpr uint32_t kFlagsSelection = 0x83E3;
constexpr short kMsgPasCoupe = 20;
constexpr short kMsgUtilise = 424;
constexpr short kMsgCoupesPartielles = 327;
constexpr short kMsgCoupesToutes = 328;
constexpr uint32_t kAnswerOk = zun::FourCC("okok");
constexpr uint32_t kHasRecord = 0x4000;

// While several walls are cut in one command, the list is compacted once at the end: compacting
// renumbers the elements, and the ids the command still has to cut would name others.
bool gCompactionDeferred = false;
bool gCompactionDue = false;

class DeferCompaction {
 public:
  explicit DeferCompaction(BaseDD* base) : fBase(base) {
    gCompactionDeferred = true;
    gCompactionDue = false;
  }
  ~DeferCompaction() {
    gCompactionDeferred = false;
    if (gCompactionDue && fBase != nullptr) {
      fBase->Unlock();
      fBase->Compacter();
      fBase->Unlock();
    }
    gCompactionDue = false;
  }
  DeferCompaction(const DeferCompaction&) = delete;
  DeferCompaction& operator=(const DeferCompaction&) = delete;

 private:
  BaseDD* fBase;
};

// The sum of the sides (-1, 0, +1) of the four corners of a face.
int SommeSens(Bloc const& wall, XPlan const& plane, short face) {
  XPoint3 corners[4];
  wall.GetContourFace(face, corners);
  int sum = 0;
  for (XPoint3 const& c : corners) sum += plane.Sens(c);
  return sum;
}

// Where an opening lies against the plane: +1 or -1 wholly on that side, 0 meeting or touching it.
int CoteOuv(Ouv const& opening, XPlan const& plane) {
  XPoint3 bottom[4];
  XPoint3 top[4];
  opening.GetPtBasHaut(bottom, top);
  int plus = 0;
  int minus = 0;
  for (int k = 0; k < 4; ++k) {
    for (XPoint3 const& p : {bottom[k], top[k]}) {
      short const side = plane.Sens(p);
      if (side > 0) ++plus;
      else if (side < 0) ++minus;
    }
  }
  if (plus == 8) return 1;
  if (minus == 8) return -1;
  return 0;
}

// Builds a wall in the room at the end of the list as a copy of the piece: no record, no family.
Bloc* NouveauMur(void* room, Bloc& piece) {
  auto* wall = new (room) Bloc;
  wall->SetTailleMax(static_cast<uint32_t>(sizeof(Bloc)));
  wall->SetTaille(static_cast<uint32_t>(sizeof(Bloc)));
  wall->IBloc(piece);
  wall->FlagOFF(kHasRecord);
  wall->SetIDFils(0);
  wall->SetIDPere(0);
  wall->SetIDMere(0);
  wall->SetIDFrereP(0);
  wall->SetIDFrereM(0);
  wall->SetNbUtilisation(0);
  return wall;
}

// Segment P1-P2 enters and leaves the wall strictly between its ends: a line that starts or ends
// inside the wall crosses it once only.
bool TraverseMur(Bloc const& wall, XPoint3 const& p1, XPoint3 const& p2) {
  XPlan planes[6];
  zun::SolidPlanes(wall, planes);
  double low = 0.0;
  double high = 0.0;
  if (!zun::SolidRange(planes, p1, p2, 0.0, low, high)) return false;
  return low > 0.0 && high < 1.0 && low < high;
}

}  // namespace

bool CouperBloc(Bloc* wall, Bloc* first, Bloc* second, XPlan* plane, short* face) {
  if (wall == nullptr || first == nullptr || second == nullptr || plane == nullptr || plane->EstVide()) return false;
  short reference = -1;
  int side = 0;
  for (short f = 0; f < 6 && reference < 0; ++f) {
    int const sum = SommeSens(*wall, *plane, f);
    if (sum == 4 || sum == -4) {
      reference = f;
      side = sum;
    }
  }
  if (reference < 0) return false;
  short const opposite = BlocGeo::GetFaceOppose(reference);
  // A plane beyond both faces would move them out of the wall, giving an enlarged piece and an
  // inverted one: the opposite face must lie wholly on the other side.
  if (SommeSens(*wall, *plane, opposite) != -side) return false;
  *first = *wall;
  *second = *wall;
  if (first->AjusteSurPlan(plane, reference, 1) == 0) return false;
  if (second->AjusteSurPlan(plane, opposite, 1) == 0) return false;
  if (!first->IsCoherent() || !second->IsCoherent()) return false;
  *face = reference;
  return true;
}

// ---------------------------------------------------------------- document operations

short TZunDoc::CoupeBloc(uint32_t wallId, XPlan* plane, unsigned char newOperation, unsigned char withMessages) {
  BaseDD* const base = fBase;
  if (base == nullptr || plane == nullptr) return -1;
  base->Unlock();
  auto const wallSize = static_cast<uint32_t>(sizeof(Bloc));
  // Room for both pieces before anything changes.
  if (base->GetNouveau(2 * wallSize) == nullptr) {
    base->Unlock();
    return -1;
  }
  ElemBase* found = base->ElementAt(wallId);
  if (found == nullptr || found->GetType() != kTypeBloc || found->Is(kElemDead)) {
    base->Unlock();
    return -1;
  }
  Bloc pieces[2];
  short reference = -1;
  if (!CouperBloc(static_cast<Bloc*>(found), &pieces[0], &pieces[1], plane, &reference)) {
    base->Unlock();
    if (withMessages != 0) Question1(kMsgPasCoupe);
    return -1;
  }
  if (found->IsUsedInHistoric()) {
    base->Unlock();
    if (Question(kQuestionView2, kMsgUtilise) != kAnswerOk) return -1;
    if (ElemBase* used = base->ElementAt(wallId)) used->EffaceUtilisation();
  }
  short const opposite = BlocGeo::GetFaceOppose(reference);

  // The corner junctions to rebuild, and where each opening goes, read before the list grows.
  struct Junction {
    short code;
    uint32_t other;
    short otherCode;
    int piece;
  };
  std::vector<Junction> junctions;
  struct Opening {
    uint32_t id;
    int side;
  };
  std::vector<Opening> openings;
  auto* const wall = static_cast<Bloc*>(base->ElementAt(wallId));
  wall->ForEachEnfant([&](ElemBase* child) {
    if (child->Is(kElemDead)) return true;
    if (child->GetType() == kTypeRaccordL) {
      auto const* relation = static_cast<ElemRelation*>(child);
      bool const mother = relation->GetIDMere() == wallId;
      short const code = mother ? relation->GetFace2() : relation->GetFace1();
      short const low = static_cast<short>(code & 0xFF);
      int const piece = low == opposite ? 0 : low == reference ? 1 : -1;
      if (piece >= 0) {
        junctions.push_back({code, mother ? relation->GetIDPere() : relation->GetIDMere(),
                             mother ? relation->GetFace1() : relation->GetFace2(), piece});
      }
    } else if (child->GetType() == kTypeOuv) {
      openings.push_back({child->GetID(), CoteOuv(*static_cast<Ouv*>(child), *plane)});
    }
    return true;
  });
  // The first piece lies on the side of the face it keeps.
  int const firstSide = SommeSens(*wall, *plane, opposite) > 0 ? 1 : -1;

  TDessin* const drawing = GetDessin();
  if (drawing != nullptr) {
    drawing->BeginDrawing(0);
    wall->EffaceFamille(drawing);
  }
  base->Unlock();

  uint32_t ids[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    void* const room = base->GetNouveau(wallSize);
    if (room == nullptr) {
      // Reserved at the start: only a list that failed to grow since gets here.
      base->Unlock();
      if (drawing != nullptr) drawing->EndDrawing(base);
      return -1;
    }
    Bloc* const piece = NouveauMur(room, pieces[k]);
    if (k == 0 && newOperation != 0) base->NouvelleOperation();
    // The caller's snapshot covers the cut: no second one.
    base->AjouterElement(piece, 0, 0);
    piece->Modified();
    ids[k] = piece->GetID();
    base->Unlock();
  }
  ElemBase* const second = base->ElementAt(ids[1]);
  uint32_t const stamp = second != nullptr ? second->GetNaissance() : base->GetNOFonc();
  base->Unlock();

  PreferenceDoc* const prefs = GetPrefDoc();
  RaccordParam* const param = prefs != nullptr ? prefs->fRaccordParam : nullptr;
  unsigned char anyKilled = 0;
  for (Junction const& j : junctions) {
    unsigned char killed = 0;
    FoncRaccordL::FaireRaccordL(base, param, ids[j.piece], j.code, j.other, j.otherCode,
                                param != nullptr ? param->AvecHistorique : 1, &killed, 1);
    if (killed != 0) anyKilled = 1;
    base->Unlock();
  }
  for (Opening const& o : openings) {
    if (o.side == 0 || o.side == firstSide) CreerNewOuv(o.id, ids[0]);
    if (o.side == 0 || o.side != firstSide) CreerNewOuv(o.id, ids[1]);
  }
  if (ElemBase* old = base->ElementAt(wallId)) old->TuerFamille(stamp);
  base->Unlock();
  for (uint32_t id : ids) {
    if (ElemBase* piece = base->ElementAt(id)) {
      piece->MiseAJourFamille(1);
      if (drawing != nullptr) piece->TraceUneFamille(drawing);
    }
    base->Unlock();
  }
  if (drawing != nullptr) drawing->EndDrawing(base);
  if (anyKilled != 0) {
    if (gCompactionDeferred) gCompactionDue = true;
    else base->Compacter();
  }
  base->Unlock();
  return 0;
}

uint32_t TZunDoc::CreerNewOuv(uint32_t openingId, uint32_t wallId) {
  BaseDD* const base = fBase;
  if (base == nullptr) return 0;
  base->Unlock();
  auto const size = static_cast<uint32_t>(sizeof(Ouv));
  void* const room = base->GetNouveau(size);
  if (room == nullptr) {
    base->Unlock();
    return 0;
  }
  ElemBase* const old = base->ElementAt(openingId);
  ElemBase* const wall = base->ElementAt(wallId);
  if (old == nullptr || old->GetType() != kTypeOuv || wall == nullptr) {
    base->Unlock();
    return 0;
  }
  XPoint3 bottom[4];
  XPoint3 top[4];
  auto const* source = static_cast<Ouv*>(old);
  source->GetPtBasHaut(bottom, top);
  ElemParam attributes;
  source->GetElemParam(&attributes);
  bool const sansTab = source->Is(Ouv::kSansTab);
  uint32_t const last = wall->GetLastEnfantID();
  auto* opening = new (room) Ouv;
  opening->SetTailleMax(size);
  opening->SetTaille(size);
  opening->IOuv(bottom, top, base, &attributes, last, wallId);
  opening->SetOuvSansTab(sansTab ? 1 : 0);
  opening->FlagOFF(kHasRecord);
  opening->SetPtBasHaut(bottom, top);
  uint32_t id = 0;
  if (base->AjouterElement(opening, 0, 0) >= 0) {
    opening->Modified();
    id = opening->GetID();
  }
  base->Unlock();
  return id;
}

short TZunDoc::CoupeSeg(uint32_t segmentId, XPlan* plane, unsigned char newOperation, unsigned char) {
  BaseDD* const base = fBase;
  if (base == nullptr || plane == nullptr) return -1;
  base->Unlock();
  ElemBase* found = base->ElementAt(segmentId);
  if (found == nullptr || found->GetType() != kTypeSegment3 || found->Is(kElemDead)) {
    base->Unlock();
    return -1;
  }
  auto* segment = static_cast<Segment3*>(found);
  XPoint3 const p1 = segment->GetPt1();
  XPoint3 const p2 = segment->GetPt2();
  XPoint3 cut;
  if (!plane->Intersec(p1, p2, cut)) {
    base->Unlock();
    return -1;
  }
  ElemParam attributes;
  segment->GetElemParam(&attributes);
  uint32_t const colour = segment->GetCouleur(1);
  auto const thickness = static_cast<uint32_t>(segment->GetEpaisseur());
  auto const texture = static_cast<uint32_t>(segment->GetTexture());
  base->Unlock();
  auto const size = static_cast<uint32_t>(sizeof(Segment3));
  if (base->GetNouveau(2 * size) == nullptr) {
    base->Unlock();
    return -1;
  }
  base->Unlock();
  TDessin* const drawing = GetDessin();
  if (drawing != nullptr) {
    drawing->BeginDrawing(0);
    if (ElemBase* old = base->ElementAt(segmentId)) old->EffaceFamille(drawing);
    base->Unlock();
  }
  XPoint3 const ends[2][2] = {{p1, cut}, {cut, p2}};
  uint32_t ids[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    void* const room = base->GetNouveau(size);
    if (room == nullptr) {
      base->Unlock();
      if (drawing != nullptr) drawing->EndDrawing(base);
      return -1;
    }
    auto* piece = new (room) Segment3;
    piece->SetTailleMax(size);
    piece->SetTaille(size);
    XPoint3 a = ends[k][0];
    XPoint3 b = ends[k][1];
    piece->ISegment3(&a, &b, base, &attributes);
    piece->SetCouleur(colour);
    piece->SetEpaisseur(thickness);
    piece->SetTexture(texture);
    piece->FlagOFF(kHasRecord);
    if (k == 0 && newOperation != 0) base->NouvelleOperation();
    base->AjouterElement(piece, 0, 0);
    ids[k] = piece->GetID();
    if (drawing != nullptr && k == 0) piece->Trace(drawing);
    base->Unlock();
  }
  ElemBase* const second = base->ElementAt(ids[1]);
  uint32_t const stamp = second != nullptr ? second->GetNaissance() : base->GetNOFonc();
  base->Unlock();
  if (ElemBase* old = base->ElementAt(segmentId)) old->TuerFamille(stamp);
  base->Unlock();
  if (drawing != nullptr) {
    if (ElemBase* piece = base->ElementAt(ids[1])) piece->Trace(drawing);
    base->Unlock();
    drawing->EndDrawing(base);
  }
  return 0;
}

// Circles and arcs are not split: neither cut nor failed.
short TZunDoc::CoupeCer(uint32_t, XPlan*, unsigned char, unsigned char) { return -2; }

void TZunDoc::CouperElement() {
  BaseDD* const base = fBase;
  TDessin* const drawing = GetDessin();
  if (base == nullptr || drawing == nullptr) return;
  XPlan plane;
  drawing->GetPlanTravail(plane);
  base->Unlock();
  uint32_t const count = base->GetNbElem();
  std::vector<uint32_t> walls;
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* const e = base->ElementAt(id);
    if (e != nullptr && e->GetType() == kTypeBloc && (e->GetFlags() & kFlagsSelection) == kFlagsSelection)
      walls.push_back(id);
    base->Unlock();
  }
  DeferCompaction const once(base);
  unsigned char first = 1;
  int cut = 0;
  int tried = 0;
  for (uint32_t id : walls) {
    ++tried;
    if (CoupeBloc(id, &plane, first, 0) == 0) {
      ++cut;
      first = 0;
    }
  }
  base->Unlock();
  if (tried > 0 && cut == tried) PrintMessage(GetZunMessage(kMsgCoupesToutes), cut);
  else PrintMessage(GetZunMessage(kMsgCoupesPartielles), cut, tried);
}

// ---------------------------------------------------------------- the tool

FoncCouperBloc::FoncCouperBloc(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = command == kCmdCoupeLigne ? 2 : 1;
  fNbPntHist = 0;
  fNbParamHist = 0;
}

void FoncCouperBloc::Reticule(XPoint3& cursor) {
  Fonction::Reticule(cursor);
  if (fNumFonction != static_cast<uint32_t>(kCmdCoupeLigne) || fNbClic != 1) return;
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr) return;
  XPoint3 start;
  GetPnt3(&start, 1);
  drawing->DrawSeg(start, cursor, 1);
}

short FoncCouperBloc::Do() {
  fNbClic = 0;
  if (fBase == nullptr || fDoc == nullptr) return -1;
  return fNumFonction == static_cast<uint32_t>(kCmdCoupeLigne) ? DoLigne() : DoUnElement();
}

short FoncCouperBloc::DoLigne() {
  XPoint3 p1;
  XPoint3 p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  TDessin* const drawing = GetDessin();
  XPlan work;
  if (drawing != nullptr) drawing->GetPlanTravail(work);
  XPlan plane;
  plane.Init(p1, p2, work.GetNormal());
  fBase->Unlock();
  fBase->ReserveData();
  // Only the elements there before the first cut: the pieces are not cut again.
  DeferCompaction const once(fBase);
  uint32_t const count = fBase->GetNbElem();
  unsigned char first = 1;
  bool failed = false;
  int cut = 0;
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* const e = fBase->ElementAt(id);
    if (e == nullptr || (e->GetFlags() & kFlagsPick) != kFlagsPick) {
      fBase->Unlock();
      continue;
    }
    uint32_t const type = e->GetType();
    short answer = -2;
    if (type == kTypeBloc) {
      bool const across = TraverseMur(*static_cast<Bloc*>(e), p1, p2);
      fBase->Unlock();
      if (!across) continue;
      answer = fDoc->CoupeBloc(id, &plane, first, 0);
    } else if (type == kTypeSegment3) {
      double t[2];
      int32_t const crossings = e->InterBip(p1, p2, t, 2);
      fBase->Unlock();
      if (crossings != 1) continue;
      answer = fDoc->CoupeSeg(id, &plane, first, 0);
    } else if (type == kTypeCercle) {
      fBase->Unlock();
      answer = fDoc->CoupeCer(id, &plane, first, 0);
    } else {
      fBase->Unlock();
      continue;
    }
    if (answer == 0) {
      ++cut;
      first = 0;
    } else if (answer == -1) {
      failed = true;
    }
  }
  fBase->Unlock();
  if (failed && cut == 0) {
    Question1(kMsgRienCoupe);
    return -1;
  }
  return 0;
}

short FoncCouperBloc::DoUnElement() {
  XPoint3 p1;
  GetPnt3(&p1, 1);
  PreferenceDoc* const prefs = fDoc->GetPrefDoc();
  TDessin* const drawing = GetDessin();
  double const radius =
      prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->GetRayonCalage(drawing) : 0.0;
  bool const anyKind = fNumFonction == static_cast<uint32_t>(kCmdCoupe);
  fBase->Unlock();
  ElemBase* const found = fBase->ChercherUn(&p1, radius, kFlagsPick, anyKind ? SegmentBlocCercle : BlocSeul);
  if (found == nullptr) {
    fBase->Unlock();
    return -1;
  }
  uint32_t const id = found->GetID();
  uint32_t const type = found->GetType();
  XPlan plane;
  if (type == kTypeBloc) {
    XPlan face;
    XPoint3 click = p1;
    int32_t const picked = found->FaceProche(&click, drawing, 0);
    if (picked >= 0) found->GetPlan(face, static_cast<uint32_t>(picked));
    if (fNumFonction == static_cast<uint32_t>(kCmdCoupe)) {
      XPlan work;
      if (drawing != nullptr) drawing->GetPlanTravail(work);
      XVecteur3 n = face.GetNormal();
      XVecteur3 w = work.GetNormal();
      n.Normer(1000.0);
      w.Normer(1000.0);
      plane.Init(p1, n ^ w);
    } else if (fNumFonction == static_cast<uint32_t>(kCmdCoupeFace)) {
      plane = face;
      RaccordParam* const param = prefs != nullptr ? prefs->fRaccordParam : nullptr;
      double const length = param != nullptr ? param->Coupe.Get() : 10000.0;
      plane.Ecarter(length * face.Sens(p1));
    } else if (drawing != nullptr) {
      drawing->GetPlanTravail(plane);
    }
  } else if (type == kTypeSegment3) {
    plane.Init(p1, static_cast<Segment3*>(found)->GetDir());
  }
  fBase->Unlock();
  fBase->ReserveData();
  if (type == kTypeBloc) fDoc->CoupeBloc(id, &plane, 1, 1);
  else if (type == kTypeSegment3) fDoc->CoupeSeg(id, &plane, 1, 0);
  fBase->Unlock();
  return 0;
}
