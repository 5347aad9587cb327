// What circles, groups, texts, dimensions, contours and rooms give a hidden-line run: circles and
// arcs that answer for their whole circle, groups that answer for their members and head a family
// only with two of them, texts and dimensions that stand as one face each, whole in a section, and
// contours that give their outline, their hatching, and when filled with a pattern a facet and
// the masks that hide what lies behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/BilanPers.h"
#include "base/TAngle.h"
#include "database/BaseDD.h"
#include "drawing/Viseur.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/dimensions/Cotation.h"
#include "elements/points/PntB.h"
#include "elements/texts/Texte.h"
#include "geometry/PointFunctions.h"
#include "hidden/CoupFac.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PCercle.h"
#include "hidden/PersCer.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/ProcActionPers.h"
#include "hidden/RunSupport.h"
#include "model/Groupe.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "support/FixedTextLayout.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;

constexpr double kPi = 3.14159265358979323846;

class FlatKindsTest : public zun::test::RunTest {
 protected:
  FlatKindsTest() {
    CoupSeg::InitSurplu(reinterpret_cast<char*>(fSegSurplus.data()),
                        static_cast<uint32_t>(fSegSurplus.size() * sizeof(int64_t)));
    CoupFac::InitSurplu(reinterpret_cast<char*>(fFacSurplus.data()),
                        static_cast<uint32_t>(fFacSurplus.size() * sizeof(int64_t)));
    gBilanPers.RAZGenerale();
    Reset();
    PrepareRun(fPrm);
  }
  ~FlatKindsTest() override {
    CoupSeg::InitSurplu(nullptr, 0);
    CoupFac::InitSurplu(nullptr, 0);
  }

  // An empty result group and an empty mask list (deciding '__CA', a fixed '__PA' global mask).
  void Reset() {
    fPrm.SetObjet(fZone, sizeof fZone);
    fList = PersElem::Construit<EqListe>(fListZone);
    fList->Init(sizeof fListZone, kHidden);
    fList->AjouteFixe(kPartial);
    fPrm.SetMasque(fList);
  }
  void Eye(double x, double y, double z) {
    PVec3 eye;
    eye.Init(XPoint3(x, y, z));
    fPrm.SetObs(eye);
  }
  // Every result object at every depth.
  static void Collect(PersGroupe const& g, std::vector<PersObj*>& out) {
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersGroupe)) {
        Collect(static_cast<PersGroupe&>(o), out);
      } else {
        out.push_back(&o);
      }
    });
  }
  std::vector<PersObj*> Results() {
    std::vector<PersObj*> out;
    Collect(*fPrm.GetObjet(), out);
    return out;
  }
  // A point at `degrees` on the circle of radius 1000 about the origin in the plane z = 0.
  static XPoint3 At(double degrees) {
    double const a = degrees * kPi / 180.0;
    return XPoint3(1000.0 * std::cos(a), 1000.0 * std::sin(a), 0.0);
  }
  static void Circle(Cercle& c, XPoint3 start, XPoint3 middle, XPoint3 end, bool whole = false) {
    c.ICercle(&start, &end, &middle, nullptr, nullptr);
    if (whole) c.FlagON(Cercle::kCercleEntier);
  }
  // A clip plane of the mask list: what lies on its hidden side is hidden.
  void Clip(XPlan const& plane) { fList->AjouteClip(1, &plane); }

  std::vector<int64_t> fSegSurplus = std::vector<int64_t>(CoupSegM::Taille(40) / sizeof(int64_t) + 1);
  std::vector<int64_t> fFacSurplus = std::vector<int64_t>(2000000 / sizeof(int64_t));
  PrmPers fPrm;
  EqListe* fList = nullptr;
  alignas(16) char fZone[1 << 15] = {};
  alignas(16) unsigned char fListZone[1 << 15] = {};
};

// ---------------------------------------------------------------------------------------------
// Circles

TEST_F(FlatKindsTest, CirclesGiveTheirCirclesAndArcsOnlyWhenTheRunProducesCircles) {
  Cercle arc, whole;
  Circle(arc, At(0), At(90), At(180));
  Circle(whole, At(0), At(90), At(180), true);
  fPrm.SetAll(0, 0, 1, 0);
  EXPECT_EQ(arc.GetTailleObj(fPrm), PersCer::EvalueTaille());
  arc.CreeObj(fPrm);
  whole.CreeObj(fPrm);
  std::vector<PersObj*> r = Results();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_TRUE(r[0]->IsType(kTypePersCer));
  // The arc shows its own part of the circle only.
  EXPECT_EQ(r[0]->VisibleGlobal(), kPartial);
  EXPECT_EQ(r[1]->VisibleGlobal(), kVisible);

  Reset();
  fPrm.SetAll(1, 1, 0, 1);
  EXPECT_EQ(arc.GetTailleObj(fPrm), 0u);
  arc.CreeObj(fPrm);
  EXPECT_TRUE(Results().empty());
  // Nothing hides behind a circle.
  arc.CreeMasque(fPrm);
  EXPECT_EQ(fList->GetNb(), 1);
  EXPECT_FALSE(arc.IsMasqueCoupe(fPrm));

  fPrm.SetAll(0, 0, 1, 0);
  fPrm.SetObjet();
  arc.CreeCer(fPrm);
  EXPECT_EQ(zun::test::Anomalies(), std::vector<int32_t>{745});
}

