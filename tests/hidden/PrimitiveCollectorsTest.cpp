// The visitors that receive an element's explosion inside the perspective builders: segment and
// circle collectors, their counters, the concave-outline collector and the nearest-point finder.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/BilanPers.h"
#include "hidden/PersCer.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersSeg.h"
#include "hidden/ProcActionPers.h"
#include "hidden/WallMaskSupport.h"

namespace {

using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;

class PrimitiveCollectors : public zun::test::WallTest {
 protected:
  PrimitiveCollectors() {
    fGroupe = PersElem::Construit<PersGroupe>(fZone);
    fGroupe->Init(sizeof fZone);
  }

  // A closed polyline of four sides, a whole circle and a quarter arc, as an element explodes.
  static void Explode(ProcAction& v) {
    v.ActionPathStart();
    v.ActionPathMoveTo(XPoint3(0, 0, 0));
    v.ActionPathLineTo(XPoint3(100, 0, 0));
    v.ActionPathLineTo(XPoint3(100, 100, 0));
    v.ActionPathLineTo(XPoint3(0, 100, 0));
    v.ActionPathLineTo(XPoint3(0, 0, 0));
    v.ActionPathEnd();
    v.ActionCer(XPoint3(1000, 0, 0), XPoint3(0, 1000, 0), XPoint3(-1000, 0, 0));
    v.ActionArc(XPoint3(1000, 0, 0), XPoint3(0, 1000, 0), XPoint3(707.1067811865476, 707.1067811865476, 0));
  }
  std::vector<TypePersObj> Kinds() const {
    std::vector<TypePersObj> out;
    fGroupe->ForEach([&](PersObj const& o) { out.push_back(o.GetType()); });
    return out;
  }

  alignas(16) char fZone[8192] = {};
  PersGroupe* fGroupe = nullptr;
};

TEST_F(PrimitiveCollectors, CountersGiveTheRoomOfWhatTheCollectorsAdd) {
  ProcActionNbSegPers segs;
  segs.RAZ();
  Explode(segs);
  EXPECT_EQ(segs.GetNbSeg(), 4u);
  EXPECT_EQ(segs.GetTailleNecessaire(), 4 * PersSeg::EvalueTaille());

  ProcActionNbCerPers all;
  all.RAZ();
  Explode(all);
  EXPECT_EQ(all.GetNbSeg(), 4u);
  EXPECT_EQ(all.GetNbCer(), 2u);
  EXPECT_EQ(all.GetTailleNecessaire(), 4 * PersSeg::EvalueTaille() + 2 * PersCer::EvalueTaille());

  // The estimates hold what the collectors lay down.
  ProcActionCerPers collect;
  collect.SetBuffer(fGroupe);
  Explode(collect);
  EXPECT_LE(fGroupe->GetTaille(), all.GetTailleNecessaire() + PersGroupe::EvalueTaille());
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(PrimitiveCollectors, SegmentsCirclesAndArcsBecomeResults) {
  Attribut at;
  at.SetCouleurSeg(6);
  // The segment collector ignores circles and arcs.
  ProcActionSegPers segs;
  segs.SetAttribut(at);
  segs.SetBuffer(fGroupe);
  Explode(segs);
  EXPECT_EQ(Kinds(), std::vector<TypePersObj>(4, kTypePersSeg));
  EXPECT_EQ(fGroupe->GetFirst()->GetAttribut().GetCouleurSeg(), 6u);

  // The circle collector: a whole circle wholly visible, an arc over its own quarter only.
  fGroupe->Init();
  ProcActionCerPers all;
  all.SetAttribut(at);
  all.SetBuffer(fGroupe);
  Explode(all);
  std::vector<TypePersObj> const kinds = Kinds();
  ASSERT_EQ(kinds.size(), 6u);
  EXPECT_EQ(kinds[4], kTypePersCer);
  EXPECT_EQ(kinds[5], kTypePersCer);
  std::vector<PersCer const*> circles;
  fGroupe->ForEach([&](PersObj const& o) {
    if (o.IsType(kTypePersCer)) circles.push_back(&static_cast<PersCer const&>(o));
  });
  EXPECT_EQ(circles[0]->VisibleGlobal(), kVisible);
  EXPECT_NEAR(circles[0]->GetCercle().GetRayon(), 1000, 1e-6);
  PersCer const& arc = *circles[1];
  ASSERT_EQ(arc.VisibleGlobal(), kPartial);
  int64_t turn = 0;
  for (int32_t i = 0; i < arc.GetNbSousElement(); ++i) {
    int32_t const length = arc.GetCoefFinSousElement(i) - arc.GetCoefDebutSousElement(i);
    turn += length;
    // A start that rounds to just below a whole turn leaves a sliver there, which the run's
    // removal of tiny pieces takes away.
    if (length <= 10) continue;
    EXPECT_GT(arc.GetMillieuSousElement(i).x, 0);
    EXPECT_GT(arc.GetMillieuSousElement(i).y, 0);
  }
  EXPECT_NEAR(static_cast<double>(turn), CoupSeg::kFin / 4.0, CoupSeg::kFin * 1e-6);
  EXPECT_EQ(arc.GetAttribut().GetCouleurSeg(), 6u);
  EXPECT_TRUE(AnomalyCodes().empty());

  // Without a group each primitive is recorded (repeats of one code counted in one entry) and the
  // explosion goes on.
  ProcActionSegPers lostSegs;
  ProcActionCerPers lost;
  EXPECT_EQ(lostSegs.ActionSeg(XPoint3(0, 0, 0), XPoint3(1, 0, 0)), 0);
  Explode(lost);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{792, 793, 794, 795}));
}

