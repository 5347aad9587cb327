// Line tests of walls and meshes as picking, snapping and the family tests ask them: where a line
// enters and leaves a wall's material, the part a cut shows, the sphere that rejects far lines,
// the volume the take-off measures, the crossings of a mesh's facets and its exact visibility.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/BilanPers.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/GeometryTestSupport.h"
#include "geometry/XDroite.h"
#include "geometry/XDroiteInfinie.h"
#include "hidden/EqListe.h"
#include "hidden/PersPrm.h"
#include "hidden/RunSupport.h"

namespace zun::test {
namespace {

constexpr double M = 100000;

class LineTestsTest : public RunTest {
 protected:
  LineTestsTest() { gBilanPers.RAZGenerale(); }

  uint32_t AddWall(BlockCorners c) {
    return Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }
  // A wall x 0-4 m, y 0-0.2 m, z 0-3 m, with a window x 1.5-2.5 m, z 1-2 m.
  uint32_t Wall() {
    uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M)));
    BlockCorners o = AxisBox(XPoint3(1.5 * M, 0, 1 * M), XPoint3(2.5 * M, 0.2 * M, 2 * M));
    Add<Ouv>([&](Ouv& ouv) { ouv.IOuv(o.bas, o.haut, &base, nullptr, 0, wall); });
    Get(wall)->MiseAJourFamille(0);
    base.Unlock();
    return wall;
  }
  uint32_t Mesh(std::function<void(MultiFace&)> const& fill, uint32_t room = 8000) {
    auto* mesh = new (base.GetNouveau(room)) MultiFace;
    mesh->SetTailleMax(room);
    mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
    fill(*mesh);
    EXPECT_EQ(base.AjouterElement(mesh, 0, 0), 0);
    uint32_t const id = mesh->GetID();
    base.Unlock();
    return id;
  }
  static std::vector<double> Positions(double const* t, int32_t n) { return std::vector<double>(t, t + n); }
  static void ExpectPositions(std::vector<double> const& got, std::vector<double> const& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << i;
  }
};

// ---------------------------------------------------------------- walls

TEST_F(LineTestsTest, AWallsMaterialAlongASegmentALineAndItsEnds) {
  uint32_t const wall = Wall();
  Bloc& b = *Get<Bloc>(wall);
  double t[8] = {};
  // Across the 20 cm wall at mid-height, away from the window: entry and exit 20 cm apart.
  XPoint3 p(1 * M, -1 * M, 0.5 * M);
  XPoint3 q(1 * M, 1 * M, 0.5 * M);
  ExpectPositions(Positions(t, b.InterBip(p, q, t, 8)), {1 * M, 1.2 * M});
  ExpectPositions(Positions(t, b.InterDroite(p, q, t, 1)), {1 * M});
  // Through the window: no material; with the openings ignored, the whole thickness.
  XPoint3 pw(2 * M, -1 * M, 1.5 * M);
  XPoint3 qw(2 * M, 1 * M, 1.5 * M);
  EXPECT_EQ(b.InterBip(pw, qw, t, 8), 0);
  EXPECT_EQ(b.InterDroite(pw, qw, t, 8), 0);
  ExpectPositions(Positions(t, b.InterBipSO(pw, qw, t, 8)), {1 * M, 1.2 * M});
  // Along the wall through the window: two pieces, walked from the line's right end (its second
  // point) back to its left one; a capacity of 3 holds one pair only.
  XDroite along;
  along.InitFini(XPoint3(-1 * M, 0.1 * M, 1.5 * M), XPoint3(5 * M, 0.1 * M, 1.5 * M));
  ExpectPositions(Positions(t, b.InterBip2(along, t, 8)), {5 * M, 3.5 * M, 2.5 * M, 1 * M});
  ExpectPositions(Positions(t, b.InterBip2(along, t, 3)), {5 * M, 3.5 * M});
  // Far from the block: nothing, and no mask work.
  XPoint3 fp(50 * M, 50 * M, 0);
  XPoint3 fq(50 * M, 51 * M, 0);
  EXPECT_EQ(b.InterDroite(fp, fq, t, 8), 0);
  base.Unlock();
}

