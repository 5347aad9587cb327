#include "tools/building/FoncLasso.h"

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/blocks/BlockSolid.h"
#include "elements/blocks/Ouv.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/dimensions/Cotation.h"
#include "elements/multifaces/MultiFace.h"
#include "elements/objects/Accessoire.h"
#include "elements/points/PntB.h"
#include "elements/texts/Texte.h"
#include "geometry/XPlan.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"

namespace {

constexpr uint32_t kHasRecord = 0x4000;
constexpr uint32_t kShown = 0x3E0;
constexpr uint32_t kFree = 0x8002;
// A box thinner than this along any of its edges encloses nothing.
constexpr double kMinEdge = 1e-6;

// The lasso's volume and the displacement the pass applies.
struct Lasso {
  XPlan planes[6];
  XVecteur3 move;

  // On the boundary counts as inside.
  bool Inside(XPoint3 const& p) const {
    for (XPlan const& plane : planes) {
      if (plane.Sens(p) > 0) return false;
    }
    return true;
  }
  // Moves the point when inside; true when it moved.
  bool Move(XPoint3& p) const {
    if (!Inside(p)) return false;
    p = p + move;
    return true;
  }
};

bool Skip(ElemBase const& e) { return e.Is(kHasRecord) || !e.Is(kShown); }

// The frame's origin follows when inside.
void ModifHui(Accessoire3D& frame, Lasso const& lasso) {
  if (Skip(frame)) return;
  XPoint3 origin;
  frame.GetOrigine(&origin);
  if (lasso.Move(origin)) frame.SetOrigine(&origin);
  frame.Modified();
}

// The wall's or opening's corners inside move, on a copy first: an incoherent result leaves the
// element as it was. Whether the element took them.
template <class Box>
bool MoveCornersInside(Box& box, Lasso const& lasso) {
  XPoint3 bottom[4];
  XPoint3 top[4];
  box.GetPtBasHaut(bottom, top);
  for (int k = 0; k < 4; ++k) {
    lasso.Move(bottom[k]);
    lasso.Move(top[k]);
  }
  Box copy(box);
  copy.SetPtBasHaut(bottom, top);
  if (!copy.IsCoherent()) return false;
  box.SetPtBasHaut(bottom, top);
  box.Modified();
  return true;
}

// 1 when the opening took the corners inside.
short ModifOuv(Ouv& opening, Lasso const& lasso) {
  if (Skip(opening)) return 0;
  return MoveCornersInside(opening, lasso) ? 1 : 0;
}

void ModifBloc(Bloc& wall, Lasso const& lasso) {
  // A wall left as it was leaves its openings too.
  if (!MoveCornersInside(wall, lasso)) return;
  wall.ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() != kTypeOuv) return true;
    auto* const opening = static_cast<Ouv*>(child);
    if (ModifOuv(*opening, lasso) == 0) return true;
    opening->ForEachEnfant([&](ElemBase* frame) {
      if (frame->GetType() == kTypeAccessoire3D) ModifHui(*static_cast<Accessoire3D*>(frame), lasso);
      return true;
    });
    return true;
  });
}

// Both corners of the extent inside.
bool WhollyInside(ElemBase const& e, Lasso const& lasso) {
  XPoint3 low;
  XPoint3 high;
  e.GetEncombrement(&low, &high);
  return lasso.Inside(low) && lasso.Inside(high);
}

