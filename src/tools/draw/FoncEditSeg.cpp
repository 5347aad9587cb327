/*
 * Edits segments already in the drawing: joins two of them, stretches one or moves its end, or
 * cuts out the part between two others. Each tool picks with ChercherUn and a filter, then carries
 * on with ids, since element pointers are used only under the database lock and each Unlock ends
 * their use. The stretch goes through an Action whose record does the change. The trim builds two
 * new pieces, kills the old segment and hands the corners to FaireRaccordSeg, the same routine the
 * join tool uses. Elements are erased before their geometry changes and drawn again afterwards.
 */
#include "tools/draw/FoncEditSeg.h"

#include <new>

#include "app/document/TZunDoc.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/TDessin.h"
#include "elements/actions/Action.h"
#include "elements/curves/Segment3.h"
#include "geometry/PointFunctions.h"
#include "model/Historique.h"
#include "platform/framework/ModifierState.h"
#include "prefs/ElemParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/RaccordParam.h"
#include "tools/draw/FoncCrSeg.h"
#include "tools/draw/ToolPick.h"

// Globals because the filter given to ChercherUn receives nothing but the element. FoncTrimT::Do
// sets both before it searches.
uint32_t gSeg1 = 0;
uint32_t gSeg2 = 0;

// Returns 1 to skip and 0 to accept. With gSeg1 = 12 and gSeg2 = 15, segment 12 is skipped and
// segment 20 is accepted.
unsigned char SegmentSeulSauf(ElemBase* element) {
  if (SegmentSeul(element) != 0) return 1;
  uint32_t const id = element->GetID();
  return id == gSeg1 || id == gSeg2 ? 1 : 0;
}

namespace {

// Edits pick among elements on screen that may be edited.
constexpr uint32_t kFlagsEdition = 0x87E2;
// Snap switches of the trimming tool's clicks: the general switch and the snap onto elements.
constexpr uint32_t kSnapTrim = 66;

PreferenceDoc* Prefs(TZunDoc* doc) { return doc != nullptr ? doc->GetPrefDoc() : nullptr; }

// May return null; the callers pass the result on unchecked to the join or the action.
RaccordParam* Raccord(TZunDoc* doc) {
  PreferenceDoc* const prefs = Prefs(doc);
  return prefs != nullptr ? prefs->fRaccordParam : nullptr;
}

// Missing preferences count as history turned off.
unsigned char Historiques(TZunDoc* doc) {
  PreferenceDoc* const prefs = Prefs(doc);
  return prefs != nullptr && prefs->fPrefSnap != nullptr ? prefs->fPrefSnap->History : 0;
}

// Where the line through e along v meets the plane through p normal to v; false for a null v.
bool Coupe(XPoint3 const& e, XVecteur3 const& v, XPoint3 const& p, XPoint3& out) {
  double const vv = v * v;
  if (vv == 0.0) return false;
  // The product of two vectors is their dot product. For e = (0, 0, 0), v = (10, 0, 0) and p = (4,
  // 3, 0) the factor is 40 / 100 = 0.4 and the result (4, 0, 0). The factor is not held between 0
  // and 1, so the point may lie beyond the segment.
  out = e + v * (((p - e) * v) / vv);
  return out.IsCoherent();
}

}  // namespace

// ---------------------------------------------------------------- joins

FoncRaccordSeg::FoncRaccordSeg(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  // Each click completes a series, so Do runs for each one and id1 and id2 hold the progress
  // between runs.
  fNbClicRequis = 1;
  fNbPntHist = 0;
  fNbParamHist = command == static_cast<short>(kCmdJonctionT) ? 1 : 2;
}

FoncRaccordSeg::~FoncRaccordSeg() = default;

unsigned char FoncRaccordSeg::AvecContrainte(XPoint2&) { return 0; }

