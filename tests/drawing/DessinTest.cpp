// The drawing context: camera slots, clip lists, projected primitives and element drawing, on the
// call log, on the device calls and on the pixels of a port.
#include "drawing/TDessin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/DessinSystem.h"
#include "drawing/Projection.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "hidden/EqListe.h"
#include "model/ElementTestSupport.h"
#include "platform/graphics/Image.h"
#include "support/PixelChecks.h"
#include "support/RecordingDevice.h"

namespace zun::test {
namespace {

using zun::platform::Image;

// The ARGB a colour-table index paints on a port.
uint32_t Argb(uint32_t index) {
  RGBColor rgb;
  HVIndex2Color(index, &rgb);
  return 0xFF000000u | (static_cast<uint32_t>(rgb.red >> 8) << 16) | (static_cast<uint32_t>(rgb.green >> 8) << 8) |
         static_cast<uint32_t>(rgb.blue >> 8);
}

std::vector<std::string> Ops(TDessin const& d, std::string const& only = {}) {
  std::vector<std::string> ops;
  for (auto const& call : d.Calls()) {
    if (only.empty() || call.op == only) ops.push_back(call.op);
  }
  return ops;
}

// A context on a white 200 x 100 raster port at 1 device unit per 1000 model units, centred on
// (50000, 0): model x 0..100000 covers columns 50..150, model y -10000..10000 rows 60..40.
class DessinTest : public ElementBase {
 protected:
  void SetUp() override { InitDessinSystem(); }
  void TearDown() override { gUseQuartz = 1; }

  void Bind(RecordingContext& d) {
    port = Image(200, 100);
    port.Fill(0xFFFFFFFFu);
    BindToPort(d, port, false);
    XPoint2 centre(50000, 0);
    ASSERT_EQ(d.SetScale(&centre, 1, 1000, 0), 0);
    d.BeginDrawing(0);
  }

  uint32_t AddWall(BlockCorners c) {
    return Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
  }

  // The device segments drawn (from the MoveToRc / LineToRc pairs) with the colour of the pen in
  // force, as x0, y0, x1, y1, colour.
  static std::vector<std::vector<double>> DeviceSegments(RecordingContext const& d) {
    std::vector<std::vector<double>> out;
    // The raster road applies the pen while it draws the line, so the pen state logged right
    // after a line is the one it was drawn with.
    double colour = -1;
    bool pending = false;
    std::vector<double> from;
    for (auto const& call : d.calls) {
      if (call.op == "ResetPen") {
        colour = call.args[2];
        if (pending) out.back()[4] = colour;
      }
      pending = false;
      if (call.op == "MoveToRc") from = call.args;
      if (call.op == "LineToRc" && !from.empty()) {
        out.push_back({from[0], from[1], call.args[0], call.args[1], colour});
        from = call.args;
        pending = true;
      }
    }
    return out;
  }

