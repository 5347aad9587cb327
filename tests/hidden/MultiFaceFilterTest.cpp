// The filters with which a wall-face multiface leaves out what its face must not show: the faces
// of the walls joined on it, its openings, the neighbours joined to the wall on other faces, and
// the segments that two filters cut; and the wall-face multifaces of an L and a T built with them,
// alone and in a perspective.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PersSeg.h"
#include "hidden/RunSupport.h"
#include "hidden/WallMaskSupport.h"
#include "model/ElemRelation.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/RecordingVisitor.h"

namespace zun::test {
namespace {

class MultiFaceFilter : public RunTest {
 protected:
  MultiFaceFilter() {
    gBilanPers.Init();
    CoupSeg::InitSurplu(reinterpret_cast<char*>(fSegZone.data()), static_cast<uint32_t>(fSegZone.size() * 8));
    CoupFac::InitSurplu(reinterpret_cast<char*>(fFacZone.data()), static_cast<uint32_t>(fFacZone.size() * 8));
    EqPers::InitAuxil(reinterpret_cast<char*>(fMaskZone.data()), static_cast<uint32_t>(fMaskZone.size() * 8));
    PersObj::InitAuxil(reinterpret_cast<char*>(fAuxZone.data()), static_cast<uint32_t>(fAuxZone.size() * 8));
  }
  ~MultiFaceFilter() override {
    CoupSeg::InitSurplu(nullptr, 0);
    CoupFac::InitSurplu(nullptr, 0);
    PersObj::InitAuxil(nullptr, 0);
  }

  uint32_t AddWall(BlockCorners c) {
    return Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }
  // The mesh showing face `face` of the wall.
  uint32_t FaceMesh(uint32_t wall, short face) { return AddFaceMultiFace(base, wall, face); }
  // The multiface of face `face` of the wall as the junction tools make it: closed to its record's
  // size, with the construction record whose replay rebuilds it from the wall.
  uint32_t JunctionFace(uint32_t wall, short face) {
    uint32_t const room = MultiFace::kTailleMaxFace;
    auto* mesh = new (base.GetNouveau(room)) MultiFace;
    mesh->SetTailleMax(room);
    mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
    mesh->SetTypeMF(face);
    mesh->SetIDPere(wall);
    mesh->FlagOFF(kElemIndependent);
    mesh->FlagON(kElemJunctionFace);
    mesh->CalculTaille(1899);
    mesh->SetTailleMax(mesh->GetTaille());
    Historique* record = nullptr;
    EXPECT_EQ(mesh->GetNewHistorique(&record, 1899, 0, 0), 0);
    EXPECT_EQ(base.AjouterElement(mesh, 0, 0), 0);
    uint32_t const id = mesh->GetID();
    base.Unlock();
    Family(wall);
    return id;
  }
  void Family(uint32_t id) {
    Get(id)->MiseAJourFamille(0);
    base.Unlock();
  }
  // The mesh, locked while an expression uses it.
  Held<MultiFace> M(uint32_t id) { return Held<MultiFace>(base, id); }
  // A mesh of the base's document kept outside its list, so that it may grow up to `room` bytes.
  MultiFace& Loose(short face, uint32_t room = sizeof(MultiFaceFilter::fLoose)) {
    auto* mesh = new (fLoose) MultiFace;
    mesh->SetTailleMax(room);
    mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
    mesh->SetTypeMF(face);
    return *mesh;
  }
  // An opening of the wall through its whole thickness in y, from x0 to x1 and z0 to z1.
  uint32_t AddOpening(uint32_t wall, double x0, double x1, double y0, double y1, double z0, double z1) {
    BlockCorners c = AxisBox(XPoint3(x0, y0, z0), XPoint3(x1, y1, z1));
    uint32_t const id = Add<Ouv>([&](Ouv& o) {
      o.IOuv(c.bas, c.haut, &base, nullptr, 0, wall);
      o.FlagON(kElemDrawnOnScreen);
    });
    Family(wall);
    return id;
  }
  template <class Kind>
  uint32_t AddJunction(uint32_t father, uint32_t mother, short face1, short face2) {
    uint32_t const id = Add<Kind>([&](Kind& j) {
      if constexpr (std::is_same_v<Kind, RaccordL>) j.IRaccordL(&base, nullptr, father, mother, face1, face2);
      if constexpr (std::is_same_v<Kind, RaccordT>) j.IRaccordT(&base, nullptr, father, mother, face1, face2);
      if constexpr (std::is_same_v<Kind, Raccord0>) j.IRaccord0(&base, nullptr, father, mother, face1, face2);
    });
    if (father != 0) Family(father);
    if (mother != 0) Family(mother);
    return id;
  }
  // Wall W2 along x (3000 long from x0, 200 thick from y0, 1000 high) and wall W1 ending on its face
  // y = y0 + 200 over x1 .. x1 + 200, joined by an L or a T; an opening of W2 over opening ..
  // opening + 200, z 200 .. 800; each wall's face at the joint made a multiface as the junction
  // tools make it, and built.
  struct Joint {
    uint32_t w1, w2, end, side;
  };
  Joint Join(uint32_t kind, double x0, double y0, double x1, double opening) {
    Joint j{};
    j.w2 = AddWall(AxisBox(XPoint3(x0, y0, 0), XPoint3(x0 + 3000, y0 + 200, 1000)));
    j.w1 = AddWall(AxisBox(XPoint3(x1, y0 + 200, 0), XPoint3(x1 + 200, y0 + 1200, 1000)));
    AddOpening(j.w2, opening, opening + 200, y0, y0 + 200, 200, 800);
    if (kind == kTypeRaccordL) {
      AddJunction<RaccordL>(j.w1, j.w2, 0, 2);
    } else {
      AddJunction<RaccordT>(j.w1, j.w2, 0, 2);
    }
    j.end = JunctionFace(j.w1, 0);
    j.side = JunctionFace(j.w2, 2);
    EXPECT_EQ(base.ExecuteHistorique(j.end), 0);
    EXPECT_EQ(base.ExecuteHistorique(j.side), 0);
    return j;
  }
  void Kill(uint32_t id, std::initializer_list<uint32_t> families) {
    Get(id)->FlagON(kElemDead);
    Get(id)->SetIDPere(0);
    Get(id)->SetIDMere(0);
    base.Unlock();
    for (uint32_t f : families) Family(f);
  }
  EqListe& NewList(char* zone, uint32_t size) {
    auto* list = PersElem::Construit<EqListe>(zone);
    list->Init(size, zun::kHidden);
    return *list;
  }