TEST_F(FlatKindsTest, AnArcAnswersForItsWholeCircle) {
  // The upper half circle lies wholly on one side of y = -10; the whole circle crosses it. With the
  // clip turned one way the arc alone would be wholly hidden.
  Cercle arc;
  Circle(arc, At(0), At(90), At(180));
  PCercle own;
  arc.GetSupportArc(own);
  EXPECT_NE(own.GetType(), PCercle::kEntier);
  int32_t decided = 0;
  for (double side : {1.0, -1.0}) {
    Reset();
    Clip(XPlan(XPoint3(0, -10, 0), XVecteur3(0, side, 0)));
    if (fList->ExactVoirC(own) != kPartial) ++decided;
    EXPECT_EQ(arc.ExactVisibleGlobal(*fList), kPartial) << side;
  }
  EXPECT_EQ(decided, 1);
  PCercle support;
  arc.GetSupport(support);
  EXPECT_EQ(support.GetType(), PCercle::kEntier);
  EXPECT_NEAR(support.GetRayon(), 1000.0, 1e-6);
}

TEST_F(FlatKindsTest, ThePartOfADrawnCircleAnArcCoversRunsThroughItsIntermediatePoint) {
  PersCer drawn;
  drawn.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 1000.0);
  struct Case {
    double start, middle, end;
  } const cases[] = {{0, 90, 180}, {180, 90, 0}, {60, 90, 120}, {60, 270, 120}, {120, 270, 60}, {300, 0, 60}};
  int inside = 0, outside = 0;
  for (Case const& c : cases) {
    Cercle arc;
    Circle(arc, At(c.start), At(c.middle), At(c.end));
    CoupSeg cut;
    arc.GetCoup(drawn, cut);
    int32_t const m = drawn.GetPos(At(c.middle));
    int32_t const opposite = drawn.GetPos(At(c.middle + 180));
    EXPECT_TRUE(zun::test::VisibleA(cut, m)) << c.start << " " << c.middle << " " << c.end;
    EXPECT_FALSE(zun::test::VisibleA(cut, opposite)) << c.start << " " << c.middle << " " << c.end;
    int32_t const a = drawn.GetPos(At(c.start)), b = drawn.GetPos(At(c.end));
    (m > std::min(a, b) && m < std::max(a, b) ? inside : outside)++;
    // The ends given the other way round give the same record.
    Cercle reversed;
    Circle(reversed, At(c.end), At(c.middle), At(c.start));
    CoupSeg back;
    reversed.GetCoup(drawn, back);
    EXPECT_EQ(zun::test::Points(back), zun::test::Points(cut));
  }
  // Both the inner and the outer arcs were asked for.
  EXPECT_GT(inside, 0);
  EXPECT_GT(outside, 0);

  // A whole circle covers the whole turn whatever its points; an arc whose ends meet, nothing.
  Cercle whole, degenerate;
  Circle(whole, At(10), At(20), At(10), true);
  Circle(degenerate, At(10), At(20), At(10));
  CoupSeg all, none;
  whole.GetCoup(drawn, all);
  degenerate.GetCoup(drawn, none);
  EXPECT_EQ(all.VisibleGlobal(), kVisible);
  EXPECT_EQ(none.VisibleGlobal(), kHidden);
  EXPECT_EQ(zun::test::Anomalies(), std::vector<int32_t>{200});
}

// ---------------------------------------------------------------------------------------------
// Groups

class GroupTest : public FlatKindsTest {
 protected:
  uint32_t NewGroup() {
    return Add<Groupe>([&](Groupe& g) { g.IElemBase(&base, nullptr); });
  }
  void Adopt(uint32_t group) {
    Get(group)->MiseAJourFamille(0);
    base.Unlock();
  }
  uint32_t Point(XPoint3 q, uint32_t group) {
    uint32_t const id = zun::test::AddPersKind<PntB>(base, [&](PntB& p) {
      p.IPntB(&q, &base, nullptr, 0.0);
      p.SetIDPere(group);
    });
    Adopt(group);
    return id;
  }
  uint32_t Segment(XPoint3 a, XPoint3 b, uint32_t group) {
    uint32_t const id = zun::test::AddPersKind<Segment3>(base, [&](Segment3& s) {
      s.ISegment3(&a, &b, &base, nullptr);
      s.SetIDPere(group);
    });
    Adopt(group);
    return id;
  }
  CodeVoir Answer(uint32_t group) {
    CodeVoir const v = Get(group)->ExactVisibleGlobal(*fList);
    base.Unlock();
    return v;
  }
  bool Head(uint32_t group) {
    bool const head = Get(group)->IsChefDeFamille();
    base.Unlock();
    return head;
  }
};