  EngineTolerances tolerances;
  Image port;
};

TEST_F(DessinTest, NewContextHasPlanSlotAndDefaultCameras) {
  TDessin d;
  EXPECT_EQ(d.GetIndexPhoto(), 0u);
  ASSERT_NE(d.GetProj(), nullptr);
  EXPECT_TRUE(d.IsProjVerticale());
  EXPECT_EQ(d.GetOldProj(), nullptr);
  EXPECT_EQ(d.GetTypeClip(), 0);
  EXPECT_EQ(d.GetClipVolume(), nullptr);
  for (uint32_t slot = 0; slot < TDessin::kNbPhotos; ++slot) {
    Photo p;
    d.GetPhoto(slot, &p);
    EXPECT_EQ(p.fNumer, 1) << slot;
    EXPECT_EQ(p.fDenom, 5000) << slot;
    EXPECT_EQ(p.fOrigine, XPoint2()) << slot;
    EXPECT_EQ(p.fCible, XPoint3(0, 0, 100000)) << slot;
    XPoint3 const observer = slot == 5   ? XPoint3(-1000, 0, 100000)
                             : slot == 6 ? XPoint3(0, -1000, 100000)
                                         : XPoint3(1000000, -1000000, 1100000);
    EXPECT_EQ(p.fObservateur, observer) << slot;
  }
  // The scale asked for answers from the slot until the view has an area.
  int32_t num = 0, den = 0;
  d.GetScale(&num, &den);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(den, 5000);

  // Once the view has a visible area the clip volume's list is current.
  d.SetDrawArea(200, 100);
  d.MiseAJourClipVol();
  EXPECT_EQ(d.GetClipVolume(), d.GetEqClip());
  EXPECT_TRUE(d.IsNewClip());
  EXPECT_FALSE(d.GetVolClip().EstVide());
}

TEST_F(DessinTest, SlotSelectionSetsClipTypeAndKeepsTheReplacedProjection) {
  struct Case {
    uint32_t slot;
    short clip;
    bool vertical;
  };
  for (Case const c : {Case{3, 2, false}, Case{4, 3, false}, Case{1, 0, false}, Case{5, 0, false}, Case{0, 0, true}}) {
    TDessin d;
    d.SetDrawArea(200, 100);
    d.SetTypeClip(3);
    Projection* before = d.GetProj();
    d.SelectPhoto(c.slot);
    EXPECT_EQ(d.GetIndexPhoto(), c.slot);
    EXPECT_EQ(d.GetTypeClip(), c.clip) << c.slot;
    EXPECT_EQ(d.IsProjVerticale(), c.vertical) << c.slot;
    EXPECT_EQ(d.GetOldProj(), before);
    EqListe* expected = c.clip == 2 ? d.GetEqCoupe() : c.clip == 3 ? d.GetEqSection() : d.GetEqClip();
    EXPECT_EQ(d.GetClipVolume(), expected) << c.slot;
  }
}

TEST_F(DessinTest, ResetPhotoAndPermuteGreen) {
  TDessin d;
  Photo before;
  d.GetPhoto(0, &before);
  XPoint3 const target(1, 2, 3);
  XPoint3 const observer(100, 200, 300);
  XPoint3 o0;
  XVecteur3 n0;
  d.GetPlanProj(o0, n0);
  d.ResetPhoto(target, observer);
  Photo after;
  d.GetPhoto(0, &after);
  EXPECT_EQ(after, before);
  XPoint3 o1;
  XVecteur3 n1;
  d.GetPlanProj(o1, n1);
  EXPECT_EQ(o1, o0);

  // No previous projection yet: nothing to exchange.
  XPoint3 o(0, 0, 5000);
  XVecteur3 n(0, 0, 1);
  d.SetPlanTravail(o, n);
  d.PermuteGreen();
  XPlan plane;
  d.GetPlanTravail(plane);
  EXPECT_EQ(plane.GetOrigine(), o);

  d.SelectPhoto(1);
  d.ResetPhoto(target, observer);
  d.GetPhoto(1, &after);
  EXPECT_EQ(after.fCible, target);
  EXPECT_EQ(after.fObservateur, observer);

  // The selected slot kept the working plane; the stored one is the horizontal plane at 0.
  d.PermuteGreen();
  d.GetPlanTravail(plane);
  EXPECT_EQ(plane.GetOrigine(), XPoint3());
  d.PermuteGreen();
  d.GetPlanTravail(plane);
  EXPECT_EQ(plane.GetOrigine(), o);
}

TEST_F(DessinTest, ClipListsOfEachClipType) {
  TDessin d;
  d.SetDrawArea(200, 100);
  d.MiseAJourClipVol();
  // A fixed partial answer, then the clip volume; the cut adds its plane; the section two planes
  // and no clip volume.
  EXPECT_EQ(d.GetEqClip()->GetNb(), 2);
  EXPECT_EQ(d.GetEqCoupe()->GetNb(), 3);
  EXPECT_EQ(d.GetEqSection()->GetNb(), 3);
  d.SetTypeClip(3);
  EXPECT_EQ(d.GetClipVolume(), d.GetEqClip());
  d.MiseAJourClipVol();
  EXPECT_EQ(d.GetClipVolume(), d.GetEqSection());

  // The same scale twice does nothing once a list exists.
  d.SetNewClip(0);
  XPoint2 centre;
  int32_t num = 0, den = 0;
  d.GetScale(&centre, &num, &den);
  EXPECT_EQ(d.SetScale(&centre, num, den, 0), 0);
  EXPECT_FALSE(d.IsNewClip());

  // A projection put in place is not deleted, nor is the old one.
  ProjZ other;
  Projection* own = d.GetProj();
  d.SetProj(&other);
  EXPECT_EQ(d.GetProj(), &other);
  d.SetProj(own);
}

TEST_F(DessinTest, OptimisedBoxInPlanDrawsEightEdges) {
  TDessin d;
  d.RecordAll(true);
  XPoint3 corners[8];
  BlockCorners const c = AxisBox(XPoint3(0, 0, 0), XPoint3(1000, 2000, 3000));
  std::copy(c.bas, c.bas + 4, corners);
  std::copy(c.haut, c.haut + 4, corners + 4);
  d.DrawOptBlocTrav(corners);
  auto const edges = CallsOf(d, "DrawSegTrav");
  ASSERT_EQ(edges.size(), 8u);
  // The four bottom edges, then the four vertical ones (a point each in plan).
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(edges[static_cast<std::size_t>(i)].points[0], corners[i]);
    EXPECT_EQ(edges[static_cast<std::size_t>(i + 4)].points[1], corners[i + 4]);
  }
  // In an axonometric view all twelve show.
  d.SelectPhoto(1);
  d.ClearCalls();
  d.DrawOptBlocTrav(corners);
  EXPECT_EQ(CallsOf(d, "DrawSegTrav").size(), 12u);
}

TEST_F(DessinTest, DrawArcDegenerateCases) {
  RecordingContext d;
  Bind(d);
  // Aligned points: a single point at the first one, (0, 0) being column 50, row 50.
  XPoint3 const a(0, 0, 0), b(10000, 0, 0), c(20000, 0, 0);
  d.DrawArc(&a, &b, &c, 1);
  ASSERT_EQ(d.Count("DrawPoint"), 1u);
  EXPECT_EQ(d.Calls("DrawPoint")[0].args, (std::vector<double>{50, 50}));

  // A circle smaller than a tenth of a device unit: a point at its centre.
  d.calls.clear();
  XPoint3 const s1(40, 0, 0), s2(0, 40, 0), s3(-40, 0, 0);
  d.DrawArc(&s1, &s2, &s3, 1);
  ASSERT_EQ(d.Count("DrawPoint"), 1u);
  EXPECT_EQ(d.Calls("DrawPoint")[0].args, (std::vector<double>{50, 50}));

  // A whole circle seen edge-on in an axonometric view is one segment.
  d.SelectPhoto(6);
  XPoint2 centre(0, 0);
  d.SetScale(&centre, 1, 1000, 0);
  d.calls.clear();
  XPoint3 const e1(10000, 0, 100000), e2(0, 10000, 100000), e3(-10000, 0, 100000);
  d.DrawArc(&e1, &e2, &e3, 1);
  EXPECT_EQ(d.Count("DrawStyledLine"), 1u);
  EXPECT_EQ(d.Count("DrawPoint"), 0u);

  // Face-on and large enough: drawn as an arc, and the working plane is left as it was.
  d.SelectPhoto(0);
  d.SetScale(&centre, 1, 1000, 0);
  d.calls.clear();
  XPoint3 const g1(10000, 0, 0), g2(0, 10000, 0), g3(-10000, 0, 0);
  XPlan before;
  d.GetPlanTravail(before);
  d.DrawArc(&g1, &g2, &g3, 1);
  XPoint3 const f1(20000, 0, 0), f2(0, 20000, 0), f3(-20000, 0, 0);
  d.DrawArc(&f1, &f2, &f3, 1);
  EXPECT_EQ(d.Count("DrawArcRect") + d.Count("DrawPLineRc"), 2u);
  EXPECT_EQ(d.Count("DrawPoint"), 0u);
  XPlan after;
  d.GetPlanTravail(after);
  EXPECT_EQ(after.GetOrigine(), before.GetOrigine());
  EXPECT_EQ(after.GetNormal(), before.GetNormal());
}

TEST_F(DessinTest, SegmentIsDrawnFromItsLowerEnd) {
  struct Case {
    XPoint3 a, b, first;
  };
  for (Case const& c : {Case{XPoint3(10, 0, 0), XPoint3(0, 0, 0), XPoint3(0, 0, 0)},
                        Case{XPoint3(0, 5, 0), XPoint3(0, 5, -1), XPoint3(0, 5, -1)},
                        Case{XPoint3(1, 2, 3), XPoint3(1, 3, 0), XPoint3(1, 2, 3)}}) {
    XPoint3 a = c.a, b = c.b;
    uint32_t const id = Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
    TDessin d;
    d.RecordAll(true);
    d.DrawSegment3(*Get<Segment3>(id));
    base.Unlock();
    auto const segs = CallsOf(d, "DrawSeg");
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].points[0], c.first);
    EXPECT_EQ(Ops(d).front(), "DrawSegment3");
    EXPECT_EQ(Ops(d)[1], "ResetPosInPatLine");
  }
}

