// Section faces in a cut run: the default face of an element cut out of its extent by its own
// volumes, the faces and touching edges of walls with their openings, the contour filter, and the
// estimates that must hold what the faces lay down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "base/BilanPers.h"
#include "drawing/Attribut.h"
#include "drawing/Projection.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/contours/Contour.h"
#include "geometry/GeometryTestSupport.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersFac.h"
#include "hidden/PersSeg.h"
#include "hidden/RunSupport.h"

namespace zun::test {
namespace {

// One metre in model units.
constexpr double M = 100000;

// Builds walls and boxes in a base, cuts them with a plane and measures what the cut lays down:
// area, outline length, object count, bytes. Two routes lead there. CutRun gives a run a fixed
// arena, and the test then calls one element's section builder directly. SizeAndPlace and Build
// take the whole base through the size and build passes, so the estimates themselves supply the
// room. Collect then gathers pointers into the run's block, to be read before that block is
// assigned again. The contour filter and the point test are probed without a run.
class SectionFaceTest : public RunTest {
 protected:
  // The zones are members with default initializers, so they exist before this body hands out
  // their addresses. Sizes are passed in bytes, hence the factor 8 for each int64_t.
  SectionFaceTest() {
    CoupSeg::InitSurplu(reinterpret_cast<char*>(fSegZone.data()), static_cast<uint32_t>(fSegZone.size() * 8));
    CoupFac::InitSurplu(reinterpret_cast<char*>(fFacZone.data()), static_cast<uint32_t>(fFacZone.size() * 8));
    // Replaces the 8192-byte mask scratch that the RunTest constructor has just set by one of
    // 400000 bytes.
    EqPers::InitAuxil(reinterpret_cast<char*>(fMaskZone.data()), static_cast<uint32_t>(fMaskZone.size() * 8));
    // The register outlives the fixture, so codes left by an earlier test would spoil the exact
    // expectations on AnomalyCodes and Count.
    gBilanPers.RAZGenerale();
  }
  // EqPers is not reset here because ~RunTest, which runs next, does it.
  ~SectionFaceTest() override {
    CoupSeg::InitSurplu(nullptr, 0);
    CoupFac::InitSurplu(nullptr, 0);
  }

  uint32_t AddWall(XPoint3 const& lo, XPoint3 const& hi) {
    BlockCorners c = AxisBox(lo, hi);
    return Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }
  uint32_t AddOpening(uint32_t wall, XPoint3 const& lo, XPoint3 const& hi) {
    BlockCorners c = AxisBox(lo, hi);
    uint32_t const id = Add<Ouv>([&](Ouv& o) { o.IOuv(c.bas, c.haut, &base, nullptr, 0, wall); });
    // Has to follow the Add: the opening was given the wall's id, but the wall's own family is
    // brought up to date by this call.
    Get(wall)->MiseAJourFamille(0);
    base.Unlock();
    return id;
  }
  // The wall of the section tests: x 0-4 m, y 0-0.2 m, z 0-3 m, with a window x 1.5-2.5 m,
  // z 1-2 m through its thickness.
  uint32_t WallWithWindow() {
    uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
    // The id is kept so that a test can change the window's flags after the wall is built.
    fWindow = AddOpening(wall, XPoint3(1.5 * M, 0, 1 * M), XPoint3(2.5 * M, 0.2 * M, 2 * M));
    return wall;
  }