TEST_F(GroupTest, AGroupAnswersWhatAllItsMembersAnswer) {
  Clip(XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0)));
  XPoint3 const left(-100, 0, 0), right(100, 0, 0);
  CodeVoir const l = fList->ExactVoirP(left), r = fList->ExactVoirP(right);
  ASSERT_NE(l, r);
  ASSERT_NE(l, kPartial);
  ASSERT_NE(r, kPartial);
  XPoint3 const hidden = l == kHidden ? left : right;
  XPoint3 const shown = l == kHidden ? right : left;

  uint32_t const bothHidden = NewGroup();
  Point(hidden, bothHidden);
  Point(hidden + XVecteur3(0, 10, 0), bothHidden);
  uint32_t const mixed = NewGroup();
  Point(hidden, mixed);
  Point(shown, mixed);
  uint32_t const one = NewGroup();
  Point(shown, one);
  // A member partly hidden decides at once, whatever follows.
  uint32_t const partial = NewGroup();
  Kind3(XPoint3(-100, 0, 0), XPoint3(100, 100, 100), partial);
  Point(shown, partial);
  uint32_t const empty = NewGroup();

  EXPECT_EQ(Answer(bothHidden), kHidden);
  EXPECT_EQ(Answer(mixed), kPartial);
  EXPECT_EQ(Answer(one), kVisible);
  EXPECT_EQ(Answer(partial), kPartial);
  EXPECT_TRUE(zun::test::Anomalies().empty());
  EXPECT_EQ(Answer(empty), kVisible);
  EXPECT_EQ(zun::test::Anomalies(), std::vector<int32_t>{528});

  // Only two members or more make a family head.
  EXPECT_TRUE(Head(bothHidden));
  EXPECT_FALSE(Head(one));
  EXPECT_FALSE(Head(empty));
}

TEST_F(GroupTest, ALoneMemberIsBuiltWithTheCallersParametersAndTwoInASubRun) {
  uint32_t const lone = NewGroup();
  Segment(XPoint3(0, 0, 0), XPoint3(100, 0, 0), lone);
  uint32_t const pair = NewGroup();
  Segment(XPoint3(0, 0, 200), XPoint3(100, 0, 200), pair);
  Segment(XPoint3(0, 0, 400), XPoint3(100, 0, 400), pair);
  SizeAndPlace();
  Build(false);
  // Each element's objects come in a container of their own: the lone member's segment straight
  // in it, the pair's two in one more sub-group, their family's.
  std::vector<std::pair<int32_t, int32_t>> shapes;
  fRun.GetObjet()->ForEach([&](PersObj& o) {
    ASSERT_TRUE(o.IsType(kTypePersGroupe));
    int32_t segments = 0, families = 0;
    static_cast<PersGroupe&>(o).ForEach([&](PersObj& m) {
      if (m.IsType(kTypePersSeg)) ++segments;
      if (m.IsType(kTypePersGroupe)) {
        ++families;
        EXPECT_EQ(Count(static_cast<PersGroupe&>(m), kTypePersSeg), 2);
      }
    });
    shapes.emplace_back(segments, families);
  });
  std::sort(shapes.begin(), shapes.end());
  EXPECT_EQ(shapes, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}}));
  // The group itself contributes nothing and estimates no object of its own.
  auto* g = Get<Groupe>(pair);
  EXPECT_EQ(g->GetTailleObj(fRun), 0u);
  EXPECT_EQ(g->GetTailleSeg(), PersGroupe::EvalueTaille());
  base.Unlock();
}

// ---------------------------------------------------------------------------------------------
// Texts and dimensions

