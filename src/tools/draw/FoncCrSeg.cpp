/*
 * Turns clicks into segment elements, each computed by running a construction record kept in the
 * same database room. CreerSegment builds a segment and leaves the element list locked; its caller
 * adds or previews it, then unlocks. The plain and chain tools shift their points through
 * SegmentParallele and add them through TraiterSegment, while the tools that start from a picked
 * element pass it on as record point 1. For the chain and pick tools the number of required clicks
 * doubles as their state: 1 means nothing is started yet.
 */
#include "tools/draw/FoncCrSeg.h"

#include <new>
#include <vector>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/actions/Action.h"
#include "elements/curves/Segment3.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/RaccordParam.h"
#include "prefs/SegParam.h"
#include "prefs/SelectParam.h"
#include "database/BaseDDPick.h"

namespace {

PreferenceDoc* Prefs(TZunDoc* doc) { return doc != nullptr ? doc->GetPrefDoc() : nullptr; }

// Seeds the result with the stored coordinates, which remain if GetPt leaves the point alone.
XPoint3 Resolve(PntC const& p, BaseDD* base) {
  XPoint3 point = p.GetStoredPoint();
  p.GetPt(&point, base);
  return point;
}

// Makes a point from bare coordinates, tied to no element; shifted copies and computed corners
// need it because they lie where nobody clicked.
PntC FreePoint(XPoint3 point) {
  PntC p;
  p.Init(&point);
  return p;
}

}  // namespace

// ---------------------------------------------------------------- FoncCrSeg

FoncCrSeg::FoncCrSeg() = default;

// Only the fixed-length and centred tools keep a parameter, the length; the count set here is what
// makes CreerSegment write it.
FoncCrSeg::FoncCrSeg(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fMemePoint = 0;
  fMouseUpCommeClic = 0;
  fNbPntHist = 2;
  fNbParamHist = command == kCmdLongueur || command == kCmdCentre ? 1 : 0;
}

FoncCrSeg::~FoncCrSeg() = default;

SegParam* FoncCrSeg::Param() const {
  PreferenceDoc* const prefs = Prefs(fDoc);
  return prefs != nullptr ? prefs->fSegParam : nullptr;
}

// One copy without preferences. The chain tool takes a count of 0 as one shifted copy, not as
// nothing to draw.
int32_t FoncCrSeg::NbCopies() const {
  SegParam* const param = Param();
  return param != nullptr ? static_cast<int32_t>(param->Nombre.Get()) : 1;
}

// The range runs up to, but not including, `end`. The offset command ignores the count and keeps
// index 1 alone. `count` is taken by value, so callers may pass the same variable as `end`.
void FoncCrSeg::CopyRange(int32_t count, int32_t& first, int32_t& end) const {
  first = 0;
  end = count;
  if (fNumFonction == static_cast<uint32_t>(kCmdDecale)) {
    first = 1;
    end = 2;
  }
}

// Moves both ends by one vector, square to the segment and to the working plane's normal, so a
// copy keeps its length and direction. Without preferences the step is 10000 on side 3.
void FoncCrSeg::SegmentParallele(XPoint3* p1, XPoint3* p2, XPoint3* q1, XPoint3* q2, int32_t i) {
  XPoint3 origin;
  XVecteur3 normal(0.0, 0.0, 1.0);
  if (TDessin* const drawing = GetDessin()) drawing->GetPlanTravail(origin, normal);
  XVecteur3 const w = (*p2 - *p1) ^ normal;
  SegParam* const param = Param();
  int32_t const n = NbCopies();
  double const e = param != nullptr ? param->Pas.Get() : 10000.0;
  int32_t const side = param != nullptr ? param->Justification : 3;
  XVecteur3 offset;
  double length = 0.0;
  // Side 2 spreads the copies evenly about the clicked line, counting in half steps. With n = 4, k
  // is 3, 1, 1, 3, giving shifts of -1.5e, -0.5e, 0.5e and 1.5e along w; with n = 3 it is 2, 0, 2,
  // so the middle copy lies on the line.
  if (side == 2) {
    int32_t k = 0;
    if (i < n / 2) {
      offset = -w;
      k = n - 2 * i - 1;
    } else {
      offset = w;
      k = 2 * i - n + 1;
    }
    length = k * e / 2.0;
  } else if (side == 3) {
    // Copy 0 gets length 0 here and under side 1, so it falls on the clicked line and the others
    // step away to one side.
    offset = w;
    length = i * e;
  } else if (side == 1) {
    offset = -w;
    length = i * e;
  }
  // w grows with the length of the segment, so it has to be brought to the wanted distance before
  // it is added.
  offset.Normer(length);
  *q1 = *p1 + offset;
  *q2 = *p2 + offset;
}

