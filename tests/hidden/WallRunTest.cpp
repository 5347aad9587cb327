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
#include "hidden/Envelope.h"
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

  // The ends of the visible pieces of a segment.
  static std::vector<XPoint3> VisibleEnds(PersSeg const& s) {
    if (s.VisibleGlobal() == zun::kVisible) return {s.GetDebut(), s.GetFin()};
    std::vector<XPoint3> out;
    for (int32_t i = 0; i < s.GetNbSousElement(); ++i) {
      out.push_back(s.GetDebutSousElement(i));
      out.push_back(s.GetFinSousElement(i));
    }
    return out;
  }
  // The block's objects alone in a run with the given primitives: its sub-group of the run.
  PersGroupe const* BlockObjects(uint32_t wall, unsigned char seg, unsigned char fac) {
    PrepareRun(fRun);
    fRun.SetAll(seg, fac, 0, 0);
    fRun.SetObs(Direction(0.3, -1, 0.2));
    SizeAndPlace();
    Wall(wall).CreeObj(fRun);
    base.Unlock();
    PersGroupe const* run = fRun.GetObjet();
    if (run->GetNb() != 1 || !run->GetFirst()->IsType(kTypePersGroupe)) return nullptr;
    return static_cast<PersGroupe const*>(run->GetFirst());
  }
  // The direct members of a group by kind.
  struct Members {
    std::vector<PersSeg const*> segments;
    int32_t facets = 0;
    std::vector<PersGroupe const*> groups;
  };
  static Members Of(PersGroupe const& g) {
    Members m;
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersSeg)) m.segments.push_back(static_cast<PersSeg const*>(&o));
      if (o.IsType(kTypePersFac)) ++m.facets;
      if (o.IsType(kTypePersGroupe)) m.groups.push_back(static_cast<PersGroupe const*>(&o));
    });
    return m;
  }
  // Facets and segments at every depth.
  static std::pair<int32_t, int32_t> Totals(PersGroupe const& g) {
    std::pair<int32_t, int32_t> t{0, 0};
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersFac)) ++t.first;
      if (o.IsType(kTypePersSeg)) ++t.second;
      if (o.IsType(kTypePersGroupe)) {
        auto const sub = Totals(static_cast<PersGroupe&>(o));
        t.first += sub.first;
        t.second += sub.second;
      }
    });
    return t;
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

