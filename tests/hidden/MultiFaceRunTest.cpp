// Multifaces in hidden-line runs: their estimates, facet volumes and masks in every mask mode, the
// section lines of their facets, their explosion for visitors, and whole runs in which a mesh
// hides (or, with segments only, does not hide) what lies behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "RunSupport.h"
#include "elements/blocks/Bloc.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PersFac.h"
#include "hidden/PersSeg.h"
#include "hidden/PrsMltFc.h"
#include "hidden/VolConvexe.h"
#include "hidden/VolFac.h"
#include "model/RecordingVisitor.h"

namespace zun::test {
namespace {

class MultiFaceRun : public RunTest {
 protected:
  MultiFaceRun() { gBilanPers.Init(); }

  // A mesh of `room` bytes filled by `fill`, in the base.
  uint32_t Mesh(std::function<void(MultiFace&)> const& fill, uint32_t room = 8000, uint32_t father = 0) {
    auto* mesh = new (base.GetNouveau(room)) MultiFace;
    mesh->SetTailleMax(room);
    mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
    fill(*mesh);
    if (father != 0) mesh->SetIDPere(father);
    EXPECT_EQ(base.AjouterElement(mesh, 0, 0), 0);
    uint32_t const id = mesh->GetID();
    base.Unlock();
    if (father != 0) {
      Get(father)->MiseAJourFamille(0);
      base.Unlock();
    }
    return id;
  }
  // One triangle and one quadrilateral side by side in the plane y = 0.
  uint32_t TriangleAndQuad() {
    return Mesh([](MultiFace& m) {
      m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 0, 100));
      m.AjouterFacette4(XPoint3(200, 0, 0), XPoint3(300, 0, 0), XPoint3(300, 0, 100), XPoint3(200, 0, 100));
    });
  }
  // The mesh, locked while an expression uses it.
  Held<MultiFace> M(uint32_t id) { return Held<MultiFace>(base, id); }

  // A run writing into its own result group, volume group and mask list.
  void Containers(PrmPers& run) {
    fArena.assign(300000 / sizeof(int64_t), 0);
    auto* at = reinterpret_cast<char*>(fArena.data());
    run.SetPlace(at, 100000, 100000, 100000);
  }

  // The sub-lists in a run's mask list (its fixed global mask left out) and their members.
  static std::vector<EqListe const*> SubLists(EqListe const& list) {
    std::vector<EqListe const*> out;
    EqPers const* m = list.GetFirst();
    for (int32_t i = 1; i < list.GetNb(); ++i, m = EqListe::GetNext(m)) {
      if (auto const* sub = dynamic_cast<EqListe const*>(m)) out.push_back(sub);
    }
    return out;
  }

  std::vector<int64_t> fArena;
};

// ---------------------------------------------------------------- estimates

TEST_F(MultiFaceRun, EstimatesCountFacetsAndLeaveSegmentOnlyMeshesOut) {
  uint32_t const both = TriangleAndQuad();
  uint32_t const lines = Mesh([](MultiFace& m) {
    m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
    m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(0, 100, 0));
  });
  // One list header, one 11-plane pre-test and room for three 4-plane masks (a quadrilateral may
  // become two triangles).
  EXPECT_EQ(M(both)->GetTailleMasque(),
            EqListe::EvalueTaille() + Faclip::EvalueTaille(11) + 3 * Faclip::EvalueTaille(4));
  uint32_t const head = std::max(VolConvexe::EvalueTaille(), VolGroupe::EvalueTaille());
  EXPECT_EQ(M(both)->GetTailleVolume(), head + VolFac3::EvalueTaille() + VolFac4::EvalueTaille());
  EXPECT_EQ(M(both)->GetTailleSeg(), 0u);

  EXPECT_EQ(M(lines)->GetTailleVolume(), 0u);
  EXPECT_EQ(M(lines)->GetTailleMasque(), 0u);
  EXPECT_EQ(M(lines)->GetTailleMasqueCoupe(fRun), 0u);
  EXPECT_EQ(M(lines)->GetTailleSeg(), 2 * PersSeg::EvalueTaille());

  // Without cut hiding the masks are built once; with it, once per cut domain the box meets, none
  // when it meets none.
  EXPECT_EQ(M(both)->GetTailleMasqueCoupe(fRun), M(both)->GetTailleMasque());
  PrmCoupe cut;
  XPlan const floor(XPoint3(0, 0, 50), XVecteur3(0, 0, 1));
  cut.InitCoupe(floor);
  fRun.SetCoupe(cut);
  fRun.MakeCacheCoupe(1);
  EXPECT_EQ(M(both)->GetTailleMasqueCoupe(fRun), 2 * M(both)->GetTailleMasque());
  cut.InitCoupe(XPlan(XPoint3(0, 0, 5000), XVecteur3(0, 0, 1)));
  fRun.SetCoupe(cut);
  EXPECT_EQ(M(both)->GetTailleMasqueCoupe(fRun), M(both)->GetTailleMasque());
}