// Segment and record share one allocation, sized up front for exactly `count` points and `params`
// parameters. `points` must hold at least `count` entries.
Segment3* FoncCrSeg::CreerSegment(uint32_t tool, PntC const* points, uint32_t count, uint32_t params) {
  if (fBase == nullptr) return nullptr;
  SegParam* const param = Param();
  PreferenceDoc* const prefs = Prefs(fDoc);
  uint32_t const fixedSize = sizeof(Segment3);
  uint32_t const size = fixedSize + Historique::Taille(count, params);
  void* const room = fBase->GetNouveau(size);
  if (room == nullptr) return nullptr;
  auto* segment = new (room) Segment3;
  segment->SetTailleMax(size);
  segment->SetTaille(size);
  segment->IElement3D(fBase, param);
  Historique* record = nullptr;
  // The room is held from GetNouveau on, so each failure below unlocks before it returns null.
  if (segment->GetNewHistorique(&record, tool, count, params) != 0 || record == nullptr) {
    fBase->Unlock();
    return nullptr;
  }
  for (uint32_t n = 0; n < count; ++n) {
    PntC point = points[n];
    record->SetPntC(point, n + 1);
  }
  if (params >= 1 && param != nullptr) record->SetParam(param->Longueur.Get(), 1);
  if (param != nullptr) {
    segment->SetTexture(static_cast<uint32_t>(param->Texture.Get()));
    segment->SetEpaisseur(static_cast<uint32_t>(param->Epaisseur.Get()));
    segment->SetCouleur(param->Couleur.Get());
  }
  // The ends come out of running the record, so its points and length must be written by now.
  if (segment->ExecuteHistos() != 0) {
    fBase->Unlock();
    return nullptr;
  }
  // Without preferences the history switch counts as off. The record is dropped only after it has
  // run, so the computed ends stay but no longer follow the clicks' elements.
  bool const keepHistory = prefs != nullptr && prefs->fPrefSnap != nullptr && prefs->fPrefSnap->History != 0;
  if (!keepHistory) segment->EffaceHistorique(fixedSize);
  return segment;
}

uint32_t FoncCrSeg::TraiterSegment(PntC* p1, PntC* p2, unsigned char premier) {
  bool const fixed = fNumFonction == static_cast<uint32_t>(kCmdLongueur) ||
                     fNumFonction == static_cast<uint32_t>(kCmdCentre);
  // Offset copies and chain pieces are recorded as plain segments because their points are already
  // final; only the fixed-length and centred tools need their own computation.
  uint32_t const tool = fixed ? fNumFonction : static_cast<uint32_t>(kCmdSegment);
  PntC const points[2] = {*p1, *p2};
  Segment3* const segment =
      CreerSegment(tool, points, static_cast<uint32_t>(fNbPntHist), static_cast<uint32_t>(fNbParamHist));
  if (segment == nullptr) return 0;
  if (TDessin* const drawing = GetDessin()) segment->TraceFamille(drawing);
  if (fBase->AjouterElement(segment, premier, 0) < 0) {
    fBase->Unlock();
    return 0;
  }
  // The id is read first, as the segment pointer is not to be relied on once the list is unlocked.
  uint32_t const id = segment->GetID();
  fBase->Unlock();
  return id;
}

