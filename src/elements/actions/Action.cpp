#include "elements/actions/Action.h"


#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "base/Utilitaires.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"

namespace {

enum : uint32_t {
  kJonctionT = 1210,
  kJonctionL = 1211,
  kAllonger = 1212,
  kDeplacerBout = 1213,
  kDeplacerSommet = 1214,
};

XPoint3 gNewPt;
XPoint3 gOldPt;

// The end of tools 1210-1212 is the parameter truncated to 16 bits; 0 names the first end.
bool SecondEnd(double parameter) { return static_cast<int16_t>(zun::SaturateToInt32(parameter)) != 0; }

void SetEnd(Segment3& segment, bool second, XPoint3 const& p) {
  if (second) {
    segment.SetPt2(&p);
  } else {
    segment.SetPt1(&p);
  }
}

// Where the line through `from` along `d1` meets the plane through `on` spanned by d2 and d1 ^ d2.
bool CrossingPoint(XPoint3 const& from, XVecteur3 const& d1, XPoint3 const& on, XVecteur3 const& d2, XPoint3& out) {
  XVecteur3 const n = d1 ^ d2;
  XPlan plane;
  plane.Init(on, d2, n);
  if (plane.EstVide()) return false;
  XDroite line;
  line.Init(from, d1);
  return line.Intersection(plane, out) && out.IsCoherent();
}

void MoveVertex(ElemListe* record, void*) {
  auto* element = static_cast<ElemBase*>(record);
  if (element->GetType() != kTypeSegment3) return;
  auto* segment = static_cast<Segment3*>(element);
  if (segment->GetPt1().EstProcheDe(gOldPt)) {
    segment->SetPt1(&gNewPt);
  } else if (segment->GetPt2().EstProcheDe(gOldPt)) {
    segment->SetPt2(&gNewPt);
  }
  segment->Modified();
}

}  // namespace

Action::Action() { SetRoom(sizeof(Action)); }

Action::Action(Action const& other) : ElemBase(other) { SetRoom(sizeof(Action)); }

void Action::IAction(BaseDD* base, ElemParam* param, uint32_t father, uint32_t mother) {
  IElemBase(base, param);
  SetIDPere(father);
  SetIDMere(mother);
  FlagOFF(kElemIndependent | kElemDrawnOnScreen);
}

bool Action::ClnAutorisationMere() {
  Historique* record = nullptr;
  if (GetHistorique(&record) == 0 && record->GetNumFonction() == kJonctionT) return true;
  return ElemBase::ClnAutorisationMere();
}

short Action::ExecuteHisto(Historique* h) {
  uint32_t const tool = h->GetNumFonction();
  if (tool < kJonctionT || tool > kDeplacerSommet) return -1;
  BaseDD* base = GetBase();
  ElemBase* father = base != nullptr ? base->ElementAt(GetIDPere()) : nullptr;
  if (father == nullptr || father->GetType() != kTypeSegment3) return -1;
  auto* segment = static_cast<Segment3*>(father);

  if (tool == kJonctionL || tool == kJonctionT) {
    ElemBase* mother = base->ElementAt(GetIDMere());
    if (mother == nullptr) return -1;
    uint32_t const motherType = mother->GetType();
    // Junctions onto walls and circles need their line crossings, which those kinds answer.
    if (motherType == kTypeBloc || motherType == kTypeCercle) return -1;
    if (tool == kJonctionL && motherType != kTypeSegment3) return -1;
    auto* other = static_cast<Segment3*>(mother);
    double end1 = 0.0;
    short code = h->GetParam(&end1, 1);
    if (tool == kJonctionT) {
      if (code != 0) return code;
      Segment3 copy(*segment);
      XPoint3 crossing;
      if (motherType == kTypeSegment3 &&
          CrossingPoint(copy.GetPt1(), copy.GetDir(), other->GetPt1(), other->GetDir(), crossing)) {
        SetEnd(copy, SecondEnd(end1), crossing);
      }
      if (!copy.IsCoherent()) return -1;
      *segment = copy;
      segment->Modified();
      return 0;
    }
    double end2 = 0.0;
    code |= h->GetParam(&end2, 2);
    if (code != 0) return code;
    Segment3 first(*segment);
    Segment3 second(*other);
    XPoint3 p1, p2;
    if (!CrossingPoint(first.GetPt1(), first.GetDir(), second.GetPt1(), second.GetDir(), p1) ||
        !CrossingPoint(second.GetPt1(), second.GetDir(), first.GetPt1(), first.GetDir(), p2)) {
      return -1;
    }
    SetEnd(first, SecondEnd(end1), p1);
    SetEnd(second, SecondEnd(end2), p2);
    if (!first.IsCoherent() || !second.IsCoherent()) return -1;
    *segment = first;
    *other = second;
    segment->Modified();
    other->Modified();
    return 0;
  }

  XPoint3 point;
  double end = 0.0;
  short code = h->GetPt(&point, 1, base);
  code |= h->GetParam(&end, 1);
  if (code != 0) return code;
  if (tool == kDeplacerSommet) {
    gNewPt = point;
    gOldPt = end == 0.0 ? segment->GetPt1() : segment->GetPt2();
    base->DoToAll(MoveVertex, nullptr);
    return 0;
  }
  Segment3 copy(*segment);
  if (tool == kDeplacerBout) {
    SetEnd(copy, end != 0.0, point);
  } else if (copy.Allonger(point, SecondEnd(end) ? 1 : 0) != 0) {
    return -1;
  }
  if (!copy.IsCoherent()) return -1;
  *segment = copy;
  segment->Modified();
  return 0;
}
