// Walls and slabs in whole hidden-line runs: their own edges and faces, the reveals around their
// openings, the walks of a wall family, and their object estimates against what they lay down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drawing/Attribut.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Segment3.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PersFac.h"
#include "hidden/PersSeg.h"
#include "hidden/RunSupport.h"
#include "hidden/VolGroupe.h"
#include "hidden/WallMaskSupport.h"
#include "support/Building.h"

namespace zun::test {
namespace {

// One metre in model units.
constexpr double M = 100000;

class WallRunTest : public RunTest {
 protected:
  WallRunTest() {
    CoupSeg::InitSurplu(reinterpret_cast<char*>(fSegZone.data()), static_cast<uint32_t>(fSegZone.size() * 8));
    CoupFac::InitSurplu(reinterpret_cast<char*>(fFacZone.data()), static_cast<uint32_t>(fFacZone.size() * 8));
    EqPers::InitAuxil(reinterpret_cast<char*>(fMaskZone.data()), static_cast<uint32_t>(fMaskZone.size() * 8));
    VolPers::InitAuxil(reinterpret_cast<char*>(fVolZone.data()), static_cast<uint32_t>(fVolZone.size() * 8));
    PersObj::InitAuxil(reinterpret_cast<char*>(fAuxZone.data()), static_cast<uint32_t>(fAuxZone.size() * 8));
  }
  ~WallRunTest() override {
    CoupSeg::InitSurplu(nullptr, 0);
    CoupFac::InitSurplu(nullptr, 0);
    PersObj::InitAuxil(nullptr, 0);
  }

  uint32_t AddWall(XPoint3 const& lo, XPoint3 const& hi) {
    BlockCorners c = AxisBox(lo, hi);
    return Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }
  // An opening of the box [lo, hi] in the wall: its front face at y = lo.y, its back at y = hi.y.
  uint32_t AddOpening(uint32_t wall, XPoint3 const& lo, XPoint3 const& hi, bool withoutReveals = false) {
    BlockCorners c = AxisBox(lo, hi);
    uint32_t const id = Add<Ouv>([&](Ouv& o) {
      o.IOuv(c.bas, c.haut, &base, nullptr, 0, wall);
      if (withoutReveals) o.SetOuvSansTab(1);
    });
    Get(wall)->MiseAJourFamille(0);
    base.Unlock();
    return id;
  }
  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  Bloc& Wall(uint32_t id) { return *Get<Bloc>(id); }

  // A whole run seen by the observer: size pass, build pass, hidden-line step.
  void Run(PVec3 const& obs) {
    fRun.SetObs(obs);
    SizeAndPlace();
    Build(false);
    fRun.CalculVisible();
  }