  // The visible length the run draws along the vertical line through (x, y): a joint drawn twice
  // counts twice.
  static double DrawnAlong(PersGroupe const& g, double x, double y) {
    double length = 0;
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersGroupe)) length += DrawnAlong(static_cast<PersGroupe&>(o), x, y);
      if (!o.IsType(kTypePersSeg)) return;
      auto const& s = static_cast<PersSeg const&>(o);
      if (s.EstVide() || s.VisibleGlobal() == zun::kHidden) return;
      auto on = [&](XPoint3 const& p) { return std::abs(p.x - x) < 1 && std::abs(p.y - y) < 1; };
      if (!on(s.GetDebut()) || !on(s.GetFin())) return;
      if (s.VisibleGlobal() == zun::kVisible) {
        length += std::abs(s.GetFin().z - s.GetDebut().z);
        return;
      }
      for (int32_t i = 0; i < s.GetNbSousElement(); ++i)
        length += std::abs(s.GetFinSousElement(i).z - s.GetDebutSousElement(i).z);
    });
    return length;
  }

  std::vector<int64_t> fSegZone = std::vector<int64_t>(CoupSegM::Taille(400) / 8 + 1);
  std::vector<int64_t> fFacZone = std::vector<int64_t>(2000000 / 8);
  std::vector<int64_t> fMaskZone = std::vector<int64_t>(400000 / 8);
  std::vector<int64_t> fAuxZone = std::vector<int64_t>(400000 / 8);
  alignas(8) char fLoose[4000] = {};
  alignas(8) char fZone1[8192] = {};
  alignas(8) char fZone2[8192] = {};
  EqListe& f1 = NewList(fZone1, sizeof fZone1);
  EqListe& f2 = NewList(fZone2, sizeof fZone2);
};