TEST_F(WallRunTest, TheFrontWallHidesTheRearWallsBottomAndVerticalInElevationAndFromAnEye) {
  // Front wall x 0-4 m, z 0-3 m; rear wall x 2-6 m, z 0-4 m, one metre behind.
  AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  AddWall(XPoint3(2 * M, 1.2 * M, 0), XPoint3(6 * M, 1.4 * M, 4 * M));
  // From the eye (5, -10, 1.5) m the rear bottom edge shows past the front wall's back corner
  // (x = 4 m at 10.2 m from the eye, seen at 11.2 m), the vertical above its front top edge (z = 3 m
  // at 10 m).
  struct Case {
    char const* name;
    PVec3 obs;
    double bottomFrom, verticalFrom;
  };
  Case const cases[] = {
      {"elevation", Direction(0, -1, 0), 4 * M, 3 * M},
      {"eye", Eye(5 * M, -10 * M, 1.5 * M), 5 * M - 1 * M * 11.2 / 10.2, 1.5 * M + 1.5 * M * 11.2 / 10},
  };
  for (Case const& c : cases) {
    PrepareRun(fRun);
    Run(c.obs);
    PersSeg const* bottom = Find(XPoint3(2 * M, 1.2 * M, 0), XPoint3(6 * M, 1.2 * M, 0));
    ASSERT_NE(bottom, nullptr) << c.name;
    auto const x = Pieces(*bottom, 0);
    ASSERT_EQ(x.size(), 1u) << c.name;
    EXPECT_NEAR(x[0].first, c.bottomFrom, 1) << c.name;
    EXPECT_NEAR(x[0].second, 6 * M, 1) << c.name;
    PersSeg const* vertical = Find(XPoint3(2 * M, 1.2 * M, 0), XPoint3(2 * M, 1.2 * M, 4 * M));
    ASSERT_NE(vertical, nullptr) << c.name;
    auto const z = Pieces(*vertical, 2);
    ASSERT_EQ(z.size(), 1u) << c.name;
    EXPECT_NEAR(z[0].first, c.verticalFrom, 1) << c.name;
    EXPECT_NEAR(z[0].second, 4 * M, 1) << c.name;
    EXPECT_TRUE(Anomalies().empty()) << c.name;
  }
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


// ---------------------------------------------------------------- reveals

TEST_F(WallRunTest, RevealsAreTheFacesOfTheHoleInsideTheWallWithTheirEdges) {
  // A wall x 0-4 m, y 0-20 cm, z 0-3 m with a window x 1.5-2.5 m, z 1-2 m reaching from y0 to y1.
  struct Case {
    char const* name;
    double y0, y1;
    int32_t reveals;
  };
  Case const cases[] = {
      {"through the wall", 0, 0.2, 4},
      {"a recess: its back is a reveal", 0, 0.1, 5},
      {"deeper than the wall in front: its front is outside", -0.1, 0.2, 4},
      {"deeper than the wall on both sides", -0.1, 0.3, 4},
      {"outside the wall", 1.0, 1.2, 0},
  };
  for (Case const& c : cases) {
    uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
    AddOpening(wall, XPoint3(1.5 * M, c.y0 * M, 1 * M), XPoint3(2.5 * M, c.y1 * M, 2 * M));
    // Faces only: one facet per reveal, and no contour edge: the only edges are where the sides
    // meet the wall's faces, each on a face of the wall and along the opening.
    PersGroupe const* block = BlockObjects(wall, 0, 1);
    ASSERT_NE(block, nullptr) << c.name;
    Members const faces = Of(*block);
    EXPECT_EQ(faces.segments.size(), 0u) << c.name << ": the block's own edges";
    ASSERT_EQ(faces.groups.size(), c.reveals > 0 ? 1u : 0u) << c.name;
    size_t crossings = 0;
    if (c.reveals > 0) {
      Members const around = Of(*faces.groups[0]);
      EXPECT_EQ(around.facets, c.reveals) << c.name;
      crossings = around.segments.size();
      EXPECT_GT(crossings, 0u) << c.name;
      for (PersSeg const* s : around.segments) {
        ASSERT_NE(s->VisibleGlobal(), zun::kHidden) << c.name;
        for (XPoint3 const& p : VisibleEnds(*s)) {
          EXPECT_TRUE(std::abs(p.y) < 1 || std::abs(p.y - 0.2 * M) < 1) << c.name;
          EXPECT_TRUE(p.x > 1.5 * M - 1 && p.x < 2.5 * M + 1 && p.z > 1 * M - 1 && p.z < 2 * M + 1) << c.name;
        }
      }
    }
    // Segments only: no facet, the same crossings and the reveals' contour edges.
    block = BlockObjects(wall, 1, 0);
    ASSERT_NE(block, nullptr) << c.name;
    Members const edges = Of(*block);
    EXPECT_EQ(edges.facets, 0) << c.name;
    ASSERT_EQ(edges.groups.size(), c.reveals > 0 ? 1u : 0u) << c.name;
    if (c.reveals > 0) {
      Members const around = Of(*edges.groups[0]);
      EXPECT_EQ(around.facets, 0) << c.name;
      // Each reveal's contour is four edges; the filter keeps those lying in the wall's faces off,
      // where the crossings stand instead.
      EXPECT_GT(around.segments.size(), crossings) << c.name;
      EXPECT_LE(around.segments.size(), crossings + 4u * static_cast<size_t>(c.reveals)) << c.name;
    }
    EXPECT_TRUE(Anomalies().empty()) << c.name;
  }
}

TEST_F(WallRunTest, AnOpeningWithoutRevealsGetsNoObjectsButStaysAHole) {
  uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  AddOpening(wall, XPoint3(1.5 * M, 0, 0), XPoint3(2.5 * M, 0.2 * M, 2 * M), true);
  PersGroupe const* block = BlockObjects(wall, 1, 1);
  ASSERT_NE(block, nullptr);
  Members const m = Of(*block);
  EXPECT_TRUE(m.groups.empty()) << "nothing around the door";
  // The bottom edge along the front stops at the door.
  PersSeg const* bottom = nullptr;
  for (PersSeg const* s : m.segments) {
    if (std::abs(s->GetDebut().y) < 1 && std::abs(s->GetFin().y) < 1 && std::abs(s->GetDebut().z) < 1 &&
        std::abs(s->GetFin().z) < 1) {
      bottom = s;
    }
  }
  ASSERT_NE(bottom, nullptr);
  auto const x = Pieces(*bottom, 0);
  ASSERT_EQ(x.size(), 2u);
  EXPECT_NEAR(x[0].second, 1.5 * M, 1);
  EXPECT_NEAR(x[1].first, 2.5 * M, 1);
}

// ---------------------------------------------------------------- cut domains

TEST_F(WallRunTest, InACutAWallMasksNothingItsWholeOrOneSetPerOpaqueDomain) {
  uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  AddOpening(wall, XPoint3(1.5 * M, 0, 1 * M), XPoint3(2.5 * M, 0.2 * M, 2 * M));
  fRun.SetObs(Direction(0.3, -1, 0.2));
  std::vector<int64_t> zone(400000 / 8);
  EqListe* list = PersElem::Construit<EqListe>(zone.data());
  fRun.SetMasque(list);
  // The masks one builder adds to an empty run list.
  auto added = [&](auto build) {
    list->Init(static_cast<uint32_t>(zone.size() * 8), zun::kHidden);
    list->AjouteFixe(zun::kPartial);
    build(Wall(wall));
    base.Unlock();
    return list->GetNb() - 1;
  };
  int32_t const whole = added([&](Bloc& b) { b.CreeMasqueBis(fRun, nullptr, 1); });
  ASSERT_GT(whole, 0);
  Envelope const box = Wall(wall).GetVolume();
  base.Unlock();
  // One plane above the wall, facing either way: the wall lies wholly in the drawn opaque domain,
  // or wholly in the one that is not drawn.
  bool seen[2] = {false, false};
  for (double up : {1.0, -1.0}) {
    PrmCoupe cut;
    cut.InitCoupe(XPlan(XPoint3(0, 0, 5 * M), XVecteur3(0, 0, up)));
    fRun.SetCoupe(cut);
    CodeVoir const opaque = fRun.GetCoupe().IsOpaque(box);
    ASSERT_NE(opaque, zun::kPartial);
    int32_t const n = added([&](Bloc& b) { b.CreeMasqueCoupeBis(fRun, nullptr, 1); });
    if (opaque == zun::kVisible) {
      seen[0] = true;
      EXPECT_EQ(n, 0);
    } else {
      seen[1] = true;
      EXPECT_EQ(n, whole) << "the whole block, the cut switched off";
    }
  }
  EXPECT_TRUE(seen[0] && seen[1]);
  // Three planes through the wall (z 0.5, 1.5 and 2.5 m): four domains, each meeting the wall.
  PrmCoupe cut;
  cut.Init(XPlan(XPoint3(0, 0, 1.5 * M), XVecteur3(0, 0, 1)), 1 * M, 1 * M);
  int32_t perDomain = 0;
  for (int32_t opaque = 1; opaque <= 3; ++opaque) {
    PrmCoupe c;
    c.Init(cut);
    c.SetAttributInter();
    for (int32_t k = 0; k < 4; ++k) c.UnSetOpaque(k);
    for (int32_t k = 0; k < opaque; ++k) c.SetOpaque(3 - k);
    fRun.SetCoupe(c);
    ASSERT_EQ(fRun.GetCoupe().IsOpaque(box), zun::kPartial);
    int32_t const n = added([&](Bloc& b) { b.CreeMasqueCoupeBis(fRun, nullptr, 1); });
    if (opaque == 1) perDomain = n;
    EXPECT_GT(perDomain, 0);
    EXPECT_EQ(n, opaque * perDomain) << opaque << " opaque domains";
  }
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(WallRunTest, ADomainThatIsNotOpaqueGetsTheWallsEdgesButNoFaces) {
  uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  PrmCoupe cut;
  cut.Init(XPlan(XPoint3(0, 0, 1.5 * M), XVecteur3(0, 0, 1)), 1 * M, 1 * M);
  int32_t drawn = -1;
  for (int32_t k = 0; k < cut.GetNbInterPlan(); ++k) {
    if (cut.IsUtileInterPlan(k)) drawn = k;
  }
  ASSERT_GE(drawn, 0);
  std::pair<int32_t, int32_t> got[2];
  for (int opaque = 0; opaque < 2; ++opaque) {
    PrmCoupe c;
    c.Init(cut);
    if (opaque != 0) {
      c.SetOpaque(drawn);
    } else {
      c.UnSetOpaque(drawn);
    }
    PrepareRun(fRun);
    fRun.SetAll(1, 1, 0, 0);
    fRun.SetObs(Direction(0.3, -1, 0.2));
    fRun.SetCoupe(c);
    SizeAndPlace();
    Wall(wall).CreeObjInterCoupeBis(fRun, drawn, nullptr, 1);
    base.Unlock();
    got[opaque] = Totals(*fRun.GetObjet());
  }
  EXPECT_EQ(got[0].first, 0) << "no faces in a domain the eye sees through";
  EXPECT_GT(got[0].second, 0);
  EXPECT_GT(got[1].first, 0);
  EXPECT_EQ(got[1].second, got[0].second);
  // A domain that is not drawn gives nothing and is recorded.
  int32_t hidden = drawn == 0 ? 1 : 0;
  ASSERT_FALSE(cut.IsUtileInterPlan(hidden));
  gBilanPers.RAZGenerale();
  int32_t const before = fRun.GetObjet()->GetNb();
  Wall(wall).CreeObjInterCoupeBis(fRun, hidden, nullptr, 1);
  base.Unlock();
  EXPECT_EQ(fRun.GetObjet()->GetNb(), before);
  EXPECT_EQ(Anomalies(), std::vector<int32_t>{576});
}


// ---------------------------------------------------------------- the block's flow

TEST_F(WallRunTest, OpeningsGetObjectsUnlessTheClipHidesThemAndARunOfNothingGetsNoGroup) {
  uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(6 * M, 0.2 * M, 3 * M));
  AddOpening(wall, XPoint3(1 * M, 0, 1 * M), XPoint3(2 * M, 0.2 * M, 2 * M));
  AddOpening(wall, XPoint3(4 * M, 0, 0), XPoint3(5 * M, 0.2 * M, 2 * M));
  alignas(8) char fixed[sizeof(EqFixe)];
  EqFixe* hides = PersElem::Construit<EqFixe>(fixed);
  hides->Init(zun::kHidden);
  struct Case {
    char const* name;
    EqPers* clip;
    size_t groups;
  };
  for (Case const& c : {Case{"no clip", nullptr, 2u}, Case{"a clip that hides both", hides, 0u}}) {
    BlockObjects(wall, 1, 1);
    PersGroupe* run = fRun.GetObjet();
    int32_t const before = run->GetNb();
    Wall(wall).CreeObjBis(fRun, c.clip, 1);
    base.Unlock();
    ASSERT_EQ(run->GetNb(), before + 1) << c.name;
    PersGroupe const* block = nullptr;
    run->ForEach([&](PersObj& o) { block = static_cast<PersGroupe const*>(&o); });
    Members const m = Of(*block);
    EXPECT_EQ(m.groups.size(), c.groups) << c.name;
    EXPECT_GT(m.segments.size(), 0u) << c.name << ": the block's own edges whatever the clip";
    EXPECT_GT(m.facets, 0) << c.name;
  }
  // Neither segments nor faces: no sub-group at all.
  PrepareRun(fRun);
  fRun.SetAll(0, 0, 1, 1);
  SizeAndPlace();
  Wall(wall).CreeObj(fRun);
  Wall(wall).CreeObjBis(fRun, nullptr, 1);
  base.Unlock();
  EXPECT_EQ(fRun.GetObjet()->GetNb(), 0);
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(WallRunTest, ATransparentWallAddsNoMasksButItsObjects) {
  uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  AddOpening(wall, XPoint3(1.5 * M, 0, 1 * M), XPoint3(2.5 * M, 0.2 * M, 2 * M));
  for (bool transparent : {false, true}) {
    Get(wall)->SetFlag(kElemTransparent, transparent);
    base.Unlock();
    PrepareRun(fRun);
    fRun.SetObs(Direction(0.3, -1, 0.2));
    SizeAndPlace();
    int32_t const masks = fRun.GetMasque()->GetNb();
    Wall(wall).CreeObjMasqueBis(fRun, nullptr, 1);
    base.Unlock();
    EXPECT_EQ(fRun.GetMasque()->GetNb() > masks, !transparent) << transparent;
    EXPECT_EQ(fRun.GetObjet()->GetNb(), 1) << transparent;
    EXPECT_GT(Totals(*fRun.GetObjet()).second, 0) << transparent;
  }
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(WallRunTest, AWallHeadingAFamilyBuildsItInOneSubRunHeadedByAFixedMask) {
  uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  AddOpening(wall, XPoint3(1.5 * M, 0, 1 * M), XPoint3(2.5 * M, 0.2 * M, 2 * M));
  Kind3(XPoint3(0, -1 * M, 0), XPoint3(1 * M, -0.5 * M, 1 * M), wall);
  ASSERT_TRUE(Wall(wall).IsChefDeFamille());
  base.Unlock();
  fRun.SetObs(Direction(0.3, -1, 0.2));
  SizeAndPlace();
  EqListe* list = fRun.GetMasque();
  int32_t const masks = list->GetNb();
  Wall(wall).FCreeObjMasque(fRun, nullptr, 1);
  base.Unlock();
  // One mask sub-list for the family, its first member a fixed mask.
  ASSERT_EQ(list->GetNb(), masks + 1);
  EqPers* last = list->GetFirst();
  for (int32_t i = 2; i < list->GetNb(); ++i) last = EqListe::GetNext(last);
  auto const* family = dynamic_cast<EqListe const*>(last);
  ASSERT_NE(family, nullptr);
  EXPECT_NE(dynamic_cast<EqFixe const*>(family->GetGlobal()), nullptr);
  EXPECT_GT(family->GetNb(), 1) << "the wall's masks follow";
  // One object group for the family, holding the wall's group and the child's.
  ASSERT_EQ(fRun.GetObjet()->GetNb(), 1);
  auto const* head = static_cast<PersGroupe const*>(fRun.GetObjet()->GetFirst());
  EXPECT_EQ(Of(*head).groups.size(), 2u);
  // The plain walk too: one group for the family.
  PrepareRun(fRun);
  SizeAndPlace();
  Wall(wall).FCreeObj(fRun, 1);
  base.Unlock();
  EXPECT_EQ(fRun.GetObjet()->GetNb(), 1);
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(WallRunTest, FacesOnlyAndEdgesOnlyGiveTheRevealsOfEveryOpeningUnfiltered) {
  uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  AddOpening(wall, XPoint3(0.5 * M, 0, 1 * M), XPoint3(1.5 * M, 0.2 * M, 2 * M));
  // A recess without reveals for the multifaces: these builders still give its reveals.
  AddOpening(wall, XPoint3(2.5 * M, 0, 1 * M), XPoint3(3.5 * M, 0.1 * M, 2 * M), true);
  PrepareRun(fRun);
  fRun.SetAll(1, 1, 0, 0);
  fRun.SetObs(Direction(0.3, -1, 0.2));
  SizeAndPlace();
  Bloc& b = Wall(wall);
  b.CreeFac(fRun);
  b.CreeSeg(fRun);
  base.Unlock();
  PersGroupe const* run = fRun.GetObjet();
  ASSERT_EQ(run->GetNb(), 2);
  Members const faces = Of(*static_cast<PersGroupe const*>(run->GetFirst()));
  Members const edges = Of(*static_cast<PersGroupe const*>(run->GetNext(run->GetFirst())));
  // The wall's own facets, then four reveals for the window and five for the recess.
  PersGroupe const* own = BlockObjects(wall, 0, 1);
  ASSERT_NE(own, nullptr);
  int32_t const wallFacets = Of(*own).facets;
  EXPECT_EQ(faces.facets, wallFacets + 4 + 5);
  EXPECT_TRUE(faces.segments.empty());
  EXPECT_TRUE(faces.groups.empty());
  // Twelve edges (the bottom ones whole: no opening reaches it) and four per reveal contour.
  EXPECT_EQ(edges.facets, 0);
  EXPECT_EQ(edges.segments.size(), 12u + 4u * (4 + 5));
  EXPECT_TRUE(Anomalies().empty());
}

// A run taking edges and faces cuts both by one build of the wall's own masks: the edges and
// facets it gives are those of a run that takes each alone, a door reaching the floor and a
// window included.
TEST_F(WallRunTest, EdgesAndFacesTogetherAreCutAsEachAlone) {
  uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  AddOpening(wall, XPoint3(0.5 * M, 0, 1 * M), XPoint3(1.5 * M, 0.2 * M, 2 * M));
  AddOpening(wall, XPoint3(2.5 * M, 0, 0), XPoint3(3.3 * M, 0.2 * M, 2.1 * M));
  // The wall's direct members as text: each edge's visible ends, each facet's corners and record.
  auto own = [&](unsigned char seg, unsigned char fac) {
    std::vector<std::vector<double>> edges;
    std::vector<std::vector<double>> facets;
    PersGroupe const* g = BlockObjects(wall, seg, fac);
    if (g == nullptr) return std::make_pair(edges, facets);
    g->ForEach([&](PersObj& o) {
      std::vector<double> v;
      if (o.IsType(kTypePersSeg)) {
        for (XPoint3 const& p : VisibleEnds(static_cast<PersSeg const&>(o))) v.insert(v.end(), {p.x, p.y, p.z});
        edges.push_back(v);
      } else if (o.IsType(kTypePersFac)) {
        auto const& f = static_cast<PersFac const&>(o);
        for (int32_t k = 0; k < 4; ++k) v.insert(v.end(), {f.GetCoin(k).x, f.GetCoin(k).y, f.GetCoin(k).z});
        CoupFac const& c = *f.GetCoup().GetCoup();
        v.push_back(c.GetEtat());
        if (c.GetEtat() == zun::kPartial) {
          for (int32_t i = 0; i < c.GetNbCoupure(); ++i) v.push_back(c.GetDecoup().Tab()[i]);
        }
        facets.push_back(v);
      }
    });
    return std::make_pair(edges, facets);
  };
  auto const both = own(1, 1);
  auto const edges = own(1, 0).first;
  auto const facets = own(0, 1).second;
  EXPECT_EQ(both.first, edges);
  EXPECT_EQ(both.second, facets);
  EXPECT_EQ(edges.size(), 12u);
  // The six faces, the front and back ones holed by the openings, the bottom one by the door.
  ASSERT_EQ(facets.size(), 6u);
  EXPECT_EQ(std::count_if(facets.begin(), facets.end(), [](auto const& v) { return v[12] == zun::kPartial; }), 3);
  EXPECT_TRUE(Anomalies().empty());
}

// ---------------------------------------------------------------- estimates

TEST_F(WallRunTest, AWallWithOpeningsNeverLaysDownMoreThanItsEstimates) {
  std::mt19937 random(54);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<int64_t> zone(1000000 / 8);
  uint32_t const G = PersGroupe::EvalueTaille();
  for (int trial = 0; trial < 40; ++trial) {
    double const length = (2 + 14 * unit(random)) * M;
    double const height = (2 + 4 * unit(random)) * M;
    double const thick = (0.1 + 0.3 * unit(random)) * M;
    uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(length, thick, height));
    int const n = static_cast<int>(random() % 7);
    double const slot = length / (n + 1);
    for (int i = 0; i < n; ++i) {
      double const x0 = slot * (i + 0.5) - 0.3 * slot * unit(random) - 0.05 * M;
      double const x1 = slot * (i + 0.5) + 0.3 * slot * unit(random) + 0.05 * M;
      double const z0 = unit(random) < 0.4 ? 0 : height * 0.3 * unit(random);
      double const z1 = z0 + (height - z0) * (0.3 + 0.6 * unit(random));
      // Through the wall, a recess, deeper than the wall in front, beyond both faces.
      double const depth[4][2] = {{0, thick}, {0, thick / 2}, {-0.1 * M, thick}, {-0.1 * M, thick + 0.1 * M}};
      int const kind = static_cast<int>(random() % 4);
      AddOpening(wall, XPoint3(x0, depth[kind][0], z0), XPoint3(x1, depth[kind][1], z1));
    }
    struct Filter {
      unsigned char seg, fac;
    };
    for (Filter const f : {Filter{1, 0}, Filter{0, 1}, Filter{1, 1}}) {
      for (PVec3 const& obs : {Direction(0.3, -1, 0.2), Eye(length / 2, -3 * M, height * 0.7)}) {
        PersGroupe* result = PersElem::Construit<PersGroupe>(zone.data());
        result->Init(static_cast<uint32_t>(zone.size() * 8));
        PrepareRun(fRun);
        fRun.SetAll(f.seg, f.fac, 0, 0);
        fRun.SetObs(obs);
        fRun.SetObjet(result);
        Bloc& b = Wall(wall);
        uint32_t const start = result->GetTaille();
        b.CreeObj(fRun);
        uint32_t const built = result->GetTaille() - start;
        EXPECT_GE(b.GetTailleObj(fRun), built) << trial << " " << n;
        // What the run's own check allows the element: its kinds' estimates and two group headers.
        uint32_t const kinds = (f.seg != 0 ? b.GetTailleSeg() : 0u) + (f.fac != 0 ? b.GetTailleFac() : 0u) + 2 * G;
        EXPECT_GE(kinds, built) << trial << " " << n;
        base.Unlock();
      }
    }
  }
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(WallRunTest, AStoreyOfWallsWithOpeningsStaysWithinItsEstimatesInARun) {
  Building building(1, 7);
  building.AddTo(base);
  Building::Camera const camera = building.Axonometric();
  XVecteur3 const d = camera.eye - camera.target;
  struct Filter {
    unsigned char seg, fac;
  };
  for (Filter const f : {Filter{1, 0}, Filter{1, 1}}) {
    gBilanPers.RAZGenerale();
    PrepareRun(fRun);
    fRun.SetAll(f.seg, f.fac, 0, 0);
    fRun.SetObs(Direction(d.x, d.y, d.z));
    SizeAndPlace();
    Build(false);
    std::vector<int32_t> const codes = Anomalies();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 691), 0) << int{f.fac};
    EXPECT_GT(VisibleSegments().size(), 0u);
  }
}

}  // namespace
}  // namespace zun::test