class TextDimensionTest : public FlatKindsTest {
 protected:
  TextDimensionTest() {
    fStyle = base.GetListeStyleTxt()->AddStyleTexte(0, "essai", 100.0, 150.0, 1.0, 0, 1, 1, "Times", "Arial");
    base.GetListeStyleTxt()->Unlock();
    // Both lie in the plane z = 0; the run's eye looks at it from above and in front.
    fText = Add<Texte>([&](Texte& t) {
      t.IElemBase(&base, nullptr);
      XPoint3 const origin(0, 0, 0);
      XVecteur3 const up(0, 100, 0), along(100, 0, 0);
      t.SetOrigine(&origin);
      t.SetVecHauteur(&up);
      t.SetVecLargeur(&along);
      t.SetStyleIndex(fStyle);
      EXPECT_EQ(t.SetTexte(CUniString_AC::FromMacRoman("perspective")), 0);
    });
    fAngle = Add<CotationA>([&](CotationA& a) {
      a.ICotationA(&base, nullptr);
      a.SetCotation(XPoint3(100, 0, 0), XPoint3(0, 100, 0), XVecteur3(0, 0, 0), -1);
      TAngle quarter;
      quarter.SetAngleDegres(90.0);
      a.Init(20, quarter, -30, XPoint3(0, 0, 0), XVecteur2(5, 6), 0.0);
    });
  }
  ElemBase* Text() { return Get(fText); }
  ElemBase* Angle() { return Get(fAngle); }
  // The corners of every result face, in order.
  std::vector<std::vector<XPoint3>> Faces(TypePersFace kind) {
    std::vector<std::vector<XPoint3>> out;
    for (PersObj* o : Results()) {
      if (!o->IsType(kTypePersFace)) continue;
      auto const* f = static_cast<PersFace const*>(o);
      if (f->GetTypeFace() != kind) continue;
      out.push_back({f->GetCoin(0), f->GetCoin(1), f->GetCoin(2), f->GetCoin(3)});
    }
    return out;
  }

  zun::test::FixedTextLayout fLayout;
  uint32_t fStyle = 0;
  uint32_t fText = 0;
  uint32_t fAngle = 0;
};

TEST_F(TextDimensionTest, TheyStandAsOneFaceWhenTheRunProducesSegmentsOrCircles) {
  Eye(500, -100000, 5000);
  struct Case {
    unsigned char seg, fac, cer;
    bool face;
  } const cases[] = {{1, 0, 0, true}, {0, 0, 1, true}, {0, 1, 0, false}, {0, 0, 0, false}};
  for (Case const& c : cases) {
    Reset();
    fPrm.SetAll(c.seg, c.fac, c.cer, 0);
    EXPECT_EQ(Text()->GetTailleObj(fPrm), c.face ? PersFace::EvalueTaille() + PersGroupe::EvalueTaille() : 0u);
    EXPECT_EQ(Angle()->GetTailleObj(fPrm), c.face ? PersFace::EvalueTaille() : 0u);
    Text()->CreeObj(fPrm);
    EXPECT_EQ(Faces(kFaceTexte).size(), c.face ? 1u : 0u);
    Reset();
    fPrm.SetAll(c.seg, c.fac, c.cer, 0);
    Angle()->CreeObj(fPrm);
    std::vector<std::vector<XPoint3>> const faces = Faces(kFaceCotation);
    ASSERT_EQ(faces.size(), c.face ? 1u : 0u);
    if (c.face) {
      // The face lies in the dimension's plane and encloses its arc.
      for (XPoint3 const& p : faces[0]) EXPECT_NEAR(p.z, 0.0, 1e-6);
      XPoint3 lo = faces[0][0], hi = faces[0][0];
      for (XPoint3 const& p : faces[0]) {
        lo = XPoint3(std::min(lo.x, p.x), std::min(lo.y, p.y), 0);
        hi = XPoint3(std::max(hi.x, p.x), std::max(hi.y, p.y), 0);
      }
      EXPECT_LE(lo.x, 0.0);
      EXPECT_GE(hi.x, 100.0);
      EXPECT_GE(hi.y, 100.0);
    }
    // Neither hides anything.
    Text()->CreeMasque(fPrm);
    Angle()->CreeMasque(fPrm);
    EXPECT_EQ(fList->GetNb(), 1);
  }
  base.Unlock();
  EXPECT_TRUE(zun::test::Anomalies().empty());
}

TEST_F(TextDimensionTest, NothingWhenTheObserverLiesInTheirPlaneOrThereIsNoGroup) {
  fPrm.SetAll(1, 0, 1, 0);
  Eye(500, -100000, 0);
  Text()->CreeObj(fPrm);
  Angle()->CreeObj(fPrm);
  EXPECT_TRUE(Results().empty());
  // Along a direction in their plane as well.
  PVec3 along;
  along.Init(XVecteur3(0, 1, 0));
  fPrm.SetObs(along);
  Text()->CreeObj(fPrm);
  Angle()->CreeObj(fPrm);
  EXPECT_TRUE(Results().empty());
  EXPECT_TRUE(zun::test::Anomalies().empty());
  fPrm.SetObjet();
  Text()->CreeSeg(fPrm);
  Angle()->CreeSeg(fPrm);
  base.Unlock();
  EXPECT_EQ(zun::test::Anomalies(), (std::vector<int32_t>{683, 579}));
}