TEST_F(MultiFaceFilter, AWallWithoutNeighboursOrAMissingWallHidesNothing) {
  uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(1000, 200, 1000)));
  uint32_t const mesh = FaceMesh(wall, 1);
  for (auto op : {&MultiFace::CalculFiltreVoisin1, &MultiFace::CalculFiltreVoisin2}) {
    ((*M(mesh)).*op)(&f1, wall);
    // The fixed pre-test, then the fixed '__VI' that keeps the list from counting as empty.
    EXPECT_EQ(f1.GetNb(), 2);
    EXPECT_FALSE(f1.EstVide());
    EXPECT_EQ(f1.ExactVoirP(XPoint3(500, 100, 500)), zun::kVisible);
    // An id that names no wall, or names something else, leaves the fixed pre-test alone.
    for (uint32_t missing : {0u, mesh, 999u}) {
      ((*M(mesh)).*op)(&f1, missing);
      EXPECT_EQ(f1.GetNb(), 1) << missing;
    }
    ((*M(mesh)).*op)(nullptr, wall);  // no filter: nothing to do, no crash
  }
  EXPECT_EQ(Anomalies(), std::vector<int32_t>{});
}

TEST_F(MultiFaceFilter, NeighboursJoinedOnAnotherFaceByTOrPlainJunctionsAreHidden) {
  // The wall along x and a neighbour box beyond its end; the mesh shows face 1 of the wall.
  uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(1000, 200, 1000)));
  uint32_t const other = AddWall(AxisBox(XPoint3(1000, 0, 0), XPoint3(1200, 1000, 1000)));
  uint32_t const mesh = FaceMesh(wall, 1);
  XPoint3 const insideOther(1100, 500, 500);
  struct Case {
    const char* name;
    uint32_t kind;
    bool wallIsMother;
    short faceOnWall;
    bool hides;
  };
  Case const cases[] = {
      {"T, the wall as mother, joined on this face", kTypeRaccordT, true, 1, false},
      {"T, the wall as mother, joined on another face", kTypeRaccordT, true, 2, true},
      {"T, the wall as father, joined on another face", kTypeRaccordT, false, 2, true},
      {"T, joined on this face with a high byte set", kTypeRaccordT, true, 0x101, false},
      {"plain, the wall as father, joined on another face", kTypeRaccord0, false, 3, true},
      {"L junctions never count", kTypeRaccordL, true, 2, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t const father = c.wallIsMother ? other : wall;
    uint32_t const mother = c.wallIsMother ? wall : other;
    short const face1 = c.wallIsMother ? 0 : c.faceOnWall;
    short const face2 = c.wallIsMother ? c.faceOnWall : 0;
    uint32_t junction = 0;
    if (c.kind == kTypeRaccordT)
      junction =
          Add<RaccordT>([&](RaccordT& j) { j.IRaccordT(&base, nullptr, father, mother, face1, face2); });
    if (c.kind == kTypeRaccord0)
      junction =
          Add<Raccord0>([&](Raccord0& j) { j.IRaccord0(&base, nullptr, father, mother, face1, face2); });
    if (c.kind == kTypeRaccordL)
      junction =
          Add<RaccordL>([&](RaccordL& j) { j.IRaccordL(&base, nullptr, father, mother, face1, face2); });
    Family(wall);
    Family(other);
    for (auto op : {&MultiFace::CalculFiltreVoisin1, &MultiFace::CalculFiltreVoisin2}) {
      ((*M(mesh)).*op)(&f1, wall);
      EXPECT_EQ(f1.ExactVoirP(insideOther), c.hides ? zun::kHidden : zun::kVisible);
      EXPECT_EQ(f1.ExactVoirP(XPoint3(500, 100, 2000)), zun::kVisible);
    }
    Get(junction)->FlagON(kElemDead);
    Get(junction)->SetIDPere(0);
    Get(junction)->SetIDMere(0);
    base.Unlock();
    Family(wall);
    Family(other);
  }
}

