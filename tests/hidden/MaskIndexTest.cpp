// The hiding step's index over the masks of volumes: each object meets only the masks whose
// volume stands in front of it as the observer sees it, and comes out as the walk of every mask
// leaves it; the user's stop still ends a walk of many masks promptly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "database/KbArret.h"
#include "hidden/AbortSupport.h"
#include "hidden/BipO.h"
#include "hidden/CoupFac.h"
#include "hidden/EqIndex.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PVec3.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/VolBloc.h"
#include "hidden/VolGroupe.h"

namespace {

using zun::test::Points;

// Walls built by hand in an arena of their own, their masks in a run's list.
class MaskIndexTest : public zun::test::CutTest {
 protected:
  MaskIndexTest() {
    // Room for every long record of both walks: a full table would cut records down, and the walk
    // that comes second would not match for want of slots.
    CoupSeg::InitSurplu(reinterpret_cast<char*>(fSurplus.data()),
                        static_cast<uint32_t>(fSurplus.size() * sizeof(int64_t)));
  }

  // A box wall [lo, hi], with a window across its thinner side when asked, built at `at` (by
  // default the next room of the arena, the wall then standing alone).
  VolBloc* Wall(XPoint3 const& lo, XPoint3 const& hi, bool window, void* at = nullptr) {
    uint32_t const room = 2 * VolBloc::EvalueTaille();
    bool const alone = at == nullptr;
    if (alone) at = reinterpret_cast<char*>(fWalls.data()) + fUsed;
    VolBloc* wall = PersElem::Construit<VolBloc>(at);
    wall->SetTaille(room);
    XPoint3 const bottom[4] = {XPoint3(lo.x, lo.y, lo.z), XPoint3(hi.x, lo.y, lo.z), XPoint3(hi.x, hi.y, lo.z),
                               XPoint3(lo.x, hi.y, lo.z)};
    XPoint3 const top[4] = {XPoint3(lo.x, lo.y, hi.z), XPoint3(hi.x, lo.y, hi.z), XPoint3(hi.x, hi.y, hi.z),
                            XPoint3(lo.x, hi.y, hi.z)};
    wall->Init(bottom, top);
    wall->SetIdElem(static_cast<uint32_t>(fBlocs.size() + 1));
    if (window) {
      double const z0 = lo.z + 0.3 * (hi.z - lo.z);
      double const z1 = lo.z + 0.7 * (hi.z - lo.z);
      BipO bips[4];
      if (hi.x - lo.x >= hi.y - lo.y) {
        double const x0 = lo.x + 0.3 * (hi.x - lo.x);
        double const x1 = lo.x + 0.7 * (hi.x - lo.x);
        XPoint3 const d[4] = {XPoint3(x0, lo.y, z0), XPoint3(x1, lo.y, z0), XPoint3(x1, lo.y, z1), XPoint3(x0, lo.y, z1)};
        for (int32_t k = 0; k < 4; ++k) bips[k].Init(d[k], d[k] + XVecteur3(0, hi.y - lo.y, 0));
      } else {
        double const y0 = lo.y + 0.3 * (hi.y - lo.y);
        double const y1 = lo.y + 0.7 * (hi.y - lo.y);
        XPoint3 const d[4] = {XPoint3(lo.x, y0, z0), XPoint3(lo.x, y1, z0), XPoint3(lo.x, y1, z1), XPoint3(lo.x, y0, z1)};
        for (int32_t k = 0; k < 4; ++k) bips[k].Init(d[k], d[k] + XVecteur3(hi.x - lo.x, 0, 0));
      }
      XPlan faces[VolBloc::kNbFaces];
      wall->FaceTestTableaux(faces);
      wall->Ajoute(faces, bips, 4);
    }
    if (alone) {
      fBlocs.push_back(wall);
      fUsed += room;
    }
    return wall;
  }

