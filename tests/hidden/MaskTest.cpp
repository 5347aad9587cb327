// Mask equations and lists asked about points, segments and circles, and cutting segments and
// circles: plane sets in face and clip mode, fixed answers, forwarders, and the list's order of
// asking, global mask, deciding answer and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "geometry/XPlan.h"
#include "hidden/CoupFac.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"
#include "hidden/HiddenTestSupport.h"
#include "hidden/PCercle.h"
#include "hidden/PersSeg.h"
#include "database/KbArret.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kUndecided;
using zun::kVisible;
using zun::test::AnomalyCodes;
using zun::test::Points;
using zun::test::VisibleA;
constexpr int32_t E = CoupSeg::kFin;

// x >= 0 and y >= 0 are the visible sides.
XPlan const kPlanX(XPoint3(0, 0, 0), XVecteur3(1, 0, 0));
XPlan const kPlanY(XPoint3(0, 0, 0), XVecteur3(0, 1, 0));

PCercle Cercle(XPoint3 const& c, double r) {
  PCercle circle;
  circle.Init(c, XVecteur3(0, 0, 1), r);
  return circle;
}

// A random parallelogram face within a few hundred units of the origin, and its centre.
template <class In>
XPoint3 RandomFace(In& in, XPoint3 (&face)[4]) {
  XPoint3 const a(in(-100, 100), in(-100, 100), in(-100, 100));
  XVecteur3 const u(in(-200, 200), in(-200, 200), in(-200, 200));
  XVecteur3 const w(in(-200, 200), in(-200, 200), in(-200, 200));
  face[0] = a;
  face[1] = a + u;
  face[2] = a + w;
  face[3] = a + u + w;
  return a + u * 0.5 + w * 0.5;
}

// One question a mask answers, asked coarsely and exactly.
struct Question {
  const char* what;
  std::function<CodeVoir(EqPers const&)> coarse;
  std::function<CodeVoir(EqPers const&)> exact;
};

// The six questions about things well right of x = 0 and above y = 0.
std::vector<Question> Questions() {
  static XPoint3 const p(50, 50, 0);
  static XPoint3 const four[4] = {{40, 40, 0}, {60, 40, 0}, {60, 60, 0}, {40, 60, 0}};
  static XPoint3 const seg[2] = {{40, 40, 0}, {60, 60, 0}};
  static PCercle const circle = Cercle(XPoint3(50, 50, 0), 5);
  static Envelope const box = [] {
    Envelope e;
    e.InitMinMax(XPoint3(40, 40, 0), XPoint3(60, 60, 0));
    return e;
  }();
  return {
      {"box", [](EqPers const& m) { return m.Voir(box); }, [](EqPers const& m) { return m.ExactVoir(box); }},
      {"point", [](EqPers const& m) { return m.VoirP(p); }, [](EqPers const& m) { return m.ExactVoirP(p); }},
      {"four points", [](EqPers const& m) { return m.Voir4P(four); }, [](EqPers const& m) { return m.ExactVoir4P(four); }},
      {"n points", [](EqPers const& m) { return m.VoirNP(3, four); },
       [](EqPers const& m) { return m.ExactVoirNP(3, four); }},
      {"segment", [](EqPers const& m) { return m.VoirB(seg); }, [](EqPers const& m) { return m.ExactVoirB(seg); }},
      {"circle", [](EqPers const& m) { return m.VoirC(circle); }, [](EqPers const& m) { return m.ExactVoirC(circle); }},
  };
}

class MaskTest : public zun::test::CutTest {
 protected:
  EqListe* NewList(uint32_t limit, CodeVoir deciding, unsigned char* zone) {
    EqListe* list = EqPers::Construit<EqListe>(zone);
    list->Init(limit, deciding);
    return list;
  }
  Faclip* NewFaclip(std::vector<XPlan> const& planes, CodeVoir vue) {
    Faclip* f = EqPers::Construit<Faclip>(fMask);
    f->SetTaille(sizeof fMask);
    f->InitFaclip(static_cast<int32_t>(planes.size()), planes.data(), vue);
    return f;
  }

  alignas(16) unsigned char fMask[512] = {};
  alignas(16) unsigned char fZone[4096] = {};
  alignas(16) unsigned char fOther[4096] = {};
};