TEST_F(TextDimensionTest, ASectionDrawsThemWholeAndTheirBoxAnswersForThem) {
  Eye(500, -100000, 5000);
  fPrm.SetAll(1, 0, 0, 0);
  Text()->CreeObj(fPrm);
  Angle()->CreeObj(fPrm);
  std::vector<std::vector<XPoint3>> const text = Faces(kFaceTexte);
  std::vector<std::vector<XPoint3>> const dimension = Faces(kFaceCotation);
  ASSERT_EQ(text.size(), 1u);
  ASSERT_EQ(dimension.size(), 1u);

  // A plane x = 50 across both, its front domain drawn: both are given whole.
  Reset();
  PrmCoupe& cut = fPrm.GetCoupe();
  cut.InitCoupe(XPlan(XPoint3(50, 0, 0), XVecteur3(1, 0, 0)));
  Text()->CreeObjMasqueCoupe(fPrm);
  Angle()->CreeObjMasqueCoupe(fPrm);
  EXPECT_EQ(Faces(kFaceTexte), text);
  EXPECT_EQ(Faces(kFaceCotation), dimension);
  EXPECT_EQ(fList->GetNb(), 1);

  // Their visibility is that of their box: a clip through it leaves them partly visible.
  Clip(XPlan(XPoint3(50, 0, 0), XVecteur3(1, 0, 0)));
  EXPECT_EQ(Text()->ExactVisibleGlobal(*fList), kPartial);
  EXPECT_EQ(Angle()->ExactVisibleGlobal(*fList), kPartial);
  base.Unlock();
}

TEST_F(TextDimensionTest, TheArcOfARightAngleRunsThroughItsMiddleDirection) {
  auto* a = Get<CotationA>(fAngle);
  PCercle arc;
  a->GetSupportArc(arc);
  base.Unlock();
  EXPECT_NEAR(arc.GetRayon(), 100.0, 1e-9);
  EXPECT_NE(arc.GetType(), PCercle::kEntier);
  XPoint3 const middle = arc.GetMilieuArc();
  double const r = 100.0 / std::sqrt(2.0);
  EXPECT_NEAR(middle.x, r, 1e-6);
  EXPECT_NEAR(middle.y, r, 1e-6);
  EXPECT_NEAR(middle.z, 0.0, 1e-9);
  // Its ends are the origin and the extremity; the point opposite the middle is not on it.
  EXPECT_LT(Distance(arc.GetProche(XPoint3(200, -5, 0)), XPoint3(100, 0, 0)), 1e-6);
  EXPECT_LT(Distance(arc.GetProche(XPoint3(-5, 200, 0)), XPoint3(0, 100, 0)), 1e-6);
  EXPECT_GT(Distance(arc.GetProche(XPoint3(-r, -r, 0)), XPoint3(-r, -r, 0)), 50.0);
}

TEST_F(TextDimensionTest, ThePickSightFindsATextByItsFrameAndAnAngleByItsArc) {
  // Sights along z through (x, y), the observer 1000 above the plane z = 0.
  auto vertical = [](double x, double y) {
    Viseur sight;
    sight.SetAxoInfinie(XPoint3(x, y, 1000), XPoint3(x, y, 0), 10.0);
    sight.CalculMasque();
    return sight;
  };
  auto* text = Get<Texte>(fText);
  XPoint3 four[4];
  text->GetContour(four);
  XPoint3 const middle((four[0].x + four[2].x) / 2, (four[0].y + four[2].y) / 2, 0);
  Viseur inside = vertical(middle.x, middle.y);
  Viseur away = vertical(middle.x + 50000, middle.y);
  EXPECT_TRUE(text->IsInSight(inside));
  EXPECT_FALSE(text->IsInSight(away));
  EXPECT_NEAR(text->DistanceOeil(inside), 1000.0, 1e-6);
  EXPECT_NEAR(text->DistanceLat(inside), 0.0, 1e-6);

  auto* angle = Get<CotationA>(fAngle);
  double const r = 100.0 / std::sqrt(2.0);
  Viseur onArc = vertical(r, r);
  Viseur opposite = vertical(-r, -r);
  EXPECT_TRUE(angle->IsInSight(onArc));
  EXPECT_FALSE(angle->IsInSight(opposite));
  EXPECT_NEAR(angle->DistanceLat(onArc), 0.0, 1e-6);
  EXPECT_NEAR(angle->DistanceOeil(onArc), 1000.0, 1e-6);
  base.Unlock();
}

// ---------------------------------------------------------------------------------------------
// Contours and rooms

class ContourRunTest : public FlatKindsTest {
 protected:
  static constexpr uint32_t kRoom = 4000;
  static constexpr uint32_t kOwnColour = 5;
  static constexpr uint32_t kStyleColour = 9;
  static constexpr uint32_t kNoStyle = 99;

