// The steps of a run after its build pass: the clip by the cone of vision, the hiding by the
// run's masks with the tiny pieces removed, the one-shot form used by builders, the clip by the
// drawing's clip mask and the grey-out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/PersPnt.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/WallMaskSupport.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;

constexpr double kPi = 3.14159265358979323846;

class RunStepsTest : public zun::test::WallTest {
 protected:
  RunStepsTest() { fRun.SetObjet(fZone, sizeof fZone); }
  PersGroupe& Result() { return *fRun.GetObjet(); }
  // Whether point q survives the cone from eye through target with the full angle.
  bool SeenInCone(XPoint3 const& eye, XPoint3 const& target, double angle, XPoint3 const& q) {
    fRun.SetObjet(fZone, sizeof fZone);
    fRun.InitClipConique(eye, target, angle);
    Result().AjoutePnt(q, fAt);
    fRun.AppliqueClippingConique();
    return !Result().GetFirst()->EstVide();
  }

  PrmPers fRun;
  Attribut fAt;
  alignas(16) char fZone[1 << 14] = {};
  alignas(16) char fOther[1 << 14] = {};
};

TEST_F(RunStepsTest, TheConeOfVisionKeepsThePyramidThroughTheSquareAroundTheTarget) {
  XPoint3 const eye(0, 0, 0);
  XPoint3 const target(0, 1000, 0);
  // 90 degrees: half-sides equal to the distance, at the target and (unbounded) beyond it.
  struct Case {
    XPoint3 q;
    bool seen;
  } const cases[] = {
      {XPoint3(990, 1000, 0), true},   {XPoint3(1010, 1000, 0), false}, {XPoint3(0, 1000, -990), true},
      {XPoint3(0, 1000, 1010), false}, {XPoint3(1980, 2000, 1980), true}, {XPoint3(2030, 2000, 0), false},
      {XPoint3(0, -500, 0), false},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(SeenInCone(eye, target, kPi / 2, c.q), c.seen) << c.q.x << " " << c.q.y << " " << c.q.z;
  }

  // Straight down: the square's sides run along x and y, so a corner region point stays.
  XPoint3 const above(0, 0, 1000);
  XPoint3 const below(0, 0, 0);
  EXPECT_TRUE(SeenInCone(above, below, kPi / 2, XPoint3(990, 990, 0)));
  EXPECT_FALSE(SeenInCone(above, below, kPi / 2, XPoint3(1010, 0, 0)));

  // An object outside disappears; one crossing a side is cut at it.
  fRun.SetObjet(fZone, sizeof fZone);
  fRun.InitClipConique(eye, target, kPi / 2);
  Result().AjouteSeg(XPoint3(-3000, 1000, 0), XPoint3(3000, 1000, 0), fAt);
  Result().AjouteSeg(XPoint3(5000, 1000, 0), XPoint3(6000, 1000, 0), fAt);
  fRun.AppliqueClippingConique();
  auto const& crossing = static_cast<PersSeg const&>(*Result().GetFirst());
  ASSERT_EQ(crossing.GetNbSousElement(), 1);
  EXPECT_NEAR(crossing.GetDebutSousElement(0).x, -1000, 1);
  EXPECT_NEAR(crossing.GetFinSousElement(0).x, 1000, 1);
  EXPECT_TRUE(Result().GetNext(&crossing)->EstVide());
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(RunStepsTest, DegenerateConesClipNothingOrStayBelowAHalfTurn) {
  // A parallel view: only the fixed '__PA' mask, nothing clipped.
  fRun.InitClipConique();
  ASSERT_NE(fRun.GetClipConique(), nullptr);
  EXPECT_EQ(fRun.GetClipConique()->GetNb(), 1);
  Result().AjoutePnt(XPoint3(1e7, -1e7, 5), fAt);
  fRun.AppliqueClippingConique();
  EXPECT_FALSE(Result().GetFirst()->EstVide());

  // The eye on its target: no cone, an anomaly, nothing clipped.
  EXPECT_TRUE(SeenInCone(XPoint3(5, 5, 5), XPoint3(5, 5, 5), kPi / 2, XPoint3(1e6, 0, 0)));
  EXPECT_EQ(fRun.GetClipConique()->GetNb(), 1);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{120});

  // 180 degrees and more are held just below 180: wide, but still a cone in front of the eye.
  for (double degrees : {180.0, 200.0, 360.0}) {
    double const angle = degrees * kPi / 180;
    EXPECT_TRUE(SeenInCone(XPoint3(0, 0, 0), XPoint3(0, 1000, 0), angle, XPoint3(50000, 1000, 0))) << degrees;
    EXPECT_FALSE(SeenInCone(XPoint3(0, 0, 0), XPoint3(0, 1000, 0), angle, XPoint3(0, -1000, 0))) << degrees;
  }
}