TEST_F(MaskTest, PlaneSetAnswersInFaceAndClipMode) {
  XPoint3 const behindBoth[2] = {{-5, -5, 0}, {-6, -9, 0}};
  XPoint3 const crossingX[2] = {{-5, -5, 0}, {5, -5, 0}};
  XPoint3 const clear[2] = {{5, 5, 0}, {6, 9, 0}};
  XPoint3 const leftUp[2] = {{-5, 5, 0}, {-9, 6, 0}};
  struct Case {
    const char* what;
    CodeVoir vue;  // '__CA' face mode, '__VI' clip mode
    XPoint3 p;
    CodeVoir point;
    XPoint3 const* seg;
    CodeVoir segment;
  } const cases[] = {
      // Face mode hides only what every plane hides.
      {"face: behind both", kHidden, {-5, -5, 0}, kHidden, behindBoth, kHidden},
      {"face: behind one", kHidden, {5, -5, 0}, kVisible, leftUp, kVisible},
      {"face: in one plane, behind the other", kHidden, {0, -5, 0}, kPartial, crossingX, kPartial},
      {"face: clear", kHidden, {5, 5, 0}, kVisible, clear, kVisible},
      // Clip mode hides what any plane hides; a segment wholly behind one plane is settled there.
      {"clip: behind one", kVisible, {-5, 5, 0}, kHidden, leftUp, kHidden},
      {"clip: behind both", kVisible, {-5, -5, 0}, kHidden, behindBoth, kHidden},
      {"clip: in one plane", kVisible, {0, 5, 0}, kPartial, crossingX, kHidden},
      {"clip: clear", kVisible, {5, 5, 0}, kVisible, clear, kVisible},
  };
  for (Case const& c : cases) {
    Faclip const* f = NewFaclip({kPlanX, kPlanY}, c.vue);
    EXPECT_EQ(f->VoirP(c.p), c.point) << c.what;
    EXPECT_EQ(f->ExactVoirP(c.p), c.point) << c.what;
    EXPECT_EQ(f->VoirB(c.seg), c.segment) << c.what;
    EXPECT_EQ(f->ExactVoirB(c.seg), c.segment) << c.what;
  }

  // One end hidden by a plane that does not hide both: partial in clip mode.
  Faclip const* clip = NewFaclip({kPlanX, kPlanY}, kVisible);
  XPoint3 const oneEnd[2] = {{-5, 5, 0}, {5, 5, 0}};
  EXPECT_EQ(clip->VoirB(oneEnd), kPartial);
  // Groups of points and circles: across a plane is partial, wholly behind one is hidden.
  XPoint3 const four[4] = {{-5, 5, 0}, {5, 5, 0}, {5, 9, 0}, {-5, 9, 0}};
  EXPECT_EQ(clip->Voir4P(four), kPartial);
  EXPECT_EQ(clip->VoirNP(1, four), kHidden);
  EXPECT_EQ(clip->VoirNP(2, four + 1), kVisible);
  EXPECT_EQ(clip->VoirC(Cercle(XPoint3(-50, 50, 0), 10)), kHidden);
  EXPECT_EQ(clip->VoirC(Cercle(XPoint3(0, 50, 0), 10)), kPartial);
  EXPECT_EQ(clip->VoirC(Cercle(XPoint3(50, 50, 0), 10)), kVisible);

  // Within twice the thickness of a plane counts as in it for the near test only.
  XPoint3 const near(0.15, 5, 0);
  EXPECT_EQ(clip->VoirP(near), kVisible);
  EXPECT_EQ(clip->VoirPresque(near), kPartial);
  EXPECT_EQ(clip->VoirPresque(XPoint3(-5, 5, 0)), kHidden);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A plane set's answer for a box is the walk of its planes' sides of the box, as the box itself
// tells each: boxes decided by their ball, by their own extent along the normal only (a long
// thin box slanted to the plane), within the sign's dead band of a plane, flat, and envelopes that
// are no box (new, empty, full).
TEST_F(MaskTest, PlaneSetAnswersForABoxAsItsPlanesSidesOfIt) {
  std::mt19937 rng(5);
  auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto walk = [](std::vector<XPlan> const& planes, CodeVoir deciding, CodeVoir byDefault, Envelope const& box) {
    CodeVoir r = byDefault;
    for (XPlan const& plane : planes) {
      CodeVoir const a = box.VisibleGlobal(plane);
      if (a == deciding) return deciding;
      if (a == kPartial) r = kPartial;
    }
    return r;
  };
  int byExtent = 0;
  int inBand = 0;
  int answers[3] = {};
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<XPlan> planes;
    for (int i = 0, n = trial % 9; i < n; ++i) {
      XVecteur3 const normal(in(-1, 1), in(-1, 1), in(-1, 1));
      planes.emplace_back(XPoint3(in(-50, 50), in(-50, 50), in(-50, 50)), normal);
    }
    Envelope box;
    int const kind = trial % 10;
    if (kind == 0) {
      box.InitVide();
    } else if (kind == 1) {
      box.InitPleine();
    } else if (kind == 2) {
      // New: nothing added.
    } else {
      XPoint3 const c(in(-120, 120), in(-120, 120), in(-120, 120));
      XVecteur3 h(in(0, 40), in(0, 40), in(0, 40));
      if (kind == 3) h = XVecteur3(in(0, 200), in(0, 0.5), in(0, 0.5));  // long and thin
      if (kind == 4) h.z = 0.0;                                          // flat
      if (kind == 5) h = XVecteur3(0, 0, 0);                             // a point
      box.InitMinMax(c - h, c + h);
      if (kind == 6 && !planes.empty()) {
        // A tiny box whose centre lies within the dead band of the first plane.
        h = XVecteur3(in(0, 1e-9), in(0, 1e-9), in(0, 1e-9));
        XPlan const& p = planes[0];
        XVecteur3 const& n = p.GetNormal();
        XPoint3 const near = c - n * ((p * c - in(-0.001, 0.001)) / (n * n));
        box.InitMinMax(near - h, near + h);
        ++inBand;
      }
    }
    for (CodeVoir const vue : {kHidden, kVisible}) {
      Faclip const* f = NewFaclip(planes, vue);
      CodeVoir const expected = walk(planes, f->GetVue(), f->GetVueDefaut(), box);
      ASSERT_EQ(f->Voir(box), expected) << "trial " << trial;
      ASSERT_EQ(f->ExactVoir(box), expected) << "trial " << trial;
      ++answers[expected == kVisible ? 0 : expected == kHidden ? 1 : 2];
    }
    if (box.EstVolume()) {
      for (XPlan const& p : planes) {
        double const d = std::fabs(p * box.GetCentre());
        if (d > 0.001 && !(p * box.GetRayon() < d) && p.GetPosDelta(box.GetDemiDiagonale()) < d) ++byExtent;
      }
    }
  }
  EXPECT_GT(byExtent, 100);
  EXPECT_GT(inBand, 100);
  for (int const a : answers) EXPECT_GT(a, 300);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(MaskTest, PlaneSetWithoutPlanesAnswersItsDefault) {
  for (CodeVoir const vue : {kHidden, kVisible}) {
    Faclip const* f = NewFaclip({}, vue);
    for (Question const& q : Questions()) {
      EXPECT_EQ(q.coarse(*f), vue) << q.what;
      EXPECT_EQ(q.exact(*f), vue) << q.what;
    }
    XPoint3 const seg[2] = {{0, 0, 0}, {10, 0, 0}};
    CoupSeg out;
    f->Couper(seg, out);
    EXPECT_EQ(out.GetEtat(), vue);
    f->Couper(Cercle(XPoint3(), 10), out);
    EXPECT_EQ(out.GetEtat(), vue);
  }
}

// The observer at the origin sees the square |x|, |y| <= 10 at z = 10: the square's face mask is its
// four edge planes through the eye, their hidden sides inside the pyramid, and its support plane,
// hidden beyond it.
std::vector<XPlan> PyramidOfTheSquare() {
  XPoint3 const eye(0, 0, 0);
  XPoint3 const c[4] = {{-10, -10, 10}, {10, -10, 10}, {10, 10, 10}, {-10, 10, 10}};
  std::vector<XPlan> planes;
  for (int i = 0; i < 4; ++i) {
    XPlan plane(eye, c[i], c[(i + 1) % 4]);
    plane.Orienter(XPoint3(0, 0, 10), kHidden);
    planes.push_back(plane);
  }
  planes.emplace_back(XPoint3(0, 0, 10), XVecteur3(0, 0, -1));
  return planes;
}

TEST_F(MaskTest, FaceMaskCutsSegmentsBehindItAtTheAnalyticPoints) {
  Faclip const* f = NewFaclip(PyramidOfTheSquare(), kHidden);
  struct Case {
    const char* what;
    XPoint3 p, q;
    std::vector<int32_t> points;  // breakpoints, or none for a whole answer
    CodeVoir whole;
  } const cases[] = {
      // At z = 20 the pyramid covers |x| <= 20: hidden from 30% to 70% of the way.
      {"across behind", {-50, 0, 20}, {50, 0, 20}, {0, 3 * (E / 10), 7 * (E / 10), E}, kPartial},
      // Through the support plane on the axis: hidden beyond z = 10, a quarter of the way.
      {"through the face", {0, 0, 5}, {0, 0, 25}, {0, E / 4, E}, kPartial},
      {"wholly behind", {-5, 0, 30}, {5, 0, 30}, {}, kHidden},
      {"in front of it", {-50, 0, 5}, {50, 0, 5}, {}, kVisible},
      {"beside the pyramid", {30, -5, 20}, {30, 5, 20}, {}, kVisible},
  };
  for (Case const& c : cases) {
    XPoint3 const seg[2] = {c.p, c.q};
    CoupSeg out;
    f->Couper(seg, out);
    EXPECT_EQ(out.VisibleGlobal(), c.whole) << c.what;
    std::vector<int32_t> const got = Points(out);
    ASSERT_EQ(got.size(), c.points.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.points[i], 2) << c.what << " breakpoint " << i;
  }
}

// A face the sides of its corners show wholly hidden by a mask is what the mask's cut hides
// whole: plane sets in face and clip mode, lists deciding either answer, nested.
TEST_F(MaskTest, AFaceItsCornersShowHiddenIsCutWhollyHidden) {
  std::mt19937 rng(5);
  auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto plane = [&] { return XPlan(XPoint3(in(-300, 300), in(-300, 300), in(-300, 300)), XVecteur3(in(-1, 1), in(-1, 1), in(-1, 1))); };
  auto planes = [&](int n) {
    std::vector<XPlan> v;
    for (int i = 0; i < n; ++i) v.push_back(plane());
    return v;
  };
  int told = 0;
  int hiddenCuts = 0;
  for (int trial = 0; trial < 400; ++trial) {
    // Hiding what any member hides: face and clip plane sets, and lists that hide only what every
    // one of their own face plane sets hides.
    EqListe* list = NewList(sizeof fZone, kHidden, fZone);
    list->AjouteFixe(kPartial);
    for (int k = 0, n = 1 + trial % 3; k < n; ++k) {
      int const kind = static_cast<int>(in(0, 3));
      if (kind == 0) {
        std::vector<XPlan> const p = planes(1 + trial % 2);
        list->AjouteFac(static_cast<int32_t>(p.size()), p.data());
      } else if (kind == 1) {
        std::vector<XPlan> const p = planes(1 + trial % 3);
        list->AjouteClip(static_cast<int32_t>(p.size()), p.data());
      } else {
        EqListe* sub = list->GetSGroupe(kVisible, kPartial);
        ASSERT_NE(sub, nullptr);
        for (int j = 0, m = 1 + trial % 2; j < m; ++j) {
          std::vector<XPlan> const p = planes(1);
          sub->AjouteFaclip(p.data(), 1, kHidden);
        }
        list->AjouteLeSuivant();
      }
    }
    // The four corners (0, 0), (E, 0), (0, E), (E, E) of a parallelogram.
    XPoint3 const a(in(-400, 400), in(-400, 400), in(-400, 400));
    XVecteur3 const u(in(-300, 300), in(-300, 300), in(-300, 300));
    XVecteur3 const w(in(-300, 300), in(-300, 300), in(-300, 300));
    XPoint3 const face[4] = {a, a + u, a + w, a + u + w};
    std::vector<EqPers const*> masks = {list};
    for (EqPers const* m = list->GetFirst(); m != nullptr && masks.size() < static_cast<size_t>(list->GetNb()); m = EqListe::GetNext(m)) {
      masks.push_back(m);
    }
    for (EqPers const* m : masks) {
      CoupFac cut;
      m->Couper(face, cut);
      if (cut.VisibleGlobal() == kHidden) ++hiddenCuts;
      if (!m->CoupeCacheFace(face)) continue;
      ++told;
      ASSERT_EQ(cut.VisibleGlobal(), kHidden) << "trial " << trial;
    }
  }
  // Most faces wholly hidden are told so; the rest are cut.
  EXPECT_GT(told, 100);
  EXPECT_GT(told, hiddenCuts / 2);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A plane set cuts a face as the merge of its planes' cuts, one after the other: the same overall
// answer, and where part of the face is hidden, the same partition value for value. Random plane
// sets in face and clip mode and convex pieces, most planes crossing the face and some leaving it
// wholly on one side, late in the set as well as early.
// A plane that leaves one side of a face no more than a strip within twice the plane thickness
// along an edge hides or shows the face whole, as that strip is too thin for any picture; one
// that leaves more, or meets the face at a shallow angle, or leaves a strip that is a large part
// of a small face, cuts it. Without a thickness nothing is taken in.
TEST_F(MaskTest, AStripWithinThePlaneThicknessIsNoPartOfAFacesCut) {
  struct Case {
    const char* what;
    double thickness;
    double side;     // the face's side length
    XPlan plane;     // visible on the positive side; the face hidden behind it
    CodeVoir expected;
  };
  Case const cases[] = {
      {"a strip of 0.15 visible along an edge", 0.1, 1000, XPlan(XPoint3(0, 0.15, 0), XVecteur3(0, -1, 0)), kHidden},
      {"a strip of 0.15 hidden along an edge", 0.1, 1000, XPlan(XPoint3(0, 999.85, 0), XVecteur3(0, -1, 0)), kVisible},
      {"a strip of 0.5", 0.1, 1000, XPlan(XPoint3(0, 0.5, 0), XVecteur3(0, -1, 0)), kPartial},
      {"a strip of 0.15 with no thickness", 0.0, 1000, XPlan(XPoint3(0, 0.15, 0), XVecteur3(0, -1, 0)), kPartial},
      {"a strip of 0.15 of a face 20 across", 0.1, 20, XPlan(XPoint3(0, 0.15, 0), XVecteur3(0, -1, 0)), kPartial},
      {"a shallow crossing, every corner near", 0.1, 1000, XPlan(XPoint3(500, 0, 0), XVecteur3(-0.0001, 0, 1)), kPartial},
  };
  double const saved = XPlan::fEcart;
  for (Case const& c : cases) {
    XPlan::fEcart = c.thickness;
    XPoint3 const face[4] = {{0, 0, 0}, {c.side, 0, 0}, {0, c.side, 0}, {c.side, c.side, 0}};
    // One plane alone and with a second that leaves the face wholly on its default side, in clip
    // and face mode.
    for (CodeVoir vue : {kVisible, kHidden}) {
      for (bool second : {false, true}) {
        std::vector<XPlan> planes{c.plane};
        Faclip const* mask = NewFaclip(planes, vue);
        if (second) {
          planes.emplace_back(XPoint3(0, 0, 10), XVecteur3(0, 0, mask->GetVueDefaut() == kVisible ? -1 : 1));
          mask = NewFaclip(planes, vue);
        }
        CoupFac cut;
        mask->Couper(face, cut);
        EXPECT_EQ(cut.VisibleGlobal(), c.expected) << c.what << (second ? ", two planes" : "") << ", mode " << vue;
      }
    }
  }
  XPlan::fEcart = saved;
}

TEST_F(MaskTest, APlaneSetCutsAFaceAsTheMergeOfItsPlanesCuts) {
  std::mt19937 rng(11);
  auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto merged = [](std::vector<XPlan> const& planes, CodeVoir byDefault, CodeVoir deciding, XPoint3 const* face,
                   CoupFac& out) {
    out.Init(byDefault);
    CoupFac one;
    for (XPlan const& plane : planes) {
      one.InitCoup(face, plane);
      if (one.VisibleGlobal() == byDefault) continue;
      out.AjouterPA(one, deciding);
      if (out.VisibleGlobal() == deciding) return;
    }
  };
  alignas(16) unsigned char piece[2048] = {};
  int settledLate = 0;
  int partial = 0;
  int inBand = 0;
  for (int trial = 0; trial < 600; ++trial) {
    XPoint3 face[4];
    XPoint3 const centre = RandomFace(in, face);
    std::vector<XPlan> planes;
    for (int i = 0, n = 1 + trial % 8; i < n; ++i) {
      XVecteur3 const normal(in(-1, 1), in(-1, 1), in(-1, 1));
      if (trial % 5 == 4 && i % 2 == 0) {
        // Through a corner but for less than the sign's dead band (plane products are a thousand
        // times the distance): that corner counts as in the plane.
        XPoint3 const& corner = face[(trial / 5 + i) % 4];
        planes.emplace_back(corner + normal * (in(-9e-7, 9e-7) / std::max(normal.Norme(), 1e-9)), normal);
        if (std::fabs(planes.back() * corner) <= 0.001) ++inBand;
        continue;
      }
      // Through the face, or far enough off it to leave every corner on one side.
      double const off = in(0, 1) < 0.8 ? in(-60, 60) : (in(0, 1) < 0.5 ? -1 : 1) * in(2000, 3000);
      planes.emplace_back(centre + normal * (off / std::max(normal.Norme(), 1e-9)), normal);
    }
    int const kind = trial % 3;
    EqPers const* mask = nullptr;
    CodeVoir byDefault = kVisible;
    CodeVoir deciding = kHidden;
    if (kind < 2) {
      Faclip* f = NewFaclip(planes, kind == 0 ? kHidden : kVisible);
      byDefault = f->GetVueDefaut();
      deciding = f->GetVue();
      mask = f;
    } else {
      EqFaceC* c = EqPers::Construit<EqFaceC>(piece);
      c->SetTaille(sizeof piece);
      c->Init(centre, static_cast<int32_t>(planes.size()), planes.data());
      mask = c;
    }
    CoupFac expected;
    merged(planes, byDefault, deciding, face, expected);
    CoupFac got;
    mask->Couper(face, got);
    ASSERT_EQ(got.VisibleGlobal(), expected.VisibleGlobal()) << "trial " << trial;
    // A plane after the first that leaves the face wholly on the deciding side settles the cut.
    for (size_t i = 1; i < planes.size(); ++i) {
      CoupFac one;
      one.InitCoup(face, planes[i]);
      if (one.VisibleGlobal() == deciding) {
        ++settledLate;
        break;
      }
    }
    if (expected.VisibleGlobal() != kPartial) continue;
    ++partial;
    // The cut is the region the merges leave, its borders placed to a few units of the square's
    // 2^30 (the merges round at every plane, the cut once): every point of a grid that lies
    // farther than that from the merges' borders is on the same side.
    ASSERT_TRUE(got.GetDecoup().IsFinCoherent()) << "trial " << trial;
    constexpr int32_t kPas = E / 64;
    constexpr int32_t kPres = 64;
    for (int32_t u = kPas / 2; u < E; u += kPas) {
      for (int32_t v = kPas / 2; v < E; v += kPas) {
        bool const here = expected.Visible(u, v);
        if (expected.Visible(u - kPres, v) != here || expected.Visible(u + kPres, v) != here ||
            expected.Visible(u, v - kPres) != here || expected.Visible(u, v + kPres) != here)
          continue;
        ASSERT_EQ(got.Visible(u, v), here) << "trial " << trial << " at " << u << ", " << v;
      }
    }
  }
  EXPECT_GT(settledLate, 60);
  EXPECT_GT(partial, 150);
  EXPECT_GT(inBand, 150);
  EXPECT_TRUE(AnomalyCodes().empty());
}

// A list of one member after its global mask cuts a face in one step: the record is the one the
// walk of its members leaves, a member's cut merged into the list's complement, in both deciding
// answers and with planes in face and clip mode.
TEST_F(MaskTest, AListOfOneMemberCutsAFaceAsTheWalkOfItsMembers) {
  std::mt19937 rng(23);
  auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto values = [](CoupFac const& c) {
    CoupFac const& r = *c.GetCoup();
    std::vector<int32_t> v{r.GetEtat()};
    if (r.GetEtat() == kPartial) v.insert(v.end(), r.GetDecoup().Tab(), r.GetDecoup().Tab() + r.GetNbCoupure());
    return v;
  };
  int partial = 0;
  for (int trial = 0; trial < 400; ++trial) {
    XPoint3 face[4];
    XPoint3 const centre = RandomFace(in, face);
    std::vector<XPlan> planes;
    for (int i = 0, n = 1 + trial % 6; i < n; ++i) {
      XVecteur3 const normal(in(-1, 1), in(-1, 1), in(-1, 1));
      planes.emplace_back(centre + normal * (in(-60, 60) / std::max(normal.Norme(), 1e-9)), normal);
    }
    CodeVoir const deciding = trial % 2 == 0 ? kHidden : kVisible;
    CodeVoir const vue = (trial / 2) % 2 == 0 ? kHidden : kVisible;
    EqListe* list = NewList(sizeof fZone, deciding, fZone);
    list->AjouteFixe(kPartial);
    list->AjouteFaclip(planes.data(), static_cast<int32_t>(planes.size()), vue);
    ASSERT_EQ(list->GetNb(), 2);
    Faclip const* member = NewFaclip(planes, vue);
    CoupFac expected;
    CodeVoir const complement = deciding == kHidden ? kVisible : kHidden;
    expected.Init(complement);
    if (deciding == kHidden && member->CoupeCacheFace(face)) {
      expected.Init(kHidden);
    } else {
      CoupFac one;
      member->Couper(face, one);
      expected.AjouterPA(one, deciding);
    }
    CoupFac got;
    list->Couper(face, got);
    ASSERT_EQ(values(got), values(expected)) << "trial " << trial;
    partial += got.GetEtat() == kPartial ? 1 : 0;
  }
  EXPECT_GT(partial, 100);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(MaskTest, FaceBehindAFaceMaskKeepsVisibleWhatLiesOutsideThePyramid) {
  // The face 100 x 100 at z = 20: u along x from -50, v along y from -50. The pyramid covers
  // |x|, |y| <= 20 there.
  XPoint3 const face[4] = {{-50, -50, 20}, {50, -50, 20}, {-50, 50, 20}, {50, 50, 20}};
  std::vector<XPlan> const planes = PyramidOfTheSquare();
  Faclip const* f = NewFaclip(planes, kHidden);
  EqListe* list = NewList(sizeof fZone, kHidden, fZone);
  list->AjouteFixe(kPartial);
  list->AjouteFac(static_cast<int32_t>(planes.size()), planes.data());
  CoupFac byMask;
  f->Couper(face, byMask);
  CoupFac byList;
  list->Couper(face, byList);
  ASSERT_EQ(byMask.VisibleGlobal(), kPartial);
  double const unit = 100.0 / E;
  int checked = 0;
  for (int i = 0; i <= 90; ++i) {
    for (int j = 0; j <= 90; ++j) {
      auto const u = static_cast<int32_t>(static_cast<int64_t>(E) * i / 90);
      auto const v = static_cast<int32_t>(static_cast<int64_t>(E) * j / 90);
      XPoint3 const m(-50 + u * unit, -50 + v * unit, 20);
      // Within 2 units of the partition's lines the answer may go either way.
      if (std::fabs(std::fabs(m.x) - 20) <= 2 * unit || std::fabs(std::fabs(m.y) - 20) <= 2 * unit) continue;
      bool hidden = true;
      for (XPlan const& plane : planes) hidden = hidden && plane * m < 0.0;
      ASSERT_EQ(byMask.Visible(u, v), !hidden) << m.x << ", " << m.y;
      ASSERT_EQ(byList.Visible(u, v), !hidden) << m.x << ", " << m.y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 7000);
  EXPECT_TRUE(AnomalyCodes().empty());

  // In front of the face mask nothing is hidden; a fixed answer cuts the whole face.
  XPoint3 const before[4] = {{-50, -50, 5}, {50, -50, 5}, {-50, 50, 5}, {50, 50, 5}};
  f->Couper(before, byMask);
  EXPECT_EQ(byMask.GetEtat(), kVisible);
  EqFixe* fixe = EqPers::Construit<EqFixe>(fOther);
  fixe->Init(kPartial);
  fixe->Couper(face, byMask);
  EXPECT_EQ(byMask.GetEtat(), kVisible);
}

// Whether a set of planes hides the point: face mode behind every plane, clip mode behind any.
bool Cache(std::vector<XPlan> const& planes, bool face, XPoint3 const& m) {
  bool all = true;
  bool any = false;
  for (XPlan const& plane : planes) {
    bool const hidden = plane * m < 0.0;
    all = all && hidden;
    any = any || hidden;
  }
  return face ? all && !planes.empty() : any;
}

TEST_F(MaskTest, RandomListsCutSegmentsAndCirclesAsThePlanesSay) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> coord(-1000.0, 1000.0);
  std::bernoulli_distribution coin(0.5);
  auto randomPoint = [&] { return XPoint3(coord(rng), coord(rng), coord(rng)); };
  for (int trial = 0; trial < 200; ++trial) {
    // A list hiding what any of its members hides, each member a face or a clip of 1 to 5 planes.
    EqListe* list = NewList(sizeof fZone, kHidden, fZone);
    list->AjouteFixe(kPartial);
    std::vector<std::vector<XPlan>> members;
    std::vector<bool> faces;
    int const nMembers = 1 + trial % 5;
    for (int k = 0; k < nMembers; ++k) {
      std::vector<XPlan> planes;
      for (int i = 0, n = 1 + (trial + k) % 5; i < n; ++i) planes.emplace_back(randomPoint(), XVecteur3(coord(rng), coord(rng), coord(rng)));
      bool const face = coin(rng);
      if (face) {
        list->AjouteFac(static_cast<int32_t>(planes.size()), planes.data());
      } else {
        list->AjouteClip(static_cast<int32_t>(planes.size()), planes.data());
      }
      members.push_back(planes);
      faces.push_back(face);
    }
    ASSERT_EQ(list->GetNb(), nMembers + 1);
    auto hidden = [&](XPoint3 const& m) {
      for (size_t k = 0; k < members.size(); ++k) {
        if (Cache(members[k], faces[k], m)) return true;
      }
      return false;
    };

    XPoint3 const seg[2] = {randomPoint(), randomPoint()};
    CoupSeg out;  // four breakpoints of its own: longer answers go to the surplus table
    list->Couper(seg, out);
    std::vector<int32_t> const bps = Points(out);
    PCercle const circle = Cercle(randomPoint(), 50.0 + 500.0 * std::uniform_real_distribution<double>()(rng));
    CoupSeg turn;
    list->Couper(circle, turn);
    std::vector<int32_t> const turnBps = Points(turn);
    for (int s = 0; s < 200; ++s) {
      int32_t const t = std::uniform_int_distribution<int32_t>(0, E - 1)(rng);
      if (!zun::test::Pres(bps, t, 2)) {
        XPoint3 const m = seg[0] + (seg[1] - seg[0]) * (static_cast<double>(t) / E);
        ASSERT_EQ(VisibleA(out, t), !hidden(m)) << "trial " << trial << " t " << t;
      }
      // Circle breakpoints are angles rounded to units of about 6e-9 radians.
      if (!zun::test::Pres(turnBps, t, 4)) {
        XPoint3 const m = circle.GetPointCoeff(t);
        ASSERT_EQ(VisibleA(turn, t), !hidden(m)) << "trial " << trial << " circle t " << t;
      }
      // The exact point test agrees away from the planes' thickness.
      XPoint3 const p = randomPoint();
      CodeVoir const exact = list->ExactVoirP(p);
      if (exact != kPartial) {
        ASSERT_EQ(exact == kHidden, hidden(p)) << "trial " << trial;
      }
    }
  }
  EXPECT_TRUE(AnomalyCodes().empty());
  EXPECT_EQ(CoupSeg::GetSurplu()->GetHaut(), 0);  // every temporary gave its slot back
}

// The visible runs of a record, empty runs left out and touching ones joined: two records that
// show the same parts of a segment give the same runs whatever their breakpoints.
std::vector<std::pair<int32_t, int32_t>> Runs(CoupSeg const& c) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t i = 0; i < c.GetNbSousSegment(); ++i) {
    int32_t const a = c.GetDebutSousSegment(i);
    int32_t const b = c.GetFinSousSegment(i);
    if (b <= a) continue;
    if (!runs.empty() && runs.back().second == a) {
      runs.back().second = b;
    } else {
      runs.emplace_back(a, b);
    }
  }
  return runs;
}

// A plane set cuts a segment at exactly the breakpoints its planes' own cuts give, merged with the
// deciding answer winning, in both modes: ends on a plane, a segment lying in one, planes that
// agree, breakpoints at an end, and random sets.
TEST_F(MaskTest, PlaneSetCutsASegmentAsTheMergeOfItsPlanesCuts) {
  XVecteur3 const x(1, 0, 0);
  XVecteur3 const y(0, 1, 0);
  struct Case {
    const char* what;
    std::vector<XPlan> planes;
    XPoint3 a, b;
  };
  std::vector<Case> cases = {
      {"across one plane", {XPlan(XPoint3(0, 0, 0), x)}, XPoint3(-10, 1, 0), XPoint3(30, 1, 0)},
      {"an end on the plane", {XPlan(XPoint3(0, 0, 0), x)}, XPoint3(0, 1, 0), XPoint3(30, 1, 0)},
      {"the other end on the plane", {XPlan(XPoint3(0, 0, 0), x)}, XPoint3(-30, 1, 0), XPoint3(0, 1, 0)},
      {"lying in the plane", {XPlan(XPoint3(0, 0, 0), x)}, XPoint3(0, -5, 0), XPoint3(0, 5, 0)},
      {"two planes, one run from each end", {XPlan(XPoint3(-5, 0, 0), x), XPlan(XPoint3(5, 0, 0), x * -1.0)},
       XPoint3(-20, 0, 0), XPoint3(20, 0, 0)},
      {"two planes that do not overlap", {XPlan(XPoint3(5, 0, 0), x), XPlan(XPoint3(-5, 0, 0), x * -1.0)},
       XPoint3(-20, 0, 0), XPoint3(20, 0, 0)},
      {"the same plane twice", {XPlan(XPoint3(3, 0, 0), x), XPlan(XPoint3(3, 0, 0), x)}, XPoint3(-20, 0, 0),
       XPoint3(20, 0, 0)},
      {"a plane missing the segment, then one across",
       {XPlan(XPoint3(0, 100, 0), y), XPlan(XPoint3(2, 0, 0), x)},
       XPoint3(-20, 0, 0), XPoint3(20, 0, 0)},
      {"a breakpoint a hair from an end", {XPlan(XPoint3(-20 + 1e-9, 0, 0), x)}, XPoint3(-20, 0, 0),
       XPoint3(20, 0, 0)},
      {"four planes around the middle",
       {XPlan(XPoint3(-4, 0, 0), x), XPlan(XPoint3(4, 0, 0), x * -1.0), XPlan(XPoint3(0, -4, 0), y),
        XPlan(XPoint3(0, 4, 0), y * -1.0)},
       XPoint3(-20, -1, 0), XPoint3(20, 2, 0)},
  };
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> coord(-100.0, 100.0);
  auto randomPoint = [&] { return XPoint3(coord(rng), coord(rng), coord(rng)); };
  for (int trial = 0; trial < 300; ++trial) {
    Case c{"random", {}, randomPoint(), randomPoint()};
    for (int i = 0, n = 1 + trial % 6; i < n; ++i) c.planes.emplace_back(randomPoint(), XVecteur3(coord(rng), coord(rng), coord(rng)));
    cases.push_back(c);
  }
  for (Case const& c : cases) {
    for (CodeVoir const vue : {kVisible, kHidden, kPartial}) {
      SCOPED_TRACE(testing::Message() << c.what << ", mode " << vue);
      Faclip const* f = NewFaclip(c.planes, vue);
      XPoint3 const seg[2] = {c.a, c.b};
      CoupSegE cut;
      f->Couper(seg, cut);
      CoupSegE merged;
      merged.Init(f->GetVueDefaut());
      for (XPlan const& plane : c.planes) {
        CoupSegE one;
        one.InitCoup(seg[0], seg[1], plane);
        if (one.VisibleGlobal() == f->GetVueDefaut()) continue;
        merged.AjouterPA(one, f->GetVue());
        if (merged.VisibleGlobal() == f->GetVue()) break;
      }
      EXPECT_EQ(Runs(cut), Runs(merged));
      if (merged.VisibleGlobal() != kPartial) {
        EXPECT_EQ(cut.VisibleGlobal(), merged.VisibleGlobal());
      }
    }
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(MaskTest, FixedAnswerAnswersEveryQuestionAndCutsPartialToVisible) {
  struct Case {
    CodeVoir answer, cut;
  } const cases[] = {{kVisible, kVisible}, {kHidden, kHidden}, {kPartial, kVisible}};
  XPoint3 const seg[2] = {{0, 0, 0}, {10, 0, 0}};
  for (Case const& c : cases) {
    EqFixe* fixe = EqPers::Construit<EqFixe>(fMask);
    fixe->Init(c.answer);
    EXPECT_FALSE(fixe->EstVide());
    for (Question const& q : Questions()) {
      EXPECT_EQ(q.coarse(*fixe), c.answer) << q.what;
      EXPECT_EQ(q.exact(*fixe), c.answer) << q.what;
    }
    CoupSeg out;
    out.Init(0, E / 2, E);
    fixe->Couper(seg, out);
    EXPECT_EQ(out.GetEtat(), c.cut);
    fixe->Couper(Cercle(XPoint3(), 1), out);
    EXPECT_EQ(out.GetEtat(), c.cut);
  }
}

TEST_F(MaskTest, ForwarderAsksItsTargetAndWithoutOneRecordsEachQuestion) {
  Faclip* target = NewFaclip({kPlanX}, kVisible);  // hides x < 0
  alignas(16) unsigned char room[64] = {};
  EqAlias* alias = EqPers::Construit<EqAlias>(room);
  alias->Init(target);
  XPoint3 const left[2] = {{-5, 0, 0}, {-1, 0, 0}};
  XPoint3 const across[2] = {{-10, 0, 0}, {10, 0, 0}};
  EXPECT_EQ(alias->VoirP(left[0]), kHidden);
  EXPECT_EQ(alias->ExactVoirB(left), kHidden);
  EXPECT_EQ(alias->VoirB(across), kPartial);
  CoupSeg out;
  alias->Couper(across, out);
  EXPECT_EQ(Points(out), (std::vector<int32_t>{E / 2, E}));
  EXPECT_TRUE(AnomalyCodes().empty());

  alias->Init();
  for (Question const& q : Questions()) {
    EXPECT_EQ(q.coarse(*alias), kHidden) << q.what;
    EXPECT_EQ(q.exact(*alias), kHidden) << q.what;
  }
  // A cut without a target leaves the record as it was.
  alias->Couper(across, out);
  alias->Couper(Cercle(XPoint3(), 1), out);
  EXPECT_EQ(Points(out), (std::vector<int32_t>{E / 2, E}));
  EXPECT_EQ(alias->Coupe(across, out), kUndecided);
  XPoint3 const face[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  CoupFac faceOut;
  faceOut.Init(kVisible);
  alias->Couper(face, faceOut);
  EXPECT_EQ(faceOut.GetEtat(), kVisible);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{37, 42, 38, 43, 39, 44, 521, 522, 40, 45, 41, 46, 47, 48, 49}));
}

TEST_F(MaskTest, ListAsksTheGlobalMaskFirstAndThenItsMembersInOrder) {
  struct Case {
    const char* what;
    CodeVoir global;
    std::vector<CodeVoir> members;
    CodeVoir coarse, exact;
  } const cases[] = {
      // A hiding member decides even after a partial one.
      {"partial then hidden", kPartial, {kPartial, kHidden}, kPartial, kHidden},
      {"partial only", kPartial, {kVisible, kPartial}, kPartial, kPartial},
      {"nothing hides", kPartial, {kVisible, kVisible}, kPartial, kVisible},
      // A global mask answering the complement settles every question before any member is asked.
      {"global visible", kVisible, {kHidden}, kVisible, kVisible},
      // Any other global answer leaves it to the members.
      {"global hidden", kHidden, {kVisible}, kPartial, kVisible},
  };
  for (Case const& c : cases) {
    EqListe* list = NewList(sizeof fZone, kHidden, fZone);
    list->AjouteFixe(c.global);
    for (CodeVoir m : c.members) list->AjouteFixe(m);
    for (Question const& q : Questions()) {
      EXPECT_EQ(q.coarse(*list), c.coarse) << c.what << ", " << q.what;
      EXPECT_EQ(q.exact(*list), c.exact) << c.what << ", " << q.what;
    }
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(MaskTest, EmptyListRecordsEachQuestionAndCutsToItsComplement) {
  EqListe* list = NewList(sizeof fZone, kHidden, fZone);
  list->AjouteFixe(kHidden);  // the global mask alone decides nothing
  for (Question const& q : Questions()) {
    EXPECT_EQ(q.coarse(*list), kVisible) << q.what;
    EXPECT_EQ(q.exact(*list), kVisible) << q.what;
  }
  XPoint3 const seg[2] = {{0, 0, 0}, {10, 0, 0}};
  CoupSeg out;
  list->Couper(seg, out);
  EXPECT_EQ(out.GetEtat(), kVisible);
  list->Couper(Cercle(XPoint3(), 1), out);
  EXPECT_EQ(out.GetEtat(), kVisible);
  XPoint3 const face[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  CoupFac faceOut;
  list->Couper(face, faceOut);
  EXPECT_EQ(faceOut.GetEtat(), kVisible);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{23, 28, 24, 29, 25, 30, 519, 520, 26, 31, 27, 32, 33, 34, 35}));
}

TEST_F(MaskTest, CutStopsAtTheFirstMemberThatDecidesTheWholeRecord) {
  // A forwarder to a forwarder without target records an anomaly when it is asked to cut.
  alignas(16) unsigned char room[64] = {};
  EqAlias* nowhere = EqPers::Construit<EqAlias>(room);
  nowhere->Init();
  XPoint3 const seg[2] = {{-10, 0, 0}, {10, 0, 0}};
  struct Case {
    const char* what;
    std::vector<XPlan> clip;  // the member asked before the forwarder
    bool forwarderAsked;
    std::vector<int32_t> points;
  } const cases[] = {
      {"hidden by the first", {XPlan(XPoint3(100, 0, 0), XVecteur3(1, 0, 0))}, false, {}},
      {"half hidden by the first", {kPlanX}, true, {E / 2, E}},
  };
  for (Case const& c : cases) {
    gBilanPers.RAZGenerale();
    EqListe* list = NewList(sizeof fZone, kHidden, fZone);
    list->AjouteFixe(kPartial);
    list->AjouteClip(static_cast<int32_t>(c.clip.size()), c.clip.data());
    list->AjouteAlias(nowhere);
    ASSERT_EQ(list->GetNb(), 3);
    CoupSeg out;
    list->Couper(seg, out);
    EXPECT_EQ(Points(out), c.points) << c.what;
    EXPECT_EQ(AnomalyCodes(), c.forwarderAsked ? std::vector<int32_t>{47} : std::vector<int32_t>{}) << c.what;
  }
}

TEST_F(MaskTest, SubListIsAccountedOnlyWhenItHoldsMoreThanItsGlobalMask) {
  EqListe* list = NewList(sizeof fZone, kHidden, fZone);
  list->AjouteFixe(kPartial);
  uint32_t const size = list->GetTaille();

  EqListe* group = list->GetSGroupe(kHidden, kPartial);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetNb(), 1);
  list->AjouteLeSuivant();  // only its global mask: dropped
  EXPECT_EQ(list->GetNb(), 1);
  EXPECT_EQ(list->GetTaille(), size);

  group = list->GetSGroupe(kHidden, kPartial);
  ASSERT_NE(group, nullptr);
  group->AjouteClip(1, &kPlanX);
  list->AjouteLeSuivant();
  EXPECT_EQ(list->GetNb(), 2);
  EXPECT_EQ(list->GetTaille(), size + group->GetTaille());
  EXPECT_EQ(list->ExactVoirP(XPoint3(-5, 0, 0)), kHidden);
  EXPECT_EQ(list->ExactVoirP(XPoint3(5, 0, 0)), kVisible);

  // No room for a sub-list's header.
  EqListe* full = NewList(EqListe::EvalueTaille() + EqFixe::EvalueTaille(), kHidden, fOther);
  full->AjouteFixe(kPartial);
  EXPECT_EQ(full->GetSGroupe(kHidden), nullptr);
  EXPECT_EQ(full->GetSGroupe(kHidden, kPartial), nullptr);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{11, 12}));
}

