// Results written into a document as elements (segments, points, circles and contours from
// faces), the attributes they carry, and the result point: visible or hidden as a whole, split by
// masks, cut by planes, drawn and converted.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/PersPnt.h"
#include "hidden/WallMaskSupport.h"
#include "prefs/ElemParam.h"
#include "support/RecordingDevice.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;

class ResultElementsTest : public zun::test::WallTest {
 protected:
  ResultElementsTest() { fBase.IBaseDD(nullptr, 0, 1); }

  std::size_t Count() { return fBase.GetNbElem(); }
  // Element `id` as T, the list left locked so that the element stays put while the test reads
  // it; fBase.Unlock() gives the list back, to grow.
  template <class T>
  T* At(uint32_t id) {
    return static_cast<T*>(fBase.ElementAt(id));
  }
  PersGroupe* Group(char* zone, uint32_t room) {
    PersGroupe* g = PersElem::Construit<PersGroupe>(zone);
    g->Init(room);
    return g;
  }

  BaseDD fBase;
  Attribut fAt;
  alignas(16) char fZone[4096] = {};
  alignas(16) char fOther[4096] = {};
};

TEST_F(ResultElementsTest, SegmentsAndFacesBecomeElementsWithoutDegenerateOnes) {
  // A segment within the point tolerance: nothing, and success.
  XPoint3 a(0, 0, 0), b(1.5, -1.5, 2.0), c(100, 0, 0);
  EXPECT_EQ(fBase.AjouteSeg(&a, &b, fAt, nullptr), 1);
  EXPECT_TRUE(Count() == 0);
  EXPECT_EQ(fBase.AjouteSeg(&a, &c, fAt, nullptr), 1);
  ASSERT_EQ(Count(), 1u);

  struct Case {
    const char* what;
    std::vector<XPoint3> corners;
    int32_t points;  // 0: nothing made
  } const cases[] = {
      {"square", {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0)}, 4},
      {"repeated corner", {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 1, 0), XPoint3(0, 100, 0)}, 3},
      {"closed on itself", {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 100, 0), XPoint3(1, 1, 0)}, 3},
      {"three repeated", {XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(0, 1, 0), XPoint3(100, 100, 0)}, 0},
  };
  for (Case const& k : cases) {
    size_t const before = Count();
    std::vector<XPoint3> p = k.corners;
    short const answer = fBase.AjouterContour34(p.data(), fAt, 6);
    if (k.points == 0) {
      EXPECT_EQ(answer, 0) << k.what;
      EXPECT_EQ(Count(), before) << k.what;
      continue;
    }
    EXPECT_EQ(answer, 1) << k.what;
    ASSERT_EQ(Count(), before + 1) << k.what;
    auto* contour = At<Contour>(Count());
    ASSERT_EQ(contour->GetType(), kTypeContour) << k.what;
    EXPECT_EQ(contour->GetNbPt(), static_cast<uint32_t>(k.points)) << k.what;
    SousElContour const* run = nullptr;
    ASSERT_TRUE(contour->GetSousElem(nullptr, &run));
    EXPECT_FALSE(contour->GetSousElem(run, &run)) << k.what << ": one polyline run";
    EXPECT_TRUE(contour->Is(Contour::kFerme | Contour::kRempli | Contour::kOption3)) << k.what;
    EXPECT_FALSE(contour->Is(Contour::kTrace)) << k.what;
    EXPECT_EQ(contour->GetBrosse(), 6u) << k.what;
    fBase.Unlock();
  }
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{675});
}

TEST_F(ResultElementsTest, CirclesPointsAndTheParametersOfTheirOrigin) {
  fAt.SetCouleurSeg(5);
  ElemParam param;
  fAt.GetElemParam(param);
  XPoint3 arc[3] = {XPoint3(100, 0, 0), XPoint3(0, 100, 0), XPoint3(-100, 0, 0)};
  for (unsigned char full : {1, 0, 2}) {
    ASSERT_EQ(fBase.AjouteCercle(arc, full, fAt, param), 1);
    auto* circle = At<Cercle>(Count());
    EXPECT_EQ(circle->Is(Cercle::kCercleEntier), full == 1) << int(full);
    XPoint3 start, end;
    circle->GetPDep(&start);
    EXPECT_EQ(start, arc[0]);
    fBase.Unlock();
  }
  ASSERT_EQ(fBase.AjoutePntB(XPoint3(1, 2, 3), 25.0, fAt, param), 1);
  auto* point = At<PntB>(Count());
  EXPECT_EQ(point->GetPnt(), XPoint3(1, 2, 3));
  EXPECT_EQ(point->GetForce(), 25.0);
  // No element of origin: layer 1, reference 0.
  EXPECT_EQ(point->GetCalque(), 1u);
  EXPECT_EQ(point->GetReference(), 0);
  EXPECT_EQ(point->GetCouleur(0), 5u);
  // The attribute's origin is found in its base.
  fAt.SetBase(&fBase);
  fAt.SetId(point->GetID());
  EXPECT_EQ(fAt.GetElemOrigine(), point);
  fBase.Unlock();
  fAt.SetBase(nullptr);
  EXPECT_EQ(fAt.GetElemOrigine(), nullptr);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{143});
}