// With id1 at 0 the click picks the segment to join, otherwise it picks the other element. A click
// that finds nothing returns -1 and keeps id1, so the second pick can be tried again.
short FoncRaccordSeg::Do() {
  fNbClic = 0;
  if (fBase == nullptr) return -1;
  XPoint3 P;
  GetPnt3(&P, 1);
  // Shift keeps the target of the last successful join. After joining 5 to 9 with the T join, a
  // click on 6 with shift held joins 6 to 9 at once.
  if (!zun::framework::CurrentModifiers().shift) id2 = 0;
  double const r = zun::RayonCalage(*this);
  bool const t = fNumFonction == kCmdJonctionT;
  if (id1 == 0) {
    ElemBase* const segment = fBase->ChercherUn(&P, r, kFlagsEdition, SegmentSeul);
    if (segment == nullptr) return -1;
    id1 = segment->GetID();
    cote1 = segment->CoinProche(&P);
    fBase->Unlock();
    if (id2 == 0) return 0;
    // Only the T join goes on with the kept target; the other joins forget it and wait for a
    // second click.
    if (!t) {
      id2 = 0;
      return 0;
    }
  } else {
    // The T join accepts what SegmentBlocCercle lets through as its target, the other joins only a
    // segment.
    ElemBase* const other = fBase->ChercherUn(&P, r, kFlagsEdition, t ? SegmentBlocCercle : SegmentSeul);
    if (other == nullptr) return -1;
    id2 = other->GetID();
    cote2 = other->CoinProche(&P);
    fBase->Unlock();
  }
  // Picking the same element twice cancels the join and clears both picks.
  if (id1 == id2) {
    id1 = id2 = 0;
    return 0;
  }
  TDessin* const drawing = GetDessin();
  // Runs once to erase before the join and once to draw after it. The erasing has to come first,
  // while the elements still have the geometry that is on screen.
  auto both = [&](bool draw) {
    if (drawing == nullptr) return;
    drawing->BeginDrawing(0);
    for (uint32_t id : {id1, id2}) {
      if (ElemBase* const e = fBase->ElementAt(id)) {
        if (draw) {
          e->TraceFamille(drawing);
        } else {
          e->EffaceFamille(drawing);
        }
      }
    }
    drawing->EndDrawing(fBase);
    fBase->Unlock();
  };
  both(false);
  fBase->ReserveData();
  short const code =
      FaireRaccordSeg(fNumFonction, fBase, Raccord(fDoc), id1, cote1, id2, cote2, Historiques(fDoc), 1);
  both(true);
  // id2 outlives a successful join for the shift case above; after a failure it is dropped too.
  id1 = 0;
  if (code != 0) id2 = 0;
  return code;
}

// ---------------------------------------------------------------- stretches

FoncDeformerSeg::FoncDeformerSeg(short command) { fNumFonction = static_cast<uint32_t>(command); }

FoncDeformerSeg::~FoncDeformerSeg() = default;

// Clearing fElemId also stops the preview, which Reticule draws only for a picked segment.
void FoncDeformerSeg::Recommencer() {
  fNbClic = 0;
  fNbClicRequis = 1;
  fElemId = 0;
}

// Measures from click 1, the pick, not from the destination click, so the side matches the one
// previewed. The segment is checked again because it may have gone between the two clicks.
bool FoncDeformerSeg::CotePique(short& side) {
  ElemBase* const segment = fElemId != 0 ? fBase->ElementAt(fElemId) : nullptr;
  if (segment == nullptr || segment->GetType() != kTypeSegment3) {
    fBase->Unlock();
    return false;
  }
  XPoint3 P;
  GetPnt3(&P, 1);
  side = segment->CoinProche(&P);
  fBase->Unlock();
  return true;
}