TEST_F(MaskTest, CopiedListAnswersAsItsSource) {
  EqListe* source = NewList(sizeof fZone, kHidden, fZone);
  source->AjouteFixe(kPartial);
  source->AjouteClip(1, &kPlanX);
  XPlan const face[2] = {kPlanX, kPlanY};
  source->AjouteFac(2, face);
  EqListe* group = source->GetSGroupe(kHidden, kPartial);
  group->AjouteClip(1, &kPlanY);
  source->AjouteLeSuivant();
  source->AjouteAlias(group);
  ASSERT_EQ(source->GetNb(), 5);

  // Into a list of its own and as a member of another list.
  EqListe* copy = NewList(sizeof fOther, kHidden, fOther);
  source->Copie(copy, sizeof fOther);
  EXPECT_EQ(copy->GetNb(), source->GetNb());
  EXPECT_EQ(copy->GetTaille(), source->GetTaille());
  alignas(16) unsigned char third[4096] = {};
  EqListe* holder = NewList(sizeof third, kHidden, third);
  holder->AjouteFixe(kPartial);
  holder->Ajoute(source);
  ASSERT_EQ(holder->GetNb(), 2);

  std::mt19937 rng(5);
  std::uniform_real_distribution<double> coord(-100.0, 100.0);
  for (int i = 0; i < 200; ++i) {
    XPoint3 const seg[2] = {{coord(rng), coord(rng), 0}, {coord(rng), coord(rng), 0}};
    CoupSeg a;
    CoupSeg b;
    CoupSeg c;
    source->Couper(seg, a);
    copy->Couper(seg, b);
    holder->Couper(seg, c);
    EXPECT_EQ(Points(b), Points(a));
    EXPECT_EQ(Points(c), Points(a));
    EXPECT_EQ(copy->ExactVoirB(seg), source->ExactVoirB(seg));
    EXPECT_EQ(holder->ExactVoirB(seg), source->ExactVoirB(seg));
  }

  // An empty mask, and a mask larger than the room left, are not copied.
  holder->Ajoute(copy->GetSGroupe(kHidden));
  EqListe* tight = NewList(EqListe::EvalueTaille() + EqFixe::EvalueTaille() + 8, kHidden, fMask);
  tight->AjouteFixe(kPartial);
  tight->Ajoute(source);
  EXPECT_EQ(tight->GetNb(), 1);
  EXPECT_EQ(holder->GetNb(), 2);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{18, 19}));
}

