// Face volumes: the masks a triangle or a quadrilateral adds to a mask list for an observer, the
// rules that turn a degenerate or warped quadrilateral into triangles, and the cutting prism.
#include "hidden/VolFac.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/XPlan.h"
#include "base/BilanPers.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::AnomalyCodes;
using zun::test::Points;
using zun::test::VisibleA;
constexpr int32_t E = CoupSeg::kFin;

PVec3 Eye(XPoint3 const& p) {
  PVec3 o;
  o.Init(p);
  return o;
}
PVec3 Along(XVecteur3 const& v) {
  PVec3 o;
  o.Init(v);
  return o;
}

class VolFacTest : public zun::test::CutTest {
 protected:
  // An empty list whose global mask lets every member be asked.
  EqListe* NewList() {
    EqListe* list = EqPers::Construit<EqListe>(fZone8);
    list->Init(sizeof fZone8, kHidden);
    list->AjouteFixe(kPartial);
    return list;
  }
  alignas(16) unsigned char fZone8[16384] = {};
};

// The eight corners of the box [0, 1000]^3 and its six faces, each turning the same way.
std::vector<std::vector<XPoint3>> BoxFaces() {
  auto c = [](int i) { return XPoint3((i & 1) ? 1000 : 0, (i & 2) ? 1000 : 0, (i & 4) ? 1000 : 0); };
  int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<std::vector<XPoint3>> out;
  for (auto const& f : faces) out.push_back({c(f[0]), c(f[1]), c(f[2]), c(f[3])});
  return out;
}

// A box as six face masks hides exactly the part of a segment behind it that lies in its shadow.
TEST_F(VolFacTest, BoxOfFaceMasksHidesItsShadow) {
  struct Case {
    std::string name;
    PVec3 obs;
    XPoint3 a, b;
    double from, to;  // the hidden part, as fractions of the segment
  };
  // From above the centre at height 5000 the top rim casts the widest shadow: at z = -1000 it
  // spans 500 +- 500 * 6000 / 4000 on x.
  Case const cases[] = {
      {"eye above", Eye(XPoint3(500, 500, 5000)), XPoint3(-1000, 500, -1000), XPoint3(2000, 500, -1000), 0.25, 0.75},
      {"eye above, slanted segment", Eye(XPoint3(500, 500, 5000)), XPoint3(-1000, 0, -1000),
       XPoint3(2000, 2000, -1000), 0.25, 0.625},
      {"looking down", Along(XVecteur3(0, 0, 1)), XPoint3(-1000, 500, -500), XPoint3(2000, 500, -500), 1.0 / 3, 2.0 / 3},
      {"looking down, segment through the side", Along(XVecteur3(0, 0, 1)), XPoint3(500, -1000, -10),
       XPoint3(500, 2000, -10), 1.0 / 3, 2.0 / 3},
  };
  for (Case const& t : cases) {
   for (bool const asRunMasks : {false, true}) {
    SCOPED_TRACE(t.name + (asRunMasks ? ", run masks" : ", equations"));
    EqListe* list = NewList();
    PrmPers run;
    run.SetObs(t.obs);
    run.SetMasque(list);
    for (auto const& corners : BoxFaces()) {
      VolFac4 face;
      face.Init(corners.data());
      if (asRunMasks) {
        face.CalculMasque(run);
      } else {
        face.CalculEqV(*list, t.obs);
      }
    }
    EXPECT_GE(list->GetNb(), 2);
    XPoint3 const seg[2] = {t.a, t.b};
    CoupSeg out;
    list->Couper(seg, out);
    std::vector<int32_t> const bps = Points(out);
    int32_t const from = static_cast<int32_t>(t.from * E);
    int32_t const to = static_cast<int32_t>(t.to * E);
    EXPECT_TRUE(zun::test::Pres(bps, from, 1)) << from;
    EXPECT_TRUE(zun::test::Pres(bps, to, 1)) << to;
    for (int32_t k = 0; k <= 20; ++k) {
      int32_t const p = static_cast<int32_t>(static_cast<int64_t>(E - 1) * k / 20);
      if (zun::test::Pres({from, to}, p, 2)) continue;
      EXPECT_EQ(VisibleA(out, p), p < from || p > to) << p;
    }
    EXPECT_TRUE(AnomalyCodes().empty());
   }
  }
}