TEST_F(MultiFaceFilter, ASegmentKeepsOnlyThePartsBothFiltersShow) {
  uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(1000, 200, 1000)));
  uint32_t const other = AddWall(AxisBox(XPoint3(400, -500, 0), XPoint3(600, 0, 1000)));
  MultiFace& mesh = Loose(3);
  Add<RaccordT>([&](RaccordT& j) { j.IRaccordT(&base, nullptr, other, wall, 2, 1); });
  Family(wall);
  Family(other);
  mesh.CalculFiltreVoisin1(&f1, wall);
  f2.Init(sizeof fZone2, zun::kHidden);
  f2.AjouteFixe(zun::kPartial);
  ASSERT_TRUE(f2.EstVide());

  // Across the neighbour: the two visible ends, each a segment of the mesh.
  XPoint3 a(0, 0, 500);
  XPoint3 b(1000, 0, 500);
  mesh.AddSegFiltre(a, b, f1, f2);
  EXPECT_EQ(mesh.GetNbSegment(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    XPoint3 p, q;
    mesh.GetSegment(i, p, q);
    double const lo = std::min(p.x, q.x), hi = std::max(p.x, q.x);
    EXPECT_TRUE((lo < 1 && std::abs(hi - 400) < 1) || (std::abs(lo - 600) < 1 && hi > 999))
        << lo << " " << hi;
  }
  // A second filter that hides all that is left adds nothing.
  mesh.CalculFiltreVoisin1(&f2, wall);
  f2.AjouteFixe(zun::kHidden);
  XPoint3 c(0, 0, 800);
  XPoint3 d(1000, 0, 800);
  mesh.AddSegFiltre(c, d, f1, f2);
  EXPECT_EQ(mesh.GetNbSegment(), 2u);
}

TEST_F(MultiFaceFilter, AWallWithoutChildrenOrAMissingWallGivesTheFixedPreTestOnly) {
  uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(1000, 200, 1000)));
  uint32_t const mesh = FaceMesh(wall, 0);
  auto enfant = [&](EqListe* f, uint32_t b) { M(mesh)->CalculFiltreEnfant(f, b, 1); };
  auto ouv = [&](EqListe* f, uint32_t b) { M(mesh)->CalculFiltreOuv(f, b); };
  auto sansTab = [&](EqListe* f, uint32_t b) { M(mesh)->CalculFiltreOuvSansTab(f, b); };
  for (auto const& op :
       {std::function<void(EqListe*, uint32_t)>(enfant), std::function<void(EqListe*, uint32_t)>(ouv),
        std::function<void(EqListe*, uint32_t)>(sansTab)}) {
    for (uint32_t id : {wall, 0u, mesh, 999u}) {
      f1.AjouteFixe(zun::kHidden);  // whatever the list held before is emptied
      op(&f1, id);
      EXPECT_EQ(f1.GetNb(), 1) << id;
      EXPECT_TRUE(f1.EstVide());
    }
    op(nullptr, wall);
  }
  EXPECT_EQ(Anomalies(), std::vector<int32_t>{});
}

TEST_F(MultiFaceFilter, OpeningsAreCutOutAsTheirFlagsSay) {
  uint32_t const wall = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(1000, 200, 1000)));
  uint32_t const mesh = FaceMesh(wall, 0);
  uint32_t const opening = AddOpening(wall, 400, 600, 0, 200, 200, 800);
  XPoint3 const inHole(500, 100, 500);
  XPoint3 const beside(200, 100, 500);
  struct Case {
    const char* name;
    bool shown;
    bool sansTab;
    bool enfant, ouv, ouvSansTab;  // whether each filter hides the inside of the hole
  };
  Case const cases[] = {
      {"shown, with reveals", true, false, true, true, false},
      {"shown, without reveals", true, true, true, true, true},
      {"not shown, with reveals", false, false, false, true, false},
      {"not shown, without reveals", false, true, false, true, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    auto& o = *Get<Ouv>(opening);
    o.FlagON(kElemDrawnOnScreen);
    if (!c.shown) o.FlagOFF(kElemOnScreen);
    o.SetOuvSansTab(c.sansTab ? 1 : 0);
    base.Unlock();
    auto check = [&](bool hides) {
      ASSERT_EQ(f1.GetNb(), hides ? 2 : 1);
      if (!hides) return;  // the fixed pre-test alone: an empty filter, which hides nothing
      EXPECT_EQ(f1.ExactVoirP(inHole), zun::kHidden);
      EXPECT_EQ(f1.ExactVoirP(beside), zun::kVisible);
    };
    M(mesh)->CalculFiltreEnfant(&f1, wall, 0);
    check(c.enfant);
    M(mesh)->CalculFiltreOuv(&f1, wall);
    check(c.ouv);
    M(mesh)->CalculFiltreOuvSansTab(&f1, wall);
    check(c.ouvSansTab);
  }
  EXPECT_EQ(Anomalies(), std::vector<int32_t>{});
}