// ---------------------------------------------------------------- volumes and masks

TEST_F(MultiFaceRun, OneFacetVolumePerFacetAndOneMaskSubListBehindTheBoxPreTest) {
  uint32_t const id = TriangleAndQuad();
  Containers(fRun);
  M(id)->CreeVolume(fRun);
  ASSERT_EQ(fRun.GetVolume()->GetNb(), 1);
  auto const* sub = dynamic_cast<VolGroupe const*>(fRun.GetVolume()->GetFirst());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetNb(), 2);
  EXPECT_LE(fRun.GetTailleActuelleV(), VolGroupe::EvalueTaille() + M(id)->GetTailleVolume());

  uint32_t const before = fRun.GetTailleActuelleM();
  M(id)->CreeMasque(fRun);
  std::vector<EqListe const*> lists = SubLists(*fRun.GetMasque());
  ASSERT_EQ(lists.size(), 1u);
  // The pre-test and one mask per facet.
  EXPECT_EQ(lists[0]->GetNb(), 3);
  EXPECT_LE(fRun.GetTailleActuelleM() - before, M(id)->GetTailleMasque());
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(MultiFaceRun, WithoutAnObserverNoMaskIsBuiltButTheVolumeIs) {
  uint32_t const id = TriangleAndQuad();
  fRun.SetObs();
  Containers(fRun);
  M(id)->CreeMasque(fRun);
  M(id)->CreeMasqueSansCoupe(fRun);
  M(id)->CreeMasqueInterCoupe(fRun, 0);
  EXPECT_EQ(fRun.GetMasque()->GetNb(), 1);
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{174, 176, 178}));
  M(id)->CreeVolume(fRun);
  EXPECT_EQ(fRun.GetVolume()->GetNb(), 1);
}

TEST_F(MultiFaceRun, InteriorHidingChangesTheKindOfEquationsNotTheirNumber) {
  uint32_t const id = TriangleAndQuad();
  struct Seen {
    int32_t members;
    CodeVoir deciding;
    std::vector<CodeVoir> kinds;  // each facet mask's deciding answer
  };
  auto build = [&](bool interior) {
    PrmPers run;
    PrepareRun(run);
    if (interior) {
      run.MaskMode().MakeCacheInt();
    } else {
      run.MaskMode().MakeCacheExt();
    }
    Containers(run);
    M(id)->CreeMasque(run);
    std::vector<EqListe const*> lists = SubLists(*run.GetMasque());
    Seen s{0, 0, {}};
    if (lists.size() != 1) return s;
    s.members = lists[0]->GetNb();
    s.deciding = lists[0]->GetVue();
    EqPers const* m = lists[0]->GetFirst();
    for (int32_t i = 1; i < lists[0]->GetNb(); ++i, m = EqListe::GetNext(m)) {
      auto const* f = dynamic_cast<Faclip const*>(m);
      s.kinds.push_back(f == nullptr ? 0 : f->GetVue());
    }
    return s;
  };
  Seen const in = build(true);
  Seen const out = build(false);
  EXPECT_EQ(in.members, 3);
  EXPECT_EQ(out.members, in.members);
  EXPECT_EQ(in.deciding, zun::kHidden);
  EXPECT_EQ(out.deciding, zun::kVisible);
  // The same facets give face masks (hidden behind them) one way, clip masks the other.
  EXPECT_EQ(in.kinds, (std::vector<CodeVoir>(2, zun::kVisible)));
  EXPECT_EQ(out.kinds, (std::vector<CodeVoir>(2, zun::kHidden)));
}