  ContourRunTest() {
    fHatch = Style(StyleHachure::kHatch, "lines");
    fPattern = Style(StyleHachure::kPattern, "pattern");
  }
  uint32_t Style(unsigned char type, char const* name) {
    SHachureListe* list = base.GetListeHachure();
    uint32_t const index = list->AddStyleHachure(0, type, name, 0.0, 100.0, 0.0, 0, 0, kStyleColour, 3, "", 1, 0, 0,
                                                 0, 0, 0, 0, 0, nullptr);
    list->Unlock();
    return index;
  }
  // The square [0, 1000] x [0, 1000] of the plane y = 0, facing the run's eye, or other points.
  static std::vector<XPoint3> Square() {
    return {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 0, 1000), XPoint3(0, 0, 1000)};
  }
  template <class Kind = Contour>
  uint32_t Polygon(uint32_t flags, uint32_t brush, std::vector<XPoint3> const& pts = Square(),
                   std::vector<XPoint3> const& arcs = {}) {
    void* place = base.GetNouveau(kRoom);
    EXPECT_NE(place, nullptr);
    auto* c = new (place) Kind;
    c->SetTailleMax(kRoom);
    c->IElemBase(&base, nullptr);
    c->FlagON(kElemDrawnOnScreen);
    c->AddNewType(Contour::kPolyligne, static_cast<int16_t>(pts.size()));
    for (XPoint3 const& p : pts) c->AddPt(&p);
    if (!arcs.empty()) {
      c->AddNewType(Contour::kArcs, static_cast<int16_t>(arcs.size() / 2));
      for (XPoint3 const& p : arcs) c->AddPt(&p);
    }
    c->FlagON(flags);
    c->SetBrosse(brush);
    c->SetCouleur(kOwnColour);
    c->CalculNormal();
    c->SetTaille(kRoom);
    EXPECT_EQ(base.AjouterElement(c, 0, 0), 0);
    uint32_t const id = c->GetID();
    base.Unlock();
    return id;
  }
  Contour* C(uint32_t id) { return Get<Contour>(id); }
  int32_t Segments(uint32_t colour) {
    int32_t n = 0;
    for (PersObj* o : Results()) {
      if (o->IsType(kTypePersSeg) && o->GetAttribut().GetCouleurSeg() == colour) ++n;
    }
    return n;
  }
  int32_t Objects(TypePersObj type) {
    int32_t n = 0;
    for (PersObj* o : Results()) n += o->IsType(type) ? 1 : 0;
    return n;
  }

  uint32_t fHatch = 0;
  uint32_t fPattern = 0;
};

TEST_F(ContourRunTest, FillAndOutlineDecideOutlinesHatchingFacetAndMasks) {
  constexpr uint32_t kOutline = Contour::kFerme | Contour::kTrace;
  constexpr uint32_t kFill = Contour::kFerme | Contour::kRempli;
  struct Case {
    char const* what;
    uint32_t flags;
    int style;  // 0 none, 1 hatch lines, 2 pattern, 3 an index naming no style
    int32_t own, hatchOutline, facets, masks;
    bool hatchLines;
    std::vector<int32_t> anomalies;
  } const cases[] = {
      {"outline", kOutline, 0, 4, 0, 0, 0, false, {}},
      {"neither", Contour::kFerme, 0, 0, 0, 0, 0, false, {}},
      {"hatched", kFill, 1, 0, 0, 0, 0, true, {}},
      {"hatched and outlined", kOutline | kFill, 1, 4, 4, 0, 0, true, {}},
      {"pattern and outlined", kOutline | kFill, 2, 4, 0, 1, 1, false, {}},
      {"pattern", kFill, 2, 0, 0, 1, 1, false, {}},
      // Counted as hatch lines, never opaque, its hatch attribute its own: the outline twice.
      {"unknown style", kOutline | kFill, 3, 8, 0, 0, 0, false, {747}},
  };
  int32_t hatchOnly = -1;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    gBilanPers.RAZGenerale();
    fPrm.SetAll(1, 1, 1, 0);
    uint32_t const brush = c.style == 1 ? fHatch : c.style == 2 ? fPattern : kNoStyle;
    uint32_t const id = Polygon(c.flags, brush);
    Contour* contour = C(id);
    EXPECT_EQ(contour->IsOpaque(), c.facets == 1);
    contour->CreeObjMasque(fPrm);
    EXPECT_EQ(contour->GetTailleVolume(), 0u);
    base.Unlock();
    EXPECT_EQ(Segments(kOwnColour), c.own);
    int32_t const styled = Segments(kStyleColour);
    if (c.hatchLines) {
      EXPECT_GT(styled, c.hatchOutline);
      if (c.hatchOutline == 0) hatchOnly = styled;
      // The outline once more with the hatch attribute.
      if (c.hatchOutline != 0) {
        EXPECT_EQ(styled - hatchOnly, c.hatchOutline);
      }
    } else {
      EXPECT_EQ(styled, 0);
    }
    EXPECT_EQ(Objects(kTypePersFac), c.facets);
    EXPECT_EQ(fList->GetNb() - 1, c.masks);
    EXPECT_EQ(zun::test::Anomalies(), c.anomalies);
  }
}