  // A run of one drawn cut plane into its own containers: segments and/or faces.
  void CutRun(PrmPers& run, XPlan const& plane, bool segments, bool faces) {
    PrepareRun(run);
    PrmCoupe cut;
    cut.InitCoupe(plane);
    run.SetCoupe(cut);
    // The first flag asks for segments, the second for faces and the last for points, which no
    // section test needs.
    run.SetAll(segments ? 1 : 0, faces ? 1 : 0, 0, 0);
    // 600000 bytes are 75000 zeroed int64_t, split below into three shares of 200000. The arena is
    // shared by the fixture's runs: a second CutRun wipes the results of the first, so their Found
    // must be used up by then.
    fArena.assign(600000 / sizeof(int64_t), 0);
    run.SetPlace(fArena.data(), 200000, 200000, 200000);
  }
  // The plane's override set with a hatch number, or none.
  static void Hatch(PrmPers& run, uint32_t hatch) {
    ModifAttribut m;
    m.Init();
    m.SetFlagsVariable();
    m.SetHachure(hatch, nullptr);
    PrmCoupe cut;
    // Starts from a copy of the run's present cut, changes plane 0 and puts the whole cut back.
    // The run must therefore already have its cut when Hatch is called.
    cut.Init(run.GetCoupe());
    cut.SetAttributPlan(m, 0);
    run.SetCoupe(cut);
  }

  // The pointers are borrowed from the run's block and own nothing; they go stale once that block
  // is reassigned.
  struct Found {
    std::vector<PersSur const*> faces;
    std::vector<PersSeg const*> segments;
    double Aire() const {
      double a = 0;
      for (PersSur const* f : faces) a += f->GetAire();
      return a;
    }
    // Adds up the pieces a segment holds instead of measuring from its start to its end, which
    // would count gaps between pieces. Coinciding segments are counted once each, so an edge laid
    // down twice doubles its length.
    double Longueur() const {
      double l = 0;
      for (PersSeg const* s : segments) {
        for (int32_t i = 0; i < s->GetNbSousElement(); ++i) l += (s->GetFinSousElement(i) - s->GetDebutSousElement(i)).Norme();
      }
      return l;
    }
  };
  // Groups can hold groups, so the walk recurses and appends to the same Found. Both face types
  // are reached through their common base PersSur, which is enough for areas and corners.
  static void Collect(PersGroupe const& g, Found& out) {
    g.ForEach([&](PersObj& o) {
      if (o.IsType(kTypePersFac) || o.IsType(kTypePersFace)) out.faces.push_back(static_cast<PersSur*>(&o));
      if (o.IsType(kTypePersSeg)) out.segments.push_back(static_cast<PersSeg*>(&o));
      if (o.IsType(kTypePersGroupe)) Collect(static_cast<PersGroupe&>(o), out);
    });
  }
  static Found Collect(PrmPers const& run) {
    Found f;
    Collect(*run.GetObjet(), f);
    return f;
  }
  // Adds the counts of the entries that carry the code, so repeats are seen, not just presence.
  // The name hides RunTest::Count inside this fixture; counting result objects by type needs the
  // qualified name.
  static int32_t Count(int32_t code) {
    int32_t n = 0;
    for (int32_t i = 0; i < gBilanPers.GetNbEntries(); ++i) {
      if (gBilanPers.GetEntry(i).code == code) n += gBilanPers.GetEntry(i).count;
    }
    return n;
  }