// Wall A along x ends on wall B: A's end face (face 1, x = 1000) lies on B's start face (face 3).
// Which junctions bring B's face into the joined-face filter of A's face 1, and which make B a
// neighbour instead: an L's face word counts by its low byte, a T's or plain junction's whole.
TEST_F(MultiFaceFilter, TheJoinedFaceFilterReadsLJunctionsByTheLowByteAndTJunctionsWhole) {
  uint32_t const a = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(1000, 200, 1000)));
  uint32_t const b = AddWall(AxisBox(XPoint3(1000, -400, 0), XPoint3(1200, 600, 1000)));
  uint32_t const mesh = FaceMesh(a, 1);
  XPoint3 const onJoint(1000, 100, 500);
  struct Case {
    const char* name;
    uint32_t kind;
    bool aIsMother;
    short wordOnA;
    bool joined;     // CalculFiltreEnfant adds B's face filter
    bool neighbour;  // CalculFiltreVoisin1 hides B
  };
  Case const cases[] = {
      {"L on this face", kTypeRaccordL, false, 0x0001, true, false},
      {"L on this face, high byte set", kTypeRaccordL, true, 0x0201, true, false},
      {"L on another face", kTypeRaccordL, false, 0x0002, false, false},
      {"T on this face", kTypeRaccordT, true, 0x0001, true, false},
      {"T on this face, high byte set", kTypeRaccordT, true, 0x0201, false, false},
      {"T on another face", kTypeRaccordT, false, 0x0002, false, true},
      {"plain on this face", kTypeRaccord0, false, 0x0001, true, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t const father = c.aIsMother ? b : a;
    uint32_t const mother = c.aIsMother ? a : b;
    short const face1 = c.aIsMother ? 3 : c.wordOnA;
    short const face2 = c.aIsMother ? c.wordOnA : 3;
    uint32_t junction = 0;
    if (c.kind == kTypeRaccordL) junction = AddJunction<RaccordL>(father, mother, face1, face2);
    if (c.kind == kTypeRaccordT) junction = AddJunction<RaccordT>(father, mother, face1, face2);
    if (c.kind == kTypeRaccord0) junction = AddJunction<Raccord0>(father, mother, face1, face2);
    M(mesh)->CalculFiltreEnfant(&f1, a, 0);
    EXPECT_EQ(f1.GetNb(), c.joined ? 2 : 1);
    if (c.joined) {
      EXPECT_EQ(f1.ExactVoirP(onJoint), zun::kHidden);
      // Outside B's section the face stays.
      EXPECT_EQ(f1.ExactVoirP(XPoint3(1000, 100, 1500)), zun::kVisible);
    }
    M(mesh)->CalculFiltreVoisin1(&f1, a);
    EXPECT_EQ(f1.ExactVoirP(XPoint3(1100, 500, 500)), c.neighbour ? zun::kHidden : zun::kVisible);
    Kill(junction, {a, b});
  }
  // A junction naming no mother is skipped.
  uint32_t const lost = AddJunction<RaccordL>(a, 0, 1, 3);
  M(mesh)->CalculFiltreEnfant(&f1, a, 1);
  EXPECT_EQ(f1.GetNb(), 1);
  Kill(lost, {a});
  EXPECT_EQ(Anomalies(), std::vector<int32_t>{});
}

TEST_F(MultiFaceFilter, SwitchingOffHidesTheJoinedWallsEdgesAlongItsJoinedFaceOnly) {
  uint32_t const a = AddWall(AxisBox(XPoint3(0, 0, 0), XPoint3(1000, 200, 1000)));
  uint32_t const b = AddWall(AxisBox(XPoint3(1000, -400, 0), XPoint3(1200, 600, 1000)));
  uint32_t const mesh = FaceMesh(a, 1);
  AddJunction<RaccordT>(a, b, 1, 3);
  auto edges = [&](uint32_t w) {
    uint32_t const v = Get<Bloc>(w)->GetVisibilite();
    base.Unlock();
    return v;
  };
  uint32_t const aBefore = edges(a);
  uint32_t const bBefore = edges(b);
  ASSERT_TRUE((bBefore & Bloc::MasqueFace(3)) != 0);
  M(mesh)->CalculFiltreEnfant(&f1, a, 0);
  EXPECT_EQ(edges(a), aBefore);
  EXPECT_EQ(edges(b), bBefore);
  M(mesh)->CalculFiltreEnfant(&f1, a, 1);
  EXPECT_EQ(edges(a), aBefore);
  EXPECT_EQ(edges(b), bBefore & ~Bloc::MasqueFace(3));
}