short FoncCrSeg::Do() {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr) return -1;
  XPoint3 p1, p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  PntC c1 = GetPntC(1);
  PntC c2 = GetPntC(2);
  drawing->BeginDrawing(0);
  int32_t count = NbCopies();
  int32_t first = 0;
  CopyRange(count, first, count);
  uint32_t last = 0;
  // A single unshifted segment takes the clicks themselves, so its record keeps their links to
  // elements. Other cases go through the loop with free points, which hold coordinates only.
  if (count - first == 1 && first == 0) {
    last = TraiterSegment(&c1, &c2, 1);
  } else {
    // Only the first copy asks for the undo snapshot; the rest join its step.
    unsigned char premier = 1;
    for (int32_t i = first; i < count; ++i) {
      XPoint3 q1, q2;
      SegmentParallele(&p1, &p2, &q1, &q2, i);
      PntC f1 = FreePoint(q1);
      PntC f2 = FreePoint(q2);
      last = TraiterSegment(&f1, &f2, premier);
      premier = 0;
    }
  }
  drawing->EndDrawing(fBase);
  fNbClic = 0;
  return last != 0 ? 0 : -1;
}

void FoncCrSeg::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TDessin* const drawing = GetDessin();
  if (fNbClic == 0 || drawing == nullptr) return;
  XPoint3 p1 = Resolve(GetPntC(1), fBase);
  XPoint3 p2 = Resolve(GetLastPntC(), fBase);
  SegParam* const param = Param();
  int32_t count = NbCopies();
  int32_t first = 0;
  CopyRange(count, first, count);
  double const length = param != nullptr ? param->Longueur.Get() : 0.0;
  for (int32_t i = first; i < count; ++i) {
    XPoint3 q1, q2;
    SegmentParallele(&p1, &p2, &q1, &q2, i);
    // The preview has no record to apply the fixed length, so it is worked out here; the clicks
    // give only the start and the direction.
    if (fNumFonction == static_cast<uint32_t>(kCmdLongueur)) {
      XVecteur3 d = q2 - q1;
      q2 = q1 + d.Normer(length);
    } else if (fNumFonction == static_cast<uint32_t>(kCmdCentre)) {
      XVecteur3 d = q2 - q1;
      // The middle must be taken before Normer rescales d in place. With ends at 0 and 10 and a
      // length of 4, the middle is 5 and the preview runs from 3 to 7.
      XPoint3 const middle = q1 + d * 0.5;
      d.Normer(length / 2.0);
      q1 = middle - d;
      q2 = middle + d;
    }
    drawing->StartPath();
    drawing->DrawSeg(q1, q2, 1);
    drawing->EndPath();
  }
}

// A value outside 1 to 3 goes back to 1 as well.
void FoncCrSeg::SwapParam1() {
  SegParam* const param = Param();
  if (param == nullptr) return;
  param->Justification = param->Justification >= 3 || param->Justification < 1 ? 1 : param->Justification + 1;
}

// ---------------------------------------------------------------- FoncCrSegCh

FoncCrSegCh::FoncCrSegCh(short command) : FoncCrSeg(command) {
  fNbClicRequis = 1;
  fMemePoint = 1;
  fMouseUpCommeClic = 0;
  fNbPntHist = 2;
  fNbParamHist = 0;
  tableChaine = new Table;
  // A table that cannot be set up is discarded, leaving the null pointer that the other methods
  // test for.
  if (tableChaine != nullptr && tableChaine->ITable(sizeof(PntC)) != 0) {
    delete tableChaine;
    tableChaine = nullptr;
  }
}

FoncCrSegCh::~FoncCrSegCh() { delete tableChaine; }