  // A family of walls: one volume group whose masks make one sub-list of the run's. The walls
  // after the second go into a group of their own inside it.
  void Family(std::vector<std::array<XPoint3, 2>> const& boxes) {
    uint32_t const room = static_cast<uint32_t>(boxes.size() + 2) * 2 * VolBloc::EvalueTaille();
    VolGroupe* group = PersElem::Construit<VolGroupe>(reinterpret_cast<char*>(fWalls.data()) + fUsed);
    group->Init(room);
    for (size_t i = 0; i < boxes.size() && i < 2; ++i) {
      Wall(boxes[i][0], boxes[i][1], true, group->GetSuivant());
      group->AjouteLeSuivant();
    }
    if (boxes.size() > 2) {
      VolGroupe* inner = group->GetSGroupe();
      for (size_t i = 2; i < boxes.size(); ++i) {
        Wall(boxes[i][0], boxes[i][1], true, inner->GetSuivant());
        inner->AjouteLeSuivant();
      }
      group->AjouteLeSuivant();
    }
    fBlocs.push_back(group);
    fUsed += room;
  }

  // The run's list, filled by every wall's mask as seen from obs.
  void Masks(PVec3 const& obs) {
    EqListe* list = PersElem::Construit<EqListe>(fList.data());
    list->Init(static_cast<uint32_t>(fList.size() * sizeof(int64_t)), zun::kHidden);
    list->AjouteFixe(zun::kPartial);
    fPrm.SetObs(obs);
    fPrm.MaskMode().SetStandard();
    fPrm.SetMasque(list);
    for (VolPers const* v : fBlocs) v->CalculMasque(fPrm);
  }

  // A result group holding the segments and the faces, at zone.
  PersGroupe* Result(std::vector<int64_t>& zone, std::vector<std::array<XPoint3, 2>> const& segs,
                     std::vector<std::array<XPoint3, 4>> const& faces) {
    fPrm.SetObjet(zone.data(), static_cast<uint32_t>(zone.size() * sizeof(int64_t)));
    PersGroupe* g = fPrm.GetObjet();
    for (auto const& s : segs) g->AjouteSeg(s[0], s[1], fAt);
    for (auto const& f : faces) g->AjouteFac(f.data(), fAt);
    return g;
  }

  // 60 walls and families at random over 12 by 10 m, standing clear of the point (6000, 5000)
  // that an eye among them takes.
  template <class In>
  void RandomWalls(In& in) {
    fBlocs.clear();
    fUsed = 0;
    for (int32_t i = 0; i < 60; ++i) {
      double const x = in(0, 12000);
      double const y = in(0, 10000);
      double const len = in(600, 4000);
      double const th = in(100, 400);
      double const z = in(0, 500);
      double const hgt = in(1200, 3500);
      bool const alongX = in(0, 1) < 0.5;
      XPoint3 const lo(x, y, z);
      XPoint3 const hi = alongX ? XPoint3(x + len, y + th, z + hgt) : XPoint3(x + th, y + len, z + hgt);
      // Keep the eye among the walls out of the matter.
      if (lo.x - 100 < 6000 && 6000 < hi.x + 100 && lo.y - 100 < 5000 && 5000 < hi.y + 100) continue;
      if (i % 10 == 9) {
        // A family: this wall and a second one standing across its end.
        XPoint3 const lo2(hi.x, lo.y, lo.z);
        XPoint3 const hi2(hi.x + th, lo.y + len, hi.z);
        if (lo2.x - 100 < 6000 && 6000 < hi2.x + 100 && lo2.y - 100 < 5000 && 5000 < hi2.y + 100) continue;
        // Every other family also has a third and a fourth wall in a group of their own.
        XPoint3 const lo3(lo.x, lo.y + len, lo.z);
        XPoint3 const hi3(hi.x, lo.y + len + th, hi.z);
        XPoint3 const lo4(lo.x - th, lo.y, lo.z);
        XPoint3 const hi4(lo.x, lo.y + len, hi.z);
        bool const clear = !(lo4.x - 100 < 6000 && 6000 < hi3.x + 100 && lo4.y - 100 < 5000 && 5000 < hi3.y + 100);
        if (i % 20 == 19 && clear) {
          Family({{lo, hi}, {lo2, hi2}, {lo3, hi3}, {lo4, hi4}});
        } else {
          Family({{lo, hi}, {lo2, hi2}});
        }
      } else {
        Wall(lo, hi, in(0, 1) < 0.5);
      }
    }
  }