TEST_F(MultiFaceRun, ASectionMasksByTheOpacityOfWhereTheMeshLies) {
  // A vertical quadrilateral from z = -150 to z = 150, in front of the eye.
  uint32_t const id = Mesh([](MultiFace& m) {
    m.AjouterFacette4(XPoint3(0, 0, -150), XPoint3(300, 0, -150), XPoint3(300, 0, 150), XPoint3(0, 0, 150));
  });
  struct Case {
    const char* name;
    double planeZ;    // one cut plane, its visible side up and opaque
    size_t subLists;  // mask sub-lists added
    bool masks;       // IsMasqueCoupe
  };
  Case const cases[] = {
      {"below the opaque side: in no opaque domain", 1000, 0, false},
      {"wholly inside the opaque side", -1000, 1, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    PrmPers run;
    PrepareRun(run);
    Containers(run);
    PrmCoupe cut;
    cut.InitCoupe(XPlan(XPoint3(0, 0, c.planeZ), XVecteur3(0, 0, 1)));
    run.SetCoupe(cut);
    run.MakeCacheCoupe(1);
    M(id)->CreeMasqueCoupe(run);
    EXPECT_EQ(SubLists(*run.GetMasque()).size(), c.subLists);
    EXPECT_EQ(M(id)->IsMasqueCoupe(run), c.masks);
  }
  // Straddling two planes whose three domains are all drawn and opaque: one sub-list per domain.
  PrmPers run;
  PrepareRun(run);
  Containers(run);
  PrmCoupe cut;
  XPlan const planes[2] = {XPlan(XPoint3(0, 0, -50), XVecteur3(0, 0, 1)),
                           XPlan(XPoint3(0, 0, 50), XVecteur3(0, 0, 1))};
  cut.InitCoupe(planes[0]);
  cut.SetPlan(planes, 2, 0);
  cut.SetAttributInter();
  for (int32_t d = 0; d < 3; ++d) cut.SetOpaque(d);
  run.SetCoupe(cut);
  run.MakeCacheCoupe(1);
  EXPECT_TRUE(M(id)->IsMasqueCoupe(run));
  M(id)->CreeMasqueCoupe(run);
  EXPECT_EQ(SubLists(*run.GetMasque()).size(), 3u);
  EXPECT_TRUE(Anomalies().empty());
}

// ---------------------------------------------------------------- section lines

TEST_F(MultiFaceRun, SectionLinesOfTheFacetsThatAPlaneCrosses) {
  XPlan const plane(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  struct Case {
    const char* name;
    XPoint3 corners[3];
    std::vector<XPoint3> line;  // the section line's ends, none for no line
  };
  std::vector<Case> const cases = {
      {"a triangle in the plane", {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 100, 0)}, {}},
      {"an edge in the plane",
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 0, 100)},
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0)}},
      {"a corner in the plane, the others on opposite sides",
       {XPoint3(0, 0, 0), XPoint3(100, 0, 100), XPoint3(100, 0, -100)},
       {XPoint3(0, 0, 0), XPoint3(100, 0, 0)}},
      {"a corner touching the plane", {XPoint3(0, 0, 0), XPoint3(100, 0, 100), XPoint3(0, 0, 100)}, {}},
      {"a plane touching no facet", {XPoint3(0, 0, 10), XPoint3(100, 0, 100), XPoint3(0, 0, 100)}, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t const id =
        Mesh([&](MultiFace& m) { m.AjouterFacette3(c.corners[0], c.corners[1], c.corners[2]); });
    PrmPers run;
    PrepareRun(run);
    Containers(run);
    PrmCoupe cut;
    cut.InitSection(plane);
    run.SetCoupe(cut);
    M(id)->CreeFaceCoupeSeule(run, 0);
    PersGroupe const& g = *run.GetObjet();
    if (c.line.empty()) {
      // The empty section group is not added.
      EXPECT_EQ(g.GetNb(), 0);
      continue;
    }
    ASSERT_EQ(g.GetNb(), 1);
    std::vector<XPoint3> ends;
    g.ForEach([&](PersObj& o) {
      static_cast<PersGroupe&>(o).ForEach([&](PersObj& s) {
        ASSERT_TRUE(s.IsType(kTypePersSeg));
        ends.push_back(static_cast<PersSeg&>(s).GetDebut());
        ends.push_back(static_cast<PersSeg&>(s).GetFin());
      });
    });
    ASSERT_EQ(ends.size(), 2u);
    bool const direct = Near3(ends[0], c.line[0], 1e-6) && Near3(ends[1], c.line[1], 1e-6);
    bool const reverse = Near3(ends[0], c.line[1], 1e-6) && Near3(ends[1], c.line[0], 1e-6);
    EXPECT_TRUE(direct || reverse) << ends[0].x << "," << ends[0].z << " " << ends[1].x << "," << ends[1].z;
  }
  EXPECT_TRUE(Anomalies().empty());
}

