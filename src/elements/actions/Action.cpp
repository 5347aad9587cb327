/*
 * Replays a stored edit on the element it belongs to. ExecuteHisto picks a handler by the record's
 * tool number; the handler finds its target through Parent, reads points and values from the
 * record, stops at the first read that fails, then applies the edit. Blocks and openings do the
 * geometry themselves, while extending, moving one end and both junctions work on copies of the
 * segments, assigned back only once coherent. A vertex move instead walks the whole base with
 * MoveVertex, which takes its two points from file-level variables.
 */
#include "elements/actions/Action.h"

#include <cmath>


#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Cercle.h"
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

// Capacity of the distance array in JonctionT, also passed to FInterDroite as its limit.
constexpr int32_t kMaxCrossings = 20;

// Inputs of MoveVertex, whose pointer argument is null. EditSegment sets both before the walk, and
// one walk must end before another sets them.
XPoint3 gNewPt;
XPoint3 gOldPt;

void SetEnd(Segment3& segment, bool second, XPoint3 const& p) {
  if (second) {
    segment.SetPt2(&p);
  } else {
    segment.SetPt1(&p);
  }
}

// Where the line through `from` along `d1` meets the plane through `on` spanned by d2 and d1 ^ d2.
bool CrossingPoint(XPoint3 const& from, XVecteur3 const& d1, XPoint3 const& on, XVecteur3 const& d2, XPoint3& out) {
  // n is perpendicular to both directions, so lines that pass at different heights still give a
  // point, and it lies on the first line. From (0,0,0) along x, against (5,3,2) along y, n is z,
  // the plane is x = 5 and the result is (5,0,0).
  XVecteur3 const n = d1 ^ d2;
  XPlan plane;
  plane.Init(on, d2, n);
  // Parallel directions make n a null vector, which spans no plane with d2.
  if (plane.EstVide()) return false;
  XDroite line;
  line.Init(from, d1);
  return line.Intersection(plane, out) && out.IsCoherent();
}

// A face, an edge or an end: the parameter truncated towards zero to 16 bits.
short Truncated(double parameter) { return static_cast<int16_t>(zun::SaturateToInt32(parameter)); }

// Where the line from the fixed end through the moving end, in the circle's plane, meets the
// whole circle: of two crossings, for a moving end inside the circle the one ahead of the fixed
// end, else the one nearer the fixed end.
bool OntoCircle(Cercle const& circle, XPoint3 const& a, XPoint3 const& b, XPoint3& out) {
  XPlan plane;
  circle.GetPlan(plane, 0);
  // Both ends must lie nearly in the circle's plane, as the construction below is only meaningful
  // there.
  if (plane.EstVide() || !plane.ContientPresque(a) || !plane.ContientPresque(b)) return false;
  XPoint3 c;
  circle.GetCentre(&c);
  double const r = circle.GetRayon();
  XVecteur3 const n = circle.GetNormal(0);
  XPlan cut;
  // This plane holds the line a-b and the circle's normal, so it cuts the circle exactly where the
  // line does.
  cut.Init(a, b - a, n);
  XPoint3 crossings[2];
  short const count = CoupeCercleEntier(c, r, n, cut, crossings);
  if (count <= 0) return false;
  if (count == 1) {
    out = crossings[0];
  } else if ((b - c).Norme() <= r + 1e-9) {
    // A crossing that coincides with the fixed end is passed over, since it would give a segment
    // of no length. With radius 5 about the origin, a = (0,0) and b = (3,0), (5,0) is chosen
    // whichever crossing comes first.
    XVecteur3 const ahead = crossings[0] - a;
    out = (b - a).EstDeMemeSens(ahead) && !ahead.EstPresqueVide() ? crossings[0] : crossings[1];
  } else {
    // With the same circle, a = (-10,0) and b = (-7,0), the distances from a are 5 and 15, so
    // (-5,0) is chosen.
    out = (crossings[1] - a).Norme() <= (crossings[0] - a).Norme() ? crossings[1] : crossings[0];
  }
  return true;
}

// Callback for DoToAll, which hands it elements of any type. The first end is tested first and the
// second only if that fails, so a segment moves at most one end per walk.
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
  // Cleared after IElemBase, so these two flags end up off whatever that call set.
  FlagOFF(kElemIndependent | kElemDrawnOnScreen);
}

bool Action::ClnAutorisationMere() {
  Historique* record = nullptr;
  // The record pointer is read only after GetHistorique has answered 0; otherwise the base class
  // rule decides.
  if (GetHistorique(&record) == 0 && record->GetNumFonction() == kJonctionT) return true;
  return ElemBase::ClnAutorisationMere();
}