  // The division by 8 drops a remainder, and the extra element makes up for it: 100 bytes would
  // give 12 + 1 elements, 104 bytes.
  std::vector<int64_t> fSegZone = std::vector<int64_t>(CoupSegM::Taille(200) / 8 + 1);
  std::vector<int64_t> fFacZone = std::vector<int64_t>(2000000 / 8);
  std::vector<int64_t> fMaskZone = std::vector<int64_t>(400000 / 8);
  std::vector<int64_t> fArena;
  uint32_t fWindow = 0;
};

// ---------------------------------------------------------------- the default face

TEST_F(SectionFaceTest, TheDefaultFaceIsTheSliceOfTheElementsBoxWithItsOutline) {
  uint32_t const id = Box<PersSectionKind>(0);  // [0, 100]^3
  PrmPers run;
  CutRun(run, XPlan(XPoint3(50, 0, 0), XVecteur3(-1, 0, 0)), true, true);
  // The container already has a size before anything is built, so the face's own use is taken as a
  // difference.
  uint32_t const before = run.GetObjet()->GetTaille();
  Get(id)->CreeFaceCoupeSeule(run, 0);
  uint32_t const used = run.GetObjet()->GetTaille() - before;
  Found const f = Collect(run);
  ASSERT_EQ(f.faces.size(), 1u);
  EXPECT_NEAR(f.faces[0]->GetAire(), 100.0 * 100.0, 1e-6);
  // The slice is a square of side 100, hence an area of 10000 and an outline of 4 x 100.
  EXPECT_NEAR(f.Longueur(), 400.0, 1e-6);
  for (PersSeg const* s : f.segments) EXPECT_NEAR(s->GetDebut().x, 50.0, 1e-9);
  EXPECT_GE(Get(id)->GetTailleFaceCoupe(run), used);
  EXPECT_TRUE(AnomalyCodes().empty());
  base.Unlock();

  // A plane that misses the box gives nothing; a run without a cut plane records 149.
  PrmPers away;
  // The box ends at x = 100, well short of this plane. The call also reuses the arena, so the
  // faces held in f must not be touched from here on.
  CutRun(away, XPlan(XPoint3(500, 0, 0), XVecteur3(-1, 0, 0)), true, true);
  Get(id)->CreeFaceCoupeSeule(away, 0);
  EXPECT_TRUE(Collect(away).faces.empty());
  EXPECT_EQ(Get(id)->GetTailleFaceCoupe(away), 0u);
  PrmPers plain;
  PrepareRun(plain);
  fArena.assign(600000 / sizeof(int64_t), 0);
  plain.SetPlace(fArena.data(), 200000, 200000, 200000);
  Get(id)->CreeFaceCoupeSeule(plain, 0);
  // The list must hold exactly this one code, which also proves that the missed plane above
  // recorded nothing.
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{149});
  base.Unlock();
}

TEST_F(SectionFaceTest, ASectionRunNeverLaysDownMoreThanItsEstimate) {
  // Free boxes and a family (a head with two children) cut by one plane through all of them.
  Box<PersSectionKind>(0);
  uint32_t const head = Box<PersSectionKind>(1);
  Box<PersSectionKind>(2, head);
  Box<PersSectionKind>(3, head);
  XPlan const plane(XPoint3(0, 0, 50), XVecteur3(0, 0, -1));
  for (bool faces : {false, true}) {
    SCOPED_TRACE(faces ? "segments and faces" : "segments only");
    // Both rounds share the register and fRun, so each is reset; otherwise a code from the first
    // round would be blamed on the second.
    gBilanPers.RAZGenerale();
    fRun.Init();
    PrepareRun(fRun);
    PrmCoupe cut;
    cut.InitCoupe(plane);
    fRun.SetCoupe(cut);
    fRun.MakeCacheCoupe(1);
    fRun.SetAll(1, faces ? 1 : 0, 0, 0);
    // Two elements take part, the free box and the head: the children come in through their head
    // and are not counted apart.
    ASSERT_EQ(SizeAndPlace(), 2u);
    // Read before the build, since it is the limit that the bytes really used are held against
    // below.
    uint32_t const reserved = fRun.GetTaillePlace();
    Build(true);
    Found const f = Collect(fRun);
    // One face for each of the four boxes, children included; with at least four outline edges
    // each, that makes the 16 segments asked for next.
    EXPECT_EQ(f.faces.size(), faces ? 4u : 0u);
    EXPECT_GE(f.segments.size(), 16u);
    std::vector<int32_t> const codes = AnomalyCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 691), 0);
    EXPECT_LE(fRun.GetTailleActuelle(), reserved);
  }
  base.Unlock();
}

// ---------------------------------------------------------------- walls