// A click starts the chain, extends it or, when it repeats the previous click, closes it. Until
// then points only gather in the table; the segments are made in one go by ConstruireChaine.
short FoncCrSegCh::Do() {
  // Without its table the tool cannot keep a chain: it refuses the click.
  if (tableChaine == nullptr) {
    fNbClic = 0;
    return -1;
  }
  PntC last = GetLastClickPntC();
  if (fNbClicRequis == 1) {
    tableChaine->Vider();
    if (tableChaine->Ajouter(&last) == 0) {
      fNbClic = 0;
      return -1;
    }
    fNbClicRequis = 2;
    return 0;
  }
  if (!IsSameClick()) {
    if (tableChaine->Ajouter(&last) == 0) return -1;
    // The older click is dropped so that the newest becomes click 1 and one more completes the
    // required two.
    fNbClic = 1;
    fMemePoint = 1;
    fClics.SupprimeElement(1);
    return 0;
  }
  ConstruireChaine();
  tableChaine->UnlockAll();
  fNbClic = 0;
  fNbClicRequis = 1;
  fMemePoint = 0;
  return 0;
}

// Builds the whole chain once per copy: each piece is shifted on its own, cut to its corner with
// the previous piece, then tied to it by a corner join.
void FoncCrSegCh::ConstruireChaine() {
  uint32_t const n = tableChaine->GetNbElem();
  TDessin* const drawing = GetDessin();
  if (n < 2 || drawing == nullptr || fBase == nullptr) return;
  drawing->BeginDrawing(0);
  int32_t count = NbCopies();
  int32_t first = 0;
  if (count == 0) {
    first = 1;
    count = 2;
  }
  PreferenceDoc* const prefs = Prefs(fDoc);
  RaccordParam* const join = prefs != nullptr ? prefs->fRaccordParam : nullptr;
  unsigned char const garder = join != nullptr ? join->AvecHistorique : 1;
  // Kept outside both loops so that all the copies share the undo step of the first segment made.
  unsigned char premier = 1;
  for (int32_t i = first; i < count; ++i) {
    // Reset for each copy, so that one chain is not joined to the next.
    uint32_t previous = 0;
    for (uint32_t j = 1; j < n; ++j) {
      PntC pa, pb;
      if (auto* a = static_cast<PntC*>(tableChaine->GetElement(j))) pa = *a;
      if (auto* b = static_cast<PntC*>(tableChaine->GetElement(j + 1))) pb = *b;
      tableChaine->UnlockAll();
      XPoint3 a = Resolve(pa, fBase);
      XPoint3 b = Resolve(pb, fBase);
      XPoint3 a2, b2;
      SegmentParallele(&a, &b, &a2, &b2, i);
      if (previous != 0) {
        if (auto* segment = static_cast<Segment3*>(fBase->ElementAt(previous))) {
          Historique* record = nullptr;
          bool const hasRecord = segment->GetHistorique(&record) == 0 && record != nullptr;
          XPoint3 q1 = segment->GetPt1();
          XPoint3 q2 = segment->GetPt2();
          if (hasRecord) {
            record->GetPt(&q1, 1, fBase);
            record->GetPt(&q2, 2, fBase);
          }
          XVecteur3 const u = q2 - q1;
          XVecteur3 const v = b2 - a2;
          // The plane holds the previous segment's line and stands square to both segments' common
          // plane, so the next line crosses it where the two lines meet. Take the path (0,0),
          // (10,0), (10,10) copied one unit outwards: the first piece ends at (10,-1), the second
          // starts at (11,0), and both move to (11,-1).
          XPlan plane;
          plane.Init(q2, u, u ^ v);
          XPoint3 corner = plane.Intersection(a2, v);
          segment->EffaceFamille(drawing);
          // With a record, the corner is written there and the record run again, so that it agrees
          // with the ends; without one, the end is set directly.
          if (hasRecord) {
            PntC end = FreePoint(corner);
            record->SetPntC(end, 2);
            segment->ExecuteHisto(record);
          } else {
            segment->SetPt2(&corner);
          }
          segment->Trace(drawing);
          a2 = corner;
        }
        fBase->Unlock();
      }
      PntC f1 = FreePoint(a2);
      PntC f2 = FreePoint(b2);
      uint32_t const id = TraiterSegment(&f1, &f2, premier);
      // `previous` is non-zero only after a success has cleared `premier`, so the join lands in
      // the undo step already open. It ties the second end of the previous segment (1) to the
      // first end of the new one (0).
      if (id != 0 && previous != 0) {
        FoncRaccordSeg::FaireRaccordSeg(FoncRaccordSeg::kCmdJonctionL, fBase, join, previous, 1, id, 0, garder,
                                        premier);
      }
      // After a failure `previous` keeps its id, so the next piece is joined to the last one that
      // exists.
      if (id != 0) {
        previous = id;
        premier = 0;
      }
    }
  }
  drawing->EndDrawing(fBase);
}