  // Segments and faces, and groups of them.
  struct Lot {
    std::vector<std::array<XPoint3, 2>> segs;
    std::vector<std::array<XPoint3, 4>> faces;
    std::vector<Lot> inner;
  };

  // Two leaves of two walks alike: the same kind, answer and breakpoints; a face record that shows
  // nothing is compared by its answer alone unless `strict`. The first one's answer.
  static CodeVoir ExpectSameLeaf(PersObj const& a, PersObj const& b, bool strict) {
    EXPECT_EQ(a.GetType(), b.GetType());
    if (a.GetType() != b.GetType()) return zun::kUndecided;
    if (a.IsType(kTypePersSeg)) {
      auto const& sa = static_cast<PersSeg const&>(a).GetCoup();
      auto const& sb = static_cast<PersSeg const&>(b).GetCoup();
      EXPECT_EQ(sa.VisibleGlobal(), sb.VisibleGlobal());
      EXPECT_EQ(Points(sa), Points(sb));
      return sa.VisibleGlobal();
    }
    CoupFac const& fa = static_cast<PersFac const&>(a).GetCoup();
    CoupFac const& fb = static_cast<PersFac const&>(b).GetCoup();
    EXPECT_EQ(fa.VisibleGlobal(), fb.VisibleGlobal());
    if (fa.VisibleGlobal() == fb.VisibleGlobal() && (strict || fa.VisibleGlobal() != zun::kHidden)) {
      EXPECT_EQ(fa.GetEtat(), fb.GetEtat());
      DecoupFac const& da = fa.GetDecoup();
      DecoupFac const& db = fb.GetDecoup();
      EXPECT_EQ(da.GetNbCoupure(), db.GetNbCoupure());
      if (da.GetNbCoupure() == db.GetNbCoupure()) {
        EXPECT_TRUE(std::equal(da.Tab(), da.Tab() + da.GetNbCoupure(), db.Tab()));
      }
    }
    return fa.VisibleGlobal();
  }

  // Three parallel directions (suns) and an eye over the scene.
  static std::array<PVec3, 4> SunsAndAnEye() {
    auto along = [](double x, double y, double z) {
      PVec3 o;
      o.Init(XVecteur3(x, y, z));
      return o;
    };
    PVec3 eye;
    eye.Init(XPoint3(-4000, -9000, 1700));
    return {along(-0.4, -0.8, 0.5), along(0.7, 0.1, 0.2), along(0, 0, 1), eye};
  }

  // 40 groups over the scene of RandomWalls, some spread over it, some tight, some nested, some of
  // one member, some around the point (5000, 3650).
  template <class In>
  static Lot RandomLots(In& in) {
    // Segments and faces within `reach` of a point of the scene.
    auto lot = [&](XPoint3 const& c, double reach, int32_t nSegs, int32_t nFaces) {
      Lot l;
      auto near = [&] { return c + XVecteur3(in(-reach, reach), in(-reach, reach), in(-reach, reach) / 4); };
      for (int32_t i = 0; i < nSegs; ++i) l.segs.push_back({near(), near()});
      for (int32_t i = 0; i < nFaces; ++i) {
        XPoint3 const a = near();
        XVecteur3 const u(in(200, reach), in(-200, 200), 0);
        XVecteur3 const w(0, 0, in(200, reach));
        l.faces.push_back({a, a + u, a + w, a + u + w});
      }
      return l;
    };
    Lot all;
    for (int32_t i = 0; i < 40; ++i) {
      XPoint3 const c(in(-1000, 15000), in(-1000, 13000), in(500, 3500));
      switch (i % 4) {
        case 0:  // spread over the scene
          all.inner.push_back(lot(XPoint3(7000, 6000, 2000), 9000, 8, 1));
          break;
        case 1: {  // a tight group holding a tighter one and one wide one
          Lot l = lot(c, 2000, 5, 1);
          l.inner.push_back(lot(c, 600, 4, 1));
          l.inner.push_back(lot(c, 2000, 3, 0));
          all.inner.push_back(l);
          break;
        }
        case 2:  // one member, or a group around the wall under the last eye
          all.inner.push_back(i % 8 == 2 ? lot(c, 800, 1, 0) : lot(XPoint3(5000, 3650, 1000), 1500, 6, 1));
          break;
        default:
          all.inner.push_back(lot(c, 1200, 8, 2));
          break;
      }
    }
    return all;
  }