TEST_F(LineTestsTest, TheSphereAroundTheExtentRejectsFarLines) {
  uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M)));
  Bloc& b = *Get<Bloc>(wall);
  // The box's half-diagonal is about 2.5 m from its centre (2, 0.1, 1.5) m.
  double const r = std::sqrt(4.0 * 4.0 + 0.2 * 0.2 + 3.0 * 3.0) / 2 * M;
  struct Case {
    char const* what;
    double offset;  // of a vertical line's distance from the centre, across y
    bool far;
  } const cases[] = {
      {"through the box", 0, false},
      {"beside the box, within the sphere", r - 0.1 * M, false},
      {"outside the sphere", r + 0.1 * M, true},
  };
  for (Case const& c : cases) {
    XDroiteInfinie line;
    line.Init(XPoint3(2 * M, 0.1 * M + c.offset, 0), XPoint3(2 * M, 0.1 * M + c.offset, 1 * M));
    EXPECT_EQ(b.EstTropLoin(line), c.far) << c.what;
  }
  base.Unlock();
}

TEST_F(LineTestsTest, InACutOnlyTheShownFacesCount) {
  uint32_t const wall = Wall();
  Bloc& b = *Get<Bloc>(wall);
  double t[8] = {};
  XPoint3 p(1 * M, -1 * M, 0.5 * M);
  XPoint3 q(1 * M, 1 * M, 0.5 * M);
  // The cut draws x < 3 m: the line at x = 1 m is shown whole.
  PrmCoupe shown;
  shown.InitCoupe(XPlan(XPoint3(3 * M, 0, 0), XVecteur3(-1, 0, 0)));
  ExpectPositions(Positions(t, b.InterDroiteCoupe(p, q, t, 8, shown)), {1 * M, 1.2 * M});
  // The cut draws x > 3 m only: every crossing with the block's faces is clipped away.
  PrmCoupe clipped;
  clipped.InitCoupe(XPlan(XPoint3(3 * M, 0, 0), XVecteur3(1, 0, 0)));
  ASSERT_EQ(clipped.IsAffichable(XPoint3(1 * M, 0, 0.5 * M)), kHidden);
  EXPECT_EQ(b.InterDroiteCoupe(p, q, t, 8, clipped), 0);
  base.Unlock();
}

TEST_F(LineTestsTest, VolumesOfStraightAndShearedBlocks) {
  uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M)));
  EXPECT_NEAR(Get<Bloc>(wall)->GetMesureVolume() / (M * M * M), 2.4, 1e-9);
  // A parallelepiped on a = (4, 0, 0), b = (1, 0.2, 0), c = (0.5, 0.3, 3) m: |det| = 2.4 m3.
  XVecteur3 const a(4 * M, 0, 0);
  XVecteur3 const bb(1 * M, 0.2 * M, 0);
  XVecteur3 const c(0.5 * M, 0.3 * M, 3 * M);
  XPoint3 const o(1 * M, 2 * M, 0);
  BlockCorners s;
  s.bas[0] = o;
  s.bas[1] = o + a;
  s.bas[2] = o + a + bb;
  s.bas[3] = o + bb;
  for (int i = 0; i < 4; ++i) s.haut[i] = s.bas[i] + c;
  uint32_t const sheared = AddWall(s);
  double const det = a * (bb ^ c);
  EXPECT_NEAR(Get<Bloc>(sheared)->GetMesureVolume(), std::fabs(det), 1e-6 * std::fabs(det));
  base.Unlock();
}

// ---------------------------------------------------------------- meshes

