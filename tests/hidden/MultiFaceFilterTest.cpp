// The filters with which a wall-face multiface leaves out what its face must not show: the
// neighbours joined to the wall on other faces, and the segments that two filters cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "model/ElemRelation.h"
#include "model/ElementTestSupport.h"

namespace zun::test {
namespace {

class MultiFaceFilter : public ElementBase {
 protected:
  MultiFaceFilter() { gBilanPers.Init(); }

  uint32_t AddWall(BlockCorners c) {
    return Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }
  // The mesh showing face `face` of the wall, in a record of `room` bytes.
  uint32_t FaceMesh(uint32_t wall, short face, uint32_t room = 4000) {
    auto* mesh = new (base.GetNouveau(room)) MultiFace;
    mesh->SetTailleMax(room);
    mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
    mesh->SetTypeMF(face);
    mesh->SetIDPere(wall);
    mesh->FlagON(kElemJunctionFace);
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
  MultiFace& M(uint32_t id) {
    auto* m = Get<MultiFace>(id);
    base.Unlock();
    return *m;
  }
  // A mesh of the base's document kept outside its list, so that it may grow up to `room` bytes.
  MultiFace& Loose(short face, uint32_t room = sizeof(MultiFaceFilter::fLoose)) {
    auto* mesh = new (fLoose) MultiFace;
    mesh->SetTailleMax(room);
    mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
    mesh->SetTypeMF(face);
    return *mesh;
  }
  EqListe& NewList(char* zone, uint32_t size) {
    auto* list = PersElem::Construit<EqListe>(zone);
    list->Init(size, zun::kHidden);
    return *list;
  }

  EngineTolerances fTolerances;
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
    (M(mesh).*op)(&f1, wall);
    // The fixed pre-test, then the fixed '__VI' that keeps the list from counting as empty.
    EXPECT_EQ(f1.GetNb(), 2);
    EXPECT_FALSE(f1.EstVide());
    EXPECT_EQ(f1.ExactVoirP(XPoint3(500, 100, 500)), zun::kVisible);
    // An id that names no wall, or names something else, leaves the fixed pre-test alone.
    for (uint32_t missing : {0u, mesh, 999u}) {
      (M(mesh).*op)(&f1, missing);
      EXPECT_EQ(f1.GetNb(), 1) << missing;
    }
    (M(mesh).*op)(nullptr, wall);  // no filter: nothing to do, no crash
  }
  EXPECT_TRUE(Anomalies().empty());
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
      (M(mesh).*op)(&f1, wall);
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