// In a section, a face gives no mask for an opaque domain it lies outside of, and one bounding
// plane more for each of the domain's bounds it crosses. Without an observer it gives nothing.
TEST_F(VolFacTest, SectionDomainExtraPlanes) {
  struct Case {
    std::string name;
    double z0, z1;
    int32_t planes;  // 0: no mask
  };
  // Domain 1 lies between the cut planes z = 0 and z = 1000.
  Case const cases[] = {
      {"outside the domain", 1500, 2500, 0},
      {"inside the domain", 200, 800, 5},
      {"across the upper bound", 500, 1500, 6},
      {"across both bounds", -500, 1500, 7},
  };
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    EqListe* list = NewList();
    PrmPers run;
    run.SetObs(Eye(XPoint3(500, -5000, 500)));
    run.SetMasque(list);
    XPlan const cuts[2] = {XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)), XPlan(XPoint3(0, 0, 1000), XVecteur3(0, 0, 1))};
    PrmCoupe& cut = run.GetCoupe();
    cut.SetPlan(cuts, 2, 0);
    cut.SetAttributInter();
    cut.SetCoupeMulti();
    cut.SetOpaque(1);
    XPoint3 const corners[4] = {XPoint3(0, 0, t.z0), XPoint3(1000, 0, t.z0), XPoint3(1000, 0, t.z1),
                                XPoint3(0, 0, t.z1)};
    VolFac4 face;
    face.Init(corners);
    face.CalculMasqueInterCoupe(run, 1);
    ASSERT_EQ(list->GetNb(), t.planes == 0 ? 1 : 2);
    if (t.planes == 0) continue;
    Faclip const* mask = static_cast<Faclip const*>(list->GetFirst());
    EXPECT_EQ(mask->GetNb(), t.planes);
    // Behind the face and inside the domain is hidden; behind it beyond the domain is not.
    EXPECT_EQ(list->ExactVoirP(XPoint3(500, 500, std::max(t.z0, 0.0) + 100)), kHidden);
    if (t.z1 > 1000) {
      EXPECT_EQ(list->ExactVoirP(XPoint3(500, 500, 1200)), kVisible);
    }
  }
  EqListe* list = NewList();
  PrmPers noEye;
  noEye.SetMasque(list);
  VolFac4 face;
  XPoint3 const corners[4] = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 0, 1000), XPoint3(0, 0, 1000)};
  face.Init(corners);
  face.CalculMasque(noEye);
  EXPECT_EQ(list->GetNb(), 1);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A quadrilateral with two close neighbouring corners is the triangle of the others; a warped one
// adds one mask per triangle; a re-entrant one adds nothing and records its codes.
TEST_F(VolFacTest, QuadrilateralRules) {
  XPoint3 const a(0, 0, 0), b(1000, 0, 0), c(1000, 1000, 0), d(0, 1000, 0);
  struct Case {
    std::string name;
    std::vector<XPoint3> corners;
    bool triangle;
    std::vector<XPoint3> expected;  // the triangle's corners
    int32_t masks;
    std::vector<int32_t> anomalies;
  };
  Case const cases[] = {
      {"square", {a, b, c, d}, false, {}, 1, {}},
      {"P1 close to P2", {a, b, b + XVecteur3(0, 1, 0), d}, true, {b, d, a}, 1, {}},
      {"P3 close to P0", {a, b, c, a + XVecteur3(1, 0, 0)}, true, {a + XVecteur3(1, 0, 0), b, c}, 1, {}},
      {"warped", {a, b, c, XPoint3(0, 1000, 300)}, false, {}, 2, {}},
      {"re-entrant corner", {a, b, XPoint3(200, 200, 0), d}, false, {}, 0, {344, 835}},
  };
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    gBilanPers.RAZGenerale();
    VolFac4 face;
    face.Init(t.corners.data());
    VolFac3 tri;
    EXPECT_EQ(face.IsFac3(tri), t.triangle);
    if (t.triangle) {
      for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(tri.GetPoint(i), t.expected[i]) << i;
    }
    EqListe* list = NewList();
    face.CalculEqV(*list, Eye(XPoint3(500, 500, 5000)));
    EXPECT_EQ(list->GetNb(), 1 + t.masks);
    EXPECT_EQ(AnomalyCodes(), t.anomalies);
  }
}

// Behind the face inside the pyramid is hidden, beside it or in front of it is not; the
// anti-equations hide the opposite. A null observer leaves the support plane alone.
TEST_F(VolFacTest, InteriorHidingAndAntiEquations) {
  XPoint3 const corners[3] = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(0, 1000, 0)};
  VolFac3 tri;
  tri.Init(corners);
  PVec3 const eye = Eye(XPoint3(200, 200, 1000));
  struct Case {
    std::string name;
    XPoint3 p;
    CodeVoir eq, anti;
  };
  Case const cases[] = {
      {"behind inside", XPoint3(200, 200, -500), kHidden, kVisible},
      {"behind beside", XPoint3(2000, 2000, -500), kVisible, kHidden},
      {"in front", XPoint3(200, 200, 500), kVisible, kHidden},
      {"on the face", XPoint3(200, 200, 0), kVisible, kVisible},
  };
  EqListe* list = NewList();
  tri.CalculEqV(*list, eye);
  ASSERT_EQ(list->GetNb(), 2);
  alignas(16) unsigned char other[4096] = {};
  EqListe* anti = EqPers::Construit<EqListe>(other);
  anti->Init(sizeof other, kHidden);
  anti->AjouteFixe(kPartial);
  tri.CalculAntiEq(*anti, eye);
  ASSERT_EQ(anti->GetNb(), 2);
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(list->ExactVoirP(t.p), t.eq == kHidden ? kHidden : kVisible);
    if (t.name != "on the face") {
      EXPECT_EQ(anti->ExactVoirP(t.p), t.anti);
    }
  }

  // No observer: no edge plane, the support plane alone.
  EqListe* bare = NewList();
  tri.CalculEqV(*bare, PVec3());
  ASSERT_EQ(bare->GetNb(), 2);
  EXPECT_EQ(static_cast<Faclip const*>(bare->GetFirst())->GetNb(), 1);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(VolFacTest, EmptyTriangleGivesNothing) {
  XPoint3 const a(0, 0, 0), b(1000, 0, 0);
  VolFac3 tri;
  tri.Init(a, b, b);
  EqListe* list = NewList();
  tri.CalculEqV(*list, Eye(XPoint3(0, 0, 1000)));
  EXPECT_EQ(list->GetNb(), 1);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{337});
}