TEST_F(DessinTest, FastBlocDrawsFourEdgesInPlanTwelveOtherwise) {
  uint32_t const wall = AddWall(StandardWall());
  TDessin d;
  d.RecordAll(true);
  d.DrawFastBloc(*Get<Bloc>(wall));
  EXPECT_EQ(CallsOf(d, "DrawSeg").size(), 4u);
  d.SelectPhoto(1);
  d.ClearCalls();
  d.DrawFastBloc(*Get<Bloc>(wall));
  EXPECT_EQ(CallsOf(d, "DrawSeg").size(), 12u);
  base.Unlock();
}

TEST_F(DessinTest, WallPlanRendersItsOutlineInTheSectionColour) {
  uint32_t const wall = AddWall(StandardWall());
  RecordingContext d;
  Bind(d);
  d.SelectPen(0, 0, gToClut[1]);
  d.DrawBloc(*Get<Bloc>(wall));
  base.Unlock();

  // The bottom lies in the working plane: its outline is the section, and every edge falls on it
  // or on a single pixel, so four segments are drawn, all in the first preference colour.
  auto const segs = DeviceSegments(d);
  ASSERT_EQ(segs.size(), 4u);
  for (auto const& s : segs) EXPECT_EQ(s[4], gToClut[2]);
  // The pen asked for before is back.
  uint32_t style = 9, width = 9, colour = 0;
  d.GetPenSelected(&style, &width, &colour);
  EXPECT_EQ(colour, gToClut[1]);

  uint32_t const ink = Argb(gToClut[2]);
  auto inked = [&](int x, int y) { return port.Pixel(x, y) == ink; };
  // The long sides on rows 40 and 60 from column 50 to 150; the ends on columns 50 and 150.
  for (int x = 50; x <= 150; x += 10) {
    EXPECT_TRUE(inked(x, 40)) << x;
    EXPECT_TRUE(inked(x, 60)) << x;
  }
  for (int y = 40; y <= 60; y += 4) {
    EXPECT_TRUE(inked(50, y)) << y;
    EXPECT_TRUE(inked(150, y)) << y;
  }
  Box const box = FindBox(port, 0, 0, 200, 100);
  EXPECT_EQ(box.left, 50);
  EXPECT_EQ(box.right, 150);
  EXPECT_EQ(box.top, 40);
  EXPECT_EQ(box.bottom, 60);
  EXPECT_FALSE(IsInk(port.Pixel(100, 50)));
}