TEST_F(RunStepsTest, HidingCutsByTheMasksAndAlwaysRemovesTinyPieces) {
  fRun.SetMasque(fList);
  // Only the fixed mask: no cut, but a visible piece of a quarter unit goes.
  Result().AjouteSeg(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), fAt);
  Result().AjouteSeg(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), fAt);
  static_cast<PersSeg*>(Result().GetFirst())->GetCoup().Init(0, CoupSeg::kFin / 4000, CoupSeg::kFin);
  fRun.CalculVisible();
  EXPECT_TRUE(Result().GetFirst()->EstVide());
  EXPECT_FALSE(Result().GetNext(Result().GetFirst())->EstVide());

  // A mask hiding x < 500 (behind its plane) cuts the long one.
  fList->AjouteFac(1, std::vector<XPlan>{XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0))}.data());
  fRun.CalculVisible();
  auto const& cut = static_cast<PersSeg const&>(*Result().GetNext(Result().GetFirst()));
  ASSERT_EQ(cut.GetNbSousElement(), 1);
  EXPECT_NEAR(cut.GetDebutSousElement(0).x, 500, 1e-3);

  // The one-shot form copies the cut group to the end of another group.
  PersGroupe* dest = PersElem::Construit<PersGroupe>(fOther);
  dest->Init(sizeof fOther);
  fRun.CalculVisibleOnce(dest);
  ASSERT_EQ(dest->GetNb(), 1);
  ASSERT_TRUE(dest->GetFirst()->IsType(kTypePersGroupe));
  EXPECT_EQ(static_cast<PersGroupe const*>(dest->GetFirst())->GetNb(), 1);
  EXPECT_TRUE(AnomalyCodes().empty());

  // Without a result group each step records its code and does nothing.
  PrmPers empty;
  empty.CalculVisible();
  empty.CalculVisibleOnce(dest);
  empty.CalculVisibleOnce(fList, dest);
  empty.AppliqueClipping();
  empty.SetClip(fList);
  empty.AppliqueClipping();
  empty.SetObsInStone();
  empty.AppliqueGrisaille();
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{122, 118, 119, 0, 113}));
  EXPECT_EQ(dest->GetNb(), 1);
}

TEST_F(RunStepsTest, ClipMaskAndGreyOut) {
  fAt.SetCouleur(9);
  Result().AjouteSeg(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), fAt);
  // No clip mask: nothing; a clip mask hiding x < 500 cuts.
  fRun.AppliqueClipping();
  EXPECT_EQ(Result().GetFirst()->VisibleGlobal(), kVisible);
  fList->AjouteFac(1, std::vector<XPlan>{XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0))}.data());
  fRun.SetClip(fList);
  fRun.AppliqueClipping();
  EXPECT_EQ(Result().GetFirst()->VisibleGlobal(), kPartial);

  // The grey-out only for an observer inside a solid.
  fRun.SetGrisaille(4);
  fRun.AppliqueGrisaille();
  EXPECT_EQ(Result().GetFirst()->GetAttribut().GetCouleurSeg(), 9u);
  fRun.SetObsInStone();
  fRun.AppliqueGrisaille();
  EXPECT_EQ(Result().GetFirst()->GetAttribut().GetCouleurSeg(), 4u);
  EXPECT_TRUE(AnomalyCodes().empty());
}

}  // namespace