TEST_F(MultiFaceRun, SegmentsInTheSectionPlaneAreKeptAndPointSegmentsNever) {
  uint32_t const id = Mesh([](MultiFace& m) {
    m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(100, 0, 0));  // in the plane
    m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(0, 0, 100));  // across it
  });
  PrmPers run;
  PrepareRun(run);
  Containers(run);
  PrmCoupe cut;
  cut.InitSection(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)));
  run.SetCoupe(cut);
  M(id)->CreeFaceCoupeSeule(run, 0);
  EXPECT_EQ(Count(*run.GetObjet(), kTypePersSeg), 1);
  // Without cut both segments become result segments.
  PrmPers plain;
  PrepareRun(plain);
  Containers(plain);
  M(id)->CreeSeg(plain);
  EXPECT_EQ(Count(*plain.GetObjet(), kTypePersSeg), 2);
}

// ---------------------------------------------------------------- result facets

TEST_F(MultiFaceRun, FacetsKeepTheElementsColourAndDegenerateOnesReachTheResultGroup) {
  uint32_t const id = Mesh([](MultiFace& m) {
    m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(0, 0, 100));
    m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 0, 100));
    m.AjouterFacette4(XPoint3(200, 0, 0), XPoint3(300, 0, 0), XPoint3(300, 0, 100), XPoint3(200, 0, 100));
    // A flat triangle, its corners in a line: the builder skips no facet; the result group
    // refuses it.
    m.AjouterFacette3(XPoint3(400, 0, 0), XPoint3(500, 0, 0), XPoint3(600, 0, 0));
    m.SetCouleur(5);
  });
  EXPECT_EQ(M(id)->GetTailleFac(), (M(id)->GetNbFacette3() + M(id)->GetNbFacette4()) * PersFac::EvalueTaille());
  PrmPers run;
  PrepareRun(run);
  run.SetAll(1, 1, 1, 1);
  run.SetCouleurSegFixe(9);
  Containers(run);
  M(id)->CreeObj(run);
  int32_t const facets = Count(*run.GetObjet(), kTypePersFac);
  EXPECT_EQ(facets, 2);
  // The flat facet is found incoherent (its sides parallel) and refused.
  EXPECT_EQ(Anomalies(), (std::vector<int32_t>{935, 937}));
  gBilanPers.Init();
  EXPECT_EQ(Count(*run.GetObjet(), kTypePersSeg), 1);
  std::vector<uint32_t> segColours;
  std::vector<uint32_t> facColours;
  std::function<void(PersGroupe const&)> walk = [&](PersGroupe const& g) {
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersGroupe)) walk(static_cast<PersGroupe&>(o));
      if (o.IsType(kTypePersSeg)) segColours.push_back(o.GetAttribut().GetCouleurSeg());
      if (o.IsType(kTypePersFac)) facColours.push_back(o.GetAttribut().GetCouleurFac());
    });
  };
  walk(*run.GetObjet());
  EXPECT_EQ(segColours, std::vector<uint32_t>{9});
  EXPECT_EQ(facColours, std::vector<uint32_t>(2, M(id)->GetAttributPers().GetCouleurFac()));
  EXPECT_NE(facColours.front(), 9u);
  EXPECT_LE(run.GetTailleActuelleO(), M(id)->GetTailleObj(run));
  // A run without faces gets none; the segments alone stay.
  PrmPers lines;
  PrepareRun(lines);
  Containers(lines);
  M(id)->CreeObj(lines);
  EXPECT_EQ(Count(*lines.GetObjet(), kTypePersFac), 0);
  EXPECT_EQ(Count(*lines.GetObjet(), kTypePersSeg), 1);
  EXPECT_EQ(Anomalies(), std::vector<int32_t>{});
}