  void Fill(PersGroupe& g, Lot const& l) {
    for (auto const& s : l.segs) g.AjouteSeg(s[0], s[1], fAt);
    for (auto const& f : l.faces) g.AjouteFac(f.data(), fAt);
    for (Lot const& sub : l.inner) {
      PersGroupe* inner = g.GetSGroupe();
      ASSERT_NE(inner, nullptr);
      Fill(*inner, sub);
      g.AjouteLeSuivant();
    }
  }

  static std::vector<PersObj*> Members(PersGroupe const& g) {
    std::vector<PersObj*> out;
    PersObj* m = g.GetFirst();
    for (int32_t i = 0; i < g.GetNb(); ++i, m = g.GetNext(m)) out.push_back(m);
    return out;
  }

  // The objects that are not groups, in the order of a walk.
  static void Leaves(PersGroupe const& g, std::vector<PersObj const*>& out) {
    g.ForEach([&](PersObj const& m) {
      if (m.IsType(kTypePersGroupe)) {
        Leaves(static_cast<PersGroupe const&>(m), out);
      } else {
        out.push_back(&m);
      }
    });
  }

  std::vector<int64_t> fSurplus = std::vector<int64_t>(CoupSegM::Taille(20000) / sizeof(int64_t) + 1);
  std::vector<int64_t> fWalls = std::vector<int64_t>(700 * 2 * VolBloc::EvalueTaille() / sizeof(int64_t) + 64);
  uint32_t fUsed = 0;
  std::vector<VolPers*> fBlocs;
  std::vector<int64_t> fList = std::vector<int64_t>(4000000 / sizeof(int64_t));
  PrmPers fPrm;
  Attribut fAt;
};

TEST_F(MaskIndexTest, GivesWhatTheWholeWalkGivesOnRandomScenes) {
  struct Vue {
    char const* name;
    PVec3 obs;
    bool eye;  // near enough to see some walls in every direction
  };
  auto eye = [](double x, double y, double z) {
    PVec3 o;
    o.Init(XPoint3(x, y, z));
    return o;
  };
  auto along = [](double x, double y, double z) {
    PVec3 o;
    o.Init(XVecteur3(x, y, z));
    return o;
  };
  // Parallel views of both kinds, an eye far off, one among the walls (images cross the seam of
  // its directions), and one above them.
  Vue const views[] = {
      {"axonometry", along(1, -1, 1), false},     {"elevation", along(0, 1, 0), false},
      {"plan-like", along(0.2, 0.1, -1), false},  {"far eye", eye(-4000, -9000, 1700), false},
      {"eye inside", eye(6000, 5000, 1500), true}, {"eye above", eye(5000, 4000, 30000), true},
  };
  for (uint32_t seed : {1u, 7u, 42u}) {
    std::mt19937 rng(seed);
    auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    RandomWalls(in);
    std::vector<std::array<XPoint3, 2>> segs;
    for (int32_t i = 0; i < 150; ++i) {
      XPoint3 const a(in(-2000, 16000), in(-2000, 14000), in(0, 4000));
      double const reach = i % 3 == 0 ? 8000 : 1500;
      segs.push_back({a, a + XVecteur3(in(-reach, reach), in(-reach, reach), in(-1000, 1000))});
    }
    std::vector<std::array<XPoint3, 4>> faces;
    for (int32_t i = 0; i < 20; ++i) {
      XPoint3 const a(in(0, 14000), in(0, 12000), in(0, 2000));
      XVecteur3 const u(in(500, 3000), in(-500, 500), 0);
      XVecteur3 const w(0, 0, in(500, 2500));
      faces.push_back({a, a + u, a + w, a + u + w});
    }
    for (Vue const& v : views) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << v.name);
      Masks(v.obs);
      // Every wall and family is indexed, but for those seen in every direction from an eye
      // right above them or among them.
      EqIndex const index(*fPrm.GetMasque(), fPrm);
      EXPECT_EQ(index.GetNbIndexes() + index.GetNbPartout(), static_cast<int32_t>(fBlocs.size()));
      if (v.eye) {
        EXPECT_GT(index.GetNbIndexes(), static_cast<int32_t>(fBlocs.size()) / 2);
      } else {
        EXPECT_EQ(index.GetNbPartout(), 0);
      }
      std::vector<int64_t> whole(3000000 / sizeof(int64_t));
      std::vector<int64_t> indexed(3000000 / sizeof(int64_t));
      PersGroupe* a = Result(whole, segs, faces);
      fPrm.SetMarcheComplete(true);
      fPrm.CalculVisible();
      PersGroupe* b = Result(indexed, segs, faces);
      fPrm.SetMarcheComplete(false);
      fPrm.CalculVisible();
      std::vector<PersObj*> const ma = Members(*a);
      std::vector<PersObj*> const mb = Members(*b);
      ASSERT_EQ(ma.size(), segs.size() + faces.size());
      ASSERT_EQ(mb.size(), ma.size());
      int32_t cut = 0;
      for (size_t i = 0; i < segs.size(); ++i) {
        auto const& sa = static_cast<PersSeg const&>(*ma[i]).GetCoup();
        auto const& sb = static_cast<PersSeg const&>(*mb[i]).GetCoup();
        EXPECT_EQ(sa.VisibleGlobal(), sb.VisibleGlobal()) << "segment " << i;
        EXPECT_EQ(Points(sa), Points(sb)) << "segment " << i;
        if (sa.VisibleGlobal() != zun::kVisible) ++cut;
      }
      for (size_t i = segs.size(); i < ma.size(); ++i) {
        DecoupFac const& fa = static_cast<PersFac const&>(*ma[i]).GetCoup().GetDecoup();
        DecoupFac const& fb = static_cast<PersFac const&>(*mb[i]).GetCoup().GetDecoup();
        EXPECT_EQ(static_cast<PersFac const&>(*ma[i]).GetCoup().VisibleGlobal(),
                  static_cast<PersFac const&>(*mb[i]).GetCoup().VisibleGlobal())
            << "face " << i;
        ASSERT_EQ(fa.GetNbCoupure(), fb.GetNbCoupure()) << "face " << i;
        EXPECT_TRUE(std::equal(fa.Tab(), fa.Tab() + fa.GetNbCoupure(), fb.Tab())) << "face " << i;
      }
      // The scenes hide something: the comparison is not between two untouched results.
      EXPECT_GT(cut, 10);
    }
  }
}