// A result segment that asks the user's stop as soon as one mask has cut it.
class SegmentArrete : public PersObj {
 public:
  explicit SegmentArrete(PersSeg& seg) : fSeg(seg) {}
  void CalculTaille() const override { fTaille = fSeg.GetTaille(); }
  uint32_t GetTailleMini() const override { return fSeg.GetTailleMini(); }
  Envelope GetVolume() const override { return fSeg.GetVolume(); }
  void CacherTout() override { fSeg.CacherTout(); }
  void PartVisible(EqPers const& mask) override {
    fSeg.PartVisible(mask);
    ++fAppels;
    gKbArretStop = 1;
  }
  PersSeg& fSeg;
  int fAppels = 0;
};

TEST_F(MaskTest, ListAppliedToAResultObjectMemberByMemberUntilTheUserStops) {
  // Hidden: x < 0 by the first member, y < 0 by the second.
  EqListe* list = NewList(sizeof fZone, kHidden, fZone);
  list->AjouteFixe(kPartial);
  list->AjouteClip(1, &kPlanX);
  list->AjouteClip(1, &kPlanY);
  XPoint3 const a(-10, -5, 0);
  XPoint3 const b(10, -5, 0);
  struct Case {
    const char* what;
    bool stopAfterFirst;
    bool stoppedBefore;
    std::vector<int32_t> points;
    CodeVoir whole;
  } const cases[] = {
      {"both members", false, false, {}, kHidden},
      {"stopped after the first member", true, false, {E / 2, E}, kPartial},
      {"stopped before", false, true, {}, kVisible},
  };
  for (Case const& c : cases) {
    gKbArretStop = c.stoppedBefore ? 1 : 0;
    PersSeg seg;
    seg.Init(a, b);
    SegmentArrete stopping(seg);
    if (c.stopAfterFirst) {
      list->PartVisible(stopping);
    } else {
      list->PartVisible(seg);
    }
    EXPECT_EQ(seg.GetCoup().VisibleGlobal(), c.whole) << c.what;
    EXPECT_EQ(Points(seg.GetCoup()), c.points) << c.what;
    gKbArretStop = 0;
  }

  // A global mask leaving the object visible settles it before any member.
  EqListe* settled = NewList(sizeof fOther, kHidden, fOther);
  settled->AjouteFixe(kVisible);
  settled->AjouteFixe(kHidden);
  PersSeg seg;
  seg.Init(a, b);
  settled->PartVisible(seg);
  EXPECT_EQ(seg.GetCoup().VisibleGlobal(), kVisible);
  // A list whose deciding answer is visible lets the object ask for its whole cut.
  settled->Init(sizeof fOther, kVisible);
  settled->AjouteFixe(kPartial);
  XPlan const right(XPoint3(5, 0, 0), XVecteur3(1, 0, 0));  // visible for x > 5
  settled->AjouteFac(1, &right);
  settled->PartVisible(seg);
  ASSERT_EQ(Points(seg.GetCoup()).size(), 2u);
  EXPECT_NEAR(Points(seg.GetCoup())[0], 3 * (E / 4), 2);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(MaskTest, FixedAnswerHidesAWholeObjectAndAForwarderWithoutTargetNothing) {
  struct Case {
    CodeVoir answer, whole;
  } const cases[] = {{kVisible, kVisible}, {kHidden, kHidden}, {kPartial, kHidden}};
  for (Case const& c : cases) {
    EqFixe* fixe = EqPers::Construit<EqFixe>(fMask);
    fixe->Init(c.answer);
    PersSeg seg;
    seg.Init(XPoint3(0, 0, 0), XPoint3(1, 0, 0));
    fixe->PartVisible(seg);
    EXPECT_EQ(seg.GetCoup().VisibleGlobal(), c.whole);
  }
  EqAlias* alias = EqPers::Construit<EqAlias>(fMask);
  alias->Init();
  PersSeg seg;
  seg.Init(XPoint3(0, 0, 0), XPoint3(1, 0, 0));
  alias->PartVisible(seg);
  EXPECT_EQ(seg.GetCoup().VisibleGlobal(), kVisible);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{50});
}