TEST_F(LineTestsTest, AMeshsCommonEdgeIsCrossedTwiceBySegmentsOnceByLines) {
  // Two triangles in the plane y = 0 sharing the edge x = z.
  uint32_t const id = Mesh([](MultiFace& m) {
    m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 0, 100));
    m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 100), XPoint3(0, 0, 100));
  });
  MultiFace& m = *Get<MultiFace>(id);
  double t[8] = {};
  XPoint3 a(50, -100, 50);
  XPoint3 b(50, 100, 50);
  ExpectPositions(Positions(t, m.InterBip(a, b, t, 8)), {100, 100});
  XDroite line;
  line.InitFini(a, b);
  ExpectPositions(Positions(t, m.InterBip2(line, t, 8)), {100});
  XDroite carrier;
  carrier.Init(a, b);
  ExpectPositions(Positions(t, m.InterDroite2(carrier, t, 8)), {100});
  // A segment ending before the mesh: nothing; the line through it finds the crossing behind a.
  XPoint3 c(50, 200, 50);
  XPoint3 d(50, 300, 50);
  EXPECT_EQ(m.InterBip(c, d, t, 8), 0);
  ExpectPositions(Positions(t, m.InterDroite(c, d, t, 8)), {-200});
  // A line in the facets' plane does not cross them; an unbounded line through InterBip2 neither.
  XPoint3 e(-50, 0, 50);
  XPoint3 f(150, 0, 50);
  EXPECT_EQ(m.InterDroite(e, f, t, 8), 0);
  EXPECT_EQ(m.InterBip2(carrier, t, 8), 0);
  // A cut drawing y < 50 keeps the crossing; one drawing y > 50 drops it.
  PrmCoupe kept;
  kept.InitCoupe(XPlan(XPoint3(0, 50, 0), XVecteur3(0, -1, 0)));
  ExpectPositions(Positions(t, m.InterDroiteCoupe(c, d, t, 8, kept)), {-200});
  PrmCoupe dropped;
  dropped.InitCoupe(XPlan(XPoint3(0, 50, 0), XVecteur3(0, 1, 0)));
  EXPECT_EQ(m.InterDroiteCoupe(c, d, t, 8, dropped), 0);
  base.Unlock();
}

TEST_F(LineTestsTest, AMeshsExactVisibilityIsTheAnswerCommonToItsParts) {
  // Masks hiding everything with x < 500.
  std::vector<int64_t> zone(4096 / 8);
  EqListe* masks = PersElem::Construit<EqListe>(zone.data());
  masks->Init(4096, zun::kHidden);
  masks->AjouteFixe(zun::kPartial);
  XPlan const wall(XPoint3(500, 0, 0), XVecteur3(1, 0, 0));
  masks->AjouteFac(1, &wall);
  struct Case {
    char const* what;
    std::function<void(MultiFace&)> fill;
    CodeVoir answer;
    int32_t anomaly;
  } const cases[] = {
      {"every facet hidden",
       [](MultiFace& m) {
         m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 0, 100));
         m.AjouterFacette3(XPoint3(200, 0, 0), XPoint3(300, 0, 0), XPoint3(200, 0, 100));
       },
       kHidden, 0},
      {"one visible facet among hidden ones",
       [](MultiFace& m) {
         m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 0, 100));
         m.AjouterFacette3(XPoint3(800, 0, 0), XPoint3(900, 0, 0), XPoint3(800, 0, 100));
       },
       kPartial, 0},
      {"segments only, one visible, one hidden",
       [](MultiFace& m) {
         m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
         m.AjouterSegment(XPoint3(800, 0, 0), XPoint3(900, 0, 0));
       },
       kPartial, 0},
      // Segments of equal ends give the mesh no extent: it is empty.
      {"only segments of equal ends",
       [](MultiFace& m) {
         m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(0, 0, 0));
         m.AjouterSegment(XPoint3(900, 0, 0), XPoint3(900, 0, 0));
       },
       kVisible, 171},
      {"empty", [](MultiFace&) {}, kVisible, 171},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    gBilanPers.RAZGenerale();
    uint32_t const id = Mesh(c.fill);
    EXPECT_EQ(Get<MultiFace>(id)->ExactVisibleGlobal(*masks), c.answer);
    EXPECT_EQ(AnomalyCodes(), c.anomaly == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.anomaly});
    base.Unlock();
  }
}

}  // namespace
}  // namespace zun::test