short FoncDeformerSeg::Do() {
  if (fBase == nullptr) return -1;
  TDessin* const drawing = GetDessin();
  XPoint3 P;
  GetPnt3(&P, 1);
  if (fNbClicRequis == 1) {
    ElemBase* const segment = fBase->ChercherUn(&P, zun::RayonCalage(*this), kFlagsEdition, SegmentSeul);
    if (segment == nullptr) {
      // The count goes back to 0 so that the next click is again the pick.
      fNbClic = 0;
      if (fDoc != nullptr) fDoc->AfficheMessage("%s", GetZunMessage(kMsgRienSousCurseur));
      return 0;
    }
    // The stored segment is taken off the screen so that only the moving copy from Reticule shows.
    if (drawing != nullptr) {
      drawing->BeginDrawing(0);
      segment->EffaceUneFamille(drawing);
      drawing->EndDrawing(fBase);
    }
    fElemId = segment->GetID();
    fNbClicRequis = 2;
    fBase->Unlock();
    return 0;
  }
  // The end the reticle showed moving: the one nearest the pick.
  if (!CotePique(cote)) {
    Recommencer();
    return -1;
  }
  fBase->ReserveData();
  // The view may have been redrawn since the pick, so the old geometry is erased once more before
  // it changes.
  if (ElemBase* const segment = fBase->ElementAt(fElemId)) {
    if (drawing != nullptr) segment->EffaceUneFamille(drawing);
  }
  fBase->Unlock();
  uint32_t const size = sizeof(Action) + Historique::Taille(1, 1);
  void* const room = fBase->GetNouveau(size);
  if (room == nullptr) {
    Recommencer();
    return -1;
  }
  auto* action = new (room) Action;
  action->SetTailleMax(size);
  action->SetTaille(size);
  action->IAction(fBase, Raccord(fDoc), fElemId, 0);
  Historique* record = nullptr;
  short code = action->GetNewHistorique(&record, fNumFonction, 1, 1);
  if (code == 0 && record != nullptr) {
    // The record holds the destination as its point and the moved end as its parameter; together
    // with fNumFonction that is all the action needs to replay the edit.
    PntC to = GetPntC(2);
    record->SetPntC(to, 1);
    record->SetParam(static_cast<double>(cote), 1);
    code = action->ExecuteHistos();
    // ExecuteHistos has already changed the segment. The action joins the drawing only when
    // history is kept; otherwise it served for this one run and is left unadded.
    if (code == 0 && Historiques(fDoc) != 0) {
      if (fBase->AjouterElement(action, 1, 0) < 0) {
        code = -1;
      } else if (ElemBase* const segment = fBase->ElementAt(fElemId)) {
        segment->MiseAJourFamille(1);
      }
    }
  } else if (code == 0) {
    code = -1;
  }
  fBase->Unlock();
  // Replayed before the redraw below, so that the segment is drawn as the histories leave it.
  fBase->ExecuteAllHistorique(fBase->GetAutoHistory());
  if (fNumFonction == static_cast<uint32_t>(kCmdDeplacerSommet)) {
    // Every segment end at the old place moved: the whole view is drawn again.
    if (fDoc != nullptr && fDoc->GetZuNView() != nullptr) fDoc->Tracer(fDoc->GetZuNView());
  } else if (ElemBase* const segment = fBase->ElementAt(fElemId)) {
    if (drawing != nullptr) segment->TraceUneFamille(drawing);
  }
  fBase->Unlock();
  Recommencer();
  return code;
}

void FoncDeformerSeg::Reticule(XPoint3& current) {
  FonctionT::Reticule(current);
  TDessin* const drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr || fElemId == 0 || fNbClicRequis != 2) return;
  ElemBase* const element = fBase->ElementAt(fElemId);
  if (element == nullptr || element->GetType() != kTypeSegment3) {
    fBase->Unlock();
    return;
  }
  // The preview works on a copy of its own, so the stored segment stays unchanged and the lock can
  // end at once.
  Segment3 copy(*static_cast<Segment3*>(element));
  fBase->Unlock();
  XPoint3 P;
  GetPnt3(&P, 1);
  // Same pick and same stored geometry as CotePique, so the end shown moving is the one Do moves.
  cote = copy.CoinProche(&P);
  if (fNumFonction == static_cast<uint32_t>(kCmdAllonger)) {
    copy.Allonger(current, cote);
  } else if (cote == 0) {
    copy.SetPt1(&current);
  } else {
    copy.SetPt2(&current);
  }
  // Texture, thickness and colour are cleared and the simplified flag set, so the preview is drawn
  // as a plain line.
  copy.SetTexture(0);
  copy.SetEpaisseur(0);
  copy.SetCouleur(0);
  copy.FlagON(kElemSimplified);
  copy.Trace(drawing);
}

// ---------------------------------------------------------------- trim

FoncTrimT::FoncTrimT(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 2;
  fFiltre = SegmentSeul;
}

FoncTrimT::~FoncTrimT() = default;

unsigned char FoncTrimT::AvecSnapSpecial(uint32_t* mask) {
  if (mask != nullptr) *mask = kSnapTrim;
  return 1;
}