TEST_F(PrimitiveCollectors, TheNearestPointKeepsTheFirstOfATie) {
  ProcActionPointProche finder;
  finder.Init(XPoint3(50, 50, 0));
  // Nothing offered: the target itself, recorded.
  EXPECT_EQ(finder.GetPointProche(), XPoint3(50, 50, 0));
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{812});
  // Two sides at the same distance: the first stays; a nearer one later wins.
  finder.ActionSeg(XPoint3(0, 0, 0), XPoint3(0, 100, 0));
  finder.ActionSeg(XPoint3(100, 0, 0), XPoint3(100, 100, 0));
  EXPECT_EQ(finder.GetPointProche(), XPoint3(0, 50, 0));
  finder.ActionSeg(XPoint3(0, 60, 0), XPoint3(100, 60, 0));
  EXPECT_EQ(finder.GetPointProche(), XPoint3(50, 60, 0));
  EXPECT_EQ(AnomalyCodes().size(), 1u);
}

// A concave outline becomes the visible region of a facet: an L-shaped hexagon inside a square
// facet leaves its notch and the border around it hidden.
TEST_F(PrimitiveCollectors, AConcaveOutlineLeavesVisibleExactlyWhatItEncloses) {
  alignas(16) static char zone[16384];
  auto* face = PersElem::Construit<PersFac>(zone);
  face->SetTaille(sizeof zone);
  XPoint3 const square[4] = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 1000, 0),
                             XPoint3(0, 1000, 0)};
  face->Init(square);
  ASSERT_EQ(face->VisibleGlobal(), kVisible);
  auto visible = [&](double x, double y) {
    int32_t u = 0;
    int32_t v = 0;
    face->GetCoord(u, v, XPoint3(x, y, 0));
    return face->GetCoup().Visible(u, v);
  };

  ProcActionConcave concave;
  concave.Init(face);
  // Nothing emitted yet: the facet is wholly hidden, and circles change nothing.
  EXPECT_EQ(face->VisibleGlobal(), zun::kHidden);
  concave.ActionCer(XPoint3(500, 0, 0), XPoint3(1000, 500, 0), XPoint3(500, 1000, 0));
  EXPECT_EQ(face->VisibleGlobal(), zun::kHidden);

  XPoint3 const ell[6] = {XPoint3(100, 100, 0), XPoint3(900, 100, 0), XPoint3(900, 400, 0),
                          XPoint3(400, 400, 0), XPoint3(400, 900, 0), XPoint3(100, 900, 0)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(concave.ActionSeg(ell[i], ell[(i + 1) % 6]), 0);
  concave.Termine();
  EXPECT_EQ(face->VisibleGlobal(), kPartial);
  EXPECT_NEAR(face->GetAire(), 800.0 * 300 + 300.0 * 500, 1000.0);
  EXPECT_TRUE(visible(200, 200));
  EXPECT_TRUE(visible(800, 300));
  EXPECT_TRUE(visible(300, 800));
  EXPECT_FALSE(visible(700, 700));  // the notch
  EXPECT_FALSE(visible(50, 500));   // the border
  EXPECT_FALSE(visible(950, 200));
  EXPECT_TRUE(AnomalyCodes().empty());
}

}  // namespace