TEST_F(ResultElementsTest, ResultPointsAreWholeAndSplitByMasks) {
  PersGroupe* g = Group(fZone, sizeof fZone);
  g->AjoutePnt(XPoint3(400, 0, 0), fAt);
  ASSERT_EQ(g->GetNb(), 1);
  auto* p = static_cast<PersPnt*>(g->GetFirst());
  EXPECT_EQ(p->VisibleGlobal(), kVisible);
  EXPECT_EQ(p->GetForce(), 0.0);
  EXPECT_EQ(p->GetTaille(), PersPnt::EvalueTaille());
  EXPECT_EQ(g->GetTaille(), PersGroupe::EvalueTaille() + PersPnt::EvalueTaille());

  // The mask hides x < 500 (behind its plane); a point on the plane is partial.
  EqListe* mask = NewList();
  mask->AjouteFac(1, std::vector<XPlan>{XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0))}.data());
  struct Case {
    double x;
    int visible, hidden, splitVisible, splitHidden;
    CodeVoir inPlace;
  } const cases[] = {
      {400, 0, 1, 0, 1, kHidden},
      {600, 1, 0, 1, 0, kVisible},
      {500, 0, 0, 0, 1, kVisible},
  };
  for (Case const& c : cases) {
    PersPnt q;
    q.Init(XPoint3(c.x, 0, 0));
    PersGroupe* vis = Group(fZone, sizeof fZone);
    PersGroupe* cache = Group(fOther, sizeof fOther);
    q.PartieVisible(*vis, *mask);
    q.PartieCache(*cache, *mask);
    EXPECT_EQ(vis->GetNb(), c.visible) << c.x;
    EXPECT_EQ(cache->GetNb(), c.hidden) << c.x;
    vis->Init();
    cache->Init();
    q.PartieVisibleCache(*vis, *cache, *mask);
    EXPECT_EQ(vis->GetNb(), c.splitVisible) << c.x;
    EXPECT_EQ(cache->GetNb(), c.splitHidden) << c.x;
    q.PartVisible(*mask);
    EXPECT_EQ(q.VisibleGlobal(), c.inPlace) << c.x;
  }

  // Force 0: only a point on the plane is kept by a cut.
  PersPnt q;
  q.Init(XPoint3(500, 0, 0));
  PersGroupe* out = Group(fOther, sizeof fOther);
  q.Intersection(*out, XPlan(XPoint3(500.5, 0, 0), XVecteur3(1, 0, 0)));
  EXPECT_EQ(out->GetNb(), 0);
  q.Intersection(*out, XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0)));
  EXPECT_EQ(out->GetNb(), 1);
  q.SetForce(1.0);
  q.Intersection(*out, XPlan(XPoint3(500.5, 0, 0), XVecteur3(1, 0, 0)));
  EXPECT_EQ(out->GetNb(), 2);

  // A hidden point is not copied and converts into nothing.
  q.CacherTout();
  out->Init();
  out->Ajoute(q);
  EXPECT_EQ(out->GetNb(), 0);
  EXPECT_EQ(q.GetTailleBDD(), 0u);
  q.GetBDD(&fBase);
  EXPECT_TRUE(Count() == 0);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(ResultElementsTest, ResultPointsDrawAndConvert) {
  InitDessinSystem();
  TDessin d;
  PersPnt p;
  p.Init(XPoint3(10, 20, 30));
  p.SetForce(7.0);
  fAt.SetCouleurSeg(3);
  p.SetAttribut(fAt);
  p.Trace(&d);
  ASSERT_EQ(zun::test::CallsOf(d, "DrawPntB").size(), 1u);
  EXPECT_EQ(p.GetTailleBDD(), sizeof(PntB));
  p.GetBDD(&fBase);
  ASSERT_EQ(Count(), 1u);
  EXPECT_EQ(At<PntB>(1)->GetForce(), 7.0);
  fBase.Unlock();
  // Flat, through a projection: plane coordinates with z = 0.
  ProjZ plan;
  p.GetBDDLum(&fBase, &plan, 0);
  ASSERT_EQ(Count(), 2u);
  EXPECT_EQ(At<PntB>(2)->GetPnt(), plan.BDDToProj2Z0(XPoint3(10, 20, 30)));
  fBase.Unlock();
  p.GetBDDSur(&fBase, &plan);
  EXPECT_EQ(Count(), 2u);

  // An attribute that draws nothing: 591 when drawn, still converted.
  d.ClearCalls();
  fAt.SetTextureSeg(-1);
  p.SetAttribut(fAt);
  p.Trace(&d);
  EXPECT_TRUE(zun::test::CallsOf(d, "DrawPntB").empty());
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{591});
  p.GetBDD(&fBase);
  EXPECT_EQ(Count(), 3u);
}

}  // namespace