TEST_F(ContourRunTest, TheFacetIsTheRegionTheOutlineEncloses) {
  // An L of three quarters of the square.
  std::vector<XPoint3> const l = {XPoint3(0, 0, 0),      XPoint3(1000, 0, 0),  XPoint3(1000, 0, 500),
                                  XPoint3(500, 0, 500),  XPoint3(500, 0, 1000), XPoint3(0, 0, 1000)};
  uint32_t const id = Polygon(Contour::kFerme | Contour::kRempli, fPattern, l);
  PersFac facet;
  ASSERT_TRUE(C(id)->Converti(facet));
  base.Unlock();
  EXPECT_NEAR(facet.GetAire(), 750000.0, 7500.0);
  EXPECT_EQ(facet.GetAttribut().GetCouleurFac(), kStyleColour);
  // An outline that gives no side leaves the face wholly hidden.
  PersFac bare;
  bare.Init(Square().data(), facet.GetAttribut());
  ProcActionConcave none;
  none.Init(&bare);
  none.Termine();
  EXPECT_TRUE(bare.EstVide());
  // In a run producing faces: that facet; without faces: none.
  fPrm.SetAll(0, 1, 0, 0);
  C(id)->CreeObj(fPrm);
  base.Unlock();
  std::vector<PersObj*> r = Results();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NEAR(static_cast<PersFac*>(r[0])->GetAire(), 750000.0, 7500.0);
}

TEST_F(ContourRunTest, SeenEdgeOnAnOpaqueContourCastsNoMask) {
  uint32_t const id = Polygon(Contour::kFerme | Contour::kRempli, fPattern);
  fPrm.SetAll(1, 1, 1, 0);
  PVec3 along;
  along.Init(XVecteur3(1, 0, 0));
  fPrm.SetObs(along);
  C(id)->CreeMasque(fPrm);
  // An eye in its plane.
  Eye(500, 0, -50000);
  C(id)->CreeMasque(fPrm);
  EXPECT_EQ(fList->GetNb(), 1);
  // Seen from in front it hides what lies behind its inside only.
  Eye(500, -100000, 500);
  C(id)->CreeMasque(fPrm);
  base.Unlock();
  ASSERT_EQ(fList->GetNb(), 2);
  EXPECT_EQ(fList->ExactVoirP(XPoint3(500, 500, 500)), kHidden);
  EXPECT_EQ(fList->ExactVoirP(XPoint3(500, -500, 500)), kVisible);
  EXPECT_EQ(fList->ExactVoirP(XPoint3(1500, 500, 500)), kVisible);
}

TEST_F(ContourRunTest, InASectionItsMasksKeepToTheDrawnDomains) {
  uint32_t const id = Polygon(Contour::kFerme | Contour::kRempli, fPattern);
  fPrm.SetAll(1, 1, 1, 0);
  // A plane beside the contour: on its one side the contour lies in the drawn domain, on the other
  // in the undrawn one, and then its facet is cut away whole and it casts no section mask.
  std::vector<int32_t> masks;
  for (double side : {1.0, -1.0}) {
    Reset();
    fPrm.GetCoupe().InitCoupe(XPlan(XPoint3(2000, 0, 0), XVecteur3(side, 0, 0)));
    EXPECT_GT(C(id)->GetTailleMasqueCoupe(fPrm), C(id)->GetTailleMasque());
    C(id)->CreeMasqueCoupe(fPrm);
    masks.push_back(fList->GetNb() - 1);
  }
  std::sort(masks.begin(), masks.end());
  EXPECT_EQ(masks, (std::vector<int32_t>{0, 1}));
  // Across the contour: one group holding the cut facet's masks and its own.
  Reset();
  fPrm.GetCoupe().InitCoupe(XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0)));
  C(id)->CreeMasqueCoupe(fPrm);
  base.Unlock();
  ASSERT_EQ(fList->GetNb(), 2);
  auto const* group = static_cast<EqListe const*>(fList->GetFirst());
  EXPECT_EQ(group->GetNb(), 3);
  EXPECT_TRUE(zun::test::Anomalies().empty());
}