// The side of a plane, the crossing segment and the envelope.
TEST_F(VolFacTest, SidesAndCrossing) {
  XPoint3 const corners[4] = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 1000, 0), XPoint3(0, 1000, 0)};
  VolFac4 face;
  face.Init(corners);
  struct Case {
    std::string name;
    XPlan plane;
    CodeVoir side;
    int32_t crossings;
  };
  Case const cases[] = {
      {"its own plane", XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)), kVisible, 2},
      {"across", XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0)), kPartial, 2},
      {"beyond", XPlan(XPoint3(2000, 0, 0), XVecteur3(1, 0, 0)), kHidden, 0},
      {"touching one corner", XPlan(XPoint3(0, 0, 0), XVecteur3(1, 1, 0)), kVisible, 1},
  };
  for (Case const& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(face.Voir(t.plane), t.side);
    XPoint3 out[2];
    EXPECT_EQ(face.GetBip(out, t.plane), t.crossings);
    for (int32_t i = 0; i < t.crossings; ++i) EXPECT_TRUE(t.plane.Contient(out[i])) << i;
  }
  Envelope const box = face.GetVolume();
  EXPECT_EQ(box.GetMin(), corners[0]);
  EXPECT_EQ(box.GetMax(), corners[2]);
}

// The cutting prism of a warped quadrilateral stands on all four edges about the mean normal.
TEST_F(VolFacTest, CuttingPrismOfWarpedQuadrilateral) {
  XPoint3 const warped[4] = {XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(1000, 1000, 200), XPoint3(0, 1000, 0)};
  VolFac4 face;
  face.Init(warped);
  alignas(16) unsigned char zone[Faclip::EvalueTaille(4)] = {};
  Faclip* f = EqPers::Construit<Faclip>(zone);
  f->SetTaille(sizeof zone);
  face.CalculEqC(*f);
  EXPECT_EQ(f->GetNb(), 4);
  struct Case {
    XPoint3 p;
    CodeVoir answer;
  };
  // Near each corner, on both sides of the diagonal P0-P2, and outside.
  Case const cases[] = {
      {XPoint3(900, 100, 500), kVisible}, {XPoint3(100, 900, -500), kVisible}, {XPoint3(100, 100, 0), kVisible},
      {XPoint3(900, 900, 0), kVisible},   {XPoint3(1500, 500, 0), kHidden},    {XPoint3(500, -300, 0), kHidden},
  };
  for (Case const& t : cases) EXPECT_EQ(f->VoirP(t.p), t.answer) << t.p.x << "," << t.p.y;
}

}  // namespace

namespace {
// A face seen edge-on hides nothing on either side of it.
TEST_F(VolFacTest, FaceSeenEdgeOnHidesNothing) {
  XPoint3 const side[4] = {XPoint3(0, 0, 0), XPoint3(0, 1000, 0), XPoint3(0, 1000, 1000), XPoint3(0, 0, 1000)};
  for (PVec3 const& obs : {Along(XVecteur3(0, 0, 1)), Eye(XPoint3(0, 500, 5000)), Along(XVecteur3(0, 0, -1))}) {
    for (int32_t turn = 0; turn < 2; ++turn) {
      XPoint3 corners[4];
      for (int32_t i = 0; i < 4; ++i) corners[i] = side[turn == 0 ? i : 3 - i];
      VolFac4 face;
      face.Init(corners);
      EqListe* list = NewList();
      face.CalculEqV(*list, obs);
      for (XPoint3 const& p : {XPoint3(-500, 500, -500), XPoint3(500, 500, -500), XPoint3(-500, 500, 1500),
                               XPoint3(500, 500, 1500), XPoint3(-5, 500, 500)}) {
        EXPECT_EQ(list->ExactVoirP(p), kVisible) << turn << " " << p.x << "," << p.z;
      }
    }
  }
}
}  // namespace