// Answers -1 for a tool it does not know. A block tool added here also needs its own case in
// EditBloc, whose default would run it as ForceLargeurSym.
short Action::ExecuteHisto(Historique* h) {
  uint32_t const tool = h->GetNumFonction();
  switch (tool) {
    case 1006:
    case 1007:
    case 1008:
    case 1009:
    case 1010:
    case 1013:
    case 1015:
    case 1016:
    case 1017:
    case 1019:
      return EditBloc(h, tool);
    case 1101:
    case 1102:
    case 1122:
      return EditOuv(h, tool);
    case kJonctionT:
      return JonctionT(h);
    case kJonctionL:
      return JonctionL(h);
    case kAllonger:
    case kDeplacerBout:
    case kDeplacerSommet:
      return EditSegment(h, tool);
    default:
      return -1;
  }
}

ElemBase* Action::Parent(uint32_t id, uint32_t type) const {
  BaseDD* base = GetBase();
  // Id 0 means no parent. The type test is what makes the callers' static_casts valid, so a caller
  // passing 0 must check the type itself, as JonctionT does.
  ElemBase* element = base != nullptr && id != 0 ? base->ElementAt(id) : nullptr;
  return element != nullptr && (type == 0 || element->GetType() == type) ? element : nullptr;
}

short Action::EditBloc(Historique* h, uint32_t tool) {
  auto* wall = static_cast<Bloc*>(Parent(GetIDPere(), kTypeBloc));
  if (wall == nullptr) return -1;
  wall->Modified();
  XPoint3 point;
  double p1 = 0.0, p2 = 0.0, p3 = 0.0;
  bool const hasPoint = tool == 1006 || tool == 1007 || tool == 1013 || tool == 1009 || tool == 1010;
  // How many values the record holds for the tool: one for 1006 and 1009, three for 1015 to 1017,
  // two for the others.
  int const params = tool == 1006 || tool == 1009 ? 1 : tool == 1015 || tool == 1016 || tool == 1017 ? 3 : 2;
  short code = hasPoint ? h->GetPt(&point, 1, GetBase()) : short{0};
  if (code == 0) code = h->GetParam(&p1, 1);
  if (code == 0 && params >= 2) code = h->GetParam(&p2, 2);
  if (code == 0 && params >= 3) code = h->GetParam(&p3, 3);
  // Leaves before any geometry call, so no edit runs with values that were not read.
  if (code != 0) return code;
  switch (tool) {
    case 1006:
      return wall->Elargir(&point, 0.0, Truncated(p1), 0);
    case 1007:
    case 1013:
      return wall->Elargir(&point, p2, Truncated(p1), 0);
    case 1008:
      return wall->ForceLargeur(p2, Truncated(p1));
    case 1009:
      return wall->ChangeCoin(&point, Truncated(p1));
    case 1010:
      return wall->RotFace(&point, Truncated(p1), Truncated(p2));
    // The record's order differs from the argument order: the third value is the angle, the first
    // the edge and the second the face.
    case 1015:
      return wall->RotFace(&p3, Truncated(p1), Truncated(p2));
    case 1016:
      return wall->ForceFaceAng(&p3, Truncated(p1), Truncated(p2), 1);
    case 1017:
      return wall->ForceFaceAng(&p3, Truncated(p1), Truncated(p2), 0);
    // Tool 1019, the one tool sent here that has no case above.
    default:
      return wall->ForceLargeurSym(p2, Truncated(p1));
  }
}

short Action::EditOuv(Historique* h, uint32_t tool) {
  auto* opening = static_cast<Ouv*>(Parent(GetIDPere(), kTypeOuv));
  if (opening == nullptr) return -1;
  opening->Modified();
  BaseDD* base = GetBase();
  XPoint3 from, to;
  short code = h->GetPt(&from, 1, base);
  // Tool 1122 stores two points and no values; the other two tools store one point and a face.
  if (tool == 1122) {
    if (code == 0) code = h->GetPt(&to, 2, base);
    if (code != 0) return code;
    return opening->Dep4Faces(&from, &to);
  }
  double face = 0.0, flag = 0.0;
  if (code == 0) code = h->GetParam(&face, 1);
  if (code == 0 && tool == 1101) code = h->GetParam(&flag, 2);
  if (code != 0) return code;
  // Tool 1102 stores no flag and always passes 1, where 1101 passes its second value.
  unsigned char const both = tool == 1102 ? 1 : static_cast<unsigned char>(zun::SaturateToInt32(flag));
  return opening->Elargir(&from, 0.0, Truncated(face), both);
}