// Wall W1 ends on the face y = 200 of wall W2 (3000 long on x): at W2's end for an L, in its middle
// for a T, an opening of W2 just beside the joint. Each wall's face at the joint becomes a
// multiface cut by the filters: W1's end face, wholly joined, keeps no facet; W2's face loses the
// joint and the opening; each wall leaves the edges of its joined face to the other's multiface.
TEST_F(MultiFaceFilter, JunctionFacesOfAnLAndATAreCutByTheFilters) {
  struct Case {
    const char* name;
    uint32_t kind;
    double x1;       // W1 spans x1 .. x1 + 200
    double opening;  // the opening spans this .. + 200 on x, 200 .. 800 on z
  };
  Case const cases[] = {{"L", kTypeRaccordL, 0, 300}, {"T", kTypeRaccordT, 1400, 1700}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    auto const [w1, w2, end, side] = Join(c.kind, 0, 0, c.x1, c.opening);

    EXPECT_EQ(M(end)->GetNbFacette3() + M(end)->GetNbFacette4(), 0u);
    Held<MultiFace> const held = M(side);
    MultiFace const& m = *held;
    EXPECT_GT(m.GetNbFacette4(), 0u);
    auto covered = [&](double x, double z) {
      XPoint3 const p(x, 200, z);
      for (uint32_t i = 0; i < m.GetNbFacette4(); ++i) {
        XPoint3 q[4];
        m.GetFacette4(i, q[0], q[1], q[2], q[3]);
        if (MultiFace::FaceContient(p, q, 4)) return true;
      }
      for (uint32_t i = 0; i < m.GetNbFacette3(); ++i) {
        XPoint3 q[3];
        m.GetFacette3(i, q[0], q[1], q[2]);
        if (MultiFace::FaceContient(p, q, 3)) return true;
      }
      return false;
    };
    EXPECT_FALSE(covered(c.x1 + 100, 500));       // the joint
    EXPECT_FALSE(covered(c.opening + 100, 500));  // the opening
    EXPECT_TRUE(covered(c.opening + 100, 900));   // above the opening
    EXPECT_TRUE(covered(2500, 500));
    if (c.x1 > 0) EXPECT_TRUE(covered(c.x1 - 100, 500));

    // The face's edges stop at the joint, and the joint's sides are drawn by W2's face.
    bool jointSide = false;
    bool openingSide = false;
    for (uint32_t i = 0; i < m.GetNbSegment(); ++i) {
      XPoint3 a, b;
      m.GetSegment(i, a, b);
      EXPECT_NEAR(a.y, 200, 1);
      EXPECT_NEAR(b.y, 200, 1);
      XPoint3 const mid((a.x + b.x) / 2, 200, (a.z + b.z) / 2);
      EXPECT_FALSE(mid.x > c.x1 + 1 && mid.x < c.x1 + 199) << mid.x << " " << mid.z;
      bool const vertical = std::abs(a.x - b.x) < 1;
      jointSide = jointSide || (vertical && std::abs(a.x - (c.x1 + 200)) < 1);
      openingSide = openingSide || (vertical && std::abs(a.x - c.opening) < 1 && mid.z > 200 && mid.z < 800);
    }
    EXPECT_TRUE(jointSide);
    EXPECT_TRUE(openingSide);

    // Each wall's own edges along its joined face are left to the other's multiface.
    EXPECT_EQ(Get<Bloc>(w1)->GetVisibilite() & Bloc::MasqueFace(0), 0u);
    base.Unlock();
    EXPECT_EQ(Get<Bloc>(w2)->GetVisibilite() & Bloc::MasqueFace(2), 0u);
    base.Unlock();
    EXPECT_TRUE(M(side)->IsCoherent());
  }
}

