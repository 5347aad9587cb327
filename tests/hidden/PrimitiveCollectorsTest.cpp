// The visitors that receive an element's explosion inside the perspective builders: segment and
// circle collectors, their counters, and the nearest-point finder.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/BilanPers.h"
#include "hidden/PersCer.h"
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

}  // namespace
