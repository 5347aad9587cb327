// A wall broken into primitives for a visitor: its edges stopped at the openings, its faces with
// the openings' holes and the outlines of the holes, the reveals, what a faces-only visitor and a
// transparent wall give, and the section by the working plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/BilanPers.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "geometry/XPlan.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/RunSupport.h"
#include "model/ProcAction.h"

namespace zun::test {
namespace {

constexpr double M = 100000;

// Records what a block streams, in order.
class Recorder : public ProcAction {
 public:
  explicit Recorder(int32_t kind) : ProcAction(kind) {}
  struct Call {
    char what;  // 'n' normal, 's' segment, 'f' facet
    std::vector<XPoint3> p;
    XVecteur3 n;
  };
  short ActionNormal(XVecteur3 const& n) override {
    calls.push_back({'n', {}, n});
    return 0;
  }
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    calls.push_back({'s', {a, b}, {}});
    return 0;
  }
  short ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override {
    calls.push_back({'f', {a, b, c, d}, {}});
    return 0;
  }
  std::vector<Call> Only(char what) const {
    std::vector<Call> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [&](Call const& c) { return c.what == what; });
    return out;
  }
  std::vector<Call> calls;
};

double Aire(std::vector<XPoint3> const& q) { return 0.5 * ((q[2] - q[0]) ^ (q[3] - q[1])).Norme(); }

bool Entre(double v, double lo, double hi) { return v >= lo - 1e-3 && v <= hi + 1e-3; }

class WallExplosionTest : public RunTest {
 protected:
  WallExplosionTest() {
    CoupSeg::InitSurplu(reinterpret_cast<char*>(fSegZone.data()), static_cast<uint32_t>(fSegZone.size() * 8));
    CoupFac::InitSurplu(reinterpret_cast<char*>(fFacZone.data()), static_cast<uint32_t>(fFacZone.size() * 8));
    EqPers::InitAuxil(reinterpret_cast<char*>(fMaskZone.data()), static_cast<uint32_t>(fMaskZone.size() * 8));
  }
  ~WallExplosionTest() override {
    CoupSeg::InitSurplu(nullptr, 0);
    CoupFac::InitSurplu(nullptr, 0);
  }
  // 12 m along x, 20 cm thick (y 0 to 20 cm), 3 m high; a window x 2-4 m, z 1-2.5 m and a door
  // x 7-8 m, z 0-2.1 m.
  uint32_t Wall() {
    BlockCorners c = AxisBox(XPoint3(0, 0, 0), XPoint3(12 * M, 0.2 * M, 3 * M));
    uint32_t const wall = Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
    for (auto [x0, x1, z0, z1] : {std::array{2 * M, 4 * M, 1 * M, 2.5 * M}, std::array{7 * M, 8 * M, 0.0, 2.1 * M}}) {
      BlockCorners o = AxisBox(XPoint3(x0, 0, z0), XPoint3(x1, 0.2 * M, z1));
      Add<Ouv>([&](Ouv& k) { k.IOuv(o.bas, o.haut, &base, nullptr, 0, wall); });
      Get(wall)->MiseAJourFamille(0);
      base.Unlock();
    }
    return wall;
  }
  template <class F>
  void Explode(uint32_t wall, F&& f) {
    int32_t const before = EqPers::GetAuxil()->GetNb();
    f(*Get<Bloc>(wall));
    base.Unlock();
    EXPECT_EQ(EqPers::GetAuxil()->GetNb(), before) << "the explosion's masks are removed";
  }

  std::vector<int64_t> fSegZone = std::vector<int64_t>(CoupSegM::Taille(200) / 8 + 1);
  std::vector<int64_t> fFacZone = std::vector<int64_t>(2000000 / 8);
  std::vector<int64_t> fMaskZone = std::vector<int64_t>(400000 / 8);
};

// The faces get their holes and the outlines of the holes, the bottom edges stop at the door, and
// the reveals come through the openings.
TEST_F(WallExplosionTest, AWallWithAWindowStreamsHolesRevealsAndEdgesSplitAtTheDoor) {
  uint32_t const wall = Wall();
  Recorder lines(ProcAction::kLines);
  Explode(wall, [&](Bloc& b) { EXPECT_EQ(b.DoSegFac34(lines), 0); });
  ASSERT_FALSE(lines.calls.empty());
  EXPECT_EQ(lines.calls[0].what, 'n') << "every edge after its normal";

  // The bottom edge of the front (y = 0, z = 0): two pieces, 0-7 m and 8-12 m.
  std::vector<std::pair<double, double>> bottom;
  for (auto const& s : lines.Only('s')) {
    if (std::abs(s.p[0].y) < 1e-3 && std::abs(s.p[1].y) < 1e-3 && std::abs(s.p[0].z) < 1e-3 &&
        std::abs(s.p[1].z) < 1e-3) {
      bottom.emplace_back(std::min(s.p[0].x, s.p[1].x), std::max(s.p[0].x, s.p[1].x));
    }
  }
  std::sort(bottom.begin(), bottom.end());
  ASSERT_EQ(bottom.size(), 2u);
  EXPECT_NEAR(bottom[0].first, 0, 1);
  EXPECT_NEAR(bottom[0].second, 7 * M, 1);
  EXPECT_NEAR(bottom[1].first, 8 * M, 1);
  EXPECT_NEAR(bottom[1].second, 12 * M, 1);

  // The front face: its area less the window and the door; the outline of the window lies in it.
  double front = 0;
  double window = 0;
  for (auto const& f : lines.Only('f')) {
    if (std::all_of(f.p.begin(), f.p.end(), [](XPoint3 const& p) { return std::abs(p.y) < 1e-3; })) front += Aire(f.p);
  }
  EXPECT_NEAR(front / (M * M), 36 - 3 - 2.1, 1e-3);
  for (auto const& s : lines.Only('s')) {
    bool const inFront = std::abs(s.p[0].y) < 1e-3 && std::abs(s.p[1].y) < 1e-3;
    bool const onWindow = std::all_of(s.p.begin(), s.p.end(), [](XPoint3 const& p) {
      return Entre(p.x, 2 * M, 4 * M) && Entre(p.z, 1 * M, 2.5 * M);
    });
    if (inFront && onWindow) window += (s.p[1] - s.p[0]).Norme();
  }
  EXPECT_NEAR(window / M, 7, 1e-3) << "the window's outline, once";

  // The window's four reveals run through the thickness, after normals pointing into the hole.
  int reveals = 0;
  XVecteur3 normal;
  for (auto const& c : lines.calls) {
    if (c.what == 'n') normal = c.n;
    if (c.what != 'f') continue;
    double y0 = 1e30, y1 = -1e30;
    bool inWindow = true;
    for (XPoint3 const& p : c.p) {
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
      inWindow = inWindow && Entre(p.x, 2 * M, 4 * M) && Entre(p.z, 1 * M, 2.5 * M);
    }
    if (!inWindow || y1 - y0 < 0.2 * M - 1) continue;
    ++reveals;
    XPoint3 const centre(3 * M, 0.1 * M, 1.75 * M);
    EXPECT_GT(normal * (centre - c.p[0]), 0) << "into the hole";
  }
  EXPECT_EQ(reveals, 4);
}