// A run's objects come in groups, as an element's edges and faces do, and a member meets only
// masks among those its group meets. Tight groups, groups spread over the whole scene, a group
// inside a group, a group of one: every member comes out as the walk of every mask leaves it,
// from views where every wall is indexed and from eyes that see some walls in every direction.
TEST_F(MaskIndexTest, GivesWhatTheWholeWalkGivesOnObjectsInGroups) {
  auto eye = [](double x, double y, double z) {
    PVec3 o;
    o.Init(XPoint3(x, y, z));
    return o;
  };
  PVec3 axo;
  axo.Init(XVecteur3(1, -1, 1));
  // The last eye stands right above a wall of its own: that wall is seen in every direction, and
  // every object meets its mask.
  PVec3 const views[] = {axo, eye(-4000, -9000, 1700), eye(6000, 5000, 1500), eye(5000, 3650, 30000)};
  for (uint32_t seed : {3u, 19u}) {
    std::mt19937 rng(seed);
    auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    RandomWalls(in);
    Wall(XPoint3(4000, 3500, 0), XPoint3(6000, 3800, 3000), true);
    Lot const all = RandomLots(in);
    auto result = [&](std::vector<int64_t>& zone) {
      fPrm.SetObjet(zone.data(), static_cast<uint32_t>(zone.size() * sizeof(int64_t)));
      PersGroupe* root = fPrm.GetObjet();
      Fill(*root, all);
      return root;
    };
    for (PVec3 const& obs : views) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", view " << (&obs - views));
      Masks(obs);
      EXPECT_EQ(EqIndex(*fPrm.GetMasque(), fPrm).GetNbPartout() > 0, &obs == &views[3]);
      std::vector<int64_t> whole(3000000 / sizeof(int64_t));
      std::vector<int64_t> indexed(3000000 / sizeof(int64_t));
      PersGroupe* a = result(whole);
      fPrm.SetMarcheComplete(true);
      fPrm.CalculVisible();
      PersGroupe* b = result(indexed);
      fPrm.SetMarcheComplete(false);
      fPrm.CalculVisible();
      std::vector<PersObj const*> la;
      std::vector<PersObj const*> lb;
      Leaves(*a, la);
      Leaves(*b, lb);
      ASSERT_EQ(la.size(), lb.size());
      ASSERT_GT(la.size(), 200u);
      int32_t cut = 0;
      for (size_t i = 0; i < la.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "object " << i);
        // A face record that shows nothing is hidden, however its state and breakpoints say so.
        CodeVoir const answer = ExpectSameLeaf(*la[i], *lb[i], false);
        if (la[i]->IsType(kTypePersSeg) && answer != zun::kVisible) ++cut;
      }
      EXPECT_GT(cut, 20);
    }
  }
}