short Action::EditSegment(Historique* h, uint32_t tool) {
  auto* segment = static_cast<Segment3*>(Parent(GetIDPere(), kTypeSegment3));
  if (segment == nullptr) return -1;
  BaseDD* base = GetBase();
  XPoint3 point;
  double end = 0.0;
  short code = h->GetPt(&point, 1, base);
  if (code == 0) code = h->GetParam(&end, 1);
  if (code != 0) return code;
  if (tool == kDeplacerSommet) {
    gNewPt = point;
    // Copied by value, because the walk overwrites the end it came from. Every segment with an end
    // near this point follows it, so segments meeting there stay joined.
    gOldPt = end == 0.0 ? segment->GetPt1() : segment->GetPt2();
    base->DoToAll(MoveVertex, nullptr);
    return 0;
  }
  // A refused edit returns with only this copy changed. For the end number, a move takes any
  // non-zero value as the second end, while Allonger gets it truncated: 0.5 moves the second end
  // but passes 0 to Allonger.
  Segment3 copy(*segment);
  if (tool == kDeplacerBout) {
    SetEnd(copy, end != 0.0, point);
  } else if (copy.Allonger(point, Truncated(end) != 0 ? 1 : 0) != 0) {
    return -1;
  }
  if (!copy.IsCoherent()) return -1;
  *segment = copy;
  segment->Modified();
  return 0;
}

short Action::JonctionL(Historique* h) {
  auto* segment = static_cast<Segment3*>(Parent(GetIDPere(), kTypeSegment3));
  auto* other = static_cast<Segment3*>(Parent(GetIDMere(), kTypeSegment3));
  if (segment == nullptr || other == nullptr) return -1;
  double end1 = 0.0, end2 = 0.0;
  short code = h->GetParam(&end1, 1);
  if (code == 0) code = h->GetParam(&end2, 2);
  if (code != 0) return code;
  Segment3 first(*segment);
  Segment3 second(*other);
  XPoint3 p1, p2;
  // Both points are computed before either end moves, each on its own segment's line, so neither
  // line changes direction. If the lines pass at different heights the two ends stay apart by that
  // height.
  if (!CrossingPoint(first.GetPt1(), first.GetDir(), second.GetPt1(), second.GetDir(), p1) ||
      !CrossingPoint(second.GetPt1(), second.GetDir(), first.GetPt1(), first.GetDir(), p2)) {
    return -1;
  }
  SetEnd(first, Truncated(end1) != 0, p1);
  SetEnd(second, Truncated(end2) != 0, p2);
  // Both copies are checked before either is assigned, so the two segments change together or not
  // at all.
  if (!first.IsCoherent() || !second.IsCoherent()) return -1;
  *segment = first;
  *other = second;
  segment->Modified();
  other->Modified();
  return 0;
}

short Action::JonctionT(Historique* h) {
  auto* segment = static_cast<Segment3*>(Parent(GetIDPere(), kTypeSegment3));
  ElemBase* mother = Parent(GetIDMere(), 0);
  if (segment == nullptr || mother == nullptr) return -1;
  double endParam = 0.0;
  short const code = h->GetParam(&endParam, 1);
  if (code != 0) return code;
  bool const second = Truncated(endParam) != 0;
  Segment3 copy(*segment);
  uint32_t const motherType = mother->GetType();
  if (motherType == kTypeSegment3) {
    auto* other = static_cast<Segment3*>(mother);
    XPoint3 crossing;
    // Parallel lines leave the end where it is, and the junction goes on to the final check.
    if (CrossingPoint(copy.GetPt1(), copy.GetDir(), other->GetPt1(), other->GetDir(), crossing)) {
      SetEnd(copy, second, crossing);
    }
  }
  // The end named by the parameter moves; the other is the origin from which distances are
  // measured.
  XPoint3 fixed = second ? copy.GetPt1() : copy.GetPt2();
  XPoint3 moving = second ? copy.GetPt2() : copy.GetPt1();
  if (motherType == kTypeBloc) {
    double t[kMaxCrossings];
    int32_t const count = mother->FInterDroite(fixed, moving, t, kMaxCrossings);
    if (count <= 0) return -1;
    int32_t nearest = 0;
    for (int32_t k = 1; k < count; ++k) {
      // The sign is ignored when comparing but kept when moving, so a crossing behind the fixed
      // end can be chosen. Distances 9 and 4 from (10,0,0) along x give (14,0,0).
      if (std::fabs(t[k]) < std::fabs(t[nearest])) nearest = k;
    }
    XVecteur3 unit = moving - fixed;
    // Unit length is needed because t holds lengths, not fractions of the segment.
    unit.Normer(1.0);
    SetEnd(copy, second, fixed + unit * t[nearest]);
  } else if (motherType == kTypeCercle) {
    XPoint3 onCircle;
    if (!OntoCircle(*static_cast<Cercle*>(mother), fixed, moving, onCircle)) return -1;
    SetEnd(copy, second, onCircle);
  }
  if (!copy.IsCoherent()) return -1;
  *segment = copy;
  segment->Modified();
  return 0;
}
