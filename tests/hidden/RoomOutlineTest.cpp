// The outline of the free floor around a point: the walls' insides cut a probe rectangle, the region
// joined to the point is kept; its outline and area. An outline longer than the caller takes is
// reported, and the room built from it refuses rather than keep its first points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/contours/Contour.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/RunSupport.h"
#include "model/Historique.h"

namespace zun::test {
namespace {

constexpr double M = 100000;
XVecteur3 const kUp(0, 0, 1);

class RoomOutlineTest : public RunTest {
 protected:
  RoomOutlineTest() {
    CoupSeg::InitSurplu(reinterpret_cast<char*>(fSegZone.data()), static_cast<uint32_t>(fSegZone.size() * 8));
    CoupFac::InitSurplu(reinterpret_cast<char*>(fFacZone.data()), static_cast<uint32_t>(fFacZone.size() * 8));
    EqPers::InitAuxil(reinterpret_cast<char*>(fMaskZone.data()), static_cast<uint32_t>(fMaskZone.size() * 8));
  }
  ~RoomOutlineTest() override {
    CoupSeg::InitSurplu(nullptr, 0);
    CoupFac::InitSurplu(nullptr, 0);
  }
  void AddWall(XPoint3 const& lo, XPoint3 const& hi) {
    BlockCorners c = AxisBox(lo, hi);
    Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }
  // Four 20 cm walls, 3 m high, around the floor x 0-5 m, y 0-4 m.
  void Room() {
    AddWall(XPoint3(-0.2 * M, -0.2 * M, 0), XPoint3(5.2 * M, 0, 3 * M));
    AddWall(XPoint3(-0.2 * M, 4 * M, 0), XPoint3(5.2 * M, 4.2 * M, 3 * M));
    AddWall(XPoint3(-0.2 * M, 0, 0), XPoint3(0, 4 * M, 3 * M));
    AddWall(XPoint3(5 * M, 0, 0), XPoint3(5.2 * M, 4 * M, 3 * M));
  }
  struct Outline {
    short answer = 0;
    std::vector<XPoint3> points;
    double area = 0;  // square metres
  };
  Outline Find(XPoint3 const& p, XVecteur3 const& corner, int32_t max = 100) {
    Outline o;
    o.points.resize(static_cast<size_t>(max));
    int32_t count = -1;
    o.answer = base.GenererSurface(p, kUp, corner, max, o.points.data(), count, o.area);
    o.points.resize(static_cast<size_t>(std::max(count, 0)));
    o.area /= M * M;
    return o;
  }
  // The distinct points, rounded to a tenth of a millimetre.
  static std::set<std::pair<long, long>> Corners(std::vector<XPoint3> const& points) {
    std::set<std::pair<long, long>> out;
    for (XPoint3 const& p : points) out.emplace(std::lround(p.x / 10), std::lround(p.y / 10));
    return out;
  }
  static std::set<std::pair<long, long>> Rectangle(double x0, double y0, double x1, double y1) {
    return {{std::lround(x0 / 10), std::lround(y0 / 10)},
            {std::lround(x1 / 10), std::lround(y0 / 10)},
            {std::lround(x1 / 10), std::lround(y1 / 10)},
            {std::lround(x0 / 10), std::lround(y1 / 10)}};
  }