TEST_F(MultiFaceRun, FacetsInTheSectionPlaneBecomeSectionFacesWithoutALine) {
  XPlan const plane(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  struct Case {
    const char* name;
    std::function<void(MultiFace&)> fill;
    int32_t facets, lines;
  };
  Case const cases[] = {
      {"a triangle in the plane",
       [](MultiFace& m) { m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 100, 0)); }, 1,
       0},
      {"a quadrilateral in the plane",
       [](MultiFace& m) {
         m.AjouterFacette4(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0));
       },
       1, 0},
      {"a quadrilateral across the plane",
       [](MultiFace& m) {
         m.AjouterFacette4(XPoint3(0, 0, -50), XPoint3(100, 0, -50), XPoint3(100, 0, 50), XPoint3(0, 0, 50));
       },
       0, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t const id = Mesh(c.fill);
    PrmPers run;
    PrepareRun(run);
    run.SetAll(1, 1, 1, 1);
    Containers(run);
    PrmCoupe cut;
    cut.InitSection(plane);
    run.SetCoupe(cut);
    M(id)->CreeFaceCoupeSeule(run, 0);
    ASSERT_EQ(run.GetObjet()->GetNb(), 1);
    EXPECT_EQ(Count(*run.GetObjet(), kTypePersFac), c.facets);
    EXPECT_EQ(Count(*run.GetObjet(), kTypePersSeg), c.lines);
  }
  EXPECT_TRUE(Anomalies().empty());
}

// ---------------------------------------------------------------- explosion for visitors

class NormalRecorder : public RecordingVisitor {
 public:
  explicit NormalRecorder(int32_t kind = kLines) : RecordingVisitor(kind) {}
  short ActionNormal(XVecteur3 const& n) override {
    calls.push_back({"normal", {XPoint3(n.x, n.y, n.z)}, {}, {}});
    return 0;
  }
  std::vector<std::string> Ops() const {
    std::vector<std::string> v;
    for (auto const& c : calls) v.push_back(c.what);
    return v;
  }
};

TEST_F(MultiFaceRun, ExplosionPassesOneNormalPerFacetOrTheBlockFacesNormalOnce) {
  auto fill = [](MultiFace& m) {
    m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(0, 0, 100));
    m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 0, 100));
    m.AjouterFacette4(XPoint3(200, 0, 0), XPoint3(300, 0, 0), XPoint3(300, 0, 100), XPoint3(200, 0, 100));
  };
  uint32_t const free = Mesh(fill);
  NormalRecorder lines;
  EXPECT_EQ(M(free)->DoSegFac34(lines), 0);
  EXPECT_EQ(lines.Ops(), (std::vector<std::string>{"seg", "normal", "fac3", "normal", "fac4"}));
  for (auto const& c : lines.calls) {
    if (c.what != "normal") continue;
    XPoint3 const n = c.points[0];
    EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(n.y), 1.0, 1e-9);  // the facets lie in y = 0
  }

  BlockCorners c = AxisBox(XPoint3(0, -100, 0), XPoint3(300, 0, 100));
  uint32_t const wall = Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  uint32_t const face = Mesh(
      [&](MultiFace& m) {
        fill(m);
        m.SetTypeMF(1);
      },
      8000, wall);
  XVecteur3 const expected = Get<Bloc>(wall)->GetNormal(1);
  base.Unlock();
  NormalRecorder blockLines;
  M(face)->DoSegFac34(blockLines);
  EXPECT_EQ(blockLines.Ops(), (std::vector<std::string>{"normal", "seg", "fac3", "fac4"}));
  EXPECT_TRUE(Near3(blockLines.calls[0].points[0], XPoint3(expected.x, expected.y, expected.z), 1e-9));
  // An exporter of faces gets the facets only.
  NormalRecorder faces(ProcAction::kFaces);
  M(face)->DoSegFac34(faces);
  EXPECT_EQ(faces.Ops(), (std::vector<std::string>{"normal", "fac3", "fac4"}));
}