void ModifElem(ElemListe* record, void* context) {
  auto* const e = static_cast<ElemBase*>(record);
  auto const& lasso = *static_cast<Lasso const*>(context);
  // Children (openings, frames) are reached through their wall only.
  if (Skip(*e) || !e->Is(kFree)) return;
  uint32_t const type = e->GetType();
  switch (type) {
    case kTypeBloc:
      ModifBloc(*static_cast<Bloc*>(e), lasso);
      break;
    case kTypeSegment3: {
      auto* const s = static_cast<Segment3*>(e);
      XPoint3 a = s->GetPt1();
      XPoint3 b = s->GetPt2();
      if (lasso.Move(a)) s->SetPt1(&a);
      if (lasso.Move(b)) s->SetPt2(&b);
      break;
    }
    case kTypePntB: {
      auto* const point = static_cast<PntB*>(e);
      XPoint3 p = point->GetPnt();
      if (lasso.Move(p)) point->SetPnt(&p);
      break;
    }
    case kTypeContour:
    case kTypeContourPiece: {
      auto* const contour = static_cast<Contour*>(e);
      uint32_t const n = contour->GetNbPt();
      for (uint32_t i = 0; i < n; ++i) {
        XPoint3 p;
        if (contour->GetPt(&p, i) == 0 && lasso.Move(p)) contour->SetPt(&p, i);
      }
      break;
    }
    case kTypeCercle: {
      auto* const circle = static_cast<Cercle*>(e);
      XPoint3 p;
      if (lasso.Move(*circle->GetPDep(&p))) circle->SetPDep(&p);
      if (lasso.Move(*circle->GetPFin(&p))) circle->SetPFin(&p);
      if (lasso.Move(*circle->GetPInter(&p))) circle->SetPInter(&p);
      break;
    }
    case kTypeMultiFace: {
      auto* const face = static_cast<MultiFace*>(e);
      for (uint32_t i = 0; i < face->GetNbPoint(); ++i) {
        XPoint3 p = face->GetPoint(i);
        if (lasso.Move(p)) face->SetPoint(i, p);
      }
      break;
    }
    case kTypeTexte: {
      auto* const text = static_cast<Texte*>(e);
      if (WhollyInside(*text, lasso)) {
        XPoint3 origin;
        text->GetOrigine(&origin);
        origin = origin + lasso.move;
        text->SetOrigine(&origin);
      }
      break;
    }
    case kTypeAccessoire3D:
    case kTypeAccessoire2D: {
      auto* const object = static_cast<Accessoire*>(e);
      if (WhollyInside(*object, lasso)) {
        XPoint3 origin;
        object->GetOrigine(&origin);
        origin = origin + lasso.move;
        object->SetOrigine(&origin);
      }
      break;
    }
    default:
      if ((type & 0xFF) != kTypeCotation) return;
      {
        auto* const dimension = static_cast<Cotation*>(e);
        XPoint3 p;
        dimension->GetOrigine(&p);
        if (lasso.Move(p)) dimension->SetOrigine(&p);
        dimension->GetExtremite(&p);
        if (lasso.Move(p)) dimension->SetExtremite(&p);
      }
      break;
  }
  e->Modified();
}

}  // namespace

FoncDeformerBlocLasso::FoncDeformerBlocLasso(short command) {
  fNumFonction = static_cast<uint32_t>(command);
  fNbClicRequis = 4;
  fNbPntHist = 0;
  fNbParamHist = 0;
  fMouseUpCommeClic = 1;
}

void FoncDeformerBlocLasso::TraceLasso(XPoint3& a, XPoint3& b) {
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr) return;
  XPoint3 bottom[4];
  XPoint3 top[4];
  InitLasso(a, b, bottom, top);
  fBoite.IBloc(bottom, top, fBase, nullptr, 0);
  for (uint32_t k = 0; k < fBoite.GetNbSegment(); ++k) {
    XPoint3 p;
    XPoint3 q;
    fBoite.GetSegment(k, p, q);
    drawing->DrawSeg(p, q, 1);
  }
}

void FoncDeformerBlocLasso::Reticule(XPoint3& cursor) {
  Fonction::Reticule(cursor);
  TDessin* const drawing = GetDessin();
  if (drawing == nullptr) return;
  XPoint3 first;
  if (fNbClic == 1) {
    GetPnt3(&first, 1);
    TraceLasso(first, cursor);
  } else if (fNbClic == 3) {
    GetPnt3(&first, 3);
    drawing->DrawSeg(first, cursor, 1);
  }
}

short FoncDeformerBlocLasso::Do() {
  fNbClic = 0;
  fNbClicRequis = 4;
  if (fBase == nullptr) return -1;
  fBase->Unlock();
  short const code = fBase->ReserveData();
  XPoint3 p[4];
  for (uint32_t k = 0; k < 4; ++k) GetPnt3(&p[k], k + 1);
  XPoint3 bottom[4];
  XPoint3 top[4];
  InitLasso(p[0], p[1], bottom, top);
  // A box without width, depth or height encloses nothing.
  if ((bottom[1] - bottom[0]).Norme() < kMinEdge || (bottom[3] - bottom[0]).Norme() < kMinEdge ||
      (top[0] - bottom[0]).Norme() < kMinEdge) {
    return -1;
  }
  Bloc box;
  box.IBloc(bottom, top, fBase, nullptr, 0);
  Lasso lasso;
  zun::SolidPlanes(box, lasso.planes);
  for (XPlan const& plane : lasso.planes) {
    if (plane.EstVide()) return -1;
  }
  lasso.move = p[3] - p[2];
  fBase->DoToAll(ModifElem, &lasso);
  fBase->Unlock();
  if (fBase->GetNbElem() > 0) {
    PreferenceDoc* const prefs = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
    unsigned char const automatic = prefs != nullptr && prefs->fPrefSnap != nullptr ? prefs->fPrefSnap->AutoHistory : 1;
    fBase->ExecuteAllHistorique(automatic);
    fBase->Unlock();
    if (fDoc != nullptr) fDoc->Tracer(2);
  }
  return code;
}