// The same L and T in a perspective seen from beyond the joint: each inner corner of the joint is
// drawn once, by the joined face's multiface, and the seam where the two walls' outer faces meet in
// one plane is not drawn.
TEST_F(MultiFaceFilter, APerspectiveDrawsEachJointOnce) {
  struct Case {
    const char* name;
    uint32_t kind;
    double x1;                    // W1 spans x1 .. x1 + 200
    std::vector<double> corners;  // the joint's inner corners on W2's face y = 200
  };
  // The T stands well aside of the L, where neither hides the other.
  Case const cases[] = {{"L", kTypeRaccordL, 0, {200}}, {"T", kTypeRaccordT, 11400, {11400, 11600}}};
  for (Case const& c : cases) {
    Join(c.kind, c.x1 < 10000 ? 0 : 10000, 0, c.x1, c.x1 + 300);
  }
  // Seen from beyond the joint, once from each side: W1 hides the corner on its far side.
  for (double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    PrepareRun(fRun);
    fRun.SetObs(Direction(0.4 * side, 1, 0.6));
    SizeAndPlace();
    Build(false);
    fRun.CalculVisible();
    PersGroupe const& result = *fRun.GetObjet();
    for (Case const& c : cases) {
      SCOPED_TRACE(c.name);
      for (double x : c.corners) {
        bool const seen = (x > c.x1 + 100) == (side > 0);
        EXPECT_NEAR(DrawnAlong(result, x, 200), seen ? 1000 : 0, 2) << x;
      }
      // The opening beside the joint shows its near side.
      if (side > 0) EXPECT_GE(DrawnAlong(result, c.x1 + 300, 200), 598);
    }
    // The L's outer faces meet in the plane x = 0: no seam between them.
    EXPECT_NEAR(DrawnAlong(result, 0, 200), 0, 2);
  }
}

// Streamed to a visitor (the OpenGL view, the exports), the wall whose face became a multiface
// gives that face once, through the multiface: the face less the joint and the opening, and no
// edge across the joint.
TEST_F(MultiFaceFilter, AWallStreamsItsJunctionFaceOnceThroughItsMultiface) {
  struct Case {
    const char* name;
    uint32_t kind;
    double x1;  // W1 spans x1 .. x1 + 200 on W2's face y = 200
  };
  Case const cases[] = {{"L", kTypeRaccordL, 0}, {"T", kTypeRaccordT, 1400}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case apart from the other.
    double const dy = c.kind == kTypeRaccordL ? 0 : 10000;
    uint32_t const w2 = Join(c.kind, 0, dy, c.x1, c.x1 + 300).w2;

    RecordingVisitor visitor;
    int32_t const masks = EqPers::GetAuxil()->GetNb();
    EXPECT_EQ(Held<Bloc>(base, w2)->DoSegFac34(visitor), 0);
    EXPECT_EQ(EqPers::GetAuxil()->GetNb(), masks);
    auto onFace = [&](std::vector<XPoint3> const& p) {
      return std::all_of(p.begin(), p.end(), [&](XPoint3 const& q) { return std::abs(q.y - (dy + 200)) < 1; });
    };
    double area = 0;
    for (Primitive const& f : visitor.calls) {
      if (!onFace(f.points)) continue;
      std::vector<XPoint3> const& q = f.points;
      if (f.what == "fac3") area += 0.5 * ((q[1] - q[0]) ^ (q[2] - q[0])).Norme();
      if (f.what == "fac4") area += 0.5 * ((q[2] - q[0]) ^ (q[3] - q[1])).Norme();
      if (f.what == "seg") {
        double const mid = (q[0].x + q[1].x) / 2;
        EXPECT_FALSE(mid > c.x1 + 1 && mid < c.x1 + 199) << "an edge across the joint at " << mid;
      }
    }
    // The face, less the joint (200 x 1000) and the opening (200 x 600), within the widening of
    // the cutting planes along the cut's edges.
    EXPECT_NEAR(area, 3000.0 * 1000 - 200.0 * 1000 - 200.0 * 600, 500);
  }
}

TEST_F(MultiFaceFilter, EmptyingAMeshNeedsRoomForAnEmptyRecord) {
  MultiFace& mesh = Loose(1);
  mesh.AjouterSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  EXPECT_EQ(mesh.SetNbPSFMini(), 0);
  EXPECT_EQ(mesh.GetNbSegment(), 0u);
  EXPECT_EQ(mesh.GetNbPoint(), 0u);
  EXPECT_EQ(mesh.GetTaille(), MultiFace::EvalueTaille(0, 0, 0, 0));

  mesh.AjouterSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  mesh.SetTailleMax(MultiFace::EvalueTaille(0, 0, 0, 0) - 8);
  EXPECT_EQ(mesh.SetNbPSFMini(), -1);
  EXPECT_EQ(mesh.GetNbSegment(), 1u);
  EXPECT_EQ(mesh.GetNbPoint(), 2u);
}

}  // namespace
}  // namespace zun::test