TEST_F(DessinTest, AFaceThatAJunctionMultifaceDrawsIsLeftOutOfTheSection) {
  // Face 0 is the side on the axis's left, at y = +10000 (row 40); face 2 the other (row 60).
  struct Case {
    short face;
    int blankRow;
    int inkedRow;
  };
  for (Case const c : {Case{0, 40, 60}, Case{2, 60, 40}}) {
    SCOPED_TRACE(c.face);
    base.Vider();
    uint32_t const wall = AddWall(StandardWall());
    // As a junction leaves it: the face's edges hidden, its multiface drawing it.
    zun::test::AddFaceMultiFace(base, wall, c.face);
    Get<Bloc>(wall)->VisibiliteFaceOFF(c.face);
    RecordingContext d;
    Bind(d);
    d.DrawBloc(*Get<Bloc>(wall));
    base.Unlock();
    // The other side and both ends are the section, as without the multiface.
    EXPECT_EQ(DeviceSegments(d).size(), 3u);
    for (int x = 60; x <= 140; x += 10) {
      EXPECT_FALSE(IsInk(port.Pixel(x, c.blankRow))) << x;
      EXPECT_TRUE(IsInk(port.Pixel(x, c.inkedRow))) << x;
    }
    EXPECT_TRUE(IsInk(port.Pixel(50, 50)));
    EXPECT_TRUE(IsInk(port.Pixel(150, 50)));
  }
}

TEST_F(DessinTest, SectionClipLeavesOnlyTheSection) {
  uint32_t const wall = AddWall(StandardWall());
  struct Case {
    double planeZ;
    bool selected;
    std::size_t segments;
    uint32_t colour;
  };
  for (Case const c : {Case{100000, false, 4, gToClut[2]}, Case{100000, true, 4, gToClut[4]},
                       Case{300000, false, 0, 0}}) {
    RecordingContext d;
    Bind(d);
    XPoint3 o(0, 0, c.planeZ);
    XVecteur3 n(0, 0, 1);
    d.SetPlanTravail(o, n);
    d.SetTypeClip(3);
    d.MiseAJourClipVol();
    Bloc* b = Get<Bloc>(wall);
    if (c.selected) b->FlagON(kElemSelected);
    d.SelectPen(0, 0, gToClut[1]);
    d.calls.clear();
    d.DrawBloc(*b);
    b->FlagOFF(kElemSelected);
    base.Unlock();
    auto const segs = DeviceSegments(d);
    ASSERT_EQ(segs.size(), c.segments) << c.planeZ;
    for (auto const& s : segs) EXPECT_EQ(s[4], c.colour);
    if (c.segments == 0) {
      EXPECT_TRUE(FindBox(port, 0, 0, 200, 100).Empty());
    }
  }
}