  std::vector<int64_t> fSegZone = std::vector<int64_t>(CoupSegM::Taille(200) / 8 + 1);
  std::vector<int64_t> fFacZone = std::vector<int64_t>(4000000 / 8);
  std::vector<int64_t> fMaskZone = std::vector<int64_t>(400000 / 8);
};

TEST_F(RoomOutlineTest, APointInsideFourWallsGivesTheirInsideRectangle) {
  Room();
  // A wall shrunk to nothing on its bottom side builds no mask, and takes nothing of what the
  // scratch list held before.
  BlockCorners flat = AxisBox(XPoint3(20 * M, 0, 0), XPoint3(21 * M, 0.2 * M, 3 * M));
  flat.bas[1] = flat.bas[0];
  Add<Bloc>([&](Bloc& b) { b.IBloc(flat.bas, flat.haut, &base, nullptr, 0); });
  EqPers::GetAuxil()->AjouteFixe(zun::kPartial);
  int32_t const before = EqPers::GetAuxil()->GetNb();
  Outline const o = Find(XPoint3(2.5 * M, 2 * M, 1 * M), XVecteur3(4 * M, 4 * M, 0));
  EXPECT_EQ(o.answer, 0);
  EXPECT_NEAR(o.area, 20, 1e-3);
  EXPECT_EQ(Corners(o.points), Rectangle(0, 0, 5 * M, 4 * M));
  EXPECT_EQ(EqPers::GetAuxil()->GetNb(), before);
  EXPECT_FALSE(base.IsLocked()) << "the list is left as it was found";
}

// Probes that no wall cuts give themselves: a probe inside the room, any probe without walls, and a
// corner along the normal, which gives the square of half-side its length.
TEST_F(RoomOutlineTest, AProbeNoWallCutsIsTheOutline) {
  struct Case {
    bool walls;
    XVecteur3 corner;
    double x0, y0, x1, y1;
  } const cases[] = {
      {false, {3 * M, 2 * M, 0}, -0.5 * M, 0, 5.5 * M, 4 * M},
      {false, {0, 0, 1.5 * M}, 1 * M, 0.5 * M, 4 * M, 3.5 * M},
      {true, {1 * M, 0.5 * M, 0}, 1.5 * M, 1.5 * M, 3.5 * M, 2.5 * M},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.corner.x + c.corner.z);
    // The walls come last: the cases before see a base without blocks.
    if (c.walls) Room();
    Outline const o = Find(XPoint3(2.5 * M, 2 * M, 1 * M), c.corner);
    EXPECT_EQ(o.answer, 0);
    EXPECT_NEAR(o.area, (c.x1 - c.x0) * (c.y1 - c.y0) / (M * M), 1e-3);
    EXPECT_EQ(Corners(o.points), Rectangle(c.x0, c.y0, c.x1, c.y1));
  }
}

// The caller learns when the outline goes on beyond what it takes; an outline of exactly its room
// (the closing point aside) is whole.
TEST_F(RoomOutlineTest, AnOutlineLongerThanTheRoomGivenIsReported) {
  Room();
  XPoint3 const inside(2.5 * M, 2 * M, 1 * M);
  XVecteur3 const corner(4 * M, 4 * M, 0);
  Outline const cut = Find(inside, corner, 3);
  EXPECT_EQ(cut.answer, BaseDD::kSurfaceTronquee);
  EXPECT_EQ(cut.points.size(), 3u);
  Outline const whole = Find(inside, corner, 4);
  EXPECT_EQ(whole.answer, 0);
  EXPECT_EQ(Corners(whole.points), Rectangle(0, 0, 5 * M, 4 * M));
}

// A room found around a point takes the outline; one whose outline has more corners than a room
// takes is refused and keeps what it had.
TEST_F(RoomOutlineTest, TheFoundRoomTakesTheOutlineOrRefusesATooLongOne) {
  Room();
  auto room = [&] {
    uint32_t const size = static_cast<uint32_t>(sizeof(ContourPiece)) + 4 + 24 * ContourPiece::kMaxPointsAuto + 64 +
                          Historique::Taille(3, 0);
    auto* r = new (base.GetNouveau(size)) ContourPiece;
    r->SetTailleMax(size);
    r->SetTaille(size);
    r->IElemBase(&base, nullptr);
    Historique* record = nullptr;
    EXPECT_EQ(r->GetNewHistorique(&record, 1608, 3, 0), 0);
    XVecteur3 up = kUp;
    XPoint3 p(2.5 * M, 2 * M, 1 * M), q(6.5 * M, 6 * M, 1 * M);
    PntC points[3];
    points[0].Init(&up);
    points[1].Init(&p);
    points[2].Init(&q);
    for (uint32_t k = 0; k < 3; ++k) record->SetPntC(points[k], k + 1);
    EXPECT_EQ(base.AjouterElement(r, 0, 0), 0);
    uint32_t const id = r->GetID();
    base.Unlock();
    return id;
  };
  uint32_t const found = room();
  EXPECT_EQ(Get(found)->ExecuteHistos(), 0);
  base.Unlock();
  auto* r = Get<ContourPiece>(found);
  std::vector<XPoint3> points;
  for (uint32_t i = 0; i < r->GetNbPt(); ++i) {
    XPoint3 p;
    r->GetPt(&p, i);
    points.push_back(p);
  }
  base.Unlock();
  EXPECT_EQ(Corners(points), Rectangle(0, 0, 5 * M, 4 * M));

  // A comb of 30 thin stubs along the south wall: more than 100 corners.
  for (int i = 0; i < 30; ++i) {
    double const x = 0.1 * M + i * 0.16 * M;
    AddWall(XPoint3(x, 0, 0), XPoint3(x + 0.05 * M, 1 * M, 3 * M));
  }
  uint32_t const comb = room();
  uint32_t const before = Get<ContourPiece>(comb)->GetNbPt();
  base.Unlock();
  EXPECT_EQ(Get(comb)->ExecuteHistos(), ContourPiece::kPieceTropDePoints);
  base.Unlock();
  EXPECT_EQ(Get<ContourPiece>(comb)->GetNbPt(), before);
  base.Unlock();
}

}  // namespace
}  // namespace zun::test