TEST_F(MaskTest, ConvexPieceAnswersOnlyInsideItsSidePlanes) {
  // Support plane z = 0, hidden below; side planes 0 <= x <= 10.
  XPlan const planes[3] = {XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)), XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0)),
                           XPlan(XPoint3(10, 0, 0), XVecteur3(-1, 0, 0))};
  EqFaceC* piece = EqPers::Construit<EqFaceC>(fMask);
  piece->SetTaille(sizeof fMask);
  piece->Init(XPoint3(5, 0, 0), 3, planes);
  struct Case {
    const char* what;
    XPoint3 a, b;
    CodeVoir expected;
  } const cases[] = {
      {"parallel to the support plane", {2, 0, -5}, {8, 0, -5}, kUndecided},
      {"crossing it inside the sides", {5, 0, -5}, {5, 0, 5}, kPartial},
      {"crossing it beside the sides", {20, 0, -5}, {20, 0, 5}, kUndecided},
      {"short of it, above", {5, 0, 5}, {5, 0, 10}, kVisible},
      {"short of it, below", {5, 0, -10}, {5, 0, -5}, kHidden},
      {"ending in it", {5, 0, 0}, {5, 0, -5}, kHidden},
  };
  for (Case const& c : cases) {
    XPoint3 const seg[2] = {c.a, c.b};
    EXPECT_EQ(piece->VoirB(seg), c.expected) << c.what;
  }
  EXPECT_EQ(piece->VoirP(XPoint3(5, 0, -3)), kHidden);
  EXPECT_EQ(piece->VoirP(XPoint3(20, 0, -3)), kUndecided);
  EXPECT_EQ(piece->VoirP(XPoint3(5, 0, 3)), kVisible);
  // Its cut shows what lies on the visible side of every plane.
  XPoint3 const across[2] = {{-10, 0, 5}, {30, 0, 5}};
  CoupSeg out;
  piece->Couper(across, out);
  EXPECT_EQ(Points(out), (std::vector<int32_t>{E / 4, E / 2, E}));  // 0 <= x <= 10 of -10..30
  EXPECT_TRUE(AnomalyCodes().empty());

  piece->Init(XPoint3(), 0, planes);
  XPoint3 const four[4] = {};
  EXPECT_EQ(piece->VoirP(XPoint3()), kUndecided);
  EXPECT_EQ(piece->Voir4P(four), kUndecided);
  EXPECT_EQ(piece->VoirNP(4, four), kUndecided);
  EXPECT_EQ(piece->VoirC(Cercle(XPoint3(), 1)), kUndecided);
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{86, 87, 525, 88}));
}