TEST_F(ContourRunTest, TheHatchClipSkipsTheMiddleOfThreeAlignedPoints) {
  std::vector<XPoint3> const aligned = {XPoint3(0, 0, 0), XPoint3(500, 0, 0), XPoint3(1000, 0, 0),
                                        XPoint3(1000, 0, 1000), XPoint3(0, 0, 1000)};
  uint32_t const id = Polygon(Contour::kFerme | Contour::kRempli, fHatch, aligned);
  alignas(16) unsigned char zone[8192] = {};
  EqListe* list = PersElem::Construit<EqListe>(zone);
  list->Init(sizeof zone, kVisible);
  list->AjouteFixe(kPartial);
  C(id)->GetClip(*list, XVecteur3(0, 1, 0), XVecteur3(1, 0, 0.37));
  base.Unlock();
  EXPECT_EQ(zun::test::Anomalies(), std::vector<int32_t>{941});
  ASSERT_EQ(list->GetNb(), 2);
  EXPECT_EQ(static_cast<EqConcave*>(list->GetFirst())->GetNb(), 4);
  // The inside of the polygon is what stays visible.
  EXPECT_EQ(list->ExactVoirP(XPoint3(500, 0, 500)), kVisible);
  EXPECT_EQ(list->ExactVoirP(XPoint3(500, 0, 1500)), kHidden);
  EXPECT_EQ(list->ExactVoirP(XPoint3(-500, 0, 500)), kHidden);
}

TEST_F(ContourRunTest, ArcsGiveChordsOnlyAndTheOutlineAnswersForItsSides) {
  // An open polyline of two sides, then an arcs run of two arcs (four stored points).
  std::vector<XPoint3> const sides = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 0, 1000)};
  std::vector<XPoint3> const arcs = {XPoint3(1000, 0, 1000), XPoint3(700, 0, 1200), XPoint3(500, 0, 1000),
                                     XPoint3(0, 0, 1000)};
  uint32_t const id = Polygon(Contour::kTrace, 0, sides, arcs);
  fPrm.SetAll(1, 0, 0, 0);
  C(id)->CreeSeg(fPrm);
  EXPECT_EQ(Objects(kTypePersSeg), 2);
  Reset();
  C(id)->CreeCer(fPrm);
  EXPECT_EQ(Objects(kTypePersSeg), 3);
  EXPECT_EQ(C(id)->GetTailleCer(), 4 * PersSeg::EvalueTaille());
  // Every side on the hidden side of a clip: hidden; across it: partly.
  Clip(XPlan(XPoint3(0, 500, 0), XVecteur3(0, 1, 0)));
  CodeVoir const behind = fList->ExactVoirP(XPoint3(500, 0, 500));
  EXPECT_NE(behind, kPartial);
  EXPECT_EQ(C(id)->ExactVisibleGlobal(*fList), behind);
  Reset();
  Clip(XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0)));
  EXPECT_EQ(C(id)->ExactVisibleGlobal(*fList), kPartial);
  base.Unlock();
}

TEST_F(ContourRunTest, ARoomFilledWithAPatternHidesWhatLiesBehindIt) {
  uint32_t const room = Polygon<ContourPiece>(Contour::kFerme | Contour::kTrace | Contour::kRempli, fPattern);
  Get<ContourPiece>(room)->SetHauteurMoyenne(2500.0);
  base.Unlock();
  // Behind the room's inside, and beside it.
  XPoint3 a[2] = {XPoint3(200, 500, 500), XPoint3(800, 500, 500)};
  XPoint3 c[2] = {XPoint3(2000, 500, 500), XPoint3(2500, 500, 500)};
  for (XPoint3* ends : {a, c}) {
    zun::test::AddPersKind<Segment3>(base, [&](Segment3& s) {
      s.ISegment3(ends, ends + 1, &base, nullptr);
      s.SetCouleur(1);
    });
  }
  fRun.SetAll(1, 1, 1, 0);
  EXPECT_EQ(SizeAndPlace(), 3u);
  Build(false);
  fRun.CalculVisible();
  std::vector<PersObj*> r;
  Collect(*fRun.GetObjet(), r);
  int32_t outline = 0, facets = 0;
  std::vector<CodeVoir> others;
  for (PersObj* o : r) {
    if (o->IsType(kTypePersFac)) {
      ++facets;
      EXPECT_NE(o->VisibleGlobal(), kHidden);
    }
    if (!o->IsType(kTypePersSeg)) continue;
    if (o->GetAttribut().GetCouleurSeg() == kOwnColour) {
      ++outline;
    } else {
      others.push_back(o->VisibleGlobal());
    }
  }
  EXPECT_EQ(outline, 4);
  EXPECT_EQ(facets, 1);
  std::sort(others.begin(), others.end());
  std::vector<CodeVoir> expected = {kHidden, kVisible};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(others, expected);
  // A room gives no volume, whatever its mean height.
  ASSERT_NE(fRun.GetVolume(), nullptr);
  EXPECT_EQ(CountVolumes(*fRun.GetVolume()), 0);
}

}  // namespace