// A faces-only visitor gets no edge and no outline; a transparent wall streams no face of its own
// but its edges and its openings' reveals.
TEST_F(WallExplosionTest, FacesOnlyAndTransparentWalls) {
  uint32_t const wall = Wall();
  Recorder faces(ProcAction::kFaces);
  Explode(wall, [&](Bloc& b) { b.DoSegFac34(faces); });
  EXPECT_TRUE(faces.Only('s').empty());
  EXPECT_FALSE(faces.Only('f').empty());

  Get(wall)->FlagON(kElemTransparent);
  base.Unlock();
  Recorder lines(ProcAction::kLines);
  Explode(wall, [&](Bloc& b) { b.DoSegFac34(lines); });
  EXPECT_FALSE(lines.Only('s').empty());
  int own = 0;
  for (auto const& f : lines.Only('f')) {
    // A reveal lies wholly inside its opening's span along the wall and its height.
    auto inside = [&](double x0, double x1, double z0, double z1) {
      return std::all_of(f.p.begin(), f.p.end(),
                         [&](XPoint3 const& p) { return Entre(p.x, x0, x1) && Entre(p.z, z0, z1); });
    };
    if (!inside(2 * M, 4 * M, 1 * M, 2.5 * M) && !inside(7 * M, 8 * M, 0, 2.1 * M)) ++own;
  }
  EXPECT_EQ(own, 0);
  // The reveals of both openings, in pieces, 20 cm deep: the window's 2 x 2 m and 2 x 1.5 m, the
  // door's top (1 m) and sides (2 x 2.1 m); its bottom lies in the wall's own bottom face.
  double reveals = 0;
  for (auto const& f : lines.Only('f')) reveals += Aire(f.p);
  EXPECT_NEAR(reveals / (M * M), 0.2 * (4 + 3 + 1 + 4.2), 1e-4);
}

// The working plane through the window keeps the wall's material with the openings' holes; a plane
// that misses the wall streams nothing.
TEST_F(WallExplosionTest, TheWorkingPlaneThroughTheWindowStreamsTheSectionWithItsHole) {
  uint32_t const wall = Wall();
  XPlan through(XPoint3(0, 0, 1.75 * M), XVecteur3(0, 0, 1));
  Recorder cut(ProcAction::kLines);
  Explode(wall, [&](Bloc& b) { EXPECT_EQ(b.DoGreenSegFac34(cut, through), 0); });
  double area = 0;
  for (auto const& f : cut.Only('f')) {
    area += Aire(f.p);
    for (XPoint3 const& p : f.p) {
      EXPECT_NEAR(p.z, 1.75 * M, 1e-3);
      EXPECT_FALSE(p.x > 2 * M + 1 && p.x < 4 * M - 1) << "nothing inside the window";
    }
  }
  EXPECT_NEAR(area / (M * M), (12 - 2 - 1) * 0.2, 1e-4);
  EXPECT_FALSE(cut.Only('s').empty()) << "the section's outline";

  XPlan above(XPoint3(0, 0, 5 * M), XVecteur3(0, 0, 1));
  Recorder none(ProcAction::kLines);
  Explode(wall, [&](Bloc& b) { b.DoGreenSegFac34(none, above); });
  EXPECT_TRUE(none.calls.empty());
}

// A warped face is recorded and given as the four triangles of both its diagonal splits, each after
// the face's normal.
TEST_F(WallExplosionTest, AWarpedFaceIsGivenBothDiagonalSplits) {
  gBilanPers.RAZGenerale();
  BlockCorners c = AxisBox(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  // Top corner 2 raised: the top is warped; the two sides that meet there stay in their planes.
  c.haut[2].z += 1 * M;
  uint32_t const wall = Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  Recorder faces(ProcAction::kFaces);
  Explode(wall, [&](Bloc& b) { b.DoSegFac34(faces); });
  EXPECT_EQ(faces.Only('n').size(), 5u + 4u);
  EXPECT_EQ(faces.Only('f').size(), 5u + 4u);
  std::vector<int32_t> const codes = Anomalies();
  EXPECT_NE(std::find(codes.begin(), codes.end(), 1030), codes.end());
}

}  // namespace
}  // namespace zun::test