// Even-odd inside test of a polygon in the plane z = 0.
bool Dedans(std::vector<XPoint3> const& poly, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    if ((poly[i].y > y) != (poly[j].y > y) &&
        x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
      inside = !inside;
    }
  }
  return inside;
}

TEST_F(MaskTest, ConcaveOutlineDecidesInsideByParity) {
  std::vector<XPoint3> const square = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  alignas(16) unsigned char room[2048] = {};
  EqConcave* outline = EqPers::Construit<EqConcave>(room);
  for (CodeVoir const initial : {kHidden, kVisible}) {
    outline->Init(sizeof room);
    outline->Init(4, square.data(), initial);
    EXPECT_EQ(outline->VoirP(XPoint3(50, 50, 0)), initial == kHidden ? kVisible : kHidden);
    EXPECT_EQ(outline->VoirP(XPoint3(150, 50, 0)), initial);
    EXPECT_EQ(outline->VoirP(XPoint3(50, -50, 0)), initial);
  }
  // Two equal successive points: that edge is skipped, the others still built.
  std::vector<XPoint3> const doubled = {{0, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  outline->Init(sizeof room);
  outline->Init(5, doubled.data(), kHidden);
  EXPECT_EQ(outline->VoirP(XPoint3(50, 50, 0)), kVisible);
  EXPECT_EQ(outline->VoirP(XPoint3(150, 50, 0)), kHidden);
  EXPECT_TRUE(AnomalyCodes().empty());

  // An L-shaped clip in a list: visible inside the outline only, for points, segments and faces.
  std::vector<XPoint3> const ell = {{0, 0, 0}, {100, 0, 0}, {100, 40, 0}, {40, 40, 0}, {40, 100, 0}, {0, 100, 0}};
  EqListe* list = NewList(sizeof fZone, kHidden, fZone);
  list->AjouteFixe(kPartial);
  list->AjouteClipConcave(static_cast<int32_t>(ell.size()), ell.data());
  ASSERT_EQ(list->GetNb(), 2);
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> coord(-30.0, 130.0);
  for (int i = 0; i < 300; ++i) {
    XPoint3 const p(coord(rng), coord(rng), 0);
    CodeVoir const a = list->ExactVoirP(p);
    if (a != kPartial) {
      EXPECT_EQ(a == kVisible, Dedans(ell, p.x, p.y)) << p.x << ", " << p.y;
    }
    XPoint3 const seg[2] = {p, XPoint3(coord(rng), coord(rng), 0)};
    CoupSeg out;
    list->Couper(seg, out);
    std::vector<int32_t> const bps = Points(out);
    for (int k = 1; k < 50; ++k) {
      int32_t const t = static_cast<int32_t>(int64_t{E} * k / 50);
      if (zun::test::Pres(bps, t, 2)) continue;
      XPoint3 const m = seg[0] + (seg[1] - seg[0]) * (static_cast<double>(t) / E);
      ASSERT_EQ(VisibleA(out, t), Dedans(ell, m.x, m.y)) << "segment " << i << " t " << t;
    }
  }
  XPoint3 const face[4] = {{-50, -50, 0}, {150, -50, 0}, {-50, 150, 0}, {150, 150, 0}};
  CoupFac cut;
  list->Couper(face, cut);
  double const unit = 200.0 / E;
  for (int i = 0; i <= 80; ++i) {
    for (int j = 0; j <= 80; ++j) {
      auto const u = static_cast<int32_t>(static_cast<int64_t>(E) * i / 80);
      auto const v = static_cast<int32_t>(static_cast<int64_t>(E) * j / 80);
      double const x = -50 + u * unit;
      double const y = -50 + v * unit;
      bool nearEdge = false;
      for (double const edge : {0.0, 40.0, 100.0}) {
        nearEdge = nearEdge || std::fabs(x - edge) <= 2 * unit || std::fabs(y - edge) <= 2 * unit;
      }
      if (nearEdge) continue;
      ASSERT_EQ(cut.Visible(u, v), Dedans(ell, x, y)) << x << ", " << y;
    }
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

}  // namespace