// The shadows split each object by the sun's masks through the index's cut: a segment or a face
// cut by the masks its box meets must come out as the cut by the whole list, breakpoint for
// breakpoint, seen along parallel directions (the sun's) and from an eye.
TEST_F(MaskIndexTest, CutsASegmentOrAFaceAsTheWholeListCutsIt) {
  std::array<PVec3, 4> const views = SunsAndAnEye();
  std::mt19937 rng(11);
  auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  for (int32_t i = 0; i < 50; ++i) {
    XPoint3 const lo(in(0, 12000), in(0, 10000), in(0, 500));
    double const len = in(600, 4000);
    double const th = in(100, 400);
    double const hgt = in(1200, 3500);
    XPoint3 const hi = i % 2 == 0 ? lo + XVecteur3(len, th, hgt) : lo + XVecteur3(th, len, hgt);
    if (i % 10 == 9) {
      Family({{lo, hi}, {XPoint3(hi.x, lo.y, lo.z), XPoint3(hi.x + th, lo.y + len, hi.z)}});
    } else {
      Wall(lo, hi, i % 3 == 0);
    }
  }
  std::vector<std::array<XPoint3, 2>> segs;
  std::vector<std::array<XPoint3, 4>> faces;
  for (int32_t i = 0; i < 120; ++i) {
    XPoint3 const a(in(-2000, 16000), in(-2000, 14000), in(0, 4000));
    double const reach = i % 3 == 0 ? 8000 : 1500;
    segs.push_back({a, a + XVecteur3(in(-reach, reach), in(-reach, reach), in(-1000, 1000))});
    XVecteur3 const u(in(500, 3000), in(-500, 500), 0);
    XVecteur3 const w(0, in(-300, 300), in(500, 2500));
    faces.push_back({a, a + u, a + w, a + u + w});
  }
  for (PVec3 const& obs : views) {
    Masks(obs);
    EqListe const& list = *fPrm.GetMasque();
    EqIndex const index(list, fPrm);
    EXPECT_GT(index.GetNbIndexes(), 0);
    int32_t cut = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "segment " << i);
      CoupSegE whole;
      list.Couper(segs[i].data(), whole);
      CoupSegE indexed;
      index.Couper(segs[i].data(), indexed);
      EXPECT_EQ(whole.VisibleGlobal(), indexed.VisibleGlobal());
      EXPECT_EQ(Points(whole), Points(indexed));
      if (whole.VisibleGlobal() != zun::kVisible) ++cut;
    }
    for (size_t i = 0; i < faces.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "face " << i);
      CoupFac whole;
      list.Couper(faces[i].data(), whole);
      CoupFac indexed;
      index.Couper(faces[i].data(), indexed);
      ASSERT_EQ(whole.VisibleGlobal(), indexed.VisibleGlobal());
      DecoupFac const& a = whole.GetCoup()->GetDecoup();
      DecoupFac const& b = indexed.GetCoup()->GetDecoup();
      if (whole.VisibleGlobal() == zun::kPartial) {
        ASSERT_EQ(a.GetNbCoupure(), b.GetNbCoupure());
        EXPECT_TRUE(std::equal(a.Tab(), a.Tab() + a.GetNbCoupure(), b.Tab()));
      }
      if (whole.VisibleGlobal() != zun::kVisible) ++cut;
    }
    // Something is hidden: the comparison is not between two untouched answers.
    EXPECT_GT(cut, 10);
  }
}