// Imitates a repeated click: the remaining click is entered again and the two pixel positions are
// made equal, so that Do takes its closing branch.
void FoncCrSegCh::DoBeforeDelete(short command) {
  FoncCrSeg::DoBeforeDelete(command);
  if (fNbClicRequis != 2 || tableChaine == nullptr || tableChaine->GetNbElem() < 2) return;
  fNbClic = 2;
  PntS again;
  if (auto* first = static_cast<PntS*>(fClics.GetElement(1))) {
    again = *first;
    fClics.Unlock();
  }
  fClics.Ajouter(&again);
  fPixelDernierClic = fPixelClicPrecedent;
  Do();
}

// Shows the clicked path, then the piece from its last point to the pointer in each copy. Corners
// are not computed here, so shifted pieces can show gaps or overlaps.
void FoncCrSegCh::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TDessin* const drawing = GetDessin();
  if (fNbClicRequis != 2 || tableChaine == nullptr || drawing == nullptr) return;
  uint32_t const n = tableChaine->GetNbElem();
  if (n == 0) return;
  int32_t count = NbCopies();
  bool const single = count == 0;
  int32_t first = 0;
  if (single) {
    first = 1;
    count = 2;
  }
  std::vector<XPoint3> points;
  for (uint32_t j = 1; j <= n; ++j) {
    if (auto* p = static_cast<PntC*>(tableChaine->GetElement(j))) points.push_back(Resolve(*p, fBase));
    tableChaine->UnlockAll();
  }
  XPoint3 here = Resolve(GetLastPntC(), fBase);
  drawing->StartPath();
  for (size_t j = 0; j + 1 < points.size(); ++j) {
    XPoint3 a = points[j], b = points[j + 1];
    if (single) {
      XPoint3 a2, b2;
      SegmentParallele(&a, &b, &a2, &b2, 1);
      a = a2;
      b = b2;
    }
    drawing->DrawSeg(a, b, 1);
  }
  XPoint3 tail = points.back();
  for (int32_t i = first; i < count; ++i) {
    XPoint3 q1, q2;
    SegmentParallele(&tail, &here, &q1, &q2, i);
    drawing->DrawSeg(q1, q2, 1);
  }
  drawing->EndPath();
}

// ---------------------------------------------------------------- FoncCrSegRef

bool FoncCrSegRef::Choisir(unsigned char (*filter)(ElemBase*)) {
  PreferenceDoc* const prefs = Prefs(fDoc);
  double const radius =
      prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->GetRayonCalage(GetDessin()) : 0.0;
  XPoint3 point;
  GetPnt3(&point, 1);
  ElemBase* const picked = fBase->ChercherUn(&point, radius, 0x7E0, filter);
  if (picked == nullptr) {
    fBase->Unlock();
    return false;
  }
  // The pick is kept by element id and position, not by pointer, so it outlasts the unlock.
  pntCRef.Init(ePntCOnElement, &point, picked->GetID(), 0, 0, 0, nullptr, 0, 0);
  fBase->Unlock();
  return true;
}

// Answers 0 both for a pick and for a segment, so the derived tools compare fNbClic with
// fNbClicSegment to know when to start the next round.
short FoncCrSegRef::Do() {
  if (fBase == nullptr) return -1;
  if (fNbClicRequis == 1) {
    if (!Choisir(fFiltreChoix)) {
      fNbClic = 0;
      return -1;
    }
    fNbClicRequis = fNbClicSegment;
    return 0;
  }
  // A segment that cannot be made shows nothing: the tool goes on as if it had been drawn.
  if (Segment3* const segment = CalculnewSegment(GetPntC(static_cast<short>(fNbClicSegment)))) {
    if (fBase->AjouterElement(segment, 1, 0) >= 0) {
      if (TDessin* const drawing = GetDessin()) segment->TraceUneFamille(drawing);
    }
    fBase->Unlock();
  }
  return 0;
}