TEST_F(SectionFaceTest, AWallsSectionThroughItsWindowIsFourTenthsOfASquareMetre) {
  uint32_t const wall = WallWithWindow();
  PrmPers run;
  CutRun(run, XPlan(XPoint3(2 * M, 0, 0), XVecteur3(-1, 0, 0)), true, true);
  Hatch(run, 3);
  Get<Bloc>(wall)->CreeFaceCoupeSeuleBis(run, 0, nullptr, 1);
  Found const f = Collect(run);
  // The window splits the section into two rectangles, yet they come as a single face. Its area is
  // 0.2 x 3 for the wall less 0.2 x 1 for the window, 0.4 square metres.
  ASSERT_EQ(f.faces.size(), 1u);
  ASSERT_TRUE(f.faces[0]->IsType(kTypePersFace));
  auto const* face = static_cast<PersFace const*>(f.faces[0]);
  EXPECT_EQ(face->GetTypeFace(), kFaceHachure);
  EXPECT_EQ(face->GetHachure().GetHachure(), 3u);
  EXPECT_NEAR(f.Aire() / (M * M), 0.4, 1e-6);
  // The outline: two rectangles 0.2 m wide, 1 m high each.
  EXPECT_NEAR(f.Longueur() / M, 2 * (2 * 0.2 + 2 * 1.0), 1e-6);
  // Stricter than the box test: the estimate is held against the container's full size, not just
  // what the call added.
  EXPECT_GE(Get(wall)->GetTailleFaceCoupe(run), run.GetObjet()->GetTaille());
  base.Unlock();
}

TEST_F(SectionFaceTest, AWallsHatchedSectionInASegmentsOnlyRunBecomesContoursOfTheSameArea) {
  // The whole section run with cut hiding, segments only, the plane hatched, seen along x from
  // the side the cut removes; then the result written into a new base as the new document from
  // the result does.
  WallWithWindow();
  XPoint3 const target(2 * M, 0.1 * M, 1.5 * M);
  PrepareRun(fRun);
  PVec3 eye;
  eye.Init(XPoint3(target.x + 100 * M, target.y, target.z));
  fRun.SetObs(eye);
  PrmCoupe cut;
  cut.InitCoupe(XPlan(XPoint3(2 * M, 0, 0), XVecteur3(-1, 0, 0)));
  fRun.SetCoupe(cut);
  fRun.MakeCacheCoupe(1);
  // Comes after SetCoupe because Hatch edits the cut already in the run; set earlier, the hatch
  // would be lost when that cut is replaced.
  Hatch(fRun, 3);
  // No faces are asked for, so the ones found below are there because of the hatch.
  fRun.SetAll(1, 0, 0, 0);
  SizeAndPlace();
  Build(true);
  fRun.CalculVisible();
  std::vector<int32_t> const codes = AnomalyCodes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 691), 0);
  double hatched = 0;
  // The loop binds to a member of the temporary Found, which keeps the whole object alive until
  // the loop ends.
  for (PersSur const* s : Collect(fRun).faces) {
    ASSERT_TRUE(s->IsType(kTypePersFace));
    EXPECT_EQ(static_cast<PersFace const*>(s)->GetTypeFace(), kFaceHachure);
    hatched += s->GetAire();
  }
  EXPECT_NEAR(hatched / (M * M), 0.4, 1e-6);

  BaseDD flat;
  flat.IBaseDD(nullptr, 0, 1);
  flat.Unlock();
  ProjectionAxo along;
  // The direction runs from the target to the eye, here 100 m along x, so the section plane is
  // seen face on and its areas keep their true size.
  along.Init(eye.GetPoint() - target, target);
  ASSERT_EQ(base.PersToBaseDD(&flat, &fRun, nullptr, &along), 0);
  double area = 0;
  int contours = 0;
  // Ids start at 1 and the last one equals the element count; an id without an element gives null
  // and is skipped.
  for (uint32_t id = 1; id <= flat.GetNbElem(); ++id) {
    auto* e = static_cast<ElemBase*>(flat.GetElement(id));
    if (e == nullptr || e->GetType() != kTypeContour) continue;
    ++contours;
    EXPECT_EQ(e->GetBrosse(), 3u);
    // The absolute value keeps contours of opposite sign from cancelling out.
    area += std::fabs(static_cast<Contour*>(e)->GetSurface());  // square metres
  }
  flat.Unlock();
  EXPECT_EQ(contours, 2) << "one on each side of the window";
  EXPECT_NEAR(area, 0.4, 1e-6);
}