TEST_F(DessinTest, AxonometricWallShowsItsEdgesOnce) {
  uint32_t const wall = AddWall(StandardWall());
  RecordingContext d;
  Bind(d);
  d.SelectPhoto(1);
  XPoint2 centre(0, 0);
  d.SetScale(&centre, 1, 5000, 0);
  d.SelectPen(0, 0, gToClut[1]);
  d.calls.clear();
  d.DrawBloc(*Get<Bloc>(wall));
  base.Unlock();
  // The four section segments hide the four bottom edges; the eight other edges are drawn in the
  // pen's colour.
  auto const segs = DeviceSegments(d);
  ASSERT_EQ(segs.size(), 12u);
  EXPECT_EQ(std::count_if(segs.begin(), segs.end(), [](auto const& s) { return s[4] == gToClut[2]; }), 4);
  EXPECT_EQ(std::count_if(segs.begin(), segs.end(), [](auto const& s) { return s[4] == gToClut[1]; }), 8);
  EXPECT_FALSE(FindBox(port, 0, 0, 200, 100).Empty());
}

TEST_F(DessinTest, WallEndBeyondTheDeviceRangeIsClippedToIt) {
  // From the view's centre to 100 km away: one end is far beyond the device range.
  uint32_t const wall = AddWall(WallCorners(XPoint3(50000, 0, 0), XPoint3(1e8, 0, 0), 20000, 250000));
  RecordingContext d;
  Bind(d);
  // Without a clip list nothing but the device range bounds the wall.
  d.SetClipVolume(nullptr);
  d.DrawBloc(*Get<Bloc>(wall));
  base.Unlock();
  auto const segs = DeviceSegments(d);
  // The long sides reach the edge of the device range, the near end is whole, the far one is not
  // drawn.
  ASSERT_EQ(segs.size(), 3u);
  int reaching = 0;
  for (auto const& s : segs) reaching += std::max(s[0], s[2]) == TDessin2D::kMaxDevice ? 1 : 0;
  EXPECT_EQ(reaching, 2);
  EXPECT_TRUE(IsInk(port.Pixel(199, 40)));
  EXPECT_TRUE(IsInk(port.Pixel(100, 60)));
}

TEST_F(DessinTest, ClipListsCutSegmentsAndHideMarkers) {
  RecordingContext d;
  Bind(d);
  // Wholly outside the visible rectangle's clip volume: nothing through the clip, drawn without.
  XPoint3 const far1(500000, 500000, 0), far2(600000, 500000, 0);
  d.calls.clear();
  d.DrawSeg(far1, far2, 1);
  d.DrawSegTrav(far1, far2);
  EXPECT_EQ(d.Count("DrawStyledLine"), 0u);
  d.DrawSegSansClip(far1, far2);
  EXPECT_EQ(d.Count("StartPath"), 1u);
  EXPECT_EQ(d.Count("EndPath"), 1u);

  // Looking horizontally along +Y at 1 device unit per model unit, with the section clip: a
  // vertical segment keeps its 2 units inside the slab round the working plane; through the clip
  // volume alone it crosses the whole view.
  d.SelectPhoto(6);
  XPoint2 centre(0, 0);
  ASSERT_EQ(d.SetScale(&centre, 1, 1, 0), 0);
  XPoint3 o(0, 0, 100000);
  XVecteur3 n(0, 0, 1);
  d.SetPlanTravail(o, n);
  d.SetTypeClip(3);
  d.MiseAJourClipVol();
  XPoint3 const low(0, 0, 100000 - 500), high(0, 0, 100000 + 500);
  d.calls.clear();
  d.DrawSeg(low, high, 1);
  auto lines = d.Calls("DrawStyledLine");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(std::abs(lines[0].args[3] - lines[0].args[1]), 2.0, 1e-6);
  d.calls.clear();
  d.DrawSegTrav(low, high);
  lines = d.Calls("DrawStyledLine");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(std::abs(lines[0].args[3] - lines[0].args[1]), 90.0);

  // The cut clip hides what lies more than a unit beyond the working plane, markers included.
  d.SelectPhoto(3);
  ASSERT_EQ(d.SetScale(&centre, 1, 1, 0), 0);
  ASSERT_EQ(d.GetClipVolume(), d.GetEqCoupe());
  XPoint3 const above(0, 0, 100000 + 20), below(0, 0, 100000 - 20);
  d.calls.clear();
  d.DrawMarker(&above, 1, gToClut[1]);
  EXPECT_EQ(d.Count("MoveToRc"), 0u);
  d.DrawMarker(&below, 1, gToClut[1]);
  EXPECT_EQ(d.Count("MoveToRc"), 2u);
}