void FoncCrSegRef::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TDessin* const drawing = GetDessin();
  // The preview needs every click before the last: the pick, and for the perpendicular and
  // parallel tools the start of the segment.
  if (drawing == nullptr || fNbClicRequis == 1 || fNbClic < fNbClicSegment - 1) return;
  // The preview is a real segment in database room that is not added, so the list must be unlocked
  // once it is traced.
  Segment3* const preview = CalculnewSegment(GetLastPntC());
  if (preview == nullptr) return;
  preview->SetTexture(0);
  preview->SetEpaisseur(0);
  preview->Trace(drawing);
  fBase->Unlock();
}

FoncCrSegTang::FoncCrSegTang(short command) : FoncCrSegRef(command) {
  fNbClicRequis = 1;
  fNbClicSegment = 2;
  fFiltreChoix = CercleSeul;
}

Segment3* FoncCrSegTang::CalculnewSegment(PntC p) {
  PntC const points[2] = {pntCRef, p};
  return CreerSegment(fNumFonction, points, 2, 0);
}

short FoncCrSegTang::Do() {
  short const answer = FoncCrSegRef::Do();
  // After the segment the tool waits for a circle again.
  if (answer == 0 && fNbClic == fNbClicSegment) {
    fNbClicRequis = 1;
    fNbClic = 0;
  }
  return answer;
}

FoncCrSegPerPar::FoncCrSegPerPar(short command) : FoncCrSegRef(command) {
  fNbClicRequis = 1;
  fMemePoint = 1;
  fNbClicSegment = 3;
  fFiltreChoix = SegmentSeul;
}

// Click 1 was the pick, so the segment starts at click 2.
Segment3* FoncCrSegPerPar::CalculnewSegment(PntC p) {
  PntC const points[3] = {pntCRef, GetPntC(2), p};
  return CreerSegment(fNumFonction, points, 3, 0);
}

short FoncCrSegPerPar::Do() {
  short const answer = FoncCrSegRef::Do();
  // The picked segment stays: the next two clicks draw another segment against it.
  if (answer == 0 && fNbClic == fNbClicSegment) fNbClic = 1;
  return answer;
}

// ---------------------------------------------------------------- FoncRaccordSeg

short FoncRaccordSeg::FaireRaccordSeg(uint32_t command, BaseDD* base, ElemParam* param, uint32_t first,
                                      short firstSide, uint32_t second, short secondSide, unsigned char garder,
                                      unsigned char premier) {
  if (base == nullptr) return -1;
  // A T join stores one side and a corner join both; the record needs no points, since IAction
  // receives the ids of the two elements.
  uint32_t const k = command == kCmdJonctionT ? 1 : command == kCmdJonctionL ? 2 : 0;
  uint32_t const size = sizeof(Action) + Historique::Taille(0, k);
  void* const room = base->GetNouveau(size);
  if (room == nullptr) return -1;
  auto* action = new (room) Action;
  action->SetTailleMax(size);
  action->SetTaille(size);
  action->IAction(base, param, first, second);
  Historique* record = nullptr;
  short code = action->GetNewHistorique(&record, command, 0, k);
  if (code == 0 && record != nullptr) {
    if (k >= 1) record->SetParam(static_cast<double>(firstSide), 1);
    if (k >= 2) record->SetParam(static_cast<double>(secondSide), 2);
    // Running the record applies the join, so it takes effect even when the action is not kept
    // afterwards.
    code = action->ExecuteHistos();
    if (code == 0 && garder != 0) {
      if (base->AjouterElement(action, premier, 0) < 0) {
        code = -1;
      } else {
        for (uint32_t id : {first, second}) {
          if (ElemBase* segment = base->ElementAt(id)) segment->MiseAJourFamille(1);
        }
      }
    }
  }
  base->Unlock();
  return code;
}