// The shadows split a whole result group by the sun's masks through the index: groups are walked
// within their reach as the hiding walks them, and both parts must come out as the split by the
// whole list leaves them, group for group and breakpoint for breakpoint.
TEST_F(MaskIndexTest, SplitsGroupsAsTheWholeListSplitsThem) {
  std::array<PVec3, 4> const views = SunsAndAnEye();
  std::mt19937 rng(7);
  auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  RandomWalls(in);
  Lot const all = RandomLots(in);
  std::vector<int64_t> source(3000000 / sizeof(int64_t));
  fPrm.SetObjet(source.data(), static_cast<uint32_t>(source.size() * sizeof(int64_t)));
  PersGroupe* objects = fPrm.GetObjet();
  Fill(*objects, all);
  // The groups and leaves of a part, in the order of a walk, each group by its member count.
  auto shape = [](PersGroupe const& g, std::vector<PersObj const*>& leaves, std::vector<int32_t>& groups) {
    auto walk = [&](PersGroupe const& h, auto const& self) -> void {
      groups.push_back(h.GetNb());
      h.ForEach([&](PersObj const& m) {
        if (m.IsType(kTypePersGroupe)) {
          self(static_cast<PersGroupe const&>(m), self);
        } else {
          leaves.push_back(&m);
        }
      });
    };
    walk(g, walk);
  };
  for (PVec3 const& obs : views) {
    SCOPED_TRACE(testing::Message() << "view " << (&obs - views.data()));
    Masks(obs);
    EqListe const& list = *fPrm.GetMasque();
    EqIndex const index(list, fPrm);
    ASSERT_GT(index.GetNbIndexes(), 0);
    std::vector<int64_t> zones[4];
    PersGroupe* parts[4];
    for (int32_t k = 0; k < 4; ++k) {
      zones[k].assign(3000000 / sizeof(int64_t), 0);
      parts[k] = PersElem::Construit<PersGroupe>(zones[k].data());
      parts[k]->Init(static_cast<uint32_t>(zones[k].size() * sizeof(int64_t)));
    }
    objects->PartieVisibleCache(*parts[0], *parts[1], list);
    objects->PartieVisibleCache(*parts[2], *parts[3], index);
    int32_t cut = 0;
    for (int32_t k = 0; k < 2; ++k) {
      SCOPED_TRACE(k == 0 ? "seen" : "hidden");
      std::vector<PersObj const*> la, lb;
      std::vector<int32_t> ga, gb;
      shape(*parts[k], la, ga);
      shape(*parts[k + 2], lb, gb);
      EXPECT_EQ(ga, gb);
      ASSERT_EQ(la.size(), lb.size());
      for (size_t i = 0; i < la.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "object " << i);
        if (ExpectSameLeaf(*la[i], *lb[i], true) == zun::kPartial) ++cut;
      }
      // Both parts hold something.
      EXPECT_GT(la.size(), 20u);
    }
    // Objects cut across: the masks were met, not only passed by.
    EXPECT_GT(cut, 10);
  }
}