TEST_F(DessinTest, EveryVisiblePieceOfASplitSegmentIsDrawn) {
  RecordingContext d;
  Bind(d);
  // A list that hides the band 40000 < x < 60000: behind both of its planes.
  alignas(8) char zone[1024];
  EqListe* band = PersElem::Construit<EqListe>(zone);
  band->Init(sizeof zone, zun::kHidden);
  band->AjouteFixe(zun::kPartial);
  XPlan const planes[2] = {XPlan(XPoint3(40000, 0, 0), XVecteur3(-1, 0, 0)),
                           XPlan(XPoint3(60000, 0, 0), XVecteur3(1, 0, 0))};
  band->AjouteFac(2, planes);
  d.SetClipVolume(band);
  d.calls.clear();
  d.DrawSeg(XPoint3(0, 0, 0), XPoint3(100000, 0, 0), 0);
  auto const lines = d.Calls("DrawStyledLine");
  ASSERT_EQ(lines.size(), 2u);
  std::vector<double> const expected[2] = {{50, 50, 90, 50}, {110, 50, 150, 50}};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(lines[static_cast<std::size_t>(i)].args[static_cast<std::size_t>(k)], expected[i][static_cast<std::size_t>(k)], 1e-3);
  }

  // A wall's edges crossing the band are drawn in two pieces as well.
  uint32_t const wall = AddWall(StandardWall());
  d.calls.clear();
  d.DrawBloc(*Get<Bloc>(wall));
  base.Unlock();
  EXPECT_EQ(DeviceSegments(d).size(), 6u);
  d.SetClipVolume(nullptr);
}

TEST_F(DessinTest, WholeAndSplitCircles) {
  auto circle = [&](XPoint3 s, XPoint3 m, XPoint3 e, bool whole) {
    return Add<Cercle>([&](Cercle& c) {
      c.ICercle(&s, &e, &m, &base, nullptr);
      if (whole) c.FlagON(Cercle::kCercleEntier);
    });
  };
  auto arcs = [](TDessin const& d) {
    std::vector<int64_t> modes;
    for (auto const& call : d.Calls()) {
      if (call.op == "DrawArc") modes.push_back(call.values[0]);
    }
    return modes;
  };
  // A whole horizontal circle, uncut: once, whole, through its own start, end and middle.
  uint32_t const flat = circle(XPoint3(10000, 0, 0), XPoint3(0, 10000, 0), XPoint3(-10000, 0, 0), true);
  RecordingContext d;
  Bind(d);
  d.SetRecording(true);
  d.RecordAll(true);
  d.DrawCercle(*Get<Cercle>(flat));
  base.Unlock();
  EXPECT_EQ(arcs(d), (std::vector<int64_t>{1}));

  // A circle across a clip that hides the band 40000 < x < 60000: the two arcs outside it.
  uint32_t const across = circle(XPoint3(70000, 0, 0), XPoint3(50000, 20000, 0), XPoint3(30000, 0, 0), true);
  alignas(8) char zone[1024];
  EqListe* band = PersElem::Construit<EqListe>(zone);
  band->Init(sizeof zone, zun::kHidden);
  band->AjouteFixe(zun::kPartial);
  XPlan const planes[2] = {XPlan(XPoint3(40000, 0, 0), XVecteur3(-1, 0, 0)),
                           XPlan(XPoint3(60000, 0, 0), XVecteur3(1, 0, 0))};
  band->AjouteFac(2, planes);
  d.SetClipVolume(band);
  d.ClearCalls();
  d.DrawCercle(*Get<Cercle>(across));
  base.Unlock();
  d.SetClipVolume(nullptr);
  // Cut: the two arcs on either side of the band, never the whole circle.
  EXPECT_EQ(arcs(d), (std::vector<int64_t>{0, 0}));
}

}  // namespace
}  // namespace zun::test