TEST_F(MultiFaceRun, ExplosionAnswersTheLastNonZeroCodeAndGoesOn) {
  class Answering : public RecordingVisitor {
   public:
    short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
      RecordingVisitor::ActionSeg(a, b);
      return 3;
    }
    short ActionFac3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override {
      RecordingVisitor::ActionFac3(a, b, c);
      return 5;
    }
  };
  uint32_t const id = Mesh([](MultiFace& m) {
    m.AjouterSegment(XPoint3(0, 0, 0), XPoint3(0, 0, 100));
    m.AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 0, 100));
    m.AjouterFacette4(XPoint3(200, 0, 0), XPoint3(300, 0, 0), XPoint3(300, 0, 100), XPoint3(200, 0, 100));
  });
  Answering v;
  EXPECT_EQ(M(id)->DoSegFac34(v), 5);
  EXPECT_EQ(v.calls.back().what, "fac4");
}

// ---------------------------------------------------------------- whole runs

// The state of the result segment from lo to hi, at any depth; 0 when there is none.
CodeVoir SegmentState(PersGroupe const& g, XPoint3 const& lo, XPoint3 const& hi) {
  CodeVoir found = 0;
  g.ForEach([&](PersObj& o) {
    if (o.IsType(kTypePersGroupe)) {
      CodeVoir const inner = SegmentState(static_cast<PersGroupe&>(o), lo, hi);
      if (inner != 0) found = inner;
    } else if (o.IsType(kTypePersSeg)) {
      auto const& s = static_cast<PersSeg&>(o);
      if (s.GetDebut() == lo && s.GetFin() == hi) found = s.VisibleGlobal();
    }
  });
  return found;
}

TEST_F(MultiFaceRun, ARoofOf200TrianglesHidesWhatLiesUnderItAndBareSegmentsHideNothing) {
  // The eye looks down from high above on three lines (meshes of one segment, which hide nothing
  // themselves): one under a roof of 10 x 10 squares of two triangles each, one under the same
  // grid drawn as segments only, one in the open.
  PVec3 eye;
  eye.Init(XPoint3(1000, 50, 1000000));
  fRun.SetObs(eye);
  auto grid = [&](double x0, bool facets) {
    Mesh(
        [&](MultiFace& m) {
          for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
              XPoint3 const a(x0 - 50 + 20.0 * i, -50 + 20.0 * j, 500);
              XPoint3 const b = a + XVecteur3(20, 0, 0), c = a + XVecteur3(20, 20, 0),
                            d = a + XVecteur3(0, 20, 0);
              if (facets) {
                m.AjouterFacette3(a, b, c);
                m.AjouterFacette3(a, c, d);
              } else {
                m.AjouterSegment(a, b);
                m.AjouterSegment(a, d);
              }
            }
          }
        },
        30000);
  };
  auto line = [](int k) { return std::pair(XPoint3(200.0 * k, 0, 100), XPoint3(200.0 * k + 100, 100, 100)); };
  for (int k : {0, 5, 10}) Mesh([&](MultiFace& m) { m.AjouterSegment(line(k).first, line(k).second); });
  grid(0, true);
  grid(1000, false);
  EXPECT_EQ(M(4)->GetNbFacette3(), 200u);
  ASSERT_EQ(SizeAndPlace(), 5u);
  Build(false);
  fRun.CalculVisible();
  PersGroupe const& result = *fRun.GetObjet();
  auto state = [&](int k) { return SegmentState(result, line(k).first, line(k).second); };
  EXPECT_EQ(state(10), zun::kVisible);
  EXPECT_EQ(state(5), zun::kVisible);
  EXPECT_EQ(state(0), zun::kHidden);
  EXPECT_TRUE(Anomalies().empty()) << Anomalies().front();
}