TEST_F(MaskIndexTest, AnObjectMeetsOnlyTheMasksInFrontOfIt) {
  // A row of 100 walls 1500 apart, seen from the front and along a direction: a short segment
  // behind one wall meets that wall's mask and its neighbours' at most.
  for (int32_t i = 0; i < 100; ++i) Wall(XPoint3(1500.0 * i, 0, 0), XPoint3(1500.0 * i + 1000, 200, 2500), i % 2 == 0);
  PVec3 views[2];
  views[0].Init(XPoint3(75500, -20000, 1200));
  views[1].Init(XVecteur3(0.3, -1, 0.2));
  for (PVec3 const& obs : views) {
    Masks(obs);
    EqIndex const index(*fPrm.GetMasque(), fPrm);
    ASSERT_EQ(index.GetNbMasques(), 100);
    EXPECT_EQ(index.GetNbIndexes(), 100);
    EXPECT_EQ(index.GetNbPartout(), 0);
    // Behind wall 50, straight ahead of the eye: the directions around the mean one must not
    // wrap.
    Envelope box;
    box.Init(XPoint3(75200, 3000, 1000), XPoint3(75600, 3000, 1000));
    std::vector<int32_t> met;
    index.Candidats(box, met);
    EXPECT_GE(met.size(), 1u);
    EXPECT_LE(met.size(), 3u);
    // Without the notes every mask is met.
    EqIndex const bare(*fPrm.GetMasque(), fPrm.GetObs(), {});
    bare.Candidats(box, met);
    EXPECT_EQ(met.size(), 100u);
  }
  // Masks of a list that is not the run's own are not noted.
  EqListe* other = PersElem::Construit<EqListe>(fList.data() + fList.size() / 2);
  other->Init(1000000, zun::kHidden);
  other->AjouteFixe(zun::kPartial);
  PrmPers copy;
  copy.Init(fPrm);
  copy.SetMasque(other);
  fBlocs[0]->CalculMasque(copy);
  EXPECT_EQ(other->GetNb(), 2);
  EXPECT_EQ(EqIndex(*other, fPrm).GetNbIndexes(), 0);
}

TEST_F(MaskIndexTest, AStopEndsTheWalkOfManyMasksPromptly) {
  // 600 walls side by side, 1000 long, before a segment running behind all of them, seen from -y.
  // The first key reading is the result group's own poll before the segment; Escape goes down at
  // the next one, which the walk of the masks makes within a few hundred masks: the segment is
  // hidden from its start to the last wall applied, and the far end stays uncut.
  for (int32_t i = 0; i < 600; ++i) Wall(XPoint3(1000.0 * i, 0, 0), XPoint3(1000.0 * i + 1000, 200, 2500), false);
  PVec3 obs;
  obs.Init(XVecteur3(0, -1, 0));
  Masks(obs);
  std::vector<int64_t> zone(100000);
  auto run = [&](bool whole) -> CoupSeg const& {
    fPrm.SetObjet(zone.data(), static_cast<uint32_t>(zone.size() * sizeof(int64_t)));
    fPrm.GetObjet()->AjouteSeg(XPoint3(0, 3000, 1000), XPoint3(600000, 3000, 1000), fAt);
    fPrm.SetMarcheComplete(whole);
    fPrm.CalculVisible();
    return static_cast<PersSeg const&>(*fPrm.GetObjet()->GetFirst()).GetCoup();
  };
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "whole walk" : "index");
    {
      zun::test::AbortAtPoll abort(2);
      KbArretStart(0);
      CoupSeg const& cut = run(whole);
      EXPECT_EQ(KbArret(), 1);
      KbArretEnd();
      EXPECT_EQ(abort.Polls(), 2);
      ASSERT_EQ(cut.GetNbSousSegment(), 1);
      // At most the poll step of masks and the global mask before the stop: 258 walls of 600.
      EXPECT_LE(cut.GetDebutSousSegment(0), static_cast<int32_t>(int64_t{CoupSeg::kFin} * 258 / 600));
      EXPECT_EQ(cut.GetFinSousSegment(0), CoupSeg::kFin);
    }
    // Not asked to stop, every wall hides its stretch.
    KbArretStart(0);
    EXPECT_EQ(run(whole).VisibleGlobal(), zun::kHidden);
    KbArretEnd();
  }
}

}  // namespace