  // The segments of a group at every depth.
  static void Segments(PersGroupe const& g, std::vector<PersSeg const*>& out) {
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersGroupe)) Segments(static_cast<PersGroupe&>(o), out);
      if (o.IsType(kTypePersSeg)) out.push_back(static_cast<PersSeg const*>(&o));
    });
  }
  std::vector<PersSeg const*> VisibleSegments() const {
    std::vector<PersSeg const*> all;
    Segments(*fRun.GetObjet(), all);
    std::vector<PersSeg const*> out;
    for (PersSeg const* s : all) {
      if (!s->EstVide() && s->VisibleGlobal() != zun::kHidden) out.push_back(s);
    }
    return out;
  }
  // The run's segment from a to b (either way round), null when there is none.
  PersSeg const* Find(XPoint3 const& a, XPoint3 const& b) const {
    std::vector<PersSeg const*> all;
    Segments(*fRun.GetObjet(), all);
    for (PersSeg const* s : all) {
      auto near = [](XPoint3 const& p, XPoint3 const& q) { return (p - q).Norme() < 1; };
      if ((near(s->GetDebut(), a) && near(s->GetFin(), b)) || (near(s->GetDebut(), b) && near(s->GetFin(), a))) {
        return s;
      }
    }
    return nullptr;
  }
  // The visible pieces of a segment as coordinate `axis` (0 x, 2 z) of their ends, in order.
  static std::vector<std::pair<double, double>> Pieces(PersSeg const& s, int axis) {
    auto coord = [axis](XPoint3 const& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    std::vector<std::pair<double, double>> out;
    if (s.EstVide() || s.VisibleGlobal() == zun::kHidden) return out;
    if (s.VisibleGlobal() == zun::kVisible) {
      out.emplace_back(coord(s.GetDebut()), coord(s.GetFin()));
    } else {
      for (int32_t i = 0; i < s.GetNbSousElement(); ++i) {
        out.emplace_back(coord(s.GetDebutSousElement(i)), coord(s.GetFinSousElement(i)));
      }
    }
    for (auto& p : out) {
      if (p.first > p.second) std::swap(p.first, p.second);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::vector<int64_t> fSegZone = std::vector<int64_t>(CoupSegM::Taille(400) / 8 + 1);
  std::vector<int64_t> fFacZone = std::vector<int64_t>(2000000 / 8);
  std::vector<int64_t> fMaskZone = std::vector<int64_t>(400000 / 8);
  std::vector<int64_t> fVolZone = std::vector<int64_t>(200000 / 8);
  std::vector<int64_t> fAuxZone = std::vector<int64_t>(400000 / 8);
};

// ---------------------------------------------------------------- a wall's own edges

TEST_F(WallRunTest, ABoxWallSeenFromAnOpenCornerShowsNineEdgesParallelAndConic) {
  AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  XPoint3 const centre(2 * M, 0.1 * M, 1.5 * M);
  struct Case {
    char const* name;
    PVec3 obs;
  };
  Case const cases[] = {
      {"parallel", Direction(1, -1, 1)},
      {"conic", Eye(centre.x + 20 * M, centre.y - 20 * M, centre.z + 20 * M)},
  };
  for (Case const& c : cases) {
    PrepareRun(fRun);
    Run(c.obs);
    std::vector<PersSeg const*> const seen = VisibleSegments();
    EXPECT_EQ(seen.size(), 9u) << c.name;
    for (PersSeg const* s : seen) EXPECT_EQ(s->VisibleGlobal(), zun::kVisible) << c.name;
    EXPECT_TRUE(Anomalies().empty()) << c.name;
  }
}

TEST_F(WallRunTest, InElevationTheFrontWallHidesTheRearWallsBottomAndVertical) {
  // Front wall x 0-4 m, z 0-3 m; rear wall x 2-6 m, z 0-4 m, one metre behind.
  AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  AddWall(XPoint3(2 * M, 1.2 * M, 0), XPoint3(6 * M, 1.4 * M, 4 * M));
  Run(Direction(0, -1, 0));
  PersSeg const* bottom = Find(XPoint3(2 * M, 1.2 * M, 0), XPoint3(6 * M, 1.2 * M, 0));
  ASSERT_NE(bottom, nullptr);
  auto const x = Pieces(*bottom, 0);
  ASSERT_EQ(x.size(), 1u);
  EXPECT_NEAR(x[0].first, 4 * M, 1);
  EXPECT_NEAR(x[0].second, 6 * M, 1);
  PersSeg const* vertical = Find(XPoint3(2 * M, 1.2 * M, 0), XPoint3(2 * M, 1.2 * M, 4 * M));
  ASSERT_NE(vertical, nullptr);
  auto const z = Pieces(*vertical, 2);
  ASSERT_EQ(z.size(), 1u);
  EXPECT_NEAR(z[0].first, 3 * M, 1);
  EXPECT_NEAR(z[0].second, 4 * M, 1);
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(WallRunTest, ASegmentBehindAWindowShowsThroughItInElevationAndFromAnEye) {
  uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  AddOpening(wall, XPoint3(1.5 * M, 0, 1 * M), XPoint3(2.5 * M, 0.2 * M, 2 * M));
  XPoint3 const a(0, 1 * M, 1.5 * M);
  XPoint3 const b(4 * M, 1 * M, 1.5 * M);
  AddSegment(a, b);
  // From the eye the back plane of the hole binds: 0.5 m at 10.2 m from the eye, seen at 11 m.
  double const half = 0.5 * M * 11 / 10.2;
  struct Case {
    char const* name;
    PVec3 obs;
    double from, to;
  };
  Case const cases[] = {
      {"elevation", Direction(0, -1, 0), 1.5 * M, 2.5 * M},
      {"eye", Eye(2 * M, -10 * M, 1.5 * M), 2 * M - half, 2 * M + half},
  };
  for (Case const& c : cases) {
    PrepareRun(fRun);
    Run(c.obs);
    PersSeg const* behind = Find(a, b);
    ASSERT_NE(behind, nullptr) << c.name;
    auto const x = Pieces(*behind, 0);
    ASSERT_EQ(x.size(), 1u) << c.name;
    EXPECT_NEAR(x[0].first, c.from, 1) << c.name;
    EXPECT_NEAR(x[0].second, c.to, 1) << c.name;
    EXPECT_TRUE(Anomalies().empty()) << c.name;
  }
}

}  // namespace
}  // namespace zun::test