short FoncTrimT::Do() {
  // The clicks carry the ids of the elements they snapped to. An id of 0 means a click in empty
  // space, and the trim is refused.
  PntC const c1 = GetPntC(1);
  PntC const c2 = GetPntC(2);
  gSeg1 = c1.GetId1();
  gSeg2 = c2.GetId1();
  XPoint3 P1, P2;
  GetPnt3(&P1, 1);
  GetPnt3(&P2, 2);
  // The segment to cut is looked for halfway between the clicks: clicks at (0, 0, 0) and (10, 0,
  // 0) search around (5, 0, 0). The two clicked segments are filtered out, so they cannot be taken
  // for it.
  XPoint3 M = P1 + (P2 - P1) * 0.5;
  fNbClic = 0;
  if (fBase == nullptr || gSeg1 == 0 || gSeg2 == 0) return -1;
  ElemBase* const found = fBase->ChercherUn(&M, zun::RayonCalage(*this), kFlagsEdition,
                                            SegmentSeulSauf);
  if (found == nullptr) return -1;
  auto* S = static_cast<Segment3*>(found);
  uint32_t const sId = S->GetID();
  // All that the pieces need is copied here, because S may not be used after the Unlock below.
  ElemParam common;
  S->GetElemParam(&common);
  int32_t const texture = S->GetTexture();
  int32_t const thickness = S->GetEpaisseur();
  uint32_t const colour = S->GetCouleur(1);
  XPoint3 const A = S->GetPt1();
  XPoint3 const B = S->GetPt2();
  // Puts E1 on the side of the first click, or the pieces would overlap the part to remove. With A
  // at x = 0, B at x = 10, P1 at 7 and P2 at 3, the distances are 3 and 7, so the ends are
  // swapped: one piece runs from 10 to 7, the other from 0 to 3.
  bool const reversed = Distance(P2, A) <= Distance(P1, A);
  XPoint3 const E1 = reversed ? B : A;
  XPoint3 const E2 = reversed ? A : B;
  short const side1 = reversed ? 1 : 2;
  short const side2 = reversed ? 2 : 1;
  fBase->Unlock();
  fBase->ReserveData();
  // Room for both pieces before the trim starts, so that it never stops half made.
  uint32_t const size = sizeof(Segment3);
  if (fBase->GetNouveau(2 * size) == nullptr) return -1;
  fBase->Unlock();
  XVecteur3 const v = E2 - E1;
  XPoint3 I1, I2;
  // Each piece first ends where the click projects onto the segment; the joins below then form the
  // corners. A segment of no length is refused here, before anything in the drawing has changed.
  if (!Coupe(E1, v, P1, I1) || !Coupe(E1, v, P2, I2)) return -1;
  uint32_t pieces[2] = {0, 0};
  XPoint3 const from[2] = {E1, E2};
  XPoint3 const to[2] = {I1, I2};
  for (int k = 0; k < 2; ++k) {
    void* const room = fBase->GetNouveau(size);
    if (room == nullptr) break;
    auto* piece = new (room) Segment3;
    piece->SetTailleMax(size);
    piece->SetTaille(size);
    XPoint3 a = from[k], b = to[k];
    piece->ISegment3(&a, &b, fBase, &common);
    piece->SetTexture(static_cast<uint32_t>(texture));
    piece->SetEpaisseur(static_cast<uint32_t>(thickness));
    piece->SetCouleur(colour);
    // The attributes come from a segment that may have had a record, while a piece has room for
    // none.
    piece->FlagOFF(kElemHasHistorique);
    // An id left at 0 marks a piece that could not be added, and its join is skipped. The second
    // argument is 1 for the first piece and 0 for the next, the same pairing the room tool uses so
    // that room and label are undone together.
    if (fBase->AjouterElement(piece, k == 0 ? 1 : 0, 0) >= 0) pieces[k] = piece->GetID();
    fBase->Unlock();
  }
  TDessin* const drawing = GetDessin();
  if (drawing != nullptr) drawing->BeginDrawing(0);
  // All three are erased while they still look as drawn, but only the cut segment is killed; the
  // clicked ones are changed by the joins.
  for (uint32_t id : {gSeg1, gSeg2, sId}) {
    ElemBase* const e = fBase->ElementAt(id);
    if (e != nullptr && drawing != nullptr) e->EffaceFamille(drawing);
    if (e != nullptr && id == sId) e->Tuer(fBase->GetNOFonc() - 1);
  }
  if (drawing != nullptr) drawing->EndDrawing(fBase);
  fBase->Unlock();
  RaccordParam* const join = Raccord(fDoc);
  unsigned char const garder = Historiques(fDoc);
  short code = -1;
  if (pieces[0] != 0) {
    // The end of the clicked segment comes from the click itself, through GetMod1, and that of the
    // piece from the ordering above.
    code = FoncRaccordSeg::FaireRaccordSeg(FoncRaccordSeg::kCmdJonctionL, fBase, join, gSeg1,
                                           static_cast<short>(c1.GetMod1()), pieces[0], side1, garder, 0);
  }
  if (pieces[1] != 0) {
    code = FoncRaccordSeg::FaireRaccordSeg(FoncRaccordSeg::kCmdJonctionL, fBase, join, gSeg2,
                                           static_cast<short>(c2.GetMod1()), pieces[1], side2, garder, 0);
  }
  // Drawn once both joins are done, so the corners appear in their final shape.
  if (drawing != nullptr) {
    drawing->BeginDrawing(0);
    for (uint32_t id : {pieces[0], pieces[1], gSeg1, gSeg2}) {
      if (ElemBase* const e = fBase->ElementAt(id)) e->TraceFamille(drawing);
    }
    drawing->EndDrawing(fBase);
    fBase->Unlock();
  }
  return code;
}