// Each row gives a plane and the faces, segments and square metres expected. The last plane
// satisfies y + z = 3.2 m, a sum the wall reaches just along its top-back edge, so it touches
// without cutting any material.
TEST_F(SectionFaceTest, MissingLyingOrTouchingPlanes) {
  uint32_t const wall = AddWall(XPoint3(0, 0, 0), XPoint3(4 * M, 0.2 * M, 3 * M));
  struct Case {
    char const* what;
    XPlan plane;
    size_t faces;
    size_t segments;
    double area;
  } const cases[] = {
      {"misses", XPlan(XPoint3(6 * M, 0, 0), XVecteur3(-1, 0, 0)), 0, 0, 0},
      {"lies in the front face", XPlan(XPoint3(0, 0, 0), XVecteur3(0, 1, 0)), 1, 4, 4 * 3},
      {"touches the top-back edge", XPlan(XPoint3(0, 0.2 * M, 3 * M), XVecteur3(0, -1, -1)), 0, 2, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    PrmPers run;
    CutRun(run, c.plane, true, true);
    Get<Bloc>(wall)->CreeFaceCoupeSeuleBis(run, 0, nullptr, 1);
    Found const f = Collect(run);
    EXPECT_EQ(f.faces.size(), c.faces);
    EXPECT_EQ(f.segments.size(), c.segments);
    EXPECT_NEAR(f.Aire() / (M * M), c.area, 1e-6);
    if (c.segments == 2) {
      // The edge lying in the plane, then the plane's crossing with the edges: the same 4 m.
      EXPECT_NEAR(f.Longueur() / M, 8.0, 1e-6);
    }
    base.Unlock();
  }
}

TEST_F(SectionFaceTest, AHatchedPlaneShowsItsFaceInASegmentsOnlyRunAPlainOneOnlyItsOutline) {
  uint32_t const wall = WallWithWindow();
  // The outline is 4.8 m either way; the hatch alone decides whether a face of 0.4 square metres
  // joins it.
  for (uint32_t hatch : {0u, 7u}) {
    SCOPED_TRACE(hatch);
    PrmPers run;
    CutRun(run, XPlan(XPoint3(2 * M, 0, 0), XVecteur3(-1, 0, 0)), true, false);
    Hatch(run, hatch);
    Get<Bloc>(wall)->CreeFaceCoupeSeuleBis(run, 0, nullptr, 1);
    Found const f = Collect(run);
    EXPECT_EQ(f.faces.size(), hatch != 0 ? 1u : 0u);
    EXPECT_NEAR(f.Aire() / (M * M), hatch != 0 ? 0.4 : 0.0, 1e-6);
    EXPECT_NEAR(f.Longueur() / M, 4.8, 1e-6);
    base.Unlock();
  }
  // A faces-only run: the face, plain without a hatch, and no outline.
  PrmPers run;
  // No Hatch call here, which is why the face is expected to be of the simple type.
  CutRun(run, XPlan(XPoint3(2 * M, 0, 0), XVecteur3(-1, 0, 0)), false, true);
  Get<Bloc>(wall)->CreeFaceCoupeSeuleBis(run, 0, nullptr, 1);
  Found const f = Collect(run);
  ASSERT_EQ(f.faces.size(), 1u);
  EXPECT_EQ(static_cast<PersFace const*>(f.faces[0])->GetTypeFace(), kFaceSimple);
  EXPECT_TRUE(f.segments.empty());
  base.Unlock();
}

TEST_F(SectionFaceTest, TheContourFilterHoldsOnlyOpeningsWithoutRevealsAndAbsentFaces) {
  uint32_t const wall = WallWithWindow();
  // Each call builds a fresh list holding one fixed entry, so a result of 1 means the wall added
  // nothing. The count is returned, not the list, because the list lives in a zone that ends with
  // the call.
  auto filter = [&] {
    std::vector<int64_t> zone(8192 / 8);
    EqListe* list = PersElem::Construit<EqListe>(zone.data());
    list->Init(8192, zun::kHidden);
    list->AjouteFixe(zun::kPartial);
    Get<Bloc>(wall)->CalculFiltreContour(*list);
    base.Unlock();
    return list->GetNb();
  };
  EXPECT_EQ(filter(), 1) << "all faces present, the window has reveals: nothing to filter";
  Get(fWindow)->FlagON(Ouv::kSansTab);
  base.Unlock();
  EXPECT_EQ(filter(), 2) << "a window without reveals: one sub-list";

  // No room for the sub-list: 878, and the list keeps its fixed answer alone.
  gBilanPers.RAZGenerale();
  std::vector<int64_t> zone(1024 / 8);
  EqListe* full = PersElem::Construit<EqListe>(zone.data());
  // The zone has 1024 bytes, but the list is told it has just the size of an empty one, which
  // forces the lack of room.
  full->Init(EqListe::EvalueTaille(), zun::kHidden);
  Get<Bloc>(wall)->CalculFiltreContour(*full);
  base.Unlock();
  EXPECT_EQ(full->GetNb(), 0);
  EXPECT_EQ(Count(878), 1);
}

TEST_F(SectionFaceTest, IsInStoneCountsEveryCall) {
  uint32_t const wall = WallWithWindow();
  // One pointer serves the four calls, so the list stays locked until the Unlock after them.
  Bloc* b = Get<Bloc>(wall);
  EXPECT_EQ(b->IsInStone(XPoint3(2 * M, 0.1 * M, 1.5 * M)), kVisible) << "in the window";
  EXPECT_EQ(b->IsInStone(XPoint3(1.5 * M, 0.1 * M, 1.5 * M)), kPartial) << "on the window's side";
  EXPECT_EQ(b->IsInStone(XPoint3(1 * M, 0, 1.5 * M)), kPartial) << "on the wall's face";
  EXPECT_EQ(b->IsInStone(XPoint3(1 * M, 0.1 * M, 1.5 * M)), kHidden) << "in the material";
  base.Unlock();
  // One record for each of the four calls, whatever the answer was.
  EXPECT_EQ(Count(217), 4);
}

// ---------------------------------------------------------------- families

TEST_F(SectionFaceTest, AWallFamilyHeadAndALoneWallGiveTheSameSectionFaceAndLines) {
  // Two equal walls with a window; the second heads a family (a child that is not an opening).
  // A whole section run with cut hiding through each alone at x = 2 m of it, seen from the side
  // the cut removes.
  uint32_t const lone = WallWithWindow();
  uint32_t const head = AddWall(XPoint3(10 * M, 0, 0), XPoint3(14 * M, 0.2 * M, 3 * M));
  // Sits 1.5 to 2.5 m from its wall's start, like the window of the lone wall, so both sections
  // can be compared piece by piece.
  AddOpening(head, XPoint3(11.5 * M, 0, 1 * M), XPoint3(12.5 * M, 0.2 * M, 2 * M));
  // A tiny box 1 m off in y: enough to make the wall a family head, and far enough from it to be
  // told apart by y below.
  Kind3(XPoint3(10 * M, 1 * M, 0), XPoint3(10 * M + 100, 1 * M + 100, 100), head);
  ASSERT_FALSE(Get(lone)->IsChefDeFamille());
  ASSERT_TRUE(Get(head)->IsChefDeFamille());
  base.Unlock();
  struct Case {
    uint32_t wall;
    uint32_t other;
    double x;
  } const cases[] = {{lone, head, 2 * M}, {head, lone, 12 * M}};
  std::vector<double> areas;
  std::vector<std::vector<std::vector<double>>> lines;
  for (Case const& c : cases) {
    gBilanPers.RAZGenerale();
    // Takes the other wall out of this round so that its lines and faces cannot mix in; the flag
    // is set again at the end of the round.
    Get(c.other)->FlagOFF(kElemAlive);
    base.Unlock();
    XPlan const plane(XPoint3(c.x, 0, 0), XVecteur3(-1, 0, 0));
    fRun.Init();
    PrepareRun(fRun);
    PVec3 eye;
    eye.Init(XPoint3(c.x + 100 * M, 0.1 * M, 1.5 * M));
    fRun.SetObs(eye);
    PrmCoupe cut;
    cut.InitCoupe(plane);
    fRun.SetCoupe(cut);
    fRun.MakeCacheCoupe(1);
    fRun.SetAll(1, 1, 0, 0);
    SizeAndPlace();
    Build(true);
    fRun.CalculVisible();
    Found const f = Collect(fRun);
    double area = 0;
    for (PersSur const* s : f.faces) {
      // The run also asks for ordinary faces, so those of the section are picked by position:
      // three corners within one unit of the cut's x.
      if (std::fabs(s->GetCoin(0).x - c.x) < 1 && std::fabs(s->GetCoin(1).x - c.x) < 1 && std::fabs(s->GetCoin(2).x - c.x) < 1) {
        area += s->GetAire();
      }
    }
    areas.push_back(area / (M * M));
    // The wall's visible lines, the child's left out, as pieces relative to the wall's start.
    std::vector<std::vector<double>> pieces;
    // The start of the wall under test: 0 for the lone wall, 12 - 2 = 10 m for the head.
    // Subtracting it puts both walls in the same frame.
    double const x0 = c.x - 2 * M;
    for (PersSeg const* s : f.segments) {
      if (s->EstVide() || s->VisibleGlobal() == kHidden) continue;
      auto add = [&](XPoint3 const& a, XPoint3 const& b) {
        if (a.y > 0.2 * M + 1 || b.y > 0.2 * M + 1) return;
        std::vector<double> v = {a.x - x0, a.y, a.z, b.x - x0, b.y, b.z};
        // Puts the smaller end first, so that the drawing direction does not matter. A line from z
        // = 300000 down to 0 at equal x and y has its two halves swapped by the rotation and
        // matches one drawn upwards.
        if (std::make_tuple(v[0], v[1], v[2]) > std::make_tuple(v[3], v[4], v[5])) {
          std::rotate(v.begin(), v.begin() + 3, v.end());
        }
        // Whole units absorb rounding noise from the 10 m offset; the lists are later compared for
        // exact equality.
        for (double& d : v) d = std::round(d);
        pieces.push_back(v);
      };
      // A fully visible segment counts from end to end; a partly hidden one gives just its
      // remaining pieces.
      if (s->VisibleGlobal() == kVisible) {
        add(s->GetDebut(), s->GetFin());
      } else {
        for (int32_t i = 0; i < s->GetNbSousElement(); ++i) add(s->GetDebutSousElement(i), s->GetFinSousElement(i));
      }
    }
    // The order in which results are laid down may differ between the two walls, so it is taken
    // out of the comparison.
    std::sort(pieces.begin(), pieces.end());
    lines.push_back(pieces);
    std::vector<int32_t> const codes = AnomalyCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 691), 0);
    Get(c.other)->FlagON(kElemAlive);
    base.Unlock();
  }
  EXPECT_NEAR(areas[0], 0.4, 1e-6) << "lone wall";
  EXPECT_NEAR(areas[1], areas[0], 1e-6) << "family head";
  EXPECT_FALSE(lines[0].empty());
  EXPECT_EQ(lines[1], lines[0]) << "the same visible lines";
}

}  // namespace
}  // namespace zun::test