// In a run that produces faces the roof's 200 facets join the result: none is hidden by the
// roof's own masks, and the line under them stays hidden.
TEST_F(MultiFaceRun, ARoofsFacetsAreResultsThatItsOwnMasksLeaveVisible) {
  PVec3 eye;
  eye.Init(XPoint3(0, 50, 1000000));
  fRun.SetObs(eye);
  fRun.SetAll(1, 1, 1, 1);
  XPoint3 const lo(0, 0, 100);
  XPoint3 const hi(100, 100, 100);
  Mesh([&](MultiFace& m) { m.AjouterSegment(lo, hi); });
  Mesh(
      [&](MultiFace& m) {
        for (int i = 0; i < 10; ++i) {
          for (int j = 0; j < 10; ++j) {
            XPoint3 const a(-50 + 20.0 * i, -50 + 20.0 * j, 500);
            m.AjouterFacette3(a, a + XVecteur3(20, 0, 0), a + XVecteur3(20, 20, 0));
            m.AjouterFacette3(a, a + XVecteur3(20, 20, 0), a + XVecteur3(0, 20, 0));
          }
        }
      },
      30000);
  ASSERT_EQ(SizeAndPlace(), 2u);
  Build(false);
  fRun.CalculVisible();
  PersGroupe const& result = *fRun.GetObjet();
  EXPECT_EQ(SegmentState(result, lo, hi), zun::kHidden);
  std::vector<CodeVoir> states;
  std::function<void(PersGroupe const&)> walk = [&](PersGroupe const& g) {
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersGroupe)) walk(static_cast<PersGroupe&>(o));
      if (o.IsType(kTypePersFac)) states.push_back(o.VisibleGlobal());
    });
  };
  walk(result);
  EXPECT_EQ(states.size(), 200u);
  EXPECT_EQ(std::count(states.begin(), states.end(), zun::kHidden), 0);
  EXPECT_EQ(Anomalies(), std::vector<int32_t>{});
}

// The roof of 10 x 10 squares of two triangles each, cut by two vertical planes that miss the
// grid lines: each plane crosses both triangles of one square in every row, twenty section lines a
// plane, each plane's in a section group of its own; no facet lies in either plane.
TEST_F(MultiFaceRun, ARoofShowsItsSectionLinesInATwoPlaneSection) {
  uint32_t const roof = Mesh(
      [&](MultiFace& m) {
        for (int i = 0; i < 10; ++i) {
          for (int j = 0; j < 10; ++j) {
            XPoint3 const a(-50 + 20.0 * i, -50 + 20.0 * j, 500);
            m.AjouterFacette3(a, a + XVecteur3(20, 0, 0), a + XVecteur3(20, 20, 0));
            m.AjouterFacette3(a, a + XVecteur3(20, 20, 0), a + XVecteur3(0, 20, 0));
          }
        }
      },
      30000);
  ASSERT_EQ(M(roof)->GetNbFacette3(), 200u);
  PrmPers run;
  PrepareRun(run);
  run.SetAll(1, 1, 1, 1);
  Containers(run);
  PrmCoupe cut;
  XPlan const planes[2] = {XPlan(XPoint3(15, 0, 0), XVecteur3(1, 0, 0)),
                           XPlan(XPoint3(75, 0, 0), XVecteur3(1, 0, 0))};
  cut.InitSection(planes[0]);
  cut.SetPlan(planes, 2, 0);
  cut.SetAttributPlan();
  cut.SetAttributInter();
  ModifAttribut none;
  none.SetTextureFixe(-1);
  for (int32_t d = 0; d < 3; ++d) cut.SetAttributInter(none, d);
  run.SetCoupe(cut);
  M(roof)->CreeObjCoupe(run);
  ASSERT_EQ(run.GetObjet()->GetNb(), 1);
  auto const& sub = static_cast<PersGroupe const&>(*run.GetObjet()->GetFirst());
  std::vector<int32_t> perPlane;
  std::vector<double> xs;
  sub.ForEach([&](PersObj& o) {
    ASSERT_TRUE(o.IsType(kTypePersGroupe));
    perPlane.push_back(Count(static_cast<PersGroupe&>(o), kTypePersSeg));
    static_cast<PersGroupe&>(o).ForEach([&](PersObj& s) {
      if (s.IsType(kTypePersSeg)) xs.push_back(static_cast<PersSeg&>(s).GetDebut().x);
    });
  });
  EXPECT_EQ(perPlane, (std::vector<int32_t>{20, 20}));
  EXPECT_EQ(Count(*run.GetObjet(), kTypePersFac), 0);
  for (size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k], k < 20 ? 15 : 75, 1e-6);
  EXPECT_TRUE(Anomalies().empty());
}

}  // namespace
}  // namespace zun::test
